/*
 * Keeps an order from filing a payee a second time. HoldPayer locks the payer's company rows,
 * FiledAlready compares the recipients about to be sent with what the payer has filed, and Refusal
 * words the result for the user. The hold belongs before the comparison and in the same
 * transaction as the send, since row locks end with their transaction. An empty list from
 * FiledAlready means no payee was found filed; nullopt means the check could not be made and must
 * not be taken for that.
 */
#include "validation/SendPayeeCheck.h"

#include "app/DbConnection.h"
#include "data/StoredRow.h"
#include "data/cRecipient.h"
#include "forms/FormCatalogue.h"
#include "validation/FiledRecipients.h"
#include "validation/PendingOriginals.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>

bool SendPayeeCheck::HoldPayer(DbConnection& db, const QString& companyID, DbError* error)
{
    // The row locks further down use PostgreSQL syntax, so for other engines the hold is left to
    // StoredRow, on the Company table.
    if (db.engine() != DbEngine::PostgreSQL)
        return StoredRow::HoldForWrite(db, QStringLiteral("Company"), error);
    const std::optional<QStringList> companies = FiledRecipients::PayerCompanies(db, companyID, error);
    if (!companies)
        return false;
    // In one order of the keys, so that two sends of one payer never hold a row each and wait for
    // the other's. The key-share locks of recipient writes do not wait for these.
    QVariantList binds;
    for (const QString& id : *companies)
        binds << id;
    // One placeholder per company: for three, "?, " repeated gives "?, ?, ?, " and chopping 2
    // characters removes the last comma and space.
    std::optional<QSqlQuery> q
        = db.select({QStringLiteral("SELECT \"CompanyID\" FROM \"Company\" WHERE \"CompanyID\" IN (")
                            + QStringLiteral("?, ").repeated(binds.size()).chopped(2)
                            + QStringLiteral(") ORDER BY \"CompanyID\" FOR NO KEY UPDATE"),
                        binds},
            error);
    if (!q)
        return false;
    // The IDs themselves are not needed. The result is read to its end because PostgreSQL locks
    // rows as the query returns them.
    while (q->next()) { }
    return true;
}

std::optional<QList<SendPayeeCheck::Refiled>> SendPayeeCheck::FiledAlready(
    DbConnection& db, const FieldCipher* cipher, const QString& companyID, const RecipientKeys& sent, DbError* error)
{
    // The company's recipients sent, by form, in whatever batch they stand: the pending originals
    // among them (read below: every row without a copy's mark) are checked alike, the base batch's,
    // those of a batch a program document brought, and one a document put in a correction batch
    // without a copy's mark, which would be filed as an original all the same.
    QMap<QString, QSet<std::pair<QString, int>>> originals;
    // Keys of other companies are passed over, so an order with several companies needs one call
    // for each. The set makes a key listed twice count once.
    for (const RecipientKey& key : sent)
        if (key.CompanyID == companyID)
            originals[key.FormID].insert({key.BatchID, key.Seq});
    QList<Refiled> refiled;
    if (originals.isEmpty())
        return refiled;
    const std::optional<QStringList> payer = FiledRecipients::PayerCompanies(db, companyID, error);
    if (!payer)
        return std::nullopt;
    for (auto form = originals.constBegin(); form != originals.constEnd(); ++form) {
        const std::optional<FiledRecipients> filed
            = FiledRecipients::ReadCompanies(db, cipher, *payer, form.key(), {}, error);
        if (!filed)
            return std::nullopt;
        // With nothing filed on the form there can be no match, so its pending originals need not
        // be read.
        if (filed->isEmpty())
            continue;
        // Only this company's originals are read, as only its recipients are being checked,
        // whereas the filed ones above come from all companies of the payer.
        const std::optional<PendingOriginals> pending
            = PendingOriginals::Read(db, cipher, {companyID}, form.key(), error);
        if (!pending)
            return std::nullopt;
        for (const auto& [taxID, key] : pending->All()) {
            // A pending original that is not part of this order is no reason to refuse it. Batch
            // and Seq are enough to tell, since company and form are already fixed here.
            if (!form->contains({key.batchID, key.seq}))
                continue;
            // Carries just the TIN and the account number, the two values that identify a payee.
            cRecipient payee;
            payee.TaxID = taxID;
            payee.AccountNum = key.accountNum;
            if (const std::optional<FiledRecipients::Match> match = filed->Find(payee))
                refiled.append({companyID, form.key(), key.seq, key.name1, match->companyID, match->seq, match->orderID,
                    match->gone, key.batchID, match->batchID});
        }
    }
    // Sorted by form, then Seq, then batch, so the message lists recipients in a steady order and
    // equal Seqs of two batches stand together.
    std::sort(refiled.begin(), refiled.end(), [](const Refiled& a, const Refiled& b) {
        return std::tie(a.FormID, a.Seq, a.BatchID) < std::tie(b.FormID, b.Seq, b.BatchID);
    });
    return refiled;
}

