#include "calculator/MainWindowLayout.h"

#include "widgets/Menu.h"
#include "widgets/Pictures.h"
#include "widgets/PopupMenu.h"
#include "base/Units.h"
#include "calculator/MainWindow.h"
#include "widgets/DoubleTextField.h"
#include "widgets/FieldMask.h"
#include "widgets/GroupBoxLook.h"
#include "widgets/IntegerTextField.h"
#include "widgets/KeptBackdrop.h"
#include "widgets/TextField.h"
#include "dialogs/DialogWindow.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSlider>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

MainWindowLayout MakeDesign()
{
    using C = MainWindowControl;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const QString number = QStringLiteral("9999.9999");
    const QString zero = QStringLiteral("0");
    const QString info = QStringLiteral("Info: ");

    MainWindowLayout design;
    design.ContentSize = QSize(788, 801);
    design.RowControls = {
        {.ControlKind = C::RowNumber, .Name = QStringLiteral("Label1"), .Rect = {43, -2, 15, 20}, .Alignment = right},
        {.ControlKind = C::Popup, .Name = QStringLiteral("DrugPopupMenu"), .Rect = {65, 0, 120, 18},
         .Text = MainWindow::SelectDrugText(), .Indexed = true},
        {.ControlKind = C::Slider, .Name = QStringLiteral("DesiredDoseSlider"), .Rect = {191, -5, 140, 23}, .TextSize = 0,
         .Enabled = false, .Indexed = true},
        {.ControlKind = C::Label, .Name = QStringLiteral("DesiredDoseInfoLabel"), .Rect = {191, 19, 140, 16}, .Text = info,
         .TextSize = 9, .Alignment = left, .Enabled = false, .Indexed = true},
        {.ControlKind = C::DoubleField, .Name = QStringLiteral("DesiredDoseTextField"), .Rect = {336, 0, 60, 18}, .Text = zero,
         .Mask = number, .Alignment = Qt::AlignRight, .Enabled = false, .Indexed = true},
        {.ControlKind = C::Slider, .Name = QStringLiteral("ConcentrationSlider"), .Rect = {399, -5, 140, 23}, .TextSize = 0,
         .Enabled = false, .Indexed = true, .IndependentOnly = true},
        {.ControlKind = C::Label, .Name = QStringLiteral("ConcentrationInfoLabel"), .Rect = {400, 19, 139, 16}, .Text = info,
         .TextSize = 9, .Alignment = left, .Enabled = false, .IndependentOnly = true},
        // Only the independent drug's concentration is typed; the others are results.
        {.ControlKind = C::DoubleField, .Name = QStringLiteral("ConcentrationTextField"), .Rect = {543, 0, 60, 18}, .Text = zero,
         .Mask = number, .Alignment = Qt::AlignRight, .Enabled = false, .Entry = C::TypedInIndependentRow, .Indexed = true},
        {.ControlKind = C::DoubleField, .Name = QStringLiteral("RateTextField"), .Rect = {612, 0, 60, 18}, .Text = zero,
         .Alignment = Qt::AlignRight, .Enabled = false, .Entry = C::Result, .IndependentOnly = true},
        {.ControlKind = C::DoubleField, .Name = QStringLiteral("ActualDailyDoseTextField"), .Rect = {681, 0, 60, 18}, .Text = zero,
         .Alignment = Qt::AlignRight, .Enabled = false, .Entry = C::Result, .Indexed = true},
    };

    design.Controls = {
        {.ControlKind = C::GroupBox, .Name = QStringLiteral("GroupBox4"), .Rect = {25, 167, 739, 72},
         .Text = QStringLiteral("Independent Drug")},
        {.ControlKind = C::DrugRows, .Name = QStringLiteral("DrugRows"), .Parent = QStringLiteral("GroupBox4"), .FirstRow = 0, .LastRow = 0},
        {.ControlKind = C::Picture, .Name = QStringLiteral("LogoCanvas"), .Rect = {25, 20, 114, 114}, .TextSize = 0,
         .Image = Tavrin_Icon_114px},
        {.ControlKind = C::GroupBox, .Name = QStringLiteral("GroupBox5"), .Rect = {25, 251, 739, 340},
         .Text = QStringLiteral("Dependent Drugs")},
        {.ControlKind = C::DrugRows, .Name = QStringLiteral("DrugRows"), .Parent = QStringLiteral("GroupBox5"), .FirstRow = 1, .LastRow = 7},

        // The column captions end where the independent-drug box begins, the
        // two-line one where the combination box ends.
        {.ControlKind = C::Label, .Name = QStringLiteral("Label9"), .Rect = {679, 131, 60, 36},
         .Text = Units::Caption(u"Actual Daily Dose with PTM", Units::Milligrams), .Alignment = left, .WordWrap = true},
        {.ControlKind = C::Label, .Name = QStringLiteral("Label8"), .Rect = {607, 147, 60, 20},
         .Text = Units::Caption(u"Rate", Units::MillilitresPerDay), .Alignment = left},
        {.ControlKind = C::Label, .Name = QStringLiteral("Label7"), .Rect = {395, 147, 126, 20},
         .Text = Units::Caption(u"Concentration", Units::MilligramsPerMillilitre), .Alignment = left},
        {.ControlKind = C::Label, .Name = QStringLiteral("StaticText1"), .Rect = {188, 147, 138, 20},
         .Text = Units::Caption(u"Desired Dose per Day", Units::Milligrams), .Alignment = left},
        {.ControlKind = C::Picture, .Name = QStringLiteral("ProgramNameCanvas"), .Rect = {164, 20, 224, 59}, .TextSize = 0,
         .Image = Program224x59},

        // Shown while a stored combination is open.
        {.ControlKind = C::GroupBox, .Name = QStringLiteral("CurrentMedicationCombinationGroupBox"), .Rect = {164, 84, 600, 47},
         .Text = QStringLiteral("Current Medication Combination"), .Visible = false},
        {.ControlKind = C::TextField, .Name = QStringLiteral("CurrentMedicationCombinationInfoField"),
         .Parent = QStringLiteral("CurrentMedicationCombinationGroupBox"), .Rect = {347, 104, 408, 18}},
        {.ControlKind = C::TextField, .Name = QStringLiteral("CurrentMedicationCombinationNameField"),
         .Parent = QStringLiteral("CurrentMedicationCombinationGroupBox"), .Rect = {174, 104, 160, 18}},
        {.ControlKind = C::Picture, .Name = QStringLiteral("CompanyNameCanvas"), .Rect = {515, 20, 240, 35}, .TextSize = 0,
         .Image = CompanyName240x35},
        {.ControlKind = C::Label, .Name = QStringLiteral("CopyrightNameLabel"), .Rect = {25, 778, 739, 15}, .Alignment = left},

        {.ControlKind = C::GroupBox, .Name = QStringLiteral("GroupBox1"), .Rect = {25, 604, 739, 162},
         .Text = QStringLiteral("Pump Parameters")},
        {.ControlKind = C::Popup, .Name = QStringLiteral("PumpPopupMenu"), .Parent = QStringLiteral("GroupBox1"),
         .Rect = {43, 629, 265, 18}, .Text = QStringLiteral("<Select Pump>")},
        {.ControlKind = C::Label, .Name = QStringLiteral("PumpInfoLabel"), .Parent = QStringLiteral("GroupBox1"),
         .Rect = {43, 650, 265, 111}, .TextSize = 9, .Alignment = Qt::AlignLeft | Qt::AlignTop, .WordWrap = true},
        // The three boxes sit on a canvas, not directly in the pump box, so
        // that each keeps its own font.
        {.ControlKind = C::Panel, .Name = QStringLiteral("Canvas1"), .Parent = QStringLiteral("GroupBox1"),
         .Rect = {321, 626, 434, 125}, .TextSize = 0},
        // As wide as the PTM box, so that its fields show four-digit days.
        {.ControlKind = C::GroupBox, .Name = QStringLiteral("GroupBox2"), .Parent = QStringLiteral("Canvas1"),
         .Rect = {614, 631, 137, 114}, .Text = QStringLiteral("Calculated Refill Interval")},
        {.ControlKind = C::Label, .Name = QStringLiteral("Label21"), .Parent = QStringLiteral("GroupBox2"), .Rect = {621, 692, 81, 20},
         .Text = Units::Caption(u"With PTM", Units::Days), .Alignment = left},
        // Four-digit days at the design size; longer intervals shrink, and
        // beyond what is legible read as more than their nines.
        {.ControlKind = C::IntegerField, .Name = QStringLiteral("RefillIntervalWithPTM"), .Parent = QStringLiteral("GroupBox2"),
         .Rect = {703, 694, 41, 18}, .Text = zero, .Mask = QStringLiteral("999"), .Alignment = Qt::AlignRight,
         .Entry = C::Result},
        {.ControlKind = C::IntegerField, .Name = QStringLiteral("RefillIntervalWithoutPTM"), .Parent = QStringLiteral("GroupBox2"),
         .Rect = {703, 673, 41, 18}, .Text = zero, .Mask = QStringLiteral("999"), .Alignment = Qt::AlignRight,
         .Entry = C::Result},
        {.ControlKind = C::Label, .Name = QStringLiteral("Label20"), .Parent = QStringLiteral("GroupBox2"), .Rect = {621, 671, 81, 20},
         .Text = Units::Caption(u"Without PTM", Units::Days), .Alignment = left},
        {.ControlKind = C::GroupBox, .Name = QStringLiteral("GroupBox3"), .Parent = QStringLiteral("Canvas1"),
         .Rect = {327, 631, 132, 114}, .Text = QStringLiteral("Reservoir Volume")},
        {.ControlKind = C::Label, .Name = QStringLiteral("Label22"), .Parent = QStringLiteral("GroupBox3"), .Rect = {337, 671, 61, 20},
         .Text = Units::Caption(u"Volume", Units::Millilitres), .Alignment = right},
        {.ControlKind = C::IntegerField, .Name = QStringLiteral("ReservoirVolume"), .Parent = QStringLiteral("GroupBox3"),
         .Rect = {410, 673, 40, 18}, .Text = QStringLiteral("1"), .Mask = QStringLiteral("9999"), .Alignment = Qt::AlignRight},
        {.ControlKind = C::GroupBox, .Name = QStringLiteral("PTMGroupBox"), .Parent = QStringLiteral("Canvas1"),
         .Rect = {468, 631, 137, 114}, .Text = QStringLiteral("PTM")},
        {.ControlKind = C::IntegerField, .Name = QStringLiteral("PTMPercentDailyDose"), .Parent = QStringLiteral("PTMGroupBox"),
         .Rect = {566, 694, 30, 18}, .Text = QStringLiteral("10"), .Mask = QStringLiteral("999"), .Alignment = Qt::AlignRight},
        {.ControlKind = C::IntegerField, .Name = QStringLiteral("PTMLockoutHours"), .Parent = QStringLiteral("PTMGroupBox"),
         .Rect = {566, 673, 30, 18}, .Text = QStringLiteral("4"), .Mask = QStringLiteral("999"), .Alignment = Qt::AlignRight},
        {.ControlKind = C::Label, .Name = QStringLiteral("Label19"), .Parent = QStringLiteral("PTMGroupBox"), .Rect = {476, 692, 85, 20},
         .Text = QStringLiteral("% Daily Dose"), .Alignment = right},
        {.ControlKind = C::Label, .Name = QStringLiteral("Label18"), .Parent = QStringLiteral("PTMGroupBox"), .Rect = {476, 671, 85, 20},
         .Text = Units::Caption(u"PTM Lockout", Units::Hours), .Alignment = right},

        // Below the content area, never seen.
        {.ControlKind = C::Label, .Name = QStringLiteral("Label1"), .Rect = {232, 833, 427, 34},
         .Text = QStringLiteral("The reservoir, PTM and refill boxes are children of Canvas1, not of the pump box, "
                                "so that each keeps its own font."),
         .Alignment = left, .WordWrap = true},
    };

    // The combination box, the rows from 0 to 7, then the pump block.
    design.TabOrder = {
        QStringLiteral("CurrentMedicationCombinationNameField"), QStringLiteral("CurrentMedicationCombinationInfoField"),
        QStringLiteral("DrugRows"),
        QStringLiteral("PumpPopupMenu"), QStringLiteral("RefillIntervalWithoutPTM"), QStringLiteral("RefillIntervalWithPTM"),
        QStringLiteral("PTMLockoutHours"), QStringLiteral("PTMPercentDailyDose"), QStringLiteral("ReservoirVolume"),
    };
    design.RowTabOrder = {
        QStringLiteral("DrugPopupMenu"), QStringLiteral("DesiredDoseSlider"), QStringLiteral("DesiredDoseTextField"),
        QStringLiteral("ConcentrationSlider"), QStringLiteral("ConcentrationTextField"), QStringLiteral("RateTextField"),
        QStringLiteral("ActualDailyDoseTextField"),
    };
    return design;
}

}  // namespace

