/*
 * Edits one drug through the library window, types limits into its fields and presses Update, then
 * checks both the form and the database. Refused limits must leave the database file's bytes as
 * they were, while accepted ones are read back column by column. The answer to each message box is
 * queued on the responder before the click that brings the box up.
 */
#include "app/App.h"
#include "data/DatabaseHelperClass.h"
#include "widgets/DoubleTextField.h"
#include "library/LibraryFixture.h"
#include "widgets/ListBox.h"
#include "library/ManageDrugsWindow.h"

#include <QFile>
#include <QTest>

namespace {

// LimitsCase points at these two constants, so they stay at namespace scope and outlive each case
// table.
const QString StartAboveMaximum = QStringLiteral("The starting dose cannot be above the maximum dose.");
const QString NotAboveZero = QStringLiteral("The maximum dose and the maximum concentration must be above 0.");

// The drug library saves only limits the calculator can work with.
class DrugLibraryLimitsTest : public LibraryFixture {
protected:
    QByteArray DatabaseBytes()
    {
        const QByteArray bytes = ReadFile(db().DatabaseFilePath());
        // Two failed reads would both be empty and compare equal, hiding a write.
        EXPECT_FALSE(bytes.isEmpty());
        return bytes;
    }
    static void Edit(ManageDrugsWindow* w, const QString& name)
    {
        ChooseRow(w->DrugsListbox(), RowNamed(w->DrugsListbox(), name));
        Click(w->ActionPushButton());
        // A failed ASSERT leaves this helper alone; the calling test goes on.
        ASSERT_EQ(w->ActionPushButton()->text(), u"Update");
    }
    QVariant Morphine(const char* column)
    {
        // A column name cannot be bound as a parameter, so it goes into the statement's text.
        return Stored(QStringLiteral("SELECT \"%1\" from Drugs WHERE Name = 'Morphine'").arg(QLatin1String(column)));
    }
};

struct LimitsCase {
    const char* MaximumConcentration;
    const char* MaximumDose;
    const char* StartingDose;
    const QString* Message;
};

TEST_F(DrugLibraryLimitsTest, LimitsTheCalculatorCannotUseAreNotSaved)
{
    // 15.0001 lies one step of the last shown decimal above 15. An empty maximum counts as 0. The
    // last case breaks both rules, 0 limits and a start of 5 above them, and expects the message
    // about 0 alone.
    const LimitsCase cases[] = {
        {"20", "1", "5", &StartAboveMaximum},
        {"20", "15", "15.0001", &StartAboveMaximum},
        {"0", "15", "0.25", &NotAboveZero},
        {"20", "0", "0", &NotAboveZero},
        {"20", "", "0", &NotAboveZero},
        {"0", "0", "5", &NotAboveZero},
    };
    for (const LimitsCase& c : cases) {
        SCOPED_TRACE(std::string(c.MaximumConcentration) + " " + c.MaximumDose + " " + c.StartingDose);
        responder->ThenPress(QStringLiteral("OK"));
        // The responder keeps the messages of all passes, so each pass looks only at those after
        // this count.
        const int seen = int(responder->SeenMessages().size());
        const QByteArray before = DatabaseBytes();
        RunInEventLoop([&] {
            ManageDrugsWindow* w = ManageDrugsWindow::Instance();
            // Each pass finds Morphine as first stored, with 20, 15 and 0.25, because the pass
            // before it saved nothing.
            Edit(w, QStringLiteral("Morphine"));
            Type(w->MaximumConcentration(), QString::fromLatin1(c.MaximumConcentration));
            Type(w->MaximumDose(), QString::fromLatin1(c.MaximumDose));
            Type(w->StartingDose(), QString::fromLatin1(c.StartingDose));
            Click(w->ActionPushButton());

            EXPECT_EQ(responder->SeenMessages().mid(seen), QStringList({*c.Message})) << "one message";
            EXPECT_EQ(w->ActionPushButton()->text(), u"Update") << "still editing";
            EXPECT_TRUE(w->ActionPushButton()->isEnabled());
            EXPECT_EQ(w->StartingDose()->text(), QString::fromLatin1(c.StartingDose)) << "the typing is kept";
            EXPECT_FALSE(w->anythingChanged);
            // The record in memory still holds what is stored.
            Click(w->CancelPushButton());
            EXPECT_EQ(w->MaximumDose()->text(), u"15.0000");
            EXPECT_EQ(w->StartingDose()->text(), u"0.2500");
            w->close();
        });
        // Compared inside EXPECT_TRUE so that a failure does not print both copies of the file.
        EXPECT_TRUE(DatabaseBytes() == before) << "nothing written";
    }
}

TEST_F(DrugLibraryLimitsTest, ACommercialStrengthAboveTheMaximumAndAStartAtTheMaximumAreSaved)
{
    RunInEventLoop([&] {
        ManageDrugsWindow* w = ManageDrugsWindow::Instance();
        Edit(w, QStringLiteral("Morphine"));
        // 50 is above the maximum concentration of 20, which does not limit the strength sold. The
        // start of 15 equals the maximum dose, so that bound is inclusive.
        Type(w->CommerciallyAvailable(), QStringLiteral("50"));
        Type(w->StartingDose(), QStringLiteral("15"));
        Click(w->ActionPushButton());
        EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
        EXPECT_TRUE(w->anythingChanged);
    });
    EXPECT_TRUE(responder->SeenMessages().isEmpty());
    EXPECT_EQ(Morphine("CommerciallyAvailable").toDouble(), 50.0);
    EXPECT_EQ(Morphine("StartingDose").toDouble(), 15.0);
    EXPECT_EQ(Morphine("MaximumConcentration").toDouble(), 20.0);
}

// A new drug has no limits until the user gives it some.
TEST_F(DrugLibraryLimitsTest, ANewDrugIsSavedOnlyOnceItHasLimits)
{
    // One answer is for the notice that a blank record will be made, the other for the refusal of
    // its missing limits.
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        ManageDrugsWindow* w = ManageDrugsWindow::Instance();
        Click(w->NewPushButton());
        // New leaves the placeholder name selected, so these keys replace it.
        QTest::keyClicks(w->Name(), QStringLiteral("Baclofen"));
        Click(w->ActionPushButton());
        EXPECT_EQ(responder->SeenMessages().last(), NotAboveZero);
        EXPECT_EQ(w->ActionPushButton()->text(), u"Update");
        EXPECT_EQ(w->SavedDrugName, u"<New Drug>") << "still the unfinished new record";

        Type(w->MaximumDose(), QStringLiteral("1"));
        Type(w->StartingDose(), QStringLiteral("0.05"));
        Type(w->MaximumConcentration(), QStringLiteral("2"));
        Click(w->ActionPushButton());
        EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
        EXPECT_EQ(w->SavedDrugName, u"Baclofen");
        w->close();
    });
    EXPECT_EQ(responder->SeenMessages().size(), 2);
    EXPECT_EQ(Stored(QStringLiteral("SELECT MaximumDose from Drugs WHERE Name = 'Baclofen'")).toDouble(), 1.0);
}

}  // namespace
