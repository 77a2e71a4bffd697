#include "import/QuickBooksReport.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>

namespace {

QString where(const QXmlStreamReader& xml)
{
    return QStringLiteral(" (line %1, column %2): ").arg(xml.lineNumber()).arg(xml.columnNumber()) + xml.errorString();
}

} // namespace

QString QuickBooksVendor::value(const QString& path) const
{
    const qsizetype dot = path.indexOf(u'.');
    const QString parent = dot < 0 ? path : path.left(dot);
    const QString child = dot < 0 ? QString() : path.mid(dot + 1);
    QString result;
    for (const Element& e : elements) {
        if (e.name.compare(parent, Qt::CaseInsensitive) != 0)
            continue;
        if (child.isEmpty())
            return e.text;
        for (const auto& [name, text] : e.children)
            if (name.compare(child, Qt::CaseInsensitive) == 0)
                result = text;
    }
    return result;
}

QString QuickBooksReport::Row::cell(const QString& colID) const
{
    for (const auto& [id, value] : cells)
        if (id == colID)
            return value;
    return {};
}

bool QuickBooksReport::Row::carries(const QString& needle) const
{
    if (text.contains(needle))
        return true;
    for (const auto& c : cells)
        if (c.second.contains(needle))
            return true;
    return false;
}

std::optional<QuickBooksReport> QuickBooksReport::Parse(const QString& reply, QString* error)
{
    QuickBooksReport report;
    QXmlStreamReader xml(reply);
    Row* row = nullptr;
    QString columnID;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            const QXmlStreamAttributes a = xml.attributes();
            if (name == u"ColDesc") {
                columnID = a.value(QLatin1String("colID")).toString().trimmed();
                report.columns_.append({columnID, QString()});
            } else if (name == u"ColTitle" && !columnID.isEmpty() && report.columns_.last().second.isEmpty()) {
                report.columns_.last().second = a.value(QLatin1String("value")).toString();
            } else if (name == u"TextRow" || name == u"DataRow" || name == u"SubtotalRow" || name == u"TotalRow") {
                report.rows_.append({name.toString(), a.value(QLatin1String("value")).toString(), {}});
                row = &report.rows_.last();
            } else if (name == u"ColData" && row) {
                row->cells.append(
                    {a.value(QLatin1String("colID")).toString().trimmed(), a.value(QLatin1String("value")).toString()});
            }
        } else if (t == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (name == u"ColDesc")
                columnID.clear();
            else if (name == u"TextRow" || name == u"DataRow" || name == u"SubtotalRow" || name == u"TotalRow")
                row = nullptr;
        }
    }
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("The 1099 detail report is not well-formed") + where(xml);
        return std::nullopt;
    }
    return report;
}

QString QuickBooksReport::GetReportColumnID(const QString& sTitle) const
{
    for (const auto& [id, title] : columns_)
        if (title.trimmed().compare(sTitle, Qt::CaseInsensitive) == 0)
            return id;
    return {};
}

QString QuickBooksReport::GetVendorBoxAmount(
    const QString& sTaxID, const QList<QuickBooksMapping>& mapping, const QString& sBox) const
{
    QSet<QString> accounts;
    qint64 threshold = 0;
    for (const QuickBooksMapping& m : mapping) {
        if (m.category != sBox)
            continue;
        accounts.insert(m.account.trimmed());
        threshold = std::max(threshold, Cents(m.threshold));
    }
    const QString paid = GetReportColumnID(QStringLiteral("Paid Amount"));
    const QString account = GetReportColumnID(QStringLiteral("Account"));
    if (accounts.isEmpty() || sTaxID.trimmed().isEmpty() || paid.isEmpty() || account.isEmpty())
        return {};

    // Every row of the vendor counts once, however often its tax identifier appears.
    qint64 total = 0;
    bool inVendor = false;
    for (const Row& r : rows_) {
        if (!inVendor && r.carries(sTaxID))
            inVendor = true;
        if (!inVendor)
            continue;
        if (r.kind == u"DataRow" && accounts.contains(r.cell(account).trimmed()))
            total += Cents(r.cell(paid));
        if (r.kind == u"SubtotalRow")
            inVendor = false;
    }
    if (total == 0 || total < threshold)
        return {};
    return CentsText(total);
}

