#include "reports/ReportParts.h"
#include "reports/TWKReportsDefinition.h"

namespace TWKReportsDefinition {

namespace {

using ReportParts::kLine;
constexpr int W = kPortraitWidth;

// Columns of the recipient lists: form, TIN, name lines, address lines, who created the row.
constexpr int kFormX = 0, kTinX = 1000, kNameX = 2300, kAddressX = 5800, kWhoX = 9500;

void columnHeadings(DefinitionWriter& w, int top)
{
    ReportParts::heading(w, QStringLiteral("Form"), {kFormX, top, kTinX - kFormX - 60, kLine});
    ReportParts::heading(w, QStringLiteral("Tax ID"), {kTinX, top, kNameX - kTinX - 60, kLine});
    ReportParts::heading(w, QStringLiteral("Name"), {kNameX, top, kAddressX - kNameX - 60, kLine});
    ReportParts::heading(w, QStringLiteral("Address"), {kAddressX, top, kWhoX - kAddressX - 60, kLine});
    ReportParts::heading(w, QStringLiteral("Created By"), {kWhoX, top, W - kWhoX, kLine});
    w.line(0, top + kLine + 40, W, top + kLine + 40);
}

// One recipient in two lines. The names, address and TIN carry the names the fix-ups address;
// Encrypted tells them whether the row is stored enciphered.
void recipientDetail(DefinitionWriter& w)
{
    w.beginSection("Detail", 2 * kLine + 100, {{"keepTogether", QStringLiteral("1")}});
    const int top = 40, second = 40 + kLine;
    w.field(QStringLiteral("FormID"), {kFormX, top, kTinX - kFormX - 60, kLine}, {{"bind", QStringLiteral("FormID")}});
    w.field(QStringLiteral("RecipientTaxID"), {kTinX, top, kNameX - kTinX - 60, kLine},
        {{"bind", QStringLiteral("TaxID")}});
    w.field(QStringLiteral("RecipientName1"), {kNameX, top, kAddressX - kNameX - 60, kLine},
        {{"bind", QStringLiteral("Name1")}});
    w.field(QStringLiteral("RecipientName2"), {kNameX, second, kAddressX - kNameX - 60, kLine},
        {{"bind", QStringLiteral("Name2")}});
    w.field(QStringLiteral("RecipientAddress1"), {kAddressX, top, kWhoX - kAddressX - 60, kLine},
        {{"bind", QStringLiteral("Address1")}});
    w.field(QStringLiteral("RecipientCity"), {kAddressX, second, 2150, kLine}, {{"bind", QStringLiteral("City")}});
    w.field(
        QStringLiteral("RecipientState"), {kAddressX + 2200, second, 400, kLine}, {{"bind", QStringLiteral("State")}});
    w.field(QStringLiteral("RecipientZipCode"), {kAddressX + 2650, second, kWhoX - kAddressX - 2710, kLine},
        {{"bind", QStringLiteral("ZipCode")}});
    w.field(QStringLiteral("WhoStamp"), {kWhoX, top, W - kWhoX, kLine}, {{"bind", QStringLiteral("WhoStamp")}});
    w.field(QStringLiteral("Encrypted"), {0, 0, 10, 10},
        {{"bind", QStringLiteral("Encrypted")}, {"visible", QStringLiteral("0")}});
    w.endSection();
}

void countFooter(DefinitionWriter& w, const char* element, const QString& caption)
{
    w.beginSection(element, 2 * kLine);
    w.line(0, 40, W, 40, 10);
    w.label(caption, {0, 100, 3200, kLine}, {{"bold", QStringLiteral("1")}});
    w.field(QStringLiteral("RecipientCount"), {3200, 100, 1500, kLine},
        {{"calc", QStringLiteral("Count()")}, {"bold", QStringLiteral("1")}});
    w.endSection();
}

} // namespace

void WriteRecipientReports(DefinitionWriter& w)
{
    ReportParts::beginReport(w, QStringLiteral("Recipient"), false);
    w.beginSection("PageHeader", 400 + 2 * kLine);
    ReportParts::title(w, QStringLiteral("Recipient Report"), W);
    columnHeadings(w, 480);
    w.endSection();
    recipientDetail(w);
    countFooter(w, "ReportFooter", QStringLiteral("Recipients listed:"));
    ReportParts::pageFooter(w, W);
    w.endReport();

    // By area: by form, and within a form by state.
    ReportParts::beginReport(w, QStringLiteral("RecipientByArea"), false);
    w.beginSection("PageHeader", 400 + 2 * kLine);
    ReportParts::title(w, QStringLiteral("Recipient Area Report"), W);
    columnHeadings(w, 480);
    w.endSection();
    w.beginGroup(QStringLiteral("ByForm"), QStringLiteral("FormID"), {{"keepTogether", QStringLiteral("0")}});
    w.beginSection("GroupHeader", kLine + 160);
    w.label(QStringLiteral("Form:"), {0, 80, 700, kLine}, {{"bold", QStringLiteral("1")}});
    w.field(QStringLiteral("GroupFormID"), {700, 80, 2400, kLine},
        {{"bind", QStringLiteral("FormID")}, {"bold", QStringLiteral("1")}});
    w.endSection();
    countFooter(w, "GroupFooter", QStringLiteral("Recipients of the form:"));
    w.endGroup();
    w.beginGroup(QStringLiteral("ByState"), QStringLiteral("State"), {{"keepTogether", QStringLiteral("0")}});
    w.beginSection("GroupHeader", kLine + 80);
    w.label(QStringLiteral("State:"), {300, 40, 700, kLine}, {{"bold", QStringLiteral("1")}});
    w.field(QStringLiteral("GroupState"), {1000, 40, 1500, kLine},
        {{"bind", QStringLiteral("State")}, {"bold", QStringLiteral("1")}});
    w.endSection();
    countFooter(w, "GroupFooter", QStringLiteral("Recipients of the state:"));
    w.endGroup();
    recipientDetail(w);
    countFooter(w, "ReportFooter", QStringLiteral("Recipients listed:"));
    ReportParts::pageFooter(w, W);
    w.endReport();
}

} // namespace TWKReportsDefinition
