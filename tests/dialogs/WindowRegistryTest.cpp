/*
 * Checks that windows and the print platform use the services handed to them and not the
 * application's own. NotingLoop and NotingLifetime take the place of the modal loop and the
 * program's ending: they record the call and return at once, so nothing waits for a user. The
 * responder's list of seen windows serves as the counter-check, since it must not grow when a
 * handed loop is used. The last test covers the registry itself with a class that has no other
 * registrations.
 */
#include "app/App.h"
#include "widgets/ModalLoop.h"
#include "data/ProgramLifetime.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/AcceptCancelSheetWindow.h"
#include "dialogs/FatalErrorMessageWindow.h"
#include "dialogs/GetInputSheetWindow.h"
#include "dialogs/GetNameInfoSheetWindow.h"
#include "dialogs/GetPasswordSheetWindow.h"
#include "dialogs/GetPasswordWindow.h"
#include "dialogs/MessageSheetWindow.h"
#include "dialogs/ModalMessageWindow.h"
#include "dialogs/OpenByNameInfoWindow.h"
#include "dialogs/WindowRegistry.h"
#include "printing/PrintPlatform.h"
#include "server/EULAWindow.h"
#include "server/RuntimeExceptionWindow.h"
#include "support/AppFixture.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// A modal loop of a window's own: notes each window run through it and
// answers at once.
class NotingLoop : public ModalLoop {
public:
    int RunModal(QDialog& window) override
    {
        shown.append(&window);
        // The two print dialogs are recognised by type and noted under fixed words, which also
        // covers classes derived from them. Other windows are noted by class name.
        if (qobject_cast<QPrintDialog*>(&window)) kinds.append(QStringLiteral("print"));
        else if (qobject_cast<QPageSetupDialog*>(&window)) kinds.append(QStringLiteral("page setup"));
        else kinds.append(QString::fromLatin1(window.metaObject()->className()));
        return answer;
    }
    // Only for comparing: a window shown may be gone since.
    QList<const QDialog*> shown;
    QStringList kinds;
    // Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a 7 coming back from ShowModal
    // points to this loop. Tests that need a real dialog result set it before the call.
    int answer = 7;
};

// Both ways of ending the program raise the same counter and then return, so the test process goes
// on and can read it.
class NotingLifetime : public ProgramLifetime {
public:
    void ShutDown() override { ++shutDowns; }
    void FatalErrorShutDown(const QString&, const QString&) override { ++shutDowns; }
    bool IsShuttingDown() const override { return false; }
    int shutDowns = 0;
};

class WindowRegistryTest : public AppFixture {};

