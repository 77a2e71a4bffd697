/*
 * Runs three audits over the database, reading only, and writes what they find to a text file in a
 * folder the operator picks. Run asks for the folder, starts the chosen check on adbDB1 and tells
 * the result. Each check loads its rows through ReadAll, writes findings through a Report and ends
 * in Finish, which packs count, path and error into an Outcome. The checks show no message box
 * themselves; a failed query or write ends them at once, with the reason in the error text.
 */
#include "processing/OperatorAudit.h"

#include "app/AppGlobals.h"
#include "app/Cipher.h"
#include "app/CommonDialogs.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "app/StatusReporter.h"
#include "forms/FormCatalogue.h"
#include "validation/TextCleaner.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace OperatorAudit {
namespace {

using Row = QStringList;

// Every row of a statement, each value as text (NULL as ""). The rows are read in full before the
// caller runs its next statement: a PostgreSQL result is lost when its connection runs another.
std::optional<QList<Row>> ReadAll(DbConnection& db, const SqlStatement& st, QString* error)
{
    DbError dbError;
    std::optional<QSqlQuery> q = db.select(st, &dbError);
    if (!q) {
        *error = dbError.message();
        return std::nullopt;
    }
    // An empty list means the statement ran and found nothing, which differs from the nullopt of a
    // failed query.
    QList<Row> rows;
    while (q->next()) {
        Row row;
        for (int i = 0; i < q->record().count(); ++i)
            row << (q->value(i).isNull() ? QString() : q->value(i).toString());
        rows << row;
    }
    return rows;
}

// The report file, made at the first line written.
class Report
{
public:
    // The name carries the start time to the second: a run begun on 15 January 2013 at 09:30:00
    // ends in "01152013093000.txt".
    Report(const QString& folder, const QString& prefix, const QDateTime& start)
        : path_(
            QDir(folder).filePath(prefix + start.toString(QStringLiteral("MMddyyyyHHmmss")) + QStringLiteral(".txt")))
    { }
    bool Write(const QString& text, QString* error)
    {
        // Only the first call opens the file; later calls append to it through the same handle.
        if (!file_.isOpen()) {
            file_.setFileName(path_);
            // An existing report of that name is never replaced.
            if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                *error = QStringLiteral("The report %1 could not be created: %2")
                             .arg(QDir::toNativeSeparators(path_), file_.errorString());
                return false;
            }
        }
        if (file_.write(text.toLatin1()) < 0) {
            *error = file_.errorString();
            return false;
        }
        return true;
    }
    bool Line(const QString& text, QString* error) { return Write(text + QStringLiteral("\r\n"), error); }
    QString Path() const { return file_.isOpen() || QFile::exists(path_) ? path_ : QString(); }
    bool Made() const { return file_.isOpen(); }

private:
    QString path_;
    QFile file_;
};

void Processed(int done)
{
    StatusReporter::current().SetStatusText(QStringLiteral("Processed %1...").arg(done));
}

// Every exit of a check passes here. After a failure the outcome still carries the findings
// counted so far and, if a report was begun, its path.
Outcome Finish(Report& report, int findings, const QString& error)
{
    Outcome outcome;
    outcome.findings = findings;
    outcome.error = error;
    if (report.Made())
        outcome.reportPath = report.Path();
    return outcome;
}

} // namespace

