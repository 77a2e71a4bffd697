#include "import/XlsFormulaCells.h"

#include "import/BiffSharedTexts.h"
#include "import/ByteReads.h"
#include "import/NumberFormats.h"

#include <QtEndian>

#include <cstring>

namespace XlsFormulaCells {

namespace {

using ByteReads::U16;
using ByteReads::U32;

// Text as BIFF8 keeps it at `at` in a record body: a count (2 bytes), flags, then one or two bytes a
// character; rich-text runs and extended data are skipped.
QString biffText(const QByteArray& body, qsizetype at, qsizetype& end)
{
    const quint16 count = U16(body, at);
    const quint8 flags = at + 2 < body.size() ? static_cast<quint8>(body.at(at + 2)) : 0;
    qsizetype p = at + 3;
    if (flags & 0x08)
        p += 2;
    if (flags & 0x04)
        p += 4;
    QString text;
    const bool wide = flags & 0x01;
    for (quint16 i = 0; i < count && p < body.size(); ++i) {
        text += wide ? QChar(U16(body, p)) : QChar(static_cast<uchar>(body.at(p)));
        p += wide ? 2 : 1;
    }
    end = p;
    return text;
}

QString errorName(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#ERROR");
    }
}

} // namespace

void Read(const QByteArray& stream, std::vector<SheetFormulas>& sheets)
{
    sheets.clear();
    QHash<quint32, size_t> sheetAt; // a sheet's BOF offset in the stream, to its place
    QHash<int, NumberFormats::Kind> formats;
    std::vector<NumberFormats::Kind> xfKinds;
    bool date1904 = false;
    qsizetype current = -1; // the sheet being walked
    std::vector<qsizetype> outer; // sheets around a chart's substream
    struct Pending
    {
        quint64 key = 0;
        bool waiting = false;
    } pendingText;
    bool biff8 = true;
    // A text freexl would not give whole: it hands a text over as a C string, which ends at a NUL,
    // and drops a U+FEFF that begins it.
    const auto cut = [](const QString& text) { return text.contains(QChar(0)) || text.startsWith(QChar(0xFEFF)); };
    QHash<quint32, QString> sharedCut; // such shared texts by their place
    const auto whole = [&](quint64 key, const QString& text) {
        if (current >= 0 && cut(text))
            sheets[size_t(current)].insert(key, SheetCell::FromText(text));
    };

    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = U16(stream, at);
        const quint16 length = U16(stream, at + 2);
        const qsizetype recordStart = at;
        const QByteArray body = stream.mid(at + 4, length);
        at += 4 + length;
        switch (type) {
        case 0x0809: // BOF
            if (recordStart == 0)
                biff8 = U16(body, 0) == 0x0600;
            outer.push_back(current);
            current = sheetAt.contains(quint32(recordStart)) ? qsizetype(sheetAt.value(quint32(recordStart))) : -1;
            break;
        case 0x000A: // EOF
            current = outer.empty() ? -1 : outer.back();
            if (!outer.empty())
                outer.pop_back();
            pendingText.waiting = false;
            break;
        case 0x0085: // BOUNDSHEET
            sheetAt.insert(U32(body, 0), sheets.size());
            sheets.emplace_back();
            break;
        case 0x0022: // DATEMODE
            date1904 = U16(body, 0) == 1;
            break;
        case 0x041E: { // FORMAT
            qsizetype end = 0;
            formats.insert(U16(body, 0), NumberFormats::FromCode(biffText(body, 2, end)));
            break;
        }
        case 0x00E0: { // XF
            const int id = U16(body, 2);
            xfKinds.push_back(formats.contains(id) ? formats.value(id) : NumberFormats::BuiltIn(id));
            break;
        }
        case 0x0006: { // FORMULA
            pendingText.waiting = false;
            if (current < 0 || body.size() < 20)
                break;
            const quint64 key = CellKey(U16(body, 0), U16(body, 2));
            const quint16 xf = U16(body, 4);
            SheetFormulas& cells = sheets[size_t(current)];
            if (U16(body, 12) == 0xFFFF) {
                switch (static_cast<quint8>(body.at(6))) {
                case 0x00: // text: the value follows in a STRING record
                    cells.insert(key, SheetCell::Unreadable(QStringLiteral("its formula's text result is missing from the file.")));
                    pendingText = {key, true};
                    break;
                case 0x01:
                    cells.insert(key, SheetCell::FromBoolean(body.at(8) != 0));
                    break;
                case 0x02:
                    cells.insert(key, SheetCell::Unreadable(QStringLiteral("it holds the error value %1.")
                                                                .arg(errorName(static_cast<quint8>(body.at(8))))));
                    break;
                case 0x03:
                    cells.insert(key, SheetCell::FromText(QString()));
                    break;
                default:
                    cells.insert(key, SheetCell::Unreadable(QStringLiteral("its formula's result is of no known kind.")));
                }
            } else {
                double value = 0;
                const quint64 bits = qFromLittleEndian<quint64>(body.constData() + 6);
                std::memcpy(&value, &bits, 8);
                const auto kind = xf < xfKinds.size() ? xfKinds[xf] : NumberFormats::Kind::Plain;
                cells.insert(key, kind == NumberFormats::Kind::Plain
                                      ? SheetCell::FromNumber(value)
                                      : DateFromSerial(value, date1904, kind == NumberFormats::Kind::Time));
            }
            break;
        }
        case 0x0205: // BOOLERR, a boolean or an error value
            if (current >= 0 && body.size() >= 8) {
                const quint64 key = CellKey(U16(body, 0), U16(body, 2));
                const quint8 value = static_cast<quint8>(body.at(6));
                sheets[size_t(current)].insert(
                    key, body.at(7) ? SheetCell::Unreadable(QStringLiteral("it holds the error value %1.").arg(errorName(value)))
                                    : SheetCell::FromBoolean(value != 0));
            }
            pendingText.waiting = false;
            break;
        case 0x0207: // STRING, the text result of the formula before it
            if (pendingText.waiting && current >= 0) {
                qsizetype end = 0;
                QString text = biffText(body, 0, end);
                // A long text goes on in CONTINUE records, each starting with its own flags byte.
                const quint16 total = U16(body, 0);
                while (text.size() < total && at + 4 <= stream.size() && U16(stream, at) == 0x003C) {
                    const quint16 more = U16(stream, at + 2);
                    const QByteArray piece = stream.mid(at + 4, more);
                    at += 4 + more;
                    const bool wide = !piece.isEmpty() && (piece.at(0) & 0x01);
                    for (qsizetype p = 1; p < piece.size() && text.size() < total; p += wide ? 2 : 1)
                        text += wide ? QChar(U16(piece, p)) : QChar(static_cast<uchar>(piece.at(p)));
                }
                sheets[size_t(current)].insert(pendingText.key, SheetCell::FromText(text));
                pendingText.waiting = false;
            }
            break;
        case 0x00FC: // SST
            BiffSharedTexts(stream, body, at).Read([&](quint32 index, const QString& text) {
                if (cut(text))
                    sharedCut.insert(index, text);
            });
            pendingText.waiting = false;
            break;
        case 0x00FD: // LABELSST
            if (const auto shared = sharedCut.constFind(U32(body, 6)); shared != sharedCut.cend())
                whole(CellKey(U16(body, 0), U16(body, 2)), *shared);
            pendingText.waiting = false;
            break;
        case 0x0204: // LABEL
        case 0x00D6: { // RSTRING
            qsizetype end = 0;
            // An older file's text is a count and bytes of its code page, shown here as Latin-1:
            // the cell is only named.
            whole(CellKey(U16(body, 0), U16(body, 2)),
                    biff8 ? biffText(body, 6, end) : QString::fromLatin1(body.mid(8, U16(body, 6))));
            pendingText.waiting = false;
            break;
        }
        case 0x04BC: // SHRFMLA and ARRAY may stand between a formula and its text
        case 0x0221:
            break;
        default:
            pendingText.waiting = false;
            break;
        }
    }
}

} // namespace XlsFormulaCells