TEST_F(WindowRegistryTest, EachDialogRunsItsModalShowThroughTheLoopItWasHanded)
{
    struct Case {
        const char* Name;
        // Builds the window on the given loop; the caller owns the result. Where a window wants
        // further services, the App is passed for each of them, so the loop is the one part that
        // is replaced.
        std::function<DialogWindow*(ModalLoop&)> Make;
    };
    App& a = app();
    const Case cases[] = {
        {"message sheet", [](ModalLoop& l) { return new MessageSheetWindow({l}); }},
        {"modal message", [](ModalLoop& l) { return new ModalMessageWindow({l}); }},
        {"confirmation sheet", [](ModalLoop& l) { return new AcceptCancelSheetWindow({l}); }},
        {"input sheet", [](ModalLoop& l) { return new GetInputSheetWindow({l}); }},
        {"password sheet", [](ModalLoop& l) { return new GetPasswordSheetWindow({l}); }},
        {"password window", [](ModalLoop& l) { return new GetPasswordWindow({l}); }},
        {"name and information sheet", [](ModalLoop& l) { return new GetNameInfoSheetWindow({l}); }},
        {"pick by name", [](ModalLoop& l) { return new OpenByNameInfoWindow({l}); }},
        {"fatal error", [&a](ModalLoop& l) { return new FatalErrorMessageWindow({l, a}); }},
        {"about", [&a](ModalLoop& l) { return new AboutWindow({l, a}); }},
        {"agreement", [&a](ModalLoop& l) { return new EULAWindow({l, a}); }},
        {"crash report", [&a](ModalLoop& l) { return new RuntimeExceptionWindow({l, a, a, a, a, a}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new loop for each case keeps the count of shown windows at one. It is declared before
        // the window, so the window is destroyed first and never outlives the loop it refers to.
        NotingLoop loop;
        // Compared as a difference, so windows seen before this case do not matter.
        const qsizetype seenBefore = responder->SeenWindows().size();
        std::unique_ptr<DialogWindow> window(c.Make(loop));
        EXPECT_EQ(window->ShowModal(), 7) << "the handed loop's answer";
        ASSERT_EQ(loop.shown.size(), 1);
        EXPECT_EQ(loop.shown.first(), window.get());
        EXPECT_EQ(responder->SeenWindows().size(), seenBefore) << "the application's loop is not used";
    }
}

TEST_F(WindowRegistryTest, TheFatalErrorButtonEndsTheProgramItWasHanded)
{
    NotingLoop loop;
    NotingLifetime lifetime;
    FatalErrorMessageWindow window({loop, lifetime});
    // Returns at once because the noting loop does not wait. The count must still be 0 afterwards:
    // showing the message does not end the program, the click on the button does.
    window.ShowMessage(QStringLiteral("The database cannot be read"));
    EXPECT_EQ(lifetime.shutDowns, 0);
    window.Button1()->click();
    EXPECT_EQ(lifetime.shutDowns, 1);
}

TEST_F(WindowRegistryTest, ThePrintPlatformsDialogsRunThroughTheLoopItWasHanded)
{
    NotingLoop loop;
    PrintPlatform platform(loop);
    QPrinter setup;
    // The loop's answer is changed between calls to play both outcomes: Rejected must make the
    // page setup return false, and Accepted must make it return true.
    loop.answer = QDialog::Rejected;
    EXPECT_FALSE(platform.PageSetupDialog(setup, nullptr));
    loop.answer = QDialog::Accepted;
    EXPECT_TRUE(platform.PageSetupDialog(setup, nullptr));
    loop.answer = QDialog::Rejected;
    EXPECT_EQ(platform.PrintDialog(nullptr, nullptr), nullptr) << "a cancelled print dialog prints nothing";
    // One entry for each call, in call order, which shows that the refused dialogs went through
    // the handed loop as well.
    EXPECT_EQ(loop.kinds, QStringList({"page setup", "page setup", "print"}));
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

// A window class of this test alone, so that what is registered for it here
// is all there is.
struct Marked {
    struct Services {
        int Mark;
    };
    // Copies the number into the window's own member, so a later registration cannot change a
    // window already made.
    explicit Marked(const Services& services) : mark(services.Mark) {}
    int mark;
};

TEST(WindowRegistry, AWindowIsMadeWithWhatWasLastRegisteredAndNotWithoutIt)
{
    // These two checks must come before the first Register, because a registration stays in force
    // for later calls. Asking for the services and asking for a window both have to throw while
    // there is none.
    EXPECT_THROW(WindowRegistry<Marked>::Registered(), std::logic_error);
    EXPECT_THROW(WindowRegistry<Marked>::New(), std::logic_error);
    WindowRegistry<Marked>::Register(Marked::Services {.Mark = 3});
    std::unique_ptr<Marked> first(WindowRegistry<Marked>::New());
    EXPECT_EQ(first->mark, 3);
    // Replaces the earlier registration and does not add to it: the next window gets 5, while the
    // one made with 3 keeps its 3.
    WindowRegistry<Marked>::Register(Marked::Services {.Mark = 5});
    std::unique_ptr<Marked> second(WindowRegistry<Marked>::New());
    EXPECT_EQ(second->mark, 5);
    EXPECT_EQ(first->mark, 3) << "a window made earlier keeps what it was made with";
}

}  // namespace
