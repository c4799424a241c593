#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Checks of a window as a user sees it: every caption and popup row whole,
// and no visible control lying over one of its visible siblings.
namespace LayoutCheck {

// "Name: text (needs N px, has M px)" for each visible label, button, check
// box and popup row under the window whose text is wider than its room; of a
// popup that fits its font to its chosen row, what it shows. Word-wrapped
// labels and number fields (which shrink their own text) are left out.
QStringList CutTexts(const QWidget& window);

// "A over B" for each pair of visible siblings whose rectangles intersect.
QStringList OverlappingSiblings(const QWidget& window);

}  // namespace LayoutCheck
