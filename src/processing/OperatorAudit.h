#pragma once

#include <QDateTime>
#include <QString>

class DbConnection;

// The operator's consistency checks over the processing database. Each walks the database without
// changing it and writes what it finds into a text report (one byte a character, lines ended by
// CR LF) in the folder given, named from the check's prefix and the start time as
// "MMDDYYYYHHMMSS". The file is made at the first finding only, and never over an existing file.
namespace OperatorAudit {

struct Outcome
{
    int findings = 0;
    QString reportPath; // empty when nothing was found
    QString error; // why the check stopped; empty when it ran to the end
};

// Recipients (correction copies aside) whose cleaned taxpayer number is not nine characters long.
// Line: CompanyID,BatchID,FormID,Seq,cleaned TaxID,Invalid TaxID. The number is deciphered first
// while recipient encryption is on.
Outcome CheckInvalidTaxIDs(DbConnection& db, const QString& folder, const QDateTime& start);
// Recipients without their row in the form's detail table. Line: n,CompanyID,BatchID,FormID,Seq.
Outcome CheckRecipientIntegrity(DbConnection& db, const QString& folder, const QDateTime& start);
// Software orders of one customer, not canceled, whose companies share the part after the first
// "-" and carry the same recipients (FormID, BatchID, Seq and DateStamp). Each pair is reported in
// both directions, as a text block, then "Total Found: " and a CSV section.
Outcome CheckDuplicateOrders(DbConnection& db, const QString& folder, const QDateTime& start);

enum class Check
{
    DuplicateOrders,
    RecipientIntegrity,
    InvalidTaxIDs
};

// The menu's road: asks for the folder ("Select Report Folder"), runs the check on adbDB1 with the
// main window busy, and shows the closing message or the error.
void Run(Check check);

} // namespace OperatorAudit
