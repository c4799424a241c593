/*
 * Carries out the Help menu's commands and asks the product server for the current version.
 * DoCheckforAppUpdate makes the request for both the menu command and the launch-time check;
 * VersionText, IsInstalledVersion and VersionMessage turn its three numbers into text, a
 * comparison and a message. The manual is copied to the temporary folder before it is opened, and
 * other documents go to viewer windows.
 */
#include "app/App.h"

#include "base/AppConstants.h"
#include "data/ConfigurationClass.h"
#include "dialogs/HTMLViewerWindow.h"
#include "dialogs/WindowRegistry.h"
#include "base/RecordDictionary.h"
#include "data/NetworkHelperClass.h"
#include "data/ProductServerAnswer.h"
#include "data/ReferenceHelperClass.h"
#include "server/EULAWindow.h"
#include "server/SendUserMessageWindow.h"
#include "server/UserExchange.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

// The Help menu's commands and the product server's version.

void App::DoMenuHelpSubmitaFeatureRequest()
{
    SendUserMessageWindow::Open(QStringLiteral("Feature Request"));
}

void App::DoMenuHelpSubmitaProblemReport()
{
    SendUserMessageWindow::Open(QStringLiteral("Problem Report"));
}

void App::DoMenuHelpSubmitaComment()
{
    SendUserMessageWindow::Open(QStringLiteral("Comment"));
}

void App::DoMenuHelpCheckforUpdate()
{
    // Chosen while an earlier exchange of the user's still waits: a second
    // would fail at once, which is not the server's answer.
    if (UserExchange::UnderWay()) {
        ShowModalMessage(UserExchange::UnderWayMessage());
        return;
    }
    // Asked before the request, so that an unreachable host gets its own message instead of a
    // general request error.
    if (!HostAnswers(configurations_->GetConfigString(QStringLiteral("ProductServerAddress")))) {
        ShowModalMessage(QStringLiteral("Cannot reach update server."));
        return;
    }
    bool failed = false;
    std::int32_t major = 0, minor = 0, build = 0;
    ExchangeFailure failure;
    try {
        // Can end in three ways: an exception for an answer lacking a member, failed set with the
        // reason in failure, or the three numbers filled in. The numbers may be used only in the
        // last case.
        DoCheckforAppUpdate(failed, major, minor, build, &failure);
    } catch (const ProductServerAnswer::MissingMemberError&) {
        // The background check ends on this error; the user is told instead.
        ShowModalMessage(ProductServerAnswer::UnreadableAnswerMessage());
        return;
    }
    if (failed) {
        // Which failure it was, on a line of its own.
        ShowModalMessage(AppConstants::WithReason(
            QStringLiteral("Error with getting current application version from server."), failure.Reason()));
        return;
    }
    ShowModalMessage(VersionMessage(VersionText(major, minor, build)));
}

// Fills the three numbers only from an answer; when failed is set they keep the caller's values. A
// missing member leaves by exception with failed untouched and perhaps some numbers already
// written: if the build is missing, major and minor have changed. Callers must catch it and ignore
// the numbers. The failure pointer may be null.
void App::DoCheckforAppUpdate(bool& failed, std::int32_t& major, std::int32_t& minor, std::int32_t& build,
                              ExchangeFailure* failure)
{
    ExchangeFailure unused;
    // Binds to the caller's record or to the local one, so the code below can write a reason
    // without testing for null.
    ExchangeFailure& why = failure ? *failure : unused;
    RecordDictionary request(Qt::CaseSensitive);
    request.SetValue(QStringLiteral("Name"), QStringLiteral("Tavrin"));
    request.SetValue(QStringLiteral("Platform"), GetOS());
    // Its own hold on the client: a check may call this while the program ends.
    const std::shared_ptr<NetworkHelperClass> server = networkHelper_;
    // Without a client nothing is sent, and the reason is recorded as Stopped.
    if (!server) {
        why = ExchangeFailure::Kind::Stopped;
        failed = true;
        return;
    }
    const std::optional<RecordDictionary> answer =
        server->GetHTTPRequestCommand(QStringLiteral("GetCurrentApplicationVersion"), request, false, why);
    if (!answer) {
        failed = true;
        return;
    }
    major = ProductServerAnswer::MemberInteger(*answer, QStringLiteral("CurrentMajorVersion"));
    minor = ProductServerAnswer::MemberInteger(*answer, QStringLiteral("CurrentMinorVersion"));
    build = ProductServerAnswer::MemberInteger(*answer, QStringLiteral("currentBuildVersion"));
    failed = false;
}

