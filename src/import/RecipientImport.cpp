#include "import/RecipientImport.h"

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/RecipientFiling.h"
#include "data/TransmittedOrders.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "import/QuickBooksImport.h"
#include "validation/cValidator.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

constexpr int kChunk = 1000;

// A recipient an import may replace. Every other row is the record of what was filed and stays.
const QString kPending = RecipientFiling::Pending();

QString Counted(int n, const char* one, const char* many)
{
    return QString::number(n) + u' ' + QString::fromLatin1(n == 1 ? one : many);
}

// "3 recipients already transmitted (orders 1001 of 2013-01-20) and 1 correction copy".
QString KeptText(const RecipientImport::Kept& kept)
{
    QStringList parts;
    if (kept.transmitted > 0) {
        QString part = Counted(kept.transmitted, "recipient", "recipients") + QStringLiteral(" already transmitted");
        if (!kept.orders.isEmpty())
            part += (kept.orders.size() == 1 ? QStringLiteral(" (order ") : QStringLiteral(" (orders "))
                + kept.orders.join(QStringLiteral(", ")) + u')';
        parts << part;
    }
    if (kept.corrections > 0)
        parts << Counted(kept.corrections, "correction copy", "correction copies");
    return parts.join(QStringLiteral(" and "));
}

QString FormCaption(const QString& formID)
{
    const FormEntry* form = FormCatalogue::find(QStringView(formID));
    return form ? FormCatalogue::toQString(form->caption) : formID;
}

QString DatabaseErrorText(const DbError& e)
{
    return e.report();
}

QString ConfirmationText(const RecipientImport::Kept& kept)
{
    QString keptText;
    if (kept.total() > 0)
        keptText = QStringLiteral("\r\n") + QStringLiteral("Recipients already filed stay as they are: ")
            + KeptText(kept)
            + QStringLiteral(" of this form are kept, and only the recipients not yet transmitted are erased. ")
            + QStringLiteral("A row of the file that is a payee already filed is not imported again. ");
    return QStringLiteral("Please be advised of the following: ") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("1) Importing data will erase all existing recipients for the selected form and company. ")
        + keptText + QStringLiteral("\r\n\r\n")
        + QStringLiteral("2) Your data WILL be modified to meet the specifications of this software program ")
        + QStringLiteral("and the requirements of the IRS. Certain special characters and erroneous spacing will be ")
        + QStringLiteral("removed and amount fields will be reformatted for consistency. It is YOUR ")
        + QStringLiteral("responsibility to check the information you import to ensure it is consistent ")
        + QStringLiteral("with your expectations. Tarnwick is NOT responsible for any modification that ")
        + QStringLiteral("results in inaccurate data.") + QStringLiteral("\r\n")
        + QStringLiteral("Are you sure you wish to continue?");
}

QString FormatFailureText(int format)
{
    switch (format) {
    case RecipientImport::XLS:
        return QStringLiteral("Failed to import XLS file information. Check the import file and try again.");
    case RecipientImport::CSV:
        return QStringLiteral("Failed to import CSV file information. Check the import file and try again.");
    default:
        return QStringLiteral("Unable to establish a QuickBooks Session. Please ensure QuickBooks is installed, open, "
                              "and the QuickBooks Company file you wish to import is properly open and try again.");
    }
}

} // namespace

RecipientImport::AccountingPackage& RecipientImport::AccountingLink()
{
    static AccountingPackage link = QuickBooksImport::Link();
    return link;
}

void RecipientImport::showCounter(bool visible)
{
    if (ShowCounter)
        ShowCounter(visible, count_);
}

