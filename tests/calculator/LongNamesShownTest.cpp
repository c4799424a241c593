#include "calculator/CalculatorFixture.h"

#include "app/App.h"
#include "data/DrugNameRule.h"
#include "dialogs/OpenByNameInfoWindow.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"
#include "widgets/ChoiceTree.h"
#include "widgets/FittingLabel.h"
#include "widgets/FittingPopupMenu.h"
#include "widgets/LegibleFont.h"
#include "widgets/ListBox.h"
#include "widgets/TextField.h"
#include "support/CellShowing.h"
#include "support/ShownByTheRule.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QSet>
#include <QToolTip>
#include <functional>
#include <string>

// Every place the program shows a drug's, a pump's or a combination's name
// shows one too long for it with its start and its end, the whole name in
// the tooltip, and two names that differ anywhere differently.

namespace {

const QString Mark = QStringLiteral("\u2026");

// Long enough for every place: wider than the screen in the type of the
// open popups.
const QString Middle = QStringLiteral(
    " preservative-free solution for continuous intrathecal infusion through an implanted programmable pump,"
    " diluted in sodium chloride 0.9% and kept away from light");

struct Family {
    const char* differ;
    QStringList names;
    // Whether the drug library takes both names: its drug popup shows each
    // one's drug and strength apart from the other.
    bool taken;
};

const Family Families[] = {
    {"at their end",
     {QStringLiteral("Morphine sulfate") + Middle + QStringLiteral(" 10 mg/ml"),
      QStringLiteral("Morphine sulfate") + Middle + QStringLiteral(" 25 mg/ml")},
     true},
    // Their strengths, 0.9% twice and 10 mg/ml, are more than a drug popup
    // can show.
    {"in their middle",
     {QStringLiteral("Morphine sulfate") + Middle + QStringLiteral(" 10 mg/ml") + Middle + QStringLiteral(" in glass vials"),
      QStringLiteral("Morphine sulfate") + Middle + QStringLiteral(" 25 mg/ml") + Middle + QStringLiteral(" in glass vials")},
     false},
    {"at their start",
     {QStringLiteral("Hydromorphone hydrochloride") + Middle + QStringLiteral(" 10 mg/ml"),
      QStringLiteral("Oxymorphone hydrochloride") + Middle + QStringLiteral(" 10 mg/ml")},
     true},
};

// What a place shows of a text that holds a name (the name itself, or a
// pump popup's row), and the tooltip over it.
struct Seen {
    QString whole;
    QString shown;
    QString tip;
};

class LongNamesShownTest : public CalculatorFixture {
protected:
    // The tooltip a list shows with the pointer over the row; empty when none.
    static QString ToolTipOver(QAbstractItemView* list, const QModelIndex& index)
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"qtooltip_label") delete window;
        }
        const QRect cell = list->visualRect(index);
        QHelpEvent help(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    // The drugs of the shipped library, then these.
    void AddDrugs(const QStringList& names)
    {
        for (const QString& name : names) AddDrug(name, 10, 1, 10);
    }
    // Pumps of these names; their identifiers.
    QStringList AddPumps(const QStringList& names)
    {
        QStringList ids;
        for (const QString& name : names) ids << AddPump(QStringLiteral("Medtronic"), name, QStringLiteral("8637-40"), true, 1, 40);
        w->SetPumpPopupMenu(false, QString());
        return ids;
    }
    // Combinations of these names.
    void AddCombinations(const QStringList& names)
    {
        for (qsizetype i = 0; i < names.size(); ++i) {
            Execute(QStringLiteral("INSERT INTO MedicationCombinations (MedicationCombinationID, Name, Info) "
                                   "VALUES ('%1', '%2', 'kept')")
                        .arg(QStringLiteral("%1").arg(i + 1, 32, 10, QChar(u'0')), names[i]));
        }
    }

    // A closed popup showing each name, chosen in turn.
    static QList<Seen> ClosedPopup(FittingPopupMenu* popup, const QStringList& rows,
                                   const std::function<void(int)>& choose)
    {
        QList<Seen> seen;
        for (const QString& row : rows) {
            const int at = popup->FindRow(row);
            EXPECT_GE(at, 0) << row.toStdString();
            choose(at);
            EXPECT_EQ(popup->Text(), row);
            EXPECT_GE(popup->font().pixelSize(), LegibleFont::SmallestPixelSize);
            EXPECT_TRUE(popup->Fits(popup->DisplayedText(), popup->font()));
            seen.append({row, popup->DisplayedText(), popup->toolTip()});
        }
        return seen;
    }
    // The open list of a popup, each row as it is drawn in it.
    static QList<Seen> OpenPopup(FittingPopupMenu* popup, const QStringList& rows)
    {
        popup->window()->show();
        popup->showPopup();
        QAbstractItemView* list = popup->view();
        EXPECT_TRUE(list->isVisible());
        QList<Seen> seen;
        for (const QString& row : rows) {
            const int at = popup->FindRow(row);
            list->scrollTo(list->model()->index(at, 0));
            const QModelIndex index = list->model()->index(at, 0);
            const QRect shown = list->visualRect(index).intersected(list->viewport()->rect());
            seen.append({row, popup->ListRowText(at, shown.width()), ToolTipOver(list, index)});
        }
        popup->hidePopup();
        return seen;
    }
    // A list's rows showing the names in the column, as they are drawn.
    static QList<Seen> ListRows(ChoiceTree* list, int column, const QStringList& names)
    {
        QList<Seen> seen;
        for (const QString& name : names) {
            const QModelIndex index = CellShowing(list, column, name);
            if (!index.isValid()) continue;
            seen.append({name, list->ShownCellText(index), ToolTipOver(list, index)});
            EXPECT_EQ(list->CutCellText(index), seen.last().shown == name ? QString() : name);
        }
        return seen;
    }
    // The library window's name field with each record chosen in its list.
    static QList<Seen> NameField(LibraryWindow* window, const QStringList& names)
    {
        QList<Seen> seen;
        for (const QString& name : names) {
            const QList<QTreeWidgetItem*> rows = window->List()->findItems(name, Qt::MatchExactly, 1);
            EXPECT_EQ(rows.size(), 1) << name.toStdString();
            if (rows.isEmpty()) continue;
            window->List()->SetListIndex(window->List()->indexOfTopLevelItem(rows.first()));
            auto* field = qobject_cast<TextField*>(window->Name());
            EXPECT_EQ(field->text(), name);
            seen.append({name, field->DisplayedText(), field->toolTip()});
        }
        return seen;
    }
    // The pick-by-name list a command opens, before it is cancelled.
    QList<Seen> PickList(const std::function<void()>& command, const QStringList& names)
    {
        QList<Seen> seen;
        bool shown = false;
        responder->Then([&](QDialog& dialog) {
            auto* sheet = qobject_cast<OpenByNameInfoWindow*>(&dialog);
            if (!sheet) return ADD_FAILURE() << "no pick-by-name sheet";
            shown = true;
            seen = ListRows(sheet->ChoicesListbox(), 1, names);
            ScriptedDialogResponder::Press(dialog, QStringLiteral("CancelButton"));
        });
        w->CurrentMedicationCombinationChanged = false;
        command();
        EXPECT_TRUE(shown);
        return seen;
    }
};

