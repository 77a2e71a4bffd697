#pragma once

#include "app/DbConnection.h"
#include "data/NewRecipient.h"
#include "data/cTWK.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

// One fresh database per test, on each engine, handed to the shared cTWK; messages and the clock
// are the test's own.
class DataTest : public ::testing::TestWithParam<DbEngine>
{
protected:
    void SetUp() override
    {
        tdb_ = std::make_unique<TestDatabase>(GetParam());
        cTWK::Instance().SetConnection(tdb_->connection());
        cTWK::Instance().CurrentUser.UserID = QStringLiteral("TESTER");
    }
    void TearDown() override
    {
        cTWK::Release();
        tdb_.reset();
    }

    static cTWK& twk() { return cTWK::Instance(); }
    DbConnection& db() { return tdb_->db(); }
    TestDatabase& database() { return *tdb_; }

    // Rows of a table matching an optional condition with its values.
    int Count(const QString& table, const QString& where = {}, const QVariantList& binds = {})
    {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table);
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        auto q = db().select({sql, binds});
        if (!q || !q->next())
            return -1;
        return q->value(0).toInt();
    }

    // The keys of the rows a search finds, in its order, for (column, value) boxes: Search takes
    // add(column, value) and Run(db, error). A failing query fails the test and finds nothing; so
    // does a box refused by a search whose add() says whether it took it.
    template<typename Search, typename Row>
    QStringList SearchKeys(const QList<std::pair<QString, QString>>& boxes, QString Row::*key)
    {
        Search search;
        for (const auto& [column, value] : boxes) {
            if constexpr (std::is_same_v<decltype(search.add(column, value)), bool>)
                EXPECT_TRUE(search.add(column, value)) << value.toStdString();
            else
                search.add(column, value);
        }
        DbError error;
        auto rows = search.Run(db(), &error);
        EXPECT_TRUE(rows.has_value()) << error.message().toStdString();
        QStringList keys;
        for (const Row& row : rows.value_or(QList<Row>()))
            keys << row.*key;
        return keys;
    }

    // One value of the first row of a query.
    QVariant Value(const QString& sql, const QVariantList& binds = {})
    {
        auto q = db().select({sql, binds});
        if (!q || !q->next())
            return {};
        return q->value(0);
    }

    static cCompany Company(const QString& id)
    {
        cCompany c;
        c.CompanyID = id;
        c.RecordType = QStringLiteral("LOCAL");
        c.Name1 = id + QStringLiteral(" Payer");
        c.WhoStamp = QStringLiteral("TESTER");
        c.DateStamp = QStringLiteral("2013-01-15 10:30:00");
        return c;
    }

    // A new recipient of the Base batch of a form, as the recipients screen builds one.
    static cBatch Recipient(const QString& companyID, const QString& formID, int seq)
    {
        cBatch b = NewRecipient::BaseBatch(
            companyID, formID, QStringLiteral("TESTER"), QStringLiteral("2013-01-15 10:30:00"));
        cRecipient& r = b.StartRecipient(seq);
        r.TaxID = QStringLiteral("123456789");
        r.TINType = QStringLiteral("2");
        r.Name1 = QStringLiteral("O'Brien & Sons");
        r.Address1 = QStringLiteral("1234 Elm St");
        r.City = QStringLiteral("Springfield");
        r.State = QStringLiteral("IL");
        r.ZipCode = QStringLiteral("627011234");
        for (QString* s : {&r.BTINStatus, &r.MailingStatus, &r.PrintingStatus, &r.EFileStatus})
            *s = QStringLiteral("P");
        r.SysValidated = QStringLiteral("N");
        r.IRSForm = cIRSForm::Create(QStringView(formID));
        r.BarCode.Image = cRecipientBarcode::RenderPostnet(cRecipientBarcode::BarcodeData(r.ZipCode, r.Address1));
        r.MiscInfo.Data[0] = QStringLiteral("50% off_all");
        r.MiscInfo.Amt[0] = QStringLiteral("12.50");
        return b;
    }

    TestPrompter prompter_;
    TestClock clock_;

private:
    std::unique_ptr<TestDatabase> tdb_;
};
