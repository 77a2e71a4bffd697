#pragma once

#include <QDateTime>
#include <QString>

class cTWKOrders;

// An order's running history: the notes numbered 1, 2, 3 ... per order.
struct OrderNotes
{
    // Appends a note numbered one past the order's highest, stamped with the current user and
    // "MM-DD-YYYY HH:MM:SS". It joins the caller's open transaction, so a caller that rolls back
    // takes the note with it. False after "Failed to insert order note!" (and the database message),
    // or after the database message when the order's highest number cannot be read.
    static bool AddOrderNote(const QString& sOrderID, const QString& sMessage0, const QDateTime& now);
    static bool AddOrderNote(const QString& sOrderID, const QString& sMessage0);

    // "Data Changes Made: " and one line per field whose text differs: the field, " Changed ",
    // `old` -> `new`. Card number and ZIP code are never listed.
    static QString AuditText(const cTWKOrders& stored, const cTWKOrders& changed);
};
