#pragma once

#include <QString>
#include <optional>

// What the order wizard counts and checks of one company before an order is written: the
// recipients that will be charged, whether any recipient is ready to travel, and whether a Bulk
// TIN Matching order still waits for its results.
class OrderQueries
{
public:
    explicit OrderQueries(QString companyID)
        : companyID_(std::move(companyID))
    { }

    // Pending, validated recipients that are not correction copies, as text: "0" without a
    // company, the empty text when they cannot be counted.
    QString GetTotalForCharge() const;
    // A pending, validated recipient exists, correction copies included. A failed query is
    // reported (titled "HasRecipToExport()") and answers false.
    bool HasRecipToExport() const;
    // A Bulk TIN Matching order of the company waits for its results. A failed query is reported
    // ("BTIN Check Failed: ", titled "HasPBTIN()") and answers false.
    bool HasPBTIN() const;

private:
    // Whether the statement returns a row; nullopt when the query failed, with its error text.
    std::optional<bool> HasRow(const QString& sql, QString* error) const;

    QString companyID_;
};
