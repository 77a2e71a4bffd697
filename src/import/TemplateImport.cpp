/*
 * Imports a workbook of form sheets into the database as one transaction: first a company from the
 * company sheet, or the current company once the user agrees, then the recipients of each form
 * sheet. A sheet's headers are joined to the form's fields, and its rows are read, built into
 * batches and stored as new recipients or, in corrections mode, as corrections. Steps report
 * failure by returning false up to the entry method, which rolls back. sAutoImportRef follows the
 * place being worked on, so that the failure message can name it. The current company must be
 * settled before the first form sheet, because rows are filed under it.
 */
#include "import/TemplateImport.h"

#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/FieldCipher.h"
#include "data/RecipientFiling.h"
#include "data/RecipientSave.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "import/ImportFiles.h"
#include "import/ImportRecipientBuilder.h"
#include "validation/cValidator.h"

namespace {

// Headers the template names its recipient columns with (compared upper-cased) and their fields.
const std::pair<QString, QString> kNamedHeaders[] = {
    {QStringLiteral("RECIPIENTTAXID"), QStringLiteral("TaxID")},
    {QStringLiteral("ACCOUNTNUM"), QStringLiteral("AccountNum")},
    {QStringLiteral("FOREIGNCOUNTRY"), QStringLiteral("ForeignCountry")},
    {QStringLiteral("RECIPIENT NAME1"), QStringLiteral("Name1")},
    {QStringLiteral("RECIPIENT NAME2"), QStringLiteral("Name2")},
    {QStringLiteral("ADDRESS1"), QStringLiteral("Address1")},
    {QStringLiteral("CITY"), QStringLiteral("City")},
    {QStringLiteral("STATE"), QStringLiteral("State")},
    {QStringLiteral("ZIPCODE"), QStringLiteral("ZipCode")},
    {QStringLiteral("1STYRROTHDES"), QStringLiteral("DateDesigRothContrib")},
};

// Makes box labels comparable whatever their spacing and case: "Box 1 a" and "BOX 1A" both become
// "BOX1A". Spaces inside the text go too, not just those at its ends.
QString Squeezed(const QString& text)
{
    QString out = text.trimmed();
    out.remove(u' ');
    return out.toUpper();
}

// Sorts out by name the sheets that hold no rows. "Company Information" is caught by INFORMATION,
// so the sheet the company is read from is not read again as a form. Other sheets pass here even
// when they are no form; ImportSheet looks them up in the catalogue.
bool IsFormSheet(const QString& sheet)
{
    const QString name = sheet.trimmed().toUpper();
    return !sheet.isEmpty() && !name.contains(QStringLiteral("INFORMATION"))
        && !name.contains(QStringLiteral("INSTRUCTIONS"));
}

// Cleans a company cell as typing into the company's box would.
QString CompanyCell(ImportFiles::SheetCells& cells, const QString& cell, const QString& field)
{
    QString text = cells.GetSpecificCell(cell);
    cValidator::oValidator().ValidateKeypress(QStringLiteral("Company"), field, 0, true, text);
    return text;
}

} // namespace

QString TemplateImport::SheetFormID(const QString& sheet)
{
    // "1099-LTC" gives "1099LTC". The second trim is needed because removing a dash can bare a
    // space: "1099-LTC -" is "1099LTC " until it is trimmed again.
    QString id = sheet.trimmed();
    id.remove(u'-');
    return id.toUpper().trimmed();
}

