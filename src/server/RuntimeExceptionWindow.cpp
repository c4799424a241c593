/*
 * Turns an exception into an alert and into a report that can be posted to the product server or
 * put into a mailto link. ShowError copies the exception's details into error, and both the alert
 * and the report are built from that copy. Sending goes from ReportParameters through
 * UserExchange::Send to a message with the outcome. Released clears the details, so a report has
 * to be built before that.
 */
#include "server/RuntimeExceptionWindow.h"

#include "base/AppConstants.h"
#include "data/LineEnding.h"
#include "data/ApplicationDataClass.h"
#include "base/NumberText.h"
#include "data/ServerAccess.h"
#include "data/SettingsAccess.h"
#include "data/SystemFacts.h"
#include "data/UserMessages.h"
#include "base/RecordDictionary.h"
#include "data/NetworkHelperClass.h"
#include "data/ProductServerAnswer.h"
#include "server/UserExchange.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
// Defined only where the C++ library has this header, as with GCC and Clang; elsewhere
// FullClassName returns the name just as type_info gives it.
#define TAVRIN_HAS_DEMANGLER 1
#endif
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace {

// Where the demangler exists, type_info names are encoded: std::runtime_error is
// "St13runtime_error" and comes back readable. If demangling fails, the encoded name is returned.
QString FullClassName(const std::type_info& type)
{
#ifdef TAVRIN_HAS_DEMANGLER
    int status = 0;
    // The demangler allocates its result with malloc, so the holder must release it with
    // std::free, not delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    if (status == 0 && name) return QString::fromUtf8(name.get());
#endif
    return QString::fromUtf8(type.name());
}

// Keeps a part of the mailto link from breaking its structure: "a&b c" becomes "a%26b%20c", so the
// ampersand cannot start a new field. The result is plain ASCII, which makes the Latin-1
// conversion lossless.
QString Encoded(const QString& component)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(component));
}

}  // namespace

ExceptionDetails ExceptionDetails::Of(const std::exception& error)
{
    ExceptionDetails details;
    // Only std::system_error and classes derived from it carry a code; for other exceptions
    // ErrorNumber keeps its initial value.
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) details.ErrorNumber = system->code().value();
    details.Message = QString::fromUtf8(error.what());
    // typeid on a reference to a polymorphic class looks at the object itself, so this names the
    // class thrown and not std::exception.
    details.ClassName = FullClassName(typeid(error));
    return details;
}

RuntimeFigures RuntimeFigures::Current(const SystemFacts& facts)
{
    RuntimeFigures figures;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // mallinfo2 exists from glibc 2.33 on; elsewhere MemoryInUse keeps its initial value. The sum
    // joins the allocated bytes in the heap arenas with those in separately mapped blocks. With 5
    // GiB in use, the reported figure is 1073741824.
    const struct mallinfo2 heap = mallinfo2();
    // Only the low 32 bits are reported.
    figures.MemoryInUse = static_cast<std::int32_t>(static_cast<std::uint32_t>(heap.uordblks + heap.hblkhd));
#endif
    facts.VisitHeldObjects([&figures](const void* address, const std::type_info& type, long holders) {
        // The address serves only as a number that identifies the object and is not dereferenced
        // here.
        figures.Objects.append({static_cast<qint64>(reinterpret_cast<quintptr>(address)), FullClassName(type),
                                static_cast<qint64>(holders)});
    });
    return figures;
}

