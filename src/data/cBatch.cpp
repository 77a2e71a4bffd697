/*
 * Turns a batch into statements on its Batch row and fills it from one. The tables pair column
 * names with members and drive reading, writing and XML, so a new data column belongs in both
 * kData and kXml. The recipient under work is copied with the batch but takes no part in these
 * statements or the XML.
 */
#include "data/cBatch.h"

#include "data/Column.h"
#include "data/InsertBuilder.h"
#include "data/RecipientKey.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

namespace {
using C = Column<cBatch>;
const QString kTable = QStringLiteral("Batch");

constexpr C kKey[] = {
    {"CompanyID", &cBatch::CompanyID},
    {"FormID", &cBatch::FormID},
    {"BatchID", &cBatch::BatchID},
};
constexpr C kData[] = {{"BatchName", &cBatch::BatchName}, {"Description", &cBatch::Description}};
constexpr C kXml[] = {
    {"CompanyID", &cBatch::CompanyID},
    {"FormID", &cBatch::FormID},
    {"BatchID", &cBatch::BatchID},
    {"BatchName", &cBatch::BatchName},
    {"Description", &cBatch::Description},
    {"WhoStamp", &cBatch::WhoStamp},
    {"DateStamp", &cBatch::DateStamp},
};

// Takes the key from the batch it is given, so Update, Delete and Exists address the row by the
// key this object holds now.
RowKey KeyOf(const cBatch& b)
{
    RowKey key(kTable);
    for (const C& c : kKey)
        key.Where(QString::fromLatin1(c.name), b.*(c.field));
    return key;
}
} // namespace

// Written by hand because a unique_ptr cannot be copied: a member added to the class must be added
// here too, or copies lose it. A batch without a recipient gives a copy without one.
cBatch::cBatch(const cBatch& other)
    : cRecord(other)
    , CompanyID(other.CompanyID)
    , FormID(other.FormID)
    , BatchID(other.BatchID)
    , BatchName(other.BatchName)
    , Description(other.Description)
    , WhoStamp(other.WhoStamp)
    , DateStamp(other.DateStamp)
    , Recipient(other.Recipient ? std::make_unique<cRecipient>(other.Recipient->Clone()) : nullptr)
{ }

cBatch& cBatch::operator=(const cBatch& other)
{
    if (this != &other) {
        // The copy is complete before anything here changes, so a throw while cloning leaves this
        // batch as it was. The move then picks the defaulted move assignment; a plain assignment
        // would call this operator again without end.
        cBatch copy(other);
        *this = std::move(copy);
    }
    return *this;
}

cRecipient& cBatch::StartRecipient(int seq)
{
    // Destroys the recipient held before, so a reference from an earlier call must not be used
    // after this.
    Recipient = std::make_unique<cRecipient>();
    cRecipient& r = *Recipient;
    RecipientKey {CompanyID, FormID, BatchID, seq}.KeyTo(r);
    CopyStamps(r, *this);
    return r;
}

SqlStatement cBatch::Update(const cBatch& newBatch) const
{
    // This object is the stored state, newBatch the wanted one. Renaming BatchID "A" to "B" sets
    // the column to "B" while the condition still looks for "A".
    return UpdateBuilder(kTable)
        .Exacts(*this, newBatch, kKey)
        .Values(*this, newBatch, kData)
        .Where(KeyOf(*this))
        .Build(newBatch.WhoStamp, newBatch.DateStamp);
}

SqlStatement cBatch::Delete() const
{
    return KeyOf(*this).Delete();
}

SqlStatement cBatch::Exists() const
{
    return KeyOf(*this).Exists();
}

SqlStatement cBatch::Insert() const
{
    InsertBuilder b(kTable);
    for (const C& c : kKey)
        b.Always(QLatin1StringView(c.name), this->*(c.field));
    return b.IfSet(*this, kData).Stamps(WhoStamp, DateStamp).Build();
}

QString cBatch::GetXML() const
{
    return XmlLines().Add(*this, kXml).Text();
}

void cBatch::Read(const RowReader& row)
{
    // Recipient is not touched: an object that is read again keeps the one it had.
    row.Fill(*this, kKey);
    row.Fill(*this, kData);
    row.Stamps(*this);
}
