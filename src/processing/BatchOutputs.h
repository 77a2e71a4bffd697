#pragma once

#include "fire/FireTransmitter.h"
#include "processing/BatchKind.h"
#include "processing/BatchMember.h"

class DbConnection;

// The files a saved production batch produces: the IRS FIRE file of a FIRE batch, the print
// vendor's XML file and the CSV totals report of a print-and-mail batch. The output folder is
// asked for at every run; a written batch file records its recipient count as the batch's
// quantity processed. Each function tells its own outcome through the prompter.
namespace BatchOutputs {

// The FIRE file through the FIRE engine. False after the failure message (or a cancelled folder).
bool GenerateFireFile(DbConnection& db, const QString& batchId, const QList<BatchMember>& members,
    const FireTransmitter& transmitter, int* payees = nullptr);
// The print-and-mail XML file of the members' ORDERP companies, plain.
bool GeneratePMFile(DbConnection& db, const QString& batchId, const QList<BatchMember>& members);
// The totals report: per order company and form batch, the recipients that go to print and mail.
// Written in the folder asked for, then opened. The path written, empty when none was.
QString GenerateReport(DbConnection& db, const QString& batchId, const QList<BatchMember>& members);

} // namespace BatchOutputs
