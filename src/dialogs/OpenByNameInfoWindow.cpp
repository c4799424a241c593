/*
 * Lets the user pick one record from a list of names and infos. GetChoice keeps a pointer to the
 * caller's records, fills the rows from it and runs the window modally; each change of selection
 * then updates SelectedChoiceID and the action button. Opening, by button or double click, hides
 * the window with mode 1, while Cancel and the close box hide it with 0. Released drops both the
 * choice and the pointer, so the choice has to be read before that.
 */
#include "dialogs/OpenByNameInfoWindow.h"

#include "widgets/NameInRoom.h"

#include "widgets/ChoiceTree.h"
#include "base/RecordsByID.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>

OpenByNameInfoWindow::OpenByNameInfoWindow(const Services& services)
    : DialogWindow(services.Loop), anchors_(QSize(501, 369))
{
    setWindowTitle(QString());
    // CustomizeWindowHint turns off the default title bar set, so the hints named here are the
    // ones asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setMinimumSize(501, 369);
    setMaximumSize(32000, 32000);
    resize(501, 369);

    message_ = AddLabel(QStringLiteral("Message"), QString(), QRect(20, 18, 461, 20));

    choicesListbox_ = new ChoiceTree(this);
    choicesListbox_->setObjectName(QStringLiteral("ChoicesListbox"));
    choicesListbox_->setFont(DesignFont());
    choicesListbox_->setGeometry(20, 42, 461, 277);
    choicesListbox_->setColumnCount(3);
    choicesListbox_->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Info")});
    choicesListbox_->setRootIsDecorated(false);
    choicesListbox_->setItemsExpandable(false);
    // Every row is one line of text: without this, selecting a row far down
    // a long list measures every row above it.
    choicesListbox_->setUniformRowHeights(true);
    choicesListbox_->setSortingEnabled(false);
    choicesListbox_->setSelectionMode(QAbstractItemView::SingleSelection);
    choicesListbox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    choicesListbox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    choicesListbox_->setDragEnabled(false);
    // The identifier column has no width and is never seen; Name takes 30 %.
    choicesListbox_->header()->setStretchLastSection(true);
    choicesListbox_->header()->setSectionsMovable(false);
    // Hidden, but still filled: DoSelectedChoiceChanged reads the chosen identifier from this
    // column's text.
    choicesListbox_->setColumnHidden(0, true);
    // The list has its width of 461 from setGeometry above, so Name gets 461 * 30 / 100 = 138
    // pixels in whole numbers. Info is the last section and stretches over the rest.
    choicesListbox_->setColumnWidth(1, choicesListbox_->width() * 30 / 100);

    const QRect cancelRect(20, 337, 60, 20);
    const QRect actionRect(421, 337, 60, 20);
    cancelButton_ = AddButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), cancelRect);
    actionButton_ = AddButton(QStringLiteral("ActionButton"), QStringLiteral("Open"), actionRect, true);
    actionButton_->setEnabled(false);
    // Only the buttons follow the bottom edge; the action button also the right.
    anchors_.Add(cancelButton_, cancelRect, AnchoredLayout::Left | AnchoredLayout::Bottom);
    anchors_.Add(actionButton_, actionRect, AnchoredLayout::Right | AnchoredLayout::Bottom);

    setTabOrder(choicesListbox_, cancelButton_);
    setTabOrder(cancelButton_, actionButton_);
    connect(actionButton_, &QPushButton::clicked, this, &OpenByNameInfoWindow::ActionButton_Action);
    connect(cancelButton_, &QPushButton::clicked, this, &OpenByNameInfoWindow::CancelButton_Action);
    connect(choicesListbox_, &QTreeWidget::itemSelectionChanged, this, &OpenByNameInfoWindow::ChoicesListbox_Change);
    connect(choicesListbox_, &QTreeWidget::itemDoubleClicked, this, &OpenByNameInfoWindow::ChoicesListbox_DoubleClick);
    choicesListbox_->setFocus();
    mode = 0;
}

void OpenByNameInfoWindow::PopulateList()
{
    choicesListbox_->clear();
    if (!ChoicesDictionary) return;
    for (const QString& id : ChoicesDictionary->Keys()) {
        const RecordPtr record = ChoicesDictionary->Value(id);
        auto* row = new QTreeWidgetItem(choicesListbox_);
        row->setText(0, id);
        // An identifier without a record still gets its row, with name and info blank, and can be
        // chosen like the others.
        if (record) {
            row->setText(1, record->Value(QStringLiteral("Name")).toString());
            // A pump's own name shows wherever any of its title does.
            if (record->HasKey(QStringLiteral("NameKept")))
                row->setData(1, NameInRoom::KeptRole, record->Value(QStringLiteral("NameKept")));
            row->setText(2, record->Value(QStringLiteral("Info")).toString());
        }
    }
    choicesListbox_->clearSelection();
    // The current row is separate from the selection. NoUpdate clears it without selecting
    // anything, so the list opens with no row marked.
    choicesListbox_->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
}

void OpenByNameInfoWindow::DoSelectedChoiceChanged()
{
    const QList<QTreeWidgetItem*> selected = choicesListbox_->selectedItems();
    // Selection is single, so the first item is the only one. With no row selected the identifier
    // becomes empty, and an empty identifier turns the action button off.
    SelectedChoiceID = selected.isEmpty() ? QString() : selected.first()->text(0);
    actionButton_->setEnabled(!SelectedChoiceID.isEmpty());
}

void OpenByNameInfoWindow::GetChoice(const QString& message, const RecordsByID& choices)
{
    message_->setText(message);
    // Only the address is kept, so the records must outlive the modal run. It is set before
    // PopulateList, which reads the rows through it.
    ChoicesDictionary = &choices;
    PopulateList();
    ShowModal();
}

void OpenByNameInfoWindow::DoOpen()
{
    HideWithMode(1);
}

void OpenByNameInfoWindow::GetChoice(const QString& message, const RecordsByID& choices,
                                     const QString& actionCaption)
{
    // Set before the other overload is called, since that one shows the window and returns only
    // after the modal run.
    actionButton_->setText(actionCaption);
    GetChoice(message, choices);
}

void OpenByNameInfoWindow::Released()
{
    SelectedChoiceID.clear();
    // The records belong to the caller and may be gone later; with null here PopulateList just
    // empties the list.
    ChoicesDictionary = nullptr;
}

void OpenByNameInfoWindow::closeEvent(QCloseEvent* event)
{
    // The close box refuses the request, and nothing chosen is kept.
    if (isVisible()) {
        SelectedChoiceID.clear();
        HideWithMode(0);
    }
    event->accept();
}

void OpenByNameInfoWindow::resizeEvent(QResizeEvent* event)
{
    DialogWindow::resizeEvent(event);
    anchors_.Apply(event->size());
}

void OpenByNameInfoWindow::ActionButton_Action()
{
    DoOpen();
}

void OpenByNameInfoWindow::CancelButton_Action()
{
    // Unlike the close box, this leaves SelectedChoiceID as it was, so the mode has to be checked
    // before the identifier is used.
    HideWithMode(0);
}

void OpenByNameInfoWindow::ChoicesListbox_Change()
{
    DoSelectedChoiceChanged();
}

void OpenByNameInfoWindow::ChoicesListbox_DoubleClick()
{
    // The first click of the pair has selected the row, so SelectedChoiceID is already up to date
    // here. The check is the same condition that enables the action button, so a double click
    // cannot open what the button would not.
    if (!SelectedChoiceID.isEmpty()) DoOpen();
}
