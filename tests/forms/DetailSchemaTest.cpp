#include "forms/DetailSchema.h"
#include "forms/FormCatalogue.h"
#include "forms/cIRSForm.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// A plain connection on each engine at hand: SQLite in memory, and PostgreSQL in a schema of its
// own when TARNWICK_PG names a server (other suites share that server).
class DetailSchemaTest : public ::testing::TestWithParam<DbEngine>
{
protected:
    void SetUp() override
    {
        m_name = QStringLiteral("forms-schema-%1").arg(QRandomGenerator::global()->generate());
        if (GetParam() == DbEngine::SQLite) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            return;
        }
        const QString connection = qEnvironmentVariable("TARNWICK_PG");
        if (connection.isEmpty())
            GTEST_SKIP() << "TARNWICK_PG names no PostgreSQL server";
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setDatabaseName(QStringLiteral("postgres"));
        for (const QString& part : connection.split(u' ', Qt::SkipEmptyParts)) {
            const QString key = part.section(u'=', 0, 0);
            const QString value = part.section(u'=', 1);
            if (key == u"host")
                db.setHostName(value);
            else if (key == u"port")
                db.setPort(value.toInt());
            else if (key == u"user")
                db.setUserName(value);
            else if (key == u"password")
                db.setPassword(value);
        }
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        m_schema = QStringLiteral("forms_%1").arg(QRandomGenerator::global()->generate());
        exec(QStringLiteral("CREATE SCHEMA ") + m_schema);
        exec(QStringLiteral("SET search_path TO ") + m_schema);
    }

    void TearDown() override
    {
        if (!m_schema.isEmpty())
            exec(QStringLiteral("DROP SCHEMA ") + m_schema + QStringLiteral(" CASCADE"));
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    QSqlDatabase db() const { return QSqlDatabase::database(m_name); }

    void exec(const QString& sql)
    {
        QSqlQuery query(db());
        ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString() << "\n" << sql.toStdString();
    }

    void run(const SqlStatement& statement)
    {
        QSqlQuery query(db());
        ASSERT_TRUE(query.prepare(statement.sql)) << query.lastError().text().toStdString();
        for (const QVariant& value : statement.binds)
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString() << "\n" << statement.sql.toStdString();
    }

    // The stored row of a record's key as text, "<NULL>" for NULL; empty when there is no row.
    QStringList storedRow(const cIRSForm& record)
    {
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

    QString m_name;
    QString m_schema;
};

TEST_P(DetailSchemaTest, CreatesEveryDetailTableWithItsColumnsInOrder)
{
    for (const QString& statement : DetailTableStatements(GetParam()))
        exec(statement);
    for (const FormEntry& form : FormCatalogue::kForms) {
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
    for (const QString& statement : DetailTableStatements(GetParam()))
        exec(statement);
    for (const FormEntry& form : FormCatalogue::kForms) {
        cIRSForm record(form);
        record.CompanyID = QStringLiteral("C1");
        record.FormID = FormCatalogue::toQString(form.formId);
        record.BatchID = QString(); // a key column keeps the empty text, never NULL
        record.Seq = 7;
        record.WhoStamp = QStringLiteral("DefaultUser");
        record.DateStamp = QStringLiteral("2013-01-15 09:30:00");
        const QStringList keys = record.FieldKeys();
        for (qsizetype i = 0; i < keys.size(); ++i)
            record.SetField(keys.at(i), i == 0 ? QStringLiteral(" ") : QStringLiteral("v'%1").arg(i));
        run(record.Insert());

        QStringList expected {QStringLiteral("C1"), record.FormID, QString(), QStringLiteral("7")};
        for (const QString& key : keys)
            expected << *record.Field(key);
        expected << record.WhoStamp << record.DateStamp;
        EXPECT_EQ(storedRow(record), expected) << form.formId;

        cIRSForm edited = record.Clone();
        edited.SetField(keys.last(), QStringLiteral("  "));
        edited.WhoStamp = QStringLiteral("Editor");
        run(record.Update(edited));
        const QStringList updated = storedRow(record);
        ASSERT_EQ(updated.size(), expected.size());
        EXPECT_EQ(updated.at(4 + keys.size() - 1), u"<NULL>") << form.formId;
        EXPECT_EQ(updated.at(4 + keys.size()), u"Editor");

        run(record.Delete());
        EXPECT_TRUE(storedRow(record).isEmpty()) << form.formId;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DetailSchemaTest, ::testing::Values(DbEngine::SQLite, DbEngine::PostgreSQL),
    [](const ::testing::TestParamInfo<DbEngine>& info) {
        return info.param == DbEngine::SQLite ? std::string("SQLite") : std::string("PostgreSQL");
    });

} // namespace
