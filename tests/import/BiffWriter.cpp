#include "import/BiffWriter.h"

#include <QFile>
#include <QStringEncoder>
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

QByteArray bof(quint16 kind, bool biff5)
{
    QByteArray b;
    put16(b, biff5 ? 0x0500 : 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    if (!biff5) {
        put32(b, 0);
        put32(b, 0x06);
    }
    return b;
}

QByteArray xf(quint16 format, bool biff5)
{
    QByteArray b;
    put16(b, 0); // font
    put16(b, format); // number format
    put16(b, 0x0001); // locked cell, parent style 0
    b.append(QByteArray(biff5 ? 10 : 14, '\0'));
    return b;
}

constexpr quint32 kEnd = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr int kSector = 512;

QByteArray directoryEntry(const QString& name, quint8 type, quint32 right, quint32 child, quint32 start, quint32 size)
{
    QByteArray e;
    for (const QChar c : name)
        put16(e, c.unicode());
    e.append(QByteArray(64 - e.size(), '\0'));
    put16(e, name.isEmpty() ? 0 : static_cast<quint16>((name.size() + 1) * 2));
    e.append(static_cast<char>(type));
    e.append(static_cast<char>(1)); // black
    put32(e, kFree); // left sibling
    put32(e, right); // right sibling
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
    const bool plain = text.runs == 0 && text.phoneticBytes == 0;
    if (plain) {
        if (const auto found = plainStrings_.constFind(text.text); found != plainStrings_.cend())
            return *found;
    } else if (const qsizetype i = strings_.indexOf(text); i >= 0) {
        return static_cast<quint32>(i);
    }
    strings_.append(text);
    if (plain)
        plainStrings_.insert(text.text, static_cast<quint32>(strings_.size() - 1));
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
    put16(b, 0); // flags
    put32(b, 0); // cache
    put16(b, 3); // expression: the integer 1
    b.append('\x1E');
    put16(b, 1);
    return b;
}
} // namespace

void BiffWriter::Sheet::Text(int row, int column, const QString& text)
{
    if (book_.biff5_) // no shared texts before BIFF8
        return Label(row, column, text);
    cell(row, column);
    QByteArray b = cellHead(row, column, 0);
    put32(b, book_.shared({text}));
    record(records_, 0x00FD, b);
}

void BiffWriter::Sheet::RichText(int row, int column, const QString& text, int runs, int phoneticBytes)
{
    if (book_.biff5_)
        return Label(row, column, text);
    cell(row, column);
    QByteArray b = cellHead(row, column, 0);
    put32(b, book_.shared({text, runs, phoneticBytes}));
    record(records_, 0x00FD, b);
}

void BiffWriter::Sheet::Label(int row, int column, const QString& text)
{
    cell(row, column);
    record(records_, 0x0204, cellHead(row, column, 0) + book_.text(text, false));
}

void BiffWriter::Sheet::LabelBytes(int row, int column, const QByteArray& bytes)
{
    cell(row, column);
    QByteArray b = cellHead(row, column, 0);
    put16(b, static_cast<quint16>(bytes.size()));
    record(records_, 0x0204, b + bytes);
}

void BiffWriter::Sheet::Record(quint16 type, const QByteArray& body)
{
    record(records_, type, body);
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
    FormulaTextRecords(row, column, book_.text(result, false));
}

void BiffWriter::Sheet::FormulaTextRecords(
    int row, int column, const QByteArray& body, const QList<QByteArray>& continues)
{
    cell(row, column);
    record(records_, 0x0006, formula(row, column, QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8)));
    record(records_, 0x0207, body);
    for (const QByteArray& piece : continues)
        record(records_, 0x003C, piece);
}

void BiffWriter::Sheet::FormulaError(int row, int column, quint8 errorCode)
{
    cell(row, column);
    QByteArray value("\x02\x00", 2);
    value.append(static_cast<char>(errorCode));
    value.append(QByteArray("\x00\x00\x00\xFF\xFF", 5));
    record(records_, 0x0006, formula(row, column, value));
}

