#pragma once

#include <QFont>
#include <QLineEdit>
#include <QString>

// A single-line field for names and other words. QLineEdit scrolls a text
// written into it to its end, so a long one showed its last letters and cut
// its first in half ("999 ml reservoir" for "Model 1 with 9999 ml
// reservoir"); a text the program writes here shows its start instead, where
// it is edited. Outside the field's editing (without the focus) a text too
// long for it is drawn as the rule for names draws it (NameInRoom: whole in
// a smaller type down to the legible floor, else what that floor shows of
// it), never its start alone. While the text does not fit, the whole of it
// is the field's tooltip, kept up to date as the text, the width and the
// font change.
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
    // The type it draws that in.
    QFont DisplayedFont() const;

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
};
