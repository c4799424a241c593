/*
 * Both checks walk the widgets below a window, skip those without a visible area and return one
 * line of text per finding, so an empty list means that none was found. The caption check asks
 * each widget's own style for the room it leaves and compares that with the text's width in the
 * widget's font. The overlap check compares the rectangles of one parent's children pair by pair.
 * Both read the geometry as it stands, so the window must have its final size and layout before
 * the call.
 */
#include "support/LayoutCheck.h"

#include "widgets/FittingPopupMenu.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <cmath>

namespace LayoutCheck {

namespace {

QString Name(const QWidget& widget)
{
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : widget.objectName();
}

// Visibility is asked relative to the window, so a window not yet on screen can be checked too.
bool Shown(const QWidget& widget, const QWidget& window)
{
    return widget.isVisibleTo(&window) && widget.width() > 0 && widget.height() > 0;
}

double Needed(const QFont& font, const QString& text)
{
    QString plain = text;
    plain.remove(u'&');  // a mnemonic's marker is not drawn
    double widest = 0;
    const QFontMetricsF metrics(font);
    for (const QString& line : plain.split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    return std::ceil(widest);
}

void Check(QStringList& cut, const QWidget& widget, const QString& text, double room)
{
    if (text.isEmpty()) return;
    const double needed = Needed(widget.font(), text);
    // Text that fills its room exactly still fits: 81 in 81 passes, 82 in 81 is listed.
    if (needed > room)
        cut.append(QStringLiteral("%1: %2 (needs %3 px, has %4 px)").arg(Name(widget), text).arg(needed).arg(room));
}

}  // namespace

QStringList CutTexts(const QWidget& window)
{
    QStringList cut;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!Shown(*widget, window)) continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
            // The margin lies on both sides, the indent on one: contents 100 wide with margin 2
            // and indent 4 leave 92.
            Check(cut, *label, label->text(), label->contentsRect().width() - 2 * label->margin() - label->indent());
        } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.rect = button->rect();
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            Check(cut, *button, button->text(), contents.width());
        } else if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
            // The cast holds because the branch lets in just these two classes, and both derive
            // from QAbstractButton.
            const auto* box = static_cast<const QAbstractButton*>(widget);
            QStyleOptionButton option;
            option.initFrom(box);
            option.rect = box->rect();
            const QStyle::SubElement element = qobject_cast<const QCheckBox*>(box) ? QStyle::SE_CheckBoxContents
                                                                                   : QStyle::SE_RadioButtonContents;
            // The contents rectangle leaves out the indicator, which takes its share of the width.
            const QRect contents = box->style()->subElementRect(element, &option, box);
            Check(cut, *box, box->text(), contents.width());
        } else if (const auto* popup = qobject_cast<const QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(popup);
            option.rect = popup->rect();
            option.editable = popup->isEditable();
            const QRect field =
                popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup);
            if (const auto* fitting = qobject_cast<const FittingPopupMenu*>(popup)) {
                // It fits its font to the row it shows.
                Check(cut, *popup, fitting->DisplayedText(), field.width());
                // The row loop below would measure the other rows in a font fitted to the one
                // displayed.
                continue;
            }
            // Each row is shown in the closed popup once chosen.
            for (int row = 0; row < popup->count(); ++row) Check(cut, *popup, popup->itemText(row), field.width());
        }
    }
    return cut;
}

QStringList OverlappingSiblings(const QWidget& window)
{
    QStringList overlaps;
    // The window goes in by hand: findChildren gives its descendants alone, and its direct
    // children would otherwise go uncompared.
    QList<const QWidget*> parents {&window};
    for (const QWidget* child : window.findChildren<QWidget*>()) parents.append(child);
    for (const QWidget* parent : parents) {
        QList<const QWidget*> shown;
        for (const QObject* object : parent->children()) {
            const auto* child = qobject_cast<const QWidget*>(object);
            // A child that is a window of its own has its geometry in screen coordinates, which
            // cannot be compared with its siblings'.
            if (child && !child->isWindow() && Shown(*child, window)) shown.append(child);
        }
        for (qsizetype a = 0; a < shown.size(); ++a) {
            // Starting after a names each pair once. Rectangles that merely touch do not
            // intersect: one covering x 0 to 99 and one starting at 100 pass.
            for (qsizetype b = a + 1; b < shown.size(); ++b) {
                if (shown[a]->geometry().intersects(shown[b]->geometry()))
                    overlaps.append(Name(*shown[a]) + QStringLiteral(" over ") + Name(*shown[b]));
            }
        }
    }
    return overlaps;
}

}  // namespace LayoutCheck
