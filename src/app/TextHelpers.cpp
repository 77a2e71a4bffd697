/*
 * Reads and rewrites small pieces of text: dates, amounts, address numbers, XML fragments, file
 * bytes and image sizes. The date formatters share one routine, which differs only in the reader
 * and output format it is given. The XML helpers search plain text and do not parse a document, so
 * they suit small fragments of known form. Most failures come back as an empty text, and where an
 * empty answer could also be valid, an ok flag tells the two apart.
 */
#include "app/TextHelpers.h"

#include "app/UsDate.h"

#include <QDateTime>
#include <QFile>
#include <QImageReader>

std::optional<QDateTime> ReadDateText(const QString& text)
{
    static const char* const formats[] = {
        "yyyy-MM-dd HH:mm:ss",
        "yyyy-MM-ddTHH:mm:ss",
        "yyyy-MM-dd HH:mm",
        "yyyy-MM-dd",
        "M/d/yyyy H:mm:ss",
        "M/d/yyyy H:mm",
        "M/d/yyyy",
    };
    const QString t = text.trimmed();
    // The first format that fits the whole text wins. ISO forms and month-first forms use
    // different separators, so no text fits both kinds.
    for (const char* f : formats) {
        const QString format = QString::fromLatin1(f);
        QDateTime dt = QDateTime::fromString(t, format);
        // A format without hours gets a second try as a plain date, which then stands for
        // midnight.
        if (!dt.isValid() && !format.contains(QLatin1Char('H'))) {
            const QDate d = QDate::fromString(t, format);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

namespace {

// Blank input is no error: it returns an empty text with *ok true. Unreadable input returns an
// empty text too, but with *ok false and sDate left as typed, so the caller can show it again. On
// success sDate is rewritten and returned.
QString reformat(
    QString& sDate, bool* ok, const char* format, std::optional<QDateTime> (*read)(const QString&) = &ReadDateText)
{
    if (ok)
        *ok = true;
    if (sDate.trimmed().isEmpty())
        return QString();
    const auto dt = read(sDate);
    if (!dt) {
        if (ok)
            *ok = false;
        return QString();
    }
    sDate = dt->toString(QString::fromLatin1(format));
    return sDate;
}

} // namespace

QString NormalizeAmount(QString& sAmount)
{
    if (sAmount.trimmed().isEmpty())
        return QString();
    QString digits = sAmount;
    // Separators are dropped wherever they stand, and the last two characters left become the
    // cents: "1,234.56" turns into "123456" and then "1234.56".
    for (QChar sep : {QLatin1Char(','), QLatin1Char('.'), QLatin1Char(';'), QLatin1Char('\'')})
        digits.remove(sep);
    // Pads to two characters so that the cents are complete: "5" becomes "05" and ends as ".05",
    // with nothing before the point.
    if (digits.size() < 2)
        digits = QString(2 - digits.size(), QLatin1Char('0')) + digits;
    sAmount = digits.left(digits.size() - 2) + QLatin1Char('.') + digits.right(2);
    return sAmount;
}

QString FormatDateMDY(QString& sDate, bool* ok)
{
    // A form's date box, read as entry, validation and the FIRE file read it.
    return reformat(sDate, ok, "MM/dd/yyyy", [](const QString& text) { return UsDate::ReadDateTime(text); });
}

QString FormatDateTimeMDY(QString& sDate, bool* ok)
{
    // Read with ReadDateText, the default reader, so a date without a time is written with
    // 00:00:00.
    return reformat(sDate, ok, "MM/dd/yyyy HH:mm:ss");
}

QString GetDeliveryPoint(const QString& sAddress)
{
    QString compact = sAddress;
    // Removing the spaces joins numbers that only spaces part: "12 34 Main St" has the single run
    // 1234.
    compact.remove(QLatin1Char(' '));
    qsizetype start = 0;
    while (start < compact.size() && !(compact[start] >= QLatin1Char('0') && compact[start] <= QLatin1Char('9')))
        ++start;
    if (start == compact.size())
        return QString();
    qsizetype end = start;
    while (end < compact.size() && compact[end] >= QLatin1Char('0') && compact[end] <= QLatin1Char('9'))
        ++end;
    const QString run = compact.mid(start, end - start);
    // The last two digits of the first run, padded when there is just one: "1234 Main St" gives
    // "34" and "5 Elm St" gives "05". Later numbers in the address play no part.
    return run.size() == 1 ? QLatin1Char('0') + run : run.right(2);
}

QString XmlEscape(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] != u'&' && text[i] != u'<' && text[i] != u'>')
        ++i;
    // Text with nothing to escape is returned as it is, without building a copy. Otherwise the
    // part already scanned is kept and the loop goes on from the first special character.
    if (i == text.size())
        return text;
    QString out = text.first(i);
    out.reserve(text.size() + 16);
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'&')
            out += QLatin1StringView("&amp;");
        else if (c == u'<')
            out += QLatin1StringView("&lt;");
        else if (c == u'>')
            out += QLatin1StringView("&gt;");
        else
            out += c;
    }
    return out;
}

