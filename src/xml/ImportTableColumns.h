#pragma once

#include "app/DbError.h"

#include <QHash>
#include <QString>
#include <map>
#include <utility>
#include <vector>

class DbConnection;
struct FormField;

// The columns of the tables an import writes, read from the database itself, so that a name that
// comes from a document is checked against the table before it reaches a statement.
class ImportTableColumns
{
public:
    struct Column
    {
        QString name; // as the table spells it
        bool wholeNumber = false; // an integer column (Seq)
        const FormField* field = nullptr; // the form's field, for a column of a form detail table
    };

    // The columns of one table.
    class Table
    {
    public:
        // The column whose name is name, letter case aside; null when the table has none. place
        // is where the element stands among its row's fields: the rows of a document name the
        // same fields in the same order, so a name met at its place before is placed by a
        // comparison instead of a look-up.
        const Column* find(const QString& name, qsizetype place);

    private:
        friend class ImportTableColumns;
        QHash<QString, Column> byName; // as the table spells them: the documents' own case
        QHash<QString, Column> byUpperName;
        std::vector<std::pair<QString, const Column*>> atPlace;
    };

    // The table's columns, read from the database the first time it is asked for; null (error
    // set) when they cannot be read. The table stays where it is for the object's life.
    Table* table(DbConnection& db, const QString& table, DbError* error);

private:
    std::map<QString, Table> tables_;
};
