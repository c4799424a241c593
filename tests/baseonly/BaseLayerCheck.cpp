// Built against the base library alone, without Qt Widgets or Gui: it links
// only when the base layer needs nothing above it, and its run checks a few
// of the base operations work there.
#include "base/NumberText.h"
#include "base/SQLiteDatabase.h"
#include "base/JSONHelperClass.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int failures = 0;

void Check(bool passed, const char* what)
{
    if (!passed) {
        std::fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

}  // namespace

int main()
{
    Check(NumberText::Format(0.25, NumberText::FourDecimals) == u"0.2500", "a field's four decimals");
    Check(NumberText::FromDouble(0.1) == u"0.1", "the shortest text of a double");

    const JSONHelperClass json;
    const auto read = json.parse(QStringView(u"{\"Name\":\"Morphine\",\"Dose\":1.0,\"Rows\":[1,2]}"));
    Check(read.has_value(), "a record file's object reads");
    if (read) Check(json.serialize(*read) == u"{\"Name\":\"Morphine\",\"Dose\":1.0,\"Rows\":[1,2]}",
                    "it is written back as it was read");

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder for the check database\n");
        return 1;
    }
    SQLiteDatabase database(QDir(folder.path()).filePath(QStringLiteral("check.rsd")));
    Check(database.CreateDatabaseFile(1000), "a database file is made");
    database.SQLExecute(QStringLiteral("create table T (Name text)"));
    database.SQLExecute(QStringLiteral("insert into T values (?)"), {QStringLiteral("a")});
    database.Commit();
    const auto rows = database.SQLSelect(QStringLiteral("select count(*) from T"));
    Check(rows && !rows->AtEnd() && rows->IdxField(1).toInt() == 1, "a stored row is counted");
    return failures == 0 ? 0 : 1;
}
