/*
 * Checks the detail tables and the SQL that reads and writes them against real databases. The
 * parameterised fixture opens a database per test and engine; its tests walk the form catalogue,
 * comparing each table's columns with the record's field list, then sending one row per form
 * through insert, update and delete and reading it back after each step. Parent rows have to go in
 * before detail rows. A separate test builds linked tables in in-memory SQLite and checks that
 * deleting a recipient removes its detail row.
 */
#include "forms/DetailSchema.h"

#include "forms/FormCatalogue.h"
#include "forms/cIRSForm.h"
#include "support/TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// A throwaway database of the program's schema, which holds the detail tables, on each engine.
class DetailSchemaTest : public ::testing::TestWithParam<DbEngine>
{
protected:
    // GoogleTest builds a new fixture object for each test and parameter, so rows such as company
    // 'C1' don't carry over through this member.
    TestDatabase m_tdb {GetParam()};

    QSqlDatabase db() const { return m_tdb.connection()->database(); }

    // Returns void because ASSERT_TRUE needs it. A failure leaves only this helper, so the calling
    // test carries on with its next line.
    void run(const SqlStatement& statement)
    {
        DbError error;
        ASSERT_TRUE(m_tdb.connection()->exec(statement, &error)) << error.text.toStdString() << "\n"
                                                                 << statement.sql.toStdString();
    }

    // The stored row of a record's key as text, "<NULL>" for NULL; empty when there is no row.
    QStringList storedRow(const cIRSForm& record)
    {
        // A table name can't be a bound parameter, so it is put into the text in quotes, while the
        // key values are bound. CompanyID and Seq are enough to find the row because each test
        // step keeps one row per form.
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT * FROM \"%1\" WHERE \"CompanyID\" = ? AND \"Seq\" = ?")
                          .arg(FormCatalogue::toQString(record.Form().detailTable)));
        query.addBindValue(record.CompanyID);
        query.addBindValue(record.Seq);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        QStringList row;
        if (query.next())
            for (int i = 0; i < query.record().count(); ++i)
                row << (query.isNull(i) ? QStringLiteral("<NULL>") : query.value(i).toString());
        return row;
    }
};

TEST_P(DetailSchemaTest, CreatesEveryDetailTableWithItsColumnsInOrder)
{
    for (const FormEntry& form : FormCatalogue::kForms) {
        // A table that doesn't exist gives an empty record, so the comparison below fails and
        // prints the table name.
        const QSqlRecord columns = db().record(FormCatalogue::toQString(form.detailTable));
        QStringList names;
        for (int i = 0; i < columns.count(); ++i)
            names << columns.fieldName(i);
        const QStringList expected = QStringList {QStringLiteral("CompanyID"), QStringLiteral("FormID"),
                                         QStringLiteral("BatchID"), QStringLiteral("Seq")}
            + cIRSForm(form).FieldKeys() + QStringList {QStringLiteral("WhoStamp"), QStringLiteral("DateStamp")};
        EXPECT_EQ(names, expected) << form.detailTable;
    }
}

