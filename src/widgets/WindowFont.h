#pragma once

#include <QString>
#include <QStringList>

// The faces every window and printed page is set in. The windows are laid
// out in pixels for DejaVu Sans, and a face the system puts in its place
// cuts their captions, so the program carries its own copy (regular and
// bold, and the fixed-width face of the developer windows) and sets its
// text in it whatever fonts the computer has.
class WindowFont {
public:
    // Starts reading the computer's font settings on a thread of its own,
    // before the application is made: they are read while it connects to
    // the display rather than after. Registering the carried faces (Load,
    // Name, FontIDs) waits for the thread.
    static void ReadSettingsAhead();
    // Whether the font settings in use are the ones read ahead: none was
    // read a second time.
    static bool SettingsWereReadAhead();
    // Registers the carried regular and bold faces, once, and makes the
    // regular face the application's font, measured by the face's own letter
    // widths whatever hinting the computer's settings ask for; before any
    // window is made. False when a face could not be registered.
    static bool Load();
    // The family of the carried regular and bold faces, as the regular
    // face's file names it ("DejaVu Sans").
    static QString Name();
    // The family of the carried fixed-width face ("DejaVu Sans Mono"),
    // registered on first use.
    static QString FixedName();
    // The carried font files, in the program's resources.
    static QStringList Files();
    // The registered faces' identifiers (QFontDatabase), in the order of
    // Files; the fixed-width face is registered by asking.
    static QList<int> FontIDs();
};
