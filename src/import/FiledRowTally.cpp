#include "import/FiledRowTally.h"

namespace {

QString Shown(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("(blank)") : value;
}

} // namespace

void FiledRowTally::Add(const FiledRecipients::Match& match, const QString& where, const QString& name)
{
    if (match.differences.isEmpty()) {
        ++unchanged_;
        return;
    }
    ++changed_;
    if (listed_.size() >= kListedRows)
        return;
    QStringList differences;
    for (const FiledRecipients::Difference& d : match.differences)
        differences << d.caption + QStringLiteral(" filed ") + Shown(d.filed) + QStringLiteral(", ") + source_ + u' '
                + Shown(d.given);
    QString line = where;
    if (!name.trimmed().isEmpty())
        line += (line.isEmpty() ? QString() : QStringLiteral(", ")) + name.trimmed();
    listed_ << line + QStringLiteral(": ") + differences.join(QStringLiteral("; "));
}

QString FiledRowTally::Text() const
{
    QString text;
    if (unchanged_ > 0)
        text += QStringLiteral("\r\n\r\n")
            + (unchanged_ == 1 ? QStringLiteral("1 payee was already filed as it stands and was not imported again.")
                               : QStringLiteral("%1 payees were already filed as they stand and were not imported "
                                                "again.")
                                     .arg(unchanged_));
    if (changed_ > 0) {
        text += QStringLiteral("\r\n\r\n")
            + (changed_ == 1 ? QStringLiteral("1 payee was already filed and differs from the filed recipient")
                             : QStringLiteral("%1 payees were already filed and differ from the filed recipients")
                                   .arg(changed_))
            + QStringLiteral("; not imported, so that no payee is filed twice. To change what was filed, select the "
                             "filed recipient on Manage Recipients and use Mark Corrected:");
        text += Listed(listed_, changed_);
    }
    return text;
}

QString FiledRowTally::Listed(const QStringList& lines, int total)
{
    QString text;
    for (const QString& line : lines)
        text += QStringLiteral("\r\n") + line;
    if (total > lines.size())
        text += QStringLiteral("\r\n... and ") + QString::number(total - lines.size()) + QStringLiteral(" more.");
    return text;
}
