/*
 * Checks the pick-by-name window's layout, its list and the pair it answers: whether the choice
 * was confirmed, and the selected identifier. Choices builds the records, Ask sends them through
 * the application's request method inside an event loop, and steps queued beforehand on the
 * responder act as the user. Steps are used up in the order they were queued, one for each
 * request, so a test that asks three times queues three. What a step sees is checked inside it or
 * copied to variables of the test, since the window is gone once the request has returned.
 */
#include "app/App.h"
#include "dialogs/OpenByNameInfoWindow.h"
#include "dialogs/WindowRegistry.h"
#include "base/RecordsByID.h"
#include "support/AppFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using R = ScriptedDialogResponder;

// Each tuple is identifier, name and information. The identifier is stored twice, as a field of
// the record and as the key it is inserted under; the key is what the tests expect back as the
// answer.
RecordsByID Choices(const QList<std::tuple<const char*, const char*, const char*>>& rows)
{
    RecordsByID choices;
    for (const auto& [id, name, info] : rows) {
        auto record = std::make_shared<RecordDictionary>();
        record->SetValue(QStringLiteral("MedicationCombinationID"), QString::fromLatin1(id));
        record->SetValue(QStringLiteral("Name"), QString::fromLatin1(name));
        record->SetValue(QStringLiteral("Info"), QString::fromLatin1(info));
        choices.Insert(QString::fromLatin1(id), record);
    }
    return choices;
}

class PickByNameWindowTest : public AppFixture {
protected:
    static OpenByNameInfoWindow& Window(QDialog& w) { return static_cast<OpenByNameInfoWindow&>(w); }
    // The identifiers are deliberately out of alphabetical order, so a list that sorted them would
    // fail the order check. Two records share the name Baclofen, so an answer of 0A or 0B shows
    // that the row was told apart by its identifier and not by its name.
    RecordsByID three = Choices({{"C0FFEE", "Morphine", "first"}, {"0A", "Baclofen", "same name"},
                                 {"0B", "Baclofen", "other"}});
    // A null caption leaves the argument out, so the method's own default applies. A pointer to an
    // empty string still passes a caption, which is how the two cases are kept apart.
    QVariantList Ask(const RecordsByID& choices, const QString* caption = nullptr)
    {
        QVariantList answer;
        RunInEventLoop([&] {
            answer = caption ? app().GetByNameInfoSheetMessage(QStringLiteral("Delete medication combination..."),
                                                               choices, *caption)
                             : app().GetByNameInfoSheetMessage(QStringLiteral("Open medication combination..."),
                                                               choices);
        });
        return answer;
    }
};

TEST_F(PickByNameWindowTest, Design)
{
    OpenByNameInfoWindow window(WindowRegistry<OpenByNameInfoWindow>::Registered());
    EXPECT_EQ(window.windowTitle(), QString());
    EXPECT_EQ(window.size(), QSize(501, 369));
    EXPECT_EQ(window.minimumSize(), QSize(501, 369));
    EXPECT_EQ(window.maximumSize(), QSize(32000, 32000));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window.Message()->geometry(), QRect(20, 18, 461, 20));
    EXPECT_EQ(window.ChoicesListbox()->geometry(), QRect(20, 42, 461, 277));
    EXPECT_EQ(window.CancelButton()->geometry(), QRect(20, 337, 60, 20));
    // The button's right edge, 421 + 60 = 481, lines up with that of the list, 20 + 461.
    EXPECT_EQ(window.ActionButton()->geometry(), QRect(421, 337, 60, 20));
    EXPECT_EQ(window.ActionButton()->text(), u"Open");
    EXPECT_TRUE(window.ActionButton()->isDefault());
    EXPECT_FALSE(window.ActionButton()->isEnabled());
    EXPECT_FALSE(window.CancelButton()->isDefault());
    EXPECT_EQ(window.mode, 0);
    QTreeWidgetItem* heading = window.ChoicesListbox()->headerItem();
    EXPECT_EQ(heading->text(0), u"ID");
    EXPECT_EQ(heading->text(1), u"Name");
    EXPECT_EQ(heading->text(2), u"Info");
    EXPECT_TRUE(window.ChoicesListbox()->isColumnHidden(0)) << "the identifier is never seen";
    EXPECT_EQ(window.ChoicesListbox()->selectionMode(), QAbstractItemView::SingleSelection);

    // Enlarging moves only the buttons.
    window.show();
    // The window grows by 100 across and 31 down. Both buttons go down from 337 to 368; the action
    // button also goes right from 421 to 521, while Cancel stays at 20.
    window.resize(601, 400);
    EXPECT_EQ(window.ChoicesListbox()->geometry(), QRect(20, 42, 461, 277));
    EXPECT_EQ(window.CancelButton()->geometry(), QRect(20, 368, 60, 20));
    EXPECT_EQ(window.ActionButton()->geometry(), QRect(521, 368, 60, 20));
}

