/*
 * Takes the active company's recipients that lack the passed mark and decides for each whether it
 * may have it. The keys of the pending rows are read first; inside one transaction each recipient
 * is then loaded, run through the validator, compared with the payer's filed and pending payees,
 * reported to the listener and marked if no finding is left. Findings travel as one string with
 * "//" between messages, while warnings are kept apart and do not stop the mark. What a form has
 * filed or pending is cached for the run, so the comparisons cost one read per form, not one per
 * recipient.
 */
#include "validation/RecipientValidation.h"

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/FieldCipher.h"
#include "data/RecipientOperations.h"
#include "data/RowKey.h"
#include "data/cTWK.h"
#include "validation/FiledRecipients.h"
#include "validation/FormRules.h"
#include "validation/PendingOriginals.h"
#include "validation/cValidator.h"

#include <algorithm>
#include <vector>

namespace {

// The NULL test is needed because in SQL a comparison of NULL with 'Y' is not true, so a row never
// validated would otherwise be left out. The outer parentheses keep the OR together when the text
// is appended after "CompanyID = ? AND"; without them rows of other companies would match.
const QString kPending = QStringLiteral("(\"SysValidated\" IS NULL OR \"SysValidated\" <> 'Y')");

// The key of one pending row, copied out of the result so that the recipient can be loaded by it
// later.
struct PendingRow
{
    QString CompanyID;
    QString FormID;
    QString BatchID;
    int Seq;
};

// Compares the start of the piece only, after trimming and without regard to case: " amt0 x"
// counts, a piece with AMT0 further in does not.
bool IsNoAmount(const QString& piece)
{
    return piece.trimmed().toUpper().startsWith(QStringLiteral("AMT0"));
}

// An original not yet transmitted, in whatever batch it stands (the send transmits every batch):
// the one kind of recipient that can file a payee a second time.
bool IsPendingOriginal(const cBatch& item)
{
    // The pointer is not tested here, so the caller must have made sure that the item has a
    // recipient, as the run does right after loading.
    const cRecipient& r = *item.Recipient;
    return r.EFileStatus == u"P" && r.CorrectedReturn.isEmpty();
}

// " of company X" when the other recipient is another company's.
QString OfCompany(const QString& other, const QString& own)
{
    // An empty company counts as the own one. DuplicateFinding relies on the empty result to
    // choose its wording for a recipient of the same company.
    return other.isEmpty() || other == own ? QString() : QStringLiteral(" of company ") + other;
}

} // namespace

// Uses the same condition as the run, so both mean the same rows by "pending". A missing
// connection or a failed query gives nullopt, which keeps a failure distinct from a count of 0.
std::optional<int> RecipientValidation::PendingCount() const
{
    DbConnection* db = twk_.Connection();
    if (!db)
        return std::nullopt;
    auto rs = db->select(
        {QStringLiteral("SELECT COUNT(*) AS \"NRecip\" FROM \"Recipient\" WHERE \"CompanyID\" = ? AND ") + kPending,
            {BindText(twk_.CurrentCompany.CompanyID)}});
    if (!rs || !rs->next())
        return std::nullopt;
    return GetFieldText(*rs, QStringLiteral("NRecip")).toInt();
}

// The guards are tried in turn and the first that fails ends the check, so the user sees one
// message even when several would apply.
bool RecipientValidation::MayValidate() const
{
    Prompter& prompter = Prompter::current();
    if (twk_.CurrentCompany.CompanyID.isEmpty()) {
        prompter.info(QString(),
            QStringLiteral("Please identify an active company before validating recipients. "
                           "You can identify an active company through the Companies/Payers "
                           "screen."));
        return false;
    }
    if (RecipientOperations(twk_).OrderCompanyLocked()) {
        prompter.info(QString(), QStringLiteral("You cannot validate record for a company of this type!"));
        return false;
    }
    if (!twk_.CurrentUser.PassCheckPoint(QStringLiteral("Sys_ValidRecip"))) {
        prompter.info(
            QStringLiteral("Authorization Denied"), QStringLiteral("You are not authorized to validate recipients."));
        return false;
    }
    return true;
}

