#include "import/XlsStructure.h"

#include "import/BiffCodePage.h"
#include "import/BiffSharedTexts.h"
#include "import/ByteReads.h"
#include "import/CompoundFile.h"
#include "import/ImportLimits.h"
#include "import/XlsCells.h"

#include <QtEndian>
#include <algorithm>
#include <optional>
#include <vector>

namespace XlsStructure {

namespace {

using ByteReads::U16;
using ByteReads::U32;
using ByteReads::U8;

constexpr qsizetype kMaxRecordBody = 8224; // the longest record body the format writes
constexpr int kMaxNesting = 8; // sheets, charts inside them, and so on

constexpr int kMaxSheets = 4096;
constexpr quint16 kColumns = 256; // of a sheet of the format

// One record of the workbook stream at `at`: false when the stream has no whole record there.
struct Record
{
    quint16 type = 0;
    QByteArrayView body;
    qsizetype next = 0; // where the record after it begins
};

// A text of a record body at `at`: a count of countBytes, in BIFF8 a flags byte, then characters.
bool textFits(QByteArrayView body, qsizetype at, int countBytes, bool biff8)
{
    const qsizetype count = countBytes == 1 ? U8(body, at) : U16(body, at);
    qsizetype p = at + countBytes;
    qsizetype width = 1;
    if (biff8) {
        if (p >= body.size())
            return count == 0 && p == body.size();
        const quint8 flags = U8(body, p++);
        width = flags & 0x01 ? 2 : 1;
        if (flags & 0x08)
            p += 2;
        if (flags & 0x04)
            p += 4;
    }
    return p + count * width <= body.size();
}

// The bytes of a text before BIFF8, as textFits found them fit.
QByteArrayView textBytes(QByteArrayView body, qsizetype at, int countBytes)
{
    const qsizetype count = countBytes == 1 ? U8(body, at) : U16(body, at);
    return body.sliced(at + countBytes, count);
}

} // namespace

bool CheckRecords(const QByteArray& stream, QString* why)
{
    const auto damaged = [why](const char* what) {
        *why = CompoundFile::Damaged(QString::fromLatin1(what));
        return false;
    };
    const QByteArrayView all(stream);
    std::vector<qsizetype> sheetStarts; // where the BOUNDSHEET records say sheets begin
    size_t sheetsFound = 0;
    bool biff8 = true;
    std::optional<BiffCodePage> codePage; // of the texts before BIFF8
    // The workbook's own records are those of its first substream: the reader takes its sheets,
    // formats and shared-text table from them alone, and so does this check.
    bool globalsEnded = false;
    qint64 sharedTexts = -1;
    qint64 declaredCells = 0;
    int depth = 0;
    std::vector<bool> sized; // per open substream: it is no worksheet, or it has said its size
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = U16(all, at);
        const qsizetype n = U16(all, at + 2);
        if (n > kMaxRecordBody)
            return damaged("a record is longer than the format allows");
        if (at + 4 + n > stream.size())
            return damaged("its records run past the end of the workbook stream");
        const QByteArrayView b = all.sliced(at + 4, n);
        const qsizetype start = at;
        at += 4 + n;
        if (start == 0) {
            const quint16 version = U16(b, 0);
            if (type != 0x0809 || n < 4)
                return damaged("its workbook stream does not begin as a workbook does");
            if (version != 0x0600 && version != 0x0500)
                return damaged("its workbook stream is of no version this program reads");
            biff8 = version == 0x0600;
            if (!biff8) {
                codePage.emplace(XlsCells::CodePageOf(all));
                if (!codePage->Readable()) {
                    *why = QStringLiteral("its texts are written in the code page %1, which this program cannot read")
                               .arg(codePage->Shown());
                    return false;
                }
            }
        }
        const bool globals = depth == 1 && !globalsEnded;
        // A text of the workbook's own records before BIFF8, which must be one of its code page.
        const auto decodes = [&](qsizetype textAt, int countBytes) {
            return !codePage || codePage->Decode(textBytes(b, textAt, countBytes)).has_value();
        };
        // A cell of a sheet lies within the format's columns.
        const auto inColumns = [&](quint16 column) {
            if (depth != 1 || column < kColumns)
                return true;
            *why = CompoundFile::Damaged(
                QStringLiteral("a cell lies beyond the %1 columns of the format").arg(kColumns));
            return false;
        };
        bool fits = true;
        switch (type) {
        case 0x0809: // BOF
            fits = n >= 4;
            if (++depth > kMaxNesting)
                return damaged("its sheets are nested too deep");
            // A worksheet gives its size before its cells: one that does not is no sheet a
            // spreadsheet wrote.
            sized.push_back(U16(b, 2) != 0x0010);
            if (std::binary_search(sheetStarts.begin(), sheetStarts.end(), start))
                ++sheetsFound;
            break;
        case 0x000A: // EOF
            depth = std::max(0, depth - 1);
            globalsEnded = globalsEnded || depth == 0;
            if (!sized.empty()) {
                if (!sized.back())
                    return damaged("a sheet does not say its size");
                sized.pop_back();
            }
            break;
        case 0x002F: // FILEPASS: the records after it are enciphered
            *why = QStringLiteral("it is protected with a password");
            return false;
        case 0x0085: // BOUNDSHEET
            if (!globals)
                break;
            fits = n >= 6 && textFits(b, 6, 1, biff8);
            if (fits && !decodes(6, 1)) {
                *why = QStringLiteral("a sheet name in it is no text of its code page, %1").arg(codePage->Shown());
                return false;
            }
            if (sheetStarts.size() >= kMaxSheets)
                return damaged("it holds more sheets than this program reads");
            // Sheets follow the workbook's own records, so their starts are known before them.
            sheetStarts.insert(
                std::upper_bound(sheetStarts.begin(), sheetStarts.end(), qsizetype(U32(b, 0))), qsizetype(U32(b, 0)));
            break;
        case 0x041E: // FORMAT
            fits = biff8 ? textFits(b, 2, 2, true) : textFits(b, 2, 1, false);
            if (fits && globals && !decodes(2, 1)) {
                *why = QStringLiteral("a number format in it is no text of its code page, %1").arg(codePage->Shown());
                return false;
            }
            break;
        case 0x00FC: // SST
            // One table, among the workbook's own records, where the reader reads it: a second one,
            // or one among a sheet's records, would leave the cells that name its texts another's.
            if (!globals)
                return damaged("a shared-text table stands among the records of a sheet");
            if (sharedTexts >= 0)
                return damaged("it holds two shared-text tables");
            sharedTexts = BiffSharedTexts(all, b, at).Read();
            if (sharedTexts < 0)
                return damaged("its shared texts do not fit their records");
            break;
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            fits = textFits(b, 6, 2, biff8);
            if (fits && !inColumns(U16(b, 2)))
                return false;
            break;
        case 0x0207: // STRING, a formula's text result, carried on in the CONTINUE records after it
            fits = n >= 2;
            if (fits) {
                const XlsCells::StringResult result = XlsCells::ReadStringResult(all, b, at, biff8);
                if (result.broken)
                    return damaged("a record of a formula's text result ends inside a character");
                if (!result.Whole())
                    return damaged("a formula's text result is longer than its records hold");
            }
            break;
        case 0x00FD: // LABELSST
            fits = n >= 10;
            if (fits && qint64(U32(b, 6)) >= sharedTexts)
                return damaged("a cell refers to a shared text the workbook does not hold");
            if (fits && !inColumns(U16(b, 2)))
                return false;
            break;
        case 0x0200: { // DIMENSION
            fits = n >= (biff8 ? 14 : 10);
            const quint32 firstRow = biff8 ? U32(b, 0) : U16(b, 0);
            const quint32 endRow = biff8 ? U32(b, 4) : U16(b, 2);
            const quint16 firstColumn = U16(b, biff8 ? 8 : 4);
            const quint16 endColumn = U16(b, biff8 ? 10 : 6);
            if (fits && (endRow > 65536 || endColumn > 256 || firstRow > endRow || firstColumn > endColumn))
                return damaged("a sheet declares more rows or columns than the format holds");
            if (fits)
                declaredCells += qint64(endRow - firstRow) * (endColumn - firstColumn);
            if (!sized.empty())
                sized.back() = true;
            if (declaredCells > std::max<qint64>(ImportLimits::Current().maxXlsCells, qint64(stream.size()) * 64))
                return damaged("its sheets declare more cells than this program reads");
            break;
        }
        case 0x0203: // NUMBER
            fits = n >= 14;
            if (fits && !inColumns(U16(b, 2)))
                return false;
            break;
        case 0x027E: // RK
            fits = n >= 10;
            if (fits && !inColumns(U16(b, 2)))
                return false;
            break;
        case 0x00BD: // MULRK: row, first column, 6 bytes a cell, last column
            fits = n >= 12 && (n - 6) % 6 == 0 && U16(b, n - 2) == U16(b, 2) + (n - 6) / 6 - 1;
            if (fits && !inColumns(U16(b, n - 2)))
                return false;
            break;
        case 0x00BE: // MULBLANK: row, first column, 2 bytes a cell, last column
            fits = n >= 8 && (n - 6) % 2 == 0 && U16(b, n - 2) == U16(b, 2) + (n - 6) / 2 - 1;
            if (fits && !inColumns(U16(b, n - 2)))
                return false;
            break;
        case 0x0201: // BLANK
            if (n >= 6 && !inColumns(U16(b, 2)))
                return false;
            break;
        case 0x0205: // BOOLERR
            fits = n >= 8;
            if (fits && !inColumns(U16(b, 2)))
                return false;
            break;
        case 0x0006: // FORMULA
            fits = n >= 20;
            if (fits && !inColumns(U16(b, 2)))
                return false;
            break;
        case 0x00E0: // XF
            fits = n >= (biff8 ? 20 : 16);
            break;
        case 0x0042: // CODEPAGE
        case 0x0022: // DATEMODE
            fits = n >= 2;
            break;
        default:
            break;
        }
        if (!fits)
            return damaged("a record is too short for what it holds");
    }
    if (stream.size() < 4)
        return damaged("its workbook stream does not begin as a workbook does");
    sheetStarts.erase(std::unique(sheetStarts.begin(), sheetStarts.end()), sheetStarts.end());
    if (sheetsFound < sheetStarts.size())
        return damaged("a sheet begins where the workbook holds none");
    return true;
}

bool Check(const QByteArray& file, QByteArray& workbookStream, QString* why)
{
    CompoundFile compound;
    return compound.Open(file, why)
        && compound.Stream({QStringLiteral("Workbook"), QStringLiteral("Book")}, workbookStream, why)
        && CheckRecords(workbookStream, why);
}

} // namespace XlsStructure