// Tries three ways for each header, the first that applies ending the search: the fixed names,
// then box labels, then an exact and case-sensitive match with the field name. A header that fits
// none stays unmapped, and its column is not read.
void TemplateImport::AutoMap(ImportFieldMap& map)
{
    const auto join = [&](int s, int f) {
        if (map.Join(s, f, true) == ImportFieldMap::JoinResult::Duplicate)
            Prompter::current().warning(QString(), ImportFieldMap::DuplicateText());
    };
    for (int p = 0; p < map.ImportFields.size(); ++p) {
        const QString header = map.ImportFields.at(p).FieldName;
        const QString upper = header.toUpper();
        bool named = false;
        for (const auto& [name, key] : kNamedHeaders) {
            if (upper != name)
                continue;
            // Set before the field is looked up, so a known header whose field this form lacks is
            // still settled here and does not fall through to the box and field name matches
            // below.
            named = true;
            const int s = ImportFieldMap::FindRow(map.SysFields, key);
            // A form without the field has no row for it: the column stays unmapped.
            if (s >= 0)
                join(s, p);
            break;
        }
        if (named)
            continue;
        if (upper.left(3) == u"BOX") {
            // The header is compared whole with the part of the description before its first dash.
            // A header "Box 1" fits a description "Box 1 - Amount", as both give "BOX1", but not
            // "Box 10 - Amount", which gives "BOX10".
            const QString box = Squeezed(header);
            for (int q = 0; q < map.SysFields.size(); ++q) {
                const QString& description = map.SysFields.at(q).Description;
                if (!description.contains(u'-') || description.left(3).toUpper() != u"BOX")
                    continue;
                if (Squeezed(description.section(u'-', 0, 0)) == box)
                    join(q, p);
            }
            continue;
        }
        for (int q = 0; q < map.SysFields.size(); ++q)
            if (map.SysFields.at(q).FieldName == header)
                join(q, p);
    }
}

// Returns true only when the whole workbook was committed. The refusals before the counters are
// reset change nothing, so the tallies of an earlier import still stand after them.
bool TemplateImport::AutoImportTemplate(const QString& path)
{
    Prompter& prompter = Prompter::current();
    const QString list = ImportFiles::GetSheetItems(path);
    if (list.trimmed().isEmpty()) {
        prompter.warning(QString(), QStringLiteral("Unable to list sheet items. Invalid Document."));
        return false;
    }
    QStringList sheets;
    for (QString entry : list.split(u'/')) {
        // Quotes around a sheet name are dropped, so '1099-LTC' in the list becomes 1099-LTC, the
        // spelling the check below looks for. Empty pieces between slashes are left out.
        entry.remove(u'\'');
        if (!entry.isEmpty())
            sheets << entry;
    }
    // A workbook is known as the template by a sheet of exactly this name, compared with its case
    // and spaces. It is required even if the user has rows on other forms only.
    if (!sheets.contains(QStringLiteral("1099-LTC"))) {
        prompter.warning(QString(), QStringLiteral("Invalid Document, unable to process."));
        return false;
    }
    cTWK& twk = cTWK::Instance();
    DbConnection* db = twk.Connection();
    if (!db)
        return false;

    BusyGuard busy;
    // These members outlive the call, because the sheets add to them and the closing message reads
    // them. Without the reset, a second import with the same object would count the first one's
    // rows, and seen_ would take its payees for repeats.
    count_ = 0;
    made_.reset();
    Filed = FiledRowTally();
    Skipped.clear();
    Changed.clear();
    seen_.clear();
    payerNote_.clear();
    if (ShowCounter)
        ShowCounter(true, 0);
    // Only the ID is kept, as CompanyFromSheet may make another company current during the import.
    // On failure the record is read again by this ID.
    const QString formerCompany = twk.CurrentCompany.CompanyID;
    DbError error;
    bool committed = false;
    {
        // The transaction has a block of its own, so it is over before the failure path reads the
        // former company and shows its message.
        TransactionScope tx(*db, &error);
        bool ok = tx.ok();
        if (ok) {
            // An exception from a sheet is turned into an ordinary failure, so it takes the same
            // way as a false return: rollback, the message, the former company and the counter.
            try {
                ok = ImportTemplateWorkbook(sheets, path);
            } catch (const std::exception&) {
                ok = false;
            }
        }
        // A commit can fail too. Taking its result rather than ok sends that case through the
        // failure path below.
        if (ok)
            committed = tx.commit(&error);
        else
            tx.rollback();
    }
    if (!committed) {
        StatusReporter::current().SetStatusText(QString());
        prompter.warning(QString(),
            QStringLiteral("Failed to Auto Import File. Check the import file and try again. "
                           "For your reference the error occured on: ")
                + sAutoImportRef);
        // The rollback undoes the database but not the company held in memory, which may be one
        // that no longer exists there. If the former company can't be read, an empty one becomes
        // current, and listeners are told either way.
        if (twk.CurrentCompany.CompanyID != formerCompany) {
            twk.CurrentCompany = twk.GetCompany(formerCompany).value_or(cCompany());
            if (CompanyRestored)
                CompanyRestored(twk.CurrentCompany);
        }
        if (ShowCounter)
            ShowCounter(false, count_);
        return false;
    }
    StatusReporter& status = StatusReporter::current();
    status.SetStatusText(QStringLiteral("Auto Import Complete..."));
    prompter.info(QString(),
        QStringLiteral(" Auto Import Complete") + ResultText() + payerNote_ + FiledRowTally::ChangedText(Changed)
            + Filed.Text() + FiledRowTally::SkippedText(Skipped));
    status.SetStatusText(QString());
    if (ShowCounter)
        ShowCounter(false, count_);
    return true;
}