const MainWindowLayout& MainWindowLayout::Design()
{
    static const MainWindowLayout design = MakeDesign();
    return design;
}

QSize MainWindowLayout::DrugPopupSize()
{
    for (const MainWindowControl& control : Design().RowControls) {
        if (control.Name == u"DrugPopupMenu") return control.Rect.size();
    }
    throw std::logic_error("the rows have no drug popup");
}

// ---------------------------------------------------------------- the builder

namespace {

// A group box draws its frame and shading again behind every control inside
// it that changes: on a keystroke that is most of the window's drawing. Once
// the box has drawn a repaint wholly inside its contents area (never the
// caption or the frame's edge) as it now looks, a copy of that area is kept,
// and later such repaints take the copy instead, which gives the same pixels.
// Whatever the box's look depends on is compared first; after any change the
// box draws itself, and the copy is taken again. A window only shown, never
// typed in, takes no copy: the work and the memory wait for the first key.
// Nor does a window another one has just come in front of (a library opened
// from the menu), which repaints as it becomes inactive: no key reaches it.
class GroupBoxCopy : public QObject {
public:
    // Found by this name among the box's children; its "Kept" property tells
    // whether it holds a copy.
    explicit GroupBoxCopy(QGroupBox* box) : QObject(box), box_(box)
    {
        setObjectName(QStringLiteral("GroupBoxCopy"));
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != box_) return false;
        if (event->type() == QEvent::StyleChange) Keep(QImage());
        if (event->type() != QEvent::Paint || taking_) return false;
        const QRegion& region = static_cast<QPaintEvent*>(event)->region();
        const QRect contents = box_->contentsRect();
        const bool inside = std::all_of(region.cbegin(), region.cend(), [&contents](const QRect& rect) {
            return contents.contains(rect);
        });
        if (copy_.isNull() || Now() != look_) {
            Keep(QImage());
            if (inside && !queued_) {
                queued_ = true;
                QMetaObject::invokeMethod(this, [this] { Take(); }, Qt::QueuedConnection);
            }
            return false;
        }
        if (!inside) return false;
        QPainter painter(box_);
        const qreal ratio = copy_.devicePixelRatio();
        for (const QRect& rect : region) {
            const QRect source = rect.translated(-look_.box.contents.topLeft());
            painter.drawImage(rect, copy_,
                              QRectF(source.x() * ratio, source.y() * ratio, source.width() * ratio, source.height() * ratio));
        }
        return true;
    }

private:
    // All a box's drawing of itself depends on.
    struct Look {
        QSize size;
        qreal ratio = 0;
        bool keyboardFocusChange = false;
        GroupBoxLook box;
        bool operator==(const Look&) const = default;
    };

