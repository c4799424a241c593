#include "widgets/TextField.h"
#include "support/ShownByTheRule.h"
#include "dialogs/DialogWindow.h"
#include "support/AppFixture.h"
#include "support/ShownText.h"

#include <QApplication>
#include <QList>
#include <QTest>

namespace {

const QString LongModel = QStringLiteral("Model 1 with 9999 ml reservoir");

// Which columns of a field its letters are drawn in: those with a dark
// pixel inside its frame.
QList<bool> Ink(QWidget& field)
{
    const QImage drawn = field.grab().toImage();
    QList<bool> ink(drawn.width(), false);
    for (int y = 2; y < drawn.height() - 2; ++y)
        for (int x = 2; x < drawn.width() - 2; ++x)
            if (qGray(drawn.pixel(x, y)) < 128) ink[x] = true;
    return ink;
}

class TextFieldTest : public AppFixture {
protected:
    // As the pump library's model field: 85 by 18 in the windows' type.
    // Its own window, which the fixture deletes at the end.
    TextFieldTest() : field(*new TextField())
    {
        field.setFont(DialogWindow::DesignFont(10));
        field.resize(85, 18);
        field.show();
    }
    TextField& field;
};

TEST_F(TextFieldTest, AWrittenTextShowsItsStartWhateverTheFieldShowedBefore)
{
    ASSERT_EQ(ShownText(field), QString());
    const std::pair<const char*, std::function<void(QLineEdit&)>> before[] = {
        {"an empty field", [](QLineEdit&) {}},
        {"the same text, its end shown", [](QLineEdit& f) { f.setText(LongModel); }},
        {"another text, typed", [](QLineEdit& f) {
             f.clear();
             QTest::keyClicks(&f, QStringLiteral("Another model, typed to its end"));
         }},
    };
    QLineEdit plain;
    plain.setFont(field.font());
    plain.resize(field.size());
    for (const auto& [name, prepare] : before) {
        for (QLineEdit* each : {static_cast<QLineEdit*>(&field), &plain}) {
            SCOPED_TRACE(std::string(name) + (each == &plain ? ", a plain field" : ""));
            prepare(*each);
            TextField::Write(each, LongModel);
            EXPECT_EQ(each->text(), LongModel);
            const QString shown = ShownText(*each);
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Model 1 with"))) << shown.toStdString();
            EXPECT_NE(shown, LongModel) << "the field is too narrow for the whole text";
        }
    }
}

TEST_F(TextFieldTest, TheTooltipHoldsTheWholeTextWhileItDoesNotFit)
{
    struct Step {
        const char* what;
        std::function<void(TextField&)> act;
        QString tip;
    };
    const Step steps[] = {
        {"a long text written", [](TextField& f) { TextField::Write(&f, LongModel); }, LongModel},
        {"the field widened", [](TextField& f) { f.resize(400, 18); }, QString()},
        {"the field narrowed again", [](TextField& f) { f.resize(85, 18); }, LongModel},
        {"a short text written", [](TextField& f) { TextField::Write(&f, QStringLiteral("Model 1")); }, QString()},
        {"a larger type", [](TextField& f) {
             QFont large = f.font();
             large.setPixelSize(30);
             f.setFont(large);
         }, QStringLiteral("Model 1")},
        {"the type as before", [](TextField& f) { f.setFont(DialogWindow::DesignFont(10)); }, QString()},
        {"typed on to a long text", [](TextField& f) {
             f.setCursorPosition(int(f.text().size()));
             QTest::keyClicks(&f, QStringLiteral(" with 9999 ml reservoir"));
         }, LongModel},
        {"emptied", [](TextField& f) { TextField::Write(&f, QString()); }, QString()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(field);
        EXPECT_EQ(field.toolTip(), step.tip);
        EXPECT_EQ(field.ShowsWhole(), step.tip.isEmpty());
    }
}

// Letter by letter up to the long text, a text the field shows cut always
// has its tooltip, and one it shows whole has none, but for the one whose
// last letter is cut by less than half (which reads as whole here).
TEST_F(TextFieldTest, ATextHasItsTooltipExactlyWhenItIsShownCut)
{
    int cut = 0, tippedButWhole = 0;
    for (qsizetype letters = 1; letters <= LongModel.size(); ++letters) {
        const QString text = LongModel.left(letters);
        TextField::Write(&field, text);
        const QString shown = ShownText(field);
        SCOPED_TRACE(text.toStdString() + " shows as " + shown.toStdString());
        EXPECT_TRUE(text.startsWith(shown));
        if (shown != text) {
            ++cut;
            EXPECT_EQ(field.toolTip(), text);
        } else if (!field.toolTip().isEmpty()) {
            ++tippedButWhole;
        }
    }
    EXPECT_GT(cut, 10) << "the longer texts do not fit";
    EXPECT_LE(tippedButWhole, 1);
}

// Outside its editing, a text too long for the field shows its start and
// its end, drawn as the field draws a text: as a plain field draws the text
// shown. Clicked into, the field shows the text itself from its start.
TEST_F(TextFieldTest, ALongTextShowsAsTheRuleForNamesShowsItOutsideItsEditing)
{
    QLineEdit plain;
    plain.setFont(field.font());
    plain.resize(field.size());
    plain.show();
    for (const QString& text : {LongModel, QStringLiteral("Medtronic SynchroMed II 8637-40"), QStringLiteral("Model 1")}) {
        TextField::Write(&field, text);
        const QString shown = field.DisplayedText();
        SCOPED_TRACE(text.toStdString() + " shows as " + shown.toStdString());
        ASSERT_FALSE(field.hasFocus());
        // Both branches are taken: the long text is cut, the short one not.
        if (text == LongModel) {
            ASSERT_FALSE(field.ShowsWhole());
        }
        if (text.size() < 10) {
            ASSERT_TRUE(field.ShowsWhole());
        }
        if (field.ShowsWhole()) {
            EXPECT_EQ(shown, text);
        } else {
            if (shown != text) {
                ExpectShownByTheRule(text, shown, 1);
            }
            EXPECT_EQ(field.toolTip(), text);
        }
        plain.setFont(field.DisplayedFont());
        TextField::Write(&plain, shown);
        // Drawn where a plain field draws the text shown: letters and gaps
        // in the same columns, give or take the edge of a letter or two.
        const QList<bool> ink = Ink(field), plainInk = Ink(plain);
        ASSERT_EQ(ink.size(), plainInk.size());
        int differing = 0;
        for (qsizetype x = 0; x < ink.size(); ++x) differing += ink[x] != plainInk[x];
        EXPECT_LE(differing, 2);
        EXPECT_GT(ink.count(true), 20);
    }
    TextField::Write(&field, LongModel);
    QApplication::setActiveWindow(&field);
    field.setFocus();
    ASSERT_TRUE(field.hasFocus());
    EXPECT_EQ(field.DisplayedText(), LongModel);
    EXPECT_TRUE(ShownText(field).startsWith(QStringLiteral("Model 1 with")));
}

}  // namespace