QString TemplateImport::ResultText() const
{
    QString text = QStringLiteral("\r\n\r\n") + QString::number(count_)
        + QString::fromLatin1(count_ == 1 ? " recipient was imported." : " recipients were imported.");
    if (made_)
        text += QStringLiteral("\r\nThe company %1 (%2) was made from the workbook's company sheet and is now the "
                               "active company.")
                    .arg(made_->CompanyID, made_->Name1);
    return text;
}

// A false return ends the import. True with *found false means the sheet gave no usable tax ID,
// and the caller then asks about the current company instead. False can also come after the
// company was inserted, when the payer lookup fails; the caller's rollback removes it.
bool TemplateImport::CompanyFromSheet(const QString& path, const QString& sheet, bool* found)
{
    *found = false;
    sAutoImportRef = sheet;
    ImportFiles::SheetCells cells(path, sheet);
    if (!cells.Open()) {
        Prompter::current().warning(QString(), QStringLiteral("Unable to Open File For Processing."));
        return false;
    }
    const QString taxID = CompanyCell(cells, QStringLiteral("B14"), QStringLiteral("TaxID"));
    // The length is checked after the cell was cleaned as typed input, so it is the cleaned text
    // that must have 9 characters. An empty cell ends here as well, before any record is made.
    if (taxID.size() != 9)
        return true;

    cTWK& twk = cTWK::Instance();
    cCompany company;
    // The time to the second keeps apart the companies made for one payer by repeated imports. The
    // ID is 29 characters long: 5 for EXCEL, 9 for the tax ID, 1 for the dash and 14 for the time.
    company.CompanyID
        = QStringLiteral("EXCEL") + taxID + u'-' + Clock::current().now().toString(QStringLiteral("yyyyMMddHHmmss"));
    company.RecordType = QStringLiteral("LOCAL");
    company.TaxID = taxID;
    const std::pair<const char*, QString cCompany::*> fields[] = {
        {"B15", &cCompany::Name1},
        {"B16", &cCompany::Name2},
        {"B17", &cCompany::Address1},
        {"B18", &cCompany::City},
        {"B19", &cCompany::State},
        {"B20", &cCompany::ZipCode},
        {"B21", &cCompany::TelephoneNumber},
        {"B22", &cCompany::TelephoneExtension},
        {"B23", &cCompany::FaxNumber},
        {"B24", &cCompany::EMailAddress},
    };
    // The validator's field names, in the same order as the cells above. The loop pairs the two
    // lists by index, so an entry added to or moved in one needs the same change in the other.
    const QStringList names = {"Name1", "Name2", "Address1", "City", "State", "ZipCode", "TelephoneNumber",
        "TelephoneExtension", "FaxNumber", "EMailAddress"};
    for (int i = 0; i < int(std::size(fields)); ++i)
        company.*(fields[i].second) = CompanyCell(cells, QString::fromLatin1(fields[i].first), names.at(i));
    company.WhoStamp = twk.CurrentUser.UserID;
    company.DateStamp = Clock::stamp();
    const QString year = cells.GetSpecificCell(QStringLiteral("B13")).trimmed();
    bool isNumber = false;
    const double y = year.toDouble(&isNumber);
    // A year counts only if it is a number above 2006 and not later than the program year; "2006",
    // "abc" and an empty cell all give the program year. Going through int stores "2010.0" as
    // "2010".
    company.FormYear = isNumber && y > 2006 && y <= sProgramYear.toDouble() ? QString::number(int(y)) : sProgramYear;
    // The logo carries its own copy of the company's key and stamps, so these lines must follow
    // the ones that set them on the company.
    company.Logo.CompanyID = company.CompanyID;
    company.Logo.WhoStamp = company.WhoStamp;
    company.Logo.DateStamp = company.DateStamp;
    if (!twk.Insert(company, RecordKind::Company, true)) {
        Prompter::current().warning(
            QString(), QStringLiteral("Unable to Create Specified Company Record From Import File"));
        return false;
    }
    // From here on the import files under the new company: ImportSheet takes the company ID from
    // CurrentCompany for its batches, the filed payees and the numbering. This is done after the
    // insert, so a failed insert leaves the former company current.
    twk.CurrentCompany = company;
    made_ = company;
    if (CompanyCreated)
        CompanyCreated(company);
    *found = true;
    // A payer is its TIN: the new company's rows are matched with what the payer's other
    // companies of the year have filed, and the user hears that the payer was here already.
    DbError error;
    const std::optional<QStringList> payer
        = FiledRecipients::PayerCompanies(*twk.Connection(), company.CompanyID, &error);
    if (!payer) {
        Prompter::current().error(QStringLiteral("Insert()"), error.report());
        return false;
    }
    // The list counts the new company itself, so a size of 1 means the payer is new here. With
    // three companies the note names the last two, as mid(1) passes over the first.
    if (payer->size() > 1)
        payerNote_
            = QStringLiteral("\r\n\r\nThe sheet '%1' names the payer %2 (filing year %3), which is already "
                             "here as company %4. Company %5 was made for this import; a payee that payer has "
                             "already filed was matched with the filed recipient and not imported again.")
                  .arg(sheet, taxID, company.FormYear, payer->mid(1).join(QStringLiteral(", ")), company.CompanyID);
    return true;
}

