#pragma once

#include <QString>

// The end of the program, as the windows ask for it.
class ProgramLifetime {
public:
    virtual ~ProgramLifetime() = default;

    // Closes an open main window and ends the event loop with status 0.
    virtual void ShutDown() = 0;
    // Tells the message and ends the program.
    virtual void FatalErrorShutDown(const QString& message, const QString& title) = 0;
    // Whether the program has begun to end; nothing more is asked then.
    virtual bool IsShuttingDown() const = 0;

protected:
    ProgramLifetime() = default;
    ProgramLifetime(const ProgramLifetime&) = default;
    ProgramLifetime& operator=(const ProgramLifetime&) = default;
};
