#include "import/XlsFormulaCells.h"

#include "import/NumberFormats.h"

#include <QtEndian>

#include <cstring>

namespace XlsFormulaCells {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;

quint16 u16(const QByteArray& b, qsizetype at)
{
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

// The sectors of an OLE2 compound file: enough of it to take one stream out.
class CompoundFile
{
public:
    explicit CompoundFile(const QByteArray& file) : file_(file) {}

    bool Stream(const QString& name, const QString& alternative, QByteArray& out, QString* why)
    {
        if (file_.size() < 512) {
            *why = QStringLiteral("it is too short");
            return false;
        }
        const quint16 shift = u16(file_, 30);
        if (shift != 9 && shift != 12) {
            *why = QStringLiteral("its sector size is not one of a workbook");
            return false;
        }
        sector_ = qsizetype(1) << shift;
        sectors_ = (file_.size() - sector_) / sector_ + 1;
        if (!readFat(why))
            return false;
        QByteArray directory;
        if (!chain(u32(file_, 48), fat_, directory, why))
            return false;
        qsizetype found = -1;
        bool encrypted = false;
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            const int bytes = std::min<int>(u16(directory, at + 64), 64);
            QString entry;
            for (int i = 0; i + 2 < bytes; i += 2)
                entry += QChar(u16(directory, at + i));
            if (directory.at(at + 66) != 2)
                continue;
            if (entry.compare(name, Qt::CaseInsensitive) == 0 || entry.compare(alternative, Qt::CaseInsensitive) == 0) {
                found = at;
                break;
            }
            // A newer-format workbook saved with a password is wrapped, enciphered, in a compound file.
            encrypted = encrypted || entry.compare(QLatin1String("EncryptedPackage"), Qt::CaseInsensitive) == 0;
        }
        if (found < 0) {
            *why = encrypted ? QStringLiteral("it is protected with a password; save it in Excel without the password "
                                              "and choose it again")
                             : QStringLiteral("it holds no workbook");
            return false;
        }
        const quint32 start = u32(directory, found + 116);
        const quint32 size = u32(directory, found + 120);
        if (size < u32(file_, 56)) {
            // A small stream lives in the mini stream, which is the root entry's own stream.
            std::vector<quint32> miniFat;
            QByteArray miniFatBytes, miniStream;
            if (!chain(u32(file_, 60), fat_, miniFatBytes, why) || !chain(u32(directory, 116), fat_, miniStream, why))
                return false;
            for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
                miniFat.push_back(u32(miniFatBytes, i));
            const qsizetype mini = qsizetype(1) << u16(file_, 32);
            out.clear();
            quint32 s = start;
            for (size_t guard = 0; s != kEndOfChain && guard <= miniFat.size(); ++guard) {
                if (s >= miniFat.size() || (qsizetype(s) + 1) * mini > miniStream.size()) {
                    *why = QStringLiteral("its small-stream table is broken");
                    return false;
                }
                out.append(miniStream.constData() + qsizetype(s) * mini, mini);
                s = miniFat[s];
            }
        } else if (!chain(start, fat_, out, why)) {
            return false;
        }
        if (out.size() < qsizetype(size)) {
            *why = QStringLiteral("its workbook stream is cut short");
            return false;
        }
        out.truncate(size);
        return true;
    }

private:
    bool readFat(QString* why)
    {
        std::vector<quint32> fatSectors;
        const quint32 count = u32(file_, 44);
        for (quint32 i = 0; i < 109 && i < count; ++i)
            fatSectors.push_back(u32(file_, 76 + 4 * i));
        quint32 difat = u32(file_, 68);
        for (qsizetype guard = 0; difat != kEndOfChain && difat != kFree && fatSectors.size() < count; ++guard) {
            if (guard > sectors_ || difat >= quint64(sectors_)) {
                *why = QStringLiteral("its allocation table is broken");
                return false;
            }
            const qsizetype at = (qsizetype(difat) + 1) * sector_;
            const qsizetype perSector = sector_ / 4 - 1;
            for (qsizetype i = 0; i < perSector && fatSectors.size() < count; ++i)
                fatSectors.push_back(u32(file_, at + 4 * i));
            difat = u32(file_, at + 4 * perSector);
        }
        for (const quint32 s : fatSectors) {
            if (s >= quint64(sectors_)) {
                *why = QStringLiteral("its allocation table is broken");
                return false;
            }
            const qsizetype at = (qsizetype(s) + 1) * sector_;
            for (qsizetype i = 0; i < sector_; i += 4)
                fat_.push_back(u32(file_, at + i));
        }
        return true;
    }

    bool chain(quint32 start, const std::vector<quint32>& table, QByteArray& out, QString* why) const
    {
        out.clear();
        quint32 s = start;
        for (size_t guard = 0; s != kEndOfChain && s != kFree; ++guard) {
            if (guard > table.size() || s >= table.size() || s >= quint64(sectors_)) {
                *why = QStringLiteral("its sector chains are broken");
                return false;
            }
            const qsizetype at = (qsizetype(s) + 1) * sector_;
            out.append(file_.constData() + at, std::min(sector_, file_.size() - at));
            s = table[s];
        }
        return true;
    }

    const QByteArray& file_;
    qsizetype sector_ = 512;
    qsizetype sectors_ = 0;
    std::vector<quint32> fat_;
};

// Text as BIFF8 keeps it at `at` in a record body: a count (2 bytes), flags, then one or two bytes a
// character; rich-text runs and extended data are skipped.
QString biffText(const QByteArray& body, qsizetype at, qsizetype& end)
{
    const quint16 count = u16(body, at);
    const quint8 flags = at + 2 < body.size() ? static_cast<quint8>(body.at(at + 2)) : 0;
    qsizetype p = at + 3;
    if (flags & 0x08)
        p += 2;
    if (flags & 0x04)
        p += 4;
    QString text;
    const bool wide = flags & 0x01;
    for (quint16 i = 0; i < count && p < body.size(); ++i) {
        text += wide ? QChar(u16(body, p)) : QChar(static_cast<uchar>(body.at(p)));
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

bool Read(const QByteArray& file, std::vector<SheetFormulas>& sheets, QString* why)
{
    QByteArray stream;
    if (!CompoundFile(file).Stream(QStringLiteral("Workbook"), QStringLiteral("Book"), stream, why))
        return false;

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

    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = u16(stream, at);
        const quint16 length = u16(stream, at + 2);
        const qsizetype recordStart = at;
        const QByteArray body = stream.mid(at + 4, length);
        at += 4 + length;
        switch (type) {
        case 0x0809: // BOF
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
            sheetAt.insert(u32(body, 0), sheets.size());
            sheets.emplace_back();
            break;
        case 0x0022: // DATEMODE
            date1904 = u16(body, 0) == 1;
            break;
        case 0x041E: { // FORMAT
            qsizetype end = 0;
            formats.insert(u16(body, 0), NumberFormats::FromCode(biffText(body, 2, end)));
            break;
        }
        case 0x00E0: { // XF
            const int id = u16(body, 2);
            xfKinds.push_back(formats.contains(id) ? formats.value(id) : NumberFormats::BuiltIn(id));
            break;
        }
        case 0x0006: { // FORMULA
            pendingText.waiting = false;
            if (current < 0 || body.size() < 20)
                break;
            const quint64 key = CellKey(u16(body, 0), u16(body, 2));
            const quint16 xf = u16(body, 4);
            SheetFormulas& cells = sheets[size_t(current)];
            if (u16(body, 12) == 0xFFFF) {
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
                const quint64 key = CellKey(u16(body, 0), u16(body, 2));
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
                const quint16 total = u16(body, 0);
                while (text.size() < total && at + 4 <= stream.size() && u16(stream, at) == 0x003C) {
                    const quint16 more = u16(stream, at + 2);
                    const QByteArray piece = stream.mid(at + 4, more);
                    at += 4 + more;
                    const bool wide = !piece.isEmpty() && (piece.at(0) & 0x01);
                    for (qsizetype p = 1; p < piece.size() && text.size() < total; p += wide ? 2 : 1)
                        text += wide ? QChar(u16(piece, p)) : QChar(static_cast<uchar>(piece.at(p)));
                }
                sheets[size_t(current)].insert(pendingText.key, SheetCell::FromText(text));
                pendingText.waiting = false;
            }
            break;
        case 0x04BC: // SHRFMLA and ARRAY may stand between a formula and its text
        case 0x0221:
            break;
        default:
            pendingText.waiting = false;
            break;
        }
    }
    return true;
}

} // namespace XlsFormulaCells
