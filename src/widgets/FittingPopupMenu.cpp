#include "widgets/FittingPopupMenu.h"

#include "widgets/LegibleFont.h"
#include "widgets/NameInRoom.h"
#include "widgets/PopupRows.h"
#include "widgets/TextWidthCache.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractListModel>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QHelpEvent>
#include <QListView>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QStylePainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

// The popup's rows with one row's text replaced: what the style's own
// drawing of the rows is handed for a row it would cut. The row keeps its
// place, so the style still marks the chosen row.
class OneRowReplaced : public QAbstractListModel {
public:
    void Replace(const QAbstractItemModel* rows, int row, const QString& text)
    {
        rows_ = rows;
        row_ = row;
        text_ = text;
    }
    QModelIndex Index(int row) const { return index(row, 0); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() || !rows_ ? 0 : rows_->rowCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.row() == row_ && role == Qt::DisplayRole) return text_;
        return rows_ ? rows_->data(rows_->index(index.row(), 0), role) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return rows_ ? rows_->flags(rows_->index(index.row(), 0)) : Qt::NoItemFlags;
    }

private:
    const QAbstractItemModel* rows_ = nullptr;
    int row_ = -1;
    QString text_;
};

// Draws the open list's rows as the style does, a row too wide for the list
// (wider than the screen) with its start and its end.
class CutRowDelegate : public QAbstractItemDelegate {
public:
    CutRowDelegate(FittingPopupMenu& popup, QAbstractItemDelegate*& drawn)
        : QAbstractItemDelegate(&popup), popup_(popup), drawn_(drawn)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString shown = popup_.ListRowText(index.row(), ShownWidth(option));
        if (shown == popup_.itemText(index.row())) {
            drawn_->paint(painter, option, index);
            return;
        }
        replaced_.Replace(index.model(), index.row(), shown);
        drawn_->paint(painter, option, replaced_.Index(index.row()));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return drawn_->sizeHint(option, index);
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        return drawn_->editorEvent(event, model, option, index);
    }
    // Over a row shown cut, the whole row.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            const QString text = popup_.itemText(index.row());
            if (popup_.ListRowText(index.row(), ShownWidth(option)) != text) {
                QToolTip::showText(event->globalPos(), NameInRoom::ToolTip(text), view->viewport(), option.rect);
                return true;
            }
        }
        return drawn_->helpEvent(event, view, option, index);
    }

private:
    // A list that lays its rows out as wide as their texts shows them only
    // as far as its viewport goes.
    static int ShownWidth(const QStyleOptionViewItem& option)
    {
        const auto* list = qobject_cast<const QAbstractItemView*>(option.widget);
        if (!list) return option.rect.width();
        return std::min(option.rect.right(), list->viewport()->width() - 1) - option.rect.left() + 1;
    }

    FittingPopupMenu& popup_;
    QAbstractItemDelegate*& drawn_;
    mutable OneRowReplaced replaced_;
};

}  // namespace

FittingPopupMenu::FittingPopupMenu(QWidget* parent)
    : PopupMenu(parent), fitter_(*this, [this](FontFitter::Change change) { Refit(change); })
{
    cutRows_ = new CutRowDelegate(*this, styleRows_);
    DesignFontChanged();
    connect(this, &QComboBox::currentTextChanged, this, [this] { Fit(); });
}

FittingPopupMenu::~FittingPopupMenu() = default;

bool FittingPopupMenu::Fits(const QString& text, const QFont& font) const
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text)) <= TextRoom();
}

int FittingPopupMenu::TextRoom() const
{
    // As the style draws the closed popup's text: in its field, a pixel in
    // from either side.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return field.width() - 2;
}

void FittingPopupMenu::DesignFontChanged()
{
    listRowMargin_ = -1;
    const QFont listFont = ListFont();
    if (listReady_) view()->setFont(listFont);
    if (auto* rows = qobject_cast<PopupRows*>(model())) rows->SetRowFont(listFont);
    Fit(true);
}