Outcome CheckInvalidTaxIDs(DbConnection& db, const QString& folder, const QDateTime& start)
{
    Report report(folder, QStringLiteral("InvalidTaxIDReport-"), start);
    QString error;
    // Correction copies take no part.
    const auto rows = ReadAll(db,
        {QStringLiteral("SELECT \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\" FROM \"Recipient\" "
                        "WHERE (\"CorrectedReturn\" NOT IN (?, ?) OR \"CorrectedReturn\" IS NULL) "
                        "ORDER BY \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\""),
            {QStringLiteral("G"), QStringLiteral("C")}},
        &error);
    if (!rows)
        return Finish(report, 0, error);
    const TextCleaner cleaner;
    int findings = 0;
    int done = 0;
    for (const Row& row : *rows) {
        // The stored value is decrypted first when bEncryptOn is set, as the length test below
        // needs the plain id.
        QString taxID = bEncryptOn ? DecryptField(row[4]) : row[4];
        const QString cleaned = cleaner.CleanKPTaxID(taxID);
        // Length is the only test: after cleaning and trimming, 8 or 10 characters make a finding
        // and 9 do not.
        if (cleaned.trimmed().size() != 9) {
            ++findings;
            if (!report.Line(
                    QStringList {row[0], row[2], row[1], row[3], cleaned, QStringLiteral("Invalid TaxID")}.join(u','),
                    &error))
                return Finish(report, findings, error);
        }
        Processed(++done);
    }
    return Finish(report, findings, {});
}

Outcome CheckRecipientIntegrity(DbConnection& db, const QString& folder, const QDateTime& start)
{
    Report report(folder, QStringLiteral("RecipIntegrityReport-"), start);
    QString error;
    // One statement finds every recipient without its detail row: the recipients are joined with
    // the keys of all detail tables, each table giving only the rows of its own form, and those
    // left without a partner are the findings. A FormID that names no form of ours, or a form whose
    // table this database lacks, matches no arm of the union, so its recipients are findings too.
    const QStringList tables = db.tableNames();
    QStringList arms;
    QVariantList binds;
    for (const FormEntry& form : FormCatalogue::kForms) {
        const QString table = FormCatalogue::toQString(form.detailTable);
        if (!tables.contains(table))
            continue;
        arms << QStringLiteral("SELECT \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\" FROM %1 WHERE \"FormID\" = ?")
                    .arg(SqlDialect::quote(table));
        // Added in the same pass as its arm, so the nth placeholder gets the nth form id.
        binds << FormCatalogue::toQString(form.formId);
    }
    SqlStatement missing {
        QStringLiteral("SELECT R.\"CompanyID\", R.\"FormID\", R.\"BatchID\", R.\"Seq\" FROM \"Recipient\" R"), binds};
    // The LEFT JOIN leaves D empty for a recipient without a partner, and D."Seq" can be NULL only
    // then, since the join itself demands equal Seq values. With no arms there is nothing to join,
    // and the statement lists every recipient as a finding.
    if (!arms.isEmpty())
        missing.sql += QStringLiteral(" LEFT JOIN (") + arms.join(QStringLiteral(" UNION ALL "))
            + QStringLiteral(") D ON D.\"CompanyID\" = R.\"CompanyID\" AND D.\"FormID\" = R.\"FormID\" "
                             "AND D.\"BatchID\" = R.\"BatchID\" AND D.\"Seq\" = R.\"Seq\" WHERE D.\"Seq\" IS NULL");
    // The findings are numbered in the order the recipients are walked in: by their key.
    missing.sql += QStringLiteral(" ORDER BY R.\"CompanyID\", R.\"FormID\", R.\"BatchID\", R.\"Seq\"");
    const auto rows = ReadAll(db, missing, &error);
    if (!rows)
        return Finish(report, 0, error);
    const auto total = ReadAll(db, {QStringLiteral("SELECT COUNT(*) FROM \"Recipient\""), {}}, &error);
    if (!total)
        return Finish(report, 0, error);
    int findings = 0;
    // The count is raised before the line is written, so lines are numbered from 1. BatchID goes
    // before FormID in the line, the reverse of the query's order.
    for (const Row& row : *rows) {
        ++findings;
        if (!report.Line(QStringList {QString::number(findings), row[0], row[2], row[1], row[3]}.join(u','), &error))
            return Finish(report, findings, error);
    }
    // Every recipient was looked at: the count is the last "Processed" of a walk row by row.
    Processed(total->isEmpty() ? 0 : total->first().value(0).toInt());
    return Finish(report, findings, {});
}

