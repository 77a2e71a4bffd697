#include "import/CellText.h"

#include <QStringDecoder>
#include <cmath>

QString Utf8Text(QByteArrayView utf8)
{
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

QString NumberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0"); // also -0
    // Whole numbers below 10^15 are written out in full: TINs, ZIP codes and account numbers that a
    // sheet holds as numbers must come through digit for digit.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    return text.toUpper(); // 1E+20, as a spreadsheet shows it
}

QString CellText(const SheetCell& cell)
{
    switch (cell.kind) {
    case SheetCell::Kind::Empty:
    case SheetCell::Kind::Unreadable:
        return QString();
    case SheetCell::Kind::Text:
        return cell.text;
    case SheetCell::Kind::Number:
        return NumberText(cell.number);
    case SheetCell::Kind::Boolean:
        return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case SheetCell::Kind::Date: {
        const bool hasTime = cell.time.isValid() && cell.time != QTime(0, 0);
        if (!cell.date.isValid())
            return cell.time.isValid() ? cell.time.toString(QStringLiteral("hh:mm:ss")) : QString();
        const QString date = cell.date.toString(QStringLiteral("MM/dd/yyyy"));
        return hasTime ? date + QLatin1Char(' ') + cell.time.toString(QStringLiteral("hh:mm:ss")) : date;
    }
    }
    return QString();
}

SheetCell DateFromSerial(double serial, bool date1904, bool timeOnly)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) // past 9999-12-31
        return SheetCell::FromNumber(serial);
    // Round to the second first, so that 0.99999999 of a day is the next midnight, not 23:59:59.
    const qint64 seconds = std::llround(serial * 86400.0);
    qint64 days = seconds / 86400;
    const int secondOfDay = static_cast<int>(seconds % 86400);
    const QTime time = QTime(0, 0).addSecs(secondOfDay);
    if (timeOnly || (!date1904 && days < 1))
        return SheetCell::FromDate(QDate(), time); // a time of day alone
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        if (days == 60)
            return SheetCell::FromNumber(serial); // 1900-02-29 does not exist
        if (days > 60)
            --days;
        date = QDate(1899, 12, 31).addDays(days);
    }
    return SheetCell::FromDate(date, time);
}
