/*
 * Names the ids a payment lacks and writes a new comment with its user and time stamp; SaveComment
 * does not call Problems, so a caller that wants the check makes it first.
 */
#include "processing/PaymentEdit.h"

#include "app/Clock.h"
#include "data/cTWK.h"

QStringList PaymentEdit::Problems(const cTWKPayments& typed)
{
    QStringList lines;
    if (typed.OrderID.isEmpty())
        lines << QStringLiteral("-OrderID is required.");
    if (typed.CustomerID.isEmpty())
        lines << QStringLiteral("-CustomeID is required.");
    return lines;
}

std::optional<cTWKPayments> PaymentEdit::SaveComment(const cTWKPayments& current, const QString& comment, cTWK& twk)
{
    cTWKPayments stored = current;
    cTWKPayments edited = current;
    edited.InternalComment = comment;
    edited.WhoStamp = twk.CurrentUser.UserID;
    edited.DateStamp = Clock::stamp();
    // The two copies differ only in the comment and the stamps; current itself is untouched, so
    // after nullopt the caller still holds the old values.
    if (!twk.CompareAndUpdate(stored, edited, RecordKind::Payment, false))
        return std::nullopt;
    return edited;
}
