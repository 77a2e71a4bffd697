#include "import/HostileFiles.h"

#include "import/BiffWriter.h"
#include "import/WorkbookFixtures.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <random>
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
    add("stream-version.xls", "of no version", [](Sample& s) { put16(s.bytes, s.body(0x0809), 0x0200); });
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
    // A worksheet without its size record.
    // Records after a password record are enciphered.
    add("password.xls", "it is protected with a password", [](Sample& s) { put16(s.bytes, s.record(0x0042), 0x002F); });
    add("sheet-without-size.xls", "a sheet does not say its size",
        [](Sample& s) { put16(s.bytes, s.record(0x0200), 0x0201); });
    // A sheet of the format's full size in a file of a few kilobytes: 16 million cells declared.
    add("sheet-dimensions.xls", "more cells than this program reads", [](Sample& s) {
        put32(s.bytes, s.body(0x0200) + 4, 65536);
        put16(s.bytes, s.body(0x0200) + 10, 256);
    });

    // Files written for the lie: a workbook of one sheet, changed by `lie` before it is written.
    const auto written = [&](const char* name, const char* says,
                             const std::function<QByteArray(BiffWriter&, BiffWriter::Sheet&)>& lie) {
        BiffWriter book;
        BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Recipients"));
        sheet.Text(0, 0, QStringLiteral("Name"));
        sheet.Text(1, 0, QStringLiteral("Smith"));
        cases.append({QString::fromLatin1(name), lie(book, sheet), QString::fromLatin1(says)});
    };
    // A second stream in the workbook stream's sectors.
    written("streams-share-sectors.xls", "two of its sector chains share a sector",
        [](BiffWriter& book, BiffWriter::Sheet&) {
            return BiffWriter::Compound(
                {{QStringLiteral("Workbook"), book.Stream()}, {QStringLiteral("Other"), {}, 0}});
        });
    // A cell beyond the format's last column, IV, in a sheet that says it uses one column: once
    // read after 65,535 empty ones.
    written("column-beyond-format.xls", "a cell lies beyond the 256 columns of the format",
        [](BiffWriter& book, BiffWriter::Sheet& sheet) {
            sheet.Text(2, 0xFFFF, QStringLiteral("far"));
            QByteArray stream = book.Stream();
            for (qsizetype at = 0; at + 4 <= stream.size(); at += 4 + get16(stream, at + 2))
                if (get16(stream, at) == 0x0200)
                    put16(stream, at + 4 + 10, 1); // DIMENSION: the column after the last
            return BiffWriter::Compound({{QStringLiteral("Workbook"), stream}});
        });
    // A shared-text table of three texts among a sheet's records, and a cell naming its third: the
    // check counted that table while the reader read the workbook's own, of two, and the cell was
    // read blank.
    written("shared-table-in-sheet.xls", "a shared-text table stands among the records of a sheet",
        [](BiffWriter& book, BiffWriter::Sheet& sheet) {
            sheet.Record(0x00FC, QByteArray("\x03\0\0\0\x03\0\0\0\x01\0\0A\x01\0\0B\x01\0\0C", 20));
            sheet.Record(0x00FD, QByteArray("\x02\0\x01\0\0\0\x02\0\0\0", 10)); // B3: text 2
            return book.File();
        });
    // A formula's text result whose STRING record says 20 characters and holds 5: once read as the
    // five, whole.
    written("formula-text-cut.xls", "a formula's text result is longer than its records hold",
        [](BiffWriter& book, BiffWriter::Sheet& sheet) {
            sheet.FormulaTextRecords(2, 0, QByteArray("\x14\0\0Smith", 8));
            return book.File();
        });
    cases.append({QStringLiteral("formula-text-half-character.xls"), FormulaTextEndingInsideACharacter(true),
        QStringLiteral("a record of a formula's text result ends inside a character")});
    // The same in Excel 5, in Shift JIS: 20 bytes said, the 8 of four characters held.
    BiffWriter cut;
    cut.SetBiff5(932, "windows-932");
    BiffWriter::Sheet& cutSheet = cut.AddSheet(QStringLiteral("Recipients"));
    cutSheet.Text(0, 0, QStringLiteral("Name"));
    cutSheet.FormulaTextRecords(1, 0, QByteArray("\x14\0\x8E\x52\x93\x63\x91\xBE\x98\x59", 10));
    cases.append({QStringLiteral("formula-text-cut-biff5.xls"), cut.File(),
        QStringLiteral("a formula's text result is longer than its records hold")});
    // A BIFF5 workbook in a code page the program has no converter for (Korean Johab).
    BiffWriter johab;
    johab.SetBiff5(1361, "windows-1252");
    johab.AddSheet(QStringLiteral("Recipients")).Text(0, 0, QStringLiteral("Name"));
    cases.append({QStringLiteral("code-page-unknown.xls"), johab.File(),
        QStringLiteral("the code page 1361, which this program cannot read")});
    return cases;
}