// For every place a name is shown in, each family of names that differ in
// one place: each name shows as the rule for names shows it, with the whole
// name in the tooltip; names the drug library takes show their drug and
// strength, and no two of them show the same.
TEST_F(LongNamesShownTest, EveryPlaceShowsALongNameByTheRuleWithTheWholeNameInTheTooltip)
{
    struct Place {
        const char* where;
        std::function<QList<Seen>(const QStringList&)> show;
        // Whether the place shows drug names, which the library keeps apart.
        bool drugs = true;
    };
    std::vector<Place> places;
    for (int row = 0; row < 8; ++row) {
        places.push_back({"the drug popup of each row", [this, row](const QStringList& names) {
            if (row > 0) Choose(0, QStringLiteral("Morphine"));
            auto* popup = static_cast<FittingPopupMenu*>(w->DrugPopupMenu(row));
            return ClosedPopup(popup, names, [this, row, popup](int at) { Choose(row, popup->itemText(at)); });
        }});
    }
    places.push_back({"the open drug popup", [this](const QStringList& names) {
        return OpenPopup(static_cast<FittingPopupMenu*>(w->DrugPopupMenu(0)), names);
    }});
    places.push_back({"the pump popup", [this](const QStringList& names) {
        auto* popup = static_cast<FittingPopupMenu*>(w->PumpPopupMenu());
        QStringList rows;
        for (const QString& name : names) rows << QStringLiteral("Medtronic %1 (8637-40)").arg(name);
        return ClosedPopup(popup, rows, [popup](int at) { popup->SetListIndex(at); });
    }, false});
    places.push_back({"the open pump popup", [this](const QStringList& names) {
        QStringList rows;
        for (const QString& name : names) rows << QStringLiteral("Medtronic %1 (8637-40)").arg(name);
        return OpenPopup(static_cast<FittingPopupMenu*>(w->PumpPopupMenu()), rows);
    }, false});
    places.push_back({"the drug library's list", [](const QStringList& names) {
        ManageDrugsWindow* window = ManageDrugsWindow::Instance();
        const QList<Seen> seen = ListRows(window->List(), 1, names);
        window->CloseWindow();
        return seen;
    }});
    places.push_back({"the drug library's name field", [](const QStringList& names) {
        ManageDrugsWindow* window = ManageDrugsWindow::Instance();
        const QList<Seen> seen = NameField(window, names);
        window->CloseWindow();
        return seen;
    }});
    places.push_back({"the pump library's list", [](const QStringList& names) {
        ManagePumpsWindow* window = ManagePumpsWindow::Instance();
        const QList<Seen> seen = ListRows(window->List(), 1, names);
        window->CloseWindow();
        return seen;
    }, false});
    places.push_back({"the pump library's name field", [](const QStringList& names) {
        ManagePumpsWindow* window = ManagePumpsWindow::Instance();
        const QList<Seen> seen = NameField(window, names);
        window->CloseWindow();
        return seen;
    }, false});
    places.push_back({"the pick list of File > Open", [this](const QStringList& names) {
        return PickList([this] { w->DoMenuFileOpen(); }, names);
    }, false});
    places.push_back({"the pick list of File > Delete", [this](const QStringList& names) {
        return PickList([this] { w->DoMenuFileDelete(); }, names);
    }, false});
    places.push_back({"the pick list of Drug > Export", [this](const QStringList& names) {
        return PickList([this] { w->DoMenuDrugExport(); }, names);
    }});
    // Pumps share names: the list names them as their popup does.
    places.push_back({"the pick list of Pump > Export", [this](const QStringList& names) {
        QStringList rows;
        for (const QString& name : names) rows << QStringLiteral("Medtronic %1 (8637-40)").arg(name);
        return PickList([this] { w->DoMenuPumpExport(); }, rows);
    }, false});

    QStringList all;
    for (const Family& family : Families) {
        all += family.names;
        // As the drug library judges them where names enter it.
        const QString refusal = app().DrugNames().Refusal(family.names[1], {family.names[0]});
        EXPECT_EQ(refusal.isEmpty(), family.taken) << refusal.toStdString();
    }
    AddDrugs(all);
    AddPumps(all);
    AddCombinations(all);
    for (const Place& place : places) {
        for (const Family& family : Families) {
            SCOPED_TRACE(std::string(place.where) + ", names differing " + family.differ);
            const QList<Seen> seen = place.show(family.names);
            ASSERT_EQ(seen.size(), family.names.size());
            QSet<QString> shown;
            for (qsizetype i = 0; i < seen.size(); ++i) {
                const Seen& each = seen[i];
                SCOPED_TRACE(each.shown.toStdString());
                EXPECT_TRUE(each.whole.contains(family.names[i]));
                shown.insert(each.shown);
                ASSERT_TRUE(each.shown.contains(Mark)) << "too long for the place";
                EXPECT_EQ(each.tip, each.whole) << "the tooltip holds the whole name";
                if (!place.drugs || !family.taken) continue;
                ExpectShownByTheRule(each.whole, each.shown);
                EXPECT_TRUE(each.shown.contains(family.names[i].section(u' ', -2))) << "its strength shows";
            }
            if (place.drugs && family.taken) {
                EXPECT_EQ(shown.size(), seen.size()) << "two names look the same";
            }
        }
    }
}

