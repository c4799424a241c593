#pragma once

#include <QString>

class MainWindow;
class PrintServices;
class RecordHelpers;
class SettingsAccess;

// The main window's print commands. None shows a message; a cancelled
// dialog ends a command without output, and one that could not read what it
// prints returns why, for the caller to tell.
namespace PrintCommands {

// Window printing: the picture is drawn this many times its size, in a job
// that asks for up to this many dots per inch.
inline constexpr int EnlargementFactor = 10;
inline constexpr int MaximumResolution = 1200;
inline constexpr int PicturePosition = 400;

// Each prints through the printing's dialogs and shared page setup; page
// setup and window printing make that setup on first use.
void PageSetup(PrintServices& printing, MainWindow& window);
void PrintWindow(PrintServices& printing, MainWindow& window);
// The Drugs table as the database holds it now. A table that cannot be read
// prints nothing, never an empty report: the result is then an "Error." text
// with the reason; empty otherwise.
QString PrintDrugs(PrintServices& printing, RecordHelpers& records, MainWindow& window);
// The pumps the main window read; an "Error." text when it could not read them.
QString PrintPumps(PrintServices& printing, MainWindow& window);
// The provider's name and ID preset from the preferences.
void PrintMedicationReport(PrintServices& printing, SettingsAccess& settings, MainWindow& window);

QString ProviderPrompt();

}  // namespace PrintCommands
