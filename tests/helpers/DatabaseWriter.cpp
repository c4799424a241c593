// Test helper: writes rows into a database file until it is killed, and
// prints the number of each operation once its commit has returned.
// Odd operations write one row and change an earlier one; even operations
// write two rows that must be stored together or not at all.
#include "base/DatabaseRecord.h"
#include "base/SQLiteDatabase.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATABASE PREFIX\n", argv[0]);
        return 2;
    }
    SQLiteDatabase database(QString::fromLocal8Bit(argv[1]));
    if (!database.Connect(10000)) return 1;
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const QString info = QString(3000, u'i');
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        auto insert = [&](const QString& rowName) {
            DatabaseRecord record;
            record.Column(QStringLiteral("DrugID"), rowName);
            record.Column(QStringLiteral("Name"), rowName);
            record.Column(QStringLiteral("Info"), info);
            record.Column(QStringLiteral("MaximumDose"), double(n));
            database.InsertRecord(QStringLiteral("Drugs"), record);
        };
        if (n % 2) {
            insert(name);
            if (!database.Error())
                database.SQLExecute(QStringLiteral("update Drugs set Info = ? where Name = ?"),
                                  {info + QString::number(n), prefix + QString::number(n - 2)});
        } else {
            insert(name + QStringLiteral("a"));
            if (!database.Error()) insert(name + QStringLiteral("b"));
        }
        if (database.Error()) {
            database.Rollback();
            std::fprintf(stderr, "error: %s\n", qPrintable(database.ErrorMessage()));
            return 1;
        }
        database.Commit();
        if (database.Error()) return 1;
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
