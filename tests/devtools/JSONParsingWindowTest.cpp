/*
 * Drives the JSON parsing window as a user would, through the application's command, the text
 * area, the compact box and the close action. It checks the three things the window shows: the
 * status line, the object written out again, and the list of rows. A change of the text parses it
 * and refreshes all three, while a click on the box writes the object out in the other form and
 * rebuilds the list. Tests get their windows from Open, and one test holds two at once to show
 * that a change in one leaves the other alone.
 */
#include "app/App.h"
#include "widgets/Menu.h"
#include "devtools/DictionaryList.h"
#include "devtools/DictionaryRows.h"
#include "devtools/DeveloperWindow.h"
#include "devtools/JSONParsingWindow.h"
#include "support/AppFixture.h"
#include "support/LayoutCheck.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class JSONParsingWindowTest : public AppFixture {
protected:
    // The window the opening added.
    JSONParsingWindow* Open()
    {
        // The new window is found by comparing the open windows before and after the command, so
        // windows a test already holds are not mistaken for it.
        const QList<JSONParsingWindow*> before = OpenWindows<JSONParsingWindow>();
        app().FileDebugOpenJSONParsingWindow();
        const QList<JSONParsingWindow*> windows = OpenWindows<JSONParsingWindow>();
        EXPECT_EQ(windows.size(), before.size() + 1) << "every opening makes a further window";
        for (JSONParsingWindow* window : windows) {
            if (!before.contains(window)) return window;
        }
        // Reached when no new window appeared; callers assert on the pointer before using it.
        return nullptr;
    }
    static QString Status(JSONParsingWindow& w) { return w.StatusField()->text(); }
    // Qt's toPlainText turns a non-breaking space into an ordinary one, which would spoil the
    // U+00A0 case below, so the text is not read that way here.
    static QString WrittenOut(JSONParsingWindow& w) { return DeveloperWindow::TypedText(*w.JSONBeautifyTextArea()); }
};

TEST_F(JSONParsingWindowTest, OpensWithTheSampleParsedWrittenOutAndListed)
{
    JSONParsingWindow* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"JSON Parsing");
    EXPECT_EQ(w->size(), QSize(763, 587));
    EXPECT_EQ(w->minimumSize(), QSize(763, 587));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(responder->SeenWindows().isEmpty()) << "not modal";

    EXPECT_EQ(JSONParsingWindow::SampleText().count(u'\r'), 17) << "18 lines with CR line ends";
    EXPECT_EQ(JSONParsingWindow::SampleText().count(u'\n'), 0);
    // The text area hands back its lines parted by "\n" whatever line ends went in, so the 17 CRs
    // of the sample become 18 pieces here.
    EXPECT_EQ(w->JSONTextArea()->toPlainText().split(u'\n').size(), 18);
    EXPECT_EQ(Status(*w), u"Parsing succeeded");
    EXPECT_FALSE(w->CompactCheckBox()->isChecked());
    EXPECT_EQ(w->CompactCheckBox()->toolTip(), u"Check to compact the JSON string");
    EXPECT_TRUE(WrittenOut(*w).startsWith(u"{\n  \"foo\":\"bar\",\n  \"bar\":4.7,\n  \"bleem\":{\n"))
        << WrittenOut(*w).toStdString();
    EXPECT_TRUE(w->JSONBeautifyTextArea()->isReadOnly());
    EXPECT_FALSE(w->Label2()->isEnabled()) << "drawn dimmed";

    DictionaryList& list = *w->JSONListedField();
    EXPECT_EQ(RowsOf(list), (QStringList{"foo = bar", "bar = 4.7", "bleem/"}));
    EXPECT_EQ(RowsOf(list, OpenRow(list, {"bleem"})),
              (QStringList{"foo = bar \\ \"foo\"", "bar/", "boola = False", "boolb = True", "emptyArray/",
                           "emptyObject/"}));
    EXPECT_EQ(RowsOf(list, OpenRow(list, {"bleem", "bar"})),
              (QStringList{"0 = 1", "1 = 2", "2 = 3", "3 = bar", "4 = 5"}));
    EXPECT_EQ(RowsOf(list, OpenRow(list, {"bleem", "emptyArray"})), QStringList());
    EXPECT_EQ(RowsOf(list, OpenRow(list, {"bleem", "emptyObject"})), QStringList());
}

