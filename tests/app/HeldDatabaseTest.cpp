#include "app/App.h"
#include "widgets/Menu.h"
#include "calculator/CalculatorFixture.h"
#include "data/DatabaseHelperClass.h"
#include "support/ForeignLock.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <functional>

namespace {

// The database's lock wait in these tests; the program's own is five seconds.
constexpr int Allowance = 400;
// Far more than a request takes on a busy machine, a lock wait included, and
// short of the program's own wait: what took that long waited for something
// other than the allowance. That nothing waited longer than the allowance is
// told by the waits counted, not by the clock.
constexpr int WellWithin = 10 * Allowance;
const QString InUse = QStringLiteral("The database is in use by another program.");

// Another program holds the database (BEGIN EXCLUSIVE, so not even a read
// gets through): every request of the user answers within one lock wait,
// with the wait cursor while it waits, and nothing is lost once the other
// program lets go. Each wait is told to the watcher once (the cursor list):
// what waits for nothing tells nothing.
class HeldDatabaseTest : public CalculatorFixture {
protected:
    void SetUp() override
    {
        CalculatorFixture::SetUp();
        w->show();
        Activate(w);
        db().Waits().SetMilliseconds(Allowance);
        // Beside the application's watcher, what the cursor is as a wait begins and ends.
        const LockWait::Watcher shown = db().Waits().CurrentWatcher();
        ASSERT_TRUE(shown) << "the application shows the waits";
        db().Waits().SetWatcher([this, shown](bool waiting) {
            shown(waiting);
            const QCursor* cursor = QApplication::overrideCursor();
            cursors.append(cursor ? int(cursor->shape()) : -1);
        });
    }
    void TearDown() override
    {
        other.Release();
        CalculatorFixture::TearDown();
    }

    DatabaseHelperClass& db() { return *app().DatabaseHelper(); }
    void Hold() { ASSERT_TRUE(other.Take(db().DatabaseFilePath(), "BEGIN EXCLUSIVE")); }
    // Milliseconds from the request to its answer.
    qint64 Answer(const std::function<void()>& request)
    {
        QElapsedTimer timer;
        timer.start();
        request();
        return timer.elapsed();
    }
    // A key as the user types it into the window, which is in front again
    // once a sheet has gone.
    void Key(QWidget* where, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Activate(w);
        where->setFocus();
        QTest::keyClick(where, key, modifiers);
    }
    void ThenName(const QString& name)
    {
        responder->Then([name](QDialog& sheet) {
            ScriptedDialogResponder::Type(sheet, QStringLiteral("NameField"), name);
            ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
        });
    }
    double StoredDose()
    {
        const auto rows = db().SQLSelect(QStringLiteral("SELECT DrugDose0 from MedicationCombinations"));
        return rows && !rows->AtEnd() ? rows->IdxField(1).toDouble() : -1.0;
    }
    QLineEdit* Dose() const { return w->DesiredDoseTextField(0); }

    ForeignLock other;
    QList<int> cursors;
};

TEST_F(HeldDatabaseTest, EveryRequestAnswersWithinOneLockWaitAndNothingIsLostOnceTheLockGoes)
{
    Choose(0, QStringLiteral("Morphine"));
    Type(Dose(), QStringLiteral("2"));
    Type(w->ConcentrationTextField(0), QStringLiteral("10"));
    ThenName(QStringLiteral("Held"));
    responder->ThenPress(QStringLiteral("OK"));
    Dose()->setFocus();
    Key(Dose(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(responder->SeenMessages().last(), u"Success. Medication combination saved");
    ASSERT_EQ(StoredDose(), 2.0);

    Hold();
    // A digit typed into the dose field waits for nothing.
    Dose()->selectAll();
    EXPECT_LT(Answer([&] { Key(Dose(), Qt::Key_3); }), WellWithin);
    EXPECT_EQ(Dose()->text(), u"3");
    EXPECT_EQ(db().Waits().Spent().count(), 0);

    // Each menu opens at once, showing what the stored rows allow.
    for (QMenu* menu : Menu::Instance().Menus()) {
        SCOPED_TRACE(menu->objectName().toStdString());
        EXPECT_LT(Answer([&] {
                      menu->popup(w->mapToGlobal(QPoint(10, 10)));
                      menu->hide();
                  }),
                  WellWithin);
    }
    EXPECT_TRUE(FileOpen()->isEnabled()) << "one stored combination";
    EXPECT_TRUE(DrugExport()->isEnabled());
    EXPECT_EQ(db().Waits().Spent().count(), 0);

    // New asks first; the changed combination is kept.
    responder->ThenPress(QStringLiteral("Cancel"));
    EXPECT_LT(Answer([&] { Key(Dose(), Qt::Key_N, Qt::ControlModifier); }), WellWithin);
    EXPECT_EQ(responder->SeenMessages().last(), u"Medication combination in this window was changed.  Make a new one anyway?");
    EXPECT_TRUE(cursors.isEmpty()) << "nothing waited so far";

    // Save waits one lock wait, with the wait cursor, and says why it failed.
    responder->ThenPress(QStringLiteral("OK"));
    EXPECT_LT(Answer([&] { Key(Dose(), Qt::Key_S, Qt::ControlModifier); }), WellWithin);
    EXPECT_EQ(responder->SeenMessages().last(), QStringLiteral("Error. medication combination not saved\n") + InUse);
    EXPECT_EQ(cursors, QList<int>({int(Qt::WaitCursor), -1})) << "one lock wait";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Once the other program lets go, what was typed is saved.
    other.Release();
    EXPECT_EQ(Dose()->text(), u"3");
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    responder->ThenPress(QStringLiteral("OK"));
    Key(Dose(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(responder->SeenMessages().last(), u"Success. medication combination saved");
    EXPECT_EQ(StoredDose(), 3.0);
    EXPECT_TRUE(responder->Unexpected().isEmpty());
}

TEST_F(HeldDatabaseTest, AFirstSaveWhileTheDatabaseIsHeldSaysWhyAndSavesOnceItIsFree)
{
    Choose(0, QStringLiteral("Morphine"));
    Type(Dose(), QStringLiteral("2"));
    Hold();
    ThenName(QStringLiteral("First"));
    responder->ThenPress(QStringLiteral("OK"));
    Dose()->setFocus();
    EXPECT_LT(Answer([&] { Key(Dose(), Qt::Key_S, Qt::ControlModifier); }), WellWithin);
    EXPECT_EQ(responder->SeenMessages().last(), QStringLiteral("Error. Medication combination not saved\n") + InUse);
    EXPECT_EQ(cursors, QList<int>({int(Qt::WaitCursor), -1})) << "one lock wait";
    EXPECT_TRUE(w->CurrentMedicationCombinationID.isEmpty());

    other.Release();
    ThenName(QStringLiteral("First"));
    responder->ThenPress(QStringLiteral("OK"));
    Key(Dose(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(responder->SeenMessages().last(), u"Success. Medication combination saved");
    EXPECT_EQ(StoredDose(), 2.0);
    EXPECT_TRUE(responder->Unexpected().isEmpty());
}

}  // namespace
