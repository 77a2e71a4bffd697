#include "import/RecipientImport.h"

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "import/QuickBooksImport.h"
#include "validation/cValidator.h"

namespace {

constexpr int kChunk = 1000;

QString DatabaseErrorText(const DbError& e)
{
    return QStringLiteral("Database Error: ") + e.number + u'-' + e.text;
}

QString ConfirmationText()
{
    return QStringLiteral("Please be advised of the following: ") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("1) Importing data will erase all existing recipients for the selected form and company. ")
        + QStringLiteral("\r\n\r\n")
        + QStringLiteral("2) Your data WILL be modified to meet the rules of this software program ")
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

bool RecipientImport::cmdImportData_Click()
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
    }
    if (!twk.CurrentUser.PassCheckPoint(QStringLiteral("Sys_ImpRecips"))) {
        prompter.warning(QStringLiteral("Authorization Denied"),
                         QStringLiteral("You are not authorized to import recipients. "));
        return false;
    }
    if (!prompter.yesNo(QString(), ConfirmationText()))
        return false;
    if (twk.CurrentCompany.CompanyID.isEmpty()) {
        prompter.warning(QString(), QStringLiteral("You must first create a company prior to importing information. ")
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
    LastError.clear();
    FailureText.clear();
    ClosingNotes.clear();
    showCounter(true);
    if (iImportFormat == QuickBooks)
        FormID = QStringLiteral("1099MISC");

    // The deletion of the old recipients and the import are one unit: a failure anywhere leaves
    // the form's recipients as they were.
    DbError error;
    bool committed = false;
    {
        TransactionScope tx(*db, &error);
        if (!tx.ok()) {
            prompter.error(QStringLiteral("Insert()"), DatabaseErrorText(error));
            return false;
        }
        status.SetStatusText(QStringLiteral("Removing Old Records..."));
        if (!DelRecipsByChunk())
            return false;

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
        if (!ok) {
            tx.rollback();
            if (!FailureText.isEmpty())
                prompter.warning(QString(), FailureText);
            else if (!LastError.isEmpty())
                prompter.error(QString(), QStringLiteral("Failed to Import. Error:") + QString::number(ErrorNumber)
                                              + u'-' + LastError);
            else
                prompter.warning(QString(), FormatFailureText(iImportFormat));
            return false;
        }
        committed = tx.commit(&error);
    }
    if (!committed) {
        prompter.error(QStringLiteral("Insert()"), DatabaseErrorText(error));
        return false;
    }
    // Said only once the recipients are in the database for good.
    status.SetStatusText(QStringLiteral("Import Complete..."));
    prompter.info(QString(), QStringLiteral("Import Complete"));
    status.SetStatusText(QString());
    showCounter(false);
    if (!ClosingNotes.isEmpty())
        prompter.warning(QString(), ClosingNotes.join(QLatin1Char('\n')));
    if (bDoRefreshRList && RefreshRecipients)
        RefreshRecipients();
    return true;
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

    QString scope = QStringLiteral("\"CompanyID\" = ?");
    QVariantList binds {companyID};
    if (!wholeCompany) {
        scope += QStringLiteral(" AND \"FormID\" = ?");
        binds << FormID;
    }

    DbError error;
    const auto fail = [&] {
        Prompter::current().error(QStringLiteral("Insert()"), DatabaseErrorText(error));
        return false;
    };
    TransactionScope tx(*db, &error);
    if (!tx.ok())
        return fail();

    std::optional<QSqlQuery> count = db->select({QStringLiteral("SELECT COUNT(*) FROM \"Recipient\" WHERE ") + scope, binds},
                                                &error);
    if (!count)
        return fail();
    const int n = count->next() ? count->value(0).toInt() : 0;
    count.reset();

    // The detail rows, barcodes and additional information go with their Recipient rows; the
    // detail tables are cleared explicitly as well, so that no row of the scope stays behind.
    QList<const FormEntry*> forms;
    if (form)
        forms << form;
    else
        for (const FormEntry& f : FormCatalogue::kForms)
            forms << &f;
    const auto deleteDetails = [&](const QString& seqCondition, const QVariantList& seqBinds) {
        for (const FormEntry* f : std::as_const(forms)) {
            QVariantList all = binds;
            all += seqBinds;
            if (!db->exec({QStringLiteral("DELETE FROM ") + SqlDialect::quote(FormCatalogue::toQString(f->detailTable))
                               + QStringLiteral(" WHERE ") + scope + seqCondition,
                           all},
                          &error))
                return false;
        }
        return true;
    };

    const QString chunkSeqs = QStringLiteral(" AND \"Seq\" IN (SELECT \"Seq\" FROM \"Recipient\" WHERE ") + scope
        + QStringLiteral(" ORDER BY \"Seq\"") + db->dialect().limit(kChunk) + u')';
    StatusReporter& status = StatusReporter::current();
    for (int chunk = 0; chunk < n / kChunk; ++chunk) {
        if (!deleteDetails(chunkSeqs, binds))
            return fail();
        status.ProcessEvents();
        QVariantList all = binds;
        all += binds;
        if (!db->exec({QStringLiteral("DELETE FROM \"Recipient\" WHERE ") + scope + chunkSeqs, all}, &error))
            return fail();
    }
    if (!deleteDetails(QString(), {}) || !db->exec({QStringLiteral("DELETE FROM \"Recipient\" WHERE ") + scope, binds}, &error))
        return fail();
    if (!tx.commit(&error))
        return fail();
    return true;
}

bool RecipientImport::ImportFromXLS()
{
    std::unique_ptr<ImportRowSource> source = OpenSource ? OpenSource() : nullptr;
    return source && ImportRows(*source, true);
}

bool RecipientImport::ImportFromCSV()
{
    std::unique_ptr<ImportRowSource> source = OpenSource ? OpenSource() : nullptr;
    return source && ImportRows(*source, false);
}

bool RecipientImport::ImportRows(ImportRowSource& source, bool skipBlankSheetRows)
{
    if (!source.OpenFile()) {
        LastError = source.ReadError();
        return false;
    }
    cTWK& twk = cTWK::Instance();
    const ImportRecipientBuilder builder(twk.CurrentCompany.CompanyID, FormID, FormID, twk.CurrentUser.UserID);
    const QList<ImportFieldMap::Pair> pairs = Map.Pairs();
    const bool pads = source.PadsRows();
    cValidator::ImportScope importing(cValidator::oValidator());

    while (source.FillCurrentRecord()) {
        const QStringList& row = source.CurrentRecord();
        // A line without a single field is no recipient, in a CSV file too.
        if (!skipBlankSheetRows && (row.isEmpty() || (row.size() == 1 && row.at(0).trimmed().isEmpty())))
            continue;
        cBatch batch = builder.NewBatch(count_);
        QString error;
        if (!builder.Fill(batch, pairs, row, pads, &error)) {
            const QString where = source.Where();
            LastError = where.isEmpty() ? error : where + QStringLiteral(": ") + error;
            return false;
        }
        if (skipBlankSheetRows && ImportRecipientBuilder::IsBlank(*batch.Recipient))
            continue;
        if (!builder.Finish(batch))
            return false;
        if (!WriteRecipient(batch))
            return false;
    }
    LastError = source.ReadError();
    return LastError.isEmpty();
}

bool RecipientImport::WriteRecipient(cBatch& batch)
{
    if (!cTWK::Instance().Insert(batch, QStringLiteral("RECIPIENT"), true))
        return false;
    StatusReporter& status = StatusReporter::current();
    // The window is repainted every 50 recipients, not after each one.
    if (count_ % 50 == 0)
        status.ProcessEvents();
    ++count_;
    showCounter(true);
    status.SetStatusText(QStringLiteral("Import ") + QString::number(count_) + QStringLiteral(" recipients..."));
    return true;
}