// Goes through the sheets twice, so the company is settled before any row is stored, wherever its
// sheet stands in the workbook. The first sheet that fails ends the import, and the caller undoes
// what the earlier ones stored.
bool TemplateImport::ImportTemplateWorkbook(const QStringList& sheets, const QString& path)
{
    StatusReporter& status = StatusReporter::current();
    Prompter& prompter = Prompter::current();
    cTWK& twk = cTWK::Instance();
    status.SetStatusText(QStringLiteral("Adding Company Record..."));
    bool companyFound = false;
    for (const QString& sheet : sheets) {
        if (sheet.trimmed().toUpper() == u"COMPANY INFORMATION") {
            if (!CompanyFromSheet(path, sheet, &companyFound))
                return false;
        }
        status.ProcessEvents();
    }
    // Without a company from the workbook the rows go into the current one, which the user must
    // agree to. Declining returns false and so ends as a failed import, with the same message.
    if (!companyFound) {
        if (!prompter.yesNo(QStringLiteral("Replace Company Contents"),
                QStringLiteral("We did not find a company specified in the Excel Spreadsheet. If you elect to continue")
                    + QStringLiteral(
                        " we will erase all contents of the current company, and replace it with the contents of")
                    + QStringLiteral(" the data found within the spreadsheet. Do you wish to continue?")))
            return false;
        if (twk.CurrentCompany.CompanyID.isEmpty()) {
            prompter.warning(
                QString(), QStringLiteral("No Company Specified and unable to extract company from Import File."));
            return false;
        }
        // The recipients already filed stay: what was filed is changed only by a correction.
        status.SetStatusText(QStringLiteral("Removing All Previous Records for this company..."));
        // Corrections mode deletes nothing, because StoreRow looks for the stored recipients that
        // the rows are to correct.
        if (!bAsCorrections && !deleter_.DelAllRecipsByChunk())
            return false;
    }
    count_ = 0;
    for (const QString& sheet : sheets) {
        if (IsFormSheet(sheet) && !ImportSheet(path, sheet))
            return false;
        status.ProcessEvents();
    }
    Map.FieldMap.clear();
    return true;
}

