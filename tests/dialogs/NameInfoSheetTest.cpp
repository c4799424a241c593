/*
 * Checks the sheet that asks for a name and an info text and gives back three values: whether Save
 * was chosen, then both texts as they stood at the end. Apart from the design test, each test
 * queues on the responder what the user will do and then calls Ask, which opens the sheet and
 * returns the answer once it is closed. Save is tied to the name field and is enabled while the
 * name has at least one character.
 */
#include "app/App.h"
#include "dialogs/GetNameInfoSheetWindow.h"
#include "dialogs/WindowRegistry.h"
#include "support/AppFixture.h"
#include "widgets/TextField.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using R = ScriptedDialogResponder;

class NameInfoSheetTest : public AppFixture {
protected:
    // The cast is unchecked, so use this only in steps where the name and info sheet is the dialog
    // on screen.
    static GetNameInfoSheetWindow& Sheet(QDialog& window) { return static_cast<GetNameInfoSheetWindow&>(window); }
    // The lambda fills answer by reference and has run to its end when RunInEventLoop returns. The
    // steps that close the sheet must therefore be queued before Ask is called.
    QVariantList Ask(const QString& name, const QString& info)
    {
        QVariantList answer;
        RunInEventLoop([&] {
            answer = app().GetNameInfoSheetMessage(QStringLiteral("Save medication combination as..."), name, info);
        });
        return answer;
    }
};

TEST_F(NameInfoSheetTest, Design)
{
    GetNameInfoSheetWindow sheet(WindowRegistry<GetNameInfoSheetWindow>::Registered());
    EXPECT_EQ(sheet.windowTitle(), u"Input");
    EXPECT_EQ(sheet.size(), QSize(390, 180));
    EXPECT_EQ(sheet.minimumSize(), sheet.maximumSize()) << "not resizable";
    EXPECT_FALSE(sheet.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(sheet.mode, 0);
    EXPECT_EQ(sheet.Message()->geometry(), QRect(20, 14, 350, 20));
    EXPECT_EQ(sheet.Message1()->text(), u"Name:");
    // The labels end where the fields begin, so neither lies over the other.
    EXPECT_EQ(sheet.Message1()->geometry(), QRect(20, 46, 86, 20));
    // The field ends at 106 + 264 = 370, the same right edge as the message, 20 + 350, and as
    // Save, 310 + 60.
    EXPECT_EQ(sheet.NameField()->geometry(), QRect(106, 46, 264, 18));
    EXPECT_EQ(sheet.Message11()->text(), u"Info:");
    EXPECT_EQ(sheet.Message11()->geometry(), QRect(20, 72, 86, 20));
    EXPECT_EQ(sheet.InfoField()->geometry(), QRect(106, 72, 264, 54));
    EXPECT_EQ(sheet.CancelButton()->geometry(), QRect(20, 140, 60, 20));
    EXPECT_EQ(sheet.SaveButton()->geometry(), QRect(310, 140, 60, 20));
    EXPECT_EQ(sheet.SaveButton()->text(), u"Save");
    EXPECT_TRUE(sheet.SaveButton()->isDefault());
    EXPECT_FALSE(sheet.SaveButton()->isEnabled());
    EXPECT_FALSE(sheet.CancelButton()->isDefault());
    EXPECT_EQ(sheet.NameField()->echoMode(), QLineEdit::Normal);
}

TEST_F(NameInfoSheetTest, SaveGivesTheFieldsAsTheyStand)
{
    responder->Then([](QDialog& w) {
        EXPECT_TRUE(Sheet(w).SaveButton()->isEnabled()) << "a non-empty initial name enables Save at once";
        EXPECT_EQ(Sheet(w).Message()->text(), u"Save medication combination as...");
        R::Type(w, QStringLiteral("InfoField"), QString());
        R::Press(w, QStringLiteral("SaveButton"));
    });
    EXPECT_EQ(Ask(QStringLiteral("Baclofen 2000"), QStringLiteral("old info")),
              QVariantList({true, QStringLiteral("Baclofen 2000"), QString()}));
    EXPECT_EQ(GetNameInfoSheetWindow::Existing(), nullptr);
}

TEST_F(NameInfoSheetTest, CancelAfterEditsGivesFalseWithTheEditedTexts)
{
    responder->Then([](QDialog& w) {
        R::Type(w, QStringLiteral("NameField"), QStringLiteral("Edited name"));
        R::Type(w, QStringLiteral("InfoField"), QStringLiteral("Edited info"));
        R::Press(w, QStringLiteral("CancelButton"));
    });
    // Two steps for two calls to Ask, taken in order. This one leaves by Escape, which has to
    // answer as Cancel does; its info text was not touched and so comes back as proposed.
    responder->Then([](QDialog& w) {
        R::Type(w, QStringLiteral("NameField"), QStringLiteral("By Escape"));
        R::Key(w, Qt::Key_Escape);
    });
    EXPECT_EQ(Ask(QStringLiteral("Proposed"), QStringLiteral("proposed info")),
              QVariantList({false, QStringLiteral("Edited name"), QStringLiteral("Edited info")}));
    EXPECT_EQ(Ask(QStringLiteral("Proposed"), QStringLiteral("proposed info")),
              QVariantList({false, QStringLiteral("By Escape"), QStringLiteral("proposed info")}));
}

TEST_F(NameInfoSheetTest, SaveFollowsTheNameAndReturnNeedsIt)
{
    responder->Then([](QDialog& w) {
        GetNameInfoSheetWindow& sheet = Sheet(w);
        EXPECT_FALSE(sheet.SaveButton()->isEnabled());
        // Save is the default button but disabled here, so Return has nothing to press.
        R::Key(w, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible()) << "Return with an empty name does nothing";
        R::Type(w, QStringLiteral("NameField"), QStringLiteral("x"));
        EXPECT_TRUE(sheet.SaveButton()->isEnabled());
        // Clearing the name again must switch Save off and empty nameStr, which shows that both
        // follow the field beyond its first change.
        R::Type(w, QStringLiteral("NameField"), QString());
        EXPECT_FALSE(sheet.SaveButton()->isEnabled());
        EXPECT_EQ(sheet.nameStr, QString());
        // Blanks are a name, returned as typed.
        R::Type(w, QStringLiteral("NameField"), QStringLiteral("   "));
        EXPECT_TRUE(sheet.SaveButton()->isEnabled());
        R::Key(w, Qt::Key_Return);
    });
    EXPECT_EQ(Ask(QString(), QString()), QVariantList({true, QStringLiteral("   "), QString()}));
}

TEST_F(NameInfoSheetTest, TwoRequestsInARowStartFromTheirOwnTexts)
{
    // The first request ends in Cancel with a changed name, which must not carry over into the
    // next. The starting texts are read inside the second step, before its Save, while the sheet
    // is still open.
    responder->ThenType(QStringLiteral("NameField"), QStringLiteral("typed in the first"), QStringLiteral("CancelButton"));
    QString nameAtStart, infoAtStart;
    responder->Then([&](QDialog& w) {
        nameAtStart = Sheet(w).NameField()->text();
        infoAtStart = Sheet(w).InfoField()->text();
        R::Press(w, QStringLiteral("SaveButton"));
    });
    Ask(QStringLiteral("first"), QStringLiteral("info one"));
    EXPECT_EQ(Ask(QStringLiteral("second"), QString()), QVariantList({true, QStringLiteral("second"), QString()}));
    EXPECT_EQ(nameAtStart, u"second");
    EXPECT_EQ(infoAtStart, QString());
}

}  // namespace

