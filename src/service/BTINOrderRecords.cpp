#include "service/BTINOrderRecords.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "data/RowReader.h"
#include "data/cTWK.h"
#include "reports/LeadingNumber.h"

#include <cmath>

namespace BTINOrderRecords {

std::optional<int> LoadRecipientCount(const QString& companyID, DbError* error)
{
    std::optional<QSqlQuery> q = cTWK::Instance().Connection()->select(
        {QStringLiteral("SELECT COUNT(*) AS \"NumItems\" FROM \"Recipient\" WHERE "
                        "(\"CorrectedReturn\" NOT IN ('G', 'C') OR \"CorrectedReturn\" IS NULL) AND \"CompanyID\" = ?"),
            {companyID}},
        error);
    if (!q)
        return std::nullopt;
    return q->next() ? q->value(0).toInt() : 0;
}

std::optional<QList<cTWKBTINResults>> ListOrders(const QString& companyID, DbError* error)
{
    std::optional<QSqlQuery> q = cTWK::Instance().Connection()->select(
        {QStringLiteral("SELECT * FROM \"BTINResults\" WHERE \"CompanyID\" = ? ORDER BY \"OrderID\""), {companyID}}, error);
    if (!q)
        return std::nullopt;
    QList<cTWKBTINResults> orders;
    while (q->next()) {
        cTWKBTINResults order;
        order.Read(RowReader(q->record()));
        orders.append(order);
    }
    return orders;
}

QString NegatedPrice(const QString& price)
{
    const qint64 cents = -std::llround(LeadingNumber(price) * 100.0);
    if (cents == 0)
        return QStringLiteral("0");
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 whole = std::llabs(cents) / 100;
    const qint64 fraction = std::llabs(cents) % 100;
    if (fraction == 0)
        return sign + QString::number(whole);
    if (fraction % 10 == 0)
        return sign + QStringLiteral("%1.%2").arg(whole).arg(fraction / 10);
    return sign + QStringLiteral("%1.%2").arg(whole).arg(fraction, 2, 10, QLatin1Char('0'));
}

std::optional<cTWKBTINResults> RecordAcceptedOrder(
    const QString& companyID, int recipientCount, const Accepted& accepted)
{
    cTWK& twk = cTWK::Instance();
    const QString now = Clock::stamp();
    const QString user = twk.CurrentUser.UserID;
    const QString amount = NegatedPrice(accepted.Price);

    cOrder order;
    order.OrderID = accepted.OrderID;
    order.OrderSeq = QStringLiteral("0");
    order.CompanyID = companyID;
    order.OrderType = order.FormID = order.BatchID = QStringLiteral("OS");
    order.OrderDate = now;
    order.ConfNumber = accepted.ConfNumber;
    order.RecipientCount = QString::number(recipientCount);
    order.ContactFirstName = twk.Registration.FirstName;
    order.ContactLastName = twk.Registration.LastName;
    order.ContactAddress1 = twk.Registration.Address1;
    order.ContactCity = twk.Registration.City;
    order.ContactState = twk.Registration.State;
    order.ContactZipCode = twk.Registration.ZipCode;
    order.Tax = QStringLiteral("0.00");
    order.Price = order.TTLPrice = amount;
    order.WhoStamp = user;
    order.DateStamp = now;

    cOrderReceipts line;
    line.OrderID = order.OrderID;
    line.OrderSeq = order.OrderSeq;
    line.Seq = QStringLiteral("0");
    line.CardType = QStringLiteral("N/A");
    line.CardNumber = QStringLiteral("XXXXXXXXXXXX N/A");
    line.CardExp = QStringLiteral("N/A");
    line.AuthStatus = accepted.AuthStatus;
    line.AuthCode = accepted.AuthCode;
    line.Tax = QStringLiteral("0.00");
    line.Price = line.TTLPrice = amount;
    line.WhoStamp = user;
    line.DateStamp = now;
    order.Receipts.append(line);

    cTWKBTINResults result;
    result.OrderID = order.OrderID;
    result.CompanyID = companyID;
    result.NumRecips = order.RecipientCount;
    result.Status = QStringLiteral("P");
    result.TransDate = order.DateStamp;
    result.WhoStamp = user;
    result.DateStamp = now;

    DbError error;
    TransactionScope tx(*twk.Connection(), &error);
    const bool written = tx.ok() && twk.Insert(order, QStringLiteral("RECEIPT"), true)
        && twk.Insert(result, QStringLiteral("BTINRESULTS"), true) && tx.commit(&error);
    if (!written) {
        Prompter::current().error(QString(),
            QStringLiteral("Tarnwick accepted your Bulk TIN Matching order, but it could not be recorded on this "
                           "computer. Your Order number is '%1'. Please keep this number and contact support so "
                           "that the order's results can be retrieved.")
                .arg(accepted.OrderID));
        return std::nullopt;
    }
    return result;
}

} // namespace BTINOrderRecords
