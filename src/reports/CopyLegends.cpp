#include "reports/CopyLegends.h"

namespace CopyLegends {
namespace {

std::string_view view(const QString& text, QByteArray& storage)
{
    storage = text.toLatin1();
    return {storage.constData(), std::size_t(storage.size())};
}

const Row* lookup(const QString& sFormID, const QString& sCopy)
{
    QByteArray form, copy;
    return find(view(sFormID, form), view(sCopy, copy));
}

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

QString Designation(const QString& sFormID, const QString& sCopy, const QString& sCaption)
{
    if (const Row* row = lookup(sFormID, sCopy))
        return text(row->designation);
    const qsizetype dash = sCaption.indexOf(u'-');
    if (dash < 0)
        return sCaption.trimmed();
    return sCaption.left(dash).trimmed() + u' ' + sCaption.mid(dash + 1).trimmed();
}

QString Legend(const QString& sFormID, const QString& sCopy, const QString& sFormYear)
{
    const Row* row = lookup(sFormID, sCopy);
    if (!row)
        return {};
    QString legend = text(row->legend);
    legend.replace(QLatin1String("20XX"), sFormYear);
    return legend;
}

} // namespace CopyLegends
