#pragma once

#include "base/RecordDictionary.h"
#include "data/NetworkHelperClass.h"
#include "support/OwnCollaborators.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// A product-server client that sends nothing: it records every exchange and
// gives the prepared answer (none, as for a server that is down, by default).
class RecordingProductServer : public NetworkHelperClass {
public:
    struct Exchange {
        QString Command;
        std::optional<RecordDictionary> Parameters;
        bool Identity = false;
    };

    QList<Exchange> Exchanges;
    std::optional<RecordDictionary> Answer;
    // Why there is no answer, when there is none.
    ExchangeFailure Failure {ExchangeFailure::Kind::ConnectionRefused};
    // Runs while the exchange waits for its answer, as the user's input would.
    std::function<void()> During;

    // It sends nothing, so it never reads its environment.
    RecordingProductServer() : NetworkHelperClass(Unused()) {}

    using NetworkHelperClass::GetHTTPRequestCommand;
    std::optional<RecordDictionary> GetHTTPRequestCommand(const QString& command,
                                                          const std::optional<RecordDictionary>& parameters,
                                                          bool identity, ExchangeFailure& failure) override
    {
        Exchanges.append({command, parameters, identity});
        if (During) During();
        failure = Answer ? ExchangeFailure() : Failure;
        return Answer;
    }

    void AnswerWith(const QString& member, const QVariant& value)
    {
        RecordDictionary answer(Qt::CaseSensitive);
        answer.SetValue(member, value);
        Answer = answer;
    }

    // The parameters of the one exchange as "member=value" lines in their
    // order; a value that is not a text shows its type in brackets.
    QStringList OnlyParameters() const
    {
        if (Exchanges.size() != 1 || !Exchanges.front().Parameters) return {QStringLiteral("(not one exchange)")};
        QStringList members;
        const RecordDictionary& parameters = *Exchanges.front().Parameters;
        for (qsizetype i = 0; i < parameters.Count(); ++i) {
            const QVariant& value = parameters.ValueAt(i);
            const QString type = value.typeId() == QMetaType::QString
                ? QString()
                : QStringLiteral("[%1]").arg(QString::fromLatin1(value.typeName()));
            members.append(parameters.KeyAt(i) + u'=' + type + value.toString());
        }
        return members;
    }

private:
    static const AppEnvironment& Unused()
    {
        static const OwnAppEnvironment environment;
        return environment;
    }
};
