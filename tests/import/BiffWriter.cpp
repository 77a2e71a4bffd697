#include "import/BiffWriter.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

void put16(QByteArray& b, quint16 v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

void putDouble(QByteArray& b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char x[8];
    qToLittleEndian(bits, x);
    b.append(x, 8);
}

void record(QByteArray& stream, quint16 type, const QByteArray& body)
{
    put16(stream, type);
    put16(stream, static_cast<quint16>(body.size()));
    stream.append(body);
}

// Text as BIFF8 keeps it: a count, a flag byte (1 = two bytes a character) and UTF-16LE.
QByteArray unicode(const QString& text, bool shortCount)
{
    QByteArray b;
    if (shortCount)
        b.append(static_cast<char>(text.size()));
    else
        put16(b, static_cast<quint16>(text.size()));
    b.append('\x01');
    for (const QChar c : text)
        put16(b, c.unicode());
    return b;
}

QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return b;
}

QByteArray xf(quint16 format)
{
    QByteArray b;
    put16(b, 0);      // font
    put16(b, format); // number format
    put16(b, 0x0001); // locked cell, parent style 0
    b.append(QByteArray(14, '\0'));
    return b;
}

constexpr quint32 kEnd = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr int kSector = 512;

QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e;
    for (const QChar c : name)
        put16(e, c.unicode());
    e.append(QByteArray(64 - e.size(), '\0'));
    put16(e, name.isEmpty() ? 0 : static_cast<quint16>((name.size() + 1) * 2));
    e.append(static_cast<char>(type));
    e.append(static_cast<char>(1)); // black
    put32(e, kFree);                // left sibling
    put32(e, kFree);                // right sibling
    put32(e, child);
    e.append(QByteArray(16 + 4 + 16, '\0')); // class id, state, times
    put32(e, start);
    put32(e, size);
    put32(e, 0);
    return e;
}

} // namespace

BiffWriter::Sheet& BiffWriter::AddSheet(const QString& name)
{
    sheets_.push_back(Sheet(*this, name));
    return sheets_.back();
}

quint32 BiffWriter::shared(const SharedText& text)
{
    const qsizetype i = strings_.indexOf(text);
    if (i >= 0)
        return static_cast<quint32>(i);
    strings_.append(text);
    return static_cast<quint32>(strings_.size() - 1);
}

void BiffWriter::Sheet::cell(int row, int column)
{
    rows_ = std::max(rows_, row + 1);
    columns_ = std::max(columns_, column + 1);
}

namespace {
QByteArray cellHead(int row, int column, quint16 xfIndex)
{
    QByteArray b;
    put16(b, static_cast<quint16>(row));
    put16(b, static_cast<quint16>(column));
    put16(b, xfIndex);
    return b;
}

QByteArray formula(int row, int column, const QByteArray& result)
{
    QByteArray b = cellHead(row, column, 0);
    b.append(result);
    put16(b, 0);         // flags
    put32(b, 0);         // cache
    put16(b, 3);         // expression: the integer 1
    b.append('\x1E');
    put16(b, 1);
    return b;
}
} // namespace

void BiffWriter::Sheet::Text(int row, int column, const QString& text)
{
    cell(row, column);
    QByteArray b = cellHead(row, column, 0);
    put32(b, book_.shared({text}));
    record(records_, 0x00FD, b);
}

void BiffWriter::Sheet::RichText(int row, int column, const QString& text, int runs, int phoneticBytes)
{
    cell(row, column);
    QByteArray b = cellHead(row, column, 0);
    put32(b, book_.shared({text, runs, phoneticBytes}));
    record(records_, 0x00FD, b);
}

void BiffWriter::Sheet::Label(int row, int column, const QString& text)
{
    cell(row, column);
    record(records_, 0x0204, cellHead(row, column, 0) + unicode(text, false));
}

void BiffWriter::Sheet::Number(int row, int column, double value)
{
    cell(row, column);
    QByteArray b = cellHead(row, column, 0);
    putDouble(b, value);
    record(records_, 0x0203, b);
}

void BiffWriter::Sheet::Date(int row, int column, double serial)
{
    cell(row, column);
    QByteArray b = cellHead(row, column, 1);
    putDouble(b, serial);
    record(records_, 0x0203, b);
}

void BiffWriter::Sheet::DateTime(int row, int column, double serial)
{
    cell(row, column);
    QByteArray b = cellHead(row, column, 2);
    putDouble(b, serial);
    record(records_, 0x0203, b);
}

