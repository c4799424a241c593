#pragma once

#include <QGroupBox>

class QPaintEvent;

// A group box drawn as QGroupBox draws itself, in bands of lines: Qt's
// raster engine hands every blend taller than 96 lines to its thread pool
// and waits for it, and for a small window's boxes (the library's) the
// hand-offs and the threads they start cost more than the blends. The pixels
// are the same.
class BandedGroupBox : public QGroupBox {
public:
    static constexpr int BandLines = 64;

    explicit BandedGroupBox(const QString& title, QWidget* parent = nullptr) : QGroupBox(title, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
