#pragma once

#include "base/SQLiteDatabase.h"

#include <QString>
#include <gtest/gtest.h>

// Makes a database file at the path holding what the statements make,
// committed and closed; a failure fails the test (wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop there).
inline void MakeDatabaseFile(const QString& path, const QString& statements)
{
    SQLiteDatabase maker(path);
    ASSERT_TRUE(maker.CreateDatabaseFile(0));
    maker.SQLExecute(statements);
    maker.Commit();
    ASSERT_FALSE(maker.Error());
    maker.Close();
}
