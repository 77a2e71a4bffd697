#pragma once

#include <QString>

// Taking one pending order in from the processing service. Each import fetches the order
// ("GetOrder"), opens it with the operator's processing key in a private working folder that is
// removed on every path, writes all its rows in one transaction, commits, and only then has the
// service mark it retrieved ("SetPOrders"). An order whose rows are already here (a mark that
// failed earlier) is only marked again. A failure changes nothing here and has been shown to the
// operator when the call returns false.
//
// True means: stored here and marked retrieved at the service, so the caller's list may drop the
// row of that order id. *recipients (when given) receives the recipients the import wrote.

// Chooses the import by submission type: "EXCEL", "BTIN", "PREPAY", anything else a software
// order. sNumRecip (the recipients the service counted) is checked for software orders only.
bool ImportPendingOrder(const QString& sOrderID, const QString& sSubmissionType, const QString& sTTLPrices,
    const QString& sNumRecip, int* recipients = nullptr);

// An order made with the program: its document becomes an "ORDERP" company with its recipients.
// The recipients imported must number sNumRecip (its leading digits; none reads as 0).
bool ImportSoftwareOrder(const QString& sOrderID, const QString& sSubmissionType, const QString& sTTLPrices,
    const QString& sNumRecip, int* recipients = nullptr);
// Orders stored with their card data, comments note and received file, without a recipient import.
bool ImportBTINOrder(const QString& sOrderID, const QString& sSubmissionType, const QString& sTTLPrices);
bool ImportExcelOrder(const QString& sOrderID, const QString& sSubmissionType, const QString& sTTLPrices);
// A card prepayment taken at the service: one TWKPayments row and its customer.
bool ImportPrePayOrder(const QString& sOrderID, const QString& sSubmissionType, const QString& sTTLPrices);

// Has the service mark the order retrieved; true when its reply says how many it processed.
bool MarkOrderRetrieved(const QString& sOrderID);