QByteArray FormulaTextEndingInsideACharacter(bool file)
{
    BiffWriter book;
    BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Recipients"));
    sheet.Text(0, 0, QStringLiteral("Name"));
    sheet.Text(1, 0, QStringLiteral("Smith"));
    sheet.FormulaTextRecords(2, 0, QByteArray("\x08\0\x01T\0a\0n\0a\0k\0a\0r", 16), {QByteArray("\0o\0u\0", 5)});
    return file ? book.File() : book.Stream();
}

QByteArray EntriesOnOneChain(int entries, qsizetype streamBytes, bool shared)
{
    BiffWriter book;
    BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    sheet.Text(0, 0, QStringLiteral("Name"));
    sheet.Text(1, 0, QStringLiteral("Smith"));
    QByteArray stream = book.Stream();
    // Records readers pass over, after the last sheet.
    while (stream.size() + 4 < streamBytes) {
        const qsizetype body = std::min<qsizetype>(8224, streamBytes - stream.size() - 4);
        QByteArray head(4, '\0');
        qToLittleEndian<quint16>(0x00EB, head.data());
        qToLittleEndian<quint16>(quint16(body), head.data() + 2);
        stream += head + QByteArray(body, '\0');
    }
    QList<BiffWriter::CompoundEntry> list {{QStringLiteral("Workbook"), stream}};
    for (int i = 0; i < entries; ++i)
        list.append(
            shared ? BiffWriter::CompoundEntry {QStringLiteral("S%1").arg(i), {}, 0} : BiffWriter::CompoundEntry {});
    return BiffWriter::Compound(list);
}

QByteArray SparseRowsXls(int rows, int column)
{
    BiffWriter book;
    BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    for (int r = 0; r < rows; ++r)
        sheet.Text(r, column, QStringLiteral("Smith"));
    return book.File();
}

QByteArray SparseRowsXlsx(int rows, const QByteArray& column)
{
    WorkbookFixtures::RawXlsx book;
    book.sharedStrings = "<si><t>Smith</t></si>";
    book.cellFormats = {0};
    const QByteArray pad(3 - std::min<qsizetype>(3, column.size()), ' ');
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        book.sheetData
            += "<row r=\"" + n + "\"><c r=\"" + column + n + "\"" + pad + pad + " t=\"s\"><v>0</v></c></row>";
    }
    return rawXlsx(book);
}

QByteArray EmptySharedTexts(quint32 empties)
{
    BiffWriter book;
    book.AddSheet(QStringLiteral("Sheet1")).Text(0, 0, QStringLiteral("Smith"));
    book.AddEmptySharedTexts(empties);
    return book.File();
}

QByteArray PlainSharedTexts(qsizetype bytes, int* rows)
{
    BiffWriter book;
    BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    // Each text: a count, a flags byte and ten characters of two bytes, and the cell naming it.
    const qsizetype texts = bytes / (23 + 14);
    if (rows)
        *rows = int((texts + 255) / 256);
    for (qsizetype i = 0; i < texts; ++i)
        sheet.Text(int(i / 256), int(i % 256), QStringLiteral("T%1").arg(i, 9, 10, QLatin1Char('0')));
    return book.File();
}