// The statements of every form run on the engine: a full row goes in and reads back exactly, an
// edit to blanks stores NULL, an empty key stays the empty text, and Delete removes the row.
TEST_P(DetailSchemaTest, RecordStatementsRunOnEveryTable)
{
    // A detail row hangs on its recipient, which hangs on its batch and company.
    run({QStringLiteral(R"(INSERT INTO "Company" ("CompanyID") VALUES ('C1'))"), {}});
    for (const FormEntry& form : FormCatalogue::kForms) {
        // The batch is an empty but non-null string, since Qt binds a null QString as NULL.
        const QVariantList key {QStringLiteral("C1"), FormCatalogue::toQString(form.formId), QStringLiteral("")};
        run({QStringLiteral(R"(INSERT INTO "Batch" ("CompanyID", "FormID", "BatchID") VALUES (?, ?, ?))"), key});
        run({QStringLiteral(R"(INSERT INTO "Recipient" ("CompanyID", "FormID", "BatchID", "Seq") VALUES (?, ?, ?, 7))"),
            key});
        cIRSForm record(form);
        record.CompanyID = QStringLiteral("C1");
        record.FormID = FormCatalogue::toQString(form.formId);
        record.BatchID = QString(); // a key column keeps the empty text, never NULL
        record.Seq = 7;
        record.WhoStamp = QStringLiteral("DefaultUser");
        record.DateStamp = QStringLiteral("2013-01-15 09:30:00");
        const QStringList keys = record.FieldKeys();
        // The first field gets a single space and the others values like v'1, whose quote would
        // break any statement that pasted values into its text.
        for (qsizetype i = 0; i < keys.size(); ++i)
            record.SetField(keys.at(i), i == 0 ? QStringLiteral(" ") : QStringLiteral("v'%1").arg(i));
        run(record.Insert());

        // QString() equals an empty string here, but a stored NULL would read back as "<NULL>" and
        // fail.
        QStringList expected {QStringLiteral("C1"), record.FormID, QString(), QStringLiteral("7")};
        for (const QString& key : keys)
            expected << *record.Field(key);
        expected << record.WhoStamp << record.DateStamp;
        EXPECT_EQ(storedRow(record), expected) << form.formId;

        // The original stays unchanged as the state before the edit; Update takes the edited copy
        // as the new state.
        cIRSForm edited = record.Clone();
        edited.SetField(keys.last(), QStringLiteral("  "));
        edited.WhoStamp = QStringLiteral("Editor");
        run(record.Update(edited));
        const QStringList updated = storedRow(record);
        // Stops before the indexing below could run past a short or missing row.
        ASSERT_EQ(updated.size(), expected.size());
        // Four key columns come first: with 3 fields, the last is at 4 + 3 - 1 = 6 and WhoStamp at
        // 7.
        EXPECT_EQ(updated.at(4 + keys.size() - 1), u"<NULL>") << form.formId;
        EXPECT_EQ(updated.at(4 + keys.size()), u"Editor");

        // The record still holds its values from before the edit, so Delete must find the row
        // although its contents have changed.
        run(record.Delete());
        EXPECT_TRUE(storedRow(record).isEmpty()) << form.formId;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DetailSchemaTest, TestEngines(), TestEngineName);

} // namespace

namespace {

// Linked to the Recipient table, a detail row goes with its recipient.
TEST(DetailSchemaLink, DetailRowsCascadeFromTheirRecipient)
{
    const QString name = QStringLiteral("forms-detail-link");
    {
        // The inner scope destroys the query and the database handle before removeDatabase, which
        // needs the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // SQLite leaves foreign keys unenforced by default on a connection; without this the
        // cascade wouldn't happen.
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA foreign_keys = ON")));
        ASSERT_TRUE(query.exec(QStringLiteral(R"(CREATE TABLE "Recipient" ("CompanyID" TEXT, "FormID" TEXT, )"
                                              R"("BatchID" TEXT, "Seq" INTEGER, )"
                                              R"(PRIMARY KEY ("CompanyID", "FormID", "BatchID", "Seq")))")));
        // The statements run one by one, as Qt's SQLite driver takes a single statement per exec.
        for (const QString& statement : DetailTableStatements(DbEngine::SQLite, DetailLink::CascadeFromRecipient))
            ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        // The parent key must match the record's four key values below, or the foreign key would
        // reject the insert.
        ASSERT_TRUE(query.exec(QStringLiteral(R"(INSERT INTO "Recipient" VALUES ('C1', '1098E', '1098E_Base', 7))")));

        cIRSForm record = *cIRSForm::Create(u"1098E");
        record.CompanyID = QStringLiteral("C1");
        record.FormID = QStringLiteral("1098E");
        record.BatchID = QStringLiteral("1098E_Base");
        record.Seq = 7;
        const SqlStatement insert = record.Insert();
        ASSERT_TRUE(query.prepare(insert.sql));
        // Binding is by position, so the values must follow the order of the placeholders.
        for (const QVariant& value : insert.binds)
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();

        ASSERT_TRUE(query.exec(QStringLiteral(R"(DELETE FROM "Recipient")")));
        ASSERT_TRUE(query.exec(QStringLiteral(R"(SELECT COUNT(*) FROM "1098EDetail")")));
        ASSERT_TRUE(query.next());
        // The insert was asserted to succeed, so zero means that the cascade removed the row.
        EXPECT_EQ(query.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace
