/*
 * Runs one set of checks over three windows that ask for a line of text, each described by a Kind.
 * Design builds each window directly and reads its properties; the other test opens each through
 * its App method and answers it with a queued step. That test compares two results which differ
 * after Cancel: the text returned to the caller and the data left in the window. Expected values
 * are written for a window that takes an initial text and are adjusted for the one that does not.
 */
#include "app/App.h"
#include "dialogs/GetInputSheetWindow.h"
#include "dialogs/GetPasswordSheetWindow.h"
#include "dialogs/GetPasswordWindow.h"
#include "dialogs/WindowRegistry.h"
#include "support/AppFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The three windows that ask for a line of text, with the App method that
// opens each. The password window is asked without an initial text.
struct Kind {
    const char* Name;
    const char* Title;
    bool Masked;
    // When false, the second argument of Ask is ignored and the field is expected to start empty.
    bool TakesInitialText;
    std::function<QString(const QString&, const QString&)> Ask;
    // Gives a new window that the caller owns and has to delete.
    std::function<TextRequestWindowBase*()> Make;
};

// Needs a running App. The lambdas capture a reference to the App object itself and not to a local
// variable, so they stay usable after this function returns, for as long as the App exists.
QList<Kind> Kinds()
{
    App& app = App::Instance();
    return {
        {"input sheet", "Input", false, true,
         [&app](const QString& m, const QString& i) { return app.GetInputSheetMessage(m, i); },
         [] { return WindowRegistry<GetInputSheetWindow>::New(); }},
        {"password sheet", "Password", true, true,
         [&app](const QString& m, const QString& i) { return app.GetPasswordSheetMessage(m, i); },
         [] { return WindowRegistry<GetPasswordSheetWindow>::New(); }},
        {"password window", "Tavrin", true, false,
         [&app](const QString& m, const QString&) { return app.GetPasswordMessage(m); },
         [] { return WindowRegistry<GetPasswordWindow>::New(); }},
    };
}

class TextRequestWindowsTest : public AppFixture {};

TEST_F(TextRequestWindowsTest, Design)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        std::unique_ptr<TextRequestWindowBase> window(kind.Make());
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(kind.Title));
        EXPECT_EQ(window->size(), QSize(360, 112));
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(window->mode, 0);
        EXPECT_EQ(window->data, QString());
        EXPECT_EQ(window->Message()->geometry(), QRect(20, 14, 320, 20));
        EXPECT_EQ(window->DataField()->geometry(), QRect(20, 38, 320, 22));
        EXPECT_EQ(window->Cancel()->geometry(), QRect(20, 72, 60, 20));
        EXPECT_EQ(window->OK()->geometry(), QRect(280, 72, 60, 20));
        EXPECT_TRUE(window->OK()->isDefault());
        EXPECT_FALSE(window->Cancel()->isDefault());
        // A push button in a dialog is auto-default unless told otherwise and would become the
        // default on receiving the focus. With that off, tabbing to Cancel does not take Return
        // away from OK.
        EXPECT_FALSE(window->Cancel()->autoDefault());
        // Compares two truth values, so a plain field that is masked fails just as a password
        // field that is not.
        EXPECT_EQ(window->DataField()->echoMode() == QLineEdit::Password, kind.Masked);
        EXPECT_EQ(ScriptedDialogResponder::NextInTabOrder(window->DataField()), window->Cancel());
        EXPECT_EQ(ScriptedDialogResponder::NextInTabOrder(window->Cancel()), window->OK());
    }
}

