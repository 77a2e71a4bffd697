#include "import/HostileFiles.h"

#include "import/WorkbookFixtures.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <stdexcept>

namespace HostileFiles {

namespace {

constexpr qsizetype kSector = 512;

// A field of `width` bytes at `at` lies inside the sample: a damage that reaches past it is a
// fault of the fixture, not a file to try. The readers and writers below are kept out of line:
// inlined into a damage, the compiler takes the sample for the empty array a QByteArray starts
// as, whatever its size, and warns of every field.
void Inside(const QByteArray& b, qsizetype at, qsizetype width)
{
    if (at < 0 || at + width > b.size())
        throw std::out_of_range("a field past the end of the sample");
}

[[gnu::noinline]] void put16(QByteArray& b, qsizetype at, quint16 v)
{
    Inside(b, at, 2);
    qToLittleEndian(v, b.data() + at);
}

[[gnu::noinline]] void put32(QByteArray& b, qsizetype at, quint32 v)
{
    Inside(b, at, 4);
    qToLittleEndian(v, b.data() + at);
}

[[gnu::noinline]] quint16 get16(const QByteArray& b, qsizetype at)
{
    Inside(b, at, 2);
    return qFromLittleEndian<quint16>(b.constData() + at);
}

[[gnu::noinline]] quint32 get32(const QByteArray& b, qsizetype at)
{
    Inside(b, at, 4);
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// The sample as its writer lays it out: header, workbook stream from sector 0, directory, table.
struct Sample
{
    QByteArray bytes = WorkbookFixtures::SampleXls();
    quint32 streamSectors() const { return get32(bytes, 48); } // the directory follows the stream
    qsizetype directory() const { return kSector + qsizetype(streamSectors()) * kSector; }
    qsizetype fat() const { return directory() + kSector; }
    quint32 streamSize() const { return get32(bytes, directory() + 128 + 120); }

    // The file offset of the header of the nth record of a type in the workbook stream.
    qsizetype record(quint16 type, int nth = 0) const
    {
        for (qsizetype at = 0; at + 4 <= streamSize(); at += 4 + get16(bytes, kSector + at + 2))
            if (get16(bytes, kSector + at) == type && nth-- == 0)
                return kSector + at;
        return -1;
    }
    qsizetype body(quint16 type, int nth = 0) const { return record(type, nth) + 4; }
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray rawXlsx(const WorkbookFixtures::RawXlsx& book)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    return WorkbookFixtures::WriteRawXlsx(path, book) ? readFile(path) : QByteArray();
}

} // namespace

QList<Case> DamagedXls()
{
    QList<Case> cases;
    const auto add = [&](const char* name, const char* says, const std::function<void(Sample&)>& lie) {
        Sample s;
        lie(s);
        cases.append({QString::fromLatin1(name), s.bytes, QString::fromLatin1(says)});
    };
    // A small stream kept in sectors of 2^65535 bytes.
    add("mini-sector-shift.xls", "its header is not one of a workbook", [](Sample& s) {
        put16(s.bytes, 32, 0xFFFF);
        put32(s.bytes, 56, 0xFFFFFFFF);
        put32(s.bytes, 60, s.streamSectors());
        put32(s.bytes, s.directory() + 116, 0);
        s.bytes.truncate(2560);
    });
    // 4096-byte sectors claimed by a file smaller than one.
    add("sector-beyond-file.xls", "its header is not one of a workbook", [](Sample& s) {
        put16(s.bytes, 30, 12);
        put32(s.bytes, 48, 0);
        put32(s.bytes, 76, 0);
        s.bytes.truncate(3000);
    });
    add("version-4-cut-short.xls", "it is cut short", [](Sample& s) {
        put16(s.bytes, 26, 4);
        put16(s.bytes, 30, 12);
        put32(s.bytes, 48, 0);
        put32(s.bytes, 76, 0);
        s.bytes.truncate(3000);
    });
    add("table-sector-outside.xls", "its allocation table is broken",
        [](Sample& s) { put32(s.bytes, 76, 0x7FFFFFF0); });
    add("chain-loop.xls", "its sector chains are broken",
        [](Sample& s) { put32(s.bytes, s.fat() + 4 * (s.streamSectors() - 1), 0); });
    add("directory-entry-kind.xls", "its directory is broken",
        [](Sample& s) { s.bytes[s.directory() + 128 + 66] = 9; });
    add("stream-beyond-file.xls", "its directory is broken",
        [](Sample& s) { put32(s.bytes, s.directory() + 128 + 120, 0x00100000); });
    add("stream-version.xls", "of no version",
        [](Sample& s) { put16(s.bytes, s.body(0x0809), 0x0200); });
    add("record-past-end.xls", "run past the end of the workbook stream",
        [](Sample& s) { put16(s.bytes, s.record(0x000A, 2) + 2, 0x1000); });
    add("record-too-long.xls", "longer than the format allows",
        [](Sample& s) { put16(s.bytes, s.record(0x00EB) + 2, 0x3000); });
    add("sheet-name-past-record.xls", "too short for what it holds",
        [](Sample& s) { s.bytes[s.body(0x0085) + 6] = char(0xFF); });
    add("sheet-position.xls", "a sheet begins where the workbook holds none",
        [](Sample& s) { put32(s.bytes, s.body(0x0085, 1), get32(s.bytes, s.body(0x0085, 1)) + 2); });
    add("shared-text-count.xls", "shared texts do not fit",
        [](Sample& s) { put32(s.bytes, s.body(0x00FC) + 4, 0x7FFFFFFF); });
    add("shared-text-length.xls", "shared texts do not fit",
        [](Sample& s) { put16(s.bytes, s.body(0x00FC) + 8, 0x7FFF); });
    add("shared-text-index.xls", "a shared text the workbook does not hold",
        [](Sample& s) { put32(s.bytes, s.body(0x00FD) + 6, 0x00FFFFFF); });
    // A worksheet without its size record: freexl 1.0.6 says it opened the file and gives no handle.
    add("sheet-without-size.xls", "a sheet does not say its size",
        [](Sample& s) { put16(s.bytes, s.record(0x0200), 0x0201); });
    // A sheet of the format's full size in a file of a few kilobytes: freexl would make room for
    // 16 million cells.
    add("sheet-dimensions.xls", "more cells than this program reads", [](Sample& s) {
        put32(s.bytes, s.body(0x0200) + 4, 65536);
        put16(s.bytes, s.body(0x0200) + 10, 256);
    });
    return cases;
}

QByteArray DeepXlsx(int depth)
{
    WorkbookFixtures::RawXlsx book;
    book.sheetData = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" + QByteArray("<r>").repeated(depth)
                     + QByteArray("</r>").repeated(depth) + "</is></c></row>";
    book.cellFormats = {0};
    return rawXlsx(book);
}

QByteArray SharedTextAmplifier(int textChars, int columns, int rows)
{
    WorkbookFixtures::RawXlsx book;
    book.sharedStrings = "<si><t>" + QByteArray(textChars, 'x') + "</t></si>";
    QByteArray row;
    for (int c = 0; c < columns; ++c)
        row += "<c t=\"s\"><v>0</v></c>";
    for (int r = 1; r <= rows; ++r)
        book.sheetData += "<row r=\"" + QByteArray::number(r) + "\">" + row + "</row>";
    book.cellFormats = {0};
    return rawXlsx(book);
}

} // namespace HostileFiles
