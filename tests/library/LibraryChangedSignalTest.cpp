#include "calculator/MainWindow.h"
#include "library/LibraryFixture.h"
#include "widgets/ListBox.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <functional>

namespace {

// A library window tells of its saved changes through RecordsChanged, once,
// as it closes; it knows nothing of who shows the records elsewhere.
struct Library {
    const char* name;
    std::function<LibraryWindow*()> open;
};

const Library Libraries[] = {
    {"drugs", [] { return static_cast<LibraryWindow*>(ManageDrugsWindow::Instance()); }},
    {"pumps", [] { return static_cast<LibraryWindow*>(ManagePumpsWindow::Instance()); }},
};

class LibraryChangedSignalTest : public LibraryFixture {
protected:
    // Selects the first record and renames it in the form, unsaved.
    static void Rename(LibraryWindow* w, const QString& name)
    {
        ChooseRow(w->List(), 0);
        Click(w->ActionPushButton());
        ASSERT_EQ(w->ActionPushButton()->text(), u"Update");
        Type(w->Name(), name);
    }
};

TEST_F(LibraryChangedSignalTest, DoneTellsOfASavedChangeOnceAndOfNothingElse)
{
    for (const Library& library : Libraries) {
        SCOPED_TRACE(library.name);
        RunInEventLoop([&] {
            // Nothing changed: nothing told.
            LibraryWindow* w = library.open();
            QSignalSpy untouched(w, &LibraryWindow::RecordsChanged);
            Click(w->DonePushButton());
            EXPECT_TRUE(w->IsClosed());
            EXPECT_EQ(untouched.count(), 0);

            // An unsaved edit kept by No: the window stays and tells nothing.
            w = library.open();
            QSignalSpy changed(w, &LibraryWindow::RecordsChanged);
            Rename(w, QStringLiteral("Renamed %1").arg(QString::fromLatin1(library.name)));
            CloseBoxAnsweredNo(w);
            EXPECT_EQ(changed.count(), 0);

            // Saved, then Done: told once, as the window closes.
            Click(w->ActionPushButton());
            ASSERT_EQ(w->ActionPushButton()->text(), u"Edit");
            EXPECT_EQ(changed.count(), 0) << "told at the close, not at each save";
            Click(w->DonePushButton());
            EXPECT_TRUE(w->IsClosed());
            EXPECT_EQ(changed.count(), 1);
        });
    }
    // Without a main window the change is told to nobody, and none is made.
    EXPECT_EQ(MainWindow::Existing(), nullptr);
}

TEST_F(LibraryChangedSignalTest, TheCloseBoxAfterASavedChangeTellsItOnce)
{
    for (const Library& library : Libraries) {
        SCOPED_TRACE(library.name);
        RunInEventLoop([&] {
            LibraryWindow* w = library.open();
            QSignalSpy changed(w, &LibraryWindow::RecordsChanged);
            Rename(w, QStringLiteral("Closed %1").arg(QString::fromLatin1(library.name)));
            Click(w->ActionPushButton());
            EXPECT_TRUE(w->close());
            EXPECT_EQ(changed.count(), 1);
        });
    }
}

}  // namespace
