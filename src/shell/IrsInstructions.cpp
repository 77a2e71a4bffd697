#include "shell/IrsInstructions.h"

#include <QDir>

namespace {

struct Document
{
    const char* form; // as the caption names it; nullptr for the general instructions
    const char* file; // the file name without its "i" prefix and ".pdf"
    int firstYear;
};

// Menu order. A document joins the menus in the year the IRS first issued it.
constexpr Document kDocuments[] = {
    {"1097BTC", "1097BTC", 2011},
    {"1098", "1098", 2007},
    {"1098C", "1098C", 2007},
    {"1098E", "1098E", 2007},
    {"1098T", "1098T", 2007},
    {"1099A", "1099A", 2007},
    {"1099B", "1099B", 2007},
    {"1099C", "1099C", 2007},
    {"1099CAP", "1099CAP", 2007},
    {"1099DIV", "1099DIV", 2007},
    {"1099G", "1099G", 2007},
    {"1099H", "1099H", 2007},
    {"1099INT", "1099INT", 2007},
    {"1099K", "1099K", 2011},
    {"1099LTC", "1099LTC", 2007},
    {"1099MISC", "1099MISC", 2007},
    {"1099OID", "1099OID", 2007},
    {"1099PATR", "1099PATR", 2007},
    {"1099Q", "1099Q", 2007},
    {"1099R", "1099R", 2007},
    {"1099S", "1099S", 2007},
    {"1099SA", "1099SA", 2007},
    {"5498", "5498", 2007},
    {"5498ESA", "5498ESA", 2007},
    {"5498SA", "5498SA", 2007},
    {"W2-G", "W2G", 2007},
    {"3921", "3921", 2010},
    {"3922", "3922", 2010},
    {nullptr, "GI", 2007},
    {"1042-S", "1042s", 2012},
};

} // namespace

QList<IrsInstruction> IrsInstructions::Items(int year)
{
    QList<IrsInstruction> items;
    if (year < FirstYear || year > LastYear)
        return items;
    const QString y = QString::number(year);
    // The 2007 documents carry no "i" before the form.
    const QString prefix = year == FirstYear ? QString() : QStringLiteral("i");
    for (const Document& d : kDocuments) {
        if (year < d.firstYear)
            continue;
        const QString caption = d.form
            ? y + QStringLiteral(" - ") + QLatin1String(d.form) + QStringLiteral(" Instructions (PDF)")
            : y + QStringLiteral(" - Form 1098, 1099, 5498, W2-G Gen. Instr.");
        items.append({caption, y + u'_' + prefix + QLatin1String(d.file) + QStringLiteral(".pdf")});
    }
    return items;
}

QString IrsInstructions::Path(const QString& programFolder, int year, int index)
{
    const QList<IrsInstruction> items = Items(year);
    if (index < 0 || index >= items.size())
        return QString();
    return QDir(programFolder).filePath(QStringLiteral("IRSInstructions/") + items[index].fileName);
}
