#pragma once

#include <QByteArray>
#include <QString>

// The check an older-format workbook passes before freexl sees it. freexl reads the compound file
// and the workbook's records trusting the lengths and counts they give, and reads outside its
// buffers when they lie; so the whole file is first walked here with every read bounds-checked:
// the compound file's structure (CompoundFile), then every record of the workbook stream (each
// inside the stream and no longer than the format allows), and inside the records freexl takes
// apart every text, shared-text table, sheet position, cell record and sheet size.
namespace XlsStructure {

// The workbook stream of the file when the file passes; false with the reason, a phrase such as
// "it is damaged (a text runs past the end of its record)".
bool Check(const QByteArray& file, QByteArray& workbookStream, QString* why);

// The record check alone, on a workbook stream.
bool CheckRecords(const QByteArray& stream, QString* why);

} // namespace XlsStructure