TEST_F(JSONParsingWindowTest, EveryChangeOfTheTextParsesItWhole)
{
    struct Case {
        const char* Text;
        const char* Status;
        const char* WrittenOut;
        QStringList Rows;
    };
    // The object must be the outermost value: "[1,2]" is valid JSON and still an error here, like
    // a missing brace or a trailing comma. Text after the closing brace is ignored. An error
    // leaves the written-out text and the rows empty, so nothing of the case before may remain,
    // whereas a number too large for a double empties only the written-out text.
    const Case cases[] = {
        {R"({"a":[1,{"b":null}],"c":"d"})", "Parsing succeeded",
         "{\n  \"a\":[\n    1,\n    {\n      \"b\":null\n    }\n  ],\n  \"c\":\"d\"\n}", {"a/", "c = d"}},
        {"", "Parsing error", "", {}},
        {"[1,2]", "Parsing error", "", {}},
        {R"({"a":1)", "Parsing error", "", {}},
        {R"({"a":1,})", "Parsing error", "", {}},
        {"\t\r\n {\"a\":1} and whatever follows", "Parsing succeeded", "{\n  \"a\":1\n}", {"a = 1"}},
        // Read as an infinity, which JSON cannot write out: the status says
        // so and why; the list still shows it.
        {R"({"big":1e400})", "Parsing succeeded, but the object could not be written out: INF has no JSON form.", "",
         {"big = INF"}},
        {R"({"exp":-1e400,"a":1})", "Parsing succeeded, but the object could not be written out: -INF has no JSON form.",
         "", {"exp = -INF", "a = 1"}},
        // A non-breaking space is a character of the text, not a blank.
        {"{\"n\":\"a\u00a0b\"}", "Parsing succeeded", "{\n  \"n\":\"a\u00a0b\"\n}", {"n = a\u00a0b"}},
    };
    JSONParsingWindow* w = Open();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        // Setting the text is enough to have it parsed; no button is pressed before the results
        // are read.
        w->JSONTextArea()->setPlainText(QString::fromUtf8(c.Text));
        EXPECT_EQ(Status(*w), QString::fromUtf8(c.Status)) << c.Text;
        EXPECT_EQ(WrittenOut(*w), QString::fromUtf8(c.WrittenOut)) << c.Text;
        EXPECT_EQ(RowsOf(*w->JSONListedField()), c.Rows) << c.Text;
        EXPECT_EQ(LayoutCheck::CutTexts(*w), QStringList()) << "the status is shown whole: " << c.Text;
    }

    // Typing, key by key, parses at every key.
    w->JSONTextArea()->clear();
    w->JSONTextArea()->setFocus();
    // The outer brace is still open after these keys, so the text is an error until the next key
    // closes it.
    QTest::keyClicks(w->JSONTextArea(), QStringLiteral("{\"k\":[]"));
    EXPECT_EQ(Status(*w), u"Parsing error");
    QTest::keyClicks(w->JSONTextArea(), QStringLiteral("}"));
    EXPECT_EQ(Status(*w), u"Parsing succeeded");
    EXPECT_EQ(RowsOf(*w->JSONListedField()), QStringList{"k/"});
}

TEST_F(JSONParsingWindowTest, TheCompactBoxWritesTheObjectOutAgainInItsForm)
{
    JSONParsingWindow* w = Open();
    ASSERT_NE(w, nullptr);
    // The odd spacing shows that the output is written from the parsed object and is not the typed
    // text passed through.
    w->JSONTextArea()->setPlainText(QStringLiteral("{ \"a\" : [ 1 , 2 ] , \"b\" : { } }"));
    EXPECT_EQ(WrittenOut(*w), u"{\n  \"a\":[\n    1,\n    2\n  ],\n  \"b\":{}\n}");
    // Opened so that the rebuild can be seen: a list left alone by the click would still have two
    // rows under "a".
    QTreeWidgetItem* open = OpenRow(*w->JSONListedField(), {"a"});
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->childCount(), 2);

    QTest::mouseClick(w->CompactCheckBox(), Qt::LeftButton);
    EXPECT_EQ(WrittenOut(*w), u"{\"a\":[1,2],\"b\":{}}");
    // The row is fetched again because the pointer taken above belongs to the rows from before the
    // click.
    EXPECT_EQ(w->JSONListedField()->topLevelItem(0)->childCount(), 0) << "the list is built again, folders closed";
    QTest::mouseClick(w->CompactCheckBox(), Qt::LeftButton);
    EXPECT_EQ(WrittenOut(*w), u"{\n  \"a\":[\n    1,\n    2\n  ],\n  \"b\":{}\n}");
}

TEST_F(JSONParsingWindowTest, WindowsWorkApartAndCloseWindowClosesOnlyItsOwn)
{
    JSONParsingWindow* first = Open();
    JSONParsingWindow* second = Open();
    ASSERT_TRUE(first && second);
    first->JSONTextArea()->setPlainText(QStringLiteral("not json"));
    EXPECT_EQ(Status(*first), u"Parsing error");
    EXPECT_EQ(Status(*second), u"Parsing succeeded");
    // Still the three top-level rows of the sample, untouched by the error in the first window.
    EXPECT_EQ(RowsOf(*second->JSONListedField()).size(), 3);

    // The Parse button lies beyond the right edge at every size.
    for (const QSize size : {QSize(763, 587), QSize(1200, 900)}) {
        second->resize(size);
        EXPECT_GE(second->PushButton1()->x(), second->width()) << size.width();
        // The list keeps 20 pixels free on each side and grows with the window. At 763 by 587 it
        // is 723 wide and 149 high and ends at 523, above the status line, which starts at 545.
        EXPECT_EQ(second->JSONListedField()->geometry(), QRect(20, 374, size.width() - 40, size.height() - 438));
        EXPECT_EQ(second->StatusField()->geometry(), QRect(20, size.height() - 42, size.width() - 40, 20));
    }

    for (JSONParsingWindow* w : {first, second}) {
        EXPECT_TRUE(w->actions().contains(FileCloseWindow()));
        EXPECT_TRUE(Menu::Instance().HasWindowHandler(w, QStringLiteral("FileCloseWindow")));
    }
    EXPECT_TRUE(first->FileCloseWindow_Action());
    // No event loop runs in the test, so a deletion that was put off has to be carried out here;
    // otherwise the closed window could still be among the open ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenWindows<JSONParsingWindow>(), QList<JSONParsingWindow*>{second});
}

}  // namespace
