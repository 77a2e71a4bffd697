/*
 * Writes companies, batches and recipients with plain SQL inserts and reads single result columns
 * back, so a test can fill its tables and compare a report's rows as string lists. Seed creates
 * the recipient's batch when it is not there yet; SeedDetail adds the form's own row under the
 * same four key values, taken from the same SeedRecipient. The seeding helpers return void because
 * GoogleTest's ASSERT macros need it, and a failed assertion leaves only the helper, not the
 * calling test.
 */
#pragma once

#include "app/DbConnection.h"
#include "support/TestDatabase.h"

#include <QStringList>

// A small company of recipients for the plain reports: rows written straight into the tables, so
// that each case shows exactly what the report's rows are made of.
struct SeedRecipient
{
    QString formId;
    int seq = 1;
    QString taxId;
    QString state;
    QString name1;
    QString corrected = {}; // CorrectedReturn; empty is NULL
    QString who = QStringLiteral("TESTER");
    QString batchSuffix = QStringLiteral("_Base");
    QString company = QStringLiteral("ACME");
    QString encrypted = QStringLiteral("N");
    QString name2 = {};
    QString address1 = {};
};

// Empty text becomes a typed NULL, so the optional columns hold NULL rather than an empty string.
inline QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

inline void SeedCompany(DbConnection& db, const QString& id, const QString& name)
{
    ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\", \"Name1\", \"City\", \"State\") "
                                        "VALUES (?, ?, 'Portland', 'OR')"),
        {id, name}}));
}

inline void Seed(DbConnection& db, const SeedRecipient& r)
{
    const QString batch = r.formId + r.batchSuffix;
    auto exists = db.select({QStringLiteral("SELECT 1 FROM \"Batch\" WHERE \"CompanyID\" = ? AND \"FormID\" = ? "
                                            "AND \"BatchID\" = ?"),
        {r.company, r.formId, batch}});
    ASSERT_TRUE(exists);
    // Several recipients can share one batch, so it is inserted only for the first of them: form
    // 1099MISC with the default suffix gives 1099MISC_Base.
    if (!exists->next()) {
        ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\") "
                                            "VALUES (?, ?, ?)"),
            {r.company, r.formId, batch}}));
    }
    ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", "
                                        "\"TaxID\", \"Encrypted\", \"Name1\", \"Name2\", \"Address1\", \"City\", "
                                        "\"State\", \"ZipCode\", \"CorrectedReturn\", \"WhoStamp\") "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'Salem', ?, '97301', ?, ?)"),
        {r.company, r.formId, batch, r.seq, r.taxId, r.encrypted, r.name1, textOrNull(r.name2), textOrNull(r.address1),
            textOrNull(r.state), textOrNull(r.corrected), r.who}}));
}

// Writes one detail row of a form with the given amounts (field key, text).
inline void SeedDetail(DbConnection& db, const SeedRecipient& r, const QList<QPair<QString, QString>>& amounts)
{
    QString columns = QStringLiteral("\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\"");
    QString marks = QStringLiteral("?, ?, ?, ?");
    QVariantList binds {r.company, r.formId, r.formId + r.batchSuffix, r.seq};
    // Columns, marks and bound values grow together and stay in step: one amount makes five of
    // each. The key goes into the SQL text itself, so it must be a column name of the detail
    // table.
    for (const auto& [key, value] : amounts) {
        columns += QStringLiteral(", \"") + key + QLatin1Char('"');
        marks += QStringLiteral(", ?");
        binds << value;
    }
    ASSERT_TRUE(
        db.exec({QStringLiteral("INSERT INTO \"%1Detail\" (%2) VALUES (%3)").arg(r.formId, columns, marks), binds}));
}

// One column of every row of a statement, in row order.
inline QStringList Column(DbConnection& db, const SqlStatement& st, const QString& column)
{
    QStringList out;
    auto q = db.select(st);
    // EXPECT is used because ASSERT does not compile in a function that returns a value; a failed
    // statement gives an empty list.
    EXPECT_TRUE(q.has_value()) << st.sql.toStdString();
    if (!q)
        return out;
    while (q->next())
        out << q->value(column).toString();
    return out;
}
