/*
 * Turns a parsed XML document into database rows: a company, its batches, their recipients, and
 * each recipient's form details and miscellaneous rows. Every element takes the same path:
 * CollectFields checks its leaf children against the table's columns and fills a Row, then
 * WriteRow binds that Row to an INSERT. The first refusal or database error ends the walk, but
 * rows written before it are not undone here. InsertCompany has to come before the other inserts
 * when ImportSource is "WEB", because it sets OrigCompanyID and CompanyID, which they compare and
 * substitute. Recipients also get a barcode row and, where they count as filed, a ledger entry.
 */
#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/SqlDialect.h"
#include "app/StatusReporter.h"
#include "app/TextHelpers.h"
#include "data/FieldCipher.h"
#include "data/RecipientColumns.h"
#include "data/RecipientFiling.h"
#include "data/cRecipientBarcode.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "xml/SimpleElement.h"
#include "xml/cImportXML.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <array>

namespace {

const QString kCompanyID = QStringLiteral("CompanyID");
const QString kFormID = QStringLiteral("FormID");
// Has to stay above kDetailDates, which copies it: objects in one source file are initialised in
// the order they are defined.
const QString kDateStamp = QStringLiteral("DateStamp");
const QString kEncrypted = QStringLiteral("Encrypted");

// The form fields stored as row stamps; every other form date is stored as the document has it.
const std::array<QString, 7> kDetailDates = {
    kDateStamp,
    QStringLiteral("DateCanceled"),
    QStringLiteral("DateGrantOption"),
    QStringLiteral("DateOptionExercised"),
    QStringLiteral("DateOptGrantToTrans"),
    QStringLiteral("DateOptionExByTrans"),
    QStringLiteral("DateLegalTitleTransByTrans"),
};

// An element with at least one child element is treated as a record; one without is a field, even
// when it holds no text.
bool isContainer(const SimpleElement& e)
{
    return e.ChildElements().Count() > 0;
}

// Element names match without regard to case, so "batch" and "Batch" are the same container.
// Column names held in a Row are compared exactly instead.
bool isNamed(const SimpleElement& e, QStringView name)
{
    return e.Name().compare(name, Qt::CaseInsensitive) == 0;
}

// The containers of one name among an element's children, in document order.
template<typename Visit>
bool forEachContainer(const SimpleElement& parent, QStringView name, Visit visit)
{
    const SimpleElements& children = parent.ChildElements();
    for (qsizetype i = 0; i < children.Count(); ++i) {
        const SimpleElement& child = *children.Item(i);
        // Order matters in this condition: visit runs only for a container of the right name, and
        // a false from it stops the walk at once. Childless elements of that name are skipped
        // silently, which is why ForEachRecipient looks for empty recipients itself.
        if (isNamed(child, name) && isContainer(child) && !visit(child))
            return false;
    }
    // Also the answer when nothing matched: having no such container is not a failure.
    return true;
}

// Accepts what fits a signed 64-bit integer, with surrounding blanks allowed: " 42 " passes, "7.5"
// and an empty text do not. WriteRow converts with the same trimmed toLongLong call and does not
// check again, so the two must stay alike.
bool isWholeNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// The longest value a text column outside the form catalogue takes from a document; no field the
// program keeps comes near it.
constexpr qsizetype kMaxPlainValue = 255;

// An amount as documents write it: digits with optional thousands commas, an optional sign and
// cents.
bool isAmountText(const QString& text)
{
    // Passes "1,234.50", "-.5" and "5."; fails "$5", "(5)" and an empty text. Comma positions are
    // not checked, so "1,,2" passes too. The expression is static so that it is built once, not
    // for every amount.
    static const QRegularExpression amount(QStringLiteral(R"(^\s*[-+]?(\d[\d,]*(\.\d*)?|\.\d+)\s*$)"));
    return amount.match(text).hasMatch();
}

// The date rule for tables in which DateStamp is the one column rewritten as a row stamp.
bool onlyDateStamp(const QString& column)
{
    return column == kDateStamp;
}

} // namespace