bool RecipientImport::Run()
{
    if (iImportFormat != QuickBooks && Map.FieldMap.isEmpty())
        return false;
    Prompter& prompter = Prompter::current();
    cTWK& twk = cTWK::Instance();
    if (iImportFormat == QuickBooks) {
        // Nothing is asked or removed for an import that cannot run on this computer.
        const AccountingPackage& link = AccountingLink();
        if (link.available && !link.available()) {
            prompter.warning(QString(), link.unavailableText);
            return false;
        }
        FormID = QStringLiteral("1099MISC");
    }
    if (!twk.CurrentUser.PassCheckPoint(QStringLiteral("Sys_ImpRecips"))) {
        prompter.warning(
            QStringLiteral("Authorization Denied"), QStringLiteral("You are not authorized to import recipients. "));
        return false;
    }
    DbError error;
    const std::optional<Kept> kept = KeptRecipients(&error);
    if (!kept) {
        prompter.error(QStringLiteral("Insert()"), DatabaseErrorText(error));
        return false;
    }
    if (!prompter.yesNo(QString(), ConfirmationText(*kept)))
        return false;
    if (twk.CurrentCompany.CompanyID.isEmpty()) {
        prompter.warning(QString(),
            QStringLiteral("You must first create a company prior to importing information. ")
                + QStringLiteral("Please create a company in the 'System -> Companies/Payers' screen ")
                + QStringLiteral("prior to proceeding."));
        return false;
    }
    DbConnection* db = twk.Connection();
    if (!db)
        return false;

    BusyGuard busy;
    StatusReporter& status = StatusReporter::current();
    count_ = 0;
    firstSeq_ = 0;
    LastError.clear();
    FailureText.clear();
    ClosingNotes.clear();
    Skipped.clear();
    Changed.clear();
    Compared.clear();
    Filed = FiledRowTally();
    Filed.SetCompany(twk.CurrentCompany.CompanyID);
    filed_.reset();
    digester_.reset();
    seen_ = SamePayees();
    showCounter(true);
    // The counter and the status text go with the run, whichever way it ends.
    const auto hideCounter = qScopeGuard([this, &status] {
        showCounter(false);
        status.SetStatusText(QString());
    });
    const QString nothingImported = QStringLiteral("\r\n\r\nNothing was imported: the recipients of form ")
        + FormCaption(FormID) + QStringLiteral(" are as they were.");

    // The deletion of the old recipients and the import are one unit: a failure anywhere leaves
    // the form's recipients as they were.
    bool committed = false;
    {
        TransactionScope tx(*db, &error);
        if (!tx.ok()) {
            prompter.error(QStringLiteral("Insert()"), DatabaseErrorText(error));
            return false;
        }
        // The run stops and rolls back at its first failed write, so a savepoint around each
        // recipient would buy nothing and cost two statements per recipient; and a server takes
        // the rows a thousand to a statement.
        tx.writeInBulk();
        status.SetStatusText(QStringLiteral("Removing Old Records..."));
        if (!DelRecipsByChunk())
            return false;
        const std::optional<int> firstSeq = FirstFreeSeq(twk.CurrentCompany.CompanyID, FormID, &error);
        if (!firstSeq) {
            tx.rollback();
            prompter.error(QStringLiteral("Insert()"), DatabaseErrorText(error));
            return false;
        }
        firstSeq_ = *firstSeq;

        bool ok = false;
        try {
            switch (iImportFormat) {
            case XLS:
                ok = ImportFromXLS();
                break;
            case CSV:
                ok = ImportFromCSV();
                break;
            default:
                // Writes its recipients of FormID through WriteRecipient inside this transaction.
                if (AccountingLink().driver)
                    ok = AccountingLink().driver(*this);
                break;
            }
        } catch (const std::exception& e) {
            // The field cipher refuses to work without its key.
            LastError = QString::fromStdString(e.what());
        }
        // A file that gives no recipient at all would only empty the form.
        if (ok && iImportFormat != QuickBooks && count_ == 0) {
            ok = false;
            FailureText = Filed.Total() > 0
                ? QStringLiteral("Every payee of the file is already filed: the file holds no recipient to import.")
                : QStringLiteral("The file holds no recipient to import.");
        }
        // A server hears of the last recipients only now: one it refuses is a failed write, told
        // as the write of that recipient would have told it.
        if (ok && !db->sendHeldRows(&error)) {
            prompter.error(QStringLiteral("Insert()"), DatabaseErrorText(error));
            ok = false;
        }
        if (!ok) {
            tx.rollback();
            const QString after = nothingImported + Filed.Text() + FiledRowTally::SkippedText(Skipped);
            if (!FailureText.isEmpty())
                prompter.warning(QString(), FailureText + after);
            else if (!LastError.isEmpty())
                prompter.error(QString(),
                    QStringLiteral("Failed to Import. Error:") + QString::number(ErrorNumber) + u'-' + LastError
                        + after);
            else
                prompter.warning(QString(), FormatFailureText(iImportFormat) + after);
            return false;
        }
        committed = tx.commit(&error);
    }
    if (!committed) {
        prompter.error(QStringLiteral("Insert()"), DatabaseErrorText(error) + nothingImported);
        return false;
    }
    // Said only once the recipients are in the database for good.
    status.SetStatusText(QStringLiteral("Import Complete..."));
    QString result = QStringLiteral("Import Complete") + QStringLiteral("\r\n\r\n")
        + Counted(count_, "recipient was", "recipients were") + QStringLiteral(" imported into form ")
        + FormCaption(FormID) + u'.';
    if (kept->total() > 0)
        result += QStringLiteral("\r\n") + KeptText(*kept) + QStringLiteral(" of this form ")
            + QString::fromLatin1(kept->total() == 1 ? "was" : "were") + QStringLiteral(" kept as filed.");
    prompter.info(
        QString(), result + FiledRowTally::ChangedText(Changed) + Filed.Text() + FiledRowTally::SkippedText(Skipped));
    status.SetStatusText(QString());
    if (!ClosingNotes.isEmpty())
        prompter.warning(QString(), ClosingNotes.join(QLatin1Char('\n')));
    return true;
}

