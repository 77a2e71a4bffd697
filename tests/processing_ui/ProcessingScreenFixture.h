#pragma once

#include "app/AppGlobals.h"
#include "app/TransactionScope.h"
#include "data/DataFixture.h"
#include "data/FieldCipher.h"

#include <algorithm>

// A stand-in card cipher: reversible, and never the clear text.
class ReversingCipher final : public FieldCipher
{
public:
    QString Encrypt(const QString& clear) const override
    {
        QString s = clear;
        std::reverse(s.begin(), s.end());
        return clear.isEmpty() ? clear : QStringLiteral("R:") + s;
    }
    std::optional<QString> Decrypt(const QString& cipher) const override
    {
        if (cipher.isEmpty())
            return cipher;
        if (!cipher.startsWith(QLatin1String("R:")))
            return std::nullopt;
        QString s = cipher.mid(2);
        std::reverse(s.begin(), s.end());
        return s;
    }
};

// The processing screens' tests: a fresh database on each engine and an operator who may change
// the processing rows.
class ProcessingScreenTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        iEditMode = EditModeBrowse;
        twk().CurrentUser = cUser::BuiltIn();
    }
    void TearDown() override
    {
        iEditMode = EditModeBrowse;
        DataTest::TearDown();
    }

    void SeedOrder(int id, const QString& status, const QString& customer = QStringLiteral("C1"),
                   const QString& recvDate = QStringLiteral("2012-03-05 10:00:00"))
    {
        ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"TWKOrders\" (\"OrderID\", \"CustomerID\", \"CompanyID\", "
                                              "\"OrderType\", \"OrderStatus\", \"RecvDate\", \"TTLPrices\", \"CCExpDate\") "
                                              "VALUES (?, ?, 'CO1', 'SOFTWARE', ?, ?, '10', '01/13')"),
                               {id, customer, status, recvDate}}));
    }
};
