#include "calculator/CalculatorFixture.h"

#include "app/App.h"
#include "data/DrugNameRule.h"
#include "dialogs/OpenByNameInfoWindow.h"
#include "library/ManageDrugsWindow.h"
#include "widgets/ChoiceTree.h"
#include "widgets/FittingPopupMenu.h"
#include "widgets/LegibleFont.h"
#include "widgets/ListBox.h"
#include "widgets/TextField.h"
#include "support/CellShowing.h"
#include "support/DrawnInk.h"
#include "support/FileBytes.h"
#include "support/RealisticNames.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFontMetricsF>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

// Drug names entered through the program's own doors (Drug > Import, the
// drug library's Update, a combination that adds its drugs) and then drawn
// in the real windows: in every place a name is shown cut, the text drawn
// fits its room at the type it is drawn in, shows the drug's first four
// letters first and its strength whole, and no two names of the library
// leave the same ink.

namespace {

const QString Imported = QStringLiteral("Success. File imported properly.");

// Each figure of a concentration with its unit, read apart from the display.
QStringList Strengths(const QString& name)
{
    static const QRegularExpression strength(QStringLiteral("\\d[\\d.,]*\\s*(?:\\S*/\\S+|%)"));
    QStringList found;
    for (auto match = strength.globalMatch(name); match.hasNext();) found << match.next().captured();
    return found;
}

// What one place drew for one name.
struct Drawn {
    QString name;
    QString text;
    QByteArray ink;
};

class NamesDrawnApartTest : public CalculatorFixture {
protected:
    void SetUp() override
    {
        CalculatorFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    // A drug file of that name, imported through Drug > Import; the status
    // the command shows.
    QString ImportDrugNamed(const QString& name)
    {
        QByteArray bytes = ReadFile(QStringLiteral(TAVRIN_TEST_DATA_DIR "/records/Ziconotide (Drug).json"));
        bytes.replace("\"Name\":\"Ziconotide\"", "\"Name\":\"" + name.toUtf8() + '"');
        return ImportRecordBytes(RecordKind::Drug, folder.filePath(QStringLiteral("drug.json")), bytes);
    }

    // The drug names the library holds beyond the shipped ones.
    QStringList Library() const
    {
        const std::optional<QStringList> names = DrugNameRule::HeldNames(*app().DatabaseHelper());
        return names ? *names : QStringList();
    }

    // Every place a drug name is shown cut, each giving what it drew for
    // each name.
    QList<Drawn> ClosedPopup(int row, const QStringList& names)
    {
        auto* popup = static_cast<FittingPopupMenu*>(w->DrugPopupMenu(row));
        if (row > 0) Choose(0, QStringLiteral("Morphine"));
        QList<Drawn> drawn;
        for (const QString& name : names) {
            Choose(row, name);
            const QString text = popup->DisplayedText();
            SCOPED_TRACE("row " + std::to_string(row) + ": " + text.toStdString());
            EXPECT_LE(std::ceil(QFontMetricsF(popup->font()).horizontalAdvance(text)), popup->TextRoom());
            EXPECT_GE(LegibleFont::PixelSize(popup->font()), LegibleFont::SmallestPixelSize);
            EXPECT_EQ(popup->toolTip(), text == name ? QString() : name);
            drawn.append({name, text, DrawnInk::Of(*popup).Key});
        }
        return drawn;
    }
    QList<Drawn> OpenPopup(const QStringList& names)
    {
        auto* popup = static_cast<FittingPopupMenu*>(w->DrugPopupMenu(0));
        w->show();
        popup->showPopup();
        QAbstractItemView* list = popup->view();
        QList<Drawn> drawn;
        for (const QString& name : names) {
            const int at = popup->FindRow(name);
            const QModelIndex index = list->model()->index(at, 0);
            list->scrollTo(index);
            const QRect shown = list->visualRect(index).intersected(list->viewport()->rect());
            drawn.append({name, popup->ListRowText(at, shown.width()), {}});
        }
        popup->hidePopup();
        return drawn;
    }
    // The cells of a list's column showing the names: the text drawn, at
    // the type drawn, within the cell's room, and the cell's ink.
    static QList<Drawn> Cells(ChoiceTree* list, int column, const QStringList& names, bool inks)
    {
        list->clearSelection();
        QList<Drawn> drawn;
        for (const QString& name : names) {
            const QModelIndex index = CellShowing(list, column, name);
            if (!index.isValid()) continue;
            const QString text = list->ShownCellText(index);
            SCOPED_TRACE(text.toStdString());
            const int room = list->CellTextRoom(index);
            EXPECT_GT(room, 0);
            QFont font = list->font();
            font.setPixelSize(list->ShownCellPixelSize(index));
            EXPECT_LE(QFontMetricsF(font).horizontalAdvance(text), room);
            EXPECT_GE(list->ShownCellPixelSize(index), LegibleFont::SmallestPixelSize);
            EXPECT_EQ(list->CutCellText(index), text == name ? QString() : name);
            QByteArray ink;
            if (inks) {
                const DrawnInk cell = DrawnInk::Of(*list->viewport(), list->visualRect(index));
                // Never cut by the cell's edge.
                EXPECT_LT(cell.Right, cell.Width - 1);
                ink = cell.Key;
            }
            drawn.append({name, text, ink});
        }
        return drawn;
    }
    QList<Drawn> LibraryList(const QStringList& names, bool inks)
    {
        ManageDrugsWindow* window = ManageDrugsWindow::Instance();
        window->show();
        QCoreApplication::processEvents();
        const QList<Drawn> drawn = Cells(window->List(), 1, names, inks);
        window->CloseWindow();
        return drawn;
    }
    QList<Drawn> NameField(const QStringList& names)
    {
        ManageDrugsWindow* window = ManageDrugsWindow::Instance();
        window->show();
        QList<Drawn> drawn;
        for (const QString& name : names) {
            const QList<QTreeWidgetItem*> rows = window->List()->findItems(name, Qt::MatchExactly, 1);
            if (rows.isEmpty()) continue;
            window->List()->SetListIndex(window->List()->indexOfTopLevelItem(rows.first()));
            auto* field = qobject_cast<TextField*>(window->Name());
            window->DonePushButton()->setFocus();
            const QString text = field->DisplayedText();
            drawn.append({name, text, DrawnInk::Of(*field).Key});
        }
        window->CloseWindow();
        return drawn;
    }
    QList<Drawn> PickList(const QStringList& names)
    {
        QList<Drawn> drawn;
        responder->Then([&](QDialog& dialog) {
            auto* sheet = qobject_cast<OpenByNameInfoWindow*>(&dialog);
            if (!sheet) return ADD_FAILURE() << "no pick-by-name sheet";
            drawn = Cells(sheet->ChoicesListbox(), 1, names, true);
            ScriptedDialogResponder::Press(dialog, QStringLiteral("CancelButton"));
        });
        w->DoMenuDrugExport();
        return drawn;
    }

    // Every name shows its drug first and its strength whole, and no two
    // names draw the same text or leave the same ink.
    static void ExpectApart(const char* place, const QList<Drawn>& drawn)
    {
        SCOPED_TRACE(place);
        QHash<QString, QString> texts;
        QHash<QByteArray, QString> inks;
        for (const Drawn& each : drawn) {
            SCOPED_TRACE(each.name.toStdString() + " drawn as " + each.text.toStdString());
            EXPECT_TRUE(each.text.startsWith(each.name.left(4)));
            for (const QString& strength : Strengths(each.name)) EXPECT_TRUE(each.text.contains(strength));
            EXPECT_FALSE(texts.contains(each.text)) << "also drawn for " << texts.value(each.text).toStdString();
            texts.insert(each.text, each.name);
            if (each.ink.isEmpty()) continue;
            EXPECT_FALSE(inks.contains(each.ink)) << "same ink as " << inks.value(each.ink).toStdString();
            inks.insert(each.ink, each.name);
        }
    }

    QTemporaryDir folder;
};

// A seeded realistic library imported name by name through Drug > Import:
// each name is taken or refused with the reason, and every name taken is
// drawn apart in every place.
TEST_F(NamesDrawnApartTest, DrugsImportedThroughTheMenuAreTakenOrToldAndDrawnApartEverywhere)
{
    const QStringList shipped = Library();
    QStringList taken;
    int told = 0;
    for (const QString& name : RealisticNames(11).Names(60)) {
        const QString status = ImportDrugNamed(name);
        SCOPED_TRACE(name.toStdString() + ": " + status.toStdString());
        if (status == Imported) {
            taken << name;
            continue;
        }
        ++told;
        EXPECT_TRUE(status.startsWith(QStringLiteral("Error. File failed to import properly.\n")));
        EXPECT_TRUE(status.contains(u"too long to show its drug and its strength") || status.contains(u"would look like \"")
                    || status.contains(u"reads like \""));
    }
    EXPECT_EQ(Library(), shipped + taken) << "every name taken is stored, every name refused is not";
    ASSERT_GT(taken.size(), 20);
    ExpectApart("the closed drug popup of row 0", ClosedPopup(0, taken));
    ExpectApart("the closed drug popup of row 7", ClosedPopup(7, taken));
    ExpectApart("the open drug popup", OpenPopup(taken));
    ExpectApart("the drug library's list", LibraryList(taken, true));
    ExpectApart("the drug library's name field", NameField(taken));
    ExpectApart("the pick list of Drug > Export", PickList(taken));
    std::printf("60 names imported: %lld taken and drawn, %d refused and told\n", static_cast<long long>(taken.size()),
                told);
}

// Larger libraries, taken through the door the import uses and stored at
// once: the closed popup and the library's list draw every name apart.
class NamesDrawnApartLarge : public NamesDrawnApartTest, public ::testing::WithParamInterface<int> {};

TEST_P(NamesDrawnApartLarge, EveryNameTakenIsDrawnApartInThePopupAndTheList)
{
    const int size = GetParam();
    QStringList held = Library(), taken;
    int told = 0;
    for (const QString& name : RealisticNames(unsigned(size)).Names(size)) {
        if (app().DrugNames().Refusal(name, held).isEmpty()) {
            held << name;
            taken << name;
        } else {
            ++told;
        }
    }
    ASSERT_NO_FATAL_FAILURE(AddDrugsAtOnce(taken, 1));
    w->SetDrugPopupMenu();
    ExpectApart("the closed drug popup", ClosedPopup(0, taken));
    ExpectApart("the drug library's list", LibraryList(taken, size <= 300));
    std::printf("%d names: %lld taken and drawn, %d refused and told\n", size, static_cast<long long>(taken.size()), told);
}

INSTANTIATE_TEST_SUITE_P(Sizes, NamesDrawnApartLarge, ::testing::Values(300, 2000));

// Ordinary short names are all taken, through the menu, and shown whole
// wherever there is room for them.
TEST_F(NamesDrawnApartTest, AnOrdinaryLibraryIsTakenWhole)
{
    for (const QString& name : RealisticNames::Ordinary()) {
        if (Library().contains(name)) continue;
        EXPECT_EQ(ImportDrugNamed(name), Imported) << name.toStdString();
    }
    QStringList names = RealisticNames::Ordinary();
    names.removeAll(QStringLiteral("Morphine"));
    ExpectApart("the closed drug popup", ClosedPopup(0, names));
    ExpectApart("the drug library's list", LibraryList(names, true));
}

// A combination whose drug reads like one the library holds is refused
// where it would add that drug, naming the drug it reads like; the library
// and the window are as they were. (The library's Update refuses such a
// name as well: DrugLibraryWindowTest.)
TEST_F(NamesDrawnApartTest, ACombinationThatWouldBringALookAlikeIsRefused)
{
    const QString cyrillic = QStringLiteral("M\u043erphine");
    const QStringList before = Library();
    QByteArray combination = ReadFile(QStringLiteral(TAVRIN_TEST_DATA_DIR "/records/Standard (Medication Combination).json"));
    ASSERT_TRUE(combination.contains("\"Drug0\":\"Morphine\""));
    combination.replace("\"Drug0\":\"Morphine\"", "\"Drug0\":\"" + cyrillic.toUtf8() + '"');
    const QStringList window = WholeWindow();
    const QString status =
        ImportRecordBytes(RecordKind::Combination, folder.filePath(QStringLiteral("combination.json")), combination);
    EXPECT_TRUE(status.startsWith(QStringLiteral("Error. File failed to import properly.\n"))) << status.toStdString();
    EXPECT_TRUE(status.contains(u"reads like \"Morphine\"")) << status.toStdString();
    EXPECT_EQ(Library(), before);
    EXPECT_EQ(WholeWindow(), window);
}

}  // namespace

namespace {

// Pumps share names: their pick list names each by maker, name and model,
// and where it cuts a row it keeps the pump's own name, never the maker and
// the reservoir alone.
TEST_F(NamesDrawnApartTest, ThePumpPickListKeepsEachPumpsOwnName)
{
    // The shipped pumps' own names.
    const QStringList names{QStringLiteral("Synchromed II"), QStringLiteral("Codman 3000"),
                            QStringLiteral("Codman Medstream"), QStringLiteral("Prometra")};
    QList<QPair<QString, QString>> rows;
    responder->Then([&](QDialog& dialog) {
        auto* sheet = qobject_cast<OpenByNameInfoWindow*>(&dialog);
        if (!sheet) return ADD_FAILURE() << "no pick-by-name sheet";
        ChoiceTree* list = sheet->ChoicesListbox();
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 1);
            rows.append({index.data().toString(), list->ShownCellText(index)});
        }
        ScriptedDialogResponder::Press(dialog, QStringLiteral("CancelButton"));
    });
    w->DoMenuPumpExport();
    ASSERT_EQ(rows.size(), 8);
    int cut = 0;
    for (const auto& [title, shown] : rows) {
        SCOPED_TRACE(title.toStdString() + " shown as " + shown.toStdString());
        const auto own = std::find_if(names.cbegin(), names.cend(), [&](const QString& name) { return title.contains(name); });
        ASSERT_NE(own, names.cend());
        EXPECT_TRUE(shown.contains(*own + u' ')) << "the pump's own name shows";
        EXPECT_TRUE(shown.startsWith(title.left(4)));
        cut += shown != title;
    }
    EXPECT_GT(cut, 0) << "some row is cut in the list";
}

}  // namespace
