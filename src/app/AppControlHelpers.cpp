#include "app/App.h"

#include "app/AppConstants.h"
#include "app/NumberText.h"
#include "calculator/MainWindow.h"
#include "database/IntegerPopupMenu.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>

// The window font and the helpers windows use to show and store values.

QString App::WindowFontName()
{
    static const QString name = QFontDatabase::hasFamily(QStringLiteral("Geneva")) ? QStringLiteral("Geneva")
                                                                                   : QStringLiteral("DejaVu Sans");
    return name;
}

void App::SetWindowFont(QWidget* window)
{
    if (!window) return;
    const bool mainWindow = qobject_cast<MainWindow*>(window) != nullptr;
    const QString family = WindowFontName();
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Parts of compound controls (a popup's text field) keep their owner's font.
        bool inner = false;
        for (QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractSpinBox*>(up)) inner = true;
        }
        if (inner) continue;
        // An HTML viewer keeps the fonts of its document.
        if (qobject_cast<QTextBrowser*>(control)) continue;
        const bool textControl = qobject_cast<QLabel*>(control) || qobject_cast<QLineEdit*>(control)
            || qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)
            || qobject_cast<QAbstractItemView*>(control) || qobject_cast<QCheckBox*>(control)
            || qobject_cast<QRadioButton*>(control) || qobject_cast<QGroupBox*>(control);
        const bool button = qobject_cast<QPushButton*>(control) || qobject_cast<QToolButton*>(control);
        if (textControl || (button && !mainWindow)) {
            QFont font = control->font();
            font.setFamily(family);
            control->setFont(font);
        }
    }
}

std::int32_t App::GetPopupMenuIndex(QWidget* control, const QVariant& value)
{
    if (auto* integerPopup = qobject_cast<IntegerPopupMenu*>(control)) {
        const std::int32_t n = value.typeId() == QMetaType::QString
            ? ToInt32(NumberText::LeadingNumber(value.toString()))
            : ToInt32(value.toDouble());
        return n >= 1 && n <= integerPopup->count() ? n - 1 : -1;
    }
    if (auto* popup = qobject_cast<QComboBox*>(control)) {
        const QString text = value.typeId() == QMetaType::Double ? NumberText::FromDouble(value.toDouble())
                                                                 : value.toString();
        for (int row = 0; row < popup->count(); ++row) {
            if (popup->itemText(row).compare(text, Qt::CaseInsensitive) == 0) return row;
        }
        return -1;
    }
    return 0;
}

QString App::EscapeForDatabaseString(const QString& text)
{
    QString escaped = text;
    return escaped.replace(AppConstants::singleQuote, AppConstants::singleQuote + AppConstants::singleQuote);
}
