#pragma once

#include "app/DbError.h"

#include <QHash>
#include <QString>

class DbConnection;

// The columns of the tables an import writes, read from the database itself, so that a name that
// comes from a document is checked against the table before it reaches a statement.
class ImportTableColumns
{
public:
    struct Column
    {
        QString name; // as the table spells it
        bool wholeNumber = false; // an integer column (Seq)
    };

    // The column of table whose name is name, letter case aside; null when the table has none.
    // false (error set) when the table's columns cannot be read.
    bool find(DbConnection& db, const QString& table, const QString& name, const Column** column, DbError* error);

private:
    struct Table
    {
        QHash<QString, Column> byName; // as the table spells them: the documents' own case
        QHash<QString, Column> byUpperName;
    };
    QHash<QString, Table> tables_;
};
