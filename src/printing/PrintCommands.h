#pragma once

#include <QString>

class MainWindow;

// The main window's print commands. None shows a message; a cancelled
// dialog ends a command without output.
namespace PrintCommands {

// Window printing: the picture is drawn this many times its size, in a job
// that asks for up to this many dots per inch.
inline constexpr int EnlargementFactor = 10;
inline constexpr int MaximumResolution = 1200;
inline constexpr int PicturePosition = 400;

// Makes the shared page setup on first use.
void PageSetup(MainWindow& window);
void PrintWindow(MainWindow& window);
void PrintDrugs(MainWindow& window);
void PrintPumps(MainWindow& window);
void PrintMedicationReport(MainWindow& window);

QString ProviderPrompt();

}  // namespace PrintCommands
