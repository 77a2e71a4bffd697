#pragma once

#include "validation/FiledRecipients.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class cTWK;

// One finding of a validation run: the recipient it concerns and one of the validator's messages.
struct ValidationFinding
{
    QString CompanyID;
    QString FormID;
    QString BatchID;
    int Seq = 0;
    QString TaxID;
    QString Name1;
    QString Problem; // the message without its "//"
    // A note for the user to check that does not keep the recipient from passing.
    bool Warning = false;
};

// A recipient the recipients screen is to list for correction (of the active company).
struct RecipientSearchKey
{
    QString FormID;
    QString BatchID;
    int Seq = 0;
    bool operator==(const RecipientSearchKey&) const = default;
};

// Runs the validator over the active company's recipients that have not passed yet (SysValidated
// NULL or not "Y") and marks each one that passes. A pending original of a payee its payer has
// already filed on its form does not pass, whatever wrote it; nor does one alike in every field to
// another pending original of the payee. One of a payee another pending original has with other
// values passes with a warning to check it. The marks of one run are written in one
// transaction: a run that fails leaves no recipient of that run marked.
class RecipientValidation
{
public:
    explicit RecipientValidation(cTWK& twk)
        : twk_(twk)
    { }

    // The active company's pending recipients; nullopt when they cannot be counted.
    std::optional<int> PendingCount() const;

    // The guards of the validate action: an active company, one that may be changed, and the right
    // to validate. Shows the refusal and gives false.
    bool MayValidate() const;

    // What the screen hears of a run.
    struct Listener
    {
        std::function<void(int total)> started; // the pending rows were found
        std::function<void(const ValidationFinding&)> found;
        std::function<void(int done)> advanced; // after each recipient
    };
    enum class Outcome
    {
        NothingPending,
        Done,
        Failed
    };
    // The run. A failure is reported ("Error: ", number, "-", description) and rolls back the run's
    // marks; the findings already heard stay with the listener.
    Outcome ValidateRecipients(const Listener& listener);

    // The finding of a pending original whose payee is a filed recipient of its form (as
    // FiledRecipients::Find tells it: one of its own company, of another company of the payer, or
    // one known from the ledger of filed payees alone): it keeps the recipient from passing, so that
    // Transmit never sends it.
    static QString DuplicateFinding(const FiledRecipients::Match& filed, const QString& ownCompanyID);
    // A pending original and the other pending originals of its payee (each named by its Seq, with
    // its batch outside the base batch, and its company): alike in every field (a finding that stops
    // it), or with other values (a warning). The first few are named, the rest counted: a
    // per-transaction form may hold hundreds of one payee.
    static QString PendingDuplicateFinding(
        const QList<std::pair<QString, QString>>& others, const QString& ownCompanyID);
    static QString SamePayeeWarning(const QList<std::pair<QString, QString>>& others, const QString& ownCompanyID);
    // The validator's result split at every "//", empty pieces dropped.
    static QStringList MessagePieces(const QString& findings);
    // A correction copy ("G..." or "C...") passes when its only findings are the ones its cleared
    // amounts cause: the no-amount message alone, or on a 1099-DIV that message with the total
    // ordinary dividends one.
    static bool ClearedAmountsOnly(const QString& formID, const QString& correctedReturn, const QString& findings);

private:
    static QString OtherRecipients(const QList<std::pair<QString, QString>>& others, const QString& ownCompanyID);

    cTWK& twk_;
};