// Picks one of three wordings. A match known from the ledger alone is tested first and gets no
// advice to use Mark Corrected, with a note added when the filed recipient is gone. Otherwise the
// company decides: a recipient of the own company is named by its Seq, one of another company by
// Seq and company, so that the user knows where to correct it.
QString RecipientValidation::DuplicateFinding(const FiledRecipients::Match& filed, const QString& ownCompanyID)
{
    if (filed.ledgerOnly)
        return QStringLiteral("Duplicate of the payee filed %1 (same TIN and account number): a second original would "
                              "file this payee twice. Delete this one.%2")
            .arg(filed.FiledAs(ownCompanyID), filed.gone ? u' ' + FiledRecipients::DeletedNote() : QString());
    if (OfCompany(filed.companyID, ownCompanyID).isEmpty())
        return QStringLiteral(
            "Duplicate of the filed recipient %1 of this form (same TIN and account number): a second "
            "original would file this payee twice. To change what was filed, use Mark Corrected on %1 "
            "and delete this one.")
            .arg(filed.SeqName());
    return QStringLiteral("Duplicate of the recipient %1 filed under company %2, the same payer (same TIN and account "
                          "number): a second original would file this payee twice. To change what was filed, use Mark "
                          "Corrected on %1 of company %2 and delete this one.")
        .arg(filed.SeqName(), filed.companyID);
}

// Expects at least one recipient, which the run ensures before it asks for a text. With 7 others,
// the first 5 are named and " and 2 more" follows; with exactly 5, all are named and nothing is
// added.
QString RecipientValidation::OtherRecipients(
    const QList<std::pair<QString, QString>>& others, const QString& ownCompanyID)
{
    constexpr qsizetype kNamed = 5;
    QStringList named;
    for (const auto& [seq, company] : others.mid(0, kNamed))
        named << seq + OfCompany(company, ownCompanyID);
    QString text
        = (others.size() == 1 ? QStringLiteral("the pending recipient ") : QStringLiteral("the pending recipients "))
        + named.join(QStringLiteral(", "));
    if (others.size() > kNamed)
        text += QStringLiteral(" and %1 more").arg(others.size() - kNamed);
    return text;
}

QString RecipientValidation::PendingDuplicateFinding(
    const QList<std::pair<QString, QString>>& others, const QString& ownCompanyID)
{
    return QStringLiteral("Duplicate of %1 of this form: alike in every field, they would file this payee twice. "
                          "Delete all but one.")
        .arg(OtherRecipients(others, ownCompanyID));
}

QString RecipientValidation::SamePayeeWarning(
    const QList<std::pair<QString, QString>>& others, const QString& ownCompanyID)
{
    return QStringLiteral("Check: the same payee (TIN and account number) as %1 of this form, with other values. Each "
                          "will be filed; delete any that is the same return.")
        .arg(OtherRecipients(others, ownCompanyID));
}

// Dropping empty pieces lets the run put "//" before each finding it appends without asking
// whether the string is still empty: "//A" gives A alone, and "A//B" gives A and B. A message must
// not contain "//" itself, or it would be reported as two.
QStringList RecipientValidation::MessagePieces(const QString& findings)
{
    return findings.split(QStringLiteral("//"), Qt::SkipEmptyParts);
}