QByteArray SharedTextsOverContinues(unsigned seed, QStringList* texts)
{
    std::mt19937 random(seed);
    const QString narrow = QStringLiteral("0123456789abcdefXYZ \u00e9\u00fc");
    const QString wide = QStringLiteral("\u03a9\u20ac\u00e9a1");
    BiffWriter book;
    book.SplitSharedTexts(16 + int(random() % 300));
    BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    const int count = 2 + int(random() % 12);
    QStringList written;
    for (int i = 0; i < count; ++i) {
        QString text;
        if (i == 1) {
            text = QStringLiteral("8001");
        } else {
            const int length = int(random() % 4 == 0 ? random() % 2000 : random() % 40);
            const QString& from = random() % 3 == 0 ? wide : narrow;
            for (int k = 0; k < length; ++k)
                text += from[qsizetype(random() % quint32(from.size()))];
            text += QString::number(i); // each text its own
        }
        const int runs = random() % 2 ? int(random() % 40) : 0;
        const int phoneticBytes = random() % 2 ? int(random() % 600) : 0;
        sheet.RichText(i, 0, text, runs, phoneticBytes);
        written << text;
    }
    if (texts)
        *texts = written;
    return book.File();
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

QByteArray NamespaceAmplifier(int addressBytes, int elements)
{
    WorkbookFixtures::RawXlsx book;
    book.cellFormats = {0};
    book.change = [=](const QString& part, QByteArray& xml) {
        if (part != QLatin1String("xl/worksheets/sheet1.xml"))
            return;
        xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:x=\"urn:"
            + QByteArray(addressBytes, 'x') + "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
            + QByteArray("<x:a x:b=\"1\"/>").repeated(elements) + "</sheetData></worksheet>";
    };
    return rawXlsx(book);
}

QByteArray ManyAttributes(const QString& part, int attributes, bool plain)
{
    // Names of a letter and up to two letters or digits: "a", "ab", "a0b" ...
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const char kMore[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray tag = "<z";
    for (int i = 0; i < attributes; ++i) {
        tag += ' ';
        tag += kLetters[i % 52];
        for (int rest = i / 52; rest > 0; rest /= 62)
            tag += kMore[rest % 62];
        tag += "=\"\"";
    }
    tag += "/>";
    if (plain) {
        const qsizetype size = tag.size();
        tag = QByteArray("<z a=\"\"/>").repeated(size / 9) + QByteArray(size % 9, '\n');
    }
    WorkbookFixtures::RawXlsx book;
    book.cellFormats = {0};
    book.sharedStrings = "<si><t>a</t></si>";
    book.sheetData = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    book.change = [&](const QString& name, QByteArray& xml) {
        if (name != part)
            return;
        // Right inside the root element, where every reader of a part reads.
        const qsizetype root = xml.indexOf('<', xml.startsWith("<?") ? xml.indexOf("?>") + 2 : 0);
        xml.insert(xml.indexOf('>', root) + 1, tag);
    };
    return rawXlsx(book);
}

MarkedXlsx ByteOrderMarks(qsizetype offset)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    // A part of cells opened and closed so, marked at the start of the first and at `offset`.
    struct Part
    {
        QByteArray xml;
        QStringList cells;
    };
    const auto part
        = [&](const QByteArray& head, const QByteArray& open, const QByteArray& close, const QByteArray& tail) {
              Part p {head, {}};
              const auto add = [&](const QByteArray& text) {
                  p.xml += open + text + close;
                  p.cells << QString::fromLatin1(text).replace(QString::fromLatin1(bom), QString(QChar(0xFEFF)));
              };
              add(bom + "start");
              while (offset - p.xml.size() - open.size() > 30000)
                  add(QByteArray(25000, 'y'));
              add(QByteArray(offset - p.xml.size() - open.size(), 'x') + bom + "z");
              if (p.xml.indexOf(bom, offset - 3) != offset)
                  throw std::logic_error("the mark is not where it was put");
              p.xml += tail;
              return p;
          };
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const Part strings = part("<?xml version=\"1.0\"?><sst " + ns + ">", "<si><t>", "</t></si>", "</sst>");
    QByteArray sharedCells;
    for (qsizetype i = 0; i < strings.cells.size(); ++i)
        sharedCells += "<c t=\"s\"><v>" + QByteArray::number(i) + "</v></c>";
    const Part sheet
        = part("<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>", "<row><c t=\"inlineStr\"><is><t>",
            "</t></is></c></row>", "<row>" + sharedCells + "</row></sheetData></worksheet>");
    WorkbookFixtures::RawXlsx book;
    book.cellFormats = {0};
    book.sharedStrings = "<si><t>a</t></si>";
    book.change = [&](const QString& name, QByteArray& xml) {
        if (name == u"xl/worksheets/sheet1.xml")
            xml = sheet.xml;
        else if (name == u"xl/sharedStrings.xml")
            xml = strings.xml;
    };
    return {rawXlsx(book), sheet.cells + strings.cells};
}

} // namespace HostileFiles
