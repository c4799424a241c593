/*
 * Shows a long plain text in a resizable window and lets the user step its type size. The
 * constructor builds and anchors the widgets, then fills the date label, binds the menu command
 * and sets the opening state; initialize puts in the texts afterwards, and showing the window is
 * left to the caller. The font of the message field is the one record of the current size: the
 * buttons read it, change it and write the number to the size field. Closing deletes the window.
 */
#include "dialogs/LargeMessageWindow.h"

#include "base/AppConstants.h"
#include "widgets/Menu.h"
#include "widgets/WindowAppearance.h"
#include "dialogs/DialogWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextEdit>

namespace {
// The design's text size 9 was drawn in points, which come out at 12 pixels
// here (96 dots per inch): the buttons, the size field and the label keep
// that look in the pixels every other window is sized in.
constexpr int ControlTextSize = 12;

// The text areas stay in points: their size is the one the size field shows
// and Smaller and Bigger step, 9 at first.
constexpr int MessageTextPoints = 9;

// A font holds its size either in points or in pixels, and setting one drops the other. The point
// size must be set here because MessageTextSize reads pointSize(), which is -1 for a font sized in
// pixels.
QFont MessageFont()
{
    QFont font = DialogWindow::DesignFont();
    font.setPointSize(MessageTextPoints);
    return font;
}

QTextEdit* MakeTextArea(QWidget* window, const QString& name)
{
    auto* area = new QTextEdit(window);
    area->setObjectName(name);
    area->setFont(MessageFont());
    // Text pasted or dropped in comes in without its formatting, so the whole area keeps the one
    // font that the size buttons change.
    area->setAcceptRichText(false);
    // Tab moves on to the next widget instead of putting a tab character in the text, so the tab
    // order set in the constructor works from inside the text areas too.
    area->setTabChangesFocus(true);
    return area;
}

QPushButton* MakeButton(QWidget* window, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, window);
    button->setObjectName(name);
    button->setFont(DialogWindow::DesignFont(ControlTextSize));
    button->setAutoDefault(false);
    return button;
}
}  // namespace

LargeMessageWindow::LargeMessageWindow(const Services& services)
    : appearance_(services.Appearance), menus_(services.Menus), anchors_(QSize(520, 334))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("Large Message Window"));
    resize(520, 334);
    setMinimumSize(520, 334);
    setMaximumSize(32000, 32000);

    using A = AnchoredLayout;
    messageField_ = MakeTextArea(this, QStringLiteral("MessageField"));
    messageField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    anchors_.Add(messageField_, QRect(20, 52, 480, 240), A::Left | A::Top | A::Right | A::Bottom);

    informationField_ = MakeTextArea(this, QStringLiteral("InformationField"));
    informationField_->setReadOnly(true);
    informationField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    informationField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not tied to the bottom edge: extra height goes to the message field alone. In a window 100
    // pixels taller the message area grows from 240 to 340 and this one stays at 32.
    anchors_.Add(informationField_, QRect(20, 8, 480, 32), A::Left | A::Top | A::Right);

    pushButton1_ = MakeButton(this, QStringLiteral("PushButton1"), QStringLiteral("Smaller"));
    anchors_.Add(pushButton1_, QRect(20, 304, 69, 20), A::Left | A::Bottom);
    pushButton2_ = MakeButton(this, QStringLiteral("PushButton2"), QStringLiteral("Bigger"));
    anchors_.Add(pushButton2_, QRect(101, 304, 69, 20), A::Left | A::Bottom);

    fontSizeField_ = new QLineEdit(this);
    fontSizeField_->setObjectName(QStringLiteral("FontSizeField"));
    fontSizeField_->setFont(DialogWindow::DesignFont(ControlTextSize));
    anchors_.Add(fontSizeField_, QRect(182, 304, 80, 22), A::Left | A::Bottom);

    label1_ = new QLabel(QStringLiteral("Label:"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setFont(DialogWindow::DesignFont(ControlTextSize));
    label1_->setAutoFillBackground(true);
    anchors_.Add(label1_, QRect(274, 305, 226, 20), A::Left | A::Right | A::Bottom);

    setTabOrder(informationField_, messageField_);
    setTabOrder(messageField_, pushButton1_);
    setTabOrder(pushButton1_, pushButton2_);
    setTabOrder(pushButton2_, fontSizeField_);
    connect(pushButton1_, &QPushButton::clicked, this, &LargeMessageWindow::PushButton1_Action);
    connect(pushButton2_, &QPushButton::clicked, this, &LargeMessageWindow::PushButton2_Action);

    Label1_Open();
    AddMenuHandlers();
    // Comes after the widgets are made, since it reads the message field's font and writes to the
    // size field.
    Event_Open();
}

void LargeMessageWindow::Event_Open()
{
    // Never smaller than at the opening.
    setMinimumSize(width(), height());
    appearance_.SetWindowFont(this);
    // Read after SetWindowFont, so the field shows the size in force once the window font has been
    // applied.
    fontSizeField_->setText(QString::number(MessageTextSize()));
}

// Called once, from the constructor, so the label keeps the text it got at the opening.
void LargeMessageWindow::Label1_Open()
{
    label1_->setText(AppConstants::GetShortDateTimeString());
}

void LargeMessageWindow::AddMenuHandlers()
{
    menus_.BindForWindow(this, QStringLiteral("FileCloseWindow"), [this] { return FileCloseWindow_Action(); });
}

bool LargeMessageWindow::FileCloseWindow_Action()
{
    close();
    return true;
}

// Both texts go in as plain text, so angle brackets and ampersands appear as written and are not
// taken for markup. It may be called again to replace all three texts.
void LargeMessageWindow::initialize(const QString& title, const QString& information, const QString& message)
{
    setWindowTitle(title);
    informationField_->setPlainText(information);
    messageField_->setPlainText(message);
}

void LargeMessageWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    anchors_.Apply(event->size());
}

int LargeMessageWindow::MessageTextSize() const
{
    return messageField_->font().pointSize();
}

// Starts from the field's present font, so only the size changes and the family and style stay.
// The font and the number shown are set together here, which keeps them equal after each step.
void LargeMessageWindow::SetMessageTextSize(int size)
{
    QFont font = messageField_->font();
    font.setPointSize(size);
    messageField_->setFont(font);
    fontSizeField_->setText(QString::number(size));
}

void LargeMessageWindow::PushButton1_Action()
{
    const int size = MessageTextSize();
    // The smallest size is 1: from 2 it steps to 1, and at 1 it stops. Qt refuses a point size of
    // 0 and leaves the font alone, so without this check the size field would show 0 over text
    // still at 1.
    if (size < 2) return;
    SetMessageTextSize(size - 1);
}

void LargeMessageWindow::PushButton2_Action()
{
    // Steps from the font's real size and not from the number in the size field: at the opening
    // size of 9, one press gives 10. There is no upper limit here.
    SetMessageTextSize(MessageTextSize() + 1);
}