QByteArray BiffWriter::text(const QString& text, bool shortCount) const
{
    if (!biff5_)
        return unicode(text, shortCount);
    QStringEncoder encode(encoding_.constData());
    const QByteArray bytes = encode(text);
    QByteArray b;
    if (shortCount)
        b.append(static_cast<char>(bytes.size()));
    else
        put16(b, static_cast<quint16>(bytes.size()));
    return b + bytes;
}

void BiffWriter::SetBiff5(quint16 codePage, const QByteArray& encoding)
{
    biff5_ = true;
    codePage_ = codePage;
    encoding_ = encoding;
}

// The SST record and its CONTINUE records.
QByteArray BiffWriter::sharedTexts() const
{
    QList<QByteArray> pieces {QByteArray()};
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
    put32(counts, static_cast<quint32>(strings_.size()) + emptyTexts_);
    put32(counts, static_cast<quint32>(strings_.size()) + emptyTexts_);
    bytes(counts);
    for (const SharedText& s : strings_) {
        const bool narrow = sharedPiece_ > 0
            && std::all_of(s.text.cbegin(), s.text.cend(), [](QChar c) { return c.unicode() < 0x100; });
        QByteArray head;
        put16(head, static_cast<quint16>(s.text.size()));
        head.append(
            static_cast<char>((narrow ? 0 : 0x01) | (s.runs > 0 ? 0x08 : 0) | (s.phoneticBytes > 0 ? 0x04 : 0)));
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
            put16(runs, static_cast<quint16>(r % 4)); // font
        }
        bytes(runs);
        QByteArray phonetic;
        for (int p = 0; p < s.phoneticBytes; ++p)
            phonetic.append(static_cast<char>(p == 0 ? 0x01 : 0x30 + p % 10));
        bytes(phonetic);
    }
    // The empty texts after the others, three bytes each (a count of 0 and the flags), in whole records.
    for (qint64 left = qint64(emptyTexts_) * 3; left > 0;) {
        if (room() <= 0)
            pieces.append(QByteArray());
        const qint64 n = std::min<qint64>(left, room());
        pieces.last().append(QByteArray(n, '\0'));
        left -= n;
    }
    QByteArray out;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        record(out, i == 0 ? 0x00FC : 0x003C, pieces[i]);
    return out;
}

QByteArray BiffWriter::Stream() const
{
    QByteArray globals;
    record(globals, 0x0809, bof(0x0005, biff5_));
    if (codePage_ != 0) {
        QByteArray codepage;
        put16(codepage, codePage_);
        record(globals, 0x0042, codepage);
    }
    QByteArray datemode;
    put16(datemode, date1904_ ? 1 : 0);
    record(globals, 0x0022, datemode);
    record(globals, 0x00E0, xf(0, biff5_)); // General
    record(globals, 0x00E0, xf(14, biff5_)); // m/d/yyyy
    record(globals, 0x00E0, xf(22, biff5_)); // m/d/yy h:mm
    QList<qsizetype> offsetAt;
    for (const Sheet& sheet : sheets_) {
        QByteArray b;
        put32(b, 0); // patched below
        b.append('\0');
        b.append('\0');
        b.append(text(sheet.name_, true));
        offsetAt.append(globals.size() + 4);
        record(globals, 0x0085, b);
    }
    if (!biff5_)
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
        record(stream, 0x0809, bof(0x0010, biff5_));
        QByteArray dims;
        if (biff5_) {
            put16(dims, 0);
            put16(dims, static_cast<quint16>(sheet.rows_));
        } else {
            put32(dims, 0);
            put32(dims, static_cast<quint32>(sheet.rows_));
        }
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
    return Compound({{biff5_ ? QStringLiteral("Book") : QStringLiteral("Workbook"), Stream()}});
}

