#include "dialogs/DialogWindow.h"

#include "widgets/ModalLoop.h"
#include "widgets/TextField.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

DialogWindow::DialogWindow(ModalLoop& loop, QWidget* parent) : QDialog(parent), loop_(loop) {}

void DialogWindow::CloseWindow()
{
    if (closed_) return;
    closed_ = true;
    Released();
    done(result());
    // Never deleted at once: a caller further down the stack may still be
    // about to read it. A window closed inside its own modal show goes only
    // once that show has returned, since nested loops further up may run
    // deferred deletions while the show is still on the stack.
    if (!showingModal_) deleteLater();
}

int DialogWindow::ShowModal()
{
    if (showingModal_) return -1;
    showingModal_ = true;
    int result = 0;
    try {
        result = loop_.RunModal(*this);
    } catch (...) {
        // The window can be shown again after a failed show.
        showingModal_ = false;
        throw;
    }
    showingModal_ = false;
    if (closed_) deleteLater();
    return result;
}

void DialogWindow::reject()
{
    if (cancelButton_ && cancelButton_->isEnabled()) cancelButton_->click();
}

void DialogWindow::HideWithMode(std::int32_t answer)
{
    mode = answer;
    done(answer == 1 ? Accepted : Rejected);
}

void DialogWindow::ApplyFixedFrame(const QString& title, int width, int height)
{
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(width, height);
    RefuseWindowManagerClose();
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // Without a close box only the window's own buttons end it.
    if (!hasCloseBox_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

QFont DialogWindow::DesignFont(int size)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    return font;
}

QPushButton* DialogWindow::AddButton(const QString& name, const QString& caption, const QRect& rect, bool isDefault)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setFont(DesignFont());
    button->setGeometry(rect);
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    return button;
}

QLabel* DialogWindow::AddLabel(const QString& name, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setFont(DesignFont());
    label->setGeometry(rect);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

QLineEdit* DialogWindow::AddField(const QString& name, const QRect& rect)
{
    // A name too long for the field shows its start and its end, with the
    // whole in the tooltip, once the field is left.
    auto* field = new TextField(this);
    field->setObjectName(name);
    field->setFont(DesignFont());
    field->setGeometry(rect);
    return field;
}