// Returns true also for a sheet that adds nothing: one that is no form, or one without data rows.
// False ends the whole import, with sAutoImportRef naming the place where the step that failed has
// set it.
bool TemplateImport::ImportSheet(const QString& path, const QString& sheet)
{
    StatusReporter& status = StatusReporter::current();
    cTWK& twk = cTWK::Instance();
    SheetName = sheet.trimmed();
    sAutoImportRef = sheet;
    const QString sheetForm = SheetFormID(sheet);
    if (!FormCatalogue::find(QStringView(sheetForm))) {
        // A sheet of the workbook that is no form (notes, a summary) is passed over, and said so.
        Prompter::current().warning(QString(),
            QStringLiteral("The sheet '%1' is not named after a form and was not "
                           "imported.")
                .arg(sheet));
        return true;
    }
    FormID = sheetForm;
    // Each sheet starts from an empty map, as its form has its own fields and its columns may
    // stand in another order. System and file fields must both be loaded before AutoMap compares
    // them.
    Map = ImportFieldMap();
    Map.LoadSystemFields(FormID);
    Map.LoadFileFields(ImportFiles::GetHeaders(RecipientImport::XLS, path, true, SheetName));
    status.SetStatusText(QStringLiteral("Automapping System and File Headers..."));
    AutoMap(Map);

    // Taken once after the mapping. The same pairs choose the columns to read, the fields compared
    // with filed payees and the cells put into a batch, so these three agree.
    const QList<ImportFieldMap::Pair> pairs = Map.Pairs();

    cValidator::ImportScope importing(cValidator::oValidator());
    std::unique_ptr<ImportRowSource> rows = ImportFiles::OpenRows(RecipientImport::XLS, path, true, SheetName);
    // Opening reads the sheet's first data row. A sheet without data rows adds nothing; one the
    // reader cannot read (an error value in a mapped column of that row, a damaged sheet) ends the
    // import, as a later row's fault does, and the failure names it once. What no header maps is
    // not read.
    bool opened = false;
    {
        MessageLimit hush(0);
        if (rows)
            rows->ReadColumns(ImportFieldMap::MappedColumns(pairs));
        opened = rows && rows->OpenFile();
    }
    if (!opened) {
        // No reader or no read error means there was nothing to read, which is no failure. Only a
        // reported error stops the import here.
        if (!rows || rows->ReadError().isEmpty())
            return true;
        sAutoImportRef = SheetName + QStringLiteral("/") + rows->ReadError();
        return false;
    }
    const ImportRecipientBuilder builder(twk.CurrentCompany.CompanyID, FormID, sheetForm, twk.CurrentUser.UserID);
    // The sheet's rows are compared with the payees already filed on its form, by what it maps,
    // and numbered after the recipients kept.
    QList<FiledRecipients::Field> compared;
    for (const ImportFieldMap::Pair& p : pairs)
        compared.append({p.group, p.key});
    DbError error;
    // Read once for the sheet, before its rows are stored, so each row is matched in memory
    // instead of by a query. Rows of this import are compared with each other through seen
    // instead.
    const std::optional<FiledRecipients> filed = FiledRecipients::Read(
        *twk.Connection(), twk.RecipientCipher(), twk.CurrentCompany.CompanyID, FormID, compared, &error);
    // The free number is not looked up when reading the filed payees failed, so error still holds
    // the first fault when it is reported below.
    const std::optional<int> firstSeq
        = filed ? RecipientImport::FirstFreeSeq(twk.CurrentCompany.CompanyID, FormID, &error) : std::nullopt;
    if (!filed || !firstSeq) {
        Prompter::current().error(QStringLiteral("Insert()"), error.report());
        return false;
    }
    Filed.SetCompany(twk.CurrentCompany.CompanyID);
    // Two sheets of one form ("1099-MISC" and "1099MISC") are one list of payees: a row alike to
    // one on the other sheet is that return again.
    SamePayees& seen = seen_[FormID];
    int seq = *firstSeq;
    const qsizetype columns = ImportFieldMap::ColumnsRead(pairs);
    // The loop ends both at the last row and at a row that can't be read. ReadError after the loop
    // tells the two apart, so a sheet that breaks off midway is not taken as complete.
    while (rows->FillCurrentRecord()) {
        cBatch batch = builder.NewBatch(seq);
        const ImportRecipientBuilder::Reading reading
            = builder.Read(pairs, rows->CurrentRecord().Leading(columns), true);
        QString error;
        if (!builder.Fill(batch, pairs, reading.cells, true, &error)) {
            sAutoImportRef = SheetName + QStringLiteral("/") + error;
            return false;
        }
        const QString where = SheetName + QStringLiteral(", ") + rows->Where();
        // Tested on the filled batch and not on the raw cells. A blank row is passed over without
        // a word, even if one of its cells was refused.
        const bool blank = ImportRecipientBuilder::IsBlank(*batch.Recipient);
        if (!blank && !reading.refused.isEmpty()) {
            // A cell that would be stored as another value than the sheet gives keeps its row out.
            Skipped << where + QStringLiteral(", ") + reading.refused.join(QStringLiteral("; "));
        } else if (!blank) {
            QStringList cut;
            if (!builder.Finish(batch, pairs, true, &cut))
                return false;
            // Set before the row is stored, so a failure in StoreRow is reported with this
            // recipient.
            sAutoImportRef = sheet + QStringLiteral("/Recipient:") + batch.Recipient->TaxID + QStringLiteral(", Line:")
                + QString::number(seq - *firstSeq);
            bool written = false;
            if (!StoreRow(batch, *filed, seen, compared, where, &written))
                return false;
            // The number moves on only for a stored row, so the next row takes the number a
            // skipped one leaves free: if the second of three rows is a repeat, the recipients get
            // firstSeq and firstSeq + 1. Cells left out or cut are told only for rows that were
            // stored.
            if (written) {
                ++seq;
                ++count_;
                for (const QString& cell : reading.leftOut + cut)
                    Changed << where + QStringLiteral(", ") + cell;
            }
        }
        if (count_ % 50 == 0)
            status.ProcessEvents();
        if (ShowCounter)
            ShowCounter(true, count_);
        status.SetStatusText(QStringLiteral("Import ") + QString::number(count_) + QStringLiteral(" recipients..."));
    }
    if (!rows->ReadError().isEmpty()) {
        sAutoImportRef = SheetName + QStringLiteral("/") + rows->ReadError();
        return false;
    }
    return true;
}

