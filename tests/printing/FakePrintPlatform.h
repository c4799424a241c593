#pragma once

#include "printing/PageSurface.h"
#include "printing/PrintPlatform.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class ModalLoop;
class QPrinter;
class QWidget;

// One thing a page received, with the font as it stood.
struct Drawn {
    enum Kind { Text, Line, Picture, NewPage };
    Kind kind = Text;
    QString text;
    int page = 0;
    int x = 0, y = 0;
    // Text: the wrap width. Line: the end point. Pictures: the destination size.
    int wrap = 0, x2 = 0, y2 = 0, width = 0, height = 0;
    QRect source;
    double size = 0;
    bool bold = false, italic = false;
    // The wait cursor was shown while it was drawn.
    bool waitCursor = false;
    QImage image;
};

// Answers the printer's dialogs without opening any: a confirmed print
// dialog sends the job to a new PDF file in the folder, and every drawing
// call of the job is recorded as well.
class FakePrintPlatform : public PrintPlatform {
public:
    // Opens no dialog: the loop is never run.
    FakePrintPlatform(QString folder, ModalLoop& loop) : PrintPlatform(loop), folder_(std::move(folder)) {}

    // The next print dialogs' answers (false cancels); with none left, Print.
    std::deque<bool> PrintAnswers;
    // What the user changes in the page-setup dialogs, and the answer.
    std::function<void(QPrinter&)> PageSetupChoice;
    bool PageSetupAnswer = true;

    QList<QPrinter*> PageSetupsShown;
    QList<QWidget*> PageSetupParents;
    // The setup each print dialog was given (null: none yet).
    QList<QPrinter*> PrintSetups;
    QList<QWidget*> PrintParents;
    // The PDF of each confirmed print dialog.
    QStringList Written;
    // What the last confirmed job drew.
    std::vector<Drawn> Drawing;
    // Runs at each drawing call of a confirmed job, once it is recorded.
    std::function<void(const Drawn&)> WhileDrawing;
    // The texts the last confirmed job broke into lines (PageSurface::WrapsMade),
    // its measuring included; set when the job ends.
    qint64 JobWraps = -1;
    // The last confirmed job's dots per inch, and its printable area on the
    // paper in points.
    int JobResolution = 0;
    QRectF JobPrintable;

    std::shared_ptr<QPrinter> NewPageSetup() override;
    bool PageSetupDialog(QPrinter& setup, QWidget* parent) override;
    std::shared_ptr<PageSurface> PrintDialog(const std::shared_ptr<QPrinter>& setup, QWidget* parent) override;

    // The recorded texts, in drawing order.
    QList<Drawn> Texts() const;
    QList<Drawn> Of(Drawn::Kind kind) const;
    // The first recorded text equal to the one given; fails the test when none.
    Drawn TextDrawn(const QString& text) const;

private:
    QString folder_;
};
