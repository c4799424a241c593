/*
 * Builds and runs the feedback window, one form for three modes that differ in title, prompt,
 * visible controls and report category. Open picks the texts by mode and shows the form; from then
 * on a change to the message goes through UserMessage_TextChange, which cuts the text to the limit
 * before it sets the state of Send. DoSend checks the fields, collects them with ReportParameters
 * and hands them to UserExchange::Send, which waits for the server. Leaving goes through
 * CloseForm, because closeEvent ignores a close while closing_ is false.
 */
#include "server/SendUserMessageWindow.h"

#include "base/AppConstants.h"
#include "widgets/PopupMenu.h"
#include "data/ServerAccess.h"
#include "data/SystemFacts.h"
#include "data/UserMessages.h"
#include "dialogs/DialogWindow.h"
#include "widgets/TypedText.h"
#include "dialogs/WindowRegistry.h"
#include "base/RecordDictionary.h"
#include "data/NetworkHelperClass.h"
#include "data/ProductServerAnswer.h"
#include "server/UserExchange.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

// A mode is compared with these exactly, case included, and its text also becomes part of the
// report's title.
const QString FeatureRequestMode = QStringLiteral("Feature Request");
const QString ProblemReportMode = QStringLiteral("Problem Report");
const QString CommentMode = QStringLiteral("Comment");

}  // namespace

// The services are kept as references, so they must outlive the form. The size given to anchors_
// is the one that the rectangles in CreateControls0 are laid out for.
SendUserMessageWindow::SendUserMessageWindow(const Services& services)
    : messages_(services.Messages), facts_(services.Facts), server_(services.Server), anchors_(QSize(674, 490))
{
    // An accepted close deletes the form, so a pointer obtained from Open must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    // A document window with minimise and maximise buttons but no close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    resize(674, 490);
    // With the design size as the minimum, the layout has only growth to hand out, and a stretched
    // control cannot shrink below its design size.
    setMinimumSize(674, 490);
    setMaximumSize(32000, 32000);
    CreateControls0();
}

