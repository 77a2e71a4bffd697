#pragma once

#include "app/AppGlobals.h"
#include "app/TransactionScope.h"
#include "data/DataFixture.h"
#include "processing/ui/ProcessingScreen.h"
#include "support/ReversingCipher.h"

#include <QLineEdit>
#include <functional>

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

    // What another operator does at his own desk, on a connection of his own, as OPB.
    void AsOtherOperator(const std::function<void()>& work)
    {
        const QString me = twk().CurrentUser.UserID;
        twk().SetConnection(database().openAnother());
        twk().CurrentUser.UserID = QStringLiteral("OPB");
        work();
        twk().CurrentUser.UserID = me;
        twk().SetConnection(database().connection());
    }

    // One search of a table of cases: the box, what is typed into it, the keys then listed.
    struct SearchCase
    {
        const char* field;
        const char* text;
        QStringList keys;
    };

    // The search strip used for one box: every box cleared, the text typed into the one of field,
    // and the search run.
    static void SearchFor(ProcessingScreen& screen, const QString& field, const QString& text)
    {
        for (const auto& [i, e] : screen.searchBoxes())
            e->clear();
        screen.searchBox(field)->setText(text);
        screen.cmdSearch_Click();
    }

    void SeedOrder(int id, const QString& status, const QString& customer = QStringLiteral("C1"),
        const QString& recvDate = QStringLiteral("2012-03-05 10:00:00"))
    {
        ASSERT_TRUE(
            db().exec({QStringLiteral("INSERT INTO \"TWKOrders\" (\"OrderID\", \"CustomerID\", \"CompanyID\", "
                                      "\"OrderType\", \"OrderStatus\", \"RecvDate\", \"TTLPrices\", \"CCExpDate\") "
                                      "VALUES (?, ?, 'CO1', 'SOFTWARE', ?, ?, '10', '01/13')"),
                {id, customer, status, recvDate}}));
    }
};
