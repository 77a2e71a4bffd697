#pragma once

#include "app/DbError.h"
#include "app/SqlStatement.h"

#include <QList>
#include <QString>
#include <functional>

class DbConnection;

// The receipts of the customer's ledger (Orders with their OrderReceipts lines): the rows the two
// receipt lists show, and the rows of one printed receipt.
class OrderReceiptList
{
public:
    enum class Scope
    {
        AllOrders, // the receipts screen: every order and payment
        Payments, // the payments screen: card prepayments (order type "PP") only
    };

    // One list row: the Orders columns of the row, one row per receipt line.
    struct Row
    {
        QString OrderID, OrderSeq, CompanyID, FormID, BatchID, OrderDate, OrderType, TTLPrice, WhoStamp, DateStamp,
            RecipientCount;
    };

    // The key of one listed row, which selects the receipt to print.
    struct Key
    {
        QString OrderID, OrderSeq, CompanyID, FormID, BatchID;
    };

    static SqlStatement CountStatement(Scope scope);
    // Oldest first, so that a new payment comes last.
    static SqlStatement RowsStatement(Scope scope);

    // Counts, then reads every row: started gets the count, then row each row with its number from
    // 1. False with *error filled when a statement or the reading fails; no row is handed over then.
    static bool Load(DbConnection& db, Scope scope, const std::function<void(int count)>& started,
        const std::function<void(const Row& row, int number)>& row, DbError* error);

    // What the list shows in the TTLPrice column: on the receipts screen a payment's stored text and
    // an order's charge (kept as short as "-25") with two decimals, as the printed receipt shows it;
    // on the payments screen the amount in the currency form.
    static QString PriceCell(Scope scope, const Row& row);

    // The rows of the receipt report for one listed row: every OrderReceipts column (NULL for an
    // order without a receipt line) and the order's contact, date, form, confirmation and count.
    static SqlStatement ReceiptStatement(const Key& key);
};