void BiffWriter::Sheet::Rk(int row, int column, quint32 rk, quint16 xf)
{
    cell(row, column);
    QByteArray b = cellHead(row, column, xf);
    put32(b, rk);
    record(records_, 0x027E, b);
}

void BiffWriter::Sheet::MulRk(int row, int firstColumn, const QList<quint32>& rks)
{
    cell(row, firstColumn + int(rks.size()) - 1);
    QByteArray b;
    put16(b, static_cast<quint16>(row));
    put16(b, static_cast<quint16>(firstColumn));
    for (const quint32 rk : rks) {
        put16(b, 0);
        put32(b, rk);
    }
    put16(b, static_cast<quint16>(firstColumn + rks.size() - 1));
    record(records_, 0x00BD, b);
}

void BiffWriter::Sheet::Blanks(int row, int firstColumn, int count)
{
    cell(row, firstColumn + count - 1);
    if (count == 1) {
        record(records_, 0x0201, cellHead(row, firstColumn, 0));
        return;
    }
    QByteArray b;
    put16(b, static_cast<quint16>(row));
    put16(b, static_cast<quint16>(firstColumn));
    for (int i = 0; i < count; ++i)
        put16(b, 0);
    put16(b, static_cast<quint16>(firstColumn + count - 1));
    record(records_, 0x00BE, b);
}

void BiffWriter::Sheet::Boolean(int row, int column, bool value)
{
    cell(row, column);
    QByteArray b = cellHead(row, column, 0);
    b.append(value ? '\x01' : '\x00');
    b.append('\x00');
    record(records_, 0x0205, b);
}

void BiffWriter::Sheet::ErrorValue(int row, int column, quint8 errorCode)
{
    cell(row, column);
    QByteArray b = cellHead(row, column, 0);
    b.append(static_cast<char>(errorCode));
    b.append('\x01');
    record(records_, 0x0205, b);
}

void BiffWriter::Sheet::FormulaNumber(int row, int column, double result)
{
    cell(row, column);
    QByteArray value;
    putDouble(value, result);
    record(records_, 0x0006, formula(row, column, value));
}

void BiffWriter::Sheet::FormulaText(int row, int column, const QString& result)
{
    cell(row, column);
    record(records_, 0x0006, formula(row, column, QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8)));
    record(records_, 0x0207, unicode(result, false));
}

void BiffWriter::Sheet::FormulaError(int row, int column, quint8 errorCode)
{
    cell(row, column);
    QByteArray value("\x02\x00", 2);
    value.append(static_cast<char>(errorCode));
    value.append(QByteArray("\x00\x00\x00\xFF\xFF", 5));
    record(records_, 0x0006, formula(row, column, value));
}

// The SST record and its CONTINUE records.
QByteArray BiffWriter::sharedTexts() const
{
    QList<QByteArray> pieces{QByteArray()};
    const qsizetype most = sharedPiece_ > 0 ? sharedPiece_ : 8224;
    const auto room = [&] { return most - pieces.last().size(); };
    // Bytes that may break anywhere: counts, runs, phonetic blocks.
    const auto bytes = [&](const QByteArray& b) {
        for (const char c : b) {
            if (room() <= 0)
                pieces.append(QByteArray());
            pieces.last().append(c);
        }
    };
    QByteArray counts;
    put32(counts, static_cast<quint32>(strings_.size()));
    put32(counts, static_cast<quint32>(strings_.size()));
    bytes(counts);
    for (const SharedText& s : strings_) {
        const bool narrow = sharedPiece_ > 0 && std::all_of(s.text.cbegin(), s.text.cend(), [](QChar c) { return c.unicode() < 0x100; });
        QByteArray head;
        put16(head, static_cast<quint16>(s.text.size()));
        head.append(static_cast<char>((narrow ? 0 : 0x01) | (s.runs > 0 ? 0x08 : 0) | (s.phoneticBytes > 0 ? 0x04 : 0)));
        if (s.runs > 0)
            put16(head, static_cast<quint16>(s.runs));
        if (s.phoneticBytes > 0)
            put32(head, static_cast<quint32>(s.phoneticBytes));
        bytes(head);
        const int width = narrow ? 1 : 2;
        for (const QChar c : s.text) {
            if (room() < width) {
                pieces.append(QByteArray());
                pieces.last().append(narrow ? '\x00' : '\x01');
            }
            if (narrow)
                pieces.last().append(static_cast<char>(c.unicode()));
            else
                put16(pieces.last(), c.unicode());
        }
        QByteArray runs;
        for (int r = 0; r < s.runs; ++r) {
            put16(runs, static_cast<quint16>(std::min<qsizetype>(r, s.text.size()))); // first character
            put16(runs, static_cast<quint16>(r % 4));                                 // font
        }
        bytes(runs);
        QByteArray phonetic;
        for (int p = 0; p < s.phoneticBytes; ++p)
            phonetic.append(static_cast<char>(p == 0 ? 0x01 : 0x30 + p % 10));
        bytes(phonetic);
    }
    QByteArray out;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        record(out, i == 0 ? 0x00FC : 0x003C, pieces[i]);
    return out;
}

