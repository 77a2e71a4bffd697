#include "import/XlsCells.h"

#include "import/BiffSharedTexts.h"
#include "import/ByteReads.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace XlsCells {

namespace {

using ByteReads::U16;
using ByteReads::U32;
using ByteReads::U8;

// A text of a record body at `at`: a count of countBytes; in BIFF8 a flags byte, then one or two
// bytes a character, rich-text runs and extended data after them; before BIFF8 (codePage given)
// bytes of the workbook's code page. nullopt for bytes that are no text of the code page.
std::optional<QString> recordText(QByteArrayView body, qsizetype at, int countBytes, const BiffCodePage* codePage)
{
    const qsizetype count = countBytes == 1 ? U8(body, at) : U16(body, at);
    qsizetype p = at + countBytes;
    if (codePage) {
        const qsizetype have = std::clamp<qsizetype>(body.size() - p, 0, count);
        return codePage->Decode(have > 0 ? body.sliced(p, have) : QByteArrayView());
    }
    const quint8 flags = U8(body, p++);
    if (flags & 0x08)
        p += 2;
    if (flags & 0x04)
        p += 4;
    const bool wide = flags & 0x01;
    QString text;
    for (qsizetype i = 0; i < count && p + (wide ? 2 : 1) <= body.size(); ++i, p += wide ? 2 : 1)
        text += wide ? QChar(U16(body, p)) : QChar(U8(body, p));
    return text;
}

// A cell's text, or why it has none.
SheetCell textCell(std::optional<QString> text, const BiffCodePage* codePage)
{
    if (text)
        return SheetCell::FromText(std::move(*text));
    return SheetCell::Unreadable(QStringLiteral("its text is no text of the workbook's code page, %1.")
                                     .arg(codePage ? codePage->Shown() : QString()));
}

QString errorName(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#ERROR");
    }
}

SheetCell errorValue(quint8 code)
{
    return SheetCell::Unreadable(QStringLiteral("it holds the error value %1.").arg(errorName(code)));
}

double fromBits(quint64 bits)
{
    double value = 0;
    std::memcpy(&value, &bits, 8);
    return value;
}

// An RK number: a whole number of 30 bits or the top 30 bits of a double, perhaps a hundredth of it.
double rkValue(quint32 rk)
{
    double value = rk & 0x02 ? double(qint32(rk) >> 2) : fromBits(quint64(rk & 0xFFFFFFFC) << 32);
    return rk & 0x01 ? value / 100 : value;
}

// One record of the stream at `at`, its body cut to what the stream holds.
struct Record
{
    quint16 type = 0;
    QByteArrayView body;
};

Record recordAt(QByteArrayView stream, qsizetype& at)
{
    Record r;
    r.type = U16(stream, at);
    const qsizetype length = U16(stream, at + 2);
    r.body = stream.sliced(at + 4, std::min(length, stream.size() - at - 4));
    at += 4 + length;
    return r;
}

} // namespace

StringResult ReadStringResult(QByteArrayView stream, QByteArrayView body, qsizetype next, bool biff8)
{
    StringResult r;
    r.said = U16(body, 0);
    qsizetype p = 2;
    bool wide = false;
    if (biff8) {
        const quint8 flags = U8(body, p++);
        wide = flags & 0x01;
        if (flags & 0x08)
            p += 2;
        if (flags & 0x04)
            p += 4;
    }
    QByteArrayView piece = body.sliced(std::min(p, body.size()));
    for (;;) {
        if (biff8) {
            const qsizetype width = wide ? 2 : 1;
            qsizetype q = 0;
            for (; q + width <= piece.size() && r.held < r.said; q += width, ++r.held)
                r.characters += wide ? QChar(U16(piece, q)) : QChar(U8(piece, q));
            // A character never runs on into the next record, which opens with a flags byte of its
            // own: a record that ends inside one leaves the rest of the text unknown.
            if (!r.Whole() && q < piece.size()) {
                r.broken = true;
                return r;
            }
        } else {
            const qsizetype taken = std::min(piece.size(), r.said - r.held);
            r.bytes.append(piece.first(taken));
            r.held += taken;
        }
        if (r.Whole() || next + 4 > stream.size() || U16(stream, next) != 0x003C)
            return r;
        piece = recordAt(stream, next).body;
        if (biff8) { // in BIFF8 each CONTINUE record starts with the flags byte of its characters
            wide = U8(piece, 0) & 0x01;
            piece = piece.sliced(std::min<qsizetype>(1, piece.size()));
        }
    }
}

QString Book::SharedText(qsizetype index) const
{
    if (index < 0 || index >= SharedCount())
        return QString();
    const qsizetype start = index == 0 ? 0 : qsizetype(sharedEnds[size_t(index) - 1]);
    return sharedPool.mid(start, qsizetype(sharedEnds[size_t(index)]) - start);
}

