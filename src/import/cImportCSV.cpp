#include "import/cImportCSV.h"

#include "app/Prompter.h"
#include "import/ImportHeaders.h"

#include <QDir>
#include <QFileInfo>

bool cImportCSV::OpenFile()
{
    lastError_.clear();
    if (FileLoc.isEmpty() || !QFileInfo(FileLoc).isFile())
        return false;
    if (!tsFile.Open(FileLoc, &lastError_)) {
        Prompter::current().error(QString(), lastError_);
        return false;
    }
    CurrentRecord = ImportRecord();
    lRecordCount = 0;
    return true;
}

bool cImportCSV::FillCurrentRecord()
{
    lastError_.clear();
    if (!tsFile.IsOpen()) {
        CloseFile();
        return false;
    }
    QStringList fields;
    qint64 line = 0;
    if (HasHeaders && lRecordCount == 0) {
        const auto step = tsFile.Next(fields, line, &lastError_);
        if (step == CsvRecordReader::Step::End)
            lastError_ = QStringLiteral("The file %1 is empty: it holds no header line.").arg(FileLoc);
        if (step != CsvRecordReader::Step::Record) {
            CloseFile();
            return false;
        }
        headerWidth_ = fields.size();
    }
    const auto step = tsFile.Next(fields, line, &lastError_);
    if (step != CsvRecordReader::Step::Record) {
        CloseFile();
        return false;
    }
    // Text beyond the header's columns means a comma or quotation mark out of place on the line:
    // every value after it would land in the wrong column. Empty trailing fields are harmless.
    if (HasHeaders) {
        qsizetype last = fields.size() - 1;
        while (last >= headerWidth_ && fields.at(last).trimmed().isEmpty())
            --last;
        if (last >= headerWidth_) {
            lastError_ = QStringLiteral("Line %1 of the file %2 holds text in field %3, beyond the %4 columns of its "
                                        "header line. Is a comma or a quotation mark out of place?")
                             .arg(line)
                             .arg(QDir::toNativeSeparators(FileLoc))
                             .arg(last + 1)
                             .arg(headerWidth_);
            CloseFile();
            return false;
        }
    }
    CurrentRecord = ImportRecord(std::move(fields), line);
    ++lRecordCount;
    return true;
}

bool cImportCSV::CloseFile()
{
    tsFile.Close();
    CurrentRecord.reset();
    lRecordCount = 0;
    return true;
}

QString cImportCSV::GetHeaders()
{
    lastError_.clear();
    if (FileLoc.isEmpty() || !QFileInfo(FileLoc).isFile())
        return QString();
    QString list;
    CsvRecordReader reader;
    QStringList fields;
    qint64 line = 0;
    if (!reader.Open(FileLoc, &lastError_)) {
        Prompter::current().error(QStringLiteral("GetHeaders"), QStringLiteral("Error:") + lastError_);
        return list;
    }
    const auto step = reader.Next(fields, line, &lastError_);
    if (step == CsvRecordReader::Step::Failed) {
        Prompter::current().error(QStringLiteral("GetHeaders"), QStringLiteral("Error:") + lastError_);
        return list;
    }
    if (step == CsvRecordReader::Step::End || fields.size() < 2)
        return list; // an empty file, or one column: no list to map
    return ImportHeaders::List(fields, HasHeaders);
}