// The lambda holds a reference to services.Facts, which therefore has to live for as long as
// figures may be called.
RuntimeExceptionWindow::RuntimeExceptionWindow(const Services& services)
    : DialogWindow(services.Loop),
      figures([&facts = services.Facts] { return RuntimeFigures::Current(facts); }),
      messages_(services.Messages),
      lines_(services.Lines),
      facts_(services.Facts),
      settings_(services.Settings),
      server_(services.Server)
{
    ApplyFixedFrame(QStringLiteral("Alert"), 360, 125);
    setWindowModality(Qt::ApplicationModal);
    message_ = AddLabel(QStringLiteral("Message"), QStringLiteral("Label:"), QRect(20, 19, 320, 46));
    message_->setTextInteractionFlags(Qt::NoTextInteraction);
    cancel_ = AddButton(QStringLiteral("Cancel"), QStringLiteral("No"), QRect(20, 85, 60, 20));
    ok_ = AddButton(QStringLiteral("OK"), QStringLiteral("Send"), QRect(280, 85, 60, 20), true);
    SetCancelButton(cancel_);
    setTabOrder(cancel_, ok_);
    connect(ok_, &QPushButton::clicked, this, [this] { OK_Action(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Cancel_Action(); });
}

void RuntimeExceptionWindow::ShowError(const std::exception& exception)
{
    // Must come before AlertText, which reads error. The copy also lets the report be built
    // without the exception object.
    error = ExceptionDetails::Of(exception);
    message_->setText(AlertText());
    ShowModal();
}

QString RuntimeExceptionWindow::AlertText() const
{
    return QStringLiteral("Unknown error. Error #: ") + NumberText::FromInteger(std::int64_t {error.ErrorNumber})
        + QStringLiteral(", error message: ") + error.Message + LineEnd()
        + QStringLiteral(
            "Sending error report will include application and system information, but no personal information.");
}

QString RuntimeExceptionWindow::ExceptionReportText() const
{
    // Both figures are taken before any line is built.
    const RuntimeFigures now = figures ? figures() : RuntimeFigures {};
    const QString eol = LineEnd();
    QString text;
    // Each line gets its ending here, the last one included, so callers can append further text
    // directly.
    auto line = [&](const QString& content) { text += content + eol; };
    line(QStringLiteral("EXCEPTION"));
    line(error.ClassName);
    line(QString());
    line(QStringLiteral("APPLICATION INFO"));
    line(QStringLiteral("Memory: ") + NumberText::FromInteger(std::int64_t {now.MemoryInUse})
         + QStringLiteral(" used in heap1"));
    line(QStringLiteral("Stack: "));
    // Without a recorded stack the heading above stands alone.
    if (error.Stack) {
        for (const QString& entry : *error.Stack) line(AppConstants::TAB + entry);
    }
    const QList<RuntimeFigures::LiveObject>& objects = now.Objects;
    const QString count = NumberText::FromInteger(std::int64_t {objects.size()});
    line(QStringLiteral("Object Count: ") + count);
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const RuntimeFigures::LiveObject& object = objects.at(i);
        // Positions count from 1 and are padded with zeros to the width of the total: with 120
        // objects the first is "001" and the 42nd "042".
        line(AppConstants::TAB + NumberText::FromInteger(std::int64_t {i + 1}).rightJustified(count.size(), u'0')
             + QStringLiteral(" ID: ") + NumberText::FromInteger(std::int64_t {object.ID})
             + QStringLiteral(" Class: ") + object.ClassName + QStringLiteral(" References: ")
             + NumberText::FromInteger(std::int64_t {object.References}));
    }
    line(QString());
    return text;
}

RecordDictionary RuntimeExceptionWindow::ReportParameters() const
{
    const QString description = ExceptionReportText();
    const QString environment = facts_.GetSystemReport() + LineEnd();
    const QString platform = facts_.GetOS();

    // Member names in the request keep their exact letter case as keys.
    RecordDictionary report(Qt::CaseSensitive);
    report.SetValue(QStringLiteral("ReportTitle"), QStringLiteral("Automatic submission by exception handler"));
    report.SetValue(QStringLiteral("MajorVersion"), QStringLiteral("1"));
    report.SetValue(QStringLiteral("MinorVersion"), QStringLiteral("0"));
    report.SetValue(QStringLiteral("BuildVersion"), QStringLiteral("0"));
    report.SetValue(QStringLiteral("Platform"), platform);
    report.SetValue(QStringLiteral("ProductName"), QStringLiteral("Tavrin"));
    report.SetValue(QStringLiteral("Description"), description);
    report.SetValue(QStringLiteral("Environment"), environment);
    // The alert says that no personal information is included, so the fields for the reporter are
    // sent empty.
    report.SetValue(QStringLiteral("ReportBy"), QString());
    report.SetValue(QStringLiteral("ReportEmailAddress"), QString());
    report.SetValue(QStringLiteral("ProductNumber"), QString());
    report.SetValue(QStringLiteral("Category"), QStringLiteral("Software bug"));
    report.SetValue(QStringLiteral("Effect"), QStringLiteral("Fault"));
    return report;
}

