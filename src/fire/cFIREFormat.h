#pragma once

#include "app/PreparedStatements.h"
#include "fire/FireLeftOut.h"
#include "fire/FirePayeeQuery.h"
#include "fire/FireRecordWriter.h"
#include "fire/FireTransmitter.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <tuple>

class DbConnection;
class FieldCipher;

// The writer of the IRS FIRE files of one FIRE production batch: the transmitter record, for each
// payer group (one company, one FormID, one pass: base, G correction, C correction) its payer
// record, payee records, end of payer record and state totals records, and the end of
// transmission record. One object serves one run.
//
// The FIRE system takes a file as an original, a correction, a replacement or a test file, and
// originals and corrections are not combined in one file: the base passes go to
// "IRST-<BatchID>-<YYYYMMDDHHNNSS>.irs" and the G and C correction passes to
// "IRST-<BatchID>-<YYYYMMDDHHNNSS>-Correction.irs", each a complete file of its own (transmitter
// record, record sequence numbers and end of transmission record), in a folder the operator picks.
// A batch without corrections makes the first file alone, one of corrections alone the second.
//
// The files are written through save files: they appear in the folder only when every record of
// both has been written; a refused record, a database error or a write error leaves no file
// behind, says why through the prompter and gives false. So does a run the IRS would refuse:
// payers of more than one filing year, recipients that no pass would file as their correction mark
// means (a mark other than blank, G, C, B-G and B-GC, or one its batch's pass does not select
// exactly), payers and payees with required values missing,
// malformed identifying numbers, negative amounts their form does not allow, fractions of what
// it counts whole, codes outside their lists or no payment amount at all, all of which one
// message lists. Names, addresses and vehicles cut to their
// fields are listed in a warning after the files are written, and so are the typed values of boxes
// the 2012 record has no place for and the recipients of forms the file does not carry (the
// 1042-S, which needs its own filing). Payee rows are read one at a
// time and written at once, so a run's memory does not grow with its payees: the transmitter
// record and each payer record, which are made after what follows them, are written into room
// kept for them.
class cFIREFormat
{
public:
    cFIREFormat(DbConnection& db, FireTransmitter transmitter, QString programYear = QStringLiteral("2012"));

    // While recipient encryption is on, the payees' enciphered fields go through this first.
    void setDecryptor(FireRecordWriter::Decryptor decryptor) { decryptor_ = std::move(decryptor); }
    // The same with the recipients' cipher, while recipient encryption is on (`cipher` not null).
    void decipherWith(const FieldCipher* cipher);

    // Writes the FIRE files of the batch's orders (their OrderIDs; orders whose OrderType is not
    // "SOFTWARE" are passed over) into the two paths given, asking nothing: the originals' file and
    // the corrections' file (each made only when the batch has such returns). False after a
    // message. A batch's file run (BatchFileRun) gives the paths and records what was written.
    bool WriteSpecFiles(const QList<qint64>& orderIds, const QString& sTransBatch, const QString& originalPath,
        const QString& correctionPath);
    // Whether the transmitter values are complete and well formed; false after a message.
    bool TransmitterComplete();

    // What the files of a run hold of one order.
    struct FiledOrder
    {
        // A payee record of the originals' file, by what the IRS tells one payee's return by.
        struct Payee
        {
            QString payerTin; // as the payer record holds it
            QString year;
            QString formId;
            QString payeeTin; // as the payee record holds it
            // As the filed-payee checks tell it (PayeeAccount::Key): as the payee record holds it,
            // without the blanks around it, where the record holds it whole.
            QString account;

            bool operator==(const Payee&) const = default;
        };
        int payees = 0; // its payee records, in both files
        QString year; // the payment year its records carry
        // SHA-256 of its payer and payee records as written, each with the file it is in; the
        // record sequence numbers are left out (they tell where a record stands, not what it says).
        QByteArray digest;
        QList<Payee> originals; // its payees in the originals' file
    };
    // The orders the last successful run wrote, by OrderID.
    const QMap<qint64, FiledOrder>& filed() const { return filed_; }
    // What the files of the orders would hold if they were written now, in filed(): the run made
    // into a scratch file in `folder` that is removed, asking and telling nothing. False when the
    // file could not be made now, lastError() saying why.
    bool Rehearse(const QList<qint64>& orderIds, const QString& folder);

    // Payee records written by the last successful run, in both files.
    int RecipProc = 0;
    // The files the last successful run wrote: the original returns' file and the corrections'
    // file, each empty when the batch had no such returns.
    QString originalFile() const { return originalFile_; }
    QString correctionFile() const { return correctionFile_; }
    // The name the corrections' file takes beside the originals' file of the same run.
    static QString CorrectionFileName(const QString& originalFileName);
    // The recipients of the last successful run's orders that the file leaves out (their form has
    // no FIRE payee layout), by order, company and form; told to the operator as a warning.
    const QList<FireLeftOut::Group>& leftOut() const { return leftOut_; }
    // Why the last run failed; empty after a success or a cancel.
    QString lastError() const { return error_; }

private:
    struct Output; // one of the two files being written
    // The run's payers, by CompanyID: their Company rows, the FormIDs of their batches (in
    // FormID order) and the BatchIDs of each FormID's batches.
    struct Payers
    {
        QHash<QString, QSqlRecord> rows;
        QHash<QString, QStringList> forms;
        QHash<QString, QHash<QString, QStringList>> batches;
    };
    // WriteSpecFiles, or with `keep` false Rehearse.
    bool write(const QList<qint64>& orderIds, const QString& sTransBatch, const QString& originalPath,
        const QString& correctionPath, bool keep);
    bool run(const QList<qint64>& orderIds);
    bool readPayers(const QList<std::pair<QString, QString>>& companies, Payers& payers);
    bool oneFilingYear(const QList<std::pair<QString, QString>>& companies, const Payers& payers);
    // A recipient that no pass files as its correction mark means: named in the run's refusal.
    void leftOutByMark(const QString& companyId, const QString& formId, const QString& batchId, const QString& seq,
        QString name, bool encrypted, const QString& mark);
    // The recipients of a batch that no pass reads, each named as left out.
    bool batchWithoutPass(const QString& companyId, const QString& formId, const QString& batchId);
    bool writeCompany(const QString& orderId, const QString& companyId, const Payers& payers);
    bool fail(const QString& message);
    int payeesWritten() const;

    DbConnection& db_;
    // A batch of many orders asks the same few statements for every payer: prepared once, and the
    // payee statement's column lists read once.
    PreparedStatements reads_;
    FirePayeeQuery::ColumnLists columnLists_;
    FireTransmitter transmitter_;
    QString programYear_;
    FireRecordWriter::Decryptor decryptor_;
    Output* originals_ = nullptr; // while a run writes
    Output* corrections_ = nullptr;
    QList<qint64> ordersWritten_;
    // The recipients the run would leave out or file as their mark does not say, one line each, in
    // the order of company, FormID, Seq and BatchID.
    QMap<std::tuple<QString, QString, int, QString>, QString> strays_;
    // The payee records the run could not make (an amount that is no number, a field that does not
    // decipher), one message each: the first, and those of the rest of its read.
    QStringList faults_;
    QMap<qint64, FiledOrder> filed_;
    QList<FireLeftOut::Group> leftOut_;
    QString originalFile_;
    QString correctionFile_;
    QString error_;
};