// The rectangles are coordinates in the 674 by 490 design. In a window of 774 by 590 the Send
// button, locked right and bottom, moves to 694, 550, while the message field, locked on all
// sides, grows to 734 by 412.
void SendUserMessageWindow::CreateControls0()
{
    using A = AnchoredLayout;
    const QFont font = DialogWindow::DesignFont(10);
    auto place = [&](QWidget* control, const char* name, const QRect& design, int edges) {
        control->setObjectName(QString::fromLatin1(name));
        control->setFont(font);
        anchors_.Add(control, design, edges);
    };
    auto label = [&](const QString& text) {
        auto* made = new QLabel(text, this);
        made->setTextInteractionFlags(Qt::NoTextInteraction);
        made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Plain text keeps Qt from reading markup into a caption or prompt.
        made->setTextFormat(Qt::PlainText);
        return made;
    };
    auto button = [&](const QString& caption) {
        auto* made = new QPushButton(caption, this);
        made->setAutoDefault(false);
        made->setDefault(false);
        return made;
    };
    auto popup = [&](const QStringList& rows) {
        auto* made = new PopupMenu(this);
        for (const QString& row : rows) made->AddRow(row);
        made->SetListIndex(0);
        // An explicit hide survives the showing of the parent, so the popups stay away until Open
        // shows them for a problem report.
        made->hide();
        return made;
    };

    sendButton_ = button(QStringLiteral("Send"));
    place(sendButton_, "SendButton", QRect(594, 450, 60, 20), A::Right | A::Bottom);
    // Matches the empty message field; DoDataChanged enables it once there is text.
    sendButton_->setEnabled(false);

    prompt_ = label(QString());
    prompt_->setWordWrap(true);
    place(prompt_, "Prompt", QRect(20, 12, 634, 67), A::Left | A::Top | A::Right);

    cancelButton_ = button(QStringLiteral("Cancel"));
    place(cancelButton_, "CancelButton", QRect(20, 450, 60, 20), A::Left | A::Bottom);

    userMessage_ = new QPlainTextEdit(this);
    userMessage_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of typing a tab, so the keyboard can leave the field.
    userMessage_->setTabChangesFocus(true);
    place(userMessage_, "UserMessage", QRect(20, 125, 634, 312), A::Left | A::Top | A::Right | A::Bottom);

    label1_ = label(QStringLiteral("Name"));
    place(label1_, "Label1", QRect(20, 84, 121, 14), A::Left | A::Top);
    name_ = new QLineEdit(this);
    place(name_, "Name", QRect(20, 101, 254, 18), A::Left | A::Top);

    label2_ = label(QStringLiteral("Email Address"));
    place(label2_, "Label2", QRect(293, 84, 361, 14), A::Right | A::Top);
    emailAddress_ = new QLineEdit(this);
    // Locked right but not left, the address field moves as the window widens and keeps its width.
    place(emailAddress_, "EmailAddress", QRect(293, 101, 361, 18), A::Right | A::Top);

    sendSystemInfo_ = new QCheckBox(QStringLiteral("Send System Information"), this);
    sendSystemInfo_->hide();
    place(sendSystemInfo_, "SendSystemInfo", QRect(424, 451, 158, 18), A::Right | A::Bottom);

    category_ = popup({QStringLiteral("Software bug"), QStringLiteral("Documentation bug"),
                       QStringLiteral("General problem")});
    place(category_, "Category", QRect(141, 451, 131, 18), A::Left | A::Bottom);
    effect_ = popup({QStringLiteral("Crash"), QStringLiteral("Freeze"), QStringLiteral("Fault"),
                     QStringLiteral("Interruption"), QStringLiteral("User interface"),
                     QStringLiteral("Data corruption")});
    place(effect_, "Effect", QRect(291, 451, 121, 18), A::Left | A::Bottom);

    // Each call puts the second control right after the first, so the chain has to be built from
    // front to back.
    setTabOrder(name_, emailAddress_);
    setTabOrder(emailAddress_, userMessage_);
    setTabOrder(userMessage_, cancelButton_);
    setTabOrder(cancelButton_, category_);
    setTabOrder(category_, effect_);
    setTabOrder(effect_, sendSystemInfo_);
    setTabOrder(sendSystemInfo_, sendButton_);

    connect(sendButton_, &QPushButton::clicked, this, [this] { SendButton_Action(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    // The document reports contentsChange before the field's textChanged, so lastChangeEnd_ is
    // already current when KeepWithinLimit reads it. The connection belongs to this document:
    // giving the field another one would cut it.
    connect(userMessage_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { lastChangeEnd_ = position + added; });
    connect(userMessage_, &QPlainTextEdit::textChanged, this, [this] { UserMessage_TextChange(); });
}

// The title doubles as the test for a known mode, so an unknown one returns null before any form
// is made.
SendUserMessageWindow* SendUserMessageWindow::Open(const QString& mode)
{
    const QString title = TitleFor(mode);
    if (title.isEmpty()) return nullptr;
    SendUserMessageWindow* form = WindowRegistry<SendUserMessageWindow>::New();
    form->setWindowTitle(title);
    // ReportParameters reads the mode for the title, Category and Effect, so it is set before the
    // user can send.
    form->mode = mode;
    if (mode == ProblemReportMode) {
        form->SendSystemInfo()->show();
        form->Category()->show();
        form->Effect()->show();
    }
    form->ShowPrompt(PromptFor(mode));
    form->show();
    return form;
}

// An empty result marks an unknown mode for Open; a new mode needs a title here as well as a
// prompt and a branch in ReportParameters.
QString SendUserMessageWindow::TitleFor(const QString& mode)
{
    if (mode == FeatureRequestMode) return QStringLiteral("Send a Feature Request");
    if (mode == ProblemReportMode) return QStringLiteral("Send a Problem Report");
    if (mode == CommentMode) return QStringLiteral("Send a Comment");
    return {};
}

// The size named in these texts is typed out, so it has to change together with MessageLimit.
QString SendUserMessageWindow::PromptFor(const QString& mode)
{
    if (mode == FeatureRequestMode) {
        return QStringLiteral(
            "At Kelvane, Inc., we value your feedback on requested features for Tavrin.  Please enter in your name "
            "and email address so we can contact you with more information when available.  All information will "
            "be kept private.  Message size limit is 3000 characters.  Thank you.");
    }
    if (mode == ProblemReportMode) {
        // The quoted caption repeats the text of the check box and must stay the same as it.
        return QStringLiteral(
                   "At Kelvane, Inc., we value your feedback on problems.  Please take a moment to enter in the "
                   "information on any issues that you are having with Tavrin.  Please enter in your name and email "
                   "address so we can contact you with more information when available.  All information will be "
                   "kept private.  If you check the box ")
            + AppConstants::quote + QStringLiteral("Send System Information") + AppConstants::quote
            + QStringLiteral(", additional information about your computer will be transmitted.  No personal "
                             "information will be included.  ")
            + QStringLiteral("Message size limit is 3000 characters.  Thank you.");
    }
    if (mode == CommentMode) {
        return QStringLiteral(
            "At Kelvane, Inc., we value your comments for Tavrin.  Please enter in your name and email address so "
            "we can contact you with more information when available.  All information will be kept private.  "
            "Message size limit is 3000 characters.  Thank you.");
    }
    return {};
}

void SendUserMessageWindow::ShowPrompt(const QString& prompt)
{
    prompt_->setText(prompt);
}

RecordDictionary SendUserMessageWindow::ReportParameters()
{
    const QString platform = facts_.GetOS();
    // The box starts unchecked and is shown only for a problem report, so the other modes send an
    // empty Environment. The platform goes along either way.
    const QString environment = sendSystemInfo_->isChecked() ? facts_.GetSystemReport() : QString();

    RecordDictionary report(Qt::CaseSensitive);
    // For the mode "Comment" this gives "Manual submission by user (Comment)".
    report.SetValue(QStringLiteral("ReportTitle"), QStringLiteral("Manual submission by user (") + mode + u')');
    report.SetValue(QStringLiteral("MajorVersion"), QStringLiteral("1"));
    report.SetValue(QStringLiteral("MinorVersion"), QStringLiteral("0"));
    report.SetValue(QStringLiteral("BuildVersion"), QStringLiteral("0"));
    report.SetValue(QStringLiteral("Platform"), platform);
    report.SetValue(QStringLiteral("ProductName"), QStringLiteral("Tavrin"));
    report.SetValue(QStringLiteral("Description"), TypedText::Of(*userMessage_));
    report.SetValue(QStringLiteral("Environment"), environment);
    report.SetValue(QStringLiteral("ReportBy"), name_->text());
    report.SetValue(QStringLiteral("ReportEmailAddress"), emailAddress_->text());
    report.SetValue(QStringLiteral("ProductNumber"), QString());
    // Only a problem report takes these two from the popups; the other modes send a fixed Category
    // and an empty Effect.
    if (mode == ProblemReportMode) {
        report.SetValue(QStringLiteral("Category"), category_->Text());
        report.SetValue(QStringLiteral("Effect"), effect_->Text());
    } else if (mode == FeatureRequestMode) {
        report.SetValue(QStringLiteral("Category"), QStringLiteral("Feature request"));
        report.SetValue(QStringLiteral("Effect"), QString());
    } else if (mode == CommentMode) {
        report.SetValue(QStringLiteral("Category"), QStringLiteral("Comment"));
        report.SetValue(QStringLiteral("Effect"), QString());
    }
    return report;
}

void SendUserMessageWindow::DoSend()
{
    // Only emptiness is tested, for the name first, and a missing field leaves the form open for
    // another try.
    if (name_->text().isEmpty()) {
        messages_.ShowSheetMessage(QStringLiteral("Your name is required so we can contact you."));
        return;
    }
    if (emailAddress_->text().isEmpty()) {
        messages_.ShowSheetMessage(QStringLiteral("Your email address is required so we can contact you."));
        return;
    }
    // Taken before the exchange starts: the text fields are not held during the wait, and what is
    // typed there meanwhile is not part of the report.
    const RecordDictionary report = ReportParameters();
    std::optional<RecordDictionary> answer;
    ExchangeFailure failure;
    // The form stays open while the server answers: its own buttons would
    // send it twice or close it under this call.
    if (UserExchange::Send(Client(), QStringLiteral("SendReport"), report, {sendButton_, cancelButton_}, answer,
                           &failure)
        == UserExchange::Outcome::Refused) {
        // Tested before the answer, which is empty here too. Taken for a failed exchange, a
        // refusal would close the form and lose its text.
        messages_.ShowSheetMessage(UserExchange::UnderWayMessage());
        return;
    }
    if (answer) {
        // The number is required but not shown. An answer without it cannot
        // be taken as a receipt: the form stays as it is, so nothing typed is lost.
        if (!ProductServerAnswer::MemberIntegerIfThere(*answer, QStringLiteral("ReportNumber"))) {
            messages_.ShowSheetMessage(ProductServerAnswer::UnreadableAnswerMessage());
            return;
        }
        messages_.ShowSheetMessage(QStringLiteral("Message sent.  Thank you."));
    } else {
        messages_.ShowSheetMessage(
            AppConstants::WithReason(QStringLiteral("Error with sending message to server."), failure.Reason()));
    }
    CloseForm();
}

void SendUserMessageWindow::DoCancel()
{
    if (MayDiscard()) CloseForm();
}

bool SendUserMessageWindow::MayDiscard()
{
    return userMessage_->toPlainText().isEmpty()
           || !messages_.GetAcceptCancelSheetMessage(QStringLiteral("Close without sending?"), QStringLiteral("Close"),
                                                     QStringLiteral("No"));
}

// Spaces and line breaks count as text here.
void SendUserMessageWindow::DoDataChanged()
{
    sendButton_->setEnabled(!userMessage_->toPlainText().isEmpty());
}

void SendUserMessageWindow::SendButton_Action()
{
    DoSend();
}

void SendUserMessageWindow::CancelButton_Action()
{
    DoCancel();
}

// Cutting the text raises textChanged again from inside KeepWithinLimit. That inner call does
// nothing, and the outer one updates the Send button once the text is final.
void SendUserMessageWindow::UserMessage_TextChange()
{
    KeepWithinLimit();
    if (!trimming_) DoDataChanged();
}

// Cuts the excess backwards from the end of the latest edit. Pasting five characters at position
// 10 into a message of 2998 makes 3003: the excess is 3, the edit ends at 15, and positions 12 to
// 15 go, so the first two pasted characters stay.
void SendUserMessageWindow::KeepWithinLimit()
{
    if (trimming_) return;
    const QString text = userMessage_->toPlainText();
    // Characters, as the form says: one outside the basic plane is one,
    // though it takes two code units.
    qsizetype excess = CharacterCount(text) - MessageLimit;
    if (excess <= 0) return;
    // Only what the latest edit brought in goes, so the text already there
    // stays whole; a pair of surrogates is never split.
    const int end = std::min<int>(lastChangeEnd_, text.size());
    // Each round gives up one character, stepping over two code units where they form a surrogate
    // pair.
    int start = end;
    for (; excess > 0 && start > 0; --excess) {
        --start;
        if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate()) --start;
    }
    trimming_ = true;
    QTextCursor cursor(userMessage_->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Joined to the edit that caused it, so one undo takes back both and does not bring the excess
    // text back by itself.
    cursor.joinPreviousEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
    trimming_ = false;
}

// Starts from the code units and takes one off for each high and low surrogate side by side: a
// letter and an emoji are three units and count as two. A surrogate without its partner counts as
// one.
qsizetype SendUserMessageWindow::CharacterCount(QStringView text)
{
    qsizetype count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) --count;
    }
    return count;
}

void SendUserMessageWindow::CloseForm()
{
    // Has to come first, since close() calls closeEvent before it returns.
    closing_ = true;
    close();
}

// Looked up at each send, so client may still be set after the form has been made.
NetworkHelperClass& SendUserMessageWindow::Client() const
{
    return client ? *client : server_.ProductServerClient();
}

void SendUserMessageWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    anchors_.Apply(event->size());
}

void SendUserMessageWindow::closeEvent(QCloseEvent* event)
{
    // No close box: only Send and Cancel end the form.
    if (!closing_) {
        // Ignoring the event also keeps Qt from deleting the form.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Escape acts as a click on Cancel, with the same question about unsent text. Escape with a
// modifier is left to QWidget.
void SendUserMessageWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Cancel is disabled while a report is being sent, and Escape then does nothing.
        if (cancelButton_->isEnabled()) cancelButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
