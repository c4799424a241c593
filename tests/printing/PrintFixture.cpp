/*
 * Replaces the application's print platform by a fake for the length of a test and reads the PDF
 * files it writes back through the command-line tools pdftotext, pdfinfo and pdfimages. Their
 * output passes through Run, which turns a failing tool into a test failure and an empty text; the
 * other readers parse that text into pages, words, fields or pictures. `printing` points into an
 * object that the application owns, so it is usable only between SetUp and TearDown.
 */
#include "printing/PrintFixture.h"

#include "app/App.h"
#include "data/DatabaseHelperClass.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

void PrintFixture::SetUp()
{
    CalculatorFixture::SetUp();
    // The fake writes its files into this directory. A fatal failure in SetUp keeps the test body
    // from running.
    ASSERT_TRUE(output.isValid());
    auto owner = std::make_unique<FakePrintPlatform>(output.path(), app());
    // The plain pointer has to be taken before the move, which leaves `owner` empty.
    printing = owner.get();
    app().SetPrintPlatform(std::move(owner));
}

void PrintFixture::TearDown()
{
    // Checked while the fake is still in place. The application gets a new platform at the end of
    // this method, and `printing` must not be used after that.
    EXPECT_TRUE(printing->PrintAnswers.empty()) << "a prepared print answer found no dialog";
    CalculatorFixture::TearDown();
    app().SetPrintPlatform(std::make_unique<PrintPlatform>(app()));
}

QString PrintFixture::Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started or takes longer than a minute fails here just like one that
    // reports an error.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList PrintFixture::PdfPages(const QString& path)
{
    // The lone "-" sends the text to standard output. Two pages arrive as "a\fb\f" and split into
    // three pieces, of which the last, empty one is dropped; a failed run ends as an empty list in
    // the same way.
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

QList<PdfWord> PrintFixture::PdfWords(const QString& path)
{
    QList<PdfWord> words;
    QXmlStreamReader xml(Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    // Starts at -1 so that the first page element makes it 0; each word takes the number of the
    // page opened last.
    int page = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"page") ++page;
        if (xml.name() != u"word") continue;
        const QXmlStreamAttributes a = xml.attributes();
        PdfWord word;
        word.page = page;
        auto at = [&a](const char* name) { return a.value(QLatin1StringView(name)).toDouble(); };
        word.box = QRectF(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
        // Comes after the box, because reading the text moves the reader on to the end of the
        // element.
        word.text = xml.readElementText();
        words.append(word);
    }
    // Broken or empty output also ends the loop, and would otherwise pass for a page with few
    // words.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return words;
}

void PrintFixture::ExpectNothingOverprintedOrOffThePage(const QString& path) const
{
    const QRectF printable = printing->JobPrintable;
    ASSERT_FALSE(printable.isEmpty());
    const QList<PdfWord> words = PdfWords(path);
    // Without words the loops below would check nothing and the test would pass on an empty page.
    ASSERT_FALSE(words.isEmpty());
    auto describe = [](const PdfWord& w) {
        return QStringLiteral("\"%1\" on page %2 at (%3, %4)-(%5, %6)")
            .arg(w.text)
            .arg(w.page + 1)
            .arg(w.box.left())
            .arg(w.box.top())
            .arg(w.box.right())
            .arg(w.box.bottom())
            .toStdString();
    };
    for (qsizetype i = 0; i < words.size(); ++i) {
        EXPECT_TRUE(printable.contains(words[i].box)) << describe(words[i]) << " leaves the printable area";
        // Starts behind `i`, so each pair is compared once. Boxes that merely touch do not
        // intersect and are accepted.
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            if (words[j].page == words[i].page && words[j].box.intersects(words[i].box))
                ADD_FAILURE() << describe(words[i]) << " overlaps " << describe(words[j]);
        }
    }
}

void PrintFixture::UsePaper(const Paper& paper)
{
    // Goes through the window's own Page Setup command, so the paper lands in the setup that later
    // jobs use. The choice is taken back afterwards so that it does not answer another Page Setup
    // in the same test.
    printing->PageSetupChoice = [paper](QPrinter& setup) {
        setup.setPageSize(QPageSize(paper.size));
        setup.setPageOrientation(paper.orientation);
    };
    w->DoMenuFilePageSetup();
    printing->PageSetupChoice = nullptr;
}

QString PrintFixture::PdfInfo(const QString& path, const QString& field)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    // The multiline option lets the pattern match one line within the output: for "Pages", the
    // line "Pages:   2" yields "2". An unknown field gives an empty string.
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
        // If the window does not become active, the ASSERT leaves the lambda and the function is
        // not run at all.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        function();
    });
}

void PrintFixture::ReplaceDrugs(const QStringList& names)
{
    DatabaseHelperClass& db = *app().DatabaseHelper();
    db.SQLExecute(QStringLiteral("DELETE FROM Drugs"));
    db.TransactionCommit();
    for (const QString& name : names) AddDrug(name, 5, 1, 10);
}

QList<QList<int>> PrintFixture::PdfPictures(const QString& path)
{
    QList<QList<int>> pictures;
    const QStringList lines = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n');
    // The first two lines are the column names and a rule. In a row, fields 3 and 4 are width and
    // height, 12 and 13 the resolution across and down; shorter lines, such as the empty last one,
    // are skipped.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines[i].simplified().split(u' ');
        if (fields.size() < 14) continue;
        pictures.append({fields[3].toInt(), fields[4].toInt(), fields[12].toInt(), fields[13].toInt()});
    }
    return pictures;
}
