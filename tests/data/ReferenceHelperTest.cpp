/*
 * Checks how the agreement and the user manual carried by the program reach its data folder, how
 * damaged or outdated copies are written again, how a downloaded agreement replaces the one in
 * place, and how the user is asked to accept it. Tests that need the files call
 * CheckReferenceFiles first, then damage files or stored values and compare the result with the
 * carried bytes. Windows are answered by a responder, whose replies are queued before the call
 * that opens the window. The stored values ReferenceVersion, p5 and AcceptedEULA carry state from
 * one call to the next.
 */
#include "app/App.h"
#include "data/ApplicationDataClass.h"
#include "dialogs/WindowRegistry.h"
#include "server/EULAWindow.h"
#include "data/ReferenceHelperClass.h"
#include "support/AppFixture.h"
#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"
#include "support/NotOrdinaryFiles.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>

namespace {

// Builds the expected paths from the data folder alone, not from the helper, so a helper that
// writes to the wrong place fails the comparison.
class ReferenceHelperTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        InitSettings();
    }
    ReferenceHelperClass& helper() { return *app().ReferenceHelper(); }
    // Without an argument the path ends in a slash and names the reference folder itself;
    // Folder("notes.txt") names an entry directly below it.
    QString Folder(const char* sub = "") const
    {
        return QDir(app().AppDataFolder()).filePath(QStringLiteral("Reference Files/") + QString::fromLatin1(sub));
    }
    QString Agreement() const { return Folder("agreements/EULA.html"); }
    QString Manual() const { return Folder("manuals/Tavrin User Manual.pdf"); }
    // Asks the application data anew at each call, so an expectation after a helper call sees the
    // value as that call left it.
    QString AppData(const char* key) const { return app().ApplicationData()->GetAppDataString(QString::fromLatin1(key)); }
};

TEST(CarriedAgreement, ChecksumIsTheMD5OfItsBase64TextWithLFLineEnds)
{
    const QByteArray carried = ReadFile(ReferenceHelperClass::CarriedAgreementResource());
    ASSERT_FALSE(carried.isEmpty());
    // The carried text ends its lines with a lone CR. With CRLF, the replacement below would turn
    // each line end into two LFs and change the checksum.
    EXPECT_FALSE(carried.contains('\n'));
    EXPECT_TRUE(carried.endsWith('\r'));
    // Pure ASCII, so the bytes are the same whether the text is taken as Latin-1 or UTF-8.
    for (char c : carried) ASSERT_LT(static_cast<unsigned char>(c), 128u);
    QByteArray withLF = carried;
    withLF.replace('\r', '\n');
    // The digest covers the Base64 text, not the file bytes: "A\r" becomes "A\n", then "QQo=", and
    // those four characters are hashed. The order of the steps and the upper case both matter,
    // because the result is compared as a string.
    const QString checksum = QString::fromLatin1(
        QCryptographicHash::hash(withLF.toBase64(), QCryptographicHash::Md5).toHex().toUpper());
    EXPECT_EQ(ReferenceHelperClass::CarriedAgreementChecksum(), checksum);
    // MD5 gives 16 bytes, so 32 hex digits.
    EXPECT_EQ(checksum.size(), 32);
    EXPECT_TRUE(ReadFile(ReferenceHelperClass::CarriedManualResource()).startsWith("%PDF"));
}

TEST_F(ReferenceHelperTest, TheDefaultChecksumIsTheCarriedOne)
{
    // Read before CheckReferenceFiles has run, so this is the value that fresh settings start
    // with.
    EXPECT_EQ(AppData("p5"), ReferenceHelperClass::CarriedAgreementChecksum());
}

