#pragma once

#include "base/AheadThread.h"
#include "data/DrugNameLists.h"

#include <QString>
#include <optional>

// The drug popups' rows read on a thread of their own, through a connection
// of their own, while the program makes its main window: a library of
// thousands of drugs then costs the start little more than a short one.
//
// The connection never waits for another program's lock: a file that is
// held, or any other failure, leaves nothing read, and the rows are read as
// usual where they are needed.
class DrugNamesReadAhead {
public:
    DrugNamesReadAhead(const QString& databaseFile, const QString& firstRow);
    // The thread, which never waits for a lock, is waited for before it goes.
    ~DrugNamesReadAhead() = default;
    DrugNamesReadAhead(const DrugNamesReadAhead&) = delete;
    DrugNamesReadAhead& operator=(const DrugNamesReadAhead&) = delete;

    const QString& FirstRow() const { return firstRow_; }
    // Waits for the read and hands its rows over, once; nothing when it failed.
    std::optional<DrugNameLists> Take();

private:
    QString firstRow_;
    std::optional<DrugNameLists> read_;
    // Last, so that it is waited for before what it writes goes.
    AheadThread thread_;
};
