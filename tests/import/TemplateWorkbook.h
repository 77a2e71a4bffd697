#pragma once

// Workbooks made from the program's template, written by libxlsxwriter: a test folder that
// includes this links it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace TemplateWorkbook {

struct Sheet
{
    QString name;
    QList<QStringList> rows; // row 1 first; a cell of "" is left empty
};

// Writes the sheets into template.xlsx in the folder; cell texts that are whole numbers are
// written as numbers, as a user's are.
inline QString WriteWorkbook(const QTemporaryDir& dir, const QList<Sheet>& sheets)
{
    const QString path = dir.filePath(QStringLiteral("template.xlsx"));
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    for (const Sheet& s : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(book, s.name.toUtf8().constData());
        for (int r = 0; r < s.rows.size(); ++r)
            for (int c = 0; c < s.rows.at(r).size(); ++c) {
                const QString& text = s.rows.at(r).at(c);
                bool number = false;
                const double value = text.toDouble(&number);
                if (text.isEmpty())
                    continue;
                if (number && !text.startsWith(u'0'))
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), value, nullptr);
                else
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
            }
    }
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
}

// A company sheet with the company's cells in column B, rows 13 to 24.
inline Sheet CompanySheet(const QString& taxID, const QString& year)
{
    QList<QStringList> rows(12);
    const QStringList values = {year, taxID, "Template Payer", "", "77 Oak Ave", "Peoria", "IL", "61602",
        "(309) 555-0100", "", "", "payer@example.com"};
    for (const QString& v : values)
        rows << QStringList {"", v};
    return {QStringLiteral("COMPANY INFORMATION"), rows};
}

} // namespace TemplateWorkbook
