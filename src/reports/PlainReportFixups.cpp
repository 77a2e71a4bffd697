#include "reports/PlainReportFixups.h"

#include "data/CardNumber.h"
#include "data/FieldCipher.h"
#include "data/cTWK.h"
#include "reports/AddressLines.h"
#include "reports/CountryCodes.h"
#include "reports/ReportSectionFields.h"

#include <algorithm>
#include <vector>

namespace {

enum class Kind
{
    None,
    Labels, // names and address
    Recipients, // names, address and TIN
    Page8949,
    Receipt,
};

Kind kindOf(const QString& reportName)
{
    const QString name = reportName.toUpper();
    if (name == QLatin1String("RECIPIENTLABELS5161") || name == QLatin1String("RECIPIENTLABELS5162"))
        return Kind::Labels;
    if (name == QLatin1String("RECIPIENT") || name == QLatin1String("RECIPIENTBYAREA")
        || name.endsWith(QLatin1String("_TOTALS")))
        return Kind::Recipients;
    if (name == QLatin1String("8949_LONG") || name == QLatin1String("8949_SHORT"))
        return Kind::Page8949;
    if (name == QLatin1String("TWKRECEIPTS"))
        return Kind::Receipt;
    return Kind::None;
}

} // namespace

PlainReportFixups::PlainReportFixups(bool maskTaxId, const FieldCipher* cipher, const c8949Page* page)
    : maskTaxId_(maskTaxId)
    , cipher_(cipher)
    , page_(page)
{ }

PlainReportFixups PlainReportFixups::ForSession(const c8949Page* page)
{
    const cTWK& twk = cTWK::Instance();
    return PlainReportFixups(twk.SwitchOn(QStringLiteral("MaskTaxID")), twk.RecipientCipher(), page);
}

QString PlainReportFixups::MaskTaxID(const QString& tin)
{
    return QStringLiteral("XXXXX") + tin.right(4);
}

QString PlainReportFixups::clear(const QString& stored, bool enciphered) const
{
    if (!enciphered || stored.isEmpty())
        return stored;
    if (!cipher_)
        return {};
    return cipher_->Decrypt(stored).value_or(QString());
}

void PlainReportFixups::decipherNames(ReportSectionFields& report, bool enciphered) const
{
    if (!enciphered)
        return;
    for (const char* name : {"RecipientAddress1", "RecipientName1", "RecipientName2"}) {
        const int index = report.FindField(QLatin1String(name));
        if (index >= 0 && !report.FieldValue(index).isEmpty())
            report.SetFieldValue(index, clear(report.FieldValue(index), true));
    }
}

void PlainReportFixups::fixTaxId(ReportSectionFields& report, bool enciphered) const
{
    const int index = report.FindField(QStringLiteral("RecipientTaxID"));
    if (index < 0 || report.FieldValue(index).trimmed().isEmpty())
        return;
    QString tin = clear(report.FieldValue(index), enciphered);
    if (maskTaxId_ && !tin.isEmpty())
        tin = MaskTaxID(tin);
    report.SetFieldValue(index, tin);
}

void PlainReportFixups::composeLabelLines(ReportSectionFields& report)
{
    const auto value = [&report](const char* name) {
        const int index = report.FindField(QLatin1String(name));
        return index >= 0 ? report.FieldValue(index).trimmed() : QString();
    };
    const QString code = value("RecipientCountry");
    const QString country
        = code.isEmpty() || code.compare(u"US", Qt::CaseInsensitive) == 0 ? QString() : CountryCodes::CountryName(code);
    const QString state = value("RecipientState");
    QStringList lines;
    for (const QString& line : {value("RecipientAddress2"),
             AddressLines::CityLine(value("RecipientCity"), state.isEmpty() ? value("RecipientProvince") : state,
                 value("RecipientZipCode")),
             country})
        if (!line.isEmpty())
            lines << line;
    for (int i = 0; i < 3; ++i) {
        const int index = report.FindField(QStringLiteral("RecipientLine%1").arg(i + 4));
        if (index >= 0)
            report.SetFieldValue(index, lines.value(i));
    }
}

void PlainReportFixups::closeUpLabelLines(ReportSectionFields& report)
{
    const char* const lines[]
        = {"RecipientName2", "RecipientAddress1", "RecipientLine4", "RecipientLine5", "RecipientLine6"};
    std::vector<int> at;
    for (const char* name : lines)
        at.push_back(report.FindField(QLatin1String(name)));
    if (std::find(at.begin(), at.end(), -1) != at.end() || !report.FieldValue(at.front()).trimmed().isEmpty())
        return;
    for (std::size_t i = 0; i + 1 < at.size(); ++i)
        report.SetFieldValue(at[i], report.FieldValue(at[i + 1]));
    report.SetFieldValue(at.back(), QString());
}

void PlainReportFixups::FormatReportSection(ReportSectionFields& report) const
{
    const Kind kind = kindOf(report.ReportName());
    if (kind == Kind::None)
        return;
    if (kind == Kind::Page8949) {
        if (page_)
            Form8949Fill::WriteOn8949(report, *page_);
        return;
    }
    if (kind == Kind::Receipt) {
        const int index = report.FindField(QStringLiteral("CardNumber"));
        if (index >= 0)
            report.SetFieldValue(index, CardNumber::Mask(report.FieldValue(index)));
        return;
    }
    if (kind == Kind::Labels)
        composeLabelLines(report);

    // The row says whether it is stored enciphered; a definition without that field relies on the
    // session's switch, under which every row is enciphered.
    const int encrypted = report.FindField(QStringLiteral("Encrypted"));
    const bool enciphered = encrypted >= 0 ? report.FieldValue(encrypted) == QLatin1String("Y") : cipher_ != nullptr;
    decipherNames(report, enciphered);
    if (kind == Kind::Labels)
        closeUpLabelLines(report);
    if (kind == Kind::Recipients)
        fixTaxId(report, enciphered);
}

void PlainReportFixups::FormatPageHeader(ReportSectionFields& report)
{
    // The payer's number a page header shows (the totals reports) is an EIN, dashed as the copies
    // print it.
    const int payer = report.FindField(QStringLiteral("CompanyTaxID"));
    if (payer >= 0)
        report.SetFieldValue(payer, AddressLines::DashedEIN(report.FieldValue(payer)));
}