// The decision rests on the number of pieces left once the notes are removed, so any further
// finding keeps the copy from passing. Empty findings give false, which changes nothing for the
// run, as it has nothing to clear then.
bool RecipientValidation::ClearedAmountsOnly(
    const QString& formID, const QString& correctedReturn, const QString& findings)
{
    if (!correctedReturn.startsWith(u'G') && !correctedReturn.startsWith(u'C'))
        return false;
    QStringList pieces = MessagePieces(findings);
    pieces.removeIf(&FormRules::IsNoAmountNote); // part of the no-amount finding
    const bool noAmount = std::any_of(pieces.begin(), pieces.end(), IsNoAmount);
    // A single piece is settled here for every form, so a 1099-DIV copy with only the dividends
    // message does not pass.
    if (pieces.size() == 1)
        return noAmount;
    return formID == u"1099DIV" && pieces.size() == 2 && noAmount
        && findings.contains(QStringLiteral("Total Ordinary Dividends requires an"));
}

// Each failure goes through `fail`, which reports it once and gives Failed. After the transaction
// has been opened, such a return leaves it uncommitted, so the marks set so far are lost together.
RecipientValidation::Outcome RecipientValidation::ValidateRecipients(const Listener& listener)
{
    BusyGuard busy(QStringLiteral("Validating recipients..."));
    DbError error;
    // Some steps can fail without setting an error, so a general text is put in its place and the
    // user is not shown an empty message.
    const auto fail = [&error](const DbError& e) {
        error = e.isSet() ? e : DbError::own(QStringLiteral("The recipient could not be validated."));
        Prompter::current().error(QStringLiteral("ValidateRecipients"), error.errorLine());
        return Outcome::Failed;
    };
    DbConnection* db = twk_.Connection();
    if (!db)
        return fail(DbError::own(QStringLiteral("No database is open.")));

    // The keys are read first, so that their count sizes the progress and the loader has the
    // connection to itself.
    std::vector<PendingRow> rows;
    {
        // The result lives only in this block, so it is closed before the transaction opens and
        // the first recipient is loaded.
        auto rs
            = db->select({QStringLiteral("SELECT \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\" FROM \"Recipient\" "
                                         "WHERE \"CompanyID\" = ? AND ")
                                 + kPending,
                             {BindText(twk_.CurrentCompany.CompanyID)}},
                &error);
        if (!rs)
            return fail(error);
        while (rs->next()) {
            rows.push_back({GetFieldText(*rs, QStringLiteral("CompanyID")), GetFieldText(*rs, QStringLiteral("FormID")),
                GetFieldText(*rs, QStringLiteral("BatchID")), GetFieldText(*rs, QStringLiteral("Seq")).toInt()});
        }
    }
    // Returns before `started` is called, so the listener hears nothing of a run without pending
    // rows.
    if (rows.empty())
        return Outcome::NothingPending;

    const int total = int(rows.size());
    if (listener.started)
        listener.started(total);
    TransactionScope tx(*db, &error);
    if (!tx.ok())
        return fail(error);
    const cValidator& validator = cValidator::oValidator();
    // The payees each form has filed, and its pending originals, read once per form of the run
    // over the companies of the payer.
    QHash<QString, FiledRecipients> filed;
    QHash<QString, PendingOriginals> pendingOriginals;
    // Found once for the run, because the active company does not vary between rows. Both payee
    // comparisons use this list, so a payee filed or pending under another company of the payer is
    // found too.
    const std::optional<QStringList> payer
        = FiledRecipients::PayerCompanies(*db, twk_.CurrentCompany.CompanyID, &error);
    if (!payer)
        return fail(error);
    for (int i = 0; i < total; ++i) {
        const PendingRow& row = rows[size_t(i)];
        std::optional<cBatch> item;
        try {
            // The loader may throw; the exception is turned into a reported failure here, so the
            // caller gets an Outcome like for any other error.
            item = twk_.GetRecipientItem(row.CompanyID, row.FormID, row.BatchID, row.Seq);
        } catch (const std::exception& e) {
            return fail(DbError::own(QString::fromStdString(e.what())));
        }
        // A missing item or recipient is treated as a failed load and ends the run, unlike a
        // recipient with an empty CompanyID, which is merely skipped below.
        if (!item || !item->Recipient)
            return fail(twk_.LastError());
        const cRecipient& r = *item->Recipient;
        // A recipient removed by another user since the keys were read has nothing to check.
        const bool gone = r.CompanyID.isEmpty();
        QString findings = gone ? QString() : validator.ValidateRecipientObject(*item);
        // Concerns correction copies only, while the payee checks below concern originals only: a
        // CorrectedReturn that starts with G or C is not empty. No recipient therefore meets both,
        // and clearing the findings here cannot hide a duplicate.
        if (ClearedAmountsOnly(row.FormID, r.CorrectedReturn, findings))
            findings.clear();
        // Whatever wrote it, a pending original of a payee already filed would file that payee twice.
        QStringList warnings;
        if (!gone && IsPendingOriginal(*item)) {
            auto it = filed.find(row.FormID);
            // Read when the first pending original of the form turns up, so 300 recipients on 2
            // forms cause at most 2 reads, and a form with only correction copies causes none.
            if (it == filed.end()) {
                std::optional<FiledRecipients> read
                    = FiledRecipients::ReadCompanies(*db, twk_.RecipientCipher(), *payer, row.FormID, {}, &error);
                if (!read)
                    return fail(error);
                it = filed.insert(row.FormID, std::move(*read));
            }
            if (const std::optional<FiledRecipients::Match> match = it->Find(r))
                findings += QStringLiteral("//") + DuplicateFinding(*match, r.CompanyID);
            // So would two pending originals alike in every field; two with other values may be
            // two returns (a per-transaction form) or a mistake, for the user to check.
            auto pending = pendingOriginals.find(row.FormID);
            if (pending == pendingOriginals.end()) {
                std::optional<PendingOriginals> read
                    = PendingOriginals::Read(*db, twk_.RecipientCipher(), *payer, row.FormID, &error);
                if (!read)
                    return fail(error);
                pending = pendingOriginals.insert(row.FormID, std::move(*read));
            }
            const auto others = pending->Others(twk_, *item, &error);
            if (!others)
                return fail(error);
            QList<std::pair<QString, QString>> alike;
            QList<std::pair<QString, QString>> same;
            // The flag decides the consequence: recipients alike go into `findings` and block the
            // mark, the others go into `warnings`, which the test before marking does not look at.
            for (const auto& [other, isAlike] : *others)
                (isAlike ? alike : same).append({other.SeqName(row.FormID), other.companyID});
            if (!alike.isEmpty())
                findings += QStringLiteral("//") + PendingDuplicateFinding(alike, r.CompanyID);
            if (!same.isEmpty())
                warnings << SamePayeeWarning(same, r.CompanyID);
        }
        // The listener is told at once, before the mark is written and before the commit. A
        // recipient that is gone has neither findings nor warnings, so nothing is reported for it.
        if (listener.found) {
            for (const QString& piece : MessagePieces(findings))
                listener.found({r.CompanyID, r.FormID, r.BatchID, r.Seq, r.TaxID, r.Name1, piece});
            for (const QString& warning : std::as_const(warnings))
                listener.found({r.CompanyID, r.FormID, r.BatchID, r.Seq, r.TaxID, r.Name1, warning, true});
        }
        // A recipient that is gone must be left out explicitly, since its empty findings would
        // otherwise look like a pass.
        if (!gone && findings.trimmed().isEmpty()) {
            const SqlStatement mark
                = RowKey::Recipient(QStringLiteral("Recipient"), item->CompanyID, item->FormID, item->BatchID, r.Seq)
                      .SetColumn(QStringLiteral("SysValidated"), QStringLiteral("Y"));
            if (!db->exec(mark, &error))
                return fail(error);
        }
        StatusReporter::current().ProcessEvents();
        // Called for recipients that failed or are gone as well, so the count reaches the total
        // given to `started`.
        if (listener.advanced)
            listener.advanced(i + 1);
    }
    // Only this commit makes the marks last. If it fails, the run counts as failed although every
    // recipient was checked.
    if (!tx.commit(&error))
        return fail(error);
    return Outcome::Done;
}
