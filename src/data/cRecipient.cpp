#include "app/RecordsetHelpers.h"
#include "data/cRecipient.h"

#include "data/Column.h"
#include "data/RecipientWidths.h"
#include "data/FieldCipher.h"
#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/SqlText.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

namespace {
using C = Column<cRecipient>;
const QString kTable = QStringLiteral("Recipient");

constexpr C kProtected[] = {
    {"TaxID", &cRecipient::TaxID},
    {"Name1", &cRecipient::Name1},
    {"Name2", &cRecipient::Name2},
    {"Address1", &cRecipient::Address1},
};

constexpr C kPlain[] = {
    {"TINType", &cRecipient::TINType},
    {"NameControl", &cRecipient::NameControl},
    {"AccountNum", &cRecipient::AccountNum},
    {"OfficeCode", &cRecipient::OfficeCode},
    {"ForeignCountry", &cRecipient::ForeignCountry},
    {"City", &cRecipient::City},
    {"State", &cRecipient::State},
    {"ZipCode", &cRecipient::ZipCode},
    {"CorrectedReturn", &cRecipient::CorrectedReturn},
    {"BTINStatus", &cRecipient::BTINStatus},
    {"BTINResult", &cRecipient::BTINResult},
    {"MailingStatus", &cRecipient::MailingStatus},
    {"PrintingStatus", &cRecipient::PrintingStatus},
    {"EFileStatus", &cRecipient::EFileStatus},
    {"SysValidated", &cRecipient::SysValidated},
};

constexpr C kXml[] = {
    {"CompanyID", &cRecipient::CompanyID},
    {"FormID", &cRecipient::FormID},
    {"BatchID", &cRecipient::BatchID},
};
constexpr C kXmlAfterSeq[] = {
    {"TaxID", &cRecipient::TaxID},
    {"TINType", &cRecipient::TINType},
    {"NameControl", &cRecipient::NameControl},
    {"AccountNum", &cRecipient::AccountNum},
    {"OfficeCode", &cRecipient::OfficeCode},
    {"ForeignCountry", &cRecipient::ForeignCountry},
    {"Name1", &cRecipient::Name1},
    {"Name2", &cRecipient::Name2},
    {"Address1", &cRecipient::Address1},
    {"City", &cRecipient::City},
    {"State", &cRecipient::State},
    {"ZipCode", &cRecipient::ZipCode},
    {"CorrectedReturn", &cRecipient::CorrectedReturn},
    {"BTINStatus", &cRecipient::BTINStatus},
    {"BTINResult", &cRecipient::BTINResult},
    {"MailingStatus", &cRecipient::MailingStatus},
    {"PrintingStatus", &cRecipient::PrintingStatus},
    {"EFileStatus", &cRecipient::EFileStatus},
    {"SysValidated", &cRecipient::SysValidated},
    {"WhoStamp", &cRecipient::WhoStamp},
    {"DateStamp", &cRecipient::DateStamp},
};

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
    const bool stateChanges = StoredState(Encrypted) != newRecip.Encrypted;

    UpdateBuilder b(kTable);
    b.RecipientKey(*this, newRecip).Value(QStringLiteral("Encrypted"), Encrypted, newRecip.Encrypted);
    for (const C& c : kProtected) {
        const QString& edited = newRecip.*(c.field);
        b.Set(QString::fromLatin1(c.name), stateChanges || this->*(c.field) != edited,
              SQLValue(Stored(cipher, edited)));
    }
    b.Values(*this, newRecip, kPlain)
        .Set(QStringLiteral("WhoStamp"), true, BindText(newRecip.WhoStamp))
        .Set(QStringLiteral("DateStamp"), true, BindText(newRecip.DateStamp))
        .Where(KeyOf(*this))
        .UnchangedSince(DateStamp, ChangeCount)
        // Which protected fields are written, and how, was decided by the state loaded: never
        // write them into a row whose state has changed since (the counter says so as well,
        // unless a writer that keeps no counter switched it).
        .WhereCondition(QStringLiteral("COALESCE(\"Encrypted\", '') = ?"), BindText(Encrypted));
    newRecip.ChangeCount = ChangeCount + 1;
    return b.BuildWithoutStamps();
}

