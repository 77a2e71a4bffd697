/*
 * Numbers and stores the notes of an order, and words the changes between two states of an order.
 * AddOrderNote reads the order's highest Seq and then inserts the note through cTWK, so the read
 * has to succeed before anything is written. AuditText touches no database: it only returns text,
 * and storing that as a note is up to the caller.
 */
#include "processing/OrderNotes.h"

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "data/SqlText.h"
#include "data/cTWK.h"
#include "data/cTWKOrderNotes.h"
#include "data/cTWKOrders.h"

#include <QSqlQuery>

bool OrderNotes::AddOrderNote(const QString& sOrderID, const QString& sMessage0)
{
    return AddOrderNote(sOrderID, sMessage0, QDateTime::currentDateTime());
}

bool OrderNotes::AddOrderNote(const QString& sOrderID, const QString& sMessage0, const QDateTime& now)
{
    cTWK& twk = cTWK::Instance();
    DbConnection* db = twk.Connection();
    // Without a connection the call ends here, before this method shows any message.
    if (!db)
        return false;
    // A number that cannot be read stops the note: guessing 1 would write over the order's history
    // or fail on the first note's key.
    DbError error;
    std::optional<QSqlQuery> q
        = db->select({QStringLiteral("SELECT MAX(\"Seq\") FROM \"TWKOrderNotes\" WHERE \"OrderID\" = ?"),
                         {SqlText::Number(sOrderID)}},
            &error);
    if (!q) {
        Prompter::current().error(QString(), error.report());
        return false;
    }
    // MAX over no rows still gives one row, holding NULL, which toInt reads as 0: an order's first
    // note gets 1, and one whose highest is 7 gets 8.
    const int next = q->next() ? q->value(0).toInt() + 1 : 0;
    // Ends the SELECT before the insert, so that its result is no longer held open while the row
    // is written.
    q.reset();
    cTWKOrderNotes note;
    note.OrderID = sOrderID;
    note.Seq = QString::number(next);
    note.Message0 = sMessage0;
    note.WhoStamp = twk.CurrentUser.UserID;
    note.DateStamp = now.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
    if (twk.Insert(note, RecordKind::OrderNote, true))
        return true;
    Prompter::current().error(QString(), QStringLiteral("Failed to insert order note!"));
    return false;
}

QString OrderNotes::AuditText(const cTWKOrders& a, const cTWKOrders& b)
{
    using F = QString cTWKOrders::*;
    // Each name printed in the note is paired with the member it stands for, so one loop compares
    // them all. A field missing from this table can change without leaving a line.
    static const std::pair<const char*, F> fields[] = {{"CompanyID", &cTWKOrders::CompanyID},
        {"CustomerID", &cTWKOrders::CustomerID}, {"RecvDate", &cTWKOrders::RecvDate},
        {"IRSTransState", &cTWKOrders::IRSTransState}, {"IRSTransDate", &cTWKOrders::IRSTransDate},
        {"IRSTransID", &cTWKOrders::IRSTransID}, {"PrintMailState", &cTWKOrders::PrintMailState},
        {"ReqPrintMail", &cTWKOrders::ReqPrintMail}, {"BTINState", &cTWKOrders::BTINState},
        {"ReqBTIN", &cTWKOrders::ReqBTIN}, {"ReqSpecFile", &cTWKOrders::ReqSpecFile},
        {"OrderStatus", &cTWKOrders::OrderStatus}, {"OrderType", &cTWKOrders::OrderType},
        {"InternalComment", &cTWKOrders::InternalComment}, {"CCName", &cTWKOrders::CCName},
        {"CCAddress1", &cTWKOrders::CCAddress1}, {"CCExpDate", &cTWKOrders::CCExpDate},
        {"TTLPrices", &cTWKOrders::TTLPrices}, {"FilePassword", &cTWKOrders::FilePassword},
        {"Payed", &cTWKOrders::Payed}, {"RefOrderID", &cTWKOrders::RefOrderID}};
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Data Changes Made: ") + crlf + crlf;
    for (const auto& [name, member] : fields) {
        // The comparison is by exact text, so "5" against "5.00" counts as a change. With
        // OrderStatus going from "1" to "2" the line reads: OrderStatus Changed `1` -> `2`.
        if (a.*member == b.*member)
            continue;
        // Notes are read by every operator and sent on: a password's change is told, never its text.
        if (member == &cTWKOrders::FilePassword)
            text += QLatin1String(name) + QStringLiteral(" Changed (not shown)") + crlf;
        else
            text += QLatin1String(name) + QStringLiteral(" Changed `") + a.*member + QStringLiteral("` -> `")
                + b.*member + QLatin1Char('`') + crlf;
    }
    // When nothing differs this is still the heading with its blank line, never an empty text.
    return text;
}
