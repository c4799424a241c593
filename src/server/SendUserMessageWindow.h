#pragma once

#include "widgets/AnchoredLayout.h"

#include <QStringView>
#include <QWidget>

class NetworkHelperClass;
class PopupMenu;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RecordDictionary;
class ServerAccess;
class SystemFacts;
class UserMessages;

// The feedback form: a feature request, a problem report or a comment sent to
// the product server as one "SendReport" command. A new form for every
// opening, shown as an ordinary window; it is left through Send or Cancel
// only, and closing it releases everything typed into it.
class SendUserMessageWindow : public QWidget {
    Q_OBJECT

public:
    struct Services {
        UserMessages& Messages;
        // The platform and the system information a report carries.
        SystemFacts& Facts;
        // The client a report goes through when none is set.
        ServerAccess& Server;
    };
    explicit SendUserMessageWindow(const Services& services);

    // "Feature Request", "Problem Report" or "Comment", set by the opener:
    // part of the report's title, and decides its Category and Effect.
    QString mode;

    // The client the report goes through; the program's product-server
    // client when none is set.
    NetworkHelperClass* client = nullptr;

    // The most characters a message holds; a character outside the basic
    // plane (an emoji) counts as one.
    static constexpr int MessageLimit = 3000;
    static qsizetype CharacterCount(QStringView text);

    // What the Help menu's three openers do, by mode: a new form, made with
    // what the application registered, with the mode's title and prompt (the
    // problem report with its system-information box and popups shown),
    // shown without waiting. Null for another mode.
    static SendUserMessageWindow* Open(const QString& mode);
    static QString TitleFor(const QString& mode);
    static QString PromptFor(const QString& mode);

    QPushButton* SendButton() const { return sendButton_; }
    QLabel* Prompt() const { return prompt_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPlainTextEdit* UserMessage() const { return userMessage_; }
    QLabel* Label1() const { return label1_; }
    QLineEdit* Name() const { return name_; }
    QLabel* Label2() const { return label2_; }
    QLineEdit* EmailAddress() const { return emailAddress_; }
    QCheckBox* SendSystemInfo() const { return sendSystemInfo_; }
    PopupMenu* Category() const { return category_; }
    PopupMenu* Effect() const { return effect_; }

    virtual void ShowPrompt(const QString& prompt);
    virtual void DoSend();
    virtual void DoCancel();
    // Whether the form may go: nothing typed, or the user lets the typed
    // message go ("Close without sending?"). Cancel and Quit ask it.
    bool MayDiscard();
    virtual void DoDataChanged();

    // The "SendReport" parameters of the form as it stands, in the order the
    // form fills them.
    RecordDictionary ReportParameters();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls0();
    void SendButton_Action();
    void CancelButton_Action();
    void UserMessage_TextChange();
    void KeepWithinLimit();
    void CloseForm();
    NetworkHelperClass& Client() const;

    UserMessages& messages_;
    SystemFacts& facts_;
    ServerAccess& server_;
    AnchoredLayout anchors_;
    QPushButton* sendButton_;
    QLabel* prompt_;
    QPushButton* cancelButton_;
    QPlainTextEdit* userMessage_;
    QLabel* label1_;
    QLineEdit* name_;
    QLabel* label2_;
    QLineEdit* emailAddress_;
    QCheckBox* sendSystemInfo_;
    PopupMenu* category_;
    PopupMenu* effect_;
    // Where the latest edit put its text, for cutting what passes the limit.
    int lastChangeEnd_ = 0;
    bool trimming_ = false;
    bool closing_ = false;
};