    Look Now() const
    {
        return {.size = box_->size(), .ratio = box_->devicePixelRatioF(),
                .keyboardFocusChange = box_->window()->testAttribute(Qt::WA_KeyboardFocusChange),
                .box = GroupBoxLook::Of(*box_)};
    }

    void Take()
    {
        queued_ = false;
        const Look look = Now();
        // A checkable box, with its check box inside, draws itself; so does a
        // box at a fractional pixel ratio, which may lie between device
        // pixels, where a copy would be drawn differently.
        if (!box_->isVisible() || look.box.checkable || look.box.contents.isEmpty() || look.ratio != std::floor(look.ratio))
            return;
        // Another window is in front: the copy would be of the inactive look,
        // which the box leaves again before any key reaches it.
        if (!look.box.active) return;
        QImage copy((QSizeF(look.box.contents.size()) * look.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        copy.setDevicePixelRatio(look.ratio);
        copy.fill(Qt::transparent);
        taking_ = true;
        // The box alone, without its controls or the window behind it.
        box_->render(&copy, QPoint(), QRegion(look.box.contents), QWidget::RenderFlags());
        taking_ = false;
        Keep(copy);
        look_ = look;
    }

    void Keep(const QImage& copy)
    {
        if (copy_.isNull() != copy.isNull()) setProperty("Kept", !copy.isNull());
        copy_ = copy;
    }

    QGroupBox* box_;
    QImage copy_;
    Look look_;
    bool queued_ = false;
    bool taking_ = false;
};

}  // namespace

void MainWindow::Layout()
{
    const QSize content = MainWindowLayout::Design().ContentSize;
    menus_.InstallIn(menuBar());
    setWindowTitle(UnsavedTitle());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    content_ = new QWidget();
    content_->setFixedSize(content);
    // The content scrolls only where the screen is too small for it; where it
    // fits, the scroll area is exactly its size and shows no scroll bar.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ContentScrollArea"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Not a stop of the Tab key: the focus order stays the table's.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidget(content_);
    // The content area draws the window's own background behind the controls
    // itself, and covers the window and the scroll area whole: a control that
    // changes repaints the content area behind it, never the three widgets
    // under it. Print Window draws it with its background as before.
    content_->setAutoFillBackground(true);
    scroll_->viewport()->setAutoFillBackground(false);
    setCentralWidget(scroll_);
    FitToScreen();
}

// ---------------------------------------------------------------- the screen

namespace {

MainWindow::ScreenArea& ScreenAreaSource()
{
    static MainWindow::ScreenArea source;
    return source;
}

QRect AvailableArea(const QWidget& window)
{
    if (const MainWindow::ScreenArea& source = ScreenAreaSource()) return source(window);
    const QScreen* screen = window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

void MainWindow::SetScreenArea(ScreenArea area)
{
    ScreenAreaSource() = std::move(area);
}

void MainWindow::FitToScreen()
{
    const QSize content = MainWindowLayout::Design().ContentSize;
    const QSize design(content.width(), content.height() + menuBar()->sizeHint().height());
    const QRect available = AvailableArea(*this);
    fittedFrame_ = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize room = available.size().shrunkBy(fittedFrame_);

    QSize size = design;
    if (!room.isEmpty() && (design.width() > room.width() || design.height() > room.height())) {
        // A scroll bar takes its breadth from the other direction.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
        if (design.height() > room.height()) size.rwidth() += bar;
        if (design.width() > room.width()) size.rheight() += bar;
        size = size.boundedTo(room);
    }
    if (minimumSize() != size || maximumSize() != size) {
        setFixedSize(size);
        // Placed at once, not only when shown: the content area has its
        // place in the window from the start, as a printed window needs it.
        layout()->invalidate();
        layout()->activate();
    }

    // Shown, the whole frame lies on the screen's available area.
    if (!isVisible() || room.isEmpty()) return;
    const QRect frame(frameGeometry().topLeft(), size.grownBy(fittedFrame_));
    if (available.contains(frame)) return;
    const int left = qMax(available.left(), qMin(frame.left(), available.right() + 1 - frame.width()));
    const int top = qMax(available.top(), qMin(frame.top(), available.bottom() + 1 - frame.height()));
    move(left, top);
}

bool MainWindow::Scrolls() const
{
    return scroll_->horizontalScrollBar()->isVisible() || scroll_->verticalScrollBar()->isVisible();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!screenWatched_ && windowHandle()) {
        screenWatched_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, &MainWindow::FitToScreen);
    }
    FitToScreen();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The window manager has framed the window since it was fitted.
    if (windowHandle() && windowHandle()->frameMargins() != fittedFrame_) FitToScreen();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // While the content scrolls, the wheel scrolls it: a slider passing
    // under the pointer must not change a dose.
    if (event->type() == QEvent::Wheel && qobject_cast<QSlider*>(watched) && Scrolls()) {
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::CreateControls()
{
    const MainWindowLayout& design = MainWindowLayout::Design();
    // Where each parent's corner lies in the content area.
    QHash<QWidget*, QPoint> origins {{content_, QPoint(0, 0)}};
    for (const MainWindowControl& control : design.Controls) {
        QWidget* parent = control.Parent.isEmpty() ? content_ : Control(control.Parent);
        if (!parent) throw std::logic_error("a main window control is placed in a parent not yet made");
        if (control.ControlKind != MainWindowControl::DrugRows) {
            MakeControl(control, -1, parent, control.Rect, origins);
            continue;
        }
        for (int row = control.FirstRow; row <= control.LastRow; ++row) {
            for (const MainWindowControl& member : design.RowControls) {
                if (member.IndependentOnly && row != 0) continue;
                MakeControl(member, row, parent, member.Rect.translated(0, MainWindowLayout::RowTop(row)), origins);
            }
        }
    }

    KeepCalculationControls();

    QList<QWidget*> order;
    for (const QString& name : design.TabOrder) {
        if (name != u"DrugRows") {
            order << Control(name);
            continue;
        }
        for (int row = 0; row < RowCount; ++row) {
            for (const QString& member : design.RowTabOrder) {
                if (QWidget* control = Control(member, row)) order << control;
            }
        }
    }
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order.at(i - 1), order.at(i));
}

QWidget* MainWindow::MakeControl(const MainWindowControl& design, int row, QWidget* parent, const QRect& rect,
                                 QHash<QWidget*, QPoint>& origins)
{
    using C = MainWindowControl;
    const bool indexed = design.Indexed;
    QWidget* control = nullptr;
    QLineEdit* field = nullptr;
    switch (design.ControlKind) {
    case C::GroupBox: {
        auto* box = new QGroupBox(design.Text);
        new GroupBoxCopy(box);
        control = box;
        break;
    }
    case C::Label:
    case C::RowNumber:
        control = indexed ? new class DesiredDoseInfoLabel(row) : new FittingLabel();
        break;
    case C::Picture: {
        auto* canvas = new QLabel();
        canvas->setPixmap(design.Image());
        control = canvas;
        break;
    }
    case C::Panel:
        control = new QWidget();
        break;
    case C::Popup:
        control = indexed ? new class DrugPopupMenu(row) : new FittingPopupMenu();
        break;
    case C::Slider: {
        QSlider* slider = nullptr;
        if (design.Name == u"DesiredDoseSlider") slider = new class DesiredDoseSlider(row);
        else slider = new class ConcentrationSlider(row);
        slider->setRange(0, 0);
        slider->setSingleStep(1);
        slider->setPageStep(20);
        slider->setTracking(true);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->installEventFilter(this);
        control = slider;
        break;
    }
    case C::DoubleField:
        if (!indexed) field = new DoubleTextField();
        else if (design.Name == u"DesiredDoseTextField") field = new class DesiredDoseTextField(row);
        else if (design.Name == u"ConcentrationTextField") field = new class ConcentrationTextField(row);
        else field = new class ActualDailyDoseTextField(row);
        break;
    case C::IntegerField:
        field = new IntegerTextField();
        break;
    case C::TextField:
        field = new ::TextField();
        break;
    case C::DrugRows:
        throw std::logic_error("drug rows are no control");
    }
    if (field) control = field;

    if (design.ControlKind == C::RowNumber) Register(control, design.Name + QString::number(row));
    else Register(control, design.Name, indexed ? row : -1);
    if (design.TextSize > 0) {
        QFont font = DialogWindow::DesignFont(design.TextSize);
        // The independent drug's number stands out.
        font.setBold(design.ControlKind == C::RowNumber && row == 0);
        control->setFont(font);
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (design.Alignment) label->setAlignment(design.Alignment);
        label->setWordWrap(design.WordWrap);
    }
    if (field) {
        const bool typed = design.Entry == C::Typed || (design.Entry == C::TypedInIndependentRow && row == 0);
        if (design.Alignment) field->setAlignment(design.Alignment);
        field->setReadOnly(!typed);
        if (typed && !design.Mask.isEmpty()) FieldMask::Apply(field, design.Mask);
    }
    control->setEnabled(design.Enabled);

    control->setParent(parent);
    control->setGeometry(QRect(rect.topLeft() - origins.value(parent), rect.size()));
    origins.insert(control, rect.topLeft());
    // The starting text once the control has its font and its place: a text
    // that fits itself to its room does so once, in the room it has.
    if (auto* label = qobject_cast<QLabel*>(control); label && design.ControlKind != C::Picture)
        label->setText(design.ControlKind == C::RowNumber ? QString::number(row) : design.Text);
    if (auto* popup = qobject_cast<PopupMenu*>(control)) {
        popup->AddRow(design.Text);
        popup->SetListIndex(0);
    }
    if (field && !design.Text.isEmpty()) field->setText(design.Text);
    // A key changes fields and nothing behind them.
    if (field) new KeptBackdrop(field, content_);
    if (!design.Visible) control->hide();
    // Every control gets its settings before its handler, so the starting
    // texts run no handler.
    AttachHandler(control);
    return control;
}

void MainWindow::AttachHandler(QWidget* control)
{
    // One handler serves each drug-row array; the member brings its row.
    if (auto* popup = dynamic_cast<class DrugPopupMenu*>(control)) {
        connect(popup, &PopupMenu::Change, this, [this, popup] { DrugPopupMenu_Change(*popup); });
    } else if (auto* slider = dynamic_cast<class DesiredDoseSlider*>(control)) {
        connect(slider, &QSlider::valueChanged, this, [this, slider] { DesiredDoseSlider_ValueChanged(*slider); });
    } else if (auto* concentrationSlider = dynamic_cast<class ConcentrationSlider*>(control)) {
        connect(concentrationSlider, &QSlider::valueChanged, this,
                [this, concentrationSlider] { ConcentrationSlider_ValueChanged(*concentrationSlider); });
    } else if (auto* dose = dynamic_cast<class DesiredDoseTextField*>(control)) {
        connect(dose, &QLineEdit::textChanged, this, [this, dose] { DesiredDoseTextField_TextChange(*dose); });
    } else if (auto* concentration = dynamic_cast<class ConcentrationTextField*>(control)) {
        connect(concentration, &QLineEdit::textChanged, this,
                [this, concentration] { ConcentrationTextField_TextChange(*concentration); });
    } else if (auto* pumpPopup = qobject_cast<PopupMenu*>(control)) {
        connect(pumpPopup, &PopupMenu::Change, this, &MainWindow::PumpPopupMenu_Change);
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        using Handler = void (MainWindow::*)();
        static const QHash<QString, Handler> handlers {
            {QStringLiteral("CurrentMedicationCombinationInfoField"), &MainWindow::CurrentMedicationCombinationInfoField_TextChange},
            {QStringLiteral("CurrentMedicationCombinationNameField"), &MainWindow::CurrentMedicationCombinationNameField_TextChange},
            {QStringLiteral("RefillIntervalWithPTM"), &MainWindow::RefillIntervalWithPTM_TextChange},
            {QStringLiteral("RefillIntervalWithoutPTM"), &MainWindow::RefillIntervalWithoutPTM_TextChange},
            {QStringLiteral("ReservoirVolume"), &MainWindow::ReservoirVolume_TextChange},
            {QStringLiteral("PTMPercentDailyDose"), &MainWindow::PTMPercentDailyDose_TextChange},
            {QStringLiteral("PTMLockoutHours"), &MainWindow::PTMLockoutHours_TextChange},
        };
        if (const Handler handler = handlers.value(field->objectName())) connect(field, &QLineEdit::textChanged, this, handler);
    }
}