// The three lists run in parallel: index i in each describes the same column. Append through here
// so they stay equally long, since WriteRow reads all three by one index.
void cImportXML::Row::add(const QString& column, const QString& value, bool wholeNumber)
{
    columns << column;
    values << value;
    wholeNumbers << wholeNumber;
}

// An absent column gives a null string. CollectFields leaves blank fields out, so callers see a
// blank and a missing field alike.
QString cImportXML::Row::value(const QString& column) const
{
    const qsizetype i = columns.indexOf(column);
    return i < 0 ? QString() : values.at(i);
}

namespace {

// The two forms the program's documents write stamps in, "YYYY-MM-DD hh:nn:ss" and
// "MM/DD/YYYY hh:nn:ss", read directly and given back as a row stamp: every row carries one.
std::optional<QString> ReadDocumentStamp(QStringView t)
{
    // Both forms are 19 characters long and share the blank at 10 and the colons at 13 and 16.
    // Checking the length first keeps every later index inside the text.
    if (t.size() != 19 || t[10] != u' ' || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    // Turns false at the first non-digit and stays false, so number() can be called freely and the
    // verdict taken once, after all six parts are read.
    bool digits = true;
    const auto number = [&](qsizetype at, qsizetype length) {
        // A non-digit still goes into n and makes it meaningless, but the digits flag then rejects
        // the result. With four characters at most, n cannot overflow an int.
        int n = 0;
        for (qsizetype i = at; i < at + length; ++i) {
            const char16_t c = t[i].unicode();
            digits = digits && c >= u'0' && c <= u'9';
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    // The separators alone choose the form: "2024-03-15 ..." has dashes at 4 and 7, "03/15/2024
    // ..." has slashes at 2 and 5. Anything else is left to the caller's slower reading.
    QDate date;
    if (t[4] == u'-' && t[7] == u'-')
        date = QDate(number(0, 4), number(5, 2), number(8, 2));
    else if (t[2] == u'/' && t[5] == u'/')
        date = QDate(number(6, 4), number(0, 2), number(3, 2));
    else
        return std::nullopt;
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!digits || !date.isValid() || !time.isValid())
        return std::nullopt;
    // Every row of a document carries a stamp: written digit by digit, not through a format.
    QString out(19, Qt::Uninitialized);
    // QChar and char16_t share the same 16-bit layout, so the digits can be stored straight into
    // the string's buffer.
    char16_t* at = reinterpret_cast<char16_t*>(out.data());
    // Fills a field from its last digit back, which pads with zeros: 7 over two digits stores '7'
    // at index 1, then '0' at index 0. It then moves past the field and its separator; an after of
    // 0 writes none.
    const auto put = [&at](int value, int digits, char16_t after) {
        for (int k = digits - 1; k >= 0; --k, value /= 10)
            at[k] = char16_t(u'0' + value % 10);
        at += digits;
        if (after)
            *at++ = after;
    };
    // The widths must add up to the 19 characters reserved: 4+1, 2+1, 2+1, 2+1, 2+1 and 2. The
    // buffer starts uninitialised, so a gap would leave garbage in the stamp.
    put(date.year(), 4, u'-');
    put(date.month(), 2, u'-');
    put(date.day(), 2, u' ');
    put(time.hour(), 2, u':');
    put(time.minute(), 2, u':');
    put(time.second(), 2, 0);
    return out;
}

} // namespace

// Tries the two fixed forms first and falls back to ReadDateText for the rest. When neither reads
// the text, the result is a null string and *ok is false; ok may be null if the caller does not
// need to know.
QString cImportXML::FixDate(const QString& sDate, bool* ok)
{
    if (std::optional<QString> stamp = ReadDocumentStamp(QStringView(sDate).trimmed())) {
        if (ok)
            *ok = true;
        return *stamp;
    }
    QString text = sDate;
    // Dotted dates are put to ReadDateText with slashes, so "03.15.2024" is read as "03/15/2024".
    text.replace(QLatin1Char('.'), QLatin1Char('/'));
    const std::optional<QDateTime> date = ReadDateText(text);
    if (ok)
        *ok = date.has_value();
    return date ? date->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// Takes values by copy and returns the changed list. Only the CompanyID column is touched, so the
// old identifier turning up in a name or address stays as it is.
QStringList cImportXML::ReplaceCompanyID(const QStringList& columns, QStringList values) const
{
    // Replacing an empty search text would insert CompanyID between all the characters of the
    // value, so this case has to leave early.
    if (OrigCompanyID.isEmpty())
        return values;
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
        if (columns.at(i) == kCompanyID)
            values[i].replace(OrigCompanyID, CompanyID);
    return values;
}

// Fills row from the leaf children of container; nested containers are passed over. A false return
// can leave row partly filled, so it must not be written then. A container whose fields are all
// blank gives true and a row without columns.
bool cImportXML::CollectFields(const SimpleElement& container, const QString& table, const DateRule& isDate, Row& row)
{
    row = Row {table, {}, {}, {}};
    DbError error;
    ImportTableColumns::Table* columns = columns_.table(db(), table, &error);
    if (!columns)
        return DbFailure(error);
    const SimpleElements& children = container.ChildElements();
    for (qsizetype i = 0; i < children.Count(); ++i) {
        const SimpleElement& field = *children.Item(i);
        // A blank field is left out of the INSERT altogether, so the database gives that column
        // its default rather than an empty string.
        if (isContainer(field) || field.Text().trimmed().isEmpty())
            continue;
        // The name comes from the document: it reaches the statement only as the table's own
        // spelling of one of its columns.
        const ImportTableColumns::Column* column = columns->find(field.Name(), i);
        if (!column)
            return Refuse(QStringLiteral("The element %1 is not a column of the table %2.").arg(field.Name(), table));
        // Compared by the table's spelling, so two document spellings that find the same column
        // count as a repeat. Blank fields were skipped earlier and do not count.
        if (row.columns.contains(column->name))
            return Refuse(QStringLiteral("The element %1 appears twice in one %2 row.").arg(column->name, table));

        // The writer escapes "&", "<" and ">" in every value; a CDATA section holds its text as it is.
        QString value = field.TextFromCDATA() ? field.Text() : XmlUnescape(field.Text());
        if (column->name == u"ChangeCount")
            return Refuse(
                QStringLiteral("The element %1 of a %2 row is not the document's to give.").arg(column->name, table));
        // Checked after unescaping, on the text that would actually be bound.
        if (value.contains(QChar(0)))
            return Refuse(QStringLiteral("The element %1 of a %2 row holds a NUL character.").arg(field.Name(), table));
        // Only columns known to the form catalogue have a field here; the others meet just the
        // general length, date and number checks.
        if (const FormField* known = column->field) {
            if (known->amount && !isAmountText(value))
                return Refuse(QStringLiteral("The %1 \"%2\" of a %3 row is not an amount.")
                                  .arg(column->name, value.left(40), table));
            // The limit counts the trimmed text, so padding alone does not refuse a value. kNoTrim
            // and kUncut are markers rather than lengths and must be excluded before the
            // comparison.
            if (known->trim != kNoTrim && known->trim != kUncut && value.trimmed().size() > known->trim)
                return Refuse(QStringLiteral("The %1 of a %2 row is longer than its %3 characters.")
                                  .arg(column->name, table)
                                  .arg(known->trim));
        }
        // Applies to every column, catalogue ones included, and counts blanks too: 255 characters
        // pass, 256 are refused.
        if (value.size() > kMaxPlainValue)
            return Refuse(QStringLiteral("The %1 of a %2 row is longer than the %3 characters a field takes.")
                              .arg(column->name, table)
                              .arg(kMaxPlainValue));
        // Comes after the length checks, which therefore judge the document's own text. From here
        // on value is the 19-character stamp, so the message quotes field.Text() to show what was
        // written.
        if (isDate(column->name)) {
            bool ok = false;
            value = FixDate(value, &ok);
            if (!ok)
                return Refuse(
                    QStringLiteral("The %1 \"%2\" of a %3 row is not a date.").arg(column->name, field.Text(), table));
        }
        // WriteRow converts these columns to integers without checking; this test keeps unreadable
        // text from being bound as 0.
        if (column->wholeNumber && !isWholeNumber(value))
            return Refuse(QStringLiteral("The %1 \"%2\" of a %3 row is not a whole number.")
                              .arg(column->name, field.Text(), table));
        if (column->name == kFormID && !FormCatalogue::find(QStringView(value)))
            return Refuse(
                QStringLiteral("The FormID \"%1\" of a %2 row is not one of the program's forms.").arg(value, table));
        row.add(column->name, value, column->wholeNumber);
    }
    return true;
}

// Inserts one collected row. The row is taken by reference because, for "WEB", its CompanyID value
// is replaced in place; a caller that reads it afterwards sees the new identifier.
bool cImportXML::WriteRow(Row& row)
{
    // An element with only blank fields writes nothing and still counts as success.
    if (row.columns.isEmpty())
        return true;
    if (ImportSource == u"WEB") {
        // A received order writes under its own company only, never into another customer's.
        const qsizetype i = row.columns.indexOf(kCompanyID);
        // Runs before the replacement, while the row still holds the document's identifier. The
        // comparison is exact, so once it passes, ReplaceCompanyID swaps the whole value and not a
        // part of it.
        if (i >= 0 && row.values.at(i) != OrigCompanyID)
            return Refuse(QStringLiteral("A %1 row of the order names the company %2, not the order's company %3.")
                              .arg(row.table, row.values.at(i), OrigCompanyID));
        row.values = ReplaceCompanyID(row.columns, row.values);
    }
    // Rows of one table mostly come with the same columns: their statement text is kept.
    InsertText& text = insertTexts_[row.table];
    // The lists must match in order as well, because values are bound to the "?" marks by
    // position. A row with other columns rebuilds the text and takes over the table's single
    // entry.
    if (text.sql.isEmpty() || text.columns != row.columns) {
        QStringList names;
        QStringList marks;
        for (const QString& column : std::as_const(row.columns)) {
            names << SqlDialect::quote(column);
            marks << QStringLiteral("?");
        }
        text.columns = row.columns;
        // Passing all three texts to one arg() call fills the places together, so a "%1" inside a
        // name would not be expanded again.
        text.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(SqlDialect::quote(row.table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    QVariantList binds;
    binds.reserve(row.values.size());
    for (qsizetype i = 0; i < row.values.size(); ++i) {
        // Whole numbers are bound as 64-bit integers, so " 12 " goes in as 12. Everything else,
        // amounts and stamps included, is bound as text.
        if (row.wholeNumbers.at(i))
            binds << row.values.at(i).trimmed().toLongLong();
        else
            binds << row.values.at(i);
    }
    const SqlStatement insert {text.sql, binds};
    DbError error;
    if (!statements_.exec(db(), insert, &error))
        return DbFailure(error);
    return true;
}

bool cImportXML::InsertCompany(const SimpleElement& root)
{
    // The first child of the root is taken as the company whatever its name; the batch and
    // recipient walks start from the same element.
    const SimpleElement* company = root.ChildElements().Item(0);
    if (!company)
        return true;
    Row row;
    if (!CollectFields(*company, QStringLiteral("Company"), onlyDateStamp, row))
        return false;
    if (row.columns.isEmpty())
        return true;
    const QString documentID = row.value(kCompanyID);
    if (row.columns.contains(kCompanyID))
        SuccessMsg += QStringLiteral(" Company: ") + documentID + QStringLiteral("\r\n");
    // Both identifiers have to be set before WriteRow below, which compares the company's own row
    // with OrigCompanyID and puts CompanyID in its place.
    OrigCompanyID = documentID;
    if (ImportSource == u"WEB")
        CompanyID = (QStringLiteral("ORDERP") + TWKOrderID + QLatin1Char('-') + OrigCompanyID).left(50);
    return WriteRow(row);
}

bool cImportXML::InsertBatches(const SimpleElement& root)
{
    const SimpleElement* company = root.ChildElements().Item(0);
    if (!company)
        return true;
    // A batch is written from its leaf fields alone; the recipients nested in it are containers,
    // which CollectFields passes over.
    return forEachContainer(*company, u"Batch", [&](const SimpleElement& batch) {
        Row row;
        return CollectFields(batch, QStringLiteral("Batch"), onlyDateStamp, row) && WriteRow(row);
    });
}

// Calls write for each recipient inside a batch, in document order, and stops at the first false.
// The recipient, form detail and MiscInfo passes all share this walk and so apply the same
// placement checks.
bool cImportXML::ForEachRecipient(const SimpleElement& root, const std::function<bool(const SimpleElement&)>& write)
{
    const SimpleElement* company = root.ChildElements().Item(0);
    if (!company)
        return true;
    // Needed because forEachContainer ignores an element without children: an empty recipient
    // would otherwise disappear without a word.
    const auto refuseEmpty = [&](const SimpleElement& parent, const QString& where) {
        const SimpleElements& children = parent.ChildElements();
        for (qsizetype i = 0; i < children.Count(); ++i) {
            const SimpleElement& child = *children.Item(i);
            if (isNamed(child, u"Recipient") && !isContainer(child))
                return Refuse(QStringLiteral("The element %1 %2 holds no fields.").arg(child.Name(), where));
        }
        return true;
    };
    // A recipient is written or the document refused: one the readers cannot place is never
    // passed over.
    if (!forEachContainer(*company, u"Recipient", [&](const SimpleElement& misplaced) {
            return Refuse(QStringLiteral("The element %1 is outside a batch.").arg(misplaced.Name()));
        }))
        return false;
    // Each batch is checked just before its own recipients are visited, so an empty recipient in
    // the third batch is found after those of the first two have been passed to write.
    return forEachContainer(*company, u"Batch", [&](const SimpleElement& batch) {
        return refuseEmpty(batch, QStringLiteral("of a batch")) && forEachContainer(batch, u"Recipient", write);
    });
}

// Writes each recipient in a fixed order: the row, its ledger entry, then its barcode.
// LastImportCount is not reset here and runs on across calls, while RecipientCount is set only
// when the whole walk succeeds.
bool cImportXML::InsertRecipients(const SimpleElement& root)
{
    // A null cipher means encryption is off: fields are then stored as plain text and the row is
    // marked "N".
    const FieldCipher* cipher = cTWK::Instance().RecipientCipher();
    // The barcodes of a chunk's recipients carry one stamp, as a file import's recipients do: the
    // clock is read once, not formatted again for every recipient.
    const QString stamp = Clock::stamp();
    int written = 0;
    const bool ok = ForEachRecipient(root, [&](const SimpleElement& recipient) {
        Row row;
        if (!CollectFields(recipient, QStringLiteral("Recipient"), onlyDateStamp, row))
            return false;
        if (row.columns.isEmpty())
            return true;
        // The barcode is drawn from the plain address, before the protected fields are enciphered.
        const QString companyID = ImportSource == u"WEB" ? CompanyID : row.value(kCompanyID);
        const QString batchID = row.value(QStringLiteral("BatchID"));
        const QString formID = row.value(kFormID);
        // A missing Seq becomes 0.
        const int seq = row.value(QStringLiteral("Seq")).trimmed().toInt();
        const QString zipCode = row.value(QStringLiteral("ZipCode"));
        const QString address1 = row.value(QStringLiteral("Address1"));
        // Copied now because the loop below overwrites the row's TaxID; RecordFiled needs the
        // plain number as well as the stored one.
        const QString clearTIN = row.value(QStringLiteral("TaxID"));
        if (cipher) {
            for (const RecipientColumns::Entry& c : RecipientColumns::kEnciphered) {
                // Only columns the document supplied are enciphered; an absent one stays absent.
                const qsizetype i = row.columns.indexOf(QLatin1StringView(c.name));
                if (i >= 0)
                    row.values[i] = cipher->Encrypt(row.values.at(i));
            }
        }
        // Whether the row is enciphered is the importer's to say, never the document's; a row
        // marked "N" is what the program's own recipient writer stores while encryption is off.
        if (row.columns.contains(kEncrypted))
            return Refuse(QStringLiteral("The element Encrypted of a Recipient row is not the document's to give."));
        row.add(kEncrypted, cipher ? QStringLiteral("Y") : QStringLiteral("N"), false);
        if (!WriteRow(row) || !RecordFiled(row, companyID, clearTIN, stamp))
            return false;
        ++LastImportCount;
        ++written;
        if (!InsertRecipientBarcode(companyID, batchID, formID, seq, zipCode, address1, stamp))
            return false;
        // The screen is refreshed at running totals of 100, 200 and so on. The message shows that
        // total beside the count for this call.
        if (LastImportCount % 100 == 0) {
            StatusReporter& status = StatusReporter::current();
            status.SetStatusText(
                QStringLiteral("(Total:%1) This Insert: %2 recipients...").arg(LastImportCount).arg(written));
            status.ProcessEvents();
        }
        return true;
    });
    if (!ok)
        return false;
    RecipientCount = written;
    SuccessMsg += QStringLiteral(" Recipients: ") + QString::number(written);
    return true;
}

// Enters a filed recipient in the ledger. It expects the row as stored, with TaxID already
// enciphered where a cipher is in use, and the plain number separately in clearTIN. Recipients
// that do not qualify return true, so the import goes on.
bool cImportXML::RecordFiled(const Row& row, const QString& companyID, const QString& clearTIN, const QString& stamp)
{
    const QString formID = row.value(kFormID);
    const RecipientKey key {
        companyID, formID, row.value(QStringLiteral("BatchID")), row.value(QStringLiteral("Seq")).trimmed().toInt()};
    // The originals filed, as a stored row is told one: in any batch the document gives, no longer
    // pending, no correction copy, and a TIN.
    if (ImportSource == u"WEB"
        || !RecipientFiling::IsFiled(
            row.value(QStringLiteral("EFileStatus")), row.value(QStringLiteral("CorrectedReturn")))
        || clearTIN.trimmed().isEmpty())
        return true;
    // The payer and order are looked up once per company and kept, so a thousand recipients of one
    // company cost one query.
    auto under = filedUnder_.constFind(companyID);
    if (under == filedUnder_.constEnd()) {
        // The order it went out with is the company's one order where it sent one only, as the
        // ledger was first filled from the recipients filed before it; otherwise not known.
        DbError error;
        std::optional<QSqlQuery> q = db().select(
            {QStringLiteral("SELECT C.\"TaxID\", C.\"FormYear\", C.\"RecordType\", (SELECT CASE WHEN "
                            "COUNT(DISTINCT O.\"OrderID\") = 1 THEN MIN(O.\"OrderID\") END FROM \"Orders\" O WHERE "
                            "O.\"CompanyID\" = C.\"CompanyID\" AND O.\"OrderType\" = 'OS') FROM \"Company\" C WHERE "
                            "C.\"CompanyID\" = ?"),
                {companyID}},
            &error);
        if (!q)
            return DbFailure(error);
        // If the company is not found, the default entry is kept as well and the query is not
        // repeated for its other recipients.
        FiledUnder payer;
        if (q->next())
            payer = {FiledPayees::PayerOf(q->value(0).toString(), q->value(1).toString(), q->value(2).toString()),
                q->value(3).isNull() ? QString() : q->value(3).toString()};
        under = filedUnder_.insert(companyID, payer);
    }
    const FieldCipher* cipher = cTWK::Instance().RecipientCipher();
    // Carries the stored TaxID, whether it is enciphered, and a key made from the plain number.
    const FiledPayees::Payee tin {
        row.value(QStringLiteral("TaxID")), cipher != nullptr, FiledPayees::DigitsKey(clearTIN, cipher)};
    DbError error;
    if (!statements_.exec(db(),
            FiledPayees::RecordFiled(under->payer, key, tin, row.value(QStringLiteral("AccountNum")), under->orderID,
                cTWK::Instance().CurrentUser.UserID, stamp),
            &error))
        return DbFailure(error);
    return true;
}

// Takes the plain address parts and the company identifier the row was stored under, which for
// "WEB" is the replaced one.
bool cImportXML::InsertRecipientBarcode(const QString& companyID, const QString& batchID, const QString& formID,
    int seq, const QString& zipCode, const QString& address1, const QString& stamp)
{
    const std::optional<cRecipientBarcode> barcode = cRecipientBarcode::CreateRecipientBarcode(
        companyID, formID, batchID, seq, zipCode, address1, cTWK::Instance().CurrentUser.UserID, stamp);
    if (!barcode)
        return true; // the user has been told; the recipient goes without its barcode
    DbError error;
    if (!statements_.exec(db(), barcode->Insert(), &error))
        return DbFailure(error);
    return true;
}

// Writes one detail row for each IRSForm container of a recipient, into the table its form names.
// Several forms under one recipient each give their own row.
bool cImportXML::InsertFormDetails(const SimpleElement& root)
{
    const auto isDate = [](const QString& column) {
        return std::find(kDetailDates.begin(), kDetailDates.end(), column) != kDetailDates.end();
    };
    return ForEachRecipient(root, [&](const SimpleElement& recipient) {
        return forEachContainer(recipient, u"IRSForm", [&](const SimpleElement& form) {
            // The FormID names the table; it must be one of the program's forms.
            QString formID;
            // The FormID is sought before anything is collected, because CollectFields needs the
            // table to resolve column names. The first FormID that is not blank decides; a second
            // one is then refused by CollectFields as a repeat.
            bool named = false;
            const SimpleElements& fields = form.ChildElements();
            for (qsizetype i = 0; i < fields.Count() && !named; ++i) {
                const SimpleElement& field = *fields.Item(i);
                if (!isContainer(field) && isNamed(field, kFormID) && !field.Text().trimmed().isEmpty()) {
                    formID = field.Text();
                    named = true;
                }
            }
            if (!named)
                return Refuse(QStringLiteral("The form data of a recipient names no FormID."));
            const FormEntry* entry = FormCatalogue::find(QStringView(formID));
            if (!entry)
                return Refuse(QStringLiteral("The FormID \"%1\" of a form's data is not one of the program's forms.")
                                  .arg(formID));
            Row row;
            // The FormID is collected again here as an ordinary field, so the detail table needs a
            // column for it.
            return CollectFields(form, FormCatalogue::toQString(entry->detailTable), isDate, row) && WriteRow(row);
        });
    });
}

// Walks the recipients once more and writes each MiscInfo container as its own row; a recipient
// without one adds nothing.
bool cImportXML::InsertMiscInfo(const SimpleElement& root)
{
    return ForEachRecipient(root, [&](const SimpleElement& recipient) {
        return forEachContainer(recipient, u"MiscInfo", [&](const SimpleElement& misc) {
            Row row;
            return CollectFields(misc, QStringLiteral("MiscInfo"), onlyDateStamp, row) && WriteRow(row);
        });
    });
}