quint16 CodePageOf(QByteArrayView stream)
{
    int depth = 0;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const Record r = recordAt(stream, at);
        if (r.type == 0x0809)
            ++depth;
        else if (r.type == 0x000A && --depth <= 0)
            break; // the workbook's own records end with their substream
        else if (r.type == 0x0042 && depth == 1) // CODEPAGE
            return U16(r.body, 0);
    }
    return BiffCodePage::kWindows1252;
}

Book ReadBook(QByteArray stream)
{
    Book book;
    book.stream = std::move(stream);
    const QByteArrayView all(book.stream);
    if (all.size() >= 6 && U16(all, 0) == 0x0809)
        book.biff8 = U16(all, 4) == 0x0600;
    BiffCodePage codePage(book.biff8 ? BiffCodePage::kWindows1252 : CodePageOf(all));
    book.codePage = codePage.Id();
    const BiffCodePage* bytes = book.biff8 ? nullptr : &codePage; // texts of the code page, before BIFF8
    QHash<int, NumberFormats::Kind> formats;
    int depth = 0;
    for (qsizetype at = 0; at + 4 <= all.size();) {
        const Record r = recordAt(all, at);
        if (r.type == 0x0809) { // BOF
            ++depth;
            continue;
        }
        if (r.type == 0x000A) { // EOF: the workbook's own records end with their substream
            if (--depth <= 0)
                break;
            continue;
        }
        if (depth != 1)
            continue;
        switch (r.type) {
        case 0x0085: // BOUNDSHEET: where the sheet begins, its kind, its name
            book.sheetStarts.push_back(qsizetype(U32(r.body, 0)));
            book.sheetNames.append(recordText(r.body, 6, 1, bytes).value_or(QString()));
            break;
        case 0x0022: // DATEMODE
            book.date1904 = U16(r.body, 0) == 1;
            break;
        case 0x041E: // FORMAT
            formats.insert(U16(r.body, 0),
                NumberFormats::FromCode(recordText(r.body, 2, book.biff8 ? 2 : 1, bytes).value_or(QString())));
            break;
        case 0x00E0: { // XF
            const int id = U16(r.body, 2);
            book.xfKinds.push_back(formats.contains(id) ? formats.value(id) : NumberFormats::BuiltIn(id));
            break;
        }
        case 0x00FC: { // SST: every text of the table in one pool
            book.sharedPool.clear();
            book.sharedEnds.clear();
            // The table's own count, bounded by the stream: every text takes three bytes at least.
            book.sharedEnds.reserve(size_t(std::min<qint64>(U32(r.body, 4), all.size() / 3)));
            BiffSharedTexts(all, r.body, at).Read([&book](quint32, const QString& text) {
                if (book.sharedPool.size() + text.size() > qsizetype(std::numeric_limits<quint32>::max()))
                    return; // beyond what a stream within the size limit holds: the rest are not held
                book.sharedPool += text;
                book.sharedEnds.push_back(quint32(book.sharedPool.size()));
            });
            book.sharedPool.squeeze();
            break;
        }
        default:
            break;
        }
    }
    return book;
}

