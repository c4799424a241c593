#include "widgets/KeptBackdrop.h"

#include <QBackingStore>
#include <QEvent>
#include <QGroupBox>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <cmath>
#include <utility>

KeptBackdrop::KeptBackdrop(QWidget* control, QWidget* top)
    : QObject(control), control_(control), top_(top), window_(control->window())
{
    setObjectName(QStringLiteral("KeptBackdrop"));
    control->installEventFilter(this);
    window_->installEventFilter(this);
}

bool KeptBackdrop::Kept() const
{
    return !copy_.isNull() && control_->testAttribute(Qt::WA_OpaquePaintEvent);
}

KeptBackdrop::Look KeptBackdrop::Now() const
{
    Look look;
    if (!top_ || control_->isWindow() || !control_->isVisible()) return look;
    look.ratio = control_->devicePixelRatioF();
    look.place = QRect(control_->mapTo(top_, QPoint()), control_->size());
    look.keyboardFocusChange = control_->window()->testAttribute(Qt::WA_KeyboardFocusChange);
    const QWidget* above = control_;
    for (const QWidget* under = control_->parentWidget();; above = under, under = under->parentWidget()) {
        if (!under || under->isWindow()) return {};
        // A widget drawn before the control, where it lies, is no part of
        // what is kept: it may change by itself.
        const QRect place(control_->mapTo(under, QPoint()), control_->size());
        for (const QObject* child : under->children()) {
            if (child == above) break;
            if (!child->isWidgetType()) continue;
            const auto* sibling = static_cast<const QWidget*>(child);
            if (!sibling->isWindow() && sibling->isVisible() && sibling->geometry().intersects(place)) return {};
        }
        const auto* box = under->metaObject() == &QGroupBox::staticMetaObject ? static_cast<const QGroupBox*>(under) : nullptr;
        if (!box && under->metaObject() != &QWidget::staticMetaObject) return {};
        // A checkable box has its check box inside.
        if (box && box->isCheckable()) return {};
        Level level;
        level.widget = under;
        level.geometry = under->geometry();
        level.palette = under->palette().cacheKey();
        level.group = under->palette().currentColorGroup();
        level.fills = under->autoFillBackground();
        // A plain widget draws nothing but its filling; a box draws its look.
        if (box) level.box = GroupBoxLook::Of(*box);
        look.levels.push_back(level);
        if (under == top_) {
            // The top covers all behind it with one solid colour.
            const QBrush& brush = under->palette().brush(under->backgroundRole());
            if (box || !level.fills || brush.style() != Qt::SolidPattern || !brush.isOpaque()) return {};
            break;
        }
        if (level.fills) return {};
    }
    look.drawable = true;
    return look;
}

bool KeptBackdrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::UpdateRequest) {
        // Before the window paints: a control whose background changed is
        // drawn over it as before, so the widgets behind draw it.
        if (control_->testAttribute(Qt::WA_OpaquePaintEvent)) {
            checked_ = Now() == look_;
            if (!checked_) {
                Drop();
                SetOpaque(false);
            }
        }
    } else if (watched == control_ && event->type() == QEvent::Paint) {
        Paint(static_cast<QPaintEvent*>(event)->region());
    } else if (watched == control_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // Qt moves an opaque widget's pixels as they are, background and
        // all; the control is drawn again where it now lies.
        if (control_->testAttribute(Qt::WA_OpaquePaintEvent)) {
            Drop();
            SetOpaque(false);
            control_->update();
        }
    }
    return false;
}

void KeptBackdrop::Paint(const QRegion& region)
{
    const bool opaque = control_->testAttribute(Qt::WA_OpaquePaintEvent);
    // The widgets behind have just been drawn here. Taken from the control's
    // second whole paint on: the first is the window's own, which draws once
    // at its start and may never see a key.
    if (!opaque
        && (!(QRegion(control_->rect()) - region).isEmpty() || !control_->isActiveWindow()
            || !std::exchange(paintedWhole_, true)))
        return;
    QPainter painter(control_);
    QBackingStore* store = window_ ? window_->backingStore() : nullptr;
    const QPaintEngine* engine = painter.paintEngine();
    // On the window's own store, not a grab's or a printer's.
    auto* image = store && engine && store->paintDevice() == engine->paintDevice()
                          && store->paintDevice()->devType() == QInternal::Image
                      ? static_cast<QImage*>(store->paintDevice())
                      : nullptr;
    if (!opaque) {
        if (!image) return;
        const Look look = Now();
        if (!look.drawable || look.ratio != std::floor(look.ratio)) return;
        const QTransform toStore = painter.deviceTransform();
        if (toStore.type() > QTransform::TxScale) return;
        const QRect source = toStore.mapRect(QRectF(control_->rect())).toAlignedRect();
        if (!image->rect().contains(source)) return;
        copy_ = image->copy(source);
        copy_.setDevicePixelRatio(look.ratio);
        look_ = look;
        // Once this paint is over: Qt has already chosen what to draw of it.
        if (!queued_) {
            queued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    queued_ = false;
                    if (!copy_.isNull() && Now() == look_) SetOpaque(true);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    // Checked as the window's paint began, or now.
    if (image && !copy_.isNull() && (std::exchange(checked_, false) || Now() == look_)) {
        painter.drawImage(QPoint(0, 0), copy_);
        return;
    }
    // A grab or a print, or a change not yet seen: the widgets behind draw
    // themselves here, as Qt would have drawn them.
    DrawBehind(painter, region);
    if (image) {
        Drop();
        QMetaObject::invokeMethod(this, [this] { SetOpaque(false); }, Qt::QueuedConnection);
    }
}

void KeptBackdrop::DrawBehind(QPainter& painter, const QRegion& region) const
{
    std::vector<QWidget*> chain;
    for (QWidget* under = control_->parentWidget(); under; under = under->parentWidget()) {
        chain.push_back(under);
        if (under == top_ || under->isWindow()) break;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        QWidget* under = *it;
        const QPoint at = control_->mapTo(under, QPoint());
        const QRegion source = region.translated(at);
        under->render(&painter, painter.deviceTransform().map(region.boundingRect().topLeft()), source,
                      under == top_ ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
}

void KeptBackdrop::Drop()
{
    copy_ = QImage();
    look_ = Look();
}

void KeptBackdrop::SetOpaque(bool opaque)
{
    if (control_->testAttribute(Qt::WA_OpaquePaintEvent) != opaque) control_->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}
