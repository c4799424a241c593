#pragma once

#include "base/RecordDictionary.h"

#include <QList>
#include <QString>
#include <optional>

class ExchangeFailure;
class NetworkHelperClass;
class QWidget;

// An exchange the user starts from a window. The window answers input while
// it waits, so the window's own controls that could send again or close it
// under the running call are held disabled meanwhile, and one started while
// another of the user's is under way is refused (it would fail at once and
// lose what the user typed): the caller says UnderWayMessage and keeps its state.
class UserExchange {
public:
    enum class Outcome { Answered, Failed, Refused };

    // A failed exchange says why in failure, when one is given.
    static Outcome Send(NetworkHelperClass& client, const QString& command, const RecordDictionary& parameters,
                        const QList<QWidget*>& heldControls, std::optional<RecordDictionary>& answer,
                        ExchangeFailure* failure = nullptr);

    // True while the user's exchange is under way on this thread.
    static bool UnderWay();
    static QString UnderWayMessage();
};