std::optional<RecipientImport::Kept> RecipientImport::KeptRecipients(DbError* error) const
{
    cTWK& twk = cTWK::Instance();
    DbConnection* db = twk.Connection();
    Kept kept;
    const QString companyID = twk.CurrentCompany.CompanyID;
    if (!db || companyID.isEmpty())
        return kept;
    {
        std::optional<QSqlQuery> q = db->select(
            {QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN COALESCE(\"CorrectedReturn\", '') IN ('G', 'C') THEN 1 "
                            "ELSE 0 END) FROM \"Recipient\" WHERE \"CompanyID\" = ? AND \"FormID\" = ? AND NOT (")
                    + kPending + u')',
                {companyID, FormID}},
            error);
        if (!q)
            return std::nullopt;
        if (q->next()) {
            kept.corrections = q->value(1).toInt();
            kept.transmitted = q->value(0).toInt() - kept.corrections;
        }
    }
    if (kept.transmitted > 0) {
        std::optional<QStringList> orders = TransmittedOrders::Of(*db, companyID, error);
        if (!orders)
            return std::nullopt;
        kept.orders = std::move(*orders);
    }
    return kept;
}

std::optional<int> RecipientImport::FirstFreeSeq(const QString& companyID, const QString& formID, DbError* error)
{
    std::optional<QSqlQuery> q = cTWK::Instance().Connection()->select(
        {QStringLiteral("SELECT MAX(\"Seq\") FROM \"Recipient\" WHERE \"CompanyID\" = ? AND \"FormID\" = ? AND "
                        "\"BatchID\" = ?"),
            {companyID, formID, cTWK::GetRecipVar(formID, QStringLiteral("BatchID"))}},
        error);
    if (!q)
        return std::nullopt;
    return q->next() && !q->value(0).isNull() ? q->value(0).toInt() + 1 : 0;
}

void RecipientImport::cmdClearImport_Click()
{
    if (Map.FieldMap.isEmpty())
        return;
    Map.FieldMap.clear();
    Map.ImportFields.clear();
    if (ReloadFileFields)
        ReloadFileFields();
    Map.LoadSystemFields(FormID);
}

bool RecipientImport::DelRecipsByChunk()
{
    return deleteChunked(false);
}

bool RecipientImport::DelAllRecipsByChunk()
{
    return deleteChunked(true);
}

