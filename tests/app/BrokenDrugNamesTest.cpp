#include "support/AppFixture.h"

#include "app/App.h"
#include "base/SQLiteDatabase.h"
#include "data/DatabaseHelperClass.h"
#include "calculator/MainWindow.h"
#include "library/ManageDrugsWindow.h"
#include "widgets/DrugNameDoor.h"
#include "widgets/FittingPopupMenu.h"
#include "widgets/NameInRoom.h"

#include <QDir>
#include <QTest>

// A library made before the rule for drug names may hold names that read
// alike, or that cannot show their drug and strength in a drug popup. It
// opens as before, says once which names to rename, and draws each of them
// after a mark, with why in its tooltip.

namespace {

const QString Cyrillic = QStringLiteral("M\u043erphine");
const QString TooLong = QStringLiteral("Fentanyl sulfate 1000 micrograms/ml preservative-free vial 20 ml");

class BrokenDrugNamesTest : public AppFixture {
protected:
    // Rows stored straight into the database, as a library made before the
    // rule holds them.
    void StoreDrugs(const QStringList& names)
    {
        SQLiteDatabase db(QDir(folders->AppDataFolder()).filePath(QStringLiteral("Tavrin Database.rsd")));
        ASSERT_TRUE(db.Connect(1000));
        for (qsizetype at = 0; at < names.size(); ++at) {
            db.SQLExecute(QStringLiteral("INSERT INTO Drugs (DrugID, Name, Info, MaximumConcentration, MaximumDose, "
                                         "StartingDose, CommerciallyAvailable) VALUES (?, ?, '', 10, 10, 1, 10)"),
                          {QStringLiteral("old%1").arg(at), names[at]});
        }
        db.Commit();
        ASSERT_FALSE(db.Error());
        db.Close();
    }

    static const DrugNameDoor& Door() { return dynamic_cast<const DrugNameDoor&>(app().DrugNames()); }
    static FittingPopupMenu* Popup() { return static_cast<FittingPopupMenu*>(MainWindow::Existing()->DrugPopupMenu(0)); }
    static void Choose(const QString& name)
    {
        FittingPopupMenu* popup = Popup();
        popup->SetListIndex(popup->FindRow(name));
        ASSERT_EQ(popup->Text(), name);
    }
};

TEST_F(BrokenDrugNamesTest, ALibraryMadeBeforeTheRuleTellsOnceWhichNamesToRenameAndMarksThem)
{
    ThenAcceptAgreement();
    ASSERT_EQ(Start(), 99);
    DeleteAllWindows();
    app().ReleaseData();
    ASSERT_NO_FATAL_FAILURE(StoreDrugs({Cyrillic, TooLong}));

    ASSERT_EQ(Start(), 99);
    ASSERT_TRUE(started);
    // Once the window has painted.
    EXPECT_TRUE(QTest::qWaitFor([] { return !ShownMessageWindows().isEmpty(); }, 10000));
    const QStringList told = ShownMessageWindows();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    for (const QString& name : {Cyrillic, QStringLiteral("Morphine"), TooLong})
        EXPECT_TRUE(told.first().contains(u'"' + name + u'"')) << name.toStdString();
    EXPECT_TRUE(told.first().contains(u"Please rename them in Drug > Manage All Drugs"));
    EXPECT_FALSE(told.first().contains(u"\"Clonidine\""));

    // Each is drawn after the mark, with why in its tooltip; the others as
    // they always were.
    for (const QString& name : {Cyrillic, QStringLiteral("Morphine"), TooLong}) {
        SCOPED_TRACE(name.toStdString());
        Choose(name);
        EXPECT_TRUE(Popup()->DisplayedText().startsWith(NameInRoom::MarkText())) << Popup()->DisplayedText().toStdString();
        EXPECT_TRUE(Popup()->Fits(Popup()->DisplayedText(), Popup()->font()));
        EXPECT_TRUE(Popup()->toolTip().startsWith(name + u'\n')) << Popup()->toolTip().toStdString();
    }
    EXPECT_TRUE(Popup()->toolTip().contains(u"Cannot show its drug and its strength"));
    Choose(QStringLiteral("Clonidine"));
    EXPECT_EQ(Popup()->DisplayedText(), u"Clonidine");

    // A change in the library works out only the name it brings.
    const qint64 workedOut = Door().NamesWorkedOut();

    // Renamed in the library, the look-alike and its twin lose their marks.
    // The new name is new to the door in each run of the test in one process.
    static int run = 0;
    app().DatabaseHelper()->SQLExecute(QStringLiteral("UPDATE Drugs SET Name = ? WHERE DrugID = 'old0'"),
                                       {QStringLiteral("Morphine %1").arg(++run + 1)});
    app().DatabaseHelper()->TransactionCommit();
    emit ManageDrugsWindow::Instance()->RecordsChanged();
    Choose(QStringLiteral("Morphine"));
    EXPECT_EQ(Popup()->DisplayedText(), u"Morphine");
    EXPECT_EQ(Door().NamesWorkedOut() - workedOut, 1);
    Choose(TooLong);
    EXPECT_TRUE(Popup()->DisplayedText().startsWith(NameInRoom::MarkText()));
}

}  // namespace