void RuntimeExceptionWindow::SendReport()
{
    const RecordDictionary report = ReportParameters();
    std::optional<RecordDictionary> answer;
    ExchangeFailure failure;
    // A refused send is kept apart from a failed one: nothing was exchanged, so the details stay
    // and the user can press Send again.
    if (UserExchange::Send(Client(), QStringLiteral("SendReport"), report, {ok_, cancel_}, answer, &failure)
        == UserExchange::Outcome::Refused) {
        messages_.ShowSheetMessage(UserExchange::UnderWayMessage());
        return;
    }
    if (answer) {
        // Never thrown on: that would offer a crash report about the crash
        // report, again at every try.
        const std::optional<std::int32_t> number =
            ProductServerAnswer::MemberIntegerIfThere(*answer, QStringLiteral("ReportNumber"));
        if (!number) {
            messages_.ShowSheetMessage(ProductServerAnswer::UnreadableAnswerMessage());
            return;
        }
        messages_.ShowSheetMessage(QStringLiteral("Report number assigned: ") + NumberText::FromInteger(std::int64_t {*number}));
    } else {
        messages_.ShowSheetMessage(
            AppConstants::WithReason(QStringLiteral("Error with sending report to server."), failure.Reason()));
    }
    // Reached with a report number or after a failed exchange; a refused send and an unreadable
    // answer return earlier and leave the window open.
    CloseWindow();
}

QString RuntimeExceptionWindow::EmailReportURL() const
{
    const QString eol = LineEnd();
    // The report text ends with an empty line, which sets off the system section without another
    // line end.
    const QString body = QStringLiteral("Runtime Error Report") + eol + eol + ExceptionReportText()
        + QStringLiteral("SYSTEM INFO") + eol + facts_.GetSystemReport() + eol;
    // The local pointer keeps the settings alive while the address is read. If they have not been
    // read, the address is empty and the link starts "mailto:?subject=", leaving the recipient to
    // the user.
    const std::shared_ptr<ApplicationDataClass> settings = settings_.ApplicationDataIfRead();
    const QString address = settings
        ? settings->GetAppDataString(QStringLiteral("ErrorReportEmailAddress"))
        : QString();
    return QStringLiteral("mailto:") + Encoded(address) + QStringLiteral("?subject=")
        + Encoded(QStringLiteral("Error report for Tavrin")) + QStringLiteral("&body=") + Encoded(body);
}

void RuntimeExceptionWindow::SendReportAsEmail()
{
    // The parts are already percent-encoded, so strict parsing takes the link as built instead of
    // trying to correct it.
    QDesktopServices::openUrl(QUrl(EmailReportURL(), QUrl::StrictMode));
    CloseWindow();
}

void RuntimeExceptionWindow::OK_Action()
{
    SendReport();
}

void RuntimeExceptionWindow::Cancel_Action()
{
    CloseWindow();
}

void RuntimeExceptionWindow::Released()
{
    // Drops the last exception's details; a report built after this would describe an empty error.
    error = ExceptionDetails {};
}

NetworkHelperClass& RuntimeExceptionWindow::Client() const
{
    // A client set on this window goes first. Otherwise the server access is asked at each call
    // and its answer is not kept here.
    return client ? *client : server_.ProductServerClient();
}

QString RuntimeExceptionWindow::LineEnd() const
{
    return lines_.LineEnd();
}
