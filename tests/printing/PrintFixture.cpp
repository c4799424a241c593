#include "printing/PrintFixture.h"

#include "app/App.h"
#include "database/DatabaseHelperClass.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

void PrintFixture::SetUp()
{
    CalculatorFixture::SetUp();
    ASSERT_TRUE(output.isValid());
    auto owner = std::make_unique<FakePrintPlatform>(output.path());
    printing = owner.get();
    app().SetPrintPlatform(std::move(owner));
}

void PrintFixture::TearDown()
{
    EXPECT_TRUE(printing->PrintAnswers.empty()) << "a prepared print answer found no dialog";
    CalculatorFixture::TearDown();
    app().SetPrintPlatform(std::make_unique<PrintPlatform>());
}

QString PrintFixture::Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList PrintFixture::PdfPages(const QString& path)
{
    QStringList pages = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QChar(u'\f'));
    // Every page ends in a form feed.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

QStringList PrintFixture::Lines(const QString& page)
{
    QStringList lines;
    for (const QString& line : page.split(u'\n')) {
        if (!line.trimmed().isEmpty()) lines.append(line.trimmed());
    }
    return lines;
}

QString PrintFixture::PdfInfo(const QString& path, const QString& field)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpression pattern(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(field)),
                                     QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

void PrintFixture::WithWindowInFront(const std::function<void()>& function)
{
    RunInEventLoop([&] {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        function();
    });
}

void PrintFixture::ReplaceDrugs(const QStringList& names)
{
    DatabaseHelperClass& db = *app().DatabaseHelper;
    db.SQLExecute(QStringLiteral("DELETE FROM Drugs"));
    db.TransactionCommit();
    for (const QString& name : names) AddDrug(name, 5, 1, 10);
}