bool RecipientImport::deleteChunked(bool wholeCompany)
{
    cTWK& twk = cTWK::Instance();
    DbConnection* db = twk.Connection();
    if (!db)
        return false;
    const QString companyID = twk.CurrentCompany.CompanyID;
    const FormEntry* form = wholeCompany ? nullptr : FormCatalogue::find(QStringView(FormID));
    if (!wholeCompany && !form) {
        Prompter::current().error(QStringLiteral("Insert()"),
            DatabaseErrorText(DbError::own(FormID + QStringLiteral(" is not one of the program's forms."))));
        return false;
    }

    // Transmitted recipients, corrected ones and correction copies are what was filed: an import
    // keeps them, whether it replaces one form or the whole company.
    QString scope = QStringLiteral("\"CompanyID\" = ?");
    QVariantList binds {companyID};
    if (!wholeCompany) {
        scope += QStringLiteral(" AND \"FormID\" = ?");
        binds << FormID;
    }
    scope += QStringLiteral(" AND ") + kPending;

    DbError error;
    const auto fail = [&] {
        Prompter::current().error(QStringLiteral("Insert()"), DatabaseErrorText(error));
        return false;
    };
    TransactionScope tx(*db, &error);
    if (!tx.ok())
        return fail();

    std::optional<QSqlQuery> count
        = db->select({QStringLiteral("SELECT COUNT(*) FROM \"Recipient\" WHERE ") + scope, binds}, &error);
    if (!count)
        return fail();
    const int n = count->next() ? count->value(0).toInt() : 0;
    count.reset();

    const QString chunkSeqs = QStringLiteral(" AND \"Seq\" IN (SELECT \"Seq\" FROM \"Recipient\" WHERE ") + scope
        + QStringLiteral(" ORDER BY \"Seq\"") + db->dialect().limit(kChunk) + u')';
    StatusReporter& status = StatusReporter::current();
    for (int chunk = 0; chunk < n / kChunk; ++chunk) {
        status.ProcessEvents();
        QVariantList all = binds;
        all += binds;
        if (!db->exec({QStringLiteral("DELETE FROM \"Recipient\" WHERE ") + scope + chunkSeqs, all}, &error))
            return fail();
    }
    // The detail rows, barcodes and additional information go with their Recipient rows (the
    // database cascades); detail rows of the scope's forms that lost their recipient some other
    // way are cleared as well, never those of a recipient that stays.
    if (!db->exec({QStringLiteral("DELETE FROM \"Recipient\" WHERE ") + scope, binds}, &error)
        || !DeleteOrphanDetails(*db, companyID, wholeCompany ? QString() : FormID, &error))
        return fail();
    if (!tx.commit(&error))
        return fail();
    return true;
}

bool RecipientImport::DeleteOrphanDetails(
    DbConnection& db, const QString& companyID, const QString& formID, DbError* error)
{
    QString scope;
    QVariantList binds;
    if (!companyID.isEmpty()) {
        scope += QStringLiteral(" AND \"CompanyID\" = ?");
        binds << companyID;
    }
    if (!formID.isEmpty()) {
        scope += QStringLiteral(" AND \"FormID\" = ?");
        binds << formID;
    }
    for (const FormEntry& f : FormCatalogue::kForms) {
        if (!formID.isEmpty() && FormCatalogue::toQString(f.formId) != formID)
            continue;
        const QString table = SqlDialect::quote(FormCatalogue::toQString(f.detailTable));
        if (!db.exec(
                {QStringLiteral("DELETE FROM ") + table
                        + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM \"Recipient\" r WHERE r.\"CompanyID\" = ")
                        + table + QStringLiteral(".\"CompanyID\" AND r.\"FormID\" = ") + table
                        + QStringLiteral(".\"FormID\" AND r.\"BatchID\" = ") + table
                        + QStringLiteral(".\"BatchID\" AND r.\"Seq\" = ") + table + QStringLiteral(".\"Seq\")") + scope,
                    binds},
                error))
            return false;
    }
    return true;
}

bool RecipientImport::ImportFromXLS()
{
    return importChosenFile();
}

bool RecipientImport::ImportFromCSV()
{
    return importChosenFile();
}

bool RecipientImport::importChosenFile()
{
    std::unique_ptr<ImportRowSource> source = OpenSource ? OpenSource() : nullptr;
    return source && ImportRows(*source);
}