// Meant for a list that is not empty, since the text states that nothing was sent. The right to
// edit changes only the closing advice: either the user deletes the recipients, or asks someone
// who may.
QString SendPayeeCheck::Refusal(const QList<Refiled>& refiled, bool mayEditRecipients)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = refiled.size() == 1
        ? QStringLiteral("Nothing was sent. This recipient of the order is a payee its payer has already filed as an "
                         "original (the same payer TIN and filing year, form, payee TIN and account number), and a "
                         "second original would file the payee twice:")
        : QStringLiteral("Nothing was sent. These %1 recipients of the order are payees their payer has already filed "
                         "as originals (the same payer TIN and filing year, form, payee TIN and account number), and "
                         "a second original would file a payee twice:")
              .arg(refiled.size());
    text += crlf + crlf;
    constexpr qsizetype kNamed = 10;
    // With 12 recipients, 10 get a line and "and 2 more." follows. A form the catalogue does not
    // know is shown by its FormID.
    for (const Refiled& r : refiled.mid(0, kNamed)) {
        const FormEntry* form = FormCatalogue::find(QStringView(r.FormID));
        // The values go in with a single arg call, so a "%1" inside a name is not taken for a
        // placeholder.
        text += QStringLiteral("Company %1, %2, %3, %4: filed ")
                    .arg(r.CompanyID, form ? FormCatalogue::toQString(form->caption) : r.FormID,
                        FiledRecipients::SeqName(r.Seq, r.FormID, r.BatchID), r.Name1.trimmed())
            + FiledRecipients::FiledAs(
                r.FiledSeq, r.FiledCompanyID, r.FiledOrderID, r.FiledGone, r.CompanyID, r.FormID, r.FiledBatchID)
            + crlf;
    }
    if (refiled.size() > kNamed)
        text += QStringLiteral("and %1 more.").arg(refiled.size() - kNamed) + crlf;
    text += crlf;
    // A filed recipient deleted since has no row to correct: what it filed stands.
    const bool gone = std::any_of(refiled.begin(), refiled.end(), [](const Refiled& r) { return r.FiledGone; });
    // Looks at the whole list, so the note also appears when the deleted recipient is among those
    // only counted.
    const QString deleted = gone
        ? u' ' + FiledRecipients::DeletedNote() + QStringLiteral(" Ask support about the order it went out with.")
        : QString();
    if (mayEditRecipients)
        return text
            + QStringLiteral("On the Manage Recipients screen, delete each recipient listed, then transmit again. If "
                             "what was filed must change, correct the filed recipient with Mark Corrected instead of "
                             "sending a new original.")
            + deleted;
    return text
        + QStringLiteral("You are not authorized to edit recipients: ask a user who may edit recipients to delete "
                         "each recipient listed on the Manage Recipients screen (and, if what was filed must change, "
                         "to correct the filed recipient with Mark Corrected), then transmit again.")
        + deleted;
}
