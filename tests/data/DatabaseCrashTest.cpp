#include "app/App.h"
#include "data/DatabaseHelperClass.h"
#include "base/FieldValue.h"
#include "support/DatabaseFixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <csignal>

namespace {

class DatabaseCrashTest : public DatabaseFixture {};

// The last operation the writer reported as committed; 0 for none.
int LastReported(const QByteArray& output)
{
    const QList<QByteArray> lines = output.split('\n');
    // The last line may be cut short by the kill.
    for (qsizetype i = lines.size() - 2; i >= 0; --i) {
        bool ok = false;
        const int n = lines.at(i).toInt(&ok);
        if (ok) return n;
    }
    return 0;
}

TEST_F(DatabaseCrashTest, AWriterKilledAtRandomMomentsLosesNoCommittedRowAndNeverDamagesTheFile)
{
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(TAVRIN_DATABASE_WRITER)));
    OpenFresh();
    db().CloseDatabase();
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    const QString info(3000, u'i');
    int killedMidway = 0;
    int committed = 0;
    int rounds = 0;
    // Operations each earlier round reported as committed, by its prefix.
    QList<std::pair<QString, int>> earlier;
    // Past the planned rounds, rounds go on until a kill has fallen inside a
    // transaction, as long as this allows; a slow machine needs more of them.
    constexpr int PlannedRounds = 24;
    constexpr qint64 ExtraRoundsUntil = 60000;
    QElapsedTimer total;
    total.start();

    for (int round = 1; round <= PlannedRounds || (killedMidway == 0 && total.elapsed() < ExtraRoundsUntil); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        rounds = round;
        const QString prefix = QStringLiteral("r%1-").arg(round);
        QProcess writer;
        writer.start(QStringLiteral(TAVRIN_DATABASE_WRITER), {DatabaseFile(), prefix});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // The kill is timed from the writer's first reported operation, not
        // from its start: a start slowed by a loaded machine or a sanitizer
        // would otherwise be killed before it wrote anything.
        QByteArray output;
        QElapsedTimer clock;
        clock.start();
        while (!output.contains('\n') && clock.elapsed() < 30000 && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(100);
            output += writer.readAllStandardOutput();
        }
        ASSERT_TRUE(output.contains('\n')) << "the writer reported no operation: "
                                           << writer.readAllStandardError().toStdString();
        const int wait = random.bounded(0, 200);
        clock.start();
        while (clock.elapsed() < wait && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(2);
            output += writer.readAllStandardOutput();
        }
        ASSERT_EQ(writer.state(), QProcess::Running) << writer.readAllStandardError().toStdString();
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        output += writer.readAllStandardOutput();
        const int reported = LastReported(output);
        committed += reported;
        if (QFileInfo::exists(DatabaseFile() + QStringLiteral("-journal"))) ++killedMidway;

        // The program's own open, with its check, finds the file sound.
        db().OpenDatabase();
        ASSERT_TRUE(db().MainDatabase->IsConnected());
        ASSERT_TRUE(responder->SeenWindows().isEmpty());
        EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("PRAGMA integrity_check;")), u"ok");

        const auto rows = db().SQLSelect(QStringLiteral("select Name, Info from Drugs where Name like ?"), {prefix + u'%'});
        ASSERT_NE(rows, nullptr);
        QHash<QString, QString> stored;
        for (; !rows->AtEnd(); rows->MoveNext())
            stored.insert(FieldValue::Text(rows->Field(QStringLiteral("Name"))), FieldValue::Text(rows->Field(QStringLiteral("Info"))));
        for (int n = 1; n <= reported; ++n) {
            const QString name = prefix + QString::number(n);
            if (n % 2) EXPECT_TRUE(stored.contains(name)) << name.toStdString();
            else EXPECT_TRUE(stored.contains(name + u'a') && stored.contains(name + u'b')) << name.toStdString();
        }
        // What was not reported may be there, but never half of an operation.
        for (int n = 2; stored.contains(prefix + QString::number(n) + u'a') || stored.contains(prefix + QString::number(n) + u'b'); n += 2)
            EXPECT_EQ(stored.contains(prefix + QString::number(n) + u'a'), stored.contains(prefix + QString::number(n) + u'b'));
        for (int n = 3; stored.contains(prefix + QString::number(n)); n += 2)
            EXPECT_EQ(stored.value(prefix + QString::number(n - 2)), info + QString::number(n)) << n;

        // Nor is anything lost that an earlier round committed.
        const auto all = db().SQLSelect(QStringLiteral("select Name from Drugs"));
        ASSERT_NE(all, nullptr);
        QSet<QString> names;
        for (; !all->AtEnd(); all->MoveNext()) names.insert(FieldValue::Text(all->Field(QStringLiteral("Name"))));
        for (const auto& [earlierPrefix, earlierReported] : earlier) {
            for (int n = 1; n <= earlierReported; ++n) {
                const QString name = earlierPrefix + QString::number(n);
                EXPECT_TRUE(n % 2 ? names.contains(name) : names.contains(name + u'a') && names.contains(name + u'b'))
                    << name.toStdString();
            }
        }
        earlier.append({prefix, reported});
        db().CloseDatabase();
    }
    // The writer spends nearly all its time inside a transaction; a run that
    // never interrupted one would have tested nothing.
    EXPECT_GT(killedMidway, 0);
    RecordProperty("Rounds", rounds);
    RecordProperty("KilledInsideATransaction", killedMidway);
    RecordProperty("CommittedOperations", committed);
}

}  // namespace
