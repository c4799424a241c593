#include "app/App.h"
#include "dialogs/FilePrintDialog.h"
#include "dialogs/HTMLViewerWindow.h"
#include "dialogs/WindowRegistry.h"
#include "printing/PrintPlatform.h"
#include "support/AppFixture.h"
#include "support/NotOrdinaryFiles.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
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
        QString warning;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warning = box->text();
                box->accept();
            }
        });
        // Print as the user presses it: the system's own checks of the
        // fields come before the dialog's accept.
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        EXPECT_NE(buttons, nullptr);
        if (!buttons) return {};
        buttons->button(QDialogButtonBox::Ok)->click();
        if (dialog.isVisible()) dialog.reject();
        return warning;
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