QFont FittingPopupMenu::ListFont() const
{
    // The open list keeps the design font whatever size the closed popup
    // draws at: every attribute of it is the list's own, and its rows say it
    // to the style, which would otherwise draw them in the popup's font.
    QFont listFont = fitter_.Design();
    listFont.setResolveMask(QFont::AllPropertiesResolved);
    return listFont;
}

bool FittingPopupMenu::ListMade() const
{
    // The toolkit makes the open list inside a frame of the popup's own.
    return findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

void FittingPopupMenu::ReadyList()
{
    if (listReady_) return;
    listReady_ = true;
    // Every row is one line in one font: the list lays its rows out without
    // measuring each of them.
    if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
    ShowRowsCut(true);
    // The frame around the list has the popup's font, as the toolkit gives
    // it on a change of font.
    if (QWidget* frame = view()->window(); frame != window()) frame->setFont(font());
    view()->setFont(ListFont());
}

void FittingPopupMenu::Fit(bool force)
{
    // The size is read, not taken from resize events: a hidden popup has
    // its size at once and its resize event only when it is shown.
    const QString text = currentText();
    if (!force && text == fittedText_ && size() == fittedSize_ && marks_ == NameInRoom::MarksChanged()) return;
    fittedText_ = text;
    fittedSize_ = size();
    marks_ = NameInRoom::MarksChanged();

    const Shows shows = ShownOf(text, NameInRoom::KeptIn(currentData(NameInRoom::KeptRole)));
    fitter_.ShowAt(shows.PixelSize);
    shown_ = shows.Text == text ? QString() : shows.Text;
    setToolTip(shown_.isEmpty() ? QString() : NameInRoom::ToolTip(text));
    update();
}

FittingPopupMenu::Shows FittingPopupMenu::ShownOf(const QString& text, NameKept kept, bool marked)
{
    const int room = TextRoom();
    // A name that fits whole is found from the widths every popup of this
    // design shares; else it is drawn as any name in a room.
    const bool mark = marked && NameInRoom::Marked(text);
    if (const int fitting = mark ? 0 : fitter_.LargestFittingWidth(text, room); fitting > 0) return {text, fitting};
    auto fits = [room](const QString& shown, const QFont& font) {
        return std::ceil(QFontMetricsF(font).horizontalAdvance(shown)) <= room;
    };
    const NameInRoom::Drawing drawing = mark ? NameInRoom::Of(text, fitter_.Design(), fits, kept)
                                             : NameInRoom::Unmarked(text, fitter_.Design(), fits, kept);
    return {drawing.Text, LegibleFont::PixelSize(drawing.Font)};
}

void FittingPopupMenu::RowsChanged()
{
    // Changes made with the popup's signals blocked are fitted here.
    Fit(!shown_.isEmpty());
}


void FittingPopupMenu::ShowRowsCut(bool cut)
{
    if (!listReady_) return;
    if (cut) {
        QAbstractItemDelegate* drawing = itemDelegate();
        if (drawing == cutRows_) return;
        styleRows_ = drawing;
        setItemDelegate(cutRows_);
    } else if (itemDelegate() == cutRows_) {
        setItemDelegate(styleRows_);
    }
}

void FittingPopupMenu::Refit(FontFitter::Change change)
{
    switch (change) {
    case FontFitter::Change::Design:
        DesignFontChanged();
        break;
    case FontFitter::Change::Style:
        listRowMargin_ = -1;
        Fit(true);
        break;
    case FontFitter::Change::Size:
        Fit();
        break;
    }
}

void FittingPopupMenu::changeEvent(QEvent* event)
{
    const bool style = event->type() == QEvent::StyleChange;
    if (style) ShowRowsCut(false);
    // A new font before the list is made, and before the toolkit was asked
    // the popup's size, is the closed popup's alone: the toolkit would make
    // the list only to give it the font, which ReadyList gives it when it is
    // first opened.
    if (event->type() == QEvent::FontChange && !sized_ && !ListMade()) QWidget::changeEvent(event);
    else PopupMenu::changeEvent(event);
    if (style) ShowRowsCut(true);
    fitter_.Handle(*event);
}

void FittingPopupMenu::resizeEvent(QResizeEvent* event)
{
    PopupMenu::resizeEvent(event);
    fitter_.Handle(*event);
}

QString FittingPopupMenu::DisplayedText() const
{
    return shown_.isEmpty() ? currentText() : shown_;
}

void FittingPopupMenu::showPopup()
{
    ReadyList();
    PopupMenu::showPopup();
    WidenList();
}

QSize FittingPopupMenu::sizeHint() const
{
    sized_ = true;
    return PopupMenu::sizeHint();
}

QSize FittingPopupMenu::minimumSizeHint() const
{
    sized_ = true;
    return PopupMenu::minimumSizeHint();
}

QString FittingPopupMenu::ListRowText(int row, int rowWidth)
{
    ReadyList();
    const QString text = itemText(row);
    const int width = fitter_.Widths().Width(text, fitter_.DesignPixelSize());
    // What a row takes beside its text is the same for every row: found
    // once the list opens, not again for each row it draws.
    if (listRowMargin_ < 0) listRowMargin_ = ListRowWidth(row, width) - width;
    const int room = rowWidth - listRowMargin_;
    if (width <= room && !NameInRoom::Marked(text)) return text;
    // The open list draws every row in its one design type.
    const QFontMetricsF metrics(fitter_.Design());
    return NameInRoom::AtDesign(
        text, fitter_.Design(),
        [&](const QString& shown, const QFont&) { return std::ceil(metrics.horizontalAdvance(shown)) <= room; },
        NameInRoom::KeptIn(itemData(row, NameInRoom::KeptRole)));
}

int FittingPopupMenu::ListRowWidth(int row, int textWidth) const
{
    QStyleOptionComboBox combo;
    initStyleOption(&combo);
    if (!style()->styleHint(QStyle::SH_ComboBox_Popup, &combo, this)) {
        // Rows drawn as list items: the list's own measure of the row.
        return view()->sizeHintForIndex(model()->index(row, modelColumn(), rootModelIndex())).width();
    }
    // Rows drawn as menu items, which the style sizes by their contents as
    // a menu does.
    QStyleOptionMenuItem item;
    item.initFrom(view());
    item.font = fitter_.Design();
    item.fontMetrics = QFontMetrics(fitter_.Design());
    item.text = itemText(row);
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.maxIconWidth = iconSize().width() + 4;
    const QSize contents(textWidth, item.fontMetrics.height());
    return style()->sizeFromContents(QStyle::CT_MenuItem, &item, contents, this).width();
}

void FittingPopupMenu::WidenList()
{
    QWidget* list = view()->window();
    if (count() == 0 || list == window() || !list->isVisible()) return;
    // The widest row at the design size, each text measured once for every
    // popup that lists it.
    TextWidthCache& widths = fitter_.Widths();
    const int designSize = fitter_.DesignPixelSize();
    int widest = 0, widestWidth = -1;
    for (int row = 0; row < count(); ++row) {
        const int width = widths.Width(itemText(row), designSize);
        if (width > widestWidth) {
            widest = row;
            widestWidth = width;
        }
    }
    QRect placed = list->geometry();
    listRowMargin_ = ListRowWidth(widest, widestWidth) - widestWidth;
    placed.setWidth(placed.width() + std::max(0, widestWidth + listRowMargin_ - view()->viewport()->width()));
    // Within the screen, where the style may have placed it a little beyond.
    if (const QScreen* shownOn = screen()) {
        const QRect room = shownOn->availableGeometry();
        placed.setWidth(std::min(placed.width(), room.width()));
        if (placed.right() > room.right()) placed.moveRight(room.right());
        if (placed.left() < room.left()) placed.moveLeft(room.left());
    }
    if (placed != list->geometry()) list->setGeometry(placed);
}

void FittingPopupMenu::paintEvent(QPaintEvent* event)
{
    // Whatever changed the text without a signal is drawn fitted all the same.
    Fit();
    if (shown_.isEmpty()) {
        PopupMenu::paintEvent(event);
        return;
    }
    // As the popup paints itself, with the whole words of the chosen row.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = shown_;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
