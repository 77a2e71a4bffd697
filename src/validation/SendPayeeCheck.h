#pragma once

#include "app/DbError.h"
#include "data/RecipientKey.h"

#include <QList>
#include <QString>
#include <optional>

class DbConnection;
class FieldCipher;

// The check an order makes on what it sends, at the moment it sends it: no original goes out for
// a payee its payer has already filed (FiledRecipients: the payer's companies by TIN and filing
// year, the form, the payee's TIN and account number; with the payer's ledger of filed payees,
// which keeps a payee filed when its filed row or company is deleted). Validation marks a recipient once; the
// payee's twin under another company of the payer may be sent after that, so the mark alone does
// not tell. Corrections are not checked: they are how a filed return changes.
class SendPayeeCheck
{
public:
    // An original of the send whose payee is filed, and the filed recipient it would file again.
    struct Refiled
    {
        QString CompanyID;
        QString FormID;
        int Seq = 0;
        QString Name1;
        QString FiledCompanyID;
        int FiledSeq = 0;
        // Where the filed recipient's row is gone (deleted, alone or with its company), the
        // payer's ledger still holds it, with the order it went out with where known.
        QString FiledOrderID;
        bool FiledGone = false;
        // The batches of the two: the form's base batch, or one a program document brought.
        QString BatchID;
        QString FiledBatchID;
    };

    // Inside the caller's open transaction, before the send reads anything: holds the company's
    // payer until that transaction ends, so that another send of the same payer waits for this one
    // and then finds what it filed. The server locks the payer's company rows (recipients may still
    // be written meanwhile); SQLite takes the database's write lock. False, with *error, when the
    // payer is not had within the connection's lock wait (another send holds it).
    static bool HoldPayer(DbConnection& db, const QString& companyID, DbError* error = nullptr);

    // The originals among `sent` (the company's recipients the order file carries, in any batch)
    // whose payee the company's payer has filed, in form and Seq order; empty when none. nullopt, with *error, on
    // a database error or a row the cipher cannot read.
    static std::optional<QList<Refiled>> FiledAlready(DbConnection& db, const FieldCipher* cipher,
        const QString& companyID, const RecipientKeys& sent, DbError* error = nullptr);

    // The refusal of the send: the recipients (the first few named, the rest counted) and what to
    // do, as the user may do it: with the right to edit recipients, delete them or correct the
    // filed one; without it, ask a user who has that right.
    static QString Refusal(const QList<Refiled>& refiled, bool mayEditRecipients);
};
