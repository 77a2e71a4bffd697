#include "import/WorkbookFixtures.h"

#include "import/BiffWriter.h"

#include <QFile>
#include <xlsxwriter.h>
#include <zip.h>

namespace WorkbookFixtures {

Rows SampleRows()
{
    return {
        {QStringLiteral("M\u00fcller, Jos\u00e9"), "123456789", "1234.5", "01/15/2012", "x"},
        {"O'Hara", "501", "-12.75", "01/15/2013 14:05:09", "", "1002"},
        {"Only A"},
    };
}

QList<qint64> SampleRowNumbers()
{
    return {2, 4, 5};
}

bool WriteSampleXlsx(const QString& path, bool inlineStrings)
{
    lxw_workbook_options options = {};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return false;
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "mm/dd/yyyy");
    lxw_format* stamp = workbook_add_format(book);
    format_set_num_format(stamp, "m/d/yy h:mm:ss");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Recipients");
    const char* headers[] = {"Name", "TIN", "Amount", "Paid on", "Note"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), headers[c], nullptr);
    worksheet_write_string(sheet, 1, 0, "M\xc3\xbcller, Jos\xc3\xa9", nullptr);
    worksheet_write_number(sheet, 1, 1, 123456789, nullptr);
    worksheet_write_number(sheet, 1, 2, 1234.5, nullptr);
    lxw_datetime paid = {2012, 1, 15, 0, 0, 0};
    worksheet_write_datetime(sheet, 1, 3, &paid, date);
    worksheet_write_string(sheet, 1, 4, "x", nullptr);
    // Row 3 stays blank.
    worksheet_write_string(sheet, 3, 0, "O'Hara", nullptr);
    worksheet_write_number(sheet, 3, 1, 501, nullptr);
    worksheet_write_number(sheet, 3, 2, -12.75, nullptr);
    lxw_datetime won = {2013, 1, 15, 14, 5, 9};
    worksheet_write_datetime(sheet, 3, 3, &won, stamp);
    worksheet_write_formula_num(sheet, 3, 5, "=B4*2", nullptr, 1002);
    worksheet_write_string(sheet, 4, 0, "Only A", nullptr);
    lxw_worksheet* second = workbook_add_worksheet(book, "Second");
    worksheet_write_string(second, 0, 0, "other", nullptr);
    worksheet_write_string(second, 13, 1, "123456789", nullptr);
    return workbook_close(book) == LXW_NO_ERROR;
}

QByteArray SampleXls()
{
    BiffWriter book;
    auto& sheet = book.AddSheet(QStringLiteral("Recipients"));
    const char* headers[] = {"Name", "TIN", "Amount", "Paid on", "Note"};
    for (int c = 0; c < 5; ++c)
        sheet.Text(0, c, QString::fromLatin1(headers[c]));
    sheet.Text(1, 0, QStringLiteral("M\u00fcller, Jos\u00e9"));
    sheet.Number(1, 1, 123456789);
    sheet.Number(1, 2, 1234.5);
    sheet.Date(1, 3, 40923);
    sheet.Text(1, 4, QStringLiteral("x"));
    sheet.Text(3, 0, QStringLiteral("O'Hara"));
    sheet.Number(3, 1, 501);
    sheet.Number(3, 2, -12.75);
    sheet.DateTime(3, 3, 41289 + (14 * 3600 + 5 * 60 + 9) / 86400.0);
    sheet.FormulaNumber(3, 5, 1002);
    sheet.Text(4, 0, QStringLiteral("Only A"));
    auto& second = book.AddSheet(QStringLiteral("Second"));
    second.Text(0, 0, QStringLiteral("other"));
    second.Text(13, 1, QStringLiteral("123456789"));
    return book.File();
}

bool WriteSampleXls(const QString& path)
{
    QFile file(path);
    const QByteArray bytes = SampleXls();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto& [name, content] : entries) {
        zip_source_t* source
            = zip_source_buffer(archive, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

bool WriteRawXlsx(const QString& path, const RawXlsx& book)
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + ns + ">";
    if (book.date1904)
        workbook += "<workbookPr date1904=\"1\"/>";
    workbook
        += "<sheets><sheet name=\"" + book.sheetName.toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\""
        + rel
        + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\""
        + rel + "styles\" Target=\"styles.xml\"/>";
    QList<QPair<QString, QByteArray>> entries;
    if (!book.sharedStrings.isEmpty()) {
        rels += "<Relationship Id=\"rId3\" Type=\"" + rel + "sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>";
        entries.append({QStringLiteral("xl/sharedStrings.xml"),
            "<?xml version=\"1.0\"?><sst " + ns + ">" + book.sharedStrings + "</sst>"});
    }
    rels += "</Relationships>";
    QByteArray styles = "<?xml version=\"1.0\"?><styleSheet " + ns + "><numFmts>";
    for (const auto& [id, code] : book.numberFormats)
        styles += "<numFmt numFmtId=\"" + QByteArray::number(id) + "\" formatCode=\"" + code + "\"/>";
    styles += "</numFmts><cellXfs>";
    for (int id : book.cellFormats)
        styles += "<xf numFmtId=\"" + QByteArray::number(id) + "\"/>";
    styles += "</cellXfs></styleSheet>";
    entries.append({QStringLiteral("_rels/.rels"),
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\""
            + rel
            + "officeDocument\" Target=\"xl/workbook.xml\"/>"
              "</Relationships>"});
    entries.append({QStringLiteral("xl/workbook.xml"), workbook});
    entries.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    entries.append({QStringLiteral("xl/styles.xml"), styles});
    entries.append({QStringLiteral("xl/worksheets/sheet1.xml"),
        "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + book.sheetData + "</sheetData></worksheet>"});
    if (book.change)
        for (auto& [name, xml] : entries)
            book.change(name, xml);
    return WriteZip(path, entries);
}

} // namespace WorkbookFixtures
