/*
 * Builds the SQL statements and XML of one Recipient row, reads it, and moves its protected fields
 * between clear and enciphered text. Read leaves those fields as stored; DecryptRecipient must
 * then decipher them before they are edited, compared or saved, because update and insert encipher
 * whatever text the object holds. A shared column table says which columns are enciphered and how
 * wide a trimmed one may be. The form record, barcode and additional information carry the
 * recipient's key, and KeyParts copies it to them.
 */
#include "data/cRecipient.h"

#include "app/RecordsetHelpers.h"
#include "data/FieldCipher.h"
#include "data/InsertBuilder.h"
#include "data/RecipientColumns.h"
#include "data/RecipientKey.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/SqlText.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

namespace {
using RecipientColumns::Entry;
using RecipientColumns::kEnciphered;
using RecipientColumns::kText;
const QString kTable = QStringLiteral("Recipient");

// Without a cipher the text passes unchanged, and empty text is never enciphered, so an empty
// field stays empty in the row.
QString Stored(const FieldCipher* cipher, const QString& clear)
{
    return cipher && !clear.isEmpty() ? cipher->Encrypt(clear) : clear;
}

// "Y" for enciphered fields; "N", empty and NULL all mean clear ones.
QString StoredState(const QString& encrypted)
{
    return encrypted == u"Y" ? QStringLiteral("Y") : QStringLiteral("N");
}

RowKey KeyOf(const cRecipient& r)
{
    return RowKey::Recipient(kTable, r.CompanyID, r.FormID, r.BatchID, r.Seq);
}
} // namespace

SqlStatement cRecipient::UpdateGuarded(cRecipient& newRecip, const FieldCipher* cipher) const
{
    newRecip.Encrypted = cipher ? QStringLiteral("Y") : QStringLiteral("N");
    // An empty Encrypted and no cipher compare as N and N, so nothing is forced; N with a cipher
    // given is a change and rewrites every protected field, edited or not.
    const bool stateChanges = StoredState(Encrypted) != newRecip.Encrypted;

    UpdateBuilder b(kTable);
    b.RecipientKey(*this, newRecip).Value(QStringLiteral("Encrypted"), Encrypted, newRecip.Encrypted);
    for (const Entry& c : kText) {
        const QString name = QString::fromLatin1(c.name);
        const QString& stored = this->*(c.field);
        const QString& edited = newRecip.*(c.field);
        if (c.enciphered)
            b.Set(name, stateChanges || stored != edited, SQLValue(Stored(cipher, edited)));
        else
            b.Value(name, stored, edited);
    }
    // The stamps are set here whatever else changed, which is why the statement is built without
    // stamps below.
    b.Set(QStringLiteral("WhoStamp"), true, BindText(newRecip.WhoStamp))
        .Set(QStringLiteral("DateStamp"), true, BindText(newRecip.DateStamp))
        .Where(KeyOf(*this))
        .UnchangedSince(DateStamp, ChangeCount)
        // Which protected fields are written, and how, was decided by the state loaded: never
        // write them into a row whose state has changed since (the counter says so as well,
        // unless a writer that keeps no counter switched it).
        .WhereCondition(QStringLiteral("COALESCE(\"Encrypted\", '') = ?"), BindText(Encrypted));
    // Raised while building, before the statement has run: if it then touches no row, newRecip
    // holds a count that this save did not store.
    newRecip.ChangeCount = ChangeCount + 1;
    return b.BuildWithoutStamps();
}

SqlStatement cRecipient::Delete() const
{
    return KeyOf(*this).Delete();
}

SqlStatement cRecipient::DeleteGuarded() const
{
    return KeyOf(*this).Where(QStringLiteral("ChangeCount"), ChangeCount).Delete();
}

SqlStatement cRecipient::Exists() const
{
    return KeyOf(*this).Exists();
}

SqlStatement cRecipient::Insert(const FieldCipher* cipher)
{
    Encrypted = cipher ? QStringLiteral("Y") : QStringLiteral("N");
    InsertBuilder b(kTable);
    b.RecipientKey(*this).Always(QStringLiteral("Encrypted"), Encrypted);
    for (const Entry& c : kText) {
        const QString& value = this->*(c.field);
        b.IfSet(QLatin1StringView(c.name), c.enciphered ? Stored(cipher, value) : value);
    }
    // The pair goes in together or not at all; OriginalSeq means nothing without its batch.
    if (!OriginalBatchID.isEmpty())
        b.Always(QStringView(u"OriginalBatchID"), OriginalBatchID).Always(QStringView(u"OriginalSeq"), OriginalSeq);
    return b.Stamps(WhoStamp, DateStamp).Build();
}

