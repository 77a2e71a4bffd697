#pragma once

#include "app/AppGlobals.h"
#include "app/DataFolder.h"
#include "app/DbConnection.h"
#include "data/DBConnect.h"
#include "data/DbSchema.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

// A fresh data folder with its database file open as the running program has it: sDataFolder,
// sDBLoc and the shared connection adbDB1, opened by DBConnect. The globals are cleared again at
// the end.
class RunningDatabase
{
public:
    RunningDatabase()
    {
        sDataFolder = folder.dataFolder() + QLatin1Char('/');
        bIniFound = false;
        iDBType = 0;
        EXPECT_TRUE(DataFolder::ensure(sDataFolder));
        EXPECT_TRUE(DbSchema::createSQLiteFile(DefaultDatabasePath()));
        EXPECT_TRUE(DBConnect());
    }
    ~RunningDatabase()
    {
        adbDB1.reset();
        sDBLoc.clear();
        iDBType = 0;
        bIniFound = false;
    }
    RunningDatabase(const RunningDatabase&) = delete;
    RunningDatabase& operator=(const RunningDatabase&) = delete;

    // A file or folder inside the data folder.
    QString file(const QString& relative) const { return folder.file(relative); }

    TempDataFolder folder;
};
