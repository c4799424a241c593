#pragma once

#include <QString>

// The family every window and printed page is set in.
class WindowFont {
public:
    // Geneva where the computer has it; it is not found on Linux.
    static QString Name();
};
