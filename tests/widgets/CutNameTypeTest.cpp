#include "widgets/ChoiceTree.h"
#include "widgets/LegibleFont.h"
#include "widgets/TextField.h"
#include "support/AppFixture.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QTreeWidgetItem>
#include <cmath>

namespace {

// Names of one word each, differing inside it: a word of figures and its
// unit, which shows whole.
const QStringList OneWordNames{QStringLiteral("Morphinesulfatepreservativefree10mg/mlsolutionforinfusion"),
                               QStringLiteral("Morphinesulfatepreservativefree25mg/mlsolutionforinfusion")};
constexpr int DesignSize = 14;
constexpr int RoomySize = 11;

QFont AtSize(int size)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size);
    return font;
}

// The width the name takes at the roomy size, with a few pixels more.
int RoomFor(const QString& name)
{
    return int(std::ceil(QFontMetricsF(AtSize(RoomySize)).horizontalAdvance(name))) + 4;
}

class CutNameTypeTest : public AppFixture {};

// A cell whose name is all words that tell it apart shrinks its type until
// the name shows whole, and no further: not down to the legible floor.
TEST_F(CutNameTypeTest, ACellOfOneTellingWordShowsWholeInTheLargestTypeItFits)
{
    ChoiceTree tree;
    tree.setFont(AtSize(DesignSize));
    tree.setColumnCount(1);
    tree.header()->hide();
    tree.setIndentation(0);
    for (const QString& name : OneWordNames) tree.addTopLevelItem(new QTreeWidgetItem(QStringList{name}));
    // Cell margins besides the room for the text.
    const int width = RoomFor(OneWordNames.first()) + 12;
    tree.setColumnWidth(0, width);
    tree.resize(width + 40, 200);
    tree.show();
    for (int row = 0; row < int(OneWordNames.size()); ++row) {
        const QModelIndex index = tree.model()->index(row, 0);
        SCOPED_TRACE(OneWordNames[row].toStdString());
        EXPECT_EQ(tree.ShownCellText(index), OneWordNames[row]);
        const int size = tree.ShownCellPixelSize(index);
        EXPECT_LT(size, DesignSize) << "the name is too wide at the list's own size";
        EXPECT_GE(size, RoomySize - 1);
    }
}

// So too a field left with such a name: its letters span the name's width
// at the size it fits, and end before the field's edge, not cut by it.
TEST_F(CutNameTypeTest, AFieldOfOneTellingWordShowsWholeInTheLargestTypeItFits)
{
    auto& field = *new TextField();
    field.setFont(AtSize(DesignSize));
    TextField::Write(&field, OneWordNames.first());
    field.resize(RoomFor(OneWordNames.first()) + 10, 24);
    field.show();
    ASSERT_FALSE(field.hasFocus());
    ASSERT_FALSE(field.ShowsWhole());
    EXPECT_EQ(field.DisplayedText(), OneWordNames.first());
    const QImage drawn = field.grab().toImage();
    int first = drawn.width(), last = -1;
    for (int y = 2; y < drawn.height() - 2; ++y) {
        for (int x = 2; x < drawn.width() - 2; ++x) {
            if (qGray(drawn.pixel(x, y)) >= 128) continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    const double roomy = QFontMetricsF(AtSize(RoomySize - 1)).horizontalAdvance(OneWordNames.first());
    EXPECT_GE(last - first, int(roomy)) << "drawn smaller than it needs";
    EXPECT_LT(last, drawn.width() - 7) << "cut by the field's edge";
    delete &field;
}

}  // namespace
