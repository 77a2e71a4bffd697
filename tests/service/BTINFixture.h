#pragma once

#include "xml/DocumentFixture.h"

// A company PAYER1 with three recipients and a correction copy, and helpers for its Bulk TIN
// orders, on each engine.
class BTINTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        AddCompany(Company(QStringLiteral("PAYER1")));
        AddCompany(Company(QStringLiteral("OTHER")));
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099MISC"), 12, named("111111111", "Twelve \"Tools\""));
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099MISC"), 13, named("222222222", "Thirteen"));
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 1, named("333333333", "Interest"));
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099MISC"), 12, InBatch("_CorrectionG", "G"));
        twk().CurrentCompany.CompanyID = QStringLiteral("PAYER1");
    }

    static std::function<void(cBatch&)> named(const char* tin, const char* name)
    {
        return [=](cBatch& b) {
            b.Recipient->TaxID = QString::fromLatin1(tin);
            b.Recipient->Name1 = QString::fromLatin1(name);
        };
    }

    // A BTINResults row of the company.
    void AddOrder(const QString& company, int orderID, const QString& status)
    {
        ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"BTINResults\" (\"OrderID\", \"CompanyID\", \"NumRecips\", "
                                              "\"Status\", \"TransDate\", \"WhoStamp\", \"DateStamp\") VALUES "
                                              "(?, ?, '3', ?, '2013-01-10 09:00:00', 'TESTER', '2013-01-10 09:00:00')"),
            {orderID, company, status}}));
    }

    // A stored result document of an order.
    void AddResultDoc(const QString& company, int orderID, const QByteArray& content)
    {
        ASSERT_TRUE(
            db().exec({QStringLiteral("INSERT INTO \"BTINResultDocs\" (\"CompanyID\", \"OrderID\", \"DocName\", "
                                      "\"XMLSourceDoc\", \"WhoStamp\", \"DateStamp\") VALUES (?, ?, 'r.txt', ?, "
                                      "'TESTER', '2013-01-12 09:00:00')"),
                {company, orderID, content}}));
    }

    QString OrderValue(int orderID, const char* column)
    {
        return Value(
            QStringLiteral("SELECT \"%1\" FROM \"BTINResults\" WHERE \"OrderID\" = ?").arg(QLatin1String(column)),
            {orderID})
            .toString();
    }
};
