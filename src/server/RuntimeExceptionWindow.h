#pragma once

#include "dialogs/DialogWindow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

class LineEnding;
class NetworkHelperClass;
class QLabel;
class RecordDictionary;
class ServerAccess;
class SettingsAccess;
class SystemFacts;
class UserMessages;

// What the crash report tells of an exception, taken when it is shown.
struct ExceptionDetails {
    // The error code of a std::system_error; 0 for every other exception.
    std::int32_t ErrorNumber = 0;
    QString Message;
    // The full (demangled) name of the exception's own class.
    QString ClassName;
    // C++ exceptions carry no call stack: none unless one is given.
    std::optional<QStringList> Stack;

    static ExceptionDetails Of(const std::exception& error);
};

// The program at the moment a crash report is built.
struct RuntimeFigures {
    struct LiveObject {
        qint64 ID = 0;
        QString ClassName;
        qint64 References = 0;
    };
    // Bytes of heap in use, its low 32 bits taken as a signed number.
    std::int32_t MemoryInUse = 0;
    // The live objects the program can count; none is an empty list.
    QList<LiveObject> Objects;

    // The heap's own count of bytes in use (0 where the C library gives
    // none). C++ keeps no table of live objects, so the program counts its
    // own reference-counted ones: the settings and helper objects that the
    // application holds, and the database connection.
    static RuntimeFigures Current(const SystemFacts& facts);
};

// The alert offered for an exception nothing else caught: Send posts a
// crash report to the product server, No drops it. One instance at a time.
class RuntimeExceptionWindow : public DialogWindow {
    Q_OBJECT

public:
    struct Services {
        ModalLoop& Loop;
        UserMessages& Messages;
        // The line end of the report's text.
        const LineEnding& Lines;
        // The platform, the system report and the program's live objects.
        SystemFacts& Facts;
        // The address the mailed report goes to.
        SettingsAccess& Settings;
        // The client a report goes through when none is set.
        ServerAccess& Server;
    };
    explicit RuntimeExceptionWindow(const Services& services);
    static RuntimeExceptionWindow* Instance() { return SingleInstance<RuntimeExceptionWindow>::Instance(); }
    static RuntimeExceptionWindow* Existing() { return SingleInstance<RuntimeExceptionWindow>::Existing(); }

    // The exception being shown and reported.
    ExceptionDetails error;
    // The client the report goes through; the program's product-server
    // client when none is set.
    NetworkHelperClass* client = nullptr;
    // Where the report's memory and object figures come from; the program's
    // own (RuntimeFigures::Current) unless set.
    std::function<RuntimeFigures()> figures;

    QPushButton* OK() const { return ok_; }
    QLabel* Message() const { return message_; }
    QPushButton* Cancel() const { return cancel_; }

    // Shows the alert for the exception modally; returns once it has closed.
    virtual void ShowError(const std::exception& exception);
    // Opens the report as a new message of the user's mail program.
    virtual void SendReportAsEmail();
    // Posts the report, tells the user how it went and closes the alert.
    virtual void SendReport();

    QString AlertText() const;
    // The report's text, with the figures of this moment.
    QString ExceptionReportText() const;
    // The "SendReport" parameters, in the order they are sent.
    RecordDictionary ReportParameters() const;
    // The mail link that SendReportAsEmail opens.
    QString EmailReportURL() const;

protected:
    void Released() override;

private:
    void OK_Action();
    void Cancel_Action();
    NetworkHelperClass& Client() const;
    QString LineEnd() const;

    UserMessages& messages_;
    const LineEnding& lines_;
    SystemFacts& facts_;
    SettingsAccess& settings_;
    ServerAccess& server_;
    QLabel* message_;
    QPushButton* cancel_;
    QPushButton* ok_;
};
