/*
 * Builds a report window with a list above a one-line message and leaves both empty; the caller
 * fills them through the accessors.
 */
#include "devtools/DictionaryListWindow.h"

#include "widgets/Menu.h"
#include "devtools/DeveloperWindow.h"
#include "devtools/DictionaryList.h"
#include "dialogs/DialogWindow.h"

#include <QLabel>
#include <QResizeEvent>

DictionaryListWindow::DictionaryListWindow(const Services& services)
    : menus_(services.Menus), anchors_(QSize(631, 448))
{
    DeveloperWindow::SetUpFrame(this, QStringLiteral("Report"), 631, 448);
    using A = AnchoredLayout;
    dictionaryListField_ = new DictionaryList(this);
    dictionaryListField_->setObjectName(QStringLiteral("DictionaryListField"));
    dictionaryListField_->setFont(DialogWindow::DesignFont(10));
    // Placed within the 631 by 448 design size: 20 + 591 leaves a margin of 20 at the right. Tied
    // to all four edges, the list takes up the growth.
    anchors_.Add(dictionaryListField_, QRect(20, 29, 591, 355), A::Left | A::Top | A::Right | A::Bottom);
    messageField_ = DeveloperWindow::AddLabel(this, anchors_, QStringLiteral("MessageField"), QString(),
                                              QRect(20, 406, 591, 20), A::Left | A::Right | A::Bottom);
    AddMenuHandlers();
}

void DictionaryListWindow::AddMenuHandlers()
{
    menus_.BindForWindow(this, QStringLiteral("FileCloseWindow"), [this] { return FileCloseWindow_Action(); });
}

bool DictionaryListWindow::FileCloseWindow_Action()
{
    // SetUpFrame set WA_DeleteOnClose, so an accepted close also deletes the window; pointers to
    // it must not be used later.
    close();
    return true;
}

void DictionaryListWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    anchors_.Apply(event->size());
}
