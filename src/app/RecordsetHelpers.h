#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

class DbConnection;

// Moving values between rows and the program's text-only records.

// The text of a field of the query's current row: empty for NULL, for a missing field, and when
// the query stands on no row. Numbers read as plain decimal text ("12").
// A qualified name ("A.CompanyID") that is not a column of the row is read a second time under
// its second piece ("CompanyID"): joined rows alias their shared columns with the qualified name
// and select the rest bare. A qualified column that exists but holds NULL stays empty; it never
// falls back to another table's column of the same name.
QString GetFieldText(const QSqlQuery& rs, const QString& sField);

// The text form of a value already read: empty for NULL.
QString GetFieldText(const QVariant& vValue);

// Bind values. A record's blank field is written as NULL through SQLValue and as the empty text
// through BindText; which one a column gets is the record's choice and stays explicit.

// NULL when the value is blank (only blanks), otherwise the value as it stands, untrimmed.
QVariant SQLValue(const QString& sValue);

// The value as it stands; a blank or null text binds the empty text '', never NULL.
QVariant BindText(const QString& sValue);

// SQL NULL for a text column.
QVariant BindNull();

// True when the database holds a table of that name; blanks around it and letter case are
// ignored. Asks the database each time, so it answers for every name and after a reconnect.
bool TableExists(const DbConnection& db, const QString& sTable);
