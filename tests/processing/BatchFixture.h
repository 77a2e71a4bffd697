#pragma once

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/SqlDialect.h"
#include "data/cTWK.h"
#include "processing/BatchFiles.h"
#include "processing/BatchKind.h"
#include "processing/BatchMember.h"
#include "processing/BatchMembers.h"
#include "processing/BatchStore.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

// A fresh database per test on each engine, handed to the shared cTWK, with the prompter, clock,
// status and desktop of the test. Orders to batch are seeded as TWKOrders rows of ORDERP
// companies, as an import leaves them.
class BatchTest : public ::testing::TestWithParam<DbEngine>
{
protected:
    void SetUp() override
    {
        tdb = std::make_unique<TestDatabase>(GetParam());
        cTWK::Instance().SetConnection(tdb->connection());
        cTWK::Instance().CurrentUser.UserID = QStringLiteral("OPER");
        // Batch files are written through this run's working folder, which lives in a data folder.
        previousDataFolder_ = std::exchange(sDataFolder, dataFolder_.path() + QStringLiteral("/"));
    }
    void TearDown() override
    {
        sDataFolder = previousDataFolder_;
        cTWK::Release();
        tdb.reset();
    }
    DbConnection& db() { return tdb->db(); }

    void Insert(const QString& table, const QList<std::pair<QString, QVariant>>& values)
    {
        InsertRow(db(), table, values);
    }

    // An imported order of the program: its ORDERP company and the order row, pending for both
    // kinds of batch unless told otherwise.
    void Order(qint64 id, const QString& year = "2012", const QList<std::pair<QString, QVariant>>& extra = {},
        const QString& customer = {})
    {
        const QString company = QStringLiteral("P%1").arg(id);
        Insert("Company",
            {{"CompanyID", company}, {"TaxID", QStringLiteral("12345%1").arg(id % 10000, 4, 10, QLatin1Char('0'))},
                {"Name1", "Payer " + company}, {"Address1", "1 Main St"}, {"City", "Columbus"}, {"State", "OH"},
                {"ZipCode", "43215"}, {"FormYear", year}, {"RecordType", "ORDERP"}, {"TWKOrderID", QString::number(id)},
                {"TransferAgentInd", "N"}, {"LastFilingInd", "N"}});
        QList<std::pair<QString, QVariant>> row {{"OrderID", id}, {"CompanyID", company},
            {"CustomerID", customer.isEmpty() ? QStringLiteral("cust%1@example.com").arg(id) : customer},
            {"OrderType", "SOFTWARE"}, {"OrderStatus", "P"}, {"IRSTransState", "P"}, {"ReqPrintMail", "Y"},
            {"PrintMailState", "P"}};
        for (const auto& [column, value] : extra)
            for (auto& [c, v] : row)
                if (c == column)
                    v = value;
        for (const auto& [column, value] : extra)
            if (std::none_of(row.begin(), row.end(), [&](const auto& p) { return p.first == column; }))
                row << std::pair {column, value};
        Insert("TWKOrders", row);
    }

    // A 1099-MISC recipient of an order's company.
    void Recipient(qint64 order, int seq, const QString& corrected = {}, const QString& formBatch = "1099MISC_Base")
    {
        const QString company = QStringLiteral("P%1").arg(order);
        auto q = db().select({QStringLiteral("SELECT 1 FROM \"Batch\" WHERE \"CompanyID\" = ? AND \"BatchID\" = ?"),
            {company, formBatch}});
        if (q && !q->next())
            Insert("Batch", {{"CompanyID", company}, {"FormID", "1099MISC"}, {"BatchID", formBatch}});
        Insert("Recipient",
            {{"CompanyID", company}, {"FormID", "1099MISC"}, {"BatchID", formBatch}, {"Seq", seq},
                {"TaxID", QStringLiteral("5000%1").arg(seq, 5, 10, QLatin1Char('0'))}, {"TINType", "2"},
                {"Name1", QStringLiteral("Recipient %1").arg(seq)}, {"Address1", "2 Elm St"}, {"City", "Town"},
                {"State", "TX"}, {"ZipCode", "12345"},
                {"CorrectedReturn", corrected.isEmpty() ? SqlStatement::null() : QVariant(corrected)}});
        Insert("1099MISCDetail",
            {{"CompanyID", company}, {"FormID", "1099MISC"}, {"BatchID", formBatch}, {"Seq", seq},
                {"Rents", "100.00"}});
    }

