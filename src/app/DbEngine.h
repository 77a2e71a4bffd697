#pragma once

// The two database engines the program runs on: the embedded SQLite file (single user) and the
// PostgreSQL server (multi-user; twk.ini [Database] Type "SQLSERVER").
enum class DbEngine
{
    SQLite,
    PostgreSQL
};
