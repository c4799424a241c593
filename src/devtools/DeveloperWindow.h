#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class AnchoredLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// What the developer windows share: their frame and their kinds of control.
namespace DeveloperWindow {

// A document window with a close box and a minimise box but no zoom box,
// resizable from its design size up, released when closed.
void SetUpFrame(QWidget* window, const QString& title, int width, int height);
// The typewriter face of the text areas, at the default size.
QFont FixedWidthFont();
QLabel* AddLabel(QWidget* window, AnchoredLayout& anchors, const QString& name, const QString& text,
                 const QRect& place, int edges);
QPlainTextEdit* AddTextArea(QWidget* window, AnchoredLayout& anchors, const QString& name, const QRect& place,
                            int edges);
QPushButton* AddButton(QWidget* window, AnchoredLayout& anchors, const QString& name, const QString& caption,
                       const QRect& place, int edges);

// The text as typed: line breaks as line feeds, every other character,
// non-breaking spaces included, as it stands.
QString TypedText(const QPlainTextEdit& area);
}  // namespace DeveloperWindow