// Counts the pending recipients with the batch's tax ID. *matches is added to, so the caller must
// start it at 0, and *storedSeq can be relied on only when the count ends at 1, since each further
// match overwrites it. False means the query failed, not that nothing was found.
bool TemplateImport::pendingWithTaxID(const cBatch& batch, int* matches, int* storedSeq)
{
    cTWK& twk = cTWK::Instance();
    // Enciphered TaxIDs are deterministic, so the stored one equals the cipher of the clear one.
    const FieldCipher* cipher = twk.RecipientCipher();
    const QString& clear = batch.Recipient->TaxID;
    const QString taxID = cipher ? cipher->Encrypt(clear) : clear;
    std::optional<QSqlQuery> q = twk.Connection()->select(
        {QStringLiteral(
             "SELECT \"Seq\" FROM \"Recipient\" WHERE \"CompanyID\" = ? AND \"BatchID\" = ? AND \"FormID\" = ? "
             "AND \"TaxID\" = ? AND ")
                + RecipientFiling::Pending(),
            {batch.CompanyID, batch.BatchID, batch.FormID, taxID}});
    if (!q) {
        Prompter::current().error(
            QStringLiteral("Insert()"), QStringLiteral("Database Error: The stored recipients could not be read."));
        return false;
    }
    while (q->next()) {
        ++*matches;
        *storedSeq = q->value(0).toInt();
    }
    return true;
}

