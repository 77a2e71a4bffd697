#pragma once

#include "reports/RecipientFormsFile.h"
#include "reports/ReportRows.h"
#include "reports/ReportRun.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The years' definition files in a ReportDefs folder of their own. A PDF rendered is offered to the
// desktop as a user's export is: the test's desktop keeps it instead of opening a viewer.
class CopyFiles : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // The definition file of a form year, written on first use.
    QString file(const QString& year)
    {
        const QString path = dir_.filePath(RecipientFormsFile::FileName(year));
        QFile f(path);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write(RecipientFormsFile::Contents(year));
        return path;
    }

    // Renders the named copy (its name begins with its year) through the FORMS fix-ups into pages,
    // and a PDF when a path is given.
    bool render(const QString& name, const ReportRows& rows, PageModel* pages, const QString& pdf = {})
    {
        ReportRun run;
        run.FromSource = QStringLiteral("FORMS");
        const QString defs = file(name.section(u'_', 0, 0));
        const bool ok = pdf.isEmpty() ? run.RenderReport(rows, defs, name)
                                      : run.RenderReport(rows, defs, name, true, QStringLiteral("PDF"), pdf);
        if (pages)
            *pages = run.Pages();
        return ok;
    }

    QTemporaryDir dir_;
    TestDesktop desktop_;
};
