#include "devtools/DeveloperWindow.h"

#include "widgets/WindowFont.h"
#include "widgets/AnchoredLayout.h"
#include "dialogs/DialogWindow.h"
#include "widgets/TypedText.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QWidget>

namespace DeveloperWindow {

void SetUpFrame(QWidget* window, const QString& title, int width, int height)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    window->setWindowTitle(title);
    window->resize(width, height);
    window->setMinimumSize(width, height);
    window->setMaximumSize(32000, 32000);
}

QFont FixedWidthFont()
{
    // The program's own fixed-width face, which every computer has alike,
    // at the application's size and hinting.
    QFont font = QApplication::font();
    font.setFamily(WindowFont::FixedName());
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

QLabel* AddLabel(QWidget* window, AnchoredLayout& anchors, const QString& name, const QString& text,
                 const QRect& place, int edges)
{
    auto* label = new QLabel(text, window);
    label->setObjectName(name);
    // A caller's message is shown as typed, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(DialogWindow::DesignFont(10));
    anchors.Add(label, place, edges);
    return label;
}

QPlainTextEdit* AddTextArea(QWidget* window, AnchoredLayout& anchors, const QString& name, const QRect& place,
                            int edges)
{
    auto* area = new QPlainTextEdit(window);
    area->setObjectName(name);
    area->setFont(FixedWidthFont());
    area->setTabChangesFocus(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    anchors.Add(area, place, edges);
    return area;
}

QPushButton* AddButton(QWidget* window, AnchoredLayout& anchors, const QString& name, const QString& caption,
                       const QRect& place, int edges)
{
    auto* button = new QPushButton(caption, window);
    button->setObjectName(name);
    button->setFont(DialogWindow::DesignFont(10));
    // Neither the default nor the cancel button: Return and Escape stay with the text.
    button->setAutoDefault(false);
    button->setDefault(false);
    anchors.Add(button, place, edges);
    return button;
}

QString TypedText(const QPlainTextEdit& area)
{
    QString text = ::TypedText::Of(area);
    // What Shift+Return puts in: a statement or JSON text breaks its line there.
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

}  // namespace DeveloperWindow
