#pragma once

#include "widgets/AnchoredLayout.h"
#include "widgets/ChoiceTree.h"
#include "dialogs/DialogWindow.h"

class QLabel;
class RecordsByID;

// Lists the records of one table by name and information and lets the user
// pick one. The action button (Return) confirms while a row is selected, as
// does a double-click on a row; Escape does nothing; Cancel and the close box
// refuse.
class OpenByNameInfoWindow : public DialogWindow {
    Q_OBJECT

public:
    using Services = LoopOnly;
    explicit OpenByNameInfoWindow(const Services& services);
    static OpenByNameInfoWindow* Instance() { return SingleInstance<OpenByNameInfoWindow>::Instance(); }
    static OpenByNameInfoWindow* Existing() { return SingleInstance<OpenByNameInfoWindow>::Existing(); }

    // The identifier of the selected row; empty when none is selected.
    QString SelectedChoiceID;
    // The caller's records, read only while the list is filled.
    const RecordsByID* ChoicesDictionary = nullptr;

    QPushButton* ActionButton() const { return actionButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    ChoiceTree* ChoicesListbox() const { return choicesListbox_; }
    QLabel* Message() const { return message_; }

    void DoSelectedChoiceChanged();
    void GetChoice(const QString& message, const RecordsByID& choices);
    void DoOpen();
    void GetChoice(const QString& message, const RecordsByID& choices, const QString& actionCaption);

protected:
    void PopulateList();
    void Released() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ActionButton_Action();
    void CancelButton_Action();
    void ChoicesListbox_Change();
    void ChoicesListbox_DoubleClick();

    QLabel* message_;
    ChoiceTree* choicesListbox_;
    QPushButton* cancelButton_;
    QPushButton* actionButton_;
    AnchoredLayout anchors_;
};
