#include "import/PriorYearValues.h"

#include "app/SqlDialect.h"
#include "data/RecipientColumns.h"
#include "forms/FormCatalogue.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <optional>
#include <sqlite3.h>

namespace PriorYearValues {

namespace {

// The tables the import reads, every column of each.
const char* const kTables[]
    = {"Users", "UserPermissions", "Defaults", "Company", "Batch", "Recipient", "1098CDetail", "W2GDetail"};

// How many characters a column holds, its value read the way the import reads it.
int widthOf(const QString& table, const QString& column, bool enciphered)
{
    int width = 0;
    if (table == u"Recipient") {
        width = RecipientColumns::Width(column);
        // The cipher text of a field: its clear text's bytes and the cipher's tag, in Base64.
        if (width > 0 && enciphered && RecipientColumns::Enciphered(column))
            width = (width * 4 + 64) * 4 / 3;
    } else if (table.endsWith(QLatin1String("Detail"))) {
        const FormEntry* form = FormCatalogue::find(QStringView(table).chopped(6));
        const FormField* field = form ? form->field(column.toStdString()) : nullptr;
        width = field ? field->trim : 0;
    } else if (table == u"Defaults" && column == u"DValue") {
        width = kDefaultValueChars;
    }
    return width > 0 ? width : kOrdinaryChars;
}

// The characters of a value as its width counts them: a TIN and a ZIP code are cut after their
// separators are gone, every field after the blanks around it.
qsizetype countOf(const QString& column, const QString& text)
{
    if (column == u"TaxID" || column == u"ZipCode") {
        QString digits = text;
        digits.remove(u'-').remove(u' ');
        return digits.trimmed().size();
    }
    return text.trimmed().size();
}

bool isTooBig(const QSqlError& e)
{
    return e.nativeErrorCode() == QString::number(SQLITE_TOOBIG);
}

QString place(const QString& table, qint64 row, const QString& column)
{
    return QStringLiteral("in the table %1, row %2, the column %3 ").arg(table).arg(row).arg(column);
}

// A value the engine would not hand out: the row after `after` (by rowid) that holds it, and the
// column that does, each found without loading any value.
bool findTooBig(const QSqlDatabase& db, const QString& table, const QStringList& columns, std::optional<qint64> after,
    qint64 row, QString* refused, DbError* error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT rowid FROM ") + SqlDialect::quote(table)
        + (after ? QStringLiteral(" WHERE rowid > ?") : QString()) + QStringLiteral(" ORDER BY rowid LIMIT 1"));
    if (after)
        q.addBindValue(*after);
    if (!q.exec() || !q.next()) {
        *error = DbError::from(q.lastError());
        return false;
    }
    const qint64 rowid = q.value(0).toLongLong();
    for (const QString& column : columns) {
        QSqlQuery one(db);
        one.prepare(QStringLiteral("SELECT length(CAST(%1 AS BLOB)) FROM %2 WHERE rowid = ?")
                        .arg(SqlDialect::quote(column), SqlDialect::quote(table)));
        one.addBindValue(rowid);
        if ((!one.exec() || !one.next()) && isTooBig(one.lastError())) {
            *refused = place(table, row, column)
                + QStringLiteral("holds a value of more than %1 bytes, far more than the %2 characters it can hold")
                      .arg(kEngineCap)
                      .arg(widthOf(table, column, true));
            return true;
        }
    }
    *error = DbError::own(QStringLiteral("The table %1 of the prior year's database cannot be read.").arg(table));
    return false;
}

// The first value of table that must not be read; empty when there is none.
bool checkTable(const QSqlDatabase& db, const QString& table, QString* refused, DbError* error)
{
    const QSqlRecord shape = db.record(table);
    QStringList columns;
    for (int i = 0; i < shape.count(); ++i)
        columns << shape.fieldName(i);
    if (columns.isEmpty())
        return true; // a table an older program did not have
    const int encryptedAt = int(columns.indexOf(QStringLiteral("Encrypted")));

    // Per column its length in bytes, and the value itself only when it is short enough to be
    // judged: as long as the column's widest text could be in UTF-8.
    QStringList parts {QStringLiteral("rowid")};
    for (const QString& column : std::as_const(columns)) {
        const QString bytes = QStringLiteral("length(CAST(%1 AS BLOB))").arg(SqlDialect::quote(column));
        parts << bytes
              << QStringLiteral("CASE WHEN %1 <= %2 THEN CAST(%3 AS BLOB) END")
                     .arg(bytes)
                     .arg(qint64(widthOf(table, column, true)) * 4)
                     .arg(SqlDialect::quote(column));
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The engine steps to the first row as the statement runs: a value it will not hand out may
    // already stop it there.
    if (!q.exec(QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
            + SqlDialect::quote(table) + QStringLiteral(" ORDER BY rowid"))) {
        if (isTooBig(q.lastError()))
            return findTooBig(db, table, columns, std::nullopt, 1, refused, error);
        *error = DbError::from(q.lastError());
        return false;
    }
    std::optional<qint64> lastRowid;
    qint64 row = 0;
    while (q.next()) {
        ++row;
        lastRowid = q.value(0).toLongLong();
        const bool enciphered = encryptedAt >= 0 && q.value(2 + 2 * encryptedAt).toByteArray() == "Y";
        for (int i = 0; i < columns.size(); ++i) {
            const QString& column = columns.at(i);
            const QVariant length = q.value(1 + 2 * i);
            if (length.isNull())
                continue; // NULL
            const int width = widthOf(table, column, enciphered);
            const QByteArray bytes = q.value(2 + 2 * i).toByteArray();
            if (length.toLongLong() > qint64(width) * 4) {
                *refused = place(table, row, column)
                    + QStringLiteral("holds %1 bytes, more than the %2 characters it can hold")
                          .arg(length.toLongLong())
                          .arg(width);
                return true;
            }
            if (bytes.contains('\0')) {
                *refused = place(table, row, column) + QStringLiteral("holds a NUL character");
                return true;
            }
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8.decode(bytes);
            if (utf8.hasError()) {
                *refused = place(table, row, column) + QStringLiteral("holds bytes that are no UTF-8 text");
                return true;
            }
            if (const qsizetype count = countOf(column, text); count > width) {
                *refused = place(table, row, column)
                    + QStringLiteral("holds %1 characters, more than the %2 it can hold").arg(count).arg(width);
                return true;
            }
        }
    }
    if (q.lastError().isValid()) {
        if (isTooBig(q.lastError()))
            return findTooBig(db, table, columns, lastRowid, row + 1, refused, error);
        *error = DbError::from(q.lastError());
        return false;
    }
    return true;
}

} // namespace

bool CapValues(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* engine = *static_cast<sqlite3* const*>(handle.data());
    if (!engine)
        return false;
    sqlite3_limit(engine, SQLITE_LIMIT_LENGTH, kEngineCap);
    return true;
}

bool FindRefused(const QSqlDatabase& db, QString* refused, DbError* error)
{
    refused->clear();
    // The engine keeps texts in the encoding the file names; this program writes only UTF-8.
    QSqlQuery encoding(db);
    if (!encoding.exec(QStringLiteral("PRAGMA encoding")) || !encoding.next()) {
        *error = DbError::from(encoding.lastError());
        return false;
    }
    if (encoding.value(0).toString() != u"UTF-8") {
        *refused = QStringLiteral("its texts are kept in ") + encoding.value(0).toString().left(16)
            + QStringLiteral(", not in UTF-8");
        return true;
    }
    for (const char* table : kTables) {
        if (!checkTable(db, QString::fromLatin1(table), refused, error))
            return false;
        if (!refused->isEmpty())
            return true;
    }
    return true;
}

QString Cleaned(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control || c == u'\r' || c == u'\n' || c == u'\t')
            out += c;
    }
    return out;
}

} // namespace PriorYearValues