TEST_F(PickByNameWindowTest, ListsEveryRecordInOrderAndConfirmsTheChosenOne)
{
    QStringList names, ids;
    responder->Then([&](QDialog& w) {
        QTreeWidget* list = Window(w).ChoicesListbox();
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            ids.append(list->topLevelItem(row)->text(0));
            names.append(list->topLevelItem(row)->text(1) + u'|' + list->topLevelItem(row)->text(2));
        }
        EXPECT_TRUE(list->selectedItems().isEmpty()) << "nothing selected at first";
        EXPECT_EQ(Window(w).Message()->text(), u"Open medication combination...");
        // Row 2 is the second Baclofen, so the expected 0B cannot be reached by looking the name
        // up and taking the first match.
        R::ChooseRow(w, 2);
        EXPECT_TRUE(Window(w).ActionButton()->isEnabled());
        R::Press(w, QStringLiteral("ActionButton"));
    });
    EXPECT_EQ(Ask(three), QVariantList({true, QStringLiteral("0B")}));
    EXPECT_EQ(ids, QStringList({QStringLiteral("C0FFEE"), QStringLiteral("0A"), QStringLiteral("0B")}));
    EXPECT_EQ(names, QStringList({QStringLiteral("Morphine|first"), QStringLiteral("Baclofen|same name"),
                                  QStringLiteral("Baclofen|other")}));
    // No window of this class may be left behind once the request has been answered.
    EXPECT_EQ(OpenByNameInfoWindow::Existing(), nullptr);
}

TEST_F(PickByNameWindowTest, KeysAndSelection)
{
    responder->Then([](QDialog& w) {
        OpenByNameInfoWindow& window = Window(w);
        R::Key(w, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible()) << "Return without a selection does nothing";
        R::Key(w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << "Escape does nothing";
        R::ChooseRow(w, 0);
        EXPECT_EQ(window.SelectedChoiceID, u"C0FFEE");
        // Row -1 takes the selection away. The identifier and the enabled state of the button must
        // both follow, or a choice already withdrawn could still be confirmed.
        R::ChooseRow(w, -1);
        EXPECT_EQ(window.SelectedChoiceID, QString());
        EXPECT_FALSE(window.ActionButton()->isEnabled());
        R::ChooseRow(w, 1);
        // The focus is put in the list so that Return is tried from there, where the item view
        // sees the key first, and must still confirm row 1, 0A.
        window.ChoicesListbox()->setFocus();
        R::Key(w, Qt::Key_Return);
    });
    EXPECT_EQ(Ask(three), QVariantList({true, QStringLiteral("0A")}));
}

TEST_F(PickByNameWindowTest, RefusalsKeepOrDropTheChoiceAsTheyShould)
{
    // The three steps serve the three requests below in this order: choose row 1 and cancel,
    // choose row 1 and close, then cancel an empty list, where no row can enable the action
    // button.
    responder->ThenChooseRow(1, QStringLiteral("CancelButton"));
    responder->Then([](QDialog& w) {
        R::ChooseRow(w, 1);
        w.close();
    });
    responder->Then([](QDialog& w) {
        EXPECT_FALSE(Window(w).ActionButton()->isEnabled());
        R::Press(w, QStringLiteral("CancelButton"));
    });
    EXPECT_EQ(Ask(three), QVariantList({false, QStringLiteral("0A")})) << "Cancel keeps the selected identifier";
    EXPECT_EQ(Ask(three), QVariantList({false, QString()})) << "the close box keeps nothing";
    EXPECT_EQ(Ask(RecordsByID()), QVariantList({false, QString()}));
}

TEST_F(PickByNameWindowTest, DoubleClickOnARowConfirmsIt)
{
    responder->Then([](QDialog& w) {
        QTreeWidget* list = Window(w).ChoicesListbox();
        // Lets the list finish its layout first, as the rectangle of a row is needed to aim the
        // mouse.
        QCoreApplication::processEvents();
        const QRect row = list->visualItemRect(list->topLevelItem(2));
        EXPECT_FALSE(row.isEmpty());
        // As the platform delivers it: a click, then the double-click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        // If the double-click did not confirm, the sheet is cancelled here so that the request
        // returns and the test ends with a failure instead of waiting on an open window.
        if (w.isVisible()) {
            ADD_FAILURE() << "the double-click did not confirm";
            R::Press(w, QStringLiteral("CancelButton"));
        }
    });
    EXPECT_EQ(Ask(three), QVariantList({true, QStringLiteral("0B")}));
}

TEST_F(PickByNameWindowTest, TheActionCaptionHoldsForOneRequestOnly)
{
    QStringList captions;
    for (int i = 0; i < 3; ++i) {
        // The same step is queued three times and appends to one list, so the captions come out in
        // the order of the requests.
        responder->Then([&](QDialog& w) {
            captions.append(Window(w).ActionButton()->text());
            R::Press(w, QStringLiteral("CancelButton"));
        });
    }
    const QString remove = QStringLiteral("Delete");
    const QString empty;
    // The plain request comes second on purpose: it must show Open again although Delete was set
    // just before. The third shows that an empty caption is used as given and not replaced by the
    // default.
    Ask(three, &remove);
    Ask(three);
    Ask(three, &empty);
    EXPECT_EQ(captions, QStringList({QStringLiteral("Delete"), QStringLiteral("Open"), QString()}));
}

}  // namespace
