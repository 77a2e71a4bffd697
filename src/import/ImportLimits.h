#pragma once

#include <QtGlobal>

// Bounds that keep a hostile or broken import file from exhausting memory. The defaults are far
// above any real recipient list; tests lower them to reach the limits with small files.
struct ImportLimits
{
    qsizetype maxCellChars = 32767; // a spreadsheet cell holds no more
    qsizetype maxColumns = 16384; // column XFD, the widest sheet there is
    qsizetype maxRowChars = 4 << 20; // the text of one sheet row, all its cells together
    qint64 maxRecordBytes = 8 << 20; // one CSV record, quoted line breaks included
    qint64 maxZipEntries = 10000; // entries of a workbook archive
    qint64 maxSheetXmlBytes = qint64(2) << 30; // one sheet's XML, expanded (read streaming)
    qint64 maxPartXmlBytes = qint64(256) << 20; // shared strings, styles, workbook, relations
    qint64 maxXmlTokenBytes = qint64(1) << 20; // one tag, name or comment of a sheet's XML
    qint64 bombCheckBytes = qint64(16) << 20; // a part this large ...
    qint64 maxPackingRatio = 500; // ... may not have been packed tighter than this
    qint64 maxXlsBytes = qint64(256) << 20; // an older-format workbook is read whole
    // Cells the sheets of an older-format workbook declare together: this many, or 64 for each byte
    // of the workbook's records when that is more; and the cells one sheet may hold, read whole.
    qint64 maxXlsCells = qint64(4) << 20;

    static const ImportLimits& Current();
    // Replaces the limits in force (tests); the defaults come back with ImportLimits{}.
    static void Set(const ImportLimits& limits);
};