// Returns the regular client while there is one, otherwise a spare that is created on first need
// and then reused. The reference does not own the client, so it is good only as long as the member
// keeps that object.
NetworkHelperClass& App::ProductServerClient()
{
    if (networkHelper_) return *networkHelper_;
    if (!spareServerClient_) spareServerClient_ = std::make_shared<NetworkHelperClass>(*this);
    return *spareServerClient_;
}

QString App::VersionText(std::int32_t major, std::int32_t minor, std::int32_t build)
{
    // Plain decimal numbers without padding: 2, 0 and 15 give "2.0.15".
    return QString::number(major) + u'.' + QString::number(minor) + u'.' + QString::number(build);
}

// Since VersionText always writes three parts, the installed version's text must have three as
// well: "2.1" would not equal "2.1.0".
bool App::IsInstalledVersion(const QString& version)
{
    // Text, not order: an older server version is told as well.
    return version.compare(AppConstants::CurrentAppVersionString(), Qt::CaseInsensitive) == 0;
}

QString App::VersionMessage(const QString& serverVersion)
{
    const QString eol = LineEnd();
    const QString newest = QStringLiteral("The newest version of Tavrin on ") + GetOS() + QStringLiteral(" is ") + serverVersion;
    // The doubled line end leaves an empty line between the verdict and the details.
    if (IsInstalledVersion(serverVersion)) return QStringLiteral("You are up to date!") + eol + eol + newest + u'.';
    return QStringLiteral("You are not up to date!") + eol + eol + newest + QStringLiteral(" and your installed version is ")
        + AppConstants::CurrentAppVersionString() + QStringLiteral(".  Please update your application.");
}

QString App::WebSiteAddress()
{
    return QStringLiteral("http://www.kelvane.com");
}

void App::DoMenuHelpUsersManual()
{
    const QString guide = referenceHelper_->GetUserManual();
    if (guide.isEmpty()) {
        ShowSheetMessage(QStringLiteral("Cannot find User Manual"));
        return;
    }
    // The viewer gets a copy, so the guide in the reference folder is never held open.
    const QString copy = QDir(tmpFolder_).filePath(QStringLiteral("Tavrin User Manual.pdf"));
    // QFileInfo::exists follows links and is false for one whose target is gone, so isSymLink is
    // asked too; either way the old entry is removed before the new copy is made.
    if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink()) AppConstants::DeleteAnything(copy);
    // The reason declared in the condition stays in scope for the message below.
    if (QString reason; !referenceHelper_->CopyUserManual(copy, &reason)) {
        ShowSheetMessage(AppConstants::WithReason(QStringLiteral("Cannot find User Manual"), reason));
        return;
    }
    // No viewer for the guide: the user learns where the copy is.
    if (!documentOpener_->Open(QUrl::fromLocalFile(copy))) {
        ShowSheetMessage(QStringLiteral("Cannot open User Manual.  Open the copy at \"%1\" with a PDF viewer.")
                             .arg(QDir::toNativeSeparators(copy)));
    }
}

void App::DoMenuHelpWebSite()
{
    documentOpener_->Open(QUrl(WebSiteAddress()));
}

void App::DoMenuHelpEndUserLicenseAgreement()
{
    referenceHelper_->ShowEULA();
}

void App::ShowDocument(const QString& html, const QString& title, const QString& folder)
{
    auto* viewer = WindowRegistry<HTMLViewerWindow>::New();
    viewer->ShowHTML(html, title, QDir(folder));
}

bool App::AcceptAgreement(const QString& message, const QString& html, const QString& folder)
{
    EULAWindow::Instance()->ShowEULA(message, html, folder);
    // Read after ShowEULA returns and before the window is closed. Only 1 counts as acceptance;
    // any other value is a refusal.
    const std::int32_t answer = EULAWindow::Instance()->mode;
    EULAWindow::Instance()->CloseWindow();
    return answer == 1;
}
