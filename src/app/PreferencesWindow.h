/*
 * Keeps the preferences dialog's controls, its working copy and references to the services it
 * needs. Code outside reaches the controls through read-only accessors, while changes to them flow
 * into the copy through signals.
 */
#pragma once

#include "data/SettingsFileClass.h"
#include "dialogs/DialogWindow.h"

class ModalLoop;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class SettingsAccess;
class WindowAppearance;

// Edits a private copy of the preferences; Save makes the copy the program's
// preferences and writes the file, Cancel drops it.
class PreferencesWindow : public DialogWindow {
    Q_OBJECT

public:
    // Passed as references that the window keeps for Appearance and Settings, so those two must
    // outlive it. Loop goes to the base class.
    struct Services {
        ModalLoop& Loop;
        WindowAppearance& Appearance;
        // The preferences it edits a copy of and saves.
        SettingsAccess& Settings;
    };
    explicit PreferencesWindow(const Services& services);
    static PreferencesWindow* Instance() { return SingleInstance<PreferencesWindow>::Instance(); }
    static PreferencesWindow* Existing() { return SingleInstance<PreferencesWindow>::Existing(); }

    // The working copy. Controls write into it, but writing to it directly does not update the
    // controls.
    SettingsDictionary prefsCopy;

    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* SaveButton() const { return saveButton_; }
    QTabWidget* TabPanel1() const { return tabPanel_; }
    QCheckBox* AutoCheckUpdateOnLaunchCheckBox() const { return autoCheck_; }
    QLabel* Label1() const { return label1_; }
    QLineEdit* ProviderNameTextField() const { return providerName_; }
    QLabel* Label2() const { return label2_; }
    QLineEdit* ProviderIDTextField() const { return providerID_; }
    QComboBox* Region() const { return region_; }
    QLabel* Label3() const { return label3_; }

    void AcceptPreferences();
    bool ValidatePreferences();

    // The 244 region names, "United States" first.
    static QStringList RegionNames();

protected:
    // Needs the controls made by CreateControls0, and overwrites prefsCopy with the stored
    // preferences.
    void initialize();

private:
    void CreateControls0();
    void SetCopyValue(const QString& key, const QString& value);
    QString CopyValue(const QString& key) const;

    WindowAppearance& appearance_;
    SettingsAccess& settings_;
    // Set by CreateControls0 and owned by their Qt parents, so they are not deleted here. They
    // hold no usable value before that call.
    QPushButton* cancelButton_;
    QPushButton* saveButton_;
    QTabWidget* tabPanel_;
    QCheckBox* autoCheck_;
    QLabel* label1_;
    QLineEdit* providerName_;
    QLabel* label2_;
    QLineEdit* providerID_;
    QComboBox* region_;
    QLabel* label3_;
};
