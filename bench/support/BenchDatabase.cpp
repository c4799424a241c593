/*
 * Opens a benchmark's database in a given folder and builds the drug rows to fill it with.
 * LibraryDrug derives a drug from a number alone, so every run gets the same library; DrugRow
 * turns such a drug into a record for the caller to insert.
 */
#include "support/BenchDatabase.h"

#include "app/App.h"
#include "data/DatabaseHelperClass.h"

#include "base/NumberText.h"

#include <QDir>
#include <QStringList>
#include <memory>

DatabaseHelperClass& OpenDatabaseIn(App& app, const QString& folder)
{
    QDir().mkpath(folder);
    app.SetAppDataFolder(folder);
    // A new helper takes the place of the former one, so a reference from an earlier call must not
    // be used after this.
    app.SetDatabaseHelper(std::make_shared<DatabaseHelperClass>(app, app, app.Binding()));
    DatabaseHelperClass& db = *app.DatabaseHelper();
    db.OpenDatabase();
    return db;
}

QString RowIdentifier(int n)
{
    // Zeros pad it to 32 digits, so for n from 0 up identifiers sort as text in the order of their
    // numbers.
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

BenchDrug LibraryDrug(int n)
{
    static const char* const drugs[] = {"Morphine", "Hydromorphone", "Baclofen", "Bupivacaine", "Clonidine",
                                        "Fentanyl", "Sufentanil", "Ziconotide", "Ropivacaine", "Meperidine"};
    static const char* const salts[] = {"sulfate", "hydrochloride", ""};
    static const char* const qualifiers[] = {"preservative-free", ""};
    static const char* const containers[] = {"ampoule", "vial", "bag"};
    static const char* const units[] = {"mg/ml", "mcg/ml", "micrograms/ml"};
    // Each choice takes its own digits of n, the strength the rest, so no
    // two drugs share a name.
    int rest = n;
    auto take = [&rest](int count) {
        const int digit = rest % count;
        rest /= count;
        return digit;
    };
    // The choices repeat after 10 * 3 * 2 * 3 = 180 drugs, when the strength goes up by 0.5. For n
    // = 47 the digits are 7, 1, 1 and 0, with 0 left: Ziconotide hydrochloride, no qualifier, 0.5
    // mg/ml, ampoule.
    const int drug = take(10), salt = take(3), qualifier = take(2), container = take(3);
    QStringList words {QString::fromLatin1(drugs[drug]), QString::fromLatin1(salts[salt]),
                       QString::fromLatin1(qualifiers[qualifier]),
                       QStringLiteral("%1 %2").arg(NumberText::FromDouble(0.5 + rest * 0.5), QString::fromLatin1(units[rest % 3])),
                       QString::fromLatin1(containers[container])};
    // An empty salt or qualifier would leave a double space in the name.
    words.removeAll(QString());
    // From 0 to 39, so maximum doses run from 10 to 19.75 and repeat every 40 drugs.
    const int figure = n % 40;
    return {.name = words.join(u' '),
            .info = QStringLiteral("bench drug"),
            .maximumDose = 10.0 + figure * 0.25,
            .startingDose = 1.0 + figure * 0.01,
            .maximumConcentration = 20.0 + figure * 0.5};
}