QString XmlUnescape(const QString& text)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text;
    static const std::pair<QLatin1StringView, char16_t> named[]
        = {{QLatin1StringView("amp"), u'&'}, {QLatin1StringView("lt"), u'<'}, {QLatin1StringView("gt"), u'>'},
            {QLatin1StringView("quot"), u'"'}, {QLatin1StringView("apos"), u'\''}};
    // One pass from the first "&": decoded characters go straight to the output and are not read
    // again, so "&amp;lt;" becomes "&lt;" and not "<".
    QString out = text.first(amp);
    qsizetype i = amp;
    while (i < text.size()) {
        if (text[i] != u'&') {
            out += text[i++];
            continue;
        }
        const qsizetype semi = text.indexOf(u';', i + 1);
        // A semicolon more than 10 characters on does not belong to this "&". The longest usual
        // number, "&#x10FFFF;", has it 9 on.
        const QStringView name
            = semi > i && semi - i <= 10 ? QStringView(text).sliced(i + 1, semi - i - 1) : QStringView();
        bool decoded = false;
        if (name.startsWith(u'#') && name.size() > 1) {
            bool ok = false;
            const uint code
                = name[1] == u'x' || name[1] == u'X' ? name.sliced(2).toUInt(&ok, 16) : name.sliced(1).toUInt(&ok, 10);
            // Zero, the surrogate range and values past the end of Unicode are no characters, so
            // such a reference stays in the text as written.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t c = code;
                out += QString::fromUcs4(&c, 1);
                decoded = true;
            }
        } else {
            for (const auto& [entity, character] : named) {
                if (name == entity) {
                    out += QChar(character);
                    decoded = true;
                    break;
                }
            }
        }
        if (decoded) {
            i = semi + 1;
        } else {
            // Only the "&" is copied, and the scan resumes right after it, so a real entity
            // further on is still found: "a & b &lt; c" becomes "a & b < c".
            out += text[i++];
        }
    }
    return out;
}

QString GetTagValue(const QString& sXML, const QString& sTag)
{
    const QString open = QLatin1Char('<') + sTag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + sTag + QLatin1Char('>');
    const qsizetype a = sXML.indexOf(open);
    const qsizetype b = sXML.indexOf(close);
    // The first closing tag must lie after the first opening tag. In "<A>x</A>" the tags are found
    // at 0 and 4, and the value is the 4 - 0 - 3 = 1 character between. An opening tag with
    // attributes does not match, and entities in the value are not decoded.
    if (a < 0 || b < 0 || b < a + open.size())
        return QString();
    return sXML.mid(a + open.size(), b - a - open.size());
}

QString GetTagAttribute(const QString& sXML, const QString& sTag, const QString& sAttr)
{
    // The space after the name keeps a longer tag name that begins with sTag from matching.
    const qsizetype start = sXML.indexOf(QLatin1Char('<') + sTag + QLatin1Char(' '));
    if (start < 0)
        return QString();
    // Only a self-closing element is read; the search for the attribute stops at its "/>".
    const qsizetype end = sXML.indexOf(QStringLiteral("/>"), start);
    if (end < 0)
        return QString();
    const QString element = sXML.mid(start, end - start);
    const qsizetype name = element.indexOf(sAttr);
    if (name < 0)
        return QString();
    const qsizetype open = element.indexOf(QLatin1Char('"'), name);
    if (open < 0)
        return QString();
    const qsizetype close = element.indexOf(QLatin1Char('"'), open + 1);
    // Without a closing quote the value runs to the end of the element.
    return close < 0 ? element.mid(open + 1) : element.mid(open + 1, close - open - 1);
}

QByteArray ReadFileBytes(const QString& sPath, bool* ok)
{
    QFile f(sPath);
    const bool opened = f.open(QIODevice::ReadOnly);
    QByteArray bytes = opened ? f.readAll() : QByteArray();
    // Tells an empty file, which is fine, from a failed one. After an error midway the bytes read
    // so far are still returned, with *ok false.
    if (ok)
        *ok = opened && f.error() == QFileDevice::NoError;
    return bytes;
}

QString GetImageDimensions(const QString& sPath)
{
    if (sPath.isEmpty())
        return QString();
    const QSize size = QImageReader(sPath).size();
    // A file that is absent, or whose size the reader cannot tell, gives an invalid size and so an
    // empty text.
    if (!size.isValid())
        return QString();
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}
