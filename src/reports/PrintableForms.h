#pragma once

#include "app/DbError.h"

#include <QList>
#include <QString>
#include <optional>

class DbConnection;

// The forms a company has recipients of, with the count of those still to print. A recipient is
// still to print while its PrintingStatus is neither "Y" (printed) nor "I" (never printed).
struct PrintableForm
{
    QString CompanyID;
    QString FormID;
    int singleStage = 0; // one-stage corrections ("G" beside its "B-G")
    int multiStage = 0; // two-stage corrections ("C" beside its "B-GC")
    int uncorrected = 0; // neither a correction nor a base row of one

    int corrections() const { return singleStage + multiStage; }
    int pending() const { return corrections() + uncorrected; }
    // "Pending: 12 Recipients - 3 corrections(1 single stage, 2 multi stage), 9 are not corrections."
    QString Summary() const;

    // Every form of the company in FormID order; nullopt (error set) when the query fails.
    static std::optional<QList<PrintableForm>> List(
        DbConnection& db, const QString& companyID, DbError* error = nullptr);
};