namespace {

// Notes how many names were worked out when a window first painted.
class PaintNote : public QObject {
public:
    PaintNote(const QWidget* window, const DrugNameDoor& door) : window_(window), door_(door)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintNote() override { QCoreApplication::instance()->removeEventFilter(this); }
    qint64 workedOut = -1;
    int awaitedWhilePainting = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()
            || static_cast<QWidget*>(watched)->window() != window_)
            return false;
        if (workedOut < 0) {
            workedOut = door_.NamesWorkedOut();
        } else if (awaitedWhilePainting < 0) {
            // Its other controls paint after the first, and the whole reaches
            // the screen after the last: until then the window still waits.
            awaitedWhilePainting = App::Instance().WindowAwaitsFirstPaint() ? 1 : 0;
        }
        return false;
    }

private:
    const QWidget* window_;
    const DrugNameDoor& door_;
};

TEST_F(BrokenDrugNamesTest, AWindowOpenedWhileTheNamesAreWorkedOutPaintsBeforeAnotherIs)
{
    ThenAcceptAgreement();
    ASSERT_EQ(Start(), 99);
    DeleteAllWindows();
    app().ReleaseData();
    // Enough names that working them out after the start takes many turns
    // of the event loop; new to the door, which keeps what it worked out, in
    // each run of the test in one process.
    static int run = 0;
    ++run;
    QStringList names;
    for (int at = 0; at < 3000; ++at)
        names.append(QStringLiteral("Drug%1r%2 %3 mg/ml").arg(at).arg(run).arg(at % 90 + 1));
    ASSERT_NO_FATAL_FAILURE(StoreDrugs(names));
    const qint64 before = Door().NamesWorkedOut();

    ASSERT_EQ(Start(), 99);
    ASSERT_TRUE(started);
    ASSERT_LT(Door().NamesWorkedOut() - before, names.size()) << "the names are still being worked out";

    // The library, opened now, paints before the next name is worked out.
    QWidget* library = ManageDrugsWindow::Instance();
    const PaintNote painted(library, Door());
    MainWindow::Existing()->DoMenuDrugManageAllDrugs();
    ASSERT_TRUE(library->isVisible());
    const qint64 shown = Door().NamesWorkedOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted.workedOut >= 0; }, 5000));
    EXPECT_EQ(painted.workedOut, shown);
    EXPECT_EQ(painted.awaitedWhilePainting, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app().WindowAwaitsFirstPaint(); }, 5000));

    // Then the work goes on to its end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Door().NamesWorkedOut() - before >= names.size(); }, 60000));
}

}  // namespace
