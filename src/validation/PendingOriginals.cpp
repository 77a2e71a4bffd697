/*
 * Finds the originals of one form still waiting to be sent and groups them by payee, so that a
 * record can be compared with the others that would file the same payee. Read fills the groups,
 * All flattens them, and Others looks up one payee and fetches whole records only for the
 * candidates left. The keys are a snapshot: a recipient added after Read is not seen, and a digest
 * once kept is not refreshed, so a new object is needed after edits.
 */
#include "validation/PendingOriginals.h"

#include "app/DbConnection.h"
#include "data/FieldCipher.h"
#include "data/cBatch.h"
#include "data/cTWK.h"
#include "validation/FiledRecipients.h"

#include <QSqlQuery>

std::optional<PendingOriginals> PendingOriginals::Read(
    DbConnection& db, const FieldCipher* cipher, const QStringList& companies, const QString& formID, DbError* error)
{
    PendingOriginals pending;
    pending.formID_ = formID;
    QStringList marks;
    QVariantList binds;
    for (const QString& id : companies) {
        marks << QStringLiteral("?");
        binds << id;
    }
    // The form's value goes last because its placeholder follows the company list: two companies
    // give "IN (?, ?) AND FormID = ?" and three values.
    binds << formID;
    // Every batch of the form: the send transmits the pending originals of each, the base batch's
    // and those of a batch a program document brought.
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT \"CompanyID\", \"Seq\", \"TaxID\", \"Encrypted\", \"AccountNum\", \"Name1\", "
                        "\"BatchID\" FROM \"Recipient\" WHERE \"CompanyID\" IN (")
                + marks.join(QStringLiteral(", "))
                + QStringLiteral(") AND \"FormID\" = ? AND \"EFileStatus\" = 'P' AND "
                                 "COALESCE(\"CorrectedReturn\", '') = '' ORDER BY \"Seq\", \"CompanyID\", \"BatchID\""),
            binds},
        error);
    if (!q)
        return std::nullopt;
    while (q->next()) {
        const bool enciphered = q->value(3).toString() == u"Y";
        // A plain or empty value is returned as stored. An enciphered one without a cipher gives
        // nullopt, just as a failed decryption does.
        const auto clear = [&](int column) -> std::optional<QString> {
            const QString stored = q->value(column).toString();
            if (!enciphered || stored.isEmpty())
                return stored;
            return cipher ? cipher->Decrypt(stored) : std::nullopt;
        };
        const std::optional<QString> tin = clear(2);
        const std::optional<QString> name = clear(5);
        // One unreadable row fails the whole read: skipping it would hide a pending original from
        // the comparison.
        if (!tin || !name) {
            if (error)
                *error = DbError::own(QStringLiteral("The pending recipient %1 of form %2 cannot be deciphered "
                                                     "with the current encryption password.")
                                          .arg(q->value(1).toInt())
                                          .arg(formID));
            return std::nullopt;
        }
        // Rows without a TIN digit are left out, or every blank TIN would share one key and pass
        // for one payee.
        if (const QString digits = FiledPayees::Digits(*tin); !digits.isEmpty())
            pending.byTaxID_[digits].append(
                {q->value(0).toString(), q->value(1).toInt(), q->value(4).toString(), *name, q->value(6).toString()});
    }
    return pending;
}

QString PendingOriginals::Key::SeqName(const QString& formID) const
{
    return FiledRecipients::SeqName(seq, formID, batchID);
}

QList<std::pair<QString, PendingOriginals::Key>> PendingOriginals::All() const
{
    // QHash keeps no order, so the TINs come in arbitrary order; within one TIN the keys keep the
    // query's order by Seq, company and batch.
    QList<std::pair<QString, Key>> all;
    for (auto it = byTaxID_.constBegin(); it != byTaxID_.constEnd(); ++it)
        for (const Key& k : it.value())
            all.append({it.key(), k});
    return all;
}

std::optional<QList<std::pair<PendingOriginals::Key, bool>>> PendingOriginals::Others(
    cTWK& twk, const cBatch& item, DbError* error)
{
    QList<std::pair<Key, bool>> out;
    const cRecipient& r = *item.Recipient;
    const auto it = byTaxID_.constFind(FiledPayees::Digits(r.TaxID));
    // A TIN held once is taken to be the item's own row, which spares computing a digest.
    if (it == byTaxID_.constEnd() || it->size() < 2)
        return out;
    const QList<FiledRecipients::Field> fields = FiledRecipients::AllFields(formID_);
    const QByteArray own = FiledRecipients::Digest(r, formID_, fields);
    for (const Key& k : *it) {
        // Company, batch and Seq must all match for the row to be the item itself; the same Seq in
        // another batch is another recipient.
        if ((k.companyID == r.CompanyID && k.batchID == item.BatchID && k.seq == r.Seq)
            || !FiledRecipients::SameAccount(k.accountNum, r.AccountNum))
            continue;
        // The separator keeps the parts apart: without it, company "A1" with batch "2" and company
        // "A" with batch "12" would share a digest.
        const QString id = k.companyID + QChar(0x1f) + k.batchID + QChar(0x1f) + QString::number(k.seq);
        auto digest = digests_.constFind(id);
        if (digest == digests_.constEnd()) {
            const std::optional<cBatch> other = twk.GetRecipientItem(k.companyID, formID_, k.batchID, k.seq);
            if (!other || !other->Recipient) {
                if (error)
                    *error = twk.LastError();
                return std::nullopt;
            }
            // Removed since the keys were read: nothing to compare.
            if (other->Recipient->CompanyID.isEmpty())
                continue;
            // Both digests are built from the same field list, which is what makes comparing them
            // meaningful. The insert returns an iterator, so the line below serves a fresh digest
            // and a kept one alike.
            digest = digests_.insert(id, FiledRecipients::Digest(*other->Recipient, formID_, fields));
        }
        out.append({k, *digest == own});
    }
    return out;
}