// Looks for orders of one customer whose companies share the end of their id and hold the same
// recipients. Each order is compared with the others of its customer, and every match goes to the
// report as a readable block and is kept as a CSV row for the end. An order whose Company row is
// missing stays in the list with an empty date stamp.
Outcome CheckDuplicateOrders(DbConnection& db, const QString& folder, const QDateTime& start)
{
    Report report(folder, QStringLiteral("DuplicateCompanyReport-"), start);
    QString error;
    // OrderID, CompanyID, CustomerID, RecvDate, IRSTransDate, CompDate.
    const auto orders = ReadAll(db,
        {QStringLiteral(
             "SELECT \"TWKOrders\".\"OrderID\", \"TWKOrders\".\"CompanyID\", \"TWKOrders\".\"CustomerID\", "
             "\"TWKOrders\".\"RecvDate\", \"TWKOrders\".\"IRSTransDate\", \"Company\".\"DateStamp\" "
             "FROM \"TWKOrders\" LEFT JOIN \"Company\" ON \"Company\".\"CompanyID\" = \"TWKOrders\".\"CompanyID\" "
             "WHERE \"TWKOrders\".\"OrderType\" = ? AND \"TWKOrders\".\"OrderStatus\" <> ? "
             "ORDER BY \"TWKOrders\".\"CustomerID\", \"TWKOrders\".\"OrderID\", \"TWKOrders\".\"RecvDate\""),
            {QStringLiteral("SOFTWARE"), QStringLiteral("X")}},
        &error);
    if (!orders)
        return Finish(report, 0, error);

    // Each company's recipients as "FormID|BatchID|Seq|DateStamp", read once.
    QHash<QString, QSet<QString>> recipients;
    const auto recipientsOf = [&](const QString& companyID) -> const QSet<QString>* {
        auto it = recipients.find(companyID);
        if (it == recipients.end()) {
            const auto rows = ReadAll(db,
                {QStringLiteral("SELECT \"FormID\", \"BatchID\", \"Seq\", \"DateStamp\" FROM \"Recipient\" "
                                "WHERE \"CompanyID\" = ?"),
                    {companyID}},
                &error);
            if (!rows)
                return nullptr;
            QSet<QString> keys;
            // All four columns make up one key, so a recipient saved again with a new DateStamp no
            // longer equals its copy.
            for (const Row& r : *rows)
                keys.insert(r.join(u'|'));
            it = recipients.insert(companyID, keys);
        }
        return &*it;
    };
    const auto quoted = [](const QStringList& values) {
        QStringList q;
        for (const QString& v : values)
            q << u'"' + v + u'"';
        return q.join(u',') + QStringLiteral("\r\n");
    };

    int m = 0;
    QString csv;
    qsizetype first = 0;
    // The query sorts by CustomerID first, so a customer's orders stand together and first to end
    // spans one customer. For customers A, A, B the spans are [0, 2) and [2, 3).
    while (first < orders->size()) {
        const QString customer = (*orders)[first][2];
        qsizetype end = first;
        while (end < orders->size() && (*orders)[end][2] == customer)
            ++end;
        bool customerHasDuplicate = false;
        for (qsizetype o = first; o < end; ++o) {
            const Row& order = (*orders)[o];
            // The tail runs from the first hyphen, so "A1-77" gives "-77"; an id without a hyphen
            // has nothing to compare and is passed over.
            const qsizetype dash = order[1].indexOf(u'-');
            if (dash < 0)
                continue;
            const QString tail = order[1].mid(dash); // "-" and the customer's own company id
            const QSet<QString>* own = recipientsOf(order[1]);
            if (!own)
                return Finish(report, m, error);
            // Starts at the beginning of the span, not after o, so both directions are tried:
            // "A1-77" and "B2-77" with equal recipients, one order each, give two findings.
            for (qsizetype c = first; c < end; ++c) {
                const Row& candidate = (*orders)[c];
                // Skips the order itself and other orders for the same company, then ids with
                // another tail.
                if (candidate[1] == order[1] || !candidate[1].endsWith(tail))
                    continue;
                const QSet<QString>* theirs = recipientsOf(candidate[1]);
                if (!theirs)
                    return Finish(report, m, error);
                // Equal size plus containment means equal sets. Two recipients against the same
                // two and a third fail on size; two against two with one different fail on
                // containment.
                if (theirs->size() != own->size() || !theirs->contains(*own))
                    continue;
                const QString ownCount = QString::number(own->size());
                const QString theirCount = QString::number(theirs->size());
                // The number is raised only after the block is written, so the first match is
                // headed 0 and after two matches the total reads 2.
                const QString block = QString::number(m) + QStringLiteral(": Found Match: \r\n") + order[1] + u'/'
                    + ownCount + QStringLiteral(" -> ") + candidate[1] + u'/' + theirCount + QStringLiteral("\r\n")
                    + QStringLiteral("OrderID: ") + order[0] + QStringLiteral("\r\n") + QStringLiteral("CustomerID: ")
                    + order[2] + QStringLiteral("\r\n") + QStringLiteral("Company DateStamp: ") + order[5]
                    + QStringLiteral("\r\n") + QStringLiteral("Receive Date: ") + order[3] + QStringLiteral("\r\n")
                    + QStringLiteral("IRS Trans Date: ") + order[4] + QStringLiteral("\r\n\r\n");
                if (!report.Write(block, &error))
                    return Finish(report, m, error);
                // Held in memory until the end, because the CSV part follows the total in the
                // file.
                csv += quoted(
                    {order[0], order[2], order[1], ownCount, candidate[1], theirCount, order[5], order[3], order[4]});
                StatusReporter::current().SetStatusText(QStringLiteral("Found: %1").arg(m));
                ++m;
                customerHasDuplicate = true;
            }
        }
        // A row of nine blank fields, as many as a match row has, parts one customer's matches
        // from the next's.
        if (customerHasDuplicate)
            csv += quoted(QStringList(9, QStringLiteral(" ")));
        first = end;
    }
    // Made is asked first because Write would create the file: without a match no report appears.
    if (report.Made() && !report.Write(QStringLiteral("Total Found: %1\r\nCSV:\r\n\r\n").arg(m) + csv, &error))
        return Finish(report, m, error);
    return Finish(report, m, {});
}

