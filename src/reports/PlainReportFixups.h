#pragma once

#include "reports/Form8949Fill.h"

#include <QString>

class FieldCipher;
class ReportSectionFields;

// The per-row fix-ups of the plain reports of TWKReports.xml, for what the bound rows cannot show
// as they are:
// - recipient names, addresses and TINs stored enciphered are printed deciphered, each field on
//   its own (a blank TIN leaves the names to be deciphered all the same); a row that cannot be
//   deciphered prints blanks, never cipher text;
// - with the MaskTaxID switch on, every recipient TIN the reports print is "XXXXX" and its last
//   four characters, whether or not recipient encryption is on;
// - a Form 8949 page is filled from the page being rendered, whether or not encryption is on;
// - a receipt shows no more of a card number than its last four digits.
// Reports are recognised by name whatever its letter case; other reports are left alone.
class PlainReportFixups
{
public:
    // cipher: the field cipher of the session (nullptr while encryption is off). page: the Form
    // 8949 page being rendered, or nullptr.
    PlainReportFixups(bool maskTaxId, const FieldCipher* cipher, const c8949Page* page = nullptr);
    // The current session's switch and cipher.
    static PlainReportFixups ForSession(const c8949Page* page = nullptr);

    // Runs once per detail row, before the row is laid out.
    void FormatReportSection(ReportSectionFields& report) const;

    // Runs for every page header: the payer's EIN dashed.
    static void FormatPageHeader(ReportSectionFields& report);

    static QString MaskTaxID(const QString& tin);

private:
    // The clear text of a field of the current row, or nothing when the row cannot be read.
    QString clear(const QString& stored, bool enciphered) const;
    void decipherNames(ReportSectionFields& report, bool enciphered) const;
    void fixTaxId(ReportSectionFields& report, bool enciphered) const;
    // A label's lines after the street: the 1042-S's additional line, the city line (ZIP+4, or the
    // province abroad), the country; those a row lacks leave no gap.
    static void composeLabelLines(ReportSectionFields& report);
    // A label without a second name line prints no blank line: the lines under it go up by one
    // (on the clear names, once deciphered).
    static void closeUpLabelLines(ReportSectionFields& report);

    bool maskTaxId_;
    const FieldCipher* cipher_;
    const c8949Page* page_;
};
