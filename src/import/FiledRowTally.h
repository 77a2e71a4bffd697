#pragma once

#include "validation/FiledRecipients.h"

#include <QString>
#include <QStringList>

// What an import did with its rows that are payees already filed: such a row is never written as
// a second original. One that is the filed recipient as it stands is passed over and counted; one
// that differs is passed over, counted and listed with what differs, since what was filed changes
// only through a correction of the filed recipient.
class FiledRowTally
{
public:
    // `source` names where the given values come from in the listing ("in the file").
    explicit FiledRowTally(QString source = QStringLiteral("in the file"))
        : source_(std::move(source))
    { }

    // Counts a matched row; `where` and `name` tell the user which row it was ("Line 3", "Payee").
    void Add(const FiledRecipients::Match& match, const QString& where, const QString& name);

    int Unchanged() const { return unchanged_; }
    int Changed() const { return changed_; }
    int Total() const { return unchanged_ + changed_; }

    // The result's paragraphs on those rows, each after a blank line; empty when there were none.
    QString Text() const;

    // The rows a result lists by name; the rest are counted.
    static constexpr int kListedRows = 20;
    // The listed rows, each on a line of its own, then "... and N more." for the rest of total.
    static QString Listed(const QStringList& lines, int total);

private:
    QString source_;
    int unchanged_ = 0;
    int changed_ = 0;
    QStringList listed_;
};
