/*
 * Sorts the rows of an import into kinds and words the paragraphs that tell the user about them.
 * Add takes rows whose payee was already filed and counts them as known from the ledger, unchanged
 * or changed; the other Add methods take the remaining kinds. For filed payees, sets hold the
 * payees and counters the rows, so that both numbers can be told. SetCompany must come before the
 * rows, since the remark on another company goes into the lines as they are added. Text changes
 * nothing and writes a paragraph only for a kind that has rows.
 */
#include "import/FiledRowTally.h"

#include <QRegularExpression>

namespace {

QString Shown(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("(blank)") : value;
}

// "lines 2, 5 and 9" of "Line 2", "line 5", "line 9"; the places as they are when they do not
// share one word.
QString Places(const QStringList& wheres)
{
    static const QRegularExpression place(
        QStringLiteral("^(.*?)\\b(line|row) (\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    QString prefix;
    QString word;
    QStringList numbers;
    for (const QString& where : wheres) {
        const QRegularExpressionMatch m = place.match(where);
        if (!m.hasMatch() || (!numbers.isEmpty() && (m.captured(1) != prefix || m.captured(2).toLower() != word))) {
            numbers.clear();
            break;
        }
        prefix = m.captured(1);
        word = m.captured(2).toLower();
        numbers << m.captured(3);
    }
    // A per-transaction form may hold hundreds of rows of one payee: the first are named.
    constexpr qsizetype kNamed = 10;
    const QString more
        = wheres.size() > kNamed ? QStringLiteral(" and %1 more").arg(wheres.size() - kNamed) : QString();
    if (numbers.size() != wheres.size() || numbers.size() < 2)
        return wheres.mid(0, kNamed).join(QStringLiteral(", ")) + more;
    // With twelve places the first ten are named and " and 2 more" follows, so the last number
    // gets no "and" of its own.
    if (!more.isEmpty())
        return prefix + word + QStringLiteral("s ") + numbers.mid(0, kNamed).join(QStringLiteral(", ")) + more;
    return prefix + word + QStringLiteral("s ") + numbers.mid(0, numbers.size() - 1).join(QStringLiteral(", "))
        + QStringLiteral(" and ") + numbers.last();
}

// "Line 3, Kestrel Supply": the row and the name it gives.
QString Named(const QString& where, const QString& name)
{
    if (name.trimmed().isEmpty())
        return where;
    return where + (where.isEmpty() ? QString() : QStringLiteral(", ")) + name.trimmed();
}

QString Lowered(const QString& where)
{
    return where.isEmpty() ? where : where.at(0).toLower() + where.mid(1);
}

} // namespace

// Empty unless both companies are known and differ, so a match in the import's own company carries
// no remark.
QString FiledRowTally::filedUnder(const FiledRecipients::Match& match) const
{
    if (company_.isEmpty() || match.companyID.isEmpty() || match.companyID == company_)
        return QString();
    return QStringLiteral(" (filed under company ") + match.companyID + u')';
}

void FiledRowTally::AddRepeated(const QString& where, const QString& first)
{
    repeated_ << where + QStringLiteral(": as ") + Lowered(first);
}

void FiledRowTally::AddSamePayee(const QString& where, const QStringList& earlier)
{
    int group = -1;
    for (const QString& e : earlier)
        if (const auto it = groupOf_.constFind(e); it != groupOf_.constEnd()) {
            group = *it;
            break;
        }
    if (group < 0) {
        group = int(samePayee_.size());
        samePayee_.append({earlier.first()});
        groupOf_.insert(earlier.first(), group);
    }
    samePayee_[group] << where;
    groupOf_.insert(where, group);
}

void FiledRowTally::AddOtherAccount(
    const FiledRecipients::Match& match, const QString& where, const QString& name, const QString& accountNum)
{
    // Counted before the test for a full list, so that Listed can tell how many rows are not
    // shown.
    ++otherAccounts_;
    if (otherAccount_.size() >= kListedRows)
        return;
    otherAccount_ << Named(where, name) + QStringLiteral(": filed under account ") + match.accountNum
            + filedUnder(match) + u',' + u' ' + source_ + u' ' + accountNum.trimmed();
}

void FiledRowTally::Add(const FiledRecipients::Match& match, const QString& where, const QString& name)
{
    // The key of one filed recipient. Two rows that match the same one leave one key in the set
    // but add two to the row count, which Text words as "1 payee (2 rows)".
    const QString payee
        = match.formID + u'/' + match.companyID + u'/' + match.batchID + u'/' + QString::number(match.seq);
    // Tested first, so a ledger match is counted here whatever differences it carries. The order
    // is part of its key: one recipient in two orders counts as two.
    if (match.ledgerOnly) {
        ledger_.insert(payee + u'/' + match.orderID);
        ++ledgerRows_;
        // One match that is gone is enough for the note at the end of the paragraph; later matches
        // do not clear it.
        ledgerGone_ = ledgerGone_ || match.gone;
        if (ledgerListed_.size() < kListedRows)
            ledgerListed_ << Named(where, name) + QStringLiteral(": filed ") + match.FiledAs(company_);
        return;
    }
    // The sets are kept apart, so a payee with one row that agrees and another that differs counts
    // in both paragraphs.
    if (match.differences.isEmpty()) {
        unchanged_.insert(payee);
        ++unchangedRows_;
        return;
    }
    changed_.insert(payee);
    ++changedRows_;
    if (listed_.size() >= kListedRows)
        return;
    QStringList differences;
    // One field reads like "Amount filed 100, in the file 120", with source_ between the two
    // values.
    for (const FiledRecipients::Difference& d : match.differences)
        differences << d.caption + QStringLiteral(" filed ") + Shown(d.filed) + QStringLiteral(", ") + source_ + u' '
                + Shown(d.given);
    listed_ << Named(where, name) + filedUnder(match) + QStringLiteral(": ") + differences.join(QStringLiteral("; "));
}

namespace {

// " (5 rows)" where more rows than payees were counted.
QString RowsOf(int payees, int rows)
{
    return rows > payees ? QStringLiteral(" (%1 rows)").arg(rows) : QString();
}

} // namespace

QString FiledRowTally::Text() const
{
    QString text;
    const int unchanged = Unchanged();
    const int changed = Changed();
    if (unchanged > 0)
        text += QStringLiteral("\r\n\r\n")
            + (unchanged == 1 ? QStringLiteral("1 payee") : QStringLiteral("%1 payees").arg(unchanged))
            + RowsOf(unchanged, unchangedRows_)
            + (unchanged == 1 ? QStringLiteral(" was already filed as it stands and was not imported again.")
                              : QStringLiteral(" were already filed as they stand and were not imported again."));
    if (changed > 0) {
        text += QStringLiteral("\r\n\r\n")
            + (changed == 1 ? QStringLiteral("1 payee") : QStringLiteral("%1 payees").arg(changed))
            + RowsOf(changed, changedRows_)
            + (changed == 1 ? QStringLiteral(" was already filed and differs from the filed recipient")
                            : QStringLiteral(" were already filed and differ from the filed recipients"))
            + QStringLiteral("; not imported, so that no payee is filed twice. To change what was filed, select the "
                             "filed recipient on Manage Recipients and use Mark Corrected:");
        // The total is in rows, not payees, since listed_ has one line for each row: 25 changed
        // rows give 20 lines and "... and 5 more."
        text += Listed(listed_, changedRows_);
    }
    if (!ledger_.isEmpty()) {
        const int n = FromLedger();
        text += QStringLiteral("\r\n\r\n") + (n == 1 ? QStringLiteral("1 payee") : QStringLiteral("%1 payees").arg(n))
            + RowsOf(n, ledgerRows_) + (n == 1 ? QStringLiteral(" was") : QStringLiteral(" were"))
            + QStringLiteral(" already filed by the payer (its record of filed payees holds the order) and not "
                             "imported, so that no payee is filed twice:");
        text += Listed(ledgerListed_, ledgerRows_);
        if (ledgerGone_)
            text += QStringLiteral("\r\n") + FiledRecipients::DeletedNote();
    }
    if (!repeated_.isEmpty()) {
        const int n = int(repeated_.size());
        text += QStringLiteral("\r\n\r\n")
            + (n == 1
                    ? QStringLiteral("1 row repeats an earlier row of the same payee in every imported field")
                    : QStringLiteral("%1 rows repeat an earlier row of the same payee in every imported field").arg(n))
            + QStringLiteral(" and ") + QString::fromLatin1(n == 1 ? "was" : "were")
            + QStringLiteral(" not imported again: one return is filed once.");
        // Unlike listed_, repeated_ is kept whole when rows are added, so it is cut here and its
        // full size passed as the total.
        text += Listed(repeated_.mid(0, kListedRows), n);
    }
    if (!samePayee_.isEmpty()) {
        const int n = int(samePayee_.size());
        QStringList lines;
        // Each group becomes one line, so n counts payees here, and Places shortens the rows
        // within a group.
        for (const QStringList& group : samePayee_.mid(0, kListedRows))
            lines << QStringLiteral("the same payee on ") + Places(group);
        text += QStringLiteral("\r\n\r\n")
            + (n == 1 ? QStringLiteral("1 payee (TIN and account number) is on more than one row with other values")
                      : QStringLiteral("%1 payees (TIN and account number) are on more than one row with other values")
                            .arg(n))
            + QStringLiteral("; the rows were imported. Please check that each is a return of its own:");
        text += Listed(lines, n);
    }
    if (otherAccounts_ > 0) {
        text += QStringLiteral("\r\n\r\n")
            + (otherAccounts_ == 1
                    ? QStringLiteral("1 TIN was already filed under another account number")
                    : QStringLiteral("%1 TINs were already filed under another account number").arg(otherAccounts_))
            + QStringLiteral("; imported as a return of its own. If only the account number was wrong, delete the "
                             "imported recipient and use Mark Corrected on the filed one, so that the payee does not "
                             "get a second form:");
        text += Listed(otherAccount_, otherAccounts_);
    }
    return text;
}

// Takes the caller's whole list: the number comes from its full length, and only the first
// kListedRows entries are written out.
QString FiledRowTally::SkippedText(const QStringList& skipped)
{
    if (skipped.isEmpty())
        return QString();
    const int n = int(skipped.size());
    return QStringLiteral("\r\n\r\n") + QString::number(n) + QString::fromLatin1(n == 1 ? " row was" : " rows were")
        + QStringLiteral(" skipped:") + Listed(skipped.mid(0, kListedRows), n);
}

// Counts and cuts the list as SkippedText does; the count also chooses between "it" and "them".
QString FiledRowTally::ChangedText(const QStringList& changed)
{
    if (changed.isEmpty())
        return QString();
    const int n = int(changed.size());
    return QStringLiteral("\r\n\r\n") + QString::number(n) + QString::fromLatin1(n == 1 ? " value was" : " values were")
        + QStringLiteral(" imported otherwise than the file gives ") + QString::fromLatin1(n == 1 ? "it" : "them")
        + QStringLiteral("; please check ") + QString::fromLatin1(n == 1 ? "it:" : "them:")
        + Listed(changed.mid(0, kListedRows), n);
}

QString FiledRowTally::Listed(const QStringList& lines, int total)
{
    QString text;
    for (const QString& line : lines)
        text += QStringLiteral("\r\n") + line;
    // lines may be shorter than total, because the list was capped while it was filled or cut by
    // the caller. Where the two are equal, no closing line is written.
    if (total > lines.size())
        text += QStringLiteral("\r\n... and ") + QString::number(total - lines.size()) + QStringLiteral(" more.");
    return text;
}