TEST_F(ReferenceHelperTest, AMissingFolderIsWrittenWithTheCarriedBytesAndTheVersionRecorded)
{
    // Fresh settings hold version 0, which differs from the 2 recorded once both documents are
    // written.
    EXPECT_EQ(AppData("ReferenceVersion"), u"0");
    helper().CheckReferenceFiles();
    EXPECT_EQ(ReadFile(Agreement()), ReadFile(ReferenceHelperClass::CarriedAgreementResource()));
    EXPECT_EQ(ReadFile(Manual()), ReadFile(ReferenceHelperClass::CarriedManualResource()));
    EXPECT_EQ(AppData("ReferenceVersion"), u"2");
    ASSERT_TRUE(app().ApplicationData()->GetAppData());
    EXPECT_EQ(AppData("ReferenceVersion"), u"2");
    EXPECT_EQ(AppData("p5"), ReferenceHelperClass::CarriedAgreementChecksum());
    EXPECT_EQ(helper().GetUserManual(), Manual());
}

TEST_F(ReferenceHelperTest, AFolderOfTheCurrentVersionIsLeftAloneWhileItsDocumentsAreWhole)
{
    helper().CheckReferenceFiles();
    // A marker: rewriting the folder removes files that are not part of it, so the survival of
    // this one shows that nothing was rewritten.
    ASSERT_NO_FATAL_FAILURE(WriteFile(Folder("notes.txt"), "the user's"));
    helper().CheckReferenceFiles();
    EXPECT_TRUE(QFileInfo::exists(Folder("notes.txt"))) << "not rewritten";
    EXPECT_EQ(helper().agreementFilesFolder, Folder("agreements"));

    // A document missing or empty, or the folder gone: all written again.
    struct Case {
        const char* Name;
        std::function<void()> Damage;
    };
    // The cases share one folder, and the check after each damage also restores it for the next.
    // The recorded version stays 2 throughout, so only the state of the documents can cause the
    // repair.
    const Case cases[] = {
        {"agreement deleted", [this] { QFile::remove(Agreement()); }},
        {"agreement empty", [this] { ASSERT_NO_FATAL_FAILURE(WriteFile(Agreement(), {})); }},
        {"user guide deleted", [this] { QFile::remove(Manual()); }},
        {"user guide empty", [this] { ASSERT_NO_FATAL_FAILURE(WriteFile(Manual(), {})); }},
        {"a folder where the agreement goes", [this] {
             // The file has to go first, as a directory cannot be made under the name of an
             // existing file. The path then exists without being a document, so testing for
             // existence alone would not notice the damage.
             QFile::remove(Agreement());
             QDir().mkpath(Agreement());
         }},
        {"folder gone", [this] { QDir(Folder()).removeRecursively(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Damage();
        helper().CheckReferenceFiles();
        EXPECT_EQ(ReadFile(Agreement()), ReadFile(ReferenceHelperClass::CarriedAgreementResource()));
        EXPECT_EQ(ReadFile(Manual()), ReadFile(ReferenceHelperClass::CarriedManualResource()));
        EXPECT_EQ(AppData("ReferenceVersion"), u"2");
    }
    // Repairs are silent: none of the cases opened a window.
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

TEST_F(ReferenceHelperTest, AnotherVersionRewritesTheWholeFolder)
{
    helper().CheckReferenceFiles();
    // Opened and closed without writing; only its existence matters below.
    QFile userFile(Folder("notes.txt"));
    ASSERT_TRUE(userFile.open(QIODevice::WriteOnly));
    userFile.close();
    QFile agreement(Agreement());
    ASSERT_TRUE(agreement.open(QIODevice::WriteOnly | QIODevice::Truncate));
    agreement.write("a newer agreement");
    agreement.close();
    // The changed agreement is neither missing nor empty, so it is the differing version that
    // brings the rewrite. p5 gets another value to make its return to the carried checksum
    // visible.
    app().ApplicationData()->SetValue(QStringLiteral("ReferenceVersion"), QStringLiteral("1"));
    app().ApplicationData()->SetValue(QStringLiteral("p5"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    app().ApplicationData()->SetValue(QStringLiteral("AcceptedEULA"), QStringLiteral("True"));

    helper().CheckReferenceFiles();
    EXPECT_FALSE(QFileInfo::exists(Folder("notes.txt")));
    EXPECT_EQ(ReadFile(Agreement()), ReadFile(ReferenceHelperClass::CarriedAgreementResource()));
    EXPECT_EQ(AppData("ReferenceVersion"), u"2");
    EXPECT_EQ(AppData("p5"), ReferenceHelperClass::CarriedAgreementChecksum());
    // Rewriting the documents does not withdraw an acceptance given earlier.
    EXPECT_EQ(AppData("AcceptedEULA"), u"True");
}

TEST_F(ReferenceHelperTest, AFailedWriteIsReportedAndRetriedAtTheNextStart)
{
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        // The limit of 65536 bytes lives only as long as this lambda, so the second check below
        // writes without it.
        FileSizeLimit limit(64 * 1024);  // the agreement fits, the user guide does not
        helper().CheckReferenceFiles();
    });
    ASSERT_EQ(responder->SeenMessages().size(), 1);
    EXPECT_TRUE(responder->SeenMessages()[0].startsWith(u"Error writing the reference files: "));
    // The system's reason, never an unknown error.
    EXPECT_EQ(responder->SeenMessages()[0], QStringLiteral("Error writing the reference files: %1: File too large").arg(Manual()));
    // The version is recorded only after everything is written. Still being 0, it makes the next
    // start try again.
    EXPECT_EQ(AppData("ReferenceVersion"), u"0");
    // The part of the manual that did fit is not left behind.
    EXPECT_FALSE(QFileInfo::exists(Manual()));

    helper().CheckReferenceFiles();
    EXPECT_EQ(ReadFile(Manual()), ReadFile(ReferenceHelperClass::CarriedManualResource()));
    EXPECT_EQ(AppData("ReferenceVersion"), u"2");
}

TEST_F(ReferenceHelperTest, AWriteCutShortUnderARecordedVersionIsCompletedAtTheNextStart)
{
    // An earlier start recorded the version; the user guide is gone since.
    helper().CheckReferenceFiles();
    // Only the manual is removed and the version stays 2, so the missing file alone has to start
    // the rewrite.
    QFile::remove(Manual());
    ASSERT_EQ(AppData("ReferenceVersion"), u"2");

    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        FileSizeLimit limit(64 * 1024);  // a full disk: the agreement fits, the user guide does not
        helper().CheckReferenceFiles();
    });
    ASSERT_EQ(responder->SeenMessages().size(), 1);
    EXPECT_TRUE(responder->SeenMessages()[0].startsWith(u"Error writing the reference files: "));
    EXPECT_EQ(responder->SeenMessages()[0], QStringLiteral("Error writing the reference files: %1: File too large").arg(Manual()));
    // A partial manual would be neither missing nor empty, and with the version already at 2 it
    // could pass for a whole one at the next start.
    EXPECT_FALSE(QFileInfo::exists(Manual()));
    EXPECT_EQ(AppData("ReferenceVersion"), u"2") << "still the version recorded before";

    helper().CheckReferenceFiles();
    EXPECT_EQ(ReadFile(Manual()), ReadFile(ReferenceHelperClass::CarriedManualResource()));
    EXPECT_EQ(ReadFile(Agreement()), ReadFile(ReferenceHelperClass::CarriedAgreementResource()));
    // The list keeps growing over the test, so a count still at 1 means that the second check
    // added no message.
    EXPECT_EQ(responder->SeenMessages().size(), 1) << "written without a word";
}

TEST_F(ReferenceHelperTest, AMissingOrEmptyAgreementIsNeverOfferedForAcceptance)
{
    const std::function<void(const QString&)> damages[] = {
        [](const QString& agreement) { QFile::remove(agreement); },
        [](const QString& agreement) { WriteFile(agreement, {}); },
    };
    for (const auto& damage : damages) {
        // Restores the agreement that the previous round damaged.
        helper().CheckReferenceFiles();
        damage(Agreement());
        EXPECT_FALSE(helper().AgreementOnDisk());
        // Starts as the opposite of the expected result, so the check also fails if the lambda
        // never runs.
        bool result = true;
        RunInEventLoop([&] { result = helper().ShowEULAForAcceptance(); });
        EXPECT_FALSE(result);
        EXPECT_TRUE(responder->SeenWindows().isEmpty()) << "no agreement window";
        // Not accepted is stored as "false" in lower case, accepted as "True"; the comparison is
        // exact.
        EXPECT_EQ(AppData("AcceptedEULA"), u"false");
    }
    // A named pipe in its place is not waited on: not offered either.
    helper().CheckReferenceFiles();
    ASSERT_TRUE(QFile::remove(Agreement()));
    // Opening a pipe for reading normally blocks until a writer opens it, which would freeze the
    // program before it could show anything.
    ASSERT_NO_FATAL_FAILURE(MakePipe(Agreement()));
    {
        // Stands by to free a reader stuck on the pipe, so a count of 0 shows that none was. The
        // block ends it before the next check replaces the pipe.
        const PipeReleaser releaser({Agreement()});
        bool result = true;
        RunInEventLoop([&] { result = helper().ShowEULAForAcceptance(); });
        EXPECT_EQ(releaser.Released(), 0) << "refused at once, never waiting on the pipe";
        EXPECT_FALSE(result);
        EXPECT_TRUE(responder->SeenWindows().isEmpty()) << "no agreement window";
        EXPECT_FALSE(helper().AgreementOnDisk());
    }
    // The next start writes it again.
    helper().CheckReferenceFiles();
    EXPECT_EQ(ReadFile(Agreement()), ReadFile(ReferenceHelperClass::CarriedAgreementResource()));

    // Accepted before, it is not asked again, whatever is on disk.
    app().ApplicationData()->SetValue(QStringLiteral("AcceptedEULA"), QStringLiteral("True"));
    // Called outside the event loop helper, since the stored acceptance answers without a window.
    EXPECT_TRUE(helper().ShowEULAForAcceptance());
}

TEST_F(ReferenceHelperTest, MovingADownloadedAgreementIntoPlace)
{
    helper().CheckReferenceFiles();
    // Lies in the same folder as the agreement, so putting it in place is a rename within one
    // directory.
    const QString download = QDir(helper().agreementFilesFolder).filePath(QStringLiteral("3789795907"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(download, "new agreement"));
    EXPECT_TRUE(helper().MoveEULAFile(download));
    EXPECT_EQ(ReadFile(Agreement()), "new agreement");
    EXPECT_FALSE(QFileInfo::exists(download));

    // No agreement there to replace: still done.
    QFile::remove(Agreement());
    // An empty download is moved like any other: the result tells that the file is in place, not
    // what it holds.
    ASSERT_NO_FATAL_FAILURE(WriteFile(download, QByteArray()));
    EXPECT_TRUE(helper().MoveEULAFile(download));
    EXPECT_TRUE(QFileInfo::exists(Agreement()));

    // An empty path and a path without a file both return false before the agreement is touched.
    EXPECT_FALSE(helper().MoveEULAFile(QString()));
    EXPECT_FALSE(helper().MoveEULAFile(QDir(helper().agreementFilesFolder).filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(QFileInfo::exists(Agreement())) << "no download, so the old agreement stays";
}

// Renames as the program does, except the one that is made to fail.
class FailingRenameHelper : public ReferenceHelperClass {
public:
    using ReferenceHelperClass::ReferenceHelperClass;
    // Left empty, it matches no rename, since the text compared always contains the arrow.
    QString Failing;  // "from -> to", file names only
    // Attempts in order, including the one that is refused.
    QStringList Renames;

protected:
    // A refused rename returns before the base class is called, so both files stay as they were,
    // as with a real failure.
    bool RenameFile(const QString& from, const QString& to) override
    {
        // Moving the agreement aside, for example, gives "EULA.html -> EULA.html.old", whatever
        // the folder is.
        const QString rename = QFileInfo(from).fileName() + QStringLiteral(" -> ") + QFileInfo(to).fileName();
        Renames.append(rename);
        if (rename == Failing) return false;
        return ReferenceHelperClass::RenameFile(from, to);
    }
};

TEST_F(ReferenceHelperTest, AnAgreementThatCannotBeMovedInLeavesTheOldOneInPlace)
{
    helper().CheckReferenceFiles();
    // The move sets the old agreement aside, brings the new one in, and puts the old one back if
    // that fails. A failure at the second step therefore shows three renames; at the first step it
    // shows one, as there is nothing to undo.
    struct Case {
        const char* failing;
        QStringList renames;
    } cases[] = {
        {"download -> EULA.html",
         {"EULA.html -> EULA.html.old", "download -> EULA.html", "EULA.html.old -> EULA.html"}},
        {"EULA.html -> EULA.html.old", {"EULA.html -> EULA.html.old"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        FailingRenameHelper failing {app(), app(), app(), app()};
        // This helper never runs CheckReferenceFiles, so its agreementFilesFolder has to be filled
        // here before the download path is built from it.
        failing.GetAllReferenceFolders();
        failing.Failing = QString::fromLatin1(c.failing);
        const QString download = QDir(failing.agreementFilesFolder).filePath(QStringLiteral("download"));
        ASSERT_NO_FATAL_FAILURE(WriteFile(download, "new agreement"));

        EXPECT_FALSE(failing.MoveEULAFile(download));
        EXPECT_EQ(failing.Renames, c.renames);
        EXPECT_EQ(ReadFile(Agreement()), ReadFile(ReferenceHelperClass::CarriedAgreementResource()));
        EXPECT_FALSE(QFileInfo::exists(Agreement() + QStringLiteral(".old")));
        EXPECT_TRUE(QFileInfo::exists(download)) << "the caller deletes the download";
        // Clears the way for the next round and for the listing at the end, which allows no file
        // but the agreement.
        QFile::remove(download);
    }

    // Once the new one is in place, the old one is gone, aside copy included.
    const QString download = QDir(helper().agreementFilesFolder).filePath(QStringLiteral("download"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(download, "new agreement"));
    EXPECT_TRUE(helper().MoveEULAFile(download));
    EXPECT_EQ(ReadFile(Agreement()), "new agreement");
    EXPECT_EQ(QDir(helper().agreementFilesFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("EULA.html")});
}

TEST_F(ReferenceHelperTest, AgreementWindowDesign)
{
    EULAWindow window(WindowRegistry<EULAWindow>::Registered());
    EXPECT_EQ(window.windowTitle(), u"End User License Agreement");
    EXPECT_EQ(window.size(), QSize(674, 469));
    EXPECT_EQ(window.minimumSize(), QSize(360, 95));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window.AcceptButton()->geometry(), QRect(594, 429, 60, 20));
    EXPECT_EQ(window.NotAcceptButton()->geometry(), QRect(498, 429, 84, 20));
    EXPECT_FALSE(window.EULAAcceptedCheckBox()->isChecked());
    EXPECT_EQ(window.mode, 0);
    // Text size 10 on the four text controls; the viewer keeps its document's fonts.
    for (QWidget* text : std::initializer_list<QWidget*>{window.Info(), window.EULAAcceptedCheckBox(),
                                                         window.NotAcceptButton(), window.AcceptButton()})
        EXPECT_EQ(text->font().pixelSize(), 10) << text->objectName().toStdString();
    // Qt sets this attribute once a widget is given a font of its own.
    EXPECT_FALSE(window.EULAHTMLViewer()->testAttribute(Qt::WA_SetFont));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Grows the window by 200 in width and 100 in height; the geometries below follow from these
    // two numbers.
    window.resize(874, 569);
    (void)QTest::qWaitFor([&] { return window.EULAHTMLViewer()->width() != 634; }, 2000);
    // The wait above ends once the width leaves 634, and its result is dropped, so a layout that
    // never comes shows up here. The viewer takes up the growth, 634 + 200 = 834, while the button
    // keeps its size and moves from (594, 429) to (794, 529). The check box keeps to the left edge
    // and only moves down.
    EXPECT_EQ(window.EULAHTMLViewer()->geometry(), QRect(20, 56, 834, 460));
    EXPECT_EQ(window.AcceptButton()->geometry(), QRect(794, 529, 60, 20));
    EXPECT_EQ(window.EULAAcceptedCheckBox()->geometry(), QRect(20, 528, 383, 20));
}

TEST_F(ReferenceHelperTest, AcceptingNeedsTheBoxTickedAndIsStored)
{
    helper().CheckReferenceFiles();
    bool result = false;
    // The replies are used in the order queued: this one for the agreement window, the next for
    // the reminder that pressing Accept with the box unticked brings up.
    responder->Then([](QDialog& window) {
        auto& eula = static_cast<EULAWindow&>(window);
        EXPECT_EQ(eula.Info()->text(), u"You must read and accept the End User License Agreement to continue");
        EXPECT_TRUE(eula.EULAHTMLViewer()->toPlainText().contains(u"License"));
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_TRUE(window.isVisible()) << "Return presses neither button";
        ScriptedDialogResponder::Press(window, QStringLiteral("AcceptButton"));
    });
    // The reminder sheet comes from inside the agreement window; then the user ticks and accepts.
    responder->Then([](QDialog& sheet) {
        ScriptedDialogResponder::Press(sheet, QStringLiteral("OK"));
        auto* eula = EULAWindow::Existing();
        ASSERT_NE(eula, nullptr);
        // Put off to the next turn of the event loop, so that the sheet can close before the
        // window under it is clicked. With the window as context, the call is dropped if the
        // window is gone by then.
        QTimer::singleShot(0, eula, [eula] {
            eula->EULAAcceptedCheckBox()->setChecked(true);
            QTest::mouseClick(eula->AcceptButton(), Qt::LeftButton);
        });
    });
    RunInEventLoop([&] { result = helper().ShowEULAForAcceptance(); });
    EXPECT_TRUE(result);
    // Entry 0 belongs to the agreement window, which was answered first.
    EXPECT_EQ(responder->SeenMessages().at(1), u"You must check the TERMS and AGREEMENT checkbox to accept");
    EXPECT_EQ(AppData("AcceptedEULA"), u"True");
    // Looks into the file itself, so an acceptance held only in memory would not pass.
    EXPECT_TRUE(ReadFile(QDir(app().AppDataFolder()).filePath(QStringLiteral("Tavrin AppData.txt"))).contains("AcceptedEULA,True\n"));

    // Accepted once: no window again.
    EXPECT_TRUE(helper().ShowEULAForAcceptance());
}

TEST_F(ReferenceHelperTest, EscapeRefusesAndStoresNothing)
{
    helper().CheckReferenceFiles();
    responder->Then([](QDialog& window) {
        // Ticked first, so the refusal can only come from Escape and not from an unticked box.
        window.findChild<QCheckBox*>(QStringLiteral("EULAAcceptedCheckBox"))->setChecked(true);
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    bool result = true;
    RunInEventLoop([&] { result = helper().ShowEULAForAcceptance(); });
    EXPECT_FALSE(result);
    EXPECT_EQ(AppData("AcceptedEULA"), u"false");
}

TEST_F(ReferenceHelperTest, TheWindowManagerCannotCloseTheAgreement)
{
    helper().CheckReferenceFiles();
    responder->Then([](QDialog& window) {
        // Ticked now so that the press of Accept below goes through without the reminder.
        window.findChild<QCheckBox*>(QStringLiteral("EULAAcceptedCheckBox"))->setChecked(true);
        // In Qt, close() returns false when the window ignores the close event.
        EXPECT_FALSE(window.close());
        EXPECT_TRUE(window.isVisible()) << "only its two buttons end it";
        ScriptedDialogResponder::Press(window, QStringLiteral("AcceptButton"));
    });
    bool result = false;
    RunInEventLoop([&] { result = helper().ShowEULAForAcceptance(); });
    EXPECT_TRUE(result);
}

}  // namespace
