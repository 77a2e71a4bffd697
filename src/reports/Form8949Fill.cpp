#include "reports/Form8949Fill.h"

#include "reports/LeadingNumber.h"
#include "reports/ReportSectionFields.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace Form8949Fill {

QString Value(const c8949Record& record, const QString& key)
{
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    return {};
}

QString FormatAmount(double amount)
{
    const double cents = std::round(amount * 100.0) / 100.0;
    if (cents == 0.0)
        return QStringLiteral("0.00");
    const QString digits = QLocale(QLocale::English, QLocale::UnitedStates).toString(std::fabs(cents), 'f', 2);
    return cents < 0 ? QStringLiteral("($%1)").arg(digits) : QStringLiteral("$%1").arg(digits);
}

QString FormatDate(const QString& text)
{
    const QString t = text.trimmed();
    // A workbook's date cell with a time of day reads "MM/DD/YYYY hh:mm:ss": the date alone prints.
    for (const char* format : {"M/d/yyyy", "M/d/yy", "yyyy-MM-dd", "M-d-yyyy", "yyyy-MM-ddTHH:mm:ss",
             "yyyy-MM-dd HH:mm:ss", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm"}) {
        QDate date = QDate::fromString(t, QLatin1String(format));
        if (!date.isValid())
            date = QDateTime::fromString(t, QLatin1String(format)).date();
        if (date.isValid()) {
            if (QLatin1String(format) == QLatin1String("M/d/yy") && date.year() < 1950)
                date = date.addYears(100);
            return date.toString(QStringLiteral("MM/dd/yy"));
        }
    }
    return text;
}

void Clear8949Column(ReportSectionFields& report, const QString& sColName)
{
    for (int i = 0; i < report.FieldCount(); ++i) {
        const QString name = report.FieldName(i);
        if (name.startsWith(sColName) && !name.isEmpty() && name.back().isDigit())
            report.SetFieldValue(i, QString());
    }
}

void Set8949Column(ReportSectionFields& report, const QString& sColName, const QString& sValue)
{
    const int index = report.FindField(sColName);
    if (index >= 0)
        report.SetFieldValue(index, sValue);
}

void WriteOn8949(ReportSectionFields& report, const c8949Page& page)
{
    for (const char* column : {"A", "B", "C", "D", "E", "F", "G"})
        Clear8949Column(report, QLatin1String(column));
    if (page.isEmpty())
        return;

    const c8949Record& totals = page.back();
    for (qsizetype n = 1; n < page.size(); ++n) {
        const c8949Record& row = page[n - 1];
        const QString number = QString::number(n);
        Set8949Column(report, QStringLiteral("A") + number, Value(row, QStringLiteral("Description")));
        Set8949Column(report, QStringLiteral("B") + number, Value(row, QStringLiteral("CUSIPNUM")));
        Set8949Column(report, QStringLiteral("C") + number, FormatDate(Value(row, QStringLiteral("DateAquired"))));
        Set8949Column(report, QStringLiteral("D") + number, FormatDate(Value(row, QStringLiteral("DateSold"))));
        Set8949Column(
            report, QStringLiteral("E") + number, FormatAmount(AmountValue(Value(row, QStringLiteral("SalePrice")))));
        Set8949Column(report, QStringLiteral("F") + number,
            FormatAmount(AmountValue(Value(row, QStringLiteral("CostOrOtherBasis")))));
        Set8949Column(report, QStringLiteral("G") + number,
            FormatAmount(AmountValue(Value(row, QStringLiteral("AdjGainLossAmt")))));
    }

    // The name block and SSN come from the page's first sale.
    if (page.size() > 1) {
        const c8949Record& first = page.front();
        const auto v = [&](const char* key) { return Value(first, QLatin1String(key)); };
        Set8949Column(report, QStringLiteral("RecipNameBlock"),
            v("SName") + QStringLiteral(", ") + v("Addr1") + QStringLiteral(", ") + v("City") + QLatin1Char(' ')
                + v("State") + QStringLiteral(", ") + v("ZipCode"));
        Set8949Column(report, QStringLiteral("RecipSSN"), v("SSN"));
    }
    for (const char* total : {"ETotal", "FTotal", "GTotal"})
        Set8949Column(report, QLatin1String(total), FormatAmount(AmountValue(Value(totals, QLatin1String(total)))));
}

} // namespace Form8949Fill
