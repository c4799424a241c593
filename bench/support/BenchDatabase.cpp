#include "support/BenchDatabase.h"

#include "app/App.h"
#include "data/DatabaseHelperClass.h"

#include <QDir>
#include <memory>

DatabaseHelperClass& OpenDatabaseIn(App& app, const QString& folder)
{
    QDir().mkpath(folder);
    app.SetAppDataFolder(folder);
    app.SetDatabaseHelper(std::make_shared<DatabaseHelperClass>(app, app, app.Binding()));
    DatabaseHelperClass& db = *app.DatabaseHelper();
    db.OpenDatabase();
    return db;
}

QString RowIdentifier(int n)
{
    return QStringLiteral("%1").arg(n, 32, 10, QChar(u'0'));
}

DatabaseRecord DrugRow(int n, const BenchDrug& drug)
{
    DatabaseRecord row;
    row.Column(QStringLiteral("DrugID"), RowIdentifier(n));
    row.Column(QStringLiteral("Name"), drug.name);
    row.Column(QStringLiteral("Info"), drug.info);
    row.Column(QStringLiteral("MaximumDose"), drug.maximumDose);
    row.Column(QStringLiteral("StartingDose"), drug.startingDose);
    row.Column(QStringLiteral("MaximumConcentration"), drug.maximumConcentration);
    row.Column(QStringLiteral("CommerciallyAvailable"), 1.0);
    return row;
}