namespace {

// A name too long for the sheet's field, once the field is left, shows its
// first word and its strength with "…" for what is left out, and the whole
// name in the tooltip, never its end alone.
TEST_F(NameInfoSheetTest, ALongNameShowsItsFirstWordAndStrengthOnceItsFieldIsLeft)
{
    const QString name = QStringLiteral(
        "Morphine sulfate preservative-free solution for continuous intrathecal infusion 25 mg/ml with clonidine");
    responder->Then([&](QDialog& w) {
        auto* field = qobject_cast<TextField*>(Sheet(w).NameField());
        ASSERT_NE(field, nullptr);
        R::Type(w, QStringLiteral("NameField"), name);
        // Moving the focus to the info field is what makes the name field shorten its display, so
        // DisplayedText is read after it.
        Sheet(w).InfoField()->setFocus();
        EXPECT_FALSE(field->hasFocus());
        const QString shown = field->DisplayedText();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Morphine "))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("\u2026"))) << shown.toStdString();
        // The strength stands near the end of the name, before "with clonidine", so finding it
        // shows that the text was not simply cut at the right edge.
        EXPECT_TRUE(shown.contains(QStringLiteral(" 25 mg/ml "))) << shown.toStdString();
        EXPECT_EQ(field->toolTip(), name);
        R::Press(w, QStringLiteral("SaveButton"));
    });
    // Index 1 of the answer is the name: the shortening concerns the display alone, and Save still
    // gives the whole text.
    EXPECT_EQ(Ask(QString(), QString()).value(1).toString(), name);
}

}  // namespace