QList<QuickBooksMapping> QuickBooksReport::MappingEntries(const QString& reply)
{
    QList<QuickBooksMapping> out;
    QXmlStreamReader xml(reply);
    std::optional<QuickBooksMapping> current;
    bool fullNameSeen = false;
    bool thresholdSeen = false;
    bool categorySeen = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (xml.name() == u"CategoryAccountMapping") {
                current = QuickBooksMapping();
                fullNameSeen = thresholdSeen = categorySeen = false;
            } else if (current) {
                // The first of each element in the mapping counts.
                const QStringView name = xml.name();
                if (name == u"FullName" && !fullNameSeen) {
                    fullNameSeen = true;
                    current->account = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (name == u"Threshold" && !thresholdSeen) {
                    thresholdSeen = true;
                    current->threshold = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (name == u"MappingCategory" && !categorySeen) {
                    categorySeen = true;
                    current->category = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                }
            }
        } else if (t == QXmlStreamReader::EndElement && xml.name() == u"CategoryAccountMapping" && current) {
            if (!current->account.isEmpty())
                out.append(*current);
            current.reset();
        }
    }
    return out;
}

std::optional<QList<QuickBooksVendor>> QuickBooksReport::Vendors(const QString& chunk, QString* error)
{
    QList<QuickBooksVendor> out;
    QXmlStreamReader xml(chunk);
    int depth = 0;
    QuickBooksVendor* vendor = nullptr;
    QuickBooksVendor::Element* element = nullptr;
    std::pair<QString, QString>* child = nullptr;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2) {
                // Only non-empty vendor elements become vendors; the import passes the others over.
                out.append(QuickBooksVendor());
                vendor
                    = xml.name().compare(QLatin1String("VendorRet"), Qt::CaseInsensitive) == 0 ? &out.last() : nullptr;
                if (!vendor)
                    out.removeLast();
            } else if (depth == 3 && vendor) {
                vendor->elements.append({xml.name().toString(), {}, {}});
                element = &vendor->elements.last();
            } else if (depth == 4 && element) {
                element->children.append({xml.name().toString(), {}});
                child = &element->children.last();
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (depth == 2 && vendor && vendor->elements.isEmpty())
                out.removeLast();
            if (depth == 2)
                vendor = nullptr;
            if (depth == 3)
                element = nullptr;
            if (depth == 4)
                child = nullptr;
            --depth;
        } else if (t == QXmlStreamReader::Characters) {
            if (depth == 4 && child)
                child->second += xml.text();
            else if (depth == 3 && element)
                element->text += xml.text();
        }
    }
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("A vendor file is not well-formed") + where(xml);
        return std::nullopt;
    }
    return out;
}

qint64 QuickBooksReport::Cents(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?)\s*((?:\d[\d,]*)?)(?:\.(\d*))?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    QString whole = m.captured(2);
    whole.remove(u',');
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return 0;
    const double value = (whole.isEmpty() ? 0.0 : whole.toDouble())
        + (fraction.isEmpty() ? 0.0 : (QStringLiteral("0.") + fraction).toDouble());
    const qint64 cents = qint64(std::llround(value * 100.0));
    return m.captured(1) == u"-" ? -cents : cents;
}

QString QuickBooksReport::CentsText(qint64 cents)
{
    const bool negative = cents < 0;
    const qint64 a = negative ? -cents : cents;
    QString text = QString::number(a / 100);
    const qint64 fraction = a % 100;
    if (fraction != 0) {
        text += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (text.endsWith(u'0'))
            text.chop(1);
    }
    return negative ? QLatin1Char('-') + text : text;
}