// The pump's description under its popup wraps a long name onto more lines,
// in a smaller type where it must: it shows the whole name, never cut (where
// even the smallest type is too large for all of it, its last lines go).
TEST_F(LongNamesShownTest, ThePumpsDescriptionShowsALongNameWhole)
{
    for (const Family& family : Families) {
        for (const QString& name : family.names) {
            SCOPED_TRACE(name.toStdString());
            const QString id = AddPump(QStringLiteral("Medtronic"), name, QStringLiteral("8637-40"), true, 1, 40);
            w->SetPumpPopupMenu(false, id);
            const FittingLabel* label = w->PumpInfoLabel();
            EXPECT_TRUE(label->text().contains(QStringLiteral("\nName: ") + name + u'\n'));
            EXPECT_TRUE(label->DisplayedText().contains(QStringLiteral("\nName: ") + name + u'\n'));
            EXPECT_TRUE(label->Fits(label->DisplayedText(), label->font()));
            EXPECT_GE(LegibleFont::PixelSize(label->font()), LegibleFont::SmallestPixelSize);
        }
    }
}

// A name that fits is shown whole and untouched, without a tooltip, in every
// place.
TEST_F(LongNamesShownTest, AShortNameIsShownWholeWithoutATooltip)
{
    const QStringList names {QStringLiteral("Morphine 25"), QStringLiteral("Morphine 50")};
    AddDrugs(names);
    AddPumps(names);
    AddCombinations(names);
    Choose(0, names[0]);
    auto* drug = static_cast<FittingPopupMenu*>(w->DrugPopupMenu(0));
    EXPECT_EQ(drug->DisplayedText(), names[0]);
    EXPECT_EQ(drug->toolTip(), QString());
    EXPECT_EQ(drug->font().pixelSize(), LegibleFont::PixelSize(drug->DesignFont()));
    auto* pump = static_cast<FittingPopupMenu*>(w->PumpPopupMenu());
    pump->SetListIndex(pump->FindRow(QStringLiteral("Medtronic Morphine 25 (8637-40)")));
    EXPECT_EQ(pump->DisplayedText(), pump->Text());
    EXPECT_EQ(pump->toolTip(), QString());
    for (const QList<Seen>& seen : {OpenPopup(drug, names), ListRows(ManageDrugsWindow::Instance()->List(), 1, names),
                                    NameField(ManageDrugsWindow::Instance(), names),
                                    PickList([this] { w->DoMenuFileOpen(); }, names),
                                    PickList([this] { w->DoMenuDrugExport(); }, names)}) {
        ASSERT_EQ(seen.size(), names.size());
        for (const Seen& each : seen) {
            EXPECT_EQ(each.shown, each.whole);
            EXPECT_EQ(each.tip, QString());
        }
    }
    ManageDrugsWindow::Instance()->CloseWindow();
}

