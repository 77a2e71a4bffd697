#pragma once

#include "reports/ReportFixupContext.h"

#include <QHash>
#include <QString>

// Which fix-up runs for the per-row section of a rendering, by the caller's report source. The
// standard table maps "FORMS" to FormatFormSection and "REPORTS" to FormatReportSection; any other
// source, the empty one included, runs nothing. Tests put their own callables in.
class ReportFixupTable
{
public:
    static ReportFixupTable Standard();

    void SetSection(const QString& source, ReportFixup fixup) { sections_.insert(source, std::move(fixup)); }
    void SetCurrency(ReportFixup fixup) { currency_ = std::move(fixup); }
    // Runs for the page header of every page, whatever the source.
    void SetPageHeader(ReportFixup fixup) { pageHeader_ = std::move(fixup); }

    // nullptr (an empty function) when the source has none.
    ReportFixup Section(const QString& source) const { return sections_.value(source); }
    ReportFixup Currency() const { return currency_; }
    ReportFixup PageHeader() const { return pageHeader_; }

private:
    QHash<QString, ReportFixup> sections_;
    ReportFixup currency_;
    ReportFixup pageHeader_;
};
