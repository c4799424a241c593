/*
 * Measures what a ListBox really paints. Paint puts one recording style on the list and another on
 * its header, grabs the widget once and returns what the two were asked to draw. Faults holds such
 * a picture against font metrics and the viewport's edges and puts mismatches into sentences a
 * test can print. The recorders are locals of Paint, so both widgets must drop them before it
 * returns.
 */
#include "library/ListDrawing.h"

#include "widgets/ListBox.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace ListDrawing {

namespace {

// The application's style, telling what it is asked to draw.
class Recorder : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the style it wraps, so it gets a new one made by name;
    // wrapping the application's own style object would delete that along with the recorder.
    Recorder() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        picture.Headings.append({text, rect, flags, painter->font()});
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            item && element == CE_ItemViewItem) {
            // The style draws the text this far inside its rectangle.
            const int inner = pixelMetric(PM_FocusFrameHMargin, nullptr, widget) + 1;
            // With a margin of 2, inner is 3, and a text rectangle 60 px wide leaves 54 px for the
            // words.
            const QRect text = subElementRect(SE_ItemViewItemText, item, widget).adjusted(inner, 0, -inner, 0);
            // The text is the one the option carries by now, which can already be shorter than the
            // model's.
            picture.Cells.append({item->index.row(), item->index.column(), item->text, item->rect, text, item->font});
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    mutable Picture picture;
};

// A font set in points has a pixelSize of -1; QFontInfo then tells the size it comes out at.
int Pixels(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// Lets a heading broken over two lines match its column's title, which has a blank in that place.
QString Plain(QString text)
{
    return text.replace(u'\n', u' ');
}

}  // namespace

Picture Paint(ListBox& list)
{
    Recorder cells, headings;
    list.setStyle(&cells);
    list.header()->setStyle(&headings);
    list.grab();
    // A widget does not own the style set on it: left in place, these pointers would dangle once
    // the recorders go out of scope.
    list.setStyle(nullptr);
    list.header()->setStyle(nullptr);
    return {headings.picture.Headings, cells.picture.Cells};
}

int ShownWidth(const ListBox& list)
{
    int width = 0;
    for (int column = 0; column < list.columnCount(); ++column) {
        if (!list.isColumnHidden(column)) width += list.columnWidth(column);
    }
    return width;
}

QStringList Faults(ListBox& list, const QList<int>& wholeColumns)
{
    const Picture picture = Paint(list);
    QStringList faults;
    const int edge = list.viewport()->width();
    const QRect headingRow(0, 0, list.header()->viewport()->width(), list.header()->height());
    for (int column = 0; column < list.columnCount(); ++column) {
        if (list.isColumnHidden(column)) continue;
        const QString title = list.headerItem()->text(column);
        const Heading* drawn = nullptr;
        for (const Heading& heading : picture.Headings) {
            if (Plain(heading.Text) == title) drawn = &heading;
        }
        if (!drawn) {
            faults.append(QStringLiteral("heading \"%1\" is not drawn with its words").arg(title));
            continue;
        }
        // Laid out with the flags the style was given, so wrapping and alignment count; the result
        // can be larger than the room passed in.
        const QRect needs = QFontMetrics(drawn->Font).boundingRect(drawn->Room, drawn->Flags, drawn->Text);
        if (!drawn->Room.contains(needs) || !headingRow.contains(drawn->Room))
            faults.append(QStringLiteral("heading \"%1\" needs %2x%3 at (%4,%5), has %6x%7 at (%8,%9) in a row %10x%11")
                              .arg(title)
                              .arg(needs.width()).arg(needs.height()).arg(needs.x()).arg(needs.y())
                              .arg(drawn->Room.width()).arg(drawn->Room.height()).arg(drawn->Room.x()).arg(drawn->Room.y())
                              .arg(headingRow.width()).arg(headingRow.height()));
        if (Pixels(drawn->Font) < 7)
            faults.append(QStringLiteral("heading \"%1\" at %2 px").arg(title).arg(Pixels(drawn->Font)));
    }
    for (const Cell& cell : picture.Cells) {
        if (!wholeColumns.contains(cell.Column)) continue;
        // Fractions count: 50.4 px of text does not fit a room of 50.
        const double needs = QFontMetricsF(cell.Font).horizontalAdvance(cell.Text);
        // right() is left + width - 1. In a viewport of 200 px, a box 50 px wide from 150 ends at
        // 199 and passes; one pixel more is a fault.
        if (cell.Box.left() < 0 || cell.Box.right() >= edge || needs > cell.TextRoom.width())
            faults.append(QStringLiteral("row %1 column %2 \"%3\" needs %4 px, has %5 px, from %6 to %7 in %8 px")
                              .arg(cell.Row).arg(cell.Column).arg(cell.Text).arg(needs).arg(cell.TextRoom.width())
                              .arg(cell.Box.left()).arg(cell.Box.right()).arg(edge));
    }
    if (picture.Cells.isEmpty() && list.ListCount() > 0) faults.append(QStringLiteral("no cell is drawn"));
    // A column the list does not draw at all (past its edge, or no width)
    // shows nothing to measure: every row in view must draw each column given.
    for (int row = 0; row < list.ListCount(); ++row) {
        // A row partly in view counts too; one scrolled out is not painted, so it is passed over.
        if (!list.visualItemRect(list.topLevelItem(row)).intersects(list.viewport()->rect())) continue;
        for (int column : wholeColumns) {
            if (list.isColumnHidden(column)) continue;
            const bool drawn = std::any_of(picture.Cells.cbegin(), picture.Cells.cend(),
                                           [&](const Cell& cell) { return cell.Row == row && cell.Column == column; });
            if (!drawn) faults.append(QStringLiteral("row %1 column %2 is not drawn").arg(row).arg(column));
        }
    }
    return faults;
}

}  // namespace ListDrawing
