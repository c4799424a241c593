#include "dialogs/DialogWindow.h"

#include "app/App.h"

#include <QPushButton>

DialogWindow::DialogWindow(QWidget* parent) : QDialog(parent) {}

void DialogWindow::CloseWindow()
{
    closed_ = true;
    done(result());
    deleteLater();
}

int DialogWindow::ShowModal()
{
    return App::Instance().RunModal(*this);
}

void DialogWindow::reject()
{
    if (cancelButton_ && cancelButton_->isEnabled()) cancelButton_->click();
}

void DialogWindow::ApplyFixedFrame(const QString& title, int width, int height)
{
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(width, height);
}
