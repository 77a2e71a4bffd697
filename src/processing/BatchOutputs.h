#pragma once

#include "fire/FireTransmitter.h"
#include "processing/BatchFileRun.h"
#include "processing/BatchFiles.h"
#include "processing/BatchKind.h"
#include "processing/BatchMember.h"

class DbConnection;

// The files a saved production batch produces: the IRS FIRE file of a FIRE batch, the print
// vendor's XML file and the CSV totals report of a print-and-mail batch. Each is made of the
// batch's members as stored, and only while they are the members the screen shows: a batch
// another operator changed, renamed or deleted since it was shown is refused, with what changed,
// and the screen shows it again. The output folder is asked for at every run. The two batch files
// are written by a file run (BatchFileRun), which records what they hold. Each function tells its
// own outcome through the prompter.
namespace BatchOutputs {

using Outcome = BatchFileRun::Outcome;

// The FIRE file through the FIRE engine.
Outcome GenerateFireFile(DbConnection& db, const QString& batchId, const QList<BatchMember>& shown,
    const FireTransmitter& transmitter, const QString& user, int* payees = nullptr);
// The print-and-mail XML file of the members' ORDERP companies, plain.
Outcome GeneratePMFile(DbConnection& db, const QString& batchId, const QList<BatchMember>& shown, const QString& user);
// The totals report: per order company and form batch, the recipients that go to print and mail.
// Written in the folder asked for, then opened. The path written, empty when none was (`stale`
// set when the batch is not stored as shown).
QString GenerateReport(
    DbConnection& db, const QString& batchId, const QList<BatchMember>& shown, bool* stale = nullptr);

} // namespace BatchOutputs