    QStringList Column(const QString& sql, const QVariantList& binds = {})
    {
        QStringList out;
        auto q = db().select({sql, binds});
        EXPECT_TRUE(q.has_value()) << sql.toStdString();
        while (q && q->next())
            out << q->value(0).toString();
        return out;
    }

    // A save as an operator makes it: stored is the batch as read when the edit began (none for a
    // new batch); `on` another operator's connection.
    bool Saved(const BatchKind& kind, cTWKBatchHeader& batch, const QList<BatchMember>& members,
        const BatchStore::StoredBatch* stored = nullptr, DbConnection* on = nullptr, const QString& user = "OPER")
    {
        return BatchStore::Save(on ? *on : db(), kind, stored, batch, members, user) == BatchStore::SaveOutcome::Saved;
    }

    // A 1042-S recipient of an order's company, which no FIRE file carries.
    void Recipient1042S(qint64 order, int seq)
    {
        const QString company = QStringLiteral("P%1").arg(order);
        auto q = db().select({QStringLiteral("SELECT 1 FROM \"Batch\" WHERE \"CompanyID\" = ? AND \"BatchID\" = ?"),
            {company, "1042S_Base"}});
        if (q && !q->next())
            Insert("Batch", {{"CompanyID", company}, {"FormID", "1042S"}, {"BatchID", "1042S_Base"}});
        Insert("Recipient",
            {{"CompanyID", company}, {"FormID", "1042S"}, {"BatchID", "1042S_Base"}, {"Seq", seq},
                {"TaxID", QStringLiteral("6000%1").arg(seq, 5, 10, QLatin1Char('0'))}, {"TINType", "2"},
                {"Name1", QStringLiteral("Foreign %1").arg(seq)}, {"Address1", "3 Rue"}, {"City", "Paris"}});
        Insert("1042SDetail", {{"CompanyID", company}, {"FormID", "1042S"}, {"BatchID", "1042S_Base"}, {"Seq", seq}});
    }

    // A batch as an operator's screen reads it now: its header, members and file runs.
    struct AsRead
    {
        std::unique_ptr<cTWKBatchHeader> header;
        QList<BatchMember> members;
        QList<BatchFiles::Run> runs;

        BatchStore::StoredBatch shown() const { return {*header, members, runs}; }
    };
    static AsRead ReadNow(DbConnection& on, const BatchKind& kind, const QString& batchId)
    {
        DbError error;
        AsRead read {BatchStore::LoadHeader(on, kind, batchId),
            BatchMembers::Load(on, kind, batchId).value_or(QList<BatchMember>()),
            BatchFiles::Runs(on, kind, batchId, &error).value_or(QList<BatchFiles::Run>())};
        EXPECT_FALSE(error.isSet()) << error.text.toStdString();
        return read;
    }

    static QList<BatchMember> Members(const QString& batch, const QStringList& orders)
    {
        QList<BatchMember> rows;
        for (const QString& id : orders)
            rows << BatchMember {batch, QString::number(rows.size() + 1), id, "OPER", "2013-01-15 10:30:00"};
        return rows;
    }

    std::unique_ptr<TestDatabase> tdb;
    TempDir dataFolder_;
    QString previousDataFolder_;
    TestPrompter prompter;
    TestClock clock;
    TestStatus status;
    TestDesktop desktop;
};

// Two operators on one database: the first through the program's connection, the second through
// a connection of his own.
class BatchTwoOperatorTest : public BatchTest
{
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        second = tdb->openAnother();
        ASSERT_TRUE(second);
    }
    void TearDown() override
    {
        second.reset();
        BatchTest::TearDown();
    }
    static std::unique_ptr<cTWKBatchHeader> Header(const BatchKind& kind, const QString& id, const QString& state = {})
    {
        std::unique_ptr<cTWKBatchHeader> b = kind.newHeader();
        b->BatchID = id;
        b->BatchDescription = "January";
        b->BatchYear = "2012";
        b->TransState = state;
        if (!state.isEmpty()) {
            b->TransDate = "01/15/2013";
            b->FileID() = "ID-77";
        }
        return b;
    }
    std::shared_ptr<DbConnection> second;
};
