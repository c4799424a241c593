#pragma once

#include "data/ProgramLifetime.h"
#include "data/RecordHelpers.h"
#include "support/OwnCollaborators.h"

#include <QStringList>
#include <memory>
#include <stdexcept>

// Fakes of the roles a window is handed, so that a test can make a window
// apart from what the application registers and see what it asks of each.

// Messages recorded as RecordedUserMessages records them; each question is
// answered with Answer.
class AnsweringUserMessages : public RecordedUserMessages {
public:
    bool Answer = true;

    bool GetAcceptCancelSheetMessage(const QString& message, const QString& cancel, const QString& accept) override
    {
        RecordedUserMessages::GetAcceptCancelSheetMessage(message, cancel, accept);
        return Answer;
    }
};

// The program's end as a window asks for it, recorded.
class RecordedProgramLifetime : public ProgramLifetime {
public:
    bool ShuttingDown = false;
    int ShutDowns = 0;
    QStringList Fatal;

    void ShutDown() override
    {
        ShuttingDown = true;
        ++ShutDowns;
    }
    void FatalErrorShutDown(const QString& message, const QString&) override
    {
        ShuttingDown = true;
        Fatal.append(message);
    }
    bool IsShuttingDown() const override { return ShuttingDown; }
};

// Record helpers before start-up has made any: no database.
class NoRecordHelpers : public RecordHelpers {
public:
    std::shared_ptr<DatabaseHelperClass> DatabaseHelperIfMade() const override { return nullptr; }
    DatabaseHelperClass& Database() const override { throw std::logic_error("no database here"); }
    MedicationCombinationHelperClass& Combinations() const override { throw std::logic_error("no helpers here"); }
    DrugHelperClass& Drugs() const override { throw std::logic_error("no helpers here"); }
    PumpHelperClass& Pumps() const override { throw std::logic_error("no helpers here"); }
};
