#include "reports/ReportFormat.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace {

QString grouped(qint64 whole)
{
    QString digits = QString::number(whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

QString number(double v, bool group, int decimals, bool blankZero)
{
    const double scale = std::pow(10.0, decimals);
    const qint64 units = qint64(std::llround(std::fabs(v) * scale));
    if (units == 0 && blankZero)
        return {};
    const qint64 whole = units / qint64(scale);
    QString out = group ? grouped(whole) : QString::number(whole);
    if (decimals > 0)
        out += u'.' + QString::number(units % qint64(scale)).rightJustified(decimals, u'0');
    if (v < 0 && units != 0)
        out.prepend(u'-');
    return out;
}

QDateTime toDateTime(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString s = value.toString().trimmed();
    for (const char* f :
        {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd", "MM/dd/yyyy hh:mm:ss", "MM/dd/yyyy", "M/d/yyyy"}) {
        const QDateTime d = QDateTime::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

double ReportNumber(const QString& text, bool* isNumber)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(u'-')) {
        negative = true;
        s.remove(0, 1);
    }
    if (s.startsWith(u'$'))
        s.remove(0, 1);
    int end = 0;
    bool seenPoint = false;
    QString digits;
    for (; end < s.size(); ++end) {
        const QChar c = s[end];
        if (c.isDigit())
            digits += c;
        else if (c == u',' && !seenPoint && !digits.isEmpty())
            continue;
        else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            digits += c;
        } else
            break;
    }
    bool good = false;
    const double v = digits.toDouble(&good);
    if (isNumber)
        *isNumber = good && end == s.size();
    if (!good)
        return 0;
    return negative ? -v : v;
}

QString FormatReportValue(const QVariant& value, const QString& format)
{
    const QString text = value.toString();
    if (format.isEmpty() || value.isNull())
        return text;
    if (format == u">")
        return text.toUpper();
    if (format == u"<")
        return text.toLower();

    QString f = format;
    const bool dollar = f.startsWith(u'$');
    if (dollar)
        f.remove(0, 1);
    struct NumberFormat
    {
        const char16_t* pattern;
        bool group;
        int decimals;
        bool blankZero;
    };
    static constexpr NumberFormat kNumbers[] = {
        {u"#,###.##", true, 2, true},
        {u"#,##0.00", true, 2, false},
        {u"0.00", false, 2, false},
        {u"#,##0", true, 0, false},
        {u"#,###", true, 0, true},
        {u"0", false, 0, false},
    };
    for (const NumberFormat& n : kNumbers) {
        if (f != QStringView(n.pattern))
            continue;
        if (text.trimmed().isEmpty())
            return text;
        bool isNumber = false;
        const double v = ReportNumber(text, &isNumber);
        if (!isNumber)
            return text;
        QString out = number(v, n.group, n.decimals, n.blankZero);
        if (dollar && !out.isEmpty())
            out = out.startsWith(u'-') ? QStringLiteral("-$") + out.mid(1) : u'$' + out;
        return out;
    }

    // A date pattern.
    static const QString kDateLetters = QStringLiteral("yMdhmsAP");
    if (std::any_of(format.begin(), format.end(), [](QChar c) { return kDateLetters.contains(c); })) {
        const QDateTime d = toDateTime(value);
        return d.isValid() ? QLocale::c().toString(d, format) : text;
    }
    return text;
}
