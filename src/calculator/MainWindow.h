#pragma once

#include <QMainWindow>

// The calculator's window. Closing it ends the program.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static MainWindow* Instance();
    static MainWindow* Existing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MainWindow();
    void Event_Close();
};