bool RecipientImport::ImportRows(ImportRowSource& source)
{
    // A reader's own message would come before the run's: the run says why, once, with the
    // reader's reason in it.
    const auto quietly = [](const auto& step) {
        MessageLimit hush(0);
        return step();
    };
    const QList<ImportFieldMap::Pair> pairs = Map.Pairs();
    source.ReadColumns(ImportFieldMap::MappedColumns(pairs));
    if (!quietly([&] { return source.OpenFile(); })) {
        LastError = source.ReadError();
        return false;
    }
    cTWK& twk = cTWK::Instance();
    const ImportRecipientBuilder builder(twk.CurrentCompany.CompanyID, FormID, FormID, twk.CurrentUser.UserID);
    for (const ImportFieldMap::Pair& p : pairs)
        Compared.append({p.group, p.key});
    const bool pads = source.PadsRows();
    cValidator::ImportScope importing(cValidator::oValidator());

    const qsizetype columns = ImportFieldMap::ColumnsRead(pairs);
    while (quietly([&] { return source.FillCurrentRecord(); })) {
        // A row without any text (an empty sheet row, a line of bare commas) loses nothing.
        if (source.CurrentRecord().IsBlank())
            continue;
        cBatch batch = builder.NewBatch(NextSeq());
        const ImportRecipientBuilder::Reading reading
            = builder.Read(pairs, source.CurrentRecord().Leading(columns), pads);
        QString error;
        if (!builder.Fill(batch, pairs, reading.cells, pads, &error)) {
            const QString where = source.Where();
            LastError = where.isEmpty() ? error : where + QStringLiteral(": ") + error;
            return false;
        }
        QString where = source.Where();
        if (!where.isEmpty())
            where[0] = where.at(0).toUpper();
        // A stray cell under the table (a date, a total) is no payee: it is passed over and said.
        if (ImportRecipientBuilder::HasNoNameOrAddress(*batch.Recipient)) {
            Skipped << where + QStringLiteral(": no name and no address");
            continue;
        }
        // A cell that would be stored as another value than the file gives keeps its row out.
        if (!reading.refused.isEmpty()) {
            Skipped << where + QStringLiteral(", ") + reading.refused.join(QStringLiteral("; "));
            continue;
        }
        QStringList cut;
        if (!builder.Finish(batch, pairs, pads, &cut))
            return false;
        const int written = count_;
        if (!WriteRecipient(batch, where))
            return false;
        if (count_ > written)
            for (const QString& cell : reading.leftOut + cut)
                Changed << where + QStringLiteral(", ") + cell;
    }
    LastError = source.ReadError();
    return LastError.isEmpty();
}

bool RecipientImport::WriteRecipient(cBatch& batch, const QString& where)
{
    cTWK& twk = cTWK::Instance();
    // The filed recipients are read once, before the first row is written (on a server, before
    // any row is held back for a bulk write).
    if (!filed_) {
        DbError error;
        filed_ = FiledRecipients::Read(
            *twk.Connection(), twk.RecipientCipher(), batch.CompanyID, batch.FormID, Compared, &error);
        if (!filed_) {
            Prompter::current().error(QStringLiteral("Insert()"), DatabaseErrorText(error));
            return false;
        }
        digester_.emplace(batch.FormID, Compared);
    }
    const cRecipient& r = *batch.Recipient;
    // A payee already filed is never a second original.
    if (const std::optional<FiledRecipients::Match> match = filed_->Find(r)) {
        Filed.Add(*match, where, r.Name1);
        return true;
    }
    // A row alike to an earlier row of the payee is that return again.
    SamePayees::Found seen;
    if (!where.isEmpty()) {
        seen = seen_.Add(r.TaxID, r.AccountNum, (*digester_)(r), where);
        if (seen.alike) {
            Filed.AddRepeated(where, *seen.alike);
            return true;
        }
    }
    if (!twk.Insert(batch, RecordKind::Recipient, true))
        return false;
    if (!seen.same.isEmpty())
        Filed.AddSamePayee(where, seen.same);
    if (const std::optional<FiledRecipients::Match> other = filed_->UnderOtherAccount(r))
        Filed.AddOtherAccount(*other, where, r.Name1, r.AccountNum);
    StatusReporter& status = StatusReporter::current();
    // The window is repainted every 50 recipients, not after each one.
    if (count_ % 50 == 0)
        status.ProcessEvents();
    ++count_;
    showCounter(true);
    status.SetStatusText(QStringLiteral("Import ") + QString::number(count_) + QStringLiteral(" recipients..."));
    return true;
}
