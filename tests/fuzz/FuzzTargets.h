#pragma once

#include <QByteArrayView>
#include <vector>

// The fuzz entry points: one function per reader of outside bytes, taking the bytes of one input
// and running the reader over them to its end. A reader that misbehaves shows as a crash or a
// sanitizer report, never as a return value. The replay test calls them with the seed corpus and
// the reproducers under GCC's sanitizers; scripts/fuzz links each into a libFuzzer program.
namespace FuzzTargets {

void Xlsx(QByteArrayView bytes); // a newer-format workbook: every sheet, every row
void SheetXml(QByteArrayView bytes); // a sheet part's XML as the workbook reader reads it, token by token
void Xls(QByteArrayView bytes); // an older-format workbook: structure check, every sheet's cells
void XlsCheck(QByteArrayView bytes); // the compound-file reader, the record check, the cells
void XlsStream(QByteArrayView bytes); // the cell reader over a workbook stream as it stands
void Csv(QByteArrayView bytes); // a CSV file, record by record
void OrderDocument(QByteArrayView bytes); // a customer's order document: tags, chunks, each chunk parsed
void ServiceReply(QByteArrayView bytes); // a service reply as text and as a file
void PriorYear(QByteArrayView bytes); // a prior year's database: schema check, copy, upgrade, the rows read

// The application object some readers need (the database driver is a plugin); made once.
void EnsureApplication();

struct Target
{
    const char* name;
    void (*run)(QByteArrayView);
};
const std::vector<Target>& All();
const Target* Find(const char* name);

} // namespace FuzzTargets