QByteArray BiffWriter::Compound(const QList<CompoundEntry>& entries)
{
    constexpr quint32 kDifatSector = 0xFFFFFFFC;
    constexpr quint32 kPerSector = kSector / 4;
    // Each stream from a sector of its own, one after the other; an entry that shares another's
    // sectors has none of its own.
    QByteArray body;
    QList<quint32> starts, sectors;
    for (const CompoundEntry& e : entries) {
        starts.append(static_cast<quint32>(body.size() / kSector));
        if (e.sameAs < 0) {
            body.append(e.bytes);
            body.append(QByteArray((kSector - e.bytes.size() % kSector) % kSector, '\0'));
        }
        sectors.append(static_cast<quint32>(body.size() / kSector) - starts.last());
    }
    const quint32 streamSectors = static_cast<quint32>(body.size() / kSector);
    // Four entries a directory sector: the root and the entries.
    const quint32 directorySectors = static_cast<quint32>((entries.size() + 1 + 3) / 4);
    // The allocation table covers every sector, its own and those of the list of its sectors beyond
    // the header's 109.
    quint32 fatSectors = 1, difatSectors = 0;
    for (;;) {
        const quint32 difat = fatSectors > 109 ? (fatSectors - 109 + kPerSector - 2) / (kPerSector - 1) : 0;
        const quint32 fat = (streamSectors + directorySectors + fatSectors + difat + kPerSector - 1) / kPerSector;
        if (fat <= fatSectors && difat == difatSectors)
            break;
        fatSectors = std::max(fatSectors, fat);
        difatSectors = difat;
    }
    const quint32 directorySector = streamSectors;
    const quint32 firstFat = directorySector + directorySectors;
    const quint32 firstDifat = firstFat + fatSectors;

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
    put32(header, difatSectors > 0 ? firstDifat : kEnd);
    put32(header, difatSectors);
    for (quint32 i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? firstFat + i : kFree);

    // The root's entries hang from its child as a chain of right siblings, the unused ones left out.
    QList<quint32> nextNamed(entries.size() + 1, kFree); // the directory index of the first named at or after i
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        nextNamed[i] = entries[i].name.isEmpty() ? nextNamed[i + 1] : static_cast<quint32>(i + 1);
    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, kFree, nextNamed[0], kEnd, 0);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const CompoundEntry& e = entries[i];
        const quint32 right = nextNamed[i + 1];
        if (e.name.isEmpty()) {
            directory.append(directoryEntry(QString(), 0, kFree, kFree, 0, 0));
            continue;
        }
        const qsizetype owner = e.sameAs < 0 ? i : e.sameAs;
        directory.append(
            directoryEntry(e.name, 2, right, kFree, starts[owner], static_cast<quint32>(entries[owner].bytes.size())));
    }
    while (directory.size() < static_cast<qsizetype>(directorySectors) * kSector)
        directory.append(directoryEntry(QString(), 0, kFree, kFree, 0, 0));

    QByteArray fat;
    for (qsizetype s = 0; s < entries.size(); ++s)
        for (quint32 i = 0; i < sectors[s]; ++i)
            put32(fat, i + 1 < sectors[s] ? starts[s] + i + 1 : kEnd);
    for (quint32 i = 0; i < directorySectors; ++i)
        put32(fat, i + 1 < directorySectors ? directorySector + i + 1 : kEnd);
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, kFatSector);
    for (quint32 i = 0; i < difatSectors; ++i)
        put32(fat, kDifatSector);
    while (fat.size() < static_cast<qsizetype>(fatSectors) * kSector)
        put32(fat, kFree);

    // The table's sectors past the header's 109, 127 to a sector, each sector's last word its next.
    QByteArray difat;
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 i = 0; i < kPerSector - 1; ++i) {
            const quint32 n = 109 + d * (kPerSector - 1) + i;
            put32(difat, n < fatSectors ? firstFat + n : kFree);
        }
        put32(difat, d + 1 < difatSectors ? firstDifat + d + 1 : kEnd);
    }

    return header + body + directory + fat + difat;
}

bool BiffWriter::Write(const QString& path) const
{
    const QByteArray bytes = File();
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
