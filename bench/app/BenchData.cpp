// Makes the data folder tavrin_first_paint starts on: settings, reference
// files and the agreement accepted, and a database holding the shipped
// library and that many more drugs (support/BenchDatabase LibraryDrug).
//   tavrin_bench_data DATA_HOME DRUGS
// Start the program with XDG_DATA_HOME=DATA_HOME; the database's path is
// printed, for tavrin_bare_window --tree.
#include "app/App.h"
#include "data/ApplicationDataClass.h"
#include "data/DatabaseHelperClass.h"
#include "data/ReferenceHelperClass.h"
#include "support/BenchDatabase.h"

#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavrin_bench_data DATA_HOME DRUGS\n");
        return 2;
    }
    const QString home = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int count = QString::fromLatin1(argv[2]).toInt();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", home.toLocal8Bit());
    App app(argc, argv);
    const QString bundle = QStringLiteral("com.kelvane.Tavrin");
    const QString folder = QDir(home).filePath(bundle);
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Tavrin Database.rsd")))) {
        std::fprintf(stderr, "%s already holds a database.\n", qPrintable(folder));
        return 1;
    }
    QDir().mkpath(folder);
    app.SetBundleID(bundle);
    app.SetAppDataFolder(folder);
    app.InitData();
    if (!app.CheckPreferences().isEmpty() || !app.CheckConfigurations().isEmpty() || !app.CheckApplicationData().isEmpty())
        return 1;
    app.ReferenceHelper()->CheckReferenceFiles();
    app.ApplicationData()->SetValue(QStringLiteral("AcceptedEULA"), QStringLiteral("True"));
    app.ApplicationData()->WriteAppData();

    DatabaseHelperClass& db = OpenDatabaseIn(app, folder);
    for (int n = 0; n < count; ++n) db.InsertRecord(QStringLiteral("Drugs"), DrugRow(1000000 + n, LibraryDrug(n)));
    db.TransactionCommit();
    if (db.GetDatabaseError()) return 1;
    std::printf("%s\n", qPrintable(QDir(folder).filePath(QStringLiteral("Tavrin Database.rsd"))));
    app.ReleaseData();
    return 0;
}
