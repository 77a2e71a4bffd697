// Dumps the records of an older-format workbook (.xls), the first step from a customer's workbook
// that reads wrongly to a test case (docs/import.md): which stream the program reads, every record
// of it with its offset, type, name, length and first bytes, what the structure check says of it,
// and with --cells every cell as the program's reader gives it. A damaged file is dumped as far as
// it can be followed. The output holds the workbook's texts: keep it, like the file, out of the
// repository.
//
// Usage: twk_xls_records [--cells] [--full] workbook.xls
//   --cells  the cells of every sheet, as the reader gives them
//   --full   every byte of every record, not only its first 32
#include "import/ByteReads.h"
#include "import/CellText.h"
#include "import/CompoundFile.h"
#include "import/WorkbookSource.h"
#include "import/XlsCells.h"
#include "import/XlsStructure.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

using ByteReads::U16;
using ByteReads::U32;

// The records a workbook of Excel 5 to 2003 holds most often.
const char* recordName(quint16 type)
{
    switch (type) {
    case 0x0006:
        return "FORMULA";
    case 0x000A:
        return "EOF";
    case 0x000C:
        return "CALCCOUNT";
    case 0x000D:
        return "CALCMODE";
    case 0x0012:
        return "PROTECT";
    case 0x0017:
        return "EXTERNSHEET";
    case 0x0018:
        return "NAME";
    case 0x0022:
        return "DATEMODE";
    case 0x002F:
        return "FILEPASS";
    case 0x0031:
        return "FONT";
    case 0x003C:
        return "CONTINUE";
    case 0x003D:
        return "WINDOW1";
    case 0x0040:
        return "BACKUP";
    case 0x0042:
        return "CODEPAGE";
    case 0x0055:
        return "DEFCOLWIDTH";
    case 0x005C:
        return "WRITEACCESS";
    case 0x007D:
        return "COLINFO";
    case 0x0085:
        return "BOUNDSHEET";
    case 0x0092:
        return "PALETTE";
    case 0x00BD:
        return "MULRK";
    case 0x00BE:
        return "MULBLANK";
    case 0x00D6:
        return "RSTRING";
    case 0x00D7:
        return "DBCELL";
    case 0x00E0:
        return "XF";
    case 0x00E1:
        return "INTERFACEHDR";
    case 0x00E2:
        return "INTERFACEEND";
    case 0x00E5:
        return "MERGEDCELLS";
    case 0x00EB:
        return "MSODRAWINGGROUP";
    case 0x00EC:
        return "MSODRAWING";
    case 0x00FC:
        return "SST";
    case 0x00FD:
        return "LABELSST";
    case 0x00FF:
        return "EXTSST";
    case 0x013D:
        return "TABID";
    case 0x0160:
        return "USESELFS";
    case 0x0161:
        return "DSF";
    case 0x01AE:
        return "SUPBOOK";
    case 0x01B6:
        return "TXO";
    case 0x0200:
        return "DIMENSION";
    case 0x0201:
        return "BLANK";
    case 0x0203:
        return "NUMBER";
    case 0x0204:
        return "LABEL";
    case 0x0205:
        return "BOOLERR";
    case 0x0207:
        return "STRING";
    case 0x0208:
        return "ROW";
    case 0x020B:
        return "INDEX";
    case 0x0221:
        return "ARRAY";
    case 0x0225:
        return "DEFAULTROWHEIGHT";
    case 0x023E:
        return "WINDOW2";
    case 0x027E:
        return "RK";
    case 0x0293:
        return "STYLE";
    case 0x041E:
        return "FORMAT";
    case 0x04BC:
        return "SHRFMLA";
    case 0x0809:
        return "BOF";
    case 0x0862:
        return "SHEETLAYOUT";
    case 0x0867:
        return "SHEETPROTECTION";
    default:
        return "";
    }
}

bool isCell(quint16 type)
{
    switch (type) {
    case 0x0006:
    case 0x00BD:
    case 0x00BE:
    case 0x00D6:
    case 0x00FD:
    case 0x0201:
    case 0x0203:
    case 0x0204:
    case 0x0205:
    case 0x027E:
        return true;
    default:
        return false;
    }
}

// What a record says, where it is short to say: a cell's address, a sheet's start, a count.
QString summary(quint16 type, QByteArrayView b)
{
    if (isCell(type) && b.size() >= 4)
        return ColumnLetters(U16(b, 2)) + QString::number(U16(b, 0) + 1);
    switch (type) {
    case 0x0809:
        return QStringLiteral("version %1, kind %2")
            .arg(U16(b, 0), 4, 16, QLatin1Char('0'))
            .arg(U16(b, 2), 4, 16, QLatin1Char('0'));
    case 0x0042:
        return QStringLiteral("code page %1").arg(U16(b, 0));
    case 0x0085:
        return QStringLiteral("sheet at %1").arg(U32(b, 0));
    case 0x00FC:
        return QStringLiteral("%1 texts").arg(U32(b, 4));
    case 0x0022:
        return QStringLiteral("1904 dates: %1").arg(U16(b, 0));
    default:
        return QString();
    }
}

