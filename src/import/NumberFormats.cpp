/*
 * Sorts number formats into plain, date, time or both, by built-in number or by scanning the
 * letters of a format code. The scan passes over whatever is not a format letter and raises flags
 * for the rest. The meaning of an m is settled after the scan, since hours or seconds may follow
 * it.
 */
#include "import/NumberFormats.h"

#include <QString>

namespace NumberFormats {

Kind BuiltIn(int id)
{
    switch (id) {
    case 14:
    case 15:
    case 16:
    case 17:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 34:
    case 35:
    case 36:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 57:
    case 58:
        return Kind::Date;
    case 18:
    case 19:
    case 20:
    case 21:
    case 45:
    case 46:
    case 47:
    case 32:
    case 33:
    case 55:
    case 56:
        return Kind::Time;
    case 22:
        return Kind::DateTime;
    default:
        return Kind::Plain;
    }
}

Kind FromCode(QStringView code)
{
    bool date = false;
    bool time = false;
    bool month = false; // "m" is the month unless the format shows hours or seconds
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (code.mid(i).startsWith(QLatin1String("AM/PM"), Qt::CaseInsensitive)) {
            // With the loop's own step this passes all five characters, so the M's are not taken
            // for months.
            i += 4;
        } else if (code.mid(i).startsWith(QLatin1String("A/P"), Qt::CaseInsensitive)) {
            i += 2;
        } else if (c == QLatin1Char('"')) {
            // An unclosed quote gives -1; without the break the scan would start over from the
            // first character.
            i = code.indexOf(QLatin1Char('"'), i + 1);
            if (i < 0)
                break;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                break;
            const QString inner = code.mid(i + 1, end - i - 1).toString().toLower();
            // One letter repeated, as in [hh], counts as time; [Red] does not and is skipped
            // whole.
            if (!inner.isEmpty() && inner.count(inner.at(0)) == inner.size()
                && (inner.at(0) == QLatin1Char('h') || inner.at(0) == QLatin1Char('m')
                    || inner.at(0) == QLatin1Char('s')))
                time = true;
            i = end;
        } else if (c == QLatin1Char(';')) {
            break; // the first section decides
        } else {
            const QChar l = c.toLower();
            if (l == QLatin1Char('y') || l == QLatin1Char('d'))
                date = true;
            else if (l == QLatin1Char('m'))
                month = true;
            else if (l == QLatin1Char('h') || l == QLatin1Char('s'))
                time = true;
        }
    }
    // "mmm" alone is a date; in "h:mm" the h has set time, so the m adds no date.
    date = date || (month && !time);
    return date && time ? Kind::DateTime : date ? Kind::Date : time ? Kind::Time : Kind::Plain;
}

} // namespace NumberFormats
