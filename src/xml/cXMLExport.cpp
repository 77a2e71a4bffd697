#include "xml/cXMLExport.h"

#include "app/DbConnection.h"
#include "app/RecordsetHelpers.h"
#include "app/TextHelpers.h"
#include "data/cTWK.h"

namespace {

const QString kTwo = QStringLiteral("  ");
const QString kThree = QStringLiteral("   ");
const QString kFour = QStringLiteral("    ");

// The whole number the text starts with; 0 when it starts with no digit.
int LeadingNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype n = 0;
    while (n < trimmed.size() && trimmed[n].isDigit())
        ++n;
    return trimmed.left(n).toInt();
}

QString LoadError()
{
    const DbError& e = cTWK::Instance().LastError();
    return e.number + u':' + e.text;
}

} // namespace

QString cXMLExport::GetStartElement()
{
    return QStringLiteral("<?xml version=\"1.0\"?><TWKDoc>");
}

std::optional<QString> cXMLExport::GetStartCompanyElement()
{
    company_ = cTWK::Instance().GetCompany(CurrentKey().CompanyID);
    if (!company_) {
        lastError_ = LoadError();
        return std::nullopt;
    }
    return kTwo + QStringLiteral("<Company>") + company_->GetXML();
}

std::optional<QString> cXMLExport::GetStartBatchElement()
{
    batch_ = LoadCurrent();
    if (!batch_)
        return std::nullopt;
    return kThree + QStringLiteral("<Batch>") + batch_->GetXML();
}

std::optional<QString> cXMLExport::RecipientElement(const cBatch& item, bool noDetail)
{
    const std::optional<QString> xml = item.Recipient->GetXML(noDetail);
    if (!xml)
        return std::nullopt;
    return kThree + QStringLiteral("<Recipient>") + *xml;
}

std::optional<QString> cXMLExport::GetStartRecipientElement()
{
    batch_ = LoadCurrent();
    if (!batch_)
        return std::nullopt;
    const cRecipient& r = *batch_->Recipient;
    const std::optional<QString> xml = RecipientElement(*batch_, NoDetail);
    if (!xml) {
        lastError_ = QStringLiteral("0:The form record of recipient %1 of batch %2 of company %3 cannot be written.")
                         .arg(r.Seq)
                         .arg(r.BatchID, r.CompanyID);
        return std::nullopt;
    }
    return *xml;
}

QString cXMLExport::GetEndRecipientElement()
{
    return kFour + QStringLiteral("</Recipient>");
}

QString cXMLExport::GetEndBatchElement()
{
    return kThree + QStringLiteral("</Batch>");
}

QString cXMLExport::GetEndCompanyElement()
{
    return kTwo + QStringLiteral("</Company>");
}

QString cXMLExport::GetEndElement()
{
    return QStringLiteral("</TWKDoc>");
}

QString cXMLExport::CleanData(QString sString)
{
    return XmlEscape(sString);
}

bool cXMLExport::MoveNextRecip()
{
    if (!cursor_)
        return false;
    if (firstRow_)
        firstRow_ = false;
    else if (row_ < cursor_->size())
        ++row_;
    return row_ < cursor_->size();
}

bool cXMLExport::OpenItem(const SqlStatement& sSQL)
{
    if (cursor_ || !adbDB1) {
        // A cursor is opened once between resets.
        Reset();
        return false;
    }
    DbError error;
    std::optional<QSqlQuery> query = adbDB1->select(sSQL, &error);
    if (!query) {
        lastError_ = error.number + u':' + error.text;
        return false;
    }
    cursor_.emplace();
    while (query->next())
        cursor_->append({GetFieldText(*query, QStringLiteral("CompanyID")),
            GetFieldText(*query, QStringLiteral("FormID")), GetFieldText(*query, QStringLiteral("BatchID")),
            LeadingNumber(GetFieldText(*query, QStringLiteral("Seq")))});
    row_ = 0;
    firstRow_ = true;
    return true;
}

void cXMLExport::Reset()
{
    cursor_.reset();
    row_ = 0;
    firstRow_ = false;
    batch_.reset();
    company_.reset();
}

RecipientKey cXMLExport::CurrentKey() const
{
    if (!cursor_ || row_ >= cursor_->size())
        return {};
    return cursor_->at(row_);
}

std::optional<cBatch> cXMLExport::LoadCurrent()
{
    const RecipientKey key = CurrentKey();
    std::optional<cBatch> batch = cTWK::Instance().GetRecipientItem(key.CompanyID, key.FormID, key.BatchID, key.Seq);
    if (!batch)
        lastError_ = LoadError();
    return batch;
}