bool ReadSheet(const Book& book, int index, qint64 maxCells, Sheet& sheet)
{
    sheet = {};
    if (index < 0 || size_t(index) >= book.sheetStarts.size())
        return true;
    const QByteArrayView all(book.stream);
    BiffCodePage codePage(book.codePage);
    const BiffCodePage* bytes = book.biff8 ? nullptr : &codePage; // texts of the code page, before BIFF8
    std::vector<Cell>& cells = sheet.cells;
    const auto add = [&](QByteArrayView body, SheetCell value, quint32 shared = Cell::kNotShared) {
        cells.push_back({U16(body, 0), U16(body, 2), shared, std::move(value)});
        return qint64(cells.size()) <= maxCells;
    };
    const auto number = [&](double value, quint16 xf) {
        const auto kind = xf < book.xfKinds.size() ? book.xfKinds[xf] : NumberFormats::Kind::Plain;
        return kind == NumberFormats::Kind::Plain
            ? SheetCell::FromNumber(value)
            : DateFromSerial(value, book.date1904, kind == NumberFormats::Kind::Time);
    };
    // A formula whose result is a text: the STRING record after it holds the text.
    qsizetype pendingText = -1;
    int depth = 0;
    for (qsizetype at = book.sheetStarts[size_t(index)]; at >= 0 && at + 4 <= all.size();) {
        const Record r = recordAt(all, at);
        const QByteArrayView b = r.body;
        if (r.type == 0x0809) { // BOF; a chart's substream may lie inside a sheet's
            ++depth;
            pendingText = -1;
            continue;
        }
        if (depth == 0)
            break; // no sheet begins here
        if (r.type == 0x000A) { // EOF
            pendingText = -1;
            if (--depth == 0)
                break;
            continue;
        }
        if (depth != 1)
            continue;
        bool fits = true;
        switch (r.type) {
        case 0x0200: // DIMENSION: the first row and column used, and those after the last
            sheet.declaredWidth = U16(b, book.biff8 ? 10 : 6);
            break;
        case 0x00FD: // LABELSST: a text of the shared table, by its place
            if (b.size() >= 10) {
                // The structure check refuses a place outside the table; the reader never reads one
                // as a blank cell.
                fits = U32(b, 6) < quint64(book.SharedCount())
                    ? add(b, SheetCell::FromText(QString()), U32(b, 6))
                    : add(b,
                        SheetCell::Unreadable(
                            QStringLiteral("it refers to a shared text the workbook does not hold.")));
            }
            break;
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            if (b.size() >= 8)
                fits = add(b, textCell(recordText(b, 6, 2, bytes), bytes));
            break;
        case 0x0203: // NUMBER
            if (b.size() >= 14)
                fits = add(b, number(fromBits(qFromLittleEndian<quint64>(b.data() + 6)), U16(b, 4)));
            break;
        case 0x027E: // RK
            if (b.size() >= 10)
                fits = add(b, number(rkValue(U32(b, 6)), U16(b, 4)));
            break;
        case 0x00BD: { // MULRK: row, first column, a format and an RK number a cell, last column
            const quint16 row = U16(b, 0);
            const quint16 first = U16(b, 2);
            for (qsizetype p = 4, column = first; fits && p + 6 <= b.size() - 2 && column <= 0xFFFF; p += 6, ++column) {
                cells.push_back({row, quint16(column), Cell::kNotShared, number(rkValue(U32(b, p + 2)), U16(b, p))});
                fits = qint64(cells.size()) <= maxCells;
            }
            break;
        }
        case 0x0205: // BOOLERR, a boolean or an error value
            if (b.size() >= 8)
                fits = add(b, U8(b, 7) ? errorValue(U8(b, 6)) : SheetCell::FromBoolean(U8(b, 6) != 0));
            break;
        case 0x0006: { // FORMULA and its stored result
            pendingText = -1;
            if (b.size() < 20)
                break;
            if (U16(b, 12) != 0xFFFF) {
                fits = add(b, number(fromBits(qFromLittleEndian<quint64>(b.data() + 6)), U16(b, 4)));
                break;
            }
            switch (U8(b, 6)) {
            case 0x00: // a text, in the STRING record that follows
                fits = add(
                    b, SheetCell::Unreadable(QStringLiteral("its formula's text result is missing from the file.")));
                pendingText = qsizetype(cells.size()) - 1;
                break;
            case 0x01:
                fits = add(b, SheetCell::FromBoolean(U8(b, 8) != 0));
                break;
            case 0x02:
                fits = add(b, errorValue(U8(b, 8)));
                break;
            case 0x03:
                fits = add(b, SheetCell::FromText(QString()));
                break;
            default:
                fits = add(b, SheetCell::Unreadable(QStringLiteral("its formula's result is of no known kind.")));
            }
            if (!fits)
                return false;
            continue; // the STRING record may follow
        }
        case 0x0207: // STRING, the text result of the formula before it
            if (pendingText >= 0) {
                // The CONTINUE records that carry a long text on are passed over as the loop goes on.
                StringResult result = ReadStringResult(all, b, at, book.biff8);
                cells[size_t(pendingText)].value = result.broken
                    ? SheetCell::Unreadable(
                        QStringLiteral("its formula's text result is broken: a record of it ends inside a character."))
                    : !result.Whole() ? SheetCell::Unreadable(
                          QStringLiteral("its formula's text result is cut short: its records hold %1 of its %2 %3.")
                              .arg(result.held)
                              .arg(result.said)
                              .arg(book.biff8 ? QStringLiteral("characters") : QStringLiteral("bytes")))
                    : book.biff8 ? SheetCell::FromText(std::move(result.characters))
                                 : textCell(codePage.Decode(result.bytes), bytes);
            }
            break;
        case 0x04BC: // SHRFMLA and ARRAY may stand between a formula and its text
        case 0x0221:
            continue;
        default:
            break;
        }
        pendingText = -1;
        if (!fits)
            return false;
    }
    // Of two records for one cell the later holds: sorted stably, the last of each run is kept.
    const auto key = [](const Cell& c) { return (quint32(c.row) << 16) | c.column; };
    std::stable_sort(cells.begin(), cells.end(), [&](const Cell& a, const Cell& b) { return key(a) < key(b); });
    size_t kept = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i + 1 < cells.size() && key(cells[i + 1]) == key(cells[i]))
            continue;
        if (kept != i)
            cells[kept] = std::move(cells[i]);
        ++kept;
    }
    cells.resize(kept);
    return true;
}

} // namespace XlsCells