QString cRecipient::GetImportFieldNames()
{
    return QStringLiteral("TaxID|Recipient Tax ID//AccountNum|Recipient Account Num//ForeignCountry|Foreign Country "
                          "Indicator//Name1|Recipient First AND Last Name//Name2|Recipient Additional "
                          "Name//Address1|Recipient Street Address//City|Recipient City//State|Recipient "
                          "State//ZipCode|Recipient ZipCode");
}

void cRecipient::TrimFields()
{
    // A column whose width is not above zero is neither trimmed nor cut.
    for (const Entry& c : kText)
        if (c.width > 0)
            this->*(c.field) = (this->*(c.field)).trimmed().left(c.width);
}

std::optional<QString> cRecipient::GetXML(bool bSkipDetail) const
{
    XmlLines x;
    x.RecipientKey(*this);
    for (const Entry& c : kText)
        x.Add(QLatin1StringView(c.name), this->*(c.field));
    if (!OriginalBatchID.isEmpty())
        x.Add(QStringLiteral("OriginalBatchID"), OriginalBatchID)
            .Add(QStringLiteral("OriginalSeq"), QString::number(OriginalSeq));
    x.Stamps(WhoStamp, DateStamp);
    // Returns before the form record is looked at, so a recipient without one still gives its own
    // elements.
    if (bSkipDetail)
        return x.Text();
    if (!IRSForm)
        return std::nullopt;
    // The XML is taken from a copy, so the recipient's own form record stays as it was whatever
    // GetXML does to the copy.
    cIRSForm form = *IRSForm;
    const std::optional<QString> formXml = form.GetXML();
    if (!formXml)
        return std::nullopt;
    x.Raw(QStringLiteral("<IRSForm>") + *formXml + QStringLiteral("</IRSForm>\r\n"));
    x.Raw(QStringLiteral("<MiscInfo>") + MiscInfo.GetXML() + QStringLiteral("</MiscInfo>\r\n"));
    return x.Text();
}

bool cRecipient::DecryptRecipient(const FieldCipher* cipher)
{
    // The flag stops a second call from deciphering text that is already clear.
    if (Encrypted != QStringLiteral("Y") || !bDecryptPending) {
        bDecryptPending = false;
        return true;
    }
    // The flag stays set, so a later call with a cipher can still do the work.
    if (!cipher)
        return false;
    // The fields are deciphered in a copy first; a failure on the third leaves this object
    // untouched, not half clear.
    cRecipient clear = *this;
    for (const Entry& c : kEnciphered) {
        QString& value = clear.*(c.field);
        if (value.isEmpty())
            continue;
        const std::optional<QString> plain = cipher->Decrypt(value);
        if (!plain)
            return false;
        value = *plain;
    }
    for (const Entry& c : kEnciphered)
        this->*(c.field) = clear.*(c.field);
    bDecryptPending = false;
    return true;
}

QString cRecipient::GetTINType() const
{
    // TaxID must still hold its dashes here: 12-3456789 gives "1", the same nine digits without
    // the dash give "0".
    return QString::number(TaxID.count(u'-'));
}

void cRecipient::KeyParts()
{
    const RecipientKey key = RecipientKey::Of(*this);
    if (IRSForm)
        key.KeyTo(*IRSForm);
    key.KeyTo(BarCode);
    key.KeyTo(MiscInfo);
}

cRecipient cRecipient::Clone() const
{
    cRecipient copy = *this;
    copy.BarCode = BarCode.Clone();
    copy.bDecryptPending = true;
    return copy;
}

void cRecipient::Read(const RowReader& row)
{
    row.RecipientKey(*this);
    Encrypted = row.Text(QStringLiteral("Encrypted"));
    for (const Entry& c : kText)
        this->*(c.field) = row.Text(QString::fromLatin1(c.name));
    NameControl.clear(); // never loaded
    row.Stamps(*this);
    ChangeCount = row.Int(QStringLiteral("ChangeCount"));
    OriginalBatchID = row.Text(QStringLiteral("OriginalBatchID"));
    // Without an original batch the column is not read and 0 is set, so no value from an earlier
    // read stays behind.
    OriginalSeq = OriginalBatchID.isEmpty() ? 0 : row.Int(QStringLiteral("OriginalSeq"));
}