// A text of the workbook as the terminal is to show it: control characters (escape sequences, bell,
// backspace, C1 controls) as escapes, a NUL as \0 rather than the end of the text, a backslash
// doubled, so that what is shown is what the file holds and nothing of it acts on the terminal.
QByteArray printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case 0:
            out += QStringLiteral("\\0");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            if (c.category() == QChar::Other_Control)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out.toUtf8();
}

QByteArray hex(QByteArrayView b, bool full)
{
    const QByteArrayView shown = full ? b : b.first(std::min<qsizetype>(b.size(), 32));
    QByteArray out = shown.toByteArray().toHex(' ');
    if (shown.size() < b.size())
        out += " ...";
    return out;
}

void cells(const QString& path)
{
    QString error;
    const std::unique_ptr<WorkbookSource> book = WorkbookSource::Open(path, &error);
    if (!book) {
        std::printf("\nThe reader refuses it: %s\n", printable(error).constData());
        return;
    }
    for (int s = 0; s < book->SheetNames().size(); ++s) {
        std::printf("\nSheet %d \"%s\"\n", s + 1, printable(book->SheetNames().at(s)).constData());
        if (!book->StartSheet(s, &error)) {
            std::printf("  %s\n", printable(error).constData());
            error.clear();
            continue;
        }
        qint64 row = 0;
        std::vector<RowCell> rowCells;
        while (book->NextRow(row, rowCells, &error))
            for (const RowCell& cell : rowCells) {
                const char* kinds[] = {"empty", "text", "number", "boolean", "date", "unreadable"};
                const QString text
                    = cell.value.kind == SheetCell::Kind::Unreadable ? cell.value.text : CellText(cell.value);
                std::printf("  %-8s %-10s %s\n", qPrintable(ColumnLetters(cell.column) + QString::number(row)),
                    kinds[int(cell.value.kind)], printable(text).constData());
            }
        if (!error.isEmpty()) {
            std::printf("  %s\n", printable(error).constData());
            error.clear();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool withCells = arguments.removeAll(QStringLiteral("--cells")) > 0;
    const bool full = arguments.removeAll(QStringLiteral("--full")) > 0;
    if (arguments.size() != 1) {
        std::fprintf(stderr, "Usage: twk_xls_records [--cells] [--full] workbook.xls\n");
        return 2;
    }
    const QString path = arguments.first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", printable(path).constData(), printable(file.errorString()).constData());
        return 1;
    }
    const QByteArray bytes = file.readAll();
    QString why;
    CompoundFile compound;
    if (!compound.Open(bytes, &why)) {
        std::printf("Compound file: %s\n", printable(why).constData());
        return 1;
    }
    QByteArray stream;
    QString name;
    for (const QString& candidate : {QStringLiteral("Workbook"), QStringLiteral("Book")})
        if (name.isEmpty() && compound.Stream({candidate}, stream, &why))
            name = candidate;
    if (name.isEmpty()) {
        std::printf("Compound file: %s\n", printable(why).constData());
        return 1;
    }
    const bool biff8 = U16(stream, 0) == 0x0809 && U16(stream, 4) == 0x0600;
    std::printf("Stream \"%s\" (the program reads \"Workbook\" where both are), %lld bytes, %s, code page %u\n",
        qPrintable(name), static_cast<long long>(stream.size()), biff8 ? "BIFF8" : "BIFF5",
        unsigned(XlsCells::CodePageOf(stream)));
    std::printf("\n%-8s %-6s %-16s %-6s %-28s %s\n", "offset", "type", "name", "length", "says", "bytes");
    int depth = 0;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = U16(stream, at);
        const qsizetype length = U16(stream, at + 2);
        const QByteArrayView body = QByteArrayView(stream).sliced(at + 4, std::min(length, stream.size() - at - 4));
        if (type == 0x000A)
            --depth;
        std::printf("%08llx %s%04x   %-16s %-6lld %-28s %s\n", static_cast<unsigned long long>(at),
            QByteArray(std::max(depth, 0) * 2, ' ').constData(), type, recordName(type), static_cast<long long>(length),
            qPrintable(summary(type, body)), hex(body, full).constData());
        if (type == 0x0809)
            ++depth;
        if (body.size() < length) {
            std::printf("         (the record runs past the end of the stream)\n");
            break;
        }
        at += 4 + length;
    }
    why.clear();
    std::printf("\nStructure check: %s\n",
        XlsStructure::CheckRecords(stream, &why) ? "passes"
                                                 : printable(QStringLiteral("refuses it: ") + why).constData());
    if (withCells)
        cells(path);
    return 0;
}
