#pragma once

#include <QByteArray>
#include <QString>

// The check an older-format workbook passes before its cells are read. The whole file is walked
// with every read bounds-checked: the compound file's structure (CompoundFile), then every record of
// the workbook stream (each inside the stream and no longer than the format allows), and inside the
// records every text, shared-text table, sheet position, cell record and sheet size. A workbook
// protected with a password is refused as such: its records are enciphered.
namespace XlsStructure {

// The workbook stream of the file when the file passes; false with the reason, a phrase such as
// "it is damaged (a text runs past the end of its record)".
bool Check(const QByteArray& file, QByteArray& workbookStream, QString* why);

// The record check alone, on a workbook stream.
bool CheckRecords(const QByteArray& stream, QString* why);

} // namespace XlsStructure
