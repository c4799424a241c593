#pragma once

#include "widgets/NameElision.h"

#include <QFont>
#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>

// A single-line field for names and other words. QLineEdit scrolls a text
// written into it to its end, so a long one showed its last letters and cut
// its first in half ("999 ml reservoir" for "Model 1 with 9999 ml
// reservoir"); a text the program writes here shows its start instead, where
// it is edited. Outside the field's editing (without the focus) a text too
// long for it shows its start and its end with "…" between (NameElision),
// never its start alone, told apart from the texts it is given as others
// (the same column of the other records, where the record binding shows
// one), in a smaller type down to the legible floor where the room would show
// no more than the words that tell it apart. While the text does not fit, the whole of it is the
// field's tooltip, kept up to date as the text, the width and the font change.
class TextField : public QLineEdit {
    Q_OBJECT

public:
    explicit TextField(QWidget* parent = nullptr);

    // Writes the text into any single-line field and shows its start.
    static void Write(QLineEdit* field, const QString& text);

    // Whether the text shows whole in the field's room at its font.
    bool ShowsWhole() const;
    // What the field draws of its text: all of it while it has the focus
    // (scrolled as it is edited) or where it fits, else its start and its end.
    QString DisplayedText() const;
    // The texts what it shows must not look like, asked for when a text is
    // first shown cut.
    void SetOthers(std::function<QStringList()> others);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateToolTip();
    // The line the text is drawn on, as QLineEdit places it.
    QRect TextLine() const;
    bool Fits(const QString& text, const QFont& font) const;
    // What the field draws of its text, and in which type.
    struct Drawing {
        QString text;
        QFont font;
    };
    Drawing Drawn() const;

    std::function<QStringList()> others_;
    mutable std::optional<NameElision::Others> othersFound_;
};