SqlStatement cRecipient::Delete() const
{
    return KeyOf(*this).Delete();
}

SqlStatement cRecipient::Exists() const
{
    return KeyOf(*this).Exists();
}

SqlStatement cRecipient::Insert(const FieldCipher* cipher)
{
    Encrypted = cipher ? QStringLiteral("Y") : QStringLiteral("N");
    InsertBuilder b(kTable);
    b.RecipientKey(*this)
        .Always(QStringLiteral("Encrypted"), Encrypted);
    for (const C& c : kProtected)
        b.IfSet(QLatin1StringView(c.name), Stored(cipher, this->*(c.field)));
    return b.IfSet(*this, kPlain).Stamps(WhoStamp, DateStamp).Build();
}

QString cRecipient::GetImportFieldNames()
{
    return QStringLiteral("TaxID|Recipient Tax ID//AccountNum|Recipient Account Num//ForeignCountry|Foreign Country "
                          "Indicator//Name1|Recipient First AND Last Name//Name2|Recipient Additional "
                          "Name//Address1|Recipient Street Address//City|Recipient City//State|Recipient "
                          "State//ZipCode|Recipient ZipCode");
}

namespace {

struct Width
{
    const char* name;
    QString cRecipient::*field;
    int width;
};

constexpr Width kWidths[] = {
    {"TaxID", &cRecipient::TaxID, 9}, {"AccountNum", &cRecipient::AccountNum, 20},
    {"ForeignCountry", &cRecipient::ForeignCountry, 1}, {"Name1", &cRecipient::Name1, 40},
    {"Name2", &cRecipient::Name2, 40}, {"Address1", &cRecipient::Address1, 40}, {"City", &cRecipient::City, 40},
    {"State", &cRecipient::State, 2}, {"ZipCode", &cRecipient::ZipCode, 9},
};

} // namespace

void cRecipient::TrimFields()
{
    for (const Width& w : kWidths)
        this->*(w.field) = (this->*(w.field)).trimmed().left(w.width);
}

int RecipientWidths::Of(QStringView column)
{
    for (const Width& w : kWidths)
        if (column == QLatin1StringView(w.name))
            return w.width;
    return 0;
}

std::optional<QString> cRecipient::GetXML(bool bSkipDetail) const
{
    XmlLines x;
    x.Add(*this, kXml).Add(QStringLiteral("Seq"), QString::number(Seq)).Add(*this, kXmlAfterSeq);
    if (bSkipDetail)
        return x.Text();
    if (!IRSForm)
        return std::nullopt;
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
    if (Encrypted != QStringLiteral("Y") || !bDecryptPending) {
        bDecryptPending = false;
        return true;
    }
    if (!cipher)
        return false;
    cRecipient clear = *this;
    for (const C& c : kProtected) {
        QString& value = clear.*(c.field);
        if (value.isEmpty())
            continue;
        const std::optional<QString> plain = cipher->Decrypt(value);
        if (!plain)
            return false;
        value = *plain;
    }
    for (const C& c : kProtected)
        this->*(c.field) = clear.*(c.field);
    bDecryptPending = false;
    return true;
}

QString cRecipient::GetTINType() const
{
    return QString::number(TaxID.count(u'-'));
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
    row.Fill(*this, kProtected);
    row.Fill(*this, kPlain);
    NameControl.clear(); // never loaded
    WhoStamp = row.Text(QStringLiteral("WhoStamp"));
    DateStamp = row.Text(QStringLiteral("DateStamp"));
    ChangeCount = row.Int(QStringLiteral("ChangeCount"));
}
