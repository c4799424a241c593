#include "data/DrugNamesReadAhead.h"

#include "base/SQLiteDatabase.h"

DrugNamesReadAhead::DrugNamesReadAhead(const QString& databaseFile, const QString& firstRow) : firstRow_(firstRow)
{
    // The thread writes read_ only, and only Take reads it, once the thread
    // has finished. A thread that cannot be started runs nothing: nothing is
    // read.
    thread_.Start([this, databaseFile] {
        // Whatever goes wrong here leaves nothing read: the popups read the
        // rows themselves, and tell a failure as they always do.
        try {
            SQLiteDatabase db(databaseFile);
            // Every page is passed once.
            db.SetManyPagesKept(false);
            // Each statement waits for no lock.
            if (!db.Connect(0)) return;
            read_ = DrugNameLists::Read(firstRow_, [&db](const QString& statement, const SQLiteDatabase::TextRowReader& reader) {
                return db.SQLEachTextRow(statement, {}, reader);
            });
        } catch (...) {
            read_.reset();
        }
    });
}

std::optional<DrugNameLists> DrugNamesReadAhead::Take()
{
    thread_.Wait();
    std::optional<DrugNameLists> read = std::move(read_);
    read_.reset();
    return read;
}