namespace {

// Gives the recipient and its parts another Seq.
void Renumber(cRecipient& r, int seq)
{
    r.Seq = seq;
    // Must follow the new Seq, so that the parts get the new number and not the one they were
    // built with.
    r.KeyParts();
}

} // namespace

// Decides what becomes of one row. True with *written false means it was passed over and tallied,
// and the import goes on; false ends the import. The checks run from filed payees to earlier rows
// of the workbook, so a row passed over as filed is not entered in seen.
bool TemplateImport::StoreRow(cBatch& batch, const FiledRecipients& filed, SamePayees& seen,
    const QList<FiledRecipients::Field>& compared, const QString& where, bool* written)
{
    cTWK& twk = cTWK::Instance();
    cRecipient& r = *batch.Recipient;
    *written = false;
    const std::optional<FiledRecipients::Match> match = filed.Find(r);
    // A payee already filed is never a second original. Corrections mode corrects it when the
    // row differs from it and it was filed under this company; otherwise the row is passed over
    // and told (another company's filed recipient is corrected there, by the user).
    if (match && (!bAsCorrections || match->differences.isEmpty() || match->companyID != batch.CompanyID)) {
        Filed.Add(*match, where, r.Name1);
        return true;
    }
    // A row alike to an earlier row of the payee in the sheet is that return again.
    const SamePayees::Found found
        = seen.Add(r.TaxID, r.AccountNum, FiledRecipients::Digest(r, batch.FormID, compared), where);
    if (found.alike) {
        Filed.AddRepeated(where, *found.alike);
        return true;
    }
    // The same payee with different contents is still stored as a recipient of its own; the tally
    // only tells the user. The same holds for a payee filed under another account number, just
    // below.
    if (!found.same.isEmpty())
        Filed.AddSamePayee(where, found.same);
    if (const std::optional<FiledRecipients::Match> other = match ? std::nullopt : filed.UnderOtherAccount(r))
        Filed.AddOtherAccount(*other, where, r.Name1, r.AccountNum);
    *written = true;
    if (!bAsCorrections)
        return twk.Insert(batch, RecordKind::Recipient, true);

    int matches = 0;
    int storedSeq = 0;
    // A filed payee already gives the number of the recipient to correct. The search by tax ID is
    // for rows without such a match, which may correct a recipient still pending.
    if (match) {
        matches = 1;
        storedSeq = match->seq;
    } else if (!pendingWithTaxID(batch, &matches, &storedSeq)) {
        return false;
    }
    // With two or more candidates nothing tells which one the row corrects, so the whole import
    // stops rather than change the wrong one.
    if (matches > 1) {
        Prompter::current().warning(QString(),
            QStringLiteral("More than one recipient with this TaxID exists for this "
                           "Company/FormID combination. TaxID: '")
                + r.TaxID + u'\'');
        return false;
    }
    // Nothing to correct, so the row is added as a new recipient. Its number from the sheet's
    // running count is replaced by the next free one, as corrections stored under other numbers
    // don't keep to that count.
    if (matches == 0) {
        const std::optional<int> next = twk.GetNextSeq(QStringLiteral("Recipient"), batch);
        if (!next)
            return false;
        Renumber(r, *next);
        return twk.Insert(batch, RecordKind::Recipient, true);
    }
    std::optional<cBatch> stored = twk.GetRecipientItem(batch.CompanyID, batch.FormID, batch.BatchID, storedSeq);
    if (!stored || !stored->Recipient)
        return false;
    const CorrectionSteps type = RecipientSave::CorrectionType(*stored->Recipient, r);
    // The row takes over the stored recipient's number, so that the correction and the record it
    // corrects go by the same Seq.
    Renumber(r, storedSeq);
    return twk.CreateCorrection(type, *stored, batch, true);
}
