/*
 * Runs one command to the server for a window and keeps the given controls disabled until the call
 * is over. Send refuses before it touches a control, and otherwise leaves the answer or the reason
 * for its absence with the caller.
 */
#include "server/UserExchange.h"

#include "data/NetworkHelperClass.h"
#include "data/ServerExchangeGate.h"

#include <QPointer>
#include <QWidget>

UserExchange::Outcome UserExchange::Send(NetworkHelperClass& client, const QString& command,
                                         const RecordDictionary& parameters, const QList<QWidget*>& heldControls,
                                         std::optional<RecordDictionary>& answer, ExchangeFailure* failure)
{
    ExchangeFailure unused;
    // The client gets a place for its reason even when the caller wants none.
    ExchangeFailure& why = failure ? *failure : unused;
    answer.reset();
    if (UnderWay()) return Outcome::Refused;
    // Only those enabled now are given back, whatever happened to the rest meanwhile.
    QList<QPointer<QWidget>> held;
    for (QWidget* control : heldControls) {
        if (control && control->isEnabled()) {
            control->setEnabled(false);
            held.append(control);
        }
    }
    // Runs on every way out, an exception included. A control destroyed during the wait has become
    // null and is skipped.
    struct GiveBack {
        QList<QPointer<QWidget>>& controls;
        ~GiveBack()
        {
            for (const QPointer<QWidget>& control : controls) {
                if (control) control->setEnabled(true);
            }
        }
    } giveBack {held};
    answer = client.GetHTTPRequestCommand(command, parameters, false, why);
    return answer ? Outcome::Answered : Outcome::Failed;
}

// The flag is kept per thread, so an exchange on another thread does not count.
bool UserExchange::UnderWay()
{
    return ServerExchangeGate::InsideExchange();
}

QString UserExchange::UnderWayMessage()
{
    return QStringLiteral("An earlier request to the server is still under way.  Please try again when it has ended.");
}
