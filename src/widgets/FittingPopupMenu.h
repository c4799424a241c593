#pragma once

#include "widgets/PopupMenu.h"
#include "widgets/FontFitter.h"
#include "widgets/NameElision.h"

#include <QFont>
#include <QStringList>

class QAbstractItemDelegate;

// A popup menu that shows its chosen row whole. The closed popup fits the
// one text it shows: at the design size whenever that fits its field, else
// at the largest smaller size that does, never below
// LegibleFont::SmallestPixelSize; a row too long even then shows its start
// and as much of it as the rule for names shows at that size (NameInRoom),
// with the row's text in the tooltip. The open list shows every row at the
// design size, as wide as its widest row within the screen; a row wider than
// the screen shows what the same rule shows at the design size.
//
// Each text is measured once (TextWidthCache, shared by every popup of the
// same design font), so filling a popup costs time linear in its rows
// whatever the names.
class FittingPopupMenu : public PopupMenu {
    Q_OBJECT

public:
    explicit FittingPopupMenu(QWidget* parent = nullptr);
    ~FittingPopupMenu() override;

    // Whether a text fits the closed popup in the font.
    bool Fits(const QString& text, const QFont& font) const;
    // What the closed popup shows of the chosen row.
    QString DisplayedText() const;
    // What the closed popup shows of a text as its row, and the pixel size
    // it draws it at; with its mark where the name is marked, when asked.
    struct Shows {
        QString Text;
        int PixelSize;
    };
    Shows ShownOf(const QString& text, NameKept kept = {}, bool marked = true);
    // The width the closed popup's field gives its text.
    int TextRoom() const;
    // The font the rows are designed in, which the open list shows.
    const QFont& DesignFont() const { return fitter_.Design(); }
    // What the open list shows of a row drawn in that much of its width.
    QString ListRowText(int row, int rowWidth);

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void RowsChanged() override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void DesignFontChanged();
    void Refit(FontFitter::Change change);
    // Fits the closed popup to its text; again only when the text or the
    // popup's size changed, unless forced.
    void Fit(bool force = false);
    // The width the open list gives a row whose text is that wide at the
    // design size, as the style draws the list's rows.
    int ListRowWidth(int row, int textWidth) const;
    // The open list as wide as its widest row, within the screen.
    void WidenList();
    // The style's own drawing of the open list's rows, under the one that
    // cuts a row too wide for the screen; given back to the style while it
    // changes, since it chooses its drawing by the kind it finds.
    void ShowRowsCut(bool cut);
    // The open list is made when the popup first opens, not with it: a window
    // of popups starts without their lists. This readies it to draw as
    // designed, whether this popup or the toolkit made it.
    void ReadyList();
    QFont ListFont() const;
    bool ListMade() const;

    FontFitter fitter_;
    QString fittedText_;
    QSize fittedSize_;
    int marks_ = 0;
    // What shows of the chosen row where it does not show whole.
    QString shown_;
    // What a row of the open list takes beside its text; -1 until known.
    int listRowMargin_ = -1;
    QAbstractItemDelegate* styleRows_ = nullptr;
    QAbstractItemDelegate* cutRows_ = nullptr;
    bool listReady_ = false;
    // Whether the toolkit was asked the popup's size, which it keeps until
    // the font changes.
    mutable bool sized_ = false;
};
