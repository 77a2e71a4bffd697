// cTWK: the writes of recipients and companies, their detail rows and sequence numbers.

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "app/StatusReporter.h"
#include "data/DependentRow.h"
#include "data/FiledPayees.h"
#include "data/RecipientKey.h"
#include "data/RowKey.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"

namespace {

// A part with no stamps of its own carries the recipient's.
template<typename Part>
void StampPart(Part& part, const cRecipient& r)
{
    if (part.WhoStamp.isEmpty() && part.DateStamp.isEmpty())
        CopyStamps(part, r);
}

// The recipient's parts carry its key, and its stamps when they have none of their own.
void KeyParts(cRecipient& r)
{
    r.KeyParts();
    StampPart(*r.IRSForm, r);
    StampPart(r.BarCode, r);
    StampPart(r.MiscInfo, r);
}

template<typename Part>
Part AtKeyOf(Part part, const Part& keyFrom)
{
    RecipientKey::Of(keyFrom).KeyTo(part);
    return part;
}

QString DetailTable(const cIRSForm& form)
{
    return FormCatalogue::toQString(form.Form().detailTable);
}

} // namespace

std::optional<bool> cTWK::BatchExists(const cBatch& objBatch)
{
    std::optional<QSqlQuery> q = Select(objBatch.Exists());
    if (!q)
        return std::nullopt;
    return q->next();
}

std::optional<int> cTWK::GetNextSeq(const QString& sTable, const cBatch& cObj)
{
    if (sTable.toUpper() != u"RECIPIENT" || !cObj.Recipient) {
        Fail(QStringLiteral("Sequence numbers are kept for recipients only."));
        return std::nullopt;
    }
    const cRecipient& r = *cObj.Recipient;
    if (!adbDB1) {
        Fail(QStringLiteral("No database is open."));
        return std::nullopt;
    }
    // Asked at every save of a new recipient: prepared once per connection. The highest Seq is the
    // last of the batch's key: the server reads it off the end of the index even while the table is
    // too new to have statistics, where it counts a MAX over every row of the batch.
    QSqlQuery* q = prepared_.select(*adbDB1,
        {QStringLiteral("SELECT \"Seq\" FROM \"Recipient\" WHERE \"CompanyID\" = ? "
                        "AND \"FormID\" = ? AND \"BatchID\" = ? ORDER BY \"Seq\" DESC")
                + adbDB1->dialect().limit(1),
            {r.CompanyID, r.FormID, r.BatchID}},
        &lastError_);
    if (!q)
        return std::nullopt;
    const int next = q->next() && !q->value(0).isNull() ? q->value(0).toInt() + 1 : 1;
    q->finish();
    return next;
}

bool cTWK::InsertRecipient(cBatch& batch)
{
    if (!batch.Recipient || !batch.Recipient->IRSForm)
        return Fail(QStringLiteral("The recipient to write has no form record."));
    cRecipient& r = *batch.Recipient;
    if (r.CompanyID != batch.CompanyID || r.FormID != batch.FormID || r.BatchID != batch.BatchID)
        return Fail(QStringLiteral("The recipient does not belong to its batch."));
    if (FormCatalogue::toQString(r.IRSForm->Form().formId) != r.FormID)
        return Fail(QStringLiteral("The form record does not belong to the recipient's form."));
    KeyParts(r);

    // The Batch row is written with the batch's first recipient and kept as it is afterwards.
    // An import writes thousands of recipients of one batch in one transaction: once the row is
    // there and held for the transaction, it is not asked for again.
    if (!BatchRowKnown(batch)) {
        knownBatch_ = {};
        SqlStatement batchRow = batch.Insert();
        batchRow.sql += QStringLiteral(" ON CONFLICT DO NOTHING");
        int written = 0;
        if (!Run(batchRow, &written))
            return false;
        bool held = written > 0 || adbDB1->engine() == DbEngine::SQLite;
        if (!held) {
            // Another user's batch on the server: hold its row so that it cannot be removed
            // while this transaction's recipients go into it (its renames still go through).
            SqlStatement hold = batch.Exists();
            hold.sql += QStringLiteral(" FOR KEY SHARE");
            std::optional<QSqlQuery> q = Select(hold);
            if (!q)
                return false;
            held = q->next();
        }
        if (held)
            knownBatch_ = {batch.CompanyID, batch.FormID, batch.BatchID, adbDB1->transactionSerial(), true};
    }
    return Run(r.Insert(RecipientCipher())) && Run(r.IRSForm->Insert()) && Run(r.BarCode.Insert())
        && Run(r.MiscInfo.Insert());
}

bool cTWK::BatchRowKnown(const cBatch& batch) const
{
    const KnownBatch& k = knownBatch_;
    return k.set && adbDB1->transactionDepth() > 0 && k.serial == adbDB1->transactionSerial()
        && k.CompanyID == batch.CompanyID && k.FormID == batch.FormID && k.BatchID == batch.BatchID;
}

