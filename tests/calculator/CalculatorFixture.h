#pragma once

#include "calculator/MainWindow.h"
#include "support/AppFixture.h"

// The calculator window over a fresh seeded database, on a desktop screen
// with room for the whole window.
class CalculatorFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    MainWindow* w = nullptr;

    // Chooses the drug by name in the row, as the user would in its popup.
    void Choose(int row, const QString& drug);
    // Puts a text into a field as typing would end with it.
    static void Type(QLineEdit* field, const QString& text);
    // A drug of our own in the library, with the popups refilled.
    void AddDrug(const QString& name, double maximumDose, double startingDose, double maximumConcentration);
    // Many drugs in one commit, numbered from the first identifier, with
    // the popups left as they were: a large library made at once.
    void AddDrugsAtOnce(const QStringList& names, int firstIdentifier);
    // A pump of our own; returns its identifier.
    QString AddPump(const QString& manufacturer, const QString& name, const QString& model, bool hasPTM,
                    double infusionRate, int reservoirVolume, bool isDefault = false);
    // The record kinds the window's menus import.
    enum class RecordKind { Drug, Pump, Combination };
    // Imports the file through its kind's menu command, chosen at the file
    // dialog as the user would (an empty path: the dialog cancelled); the
    // status the command gives.
    QString ImportRecord(RecordKind kind, const QString& path);
    // Writes the bytes to the path, then imports them so.
    QString ImportRecordBytes(RecordKind kind, const QString& path, const QByteArray& bytes);
    // The drug file's bytes with the drug named anew at each call ("Name"
    // "Ziconotide" becomes "Ziconotide 1", "Ziconotide 2", …): the library
    // takes no name it holds, and a test that imports one file again and
    // again means each import as a drug of its own.
    QByteArray UnderANameOfItsOwn(QByteArray bytes);
    // A refused import's reason about the file, which names it: "The file
    // "<path>" " and the rest.
    static QString AboutTheFile(const QString& path, const char* rest);
    // The pump block and PTM settings of the worked examples.
    void SetPumpBlock(int reservoir, int percent, int lockout);
    // Runs and commits a statement on the program's database.
    void Execute(const QString& statement);
    // Everything the window shows of a combination, as texts; what the user
    // types by the value it reads as, and a drugless row's label not at all
    // (loading writes its empty limits there).
    QStringList Screen() const;
    // Screen, and the open combination's identity and state and the pump
    // block: all that a failed command must leave as it was.
    QStringList WholeWindow() const;

private:
    int namedAnew_ = 0;
};
