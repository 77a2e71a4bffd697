#pragma once

#include "validation/FiledRecipients.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What an import did with its rows that are payees it has seen before. A payee already filed is
// never written as a second original: a row that is the filed recipient as it stands is passed
// over and counted; one that differs is passed over, counted and listed with what differs, since
// what was filed changes only through a correction of the filed recipient; one whose filed payee the
// payer's ledger holds without a filed row here (deleted since) is passed over and listed with the
// order it went out with. A row alike in every
// imported field to an earlier row of the same payee is the same return again: passed over and
// listed. Rows of one payee with other values, and a TIN filed under another account number, are
// imported and listed, so that the user can check them.
class FiledRowTally
{
public:
    // `source` names where the given values come from in the listing ("in the file").
    explicit FiledRowTally(QString source = QStringLiteral("in the file"))
        : source_(std::move(source))
    { }

    // Counts a matched row; `where` and `name` tell the user which row it was ("Line 3", "Payee").
    void Add(const FiledRecipients::Match& match, const QString& where, const QString& name);
    // The company the rows go into: a filed recipient of another company of the payer is named.
    void SetCompany(const QString& companyID) { company_ = companyID; }

    // A row alike in every imported field to the earlier row at `first`: not imported.
    void AddRepeated(const QString& where, const QString& first);
    // An imported row of a payee that earlier imported rows (`earlier`) have with other values.
    void AddSamePayee(const QString& where, const QStringList& earlier);
    // An imported row whose TIN was filed under another account number (match.accountNum).
    void AddOtherAccount(
        const FiledRecipients::Match& match, const QString& where, const QString& name, const QString& accountNum);
    int Repeated() const { return int(repeated_.size()); }

    // The filed payees the rows were, as they stand and with other values; a payee on two rows
    // counts once.
    int Unchanged() const { return int(unchanged_.size()); }
    int Changed() const { return int(changed_.size()); }
    // The filed payees known from the ledger of filed payees alone (their filed rows deleted).
    int FromLedger() const { return int(ledger_.size()); }
    // The rows that were payees already filed.
    int Total() const { return unchangedRows_ + changedRows_ + ledgerRows_; }

    // The result's paragraphs on those rows, each after a blank line; empty when there were none.
    QString Text() const;

    // The rows a result lists by name; the rest are counted.
    static constexpr int kListedRows = 20;
    // The paragraph on rows an import passed over ("row 14: no name and no address"), after a
    // blank line; empty when there were none.
    static QString SkippedText(const QStringList& skipped);
    // The paragraph on values an import stored otherwise than the file gives them (cut to their
    // field, characters without an ASCII spelling left out), after a blank line; empty when none.
    static QString ChangedText(const QStringList& changed);
    // The listed rows, each on a line of its own, then "... and N more." for the rest of total.
    static QString Listed(const QStringList& lines, int total);

private:
    // " (filed under company X)" for a match in another company of the payer.
    QString filedUnder(const FiledRecipients::Match& match) const;

    QString source_;
    QString company_;
    QStringList repeated_;
    QList<QStringList> samePayee_; // each group's rows, the first imported first
    QHash<QString, int> groupOf_; // a row of samePayee_ to its group
    QStringList otherAccount_;
    int otherAccounts_ = 0;
    // The filed recipients the rows were ("1099MISC/ACME/3"), and how many rows were.
    QSet<QString> unchanged_;
    QSet<QString> changed_;
    int unchangedRows_ = 0;
    int changedRows_ = 0;
    QStringList listed_;
    QSet<QString> ledger_;
    int ledgerRows_ = 0;
    bool ledgerGone_ = false;
    QStringList ledgerListed_;
};
