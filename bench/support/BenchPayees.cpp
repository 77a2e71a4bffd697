/*
 * Seeds a payer with 1099-MISC recipients row by row and times the FIRE writer over orders already
 * in the database. While the writer runs, a FolderPrompter installed as the program's prompter
 * answers its folder question with a temporary folder, which EmptyFolder clears between
 * iterations. The exit routine lets the prompter and the shared object go.
 */
#include "support/BenchPayees.h"

#include "app/DbConnection.h"
#include "app/PreparedStatements.h"
#include "data/cTWK.h"
#include "fire/FireTestRow.h"
#include "fire/cFIREFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The rows go in as the program writes them (an order intake, an import), so that the connection
// keeps its statistics as it does there.
void Run(DbConnection& db, PreparedStatements& prepared, const QString& sql, const QVariantList& values)
{
    DbError e;
    if (!prepared.exec(db, {sql, values}, &e))
        qFatal("seeding failed: %s", qPrintable(e.message()));
}

} // namespace

void SeedMiscPayer(DbConnection& db, const BenchPayer& payer, int payees)
{
    QStringList columns {"CompanyID", "TaxID", "Name1", "Address1", "City", "State", "ZipCode", "FormYear"};
    QVariantList company {payer.companyId, payer.taxId, "Bench Payer", "1 Main St", "Columbus", "OH", "43215", "2012"};
    if (!payer.recordType.isEmpty()) {
        columns << "RecordType";
        company << payer.recordType;
    }
    // Column and value are appended as a pair, since the marks below are counted from the columns
    // and the values are bound by position.
    if (!payer.orderId.isEmpty()) {
        columns << "TWKOrderID";
        company << payer.orderId;
    }
    QStringList marks;
    for (QString& c : columns) {
        c = u'"' + c + u'"';
        marks << QStringLiteral("?");
    }
    PreparedStatements prepared;
    const QString c
        = QStringLiteral("INSERT INTO \"Company\" (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u','));
    const QString b = QStringLiteral("INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\") VALUES (?, ?, ?)");
    // The two status columns go in as literals, so that the eleven bound values stay the same
    // whether or not the recipients are pending.
    const QString r
        = QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\", "
                         "\"TINType\", \"Name1\", \"Address1\", \"City\", \"State\", \"ZipCode\"%1) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2)")
              .arg(payer.pendingValidated ? QStringLiteral(", \"EFileStatus\", \"SysValidated\"") : QString(),
                  payer.pendingValidated ? QStringLiteral(", 'P', 'Y'") : QString());
    const QString d
        = QStringLiteral("INSERT INTO \"1099MISCDetail\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"Rents\","
                         " \"NonemployeeComp\", \"StateIncTaxWith\") VALUES (?, ?, ?, ?, ?, ?, ?)");
    Run(db, prepared, c, company);
    Run(db, prepared, b, {payer.companyId, "1099MISC", "1099MISC_Base"});
    static const char* states[] = {"OH", "NJ", "CA", "TX", "WI", "NY"};
    for (int seq = 1; seq <= payees; ++seq) {
        Run(db, prepared, r,
            {payer.companyId, "1099MISC", "1099MISC_Base", seq, QString::number(payer.payeeTins + seq), "2",
                QString("Payee %1").arg(seq), "1 Main St", "Town", states[seq % 6], "12345"});
        // Rents vary with Seq: 7 gives 7.07 and 5123 gives 123.23, the cents padded to two digits.
        Run(db, prepared, d,
            {payer.companyId, "1099MISC", "1099MISC_Base", seq,
                QString("%1.%2").arg(seq % 5000).arg(seq % 100, 2, 10, QChar('0')), "600.00", "12.50"});
    }
}

FireTransmitter BenchTransmitter()
{
    return testTransmitter();
}

void TimeFireEngine(benchmark::State& state, DbConnection& db, const QList<qint64>& orders, int payees)
{
    QTemporaryDir out;
    FolderPrompter prompter;
    prompter.folder = out.path();
    Prompter::install(&prompter);
    for (auto _ : state) {
        cFIREFormat fire(db, BenchTransmitter());
        if (!fire.WriteSpecFiles(
                orders, "BENCH", out.filePath("IRST-BENCH.irs"), out.filePath("IRST-BENCH-Correction.irs")))
            state.SkipWithError("the FIRE file was not written");
        state.PauseTiming();
        EmptyFolder(out.path());
        state.ResumeTiming();
    }
    // The prompter is a local of this function, so it is uninstalled before the return; otherwise
    // the installed pointer would outlive it.
    Prompter::install(nullptr);
    // iterations() is a 64-bit count and stands first, so the whole product is computed in 64
    // bits.
    state.SetBytesProcessed(state.iterations() * payees * 750);
}

void EmptyFolder(const QString& folder)
{
    const QDir dir(folder);
    // A link to a folder is removed as a link: removeRecursively is kept for real folders, so
    // nothing outside this folder is emptied through it.
    for (const QFileInfo& entry :
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
}

void ReleaseProgramAtExit()
{
    // The static's initializer runs once, so repeated calls add the exit routine a single time.
    static const bool added = [] {
        qAddPostRoutine([] {
            Prompter::install(nullptr);
            cTWK::Release();
        });
        return true;
    }();
    (void)added;
}

void FolderPrompter::error(const QString&, const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}
