/*
 * Sets a common font family on the controls of a window and forwards two value helpers to the code
 * that owns their rules. The font pass visits every descendant, drops those inside compound
 * controls and HTML viewers, then picks by control type. The two forwarders use no state of the
 * application object.
 */
#include "app/App.h"

#include "base/AppConstants.h"
#include "base/NumberText.h"
#include "widgets/WindowFont.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "widgets/IntegerPopupMenu.h"
#include "widgets/RecordBinding.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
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
    return WindowFont::Name();
}

void App::SetWindowFont(QWidget* window)
{
    if (!window) return;
    // Decides about buttons further down: the main window's are passed over, those of other
    // windows get the family.
    const bool mainWindow = qobject_cast<MainWindow*>(window) != nullptr;
    const QString family = WindowFontName();
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Parts of compound controls (a popup's text field) keep their owner's font.
        bool inner = false;
        // Climbs from the parent, so a combo box is not counted as its own inner part. For a line
        // edit in an editable combo box the first step already meets the combo box; the climb ends
        // at the window, whose own parents do not matter.
        for (QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractSpinBox*>(up)) inner = true;
        }
        if (inner) continue;
        // An HTML viewer keeps the fonts of its document.
        if (qobject_cast<QTextBrowser*>(control)) continue;
        // QTextBrowser derives from QTextEdit and would match here, so it has to be skipped before
        // this test. Combo boxes and spin boxes are not listed, which is why their inner parts are
        // left alone too.
        const bool textControl = qobject_cast<QLabel*>(control) || qobject_cast<QLineEdit*>(control)
            || qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)
            || qobject_cast<QAbstractItemView*>(control) || qobject_cast<QCheckBox*>(control)
            || qobject_cast<QRadioButton*>(control) || qobject_cast<QGroupBox*>(control);
        const bool button = qobject_cast<QPushButton*>(control) || qobject_cast<QToolButton*>(control);
        if (textControl || (button && !mainWindow)) {
            // A changed copy of the control's own font, so size, weight and style stay as they
            // were.
            QFont font = control->font();
            font.setFamily(family);
            control->setFont(font);
        }
    }
}

std::int32_t App::GetPopupMenuIndex(QWidget* control, const QVariant& value)
{
    return RecordBinding::PopupMenuIndex(control, value);
}

QString App::EscapeForDatabaseString(const QString& text)
{
    // A static call, so text can be escaped without an open database.
    return DatabaseHelperClass::EscapeForDatabaseString(text);
}