QByteArray BiffWriter::workbookStream() const
{
    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray codepage;
    put16(codepage, 0x04B0);
    record(globals, 0x0042, codepage);
    QByteArray datemode;
    put16(datemode, date1904_ ? 1 : 0);
    record(globals, 0x0022, datemode);
    record(globals, 0x00E0, xf(0));  // General
    record(globals, 0x00E0, xf(14)); // m/d/yyyy
    record(globals, 0x00E0, xf(22)); // m/d/yy h:mm
    QList<qsizetype> offsetAt;
    for (const Sheet& sheet : sheets_) {
        QByteArray b;
        put32(b, 0); // patched below
        b.append('\0');
        b.append('\0');
        b.append(unicode(sheet.name_, true));
        offsetAt.append(globals.size() + 4);
        record(globals, 0x0085, b);
    }
    globals.append(sharedTexts());
    // The compound file keeps streams under 4096 bytes in a mini stream this writer does not make:
    // a drawing-group record that readers pass over brings the stream above that size.
    const qsizetype sheetsSize = [this] {
        qsizetype n = 0;
        for (const Sheet& s : sheets_)
            n += s.records_.size() + 20 + 18 + 4 + 20;
        return n;
    }();
    const qsizetype missing = 4200 - (globals.size() + 4 + sheetsSize);
    if (missing > 4)
        record(globals, 0x00EB, QByteArray(missing, '\0'));
    record(globals, 0x000A, {});

    QByteArray stream = globals;
    for (size_t i = 0; i < sheets_.size(); ++i) {
        const Sheet& sheet = sheets_[i];
        qToLittleEndian(static_cast<quint32>(stream.size()), stream.data() + offsetAt[static_cast<qsizetype>(i)]);
        record(stream, 0x0809, bof(0x0010));
        QByteArray dims;
        put32(dims, 0);
        put32(dims, static_cast<quint32>(sheet.rows_));
        put16(dims, 0);
        put16(dims, static_cast<quint16>(sheet.columns_));
        put16(dims, 0);
        record(stream, 0x0200, dims);
        stream.append(sheet.records_);
        record(stream, 0x000A, {});
    }
    return stream;
}

QByteArray BiffWriter::File() const
{
    QByteArray stream = workbookStream();
    const quint32 streamSize = static_cast<quint32>(stream.size());
    stream.append(QByteArray((kSector - stream.size() % kSector) % kSector, '\0'));
    const quint32 streamSectors = static_cast<quint32>(stream.size() / kSector);
    quint32 fatSectors = 1;
    while (fatSectors * (kSector / 4) < streamSectors + 1 + fatSectors)
        ++fatSectors;
    const quint32 directorySector = streamSectors;
    const quint32 firstFat = directorySector + 1;

    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 0x0009);
    put16(header, 0x0006);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);
    put32(header, fatSectors);
    put32(header, directorySector);
    put32(header, 0);
    put32(header, 0x1000);
    put32(header, kEnd); // no mini FAT
    put32(header, 0);
    put32(header, kEnd); // no DIFAT sectors
    put32(header, 0);
    for (quint32 i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? firstFat + i : kFree);

    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    directory.append(directoryEntry(QStringLiteral("Workbook"), 2, kFree, 0, streamSize));
    directory.append(directoryEntry(QString(), 0, kFree, 0, 0));
    directory.append(directoryEntry(QString(), 0, kFree, 0, 0));

    QByteArray fat;
    for (quint32 i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? i + 1 : kEnd);
    put32(fat, kEnd); // directory
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, kFatSector);
    while (fat.size() < static_cast<qsizetype>(fatSectors) * kSector)
        put32(fat, kFree);

    return header + stream + directory + fat;
}

bool BiffWriter::Write(const QString& path) const
{
    const QByteArray bytes = File();
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