TEST_F(TextRequestWindowsTest, AnswersAfterOKAndAfterCancel)
{
    struct Case {
        const char* What;
        QString Initial;
        std::function<void(QDialog&)> Answer;
        // Expected is what the App method returns; DataAfterwards is the window's data right after
        // the answer. For typed text and Cancel they are empty and the typed text.
        QString Expected;
        QString DataAfterwards;
    };
    using R = ScriptedDialogResponder;
    const QString typed = QStringLiteral("s3cret word");
    const Case cases[] = {
        {"OK untouched keeps the initial text", QStringLiteral("initial"),
         [](QDialog& w) { R::Press(w, QStringLiteral("OK")); }, QStringLiteral("initial"), QStringLiteral("initial")},
        {"typed then OK", QStringLiteral("initial"),
         [&](QDialog& w) { R::Type(w, QStringLiteral("DataField"), typed); R::Press(w, QStringLiteral("OK")); },
         typed, typed},
        {"typed then Cancel", QStringLiteral("initial"),
         [&](QDialog& w) { R::Type(w, QStringLiteral("DataField"), typed); R::Press(w, QStringLiteral("Cancel")); },
         QString(), typed},
        {"OK on an emptied field", QStringLiteral("initial"),
         [](QDialog& w) { R::Type(w, QStringLiteral("DataField"), QString()); R::Press(w, QStringLiteral("OK")); },
         QString(), QString()},
        {"Return presses OK", QStringLiteral("initial"),
         [&](QDialog& w) { R::Type(w, QStringLiteral("DataField"), typed); R::Key(w, Qt::Key_Return); }, typed,
         typed},
        {"Escape presses Cancel", QStringLiteral("initial"),
         [&](QDialog& w) { R::Type(w, QStringLiteral("DataField"), typed); R::Key(w, Qt::Key_Escape); }, QString(),
         typed},
        {"a window-manager close is refused", QStringLiteral("initial"),
         [](QDialog& w) {
             // The refused close leaves the request waiting, so the step still has to press OK to
             // end it.
             w.close();
             EXPECT_TRUE(w.isVisible());
             R::Press(w, QStringLiteral("OK"));
         },
         QStringLiteral("initial"), QStringLiteral("initial")},
    };
    for (const Kind& kind : Kinds()) {
        // Three kinds times seven cases make 21 requests, each with its own queued step; the trace
        // names the pair that failed.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.Name) + ": " + c.What);
            const QString initial = kind.TakesInitialText ? c.Initial : QString();
            // For the password window, an expected text equal to the initial one becomes empty, as
            // it was never given: "initial" turns into an empty text, while "s3cret word" stays.
            // This works only while the typed text differs from the initial one.
            auto expected = [&](const QString& withInitial) {
                return kind.TakesInitialText || withInitial != c.Initial ? withInitial : QString();
            };
            QString seenTitle, seenMessage, dataAfterwards, fieldAtStart;
            // Starts at a value other than the expected 0, so a step that never ran cannot pass
            // the check.
            std::int32_t modeAtStart = -1;
            responder->Then([&](QDialog& window) {
                auto& asked = static_cast<TextRequestWindowBase&>(window);
                seenTitle = asked.windowTitle();
                seenMessage = asked.Message()->text();
                fieldAtStart = asked.DataField()->text();
                modeAtStart = asked.mode;
                c.Answer(window);
                // Copied inside the step, straight after the answer, because the window may no
                // longer exist when the request returns.
                dataAfterwards = asked.data;
            });
            // A marker that no case expects, so an answer that was never assigned is noticed even
            // where an empty text is expected.
            QString answer = QStringLiteral("unset");
            RunInEventLoop([&] { answer = kind.Ask(QStringLiteral("Enter the text"), initial); });
            EXPECT_EQ(answer, expected(c.Expected));
            EXPECT_EQ(dataAfterwards, expected(c.DataAfterwards)) << "data follows the field, after Cancel too";
            EXPECT_EQ(seenTitle, QString::fromLatin1(kind.Title));
            EXPECT_EQ(seenMessage, u"Enter the text");
            EXPECT_EQ(fieldAtStart, initial) << "every request starts on a new window";
            EXPECT_EQ(modeAtStart, 0);
        }
    }
}

}  // namespace