void Run(Check check)
{
    QString folder = BrowseForFolder(QStringLiteral("Select Report Folder"));
    if (folder.isEmpty()) {
        StatusReporter::current().SetStatusText(QString());
        return;
    }
    if (!adbDB1)
        return;
    Outcome outcome;
    {
        // The guard lives only in this block, so it is gone before a message box opens.
        BusyGuard busy(QStringLiteral("Working..."));
        const QDateTime start = QDateTime::currentDateTime();
        switch (check) {
        case Check::DuplicateOrders:
            outcome = CheckDuplicateOrders(*adbDB1, folder, start);
            break;
        case Check::RecipientIntegrity:
            outcome = CheckRecipientIntegrity(*adbDB1, folder, start);
            break;
        case Check::InvalidTaxIDs:
            outcome = CheckInvalidTaxIDs(*adbDB1, folder, start);
            break;
        }
    }
    // A failure is told in place of a result; a report begun before it stays in the folder.
    if (!outcome.error.isEmpty()) {
        Prompter::current().error(QString(), outcome.error);
        StatusReporter::current().SetStatusText(QString());
        return;
    }
    StatusReporter::current().SetStatusText(QStringLiteral("Complete..."));
    if (check == Check::DuplicateOrders)
        Prompter::current().info(QString(),
            outcome.findings > 0 ? QStringLiteral("Found Duplicates! Complete!")
                                 : QStringLiteral("No Duplicate Companies Found"));
    else
        Prompter::current().info(QString(),
            outcome.findings > 0 ? QStringLiteral("Found Issues check Audit Log!") : QStringLiteral("No Issues FOund"));
    StatusReporter::current().SetStatusText(QString());
}

} // namespace OperatorAudit
