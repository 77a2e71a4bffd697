#pragma once

#include "reports/ui/frmSysGenReports.h"

#include <QPrinter>
#include <QStringList>

#include <functional>

// The report window caught for a test. A preview hands over its report's name and the texts of
// all its pages instead of showing; the printer dialog counts itself, prints into the PDF file
// and gives the answer the test holds at that moment. ReleaseReportWindow() undoes both.
inline void CatchReportWindow(std::function<void(const QString& report, const QStringList& texts)> shown,
    const QString& pdf, int& printDialogs, const bool& printAnswer)
{
    frmSysGenReports::SetShowHook([shown = std::move(shown)](frmSysGenReports& w) {
        QStringList texts;
        for (int p = 0; p < int(w.Pages().pages.size()); ++p)
            texts << w.Pages().texts(p);
        shown(w.LastReportName(), texts);
    });
    frmSysGenReports::SetPrintDialogHook([pdf, &printDialogs, &printAnswer](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ++printDialogs;
        return printAnswer;
    });
}

inline void ReleaseReportWindow()
{
    frmSysGenReports::SetShowHook({});
    frmSysGenReports::SetPrintDialogHook({});
}