// The open combination's name, above the rows, shows as the rule for names
// shows it where it is too long for its field, the whole name in the tooltip.
TEST_F(LongNamesShownTest, TheOpenCombinationsLongNameShowsByTheRuleForNames)
{
    for (const Family& family : Families) {
        for (const QString& name : family.names) {
            SCOPED_TRACE(name.toStdString());
            AddCombinations({name});
            responder->ThenChooseRowShowing(name, 1, QStringLiteral("ActionButton"));
            w->CurrentMedicationCombinationChanged = false;
            w->DoMenuFileOpen();
            auto* field = qobject_cast<TextField*>(w->CurrentMedicationCombinationNameField());
            ASSERT_NE(field, nullptr);
            ASSERT_EQ(field->text(), name);
            ExpectShownByTheRule(name, field->DisplayedText());
            EXPECT_EQ(field->toolTip(), name);
            Execute(QStringLiteral("DELETE FROM MedicationCombinations"));
        }
    }
}

}  // namespace

namespace {

// A library of a thousand mixtures differing only in their clonidine
// strength, kept from before the rule for names (which refuses them now):
// in the drug library's list widened to show them, no two rows draw alike
// and each shows its own clonidine strength with its unit, whole; and the
// closed drug popup shows each of four ordinary hydromorphone names with its
// own strength.
TEST_F(LongNamesShownTest, AThousandMixturesAndFourStrengthsShowTheirOwnStrength)
{
    QStringList mixtures;
    for (int strength = 1; strength <= 1000; ++strength) {
        mixtures << QStringLiteral("Ziconotide 0.3 mcg/ml with morphine 12 mg/ml and clonidine %1 mcg/ml mixture")
                        .arg(strength);
    }
    const QStringList hydromorphone{QStringLiteral("Hydromorphone hydrochloride (compounded) 100 mg/ml"),
                                    QStringLiteral("Hydromorphone preservative-free solution 1 mg/ml"),
                                    QStringLiteral("Hydromorphone hydrochloride preservative-free 1000 mg/ml"),
                                    QStringLiteral("Hydromorphone hydrochloride preservative-free 2000 mg/ml")};
    // In one commit, and the popups filled once.
    ASSERT_NO_FATAL_FAILURE(AddDrugsAtOnce(mixtures + hydromorphone, 1));
    w->SetDrugPopupMenu();

    // Names the library would refuse, kept from before its rule: a list
    // wide enough to show their strengths at all shows each one's own.
    ManageDrugsWindow* window = ManageDrugsWindow::Instance();
    window->resize(1200, window->height());
    QCoreApplication::processEvents();
    ChoiceTree* list = window->List();
    QSet<QString> drawn;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 1);
        const QString name = index.data().toString();
        const int at = mixtures.indexOf(name);
        if (at < 0) continue;
        const QString shown = list->ShownCellText(index);
        SCOPED_TRACE(name.toStdString() + ": " + shown.toStdString());
        // The strength with its unit, as whole words.
        const QStringList words = shown.split(u' ');
        const qsizetype strength = words.lastIndexOf(QString::number(at + 1));
        EXPECT_TRUE(strength > 0 && words.value(strength + 1) == u"mcg/ml");
        EXPECT_FALSE(drawn.contains(shown));
        drawn.insert(shown);
    }
    EXPECT_EQ(drawn.size(), mixtures.size());
    window->CloseWindow();

    // Three strengths in a name are more than a drug popup shows: the
    // library takes no such name, and says why.
    EXPECT_TRUE(app().DrugNames().Refusal(mixtures[68], {}).contains(u"too long to show its drug and its strength"));
    auto* popup = static_cast<FittingPopupMenu*>(w->DrugPopupMenu(0));
    for (const QStringList& names : {hydromorphone}) {
        QSet<QString> shown;
        for (const QString& name : names) {
            Choose(0, name);
            const QString text = popup->DisplayedText();
            SCOPED_TRACE(name.toStdString() + ": " + text.toStdString());
            ASSERT_TRUE(text.contains(Mark)) << "the popup cuts the name";
            const QString strength =
                name.endsWith(QStringLiteral(" mixture")) ? name.section(u' ', -3, -2) : name.section(u' ', -2);
            EXPECT_TRUE(text.contains(strength)) << strength.toStdString();
            EXPECT_FALSE(shown.contains(text));
            shown.insert(text);
        }
    }
}

}  // namespace