bool cTWK::UpdateRecipient(cBatch& cur, cBatch& nw)
{
    if (!cur.Recipient || !nw.Recipient || !cur.Recipient->IRSForm || !nw.Recipient->IRSForm)
        return Fail(QStringLiteral("The recipient to write has no form record."));
    cRecipient& c = *cur.Recipient;
    cRecipient& n = *nw.Recipient;
    if (c.IRSForm->Form().formId != n.IRSForm->Form().formId
        || FormCatalogue::toQString(n.IRSForm->Form().formId) != n.FormID)
        return Fail(QStringLiteral("The form record does not belong to the recipient's form."));
    KeyParts(n);

    if (!RunKeyed(cur.Update(nw)))
        return false;

    // The recipient row is always rewritten, and only if nobody wrote it since it was loaded.
    int rows = 0;
    if (!Run(c.UpdateGuarded(n, RecipientCipher()), &rows))
        return false;
    if (rows == 0)
        return RefuseChangedByOther(c, QStringLiteral("CompareAndUpdate()"));

    auto run = [this](const SqlStatement& st, int* affected) { return Run(st, affected); };
    auto exists = [this](const SqlStatement& st) -> std::optional<bool> {
        std::optional<QSqlQuery> q = Select(st);
        if (!q)
            return std::nullopt;
        return q->next();
    };
    const cIRSForm& form = *n.IRSForm;
    const SqlStatement formExists
        = RowKey::Recipient(DetailTable(form), form.CompanyID, form.FormID, form.BatchID, form.Seq).Exists();
    if (!DependentRow::Write(
            *c.IRSForm, form, AtKeyOf(*c.IRSForm, form), [&] { return exists(formExists); }, run))
        return false;
    if (!DependentRow::Write(
            c.BarCode, n.BarCode, AtKeyOf(c.BarCode, n.BarCode), [&] { return exists(n.BarCode.Exists()); }, run))
        return false;
    // The picture made at this save replaces the stored one; an edit without one keeps it.
    if (n.BarCode.Image && !Run(n.BarCode.WriteImage()))
        return false;
    return DependentRow::Write(
        c.MiscInfo, n.MiscInfo, AtKeyOf(c.MiscInfo, n.MiscInfo), [&] { return exists(n.MiscInfo.Exists()); }, run);
}

bool cTWK::DeleteRecipient(const cBatch& batch)
{
    if (!batch.Recipient)
        return Fail(QStringLiteral("No recipient to delete."));
    const cRecipient& r = *batch.Recipient;
    // Only the recipient as it was loaded goes: one another user wrote since (transmitted it, say,
    // while the question before the delete was open) stays, and the user is told.
    if (!Run(r.DeleteGuarded(), &LastNumRecsAff))
        return false;
    if (LastNumRecsAff == 0)
        return RefuseChangedByOther(r, QStringLiteral("Delete()"));
    // The Batch row stays, even when no recipient is left in it.
    return DeleteRecipDetail({r.CompanyID, r.FormID, r.BatchID, r.Seq, 0}, false);
}

bool cTWK::RefuseChangedByOther(const cRecipient& loaded, const QString& title)
{
    const std::optional<LastWrite> changed = CheckSimChange(loaded);
    const QString text
        = changed ? ChangedByOtherMessage(changed->whoStamp, changed->dateStamp) : RemovedByOtherMessage();
    lastError_ = DbError::own(text);
    Prompter::current().error(title, text);
    reported_ = true;
    return false;
}

bool cTWK::UpdateCompany(cCompany& cur, cCompany& nw)
{
    if (!RunKeyed(cur.Update(nw)))
        return false;

    cCompanyImage stored = cur.Logo;
    stored.CompanyID = cur.CompanyID;
    cCompanyImage edited = nw.Logo;
    edited.CompanyID = nw.CompanyID;
    if (edited.WhoStamp.isEmpty() && edited.DateStamp.isEmpty()) {
        edited.WhoStamp = nw.WhoStamp;
        edited.DateStamp = nw.DateStamp;
    }
    cCompanyImage storedAtNewKey = stored;
    storedAtNewKey.CompanyID = edited.CompanyID;
    auto run = [this](const SqlStatement& st, int* affected) { return Run(st, affected); };
    auto logoExists = [&]() -> std::optional<bool> {
        std::optional<QSqlQuery> q = Select(edited.Exists());
        if (!q)
            return std::nullopt;
        return q->next();
    };
    // The logo the company is saved with replaces the stored one; none clears it.
    if (!DependentRow::Write(stored, edited, storedAtNewKey, logoExists, run) || !Run(edited.WriteImage()))
        return false;

    if (cur.CompanyID == nw.CompanyID)
        return true;
    // Batches, recipients and their parts follow through the database's cascade; the detail
    // rows, the order ledger and Bulk TIN results are moved here.
    if (!UpdateRecipDetailCompany(nw.CompanyID, cur.CompanyID))
        return false;
    for (const char* table : {"Orders", "BTINResults", "BTINResultDocs"})
        if (!Run({QStringLiteral("UPDATE %1 SET \"CompanyID\" = ? WHERE \"CompanyID\" = ?")
                      .arg(SqlDialect::quote(QString::fromLatin1(table))),
                {nw.CompanyID, cur.CompanyID}}))
            return false;
    // What the company filed goes on naming it; the rows of a deleted company of the old id stay.
    return Run(FiledPayees::CompanyRenamed(nw.CompanyID, cur.CompanyID));
}

