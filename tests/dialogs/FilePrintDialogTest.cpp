#include "app/App.h"
#include "dialogs/FilePrintDialog.h"
#include "dialogs/HTMLViewerWindow.h"
#include "dialogs/WindowRegistry.h"
#include "printing/PageSurface.h"
#include "printing/PrintPlatform.h"
#include "support/AppFixture.h"
#include "support/ImmutableFlag.h"
#include "support/NotOrdinaryFiles.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// Reads from the pipe after a while: a writer that waits in open() for a
// reader is let go, and a test of one that blocks ends instead of hanging and
// fails by Released. Only a writer that had opened the pipe is found there,
// so a count of none shows that nothing waited on it, however slow the machine.
class PipeReader {
public:
    explicit PipeReader(const QString& pipe) : pipe_(QFile::encodeName(pipe))
    {
        thread_ = std::thread([this] {
            for (int waited = 0; waited < 60 && !stop_; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            while (!stop_) {
                const int fd = ::open(pipe_.constData(), O_RDONLY | O_NONBLOCK);
                if (fd >= 0) {
                    // Without a writer the read finds the end at once; with
                    // one, what it wrote or nothing yet.
                    char drained[4096];
                    ssize_t got = ::read(fd, drained, sizeof drained);
                    if (got > 0 || (got < 0 && errno == EAGAIN)) ++released_;
                    while (got > 0) got = ::read(fd, drained, sizeof drained);
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~PipeReader()
    {
        stop_ = true;
        thread_.join();
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // How many times a writer was found on the pipe.
    int Released() const { return released_; }

private:
    const QByteArray pipe_;
    std::atomic<bool> stop_ {false};
    std::atomic<int> released_ {0};
    std::thread thread_;
};

class FilePrintDialogTest : public AppFixture {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Presses Print in the dialog with the file as its output, then answers
    // the warning it shows, if any, and cancels the dialog. The warning's text.
    QString PrintTo(QDialog& dialog, const QString& file)
    {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        EXPECT_TRUE(name && name->isEnabled()) << "the output is a file";
        if (!name) return {};
        name->setText(file);
        // Answered only while Print runs: a warning that never came leaves
        // nothing to answer later.
        auto warning = std::make_shared<QString>();
        auto printing = std::make_shared<bool>(true);
        QTimer::singleShot(0, [warning, printing] {
            if (!*printing) return;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *warning = box->text();
                box->accept();
            }
        });
        // Print as the user presses it: the system's own checks of the
        // fields come before the dialog's accept.
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        EXPECT_NE(buttons, nullptr);
        if (!buttons) return {};
        buttons->button(QDialogButtonBox::Ok)->click();
        *printing = false;
        if (dialog.isVisible()) dialog.reject();
        return *warning;
    }
};

// After its own look at the output file, Print goes on to the system
// dialog's checks of its fields (the question before a file is replaced),
// which this toolkit has by that name.
TEST(FilePrintDialogChecks, TheSystemDialogsOwnChecksAreThereToGoOnTo)
{
    EXPECT_GE(QPrintDialog::staticMetaObject.indexOfMethod("_q_checkFields()"), 0);
}

// A name that is there and is no ordinary file is refused at once, looked at
// and never opened: a named pipe would hold the window until another
// program read it. So is a link to nothing, which would make a file wherever
// it leads. An ordinary file, or none yet, is the dialog's to write.
TEST_F(FilePrintDialogTest, AnOutputFileThatIsNoOrdinaryFileIsRefusedUnopened)
{
    const QString notOrdinary = QStringLiteral("The file is not an ordinary file.");
    std::vector<std::unique_ptr<NotOrdinaryAt>> others;
    std::vector<std::pair<QString, QString>> files;
    for (const NotOrdinaryAt::Kind kind : NotOrdinaryAt::All) {
        others.push_back(std::make_unique<NotOrdinaryAt>(kind, Path(NotOrdinaryAt::Name(kind))));
        files.emplace_back(others.back()->Path(),
                           kind == NotOrdinaryAt::Kind::DanglingLink
                               ? QStringLiteral("The file is a link to \"%1 target\", which is not there.")
                                     .arg(others.back()->Path())
                               : notOrdinary);
    }
    files.emplace_back(QStringLiteral("/dev/null"), notOrdinary);
    QFile ordinary(Path("ordinary.pdf"));
    ASSERT_TRUE(ordinary.open(QIODevice::WriteOnly));
    ordinary.close();
    ASSERT_TRUE(QFile::link(Path("ordinary.pdf"), Path("link.pdf")));
    for (const char* name : {"ordinary.pdf", "link.pdf", "new.pdf"}) files.emplace_back(Path(name), QString());
    files.emplace_back(QString(), QString());
    for (const auto& [file, reason] : files) {
        SCOPED_TRACE(file.toStdString());
        const QString refusal = FilePrintDialog::Refusal(file);
        EXPECT_EQ(refusal, reason.isEmpty() ? QString()
                                            : QStringLiteral("The report cannot be written to \"%1\".\n").arg(file) + reason);
    }
    for (const auto& other : others) EXPECT_TRUE(other->LeftAsItWas());
}

// Print with a named pipe as the output, from each of the program's print
// dialogs: the warning comes at once and the dialog stays, nothing written.
TEST_F(FilePrintDialogTest, PrintToANamedPipeIsToldAtOnceFromEveryPrintDialog)
{
    const QString pipe = Path("report.pdf");
    MakePipe(pipe);
    const PipeReader reader(pipe);
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    const Way ways[] = {
        {"a report", [this] { app().Printing().PrintDialog(nullptr, nullptr); }},
        {"the document viewer",
         [this] {
             auto* viewer = WindowRegistry<HTMLViewerWindow>::New();
             viewer->ShowHTML(QStringLiteral("<p>x</p>"), QStringLiteral("t"), QDir(dir.path()));
             QTest::mouseClick(viewer->PrintButton(), Qt::LeftButton);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QString warning;
        bool shown = false;
        const int released = reader.Released();
        responder->Then([&](QDialog& dialog) {
            shown = qobject_cast<FilePrintDialog*>(&dialog) != nullptr;
            warning = PrintTo(dialog, pipe);
        });
        RunInEventLoop(way.open);
        EXPECT_TRUE(shown) << "the program's print dialog";
        EXPECT_EQ(reader.Released(), released) << "answered at once, not when a reader came";
        EXPECT_EQ(warning, QStringLiteral("The report cannot be written to \"%1\".\nThe file is not an ordinary file.")
                               .arg(QDir::toNativeSeparators(pipe)));
    }
}

}  // namespace

namespace {

// What a desktop user means by a name that is not a whole path: the file in
// the folder the dialog showed; "~" is the home folder.
TEST(FilePrintDialogNames, ANameThatIsNotAWholePathIsTakenInTheFolderShown)
{
    const QString home = QDir::homePath();
    const std::pair<const char*, QString> names[] = {
        {"report.pdf", QStringLiteral("/shown/folder/report.pdf")},
        {"sub/report.pdf", QStringLiteral("/shown/folder/sub/report.pdf")},
        {"../report.pdf", QStringLiteral("/shown/report.pdf")},
        {"./report", QStringLiteral("/shown/folder/report")},
        {"~/report.pdf", home + QStringLiteral("/report.pdf")},
        {"~", home},
        {"/else/where.pdf", QStringLiteral("/else/where.pdf")},
        {"/else//where.pdf", QStringLiteral("/else/where.pdf")},
        {"", QString()},
    };
    for (const auto& [name, whole] : names)
        EXPECT_EQ(FilePrintDialog::WholePath(QString::fromLatin1(name), QStringLiteral("/shown/folder")), whole) << name;
}

// The print dialogs with a home folder of the test's own.
class FilePrintOutputTest : public FilePrintDialogTest {
protected:
    void SetUp() override
    {
        FilePrintDialogTest::SetUp();
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        ASSERT_EQ(QDir::homePath(), home.path());
    }
    void TearDown() override
    {
        qputenv("HOME", oldHome);
        FilePrintDialogTest::TearDown();
    }
    QString Home(const char* name) const { return home.filePath(QString::fromLatin1(name)); }

    // A print of a report, or of the document viewer's text, through the
    // program's print dialog, answered by the test: the output file the
    // dialog shows when it opens, then what Print did (the warning shown, if
    // any). The job, once started, is ended.
    struct Answered {
        QString Shown;
        QString Warning;
    };
    Answered Print(bool viewer, const QString& file, const std::shared_ptr<QPrinter>& setup = nullptr)
    {
        Answered answered;
        responder->Then([&](QDialog& dialog) {
            if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) answered.Shown = name->text();
            answered.Warning = PrintTo(dialog, file);
        });
        if (viewer) {
            auto* window = WindowRegistry<HTMLViewerWindow>::New();
            window->ShowHTML(QStringLiteral("<p>Viewer text</p>"), QStringLiteral("t"), QDir(dir.path()));
            RunInEventLoop([&] { QTest::mouseClick(window->PrintButton(), Qt::LeftButton); });
            window->close();
        } else {
            RunInEventLoop([&] {
                if (const auto page = app().Printing().PrintDialog(setup, nullptr)) page->DrawString(QStringLiteral("Report text"), 100, 100, 0, false);
            });
        }
        return answered;
    }
    static bool IsPDF(const QString& path) { return ReadFile(path).startsWith("%PDF"); }

    QTemporaryDir home;
    QByteArray oldHome;
};

// Print to "report.pdf" writes the report there, in the folder the dialog
// showed, from each of the program's print dialogs. Before, the dialog's
// check opened the name in the current folder while the job wrote it in the
// home folder: where that failed, nothing was written and nothing was said.
TEST_F(FilePrintOutputTest, ARelativeNameIsWrittenInTheFolderTheDialogShowed)
{
    for (const bool viewer : {false, true}) {
        SCOPED_TRACE(viewer ? "the document viewer" : "a report");
        const QString name = viewer ? QStringLiteral("viewer.pdf") : QStringLiteral("report.pdf");
        const Answered answered = Print(viewer, name);
        EXPECT_EQ(QFileInfo(answered.Shown).absolutePath(), home.path()) << "the dialog shows the home folder";
        EXPECT_EQ(answered.Warning, QString());
        EXPECT_TRUE(IsPDF(home.filePath(name))) << "written where the dialog showed";
        EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(name))) << "nothing in the current folder";
        EXPECT_TRUE(responder->AllAnswered());
    }
    // After a print to another folder, the dialog shows that folder's file,
    // and a name alone goes beside it.
    const auto setup = std::make_shared<QPrinter>();
    ASSERT_TRUE(QDir().mkpath(Path("last")));
    setup->setOutputFileName(Path("last/earlier.pdf"));
    const Answered answered = Print(false, QStringLiteral("next.pdf"), setup);
    EXPECT_EQ(answered.Shown, Path("last/earlier.pdf"));
    EXPECT_EQ(answered.Warning, QString());
    EXPECT_TRUE(IsPDF(Path("last/next.pdf")));
    EXPECT_EQ(setup->outputFileName(), Path("last/next.pdf"));
}

// A file that cannot be written is told with its whole name and the system's
// reason, and the dialog stays: nothing is made.
TEST_F(FilePrintOutputTest, AFileThatCannotBeWrittenIsToldByNameWithTheReason)
{
    const QString none = QString::fromLocal8Bit(std::strerror(ENOENT));
    struct Case {
        QString typed;
        QString whole;
        QString reason;
    };
    std::vector<Case> cases = {
        {QStringLiteral("no such folder/report.pdf"), Home("no such folder/report.pdf"), none},
        {Path("no such folder/report.pdf"), Path("no such folder/report.pdf"), none},
    };
    // A folder even root cannot write in, where the file system keeps the flag.
    ASSERT_TRUE(QDir().mkpath(Path("fixed")));
    ImmutableFlag fixed(Path("fixed"));
    if (fixed.Set())
        cases.push_back({Path("fixed/report.pdf"), Path("fixed/report.pdf"), QString::fromLocal8Bit(std::strerror(EPERM))});
    for (const bool viewer : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            const Answered answered = Print(viewer, c.typed);
            EXPECT_EQ(answered.Warning, QStringLiteral("The report cannot be written to \"%1\".\n").arg(c.whole) + c.reason);
            EXPECT_FALSE(QFileInfo::exists(c.whole));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(Home("no such folder"))) << "nothing made";
}

// Cancel is a cancel: nothing printed and nothing said.
TEST_F(FilePrintOutputTest, ACancelStaysSilent)
{
    responder->Then([](QDialog& dialog) { dialog.reject(); });
    std::shared_ptr<PageSurface> page;
    RunInEventLoop([&] { page = app().Printing().PrintDialog(nullptr, nullptr); });
    EXPECT_EQ(page, nullptr);
    EXPECT_TRUE(responder->AllAnswered());
    EXPECT_TRUE(responder->Unexpected().isEmpty()) << "no message after the dialog";
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("*.pdf")}), QStringList());
}

// A job the printer refuses after the dialog (its file gone out of reach
// since) is told as the dialog tells it, never taken for a cancel.
TEST_F(FilePrintOutputTest, AJobThePrinterRefusesIsToldNeverTakenForACancel)
{
    const QString file = Path("gone folder/report.pdf");
    const QString told = QStringLiteral("The report cannot be written to \"%1\".\n").arg(file)
                         + QString::fromLocal8Bit(std::strerror(ENOENT));
    // The document viewer reads the refusal from the printer's state.
    {
        QPrinter printer;
        printer.setOutputFileName(file);
        QTextDocument document(QStringLiteral("x"));
        document.print(&printer);
        EXPECT_EQ(printer.printerState(), QPrinter::Error);
        EXPECT_EQ(FilePrintDialog::NotStarted(printer), told);
    }
    const auto printer = std::make_shared<QPrinter>();
    printer->setOutputFileName(file);
    responder->ThenPress(QStringLiteral("OK"));
    std::shared_ptr<PageSurface> page;
    RunInEventLoop([&] { page = app().Printing().StartJob(printer, nullptr); });
    EXPECT_EQ(page, nullptr);
    ASSERT_FALSE(responder->SeenMessages().isEmpty());
    EXPECT_EQ(responder->SeenMessages().last(), told);
    EXPECT_TRUE(responder->AllAnswered());
}

}  // namespace
