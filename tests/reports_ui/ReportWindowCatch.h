#pragma once

#include "app/AppGlobals.h"
#include "reports/TWKReportsDefinition.h"
#include "reports/ui/frmSysGenReports.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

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

// Makes folder the data folder, holding the shipped report definitions; the data folder it
// replaces goes into saved, for the test to put back.
inline void UseReportsDataFolder(const QTemporaryDir& folder, QString& saved)
{
    saved = sDataFolder;
    sDataFolder = folder.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("ReportDefs")));
    QFile defs(folder.filePath(QStringLiteral("ReportDefs/TWKReports.xml")));
    ASSERT_TRUE(defs.open(QIODevice::WriteOnly));
    defs.write(TWKReportsDefinition::Xml().toUtf8());
}
