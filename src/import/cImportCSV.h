#pragma once

#include "import/CsvRecordReader.h"
#include "import/ImportRecord.h"

#include <QString>
#include <optional>

// Reads a comma-separated file for the import, one record at a time (the quoting rules are in
// CsvRecordReader.h). One object serves one job: a header listing, or one reading cycle:
//
//     cImportCSV reader;
//     reader.FileLoc = path;
//     reader.HasHeaders = true;
//     if (reader.OpenFile())
//         while (reader.FillCurrentRecord())
//             use(*reader.CurrentRecord);
//     if (!reader.LastError().isEmpty()) ...   // the cycle stopped on a fault, not at the end
//
// FillCurrentRecord closes the reader itself when the data ends or a fault stops it.
class cImportCSV
{
public:
    QString FileLoc;
    bool HasHeaders = false;
    // The current record; an empty record after OpenFile, none after CloseFile.
    std::optional<ImportRecord> CurrentRecord;

    // True when the file is open for the cycle. A missing file or an empty FileLoc gives false
    // without a message; a file that exists but cannot be opened shows why.
    bool OpenFile();
    // True when CurrentRecord holds the next record (the header line is never one). False at the end
    // of the data, and on a fault, whose message LastError then holds; either way the reader has
    // closed itself.
    bool FillCurrentRecord();
    bool CloseFile();
    // The header list of the file's first record, "" when there is none (a file of one column has
    // none). See the header list texts in ImportHeaders.h.
    QString GetHeaders();

    // Why the last operation failed, naming the file and the line; "" when it did not.
    const QString& LastError() const { return lastError_; }

private:
    CsvRecordReader tsFile;
    qint32 lRecordCount = 0;
    qsizetype headerWidth_ = 0;
    QString lastError_;
};