bool cTWK::DeleteCompany(const cCompany& company)
{
    const QString& c = company.CompanyID;
    std::optional<QSqlQuery> count
        = Select({QStringLiteral("SELECT COUNT(*) FROM \"Recipient\" WHERE \"CompanyID\" = ?"), {c}});
    if (!count)
        return false;
    const int n = count->next() ? count->value(0).toInt() : 0;
    count.reset();

    // A large company goes in chunks of 1000 recipients, letting the window breathe between them.
    const QString chunk
        = QStringLiteral("SELECT \"Seq\" FROM \"Recipient\" WHERE \"CompanyID\" = ?") + adbDB1->dialect().limit(1000);
    for (int i = 0; i < n / 1000; ++i) {
        if (!DeleteRecipDetail({c, {}, {}, std::nullopt, 1000}, false))
            return false;
        StatusReporter::current().ProcessEvents();
        if (!Run({QStringLiteral("DELETE FROM \"Recipient\" WHERE \"CompanyID\" = ? AND \"Seq\" IN (") + chunk + u')',
                     {c, c}},
                &LastNumRecsAff))
            return false;
    }
    // The order ledger (orders, their receipts, Bulk TIN results) stays: it records what was paid
    // and transmitted, which Generate Order Receipts still lists after the company is gone. So does
    // what the company filed, which its payer's other companies must not file again; it is marked
    // as a deleted company's, so that a new company of the same id is not taken for it.
    if (!Run(company.Delete(), &LastNumRecsAff) || !DeleteRecipDetail({c, {}, {}, std::nullopt, 0}, false))
        return false;
    for (const SqlStatement& gone : FiledPayees::CompaniesGone({c}, CurrentUser.UserID, Clock::stamp()))
        if (!Run(gone))
            return false;
    return true;
}

bool cTWK::DeleteRecipDetail(const DetailScope& scope, bool bAllowGlobal)
{
    const bool wholeCompany = scope.FormID.isEmpty() && scope.BatchID.isEmpty() && !scope.Seq;
    if (wholeCompany) {
        if (scope.CompanyID.trimmed().isEmpty() && !bAllowGlobal) {
            Prompter::current().warning(QString(),
                QStringLiteral("Allow global delete not set and company not "
                               "specified. Unable to proceed with complete "
                               "detail delete."));
            reported_ = true;
            return Fail(QStringLiteral("Allow global delete not set and company not specified."));
        }
    }
    auto statementFor = [&](const FormEntry& form) {
        SqlStatement st {
            QStringLiteral("DELETE FROM ") + SqlDialect::quote(FormCatalogue::toQString(form.detailTable)), {}};
        QStringList where;
        if (!scope.CompanyID.isEmpty()) {
            where << QStringLiteral("\"CompanyID\" = ?");
            st.binds << scope.CompanyID;
        }
        if (!wholeCompany) {
            where << QStringLiteral("\"FormID\" = ?");
            st.binds << scope.FormID;
        }
        if (scope.Seq) {
            where << QStringLiteral("\"BatchID\" = ?") << QStringLiteral("\"Seq\" = ?");
            st.binds << scope.BatchID << *scope.Seq;
        }
        if (scope.FirstRecipients > 0) {
            where << QStringLiteral("\"Seq\" IN (SELECT \"Seq\" FROM \"Recipient\" WHERE \"CompanyID\" = ?")
                    + adbDB1->dialect().limit(scope.FirstRecipients) + u')';
            st.binds << scope.CompanyID;
        }
        if (!where.isEmpty())
            st.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        return st;
    };

    if (wholeCompany) {
        for (const FormEntry& form : FormCatalogue::kForms)
            if (!Run(statementFor(form)))
                return false;
        return true;
    }
    const bool oneForm = !scope.CompanyID.isEmpty() && !scope.FormID.isEmpty() && scope.FirstRecipients > 0;
    const bool oneRow = !scope.CompanyID.isEmpty() && !scope.FormID.isEmpty() && !scope.BatchID.isEmpty() && scope.Seq;
    if (!oneForm && !oneRow)
        return true;
    const FormEntry* form = FormCatalogue::find(QStringView(scope.FormID));
    if (!form)
        return Fail(QStringLiteral("Unknown form: ") + scope.FormID);
    return Run(statementFor(*form));
}

bool cTWK::UpdateRecipDetailCompany(const QString& sCompanyID, const QString& sPriorCompanyID)
{
    for (const FormEntry& form : FormCatalogue::kForms)
        if (!Run({QStringLiteral("UPDATE %1 SET \"CompanyID\" = ? WHERE \"CompanyID\" = ?")
                      .arg(SqlDialect::quote(FormCatalogue::toQString(form.detailTable))),
                {sCompanyID, sPriorCompanyID}}))
            return false;
    return true;
}
