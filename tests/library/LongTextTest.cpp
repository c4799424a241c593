#include "library/LibraryFixture.h"
#include "widgets/ListBox.h"
#include "library/ListDrawing.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"
#include "support/ShownByTheRule.h"
#include "support/ShownText.h"
#include "widgets/LegibleFont.h"
#include "widgets/TextField.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <functional>

namespace {

const QString LongName = QStringLiteral("Pump with a name far longer than the field that shows it");
const QString LongManufacturer = QStringLiteral("A manufacturer whose name goes on and on, longer than its field");
const QString LongModel = QStringLiteral("Model 1 with 9999 ml reservoir");
const QString LongDrug = QStringLiteral("Hydromorphone hydrochloride with bupivacaine and clonidine");

struct LongRecord {
    std::function<LibraryWindow*()> open;
    QString name;
    // The form's fields holding texts longer than they are.
    QStringList fields;
};

const LongRecord LongRecords[] = {
    {[] { return ManagePumpsWindow::Instance(); }, LongName,
     {QStringLiteral("Name"), QStringLiteral("Manufacturer"), QStringLiteral("Model"), QStringLiteral("Version"),
      QStringLiteral("Lifespan")}},
    {[] { return ManageDrugsWindow::Instance(); }, LongDrug, {QStringLiteral("Name")}},
};

// Records whose texts are longer than the fields and list columns showing
// them, as a user reads them.
class LongTextTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        Execute(QStringLiteral("INSERT INTO Pumps (PumpID, Name, Manufacturer, Model, Version, Lifespan, "
                               "ReservoirVolume, InfusionRate) VALUES ('long', '%1', '%2', '%3', "
                               "'Version 12 of the year 2024', 'Seven years from implant', 20, 1)")
                    .arg(LongName, LongManufacturer, LongModel));
        Execute(QStringLiteral("INSERT INTO Drugs (DrugID, Name, StartingDose, MaximumDose, MaximumConcentration) "
                               "VALUES ('long', '%1', 1, 2, 3)").arg(LongDrug));
    }
    // The tooltip the list shows with the pointer over the cell; empty
    // when it shows none.
    static QString ToolTipOver(ListBox* list, int row, int column)
    {
        // Qt hides a tooltip only after a delay: the last one goes at once.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"qtooltip_label") delete window;
        }
        const QRect cell = list->visualRect(list->model()->index(row, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

// A form's field shows a text longer than it as the rule for names does (its
// start, its figures, "…" for what is left out) and the whole text in its
// tooltip, browsing or editing; where it is edited (it has the focus) it
// shows the start of the text.
TEST_F(LongTextTest, TheFormsShowALongTextByTheRuleForNamesWithTheWholeTextInTheTooltip)
{
    for (const auto& [open, longName, fields] : LongRecords) {
        LibraryWindow* window = open();
        SCOPED_TRACE(window->windowTitle().toStdString());
        ChooseRow(window->List(), RowNamed(window->List(), longName));
        for (const char* state : {"browsing", "editing"}) {
            if (QByteArrayView(state) == "editing") Click(window->ActionPushButton());
            for (const QString& name : fields) {
                auto* field = qobject_cast<TextField*>(window->Control(name));
                ASSERT_NE(field, nullptr) << name.toStdString();
                ASSERT_FALSE(field->hasFocus());
                const QString text = field->text();
                const QString shown = field->DisplayedText();
                SCOPED_TRACE(std::string(state) + ", " + name.toStdString() + ": \"" + text.toStdString()
                             + "\" shows as \"" + shown.toStdString() + "\"");
                ASSERT_FALSE(field->ShowsWhole()) << "the text is longer than its field";
                // Whole in a smaller type, or cut by the rule: never cut
                // by the field's edge.
                if (shown == text) {
                    EXPECT_LT(LegibleFont::PixelSize(field->DisplayedFont()), LegibleFont::PixelSize(field->font()));
                } else {
                    ExpectShownByTheRule(text, shown, 1);
                }
                EXPECT_EQ(field->toolTip(), text);
                EXPECT_FALSE(field->grab().isNull());
            }
        }
        if (window->Definition().Table == u"Pumps") {
            auto* model = qobject_cast<TextField*>(window->Control(QStringLiteral("Model")));
            EXPECT_TRUE(model->DisplayedText().startsWith(QStringLiteral("Mo"))) << model->DisplayedText().toStdString();
            // Clicked into, it shows the text to edit from its start.
            QApplication::setActiveWindow(window);
            model->setFocus();
            ASSERT_TRUE(model->hasFocus());
            EXPECT_EQ(model->DisplayedText(), model->text());
            EXPECT_TRUE(ShownText(*model).startsWith(QStringLiteral("Model 1 with"))) << ShownText(*model).toStdString();
            window->ActionPushButton()->setFocus();
        }
        Click(window->CancelPushButton());
        // A record whose texts fit shows them without a tooltip.
        ChooseRow(window->List(), RowNamed(window->List(), longName) == 0 ? 1 : 0);
        for (const QString& name : fields) {
            auto* field = qobject_cast<TextField*>(window->Control(name));
            if (field->ShowsWhole()) {
                EXPECT_EQ(field->DisplayedText(), field->text());
                EXPECT_EQ(field->toolTip(), QString()) << name.toStdString() << ": " << field->text().toStdString() << " in " << field->width();
            }
        }
        Click(window->DonePushButton());
    }
}

TEST_F(LongTextTest, TheListsCutNamesHaveTheirWholeTextInTheTooltip)
{
    for (const auto& [open, longName, fields] : LongRecords) {
        LibraryWindow* window = open();
        SCOPED_TRACE(window->windowTitle().toStdString());
        ListBox* list = window->List();
        QCoreApplication::processEvents();
        int cut = 0, whole = 0;
        for (const ListDrawing::Cell& cell : ListDrawing::Paint(*list).Cells) {
            const QModelIndex index = list->model()->index(cell.Row, cell.Column);
            const QString text = index.data().toString();
            SCOPED_TRACE(text.toStdString() + " drawn as " + cell.Text.toStdString());
            // What the list draws is drawn whole: the style cuts nothing more.
            EXPECT_LE(QFontMetricsF(cell.Font).horizontalAdvance(cell.Text), cell.TextRoom.width());
            EXPECT_EQ(list->ShownCellText(index), cell.Text);
            const bool drawnCut = cell.Text != text;
            EXPECT_EQ(list->CutCellText(index), drawnCut ? text : QString());
            if (drawnCut) {
                ++cut;
                EXPECT_EQ(ToolTipOver(list, cell.Row, cell.Column), text);
                ExpectShownByTheRule(text, cell.Text, 1);
            } else {
                ++whole;
            }
        }
        EXPECT_GT(cut, 0) << "the long name is cut in its column";
        EXPECT_GT(whole, 0);

        // The drug list stretches with its window: widened by the user, it
        // shows the long name whole, with no tooltip.
        const QModelIndex name = list->model()->index(RowNamed(list, longName), 1);
        ASSERT_FALSE(list->CutCellText(name).isEmpty());
        if (window->Definition().Table == u"Drugs") {
            window->resize(1800, window->height());
            QCoreApplication::processEvents();
            EXPECT_EQ(list->CutCellText(name), QString()) << "column width " << list->columnWidth(1);
            EXPECT_EQ(ToolTipOver(list, name.row(), 1), QString());
        }
        Click(window->DonePushButton());
    }
}

}  // namespace
