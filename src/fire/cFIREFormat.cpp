#include "fire/cFIREFormat.h"

#include "app/CheckedWrite.h"
#include "app/CryptoPrimitives.h"
#include "app/DbConnection.h"
#include "app/DbError.h"
#include "app/FileClaim.h"
#include "app/OwnerOnly.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/FieldCipher.h"
#include "data/PayeeAccount.h"
#include "fire/FireLeftOut.h"
#include "fire/FirePayeeLayouts.h"
#include "fire/FirePayeeQuery.h"
#include "fire/FireQueryRow.h"
#include "fire/FireValue.h"
#include "forms/FormCatalogue.h"

#include <QDir>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>

namespace {

const QString kTitle = QStringLiteral("FIRE File");

// The payer's Company row, read once and kept while its groups are written.
class CompanyRow final : public FireRow
{
public:
    explicit CompanyRow(QSqlRecord record)
        : record_(std::move(record))
    { }
    int column(FireSource source, std::string_view key) const override
    {
        return source == FireSource::Company ? record_.indexOf(QString::fromLatin1(key.data(), qsizetype(key.size())))
                                             : -1;
    }
    QString text(int column) const override
    {
        return column < 0 || record_.isNull(column) ? QString() : record_.value(column).toString();
    }

private:
    QSqlRecord record_;
};

bool put(QSaveFile& out, const QByteArray& record)
{
    return CheckedWrite::Put(out, record);
}

QString writeFailure(const QSaveFile& out)
{
    return CheckedWrite::Failure(QStringLiteral("the FIRE file"), out);
}

// A record into the digest of what a file holds of its order, with the file it is in and without
// its sequence number (blanks in its place). The digest of every record of a run is a good part of
// the run's time: OpenSSL's SHA-256 makes it in a fraction of Qt's time, and the record is not copied.
void Digest(CryptoPrimitives::Sha256& digest, char file, const QByteArray& record)
{
    constexpr qsizetype kSeqAt = 499, kSeqWidth = 8;
    static const QByteArray blanks(kSeqWidth, ' ');
    digest.add(QByteArrayView(&file, 1));
    if (record.size() < kSeqAt + kSeqWidth) {
        digest.add(record);
        return;
    }
    digest.add(QByteArrayView(record).first(kSeqAt));
    digest.add(blanks);
    digest.add(QByteArrayView(record).sliced(kSeqAt + kSeqWidth));
}

} // namespace

// One FIRE file of the run: its records' writer (which numbers them and keeps their totals) and
// the save file they go to.
struct cFIREFormat::Output
{
    Output(const FireTransmitter& transmitter, const QString& programYear, const FireRecordWriter::Decryptor& decrypt,
        const QString& path)
        : writer(transmitter, programYear)
        , file(path)
    {
        writer.setDecryptor(decrypt);
    }

    // Created owner-only, with room for the transmitter record, which is made last.
    bool open(QString& error)
    {
        // The file holds payees' TINs in the clear: its owner alone may read it.
        if (!file.open(QIODevice::WriteOnly) || !OwnerOnly::Restrict(file)) {
            error = QStringLiteral("Unable to create the FIRE file %1: %2")
                        .arg(QDir::toNativeSeparators(FileClaim::Shown(file.fileName())), file.errorString());
            return false;
        }
        if (!put(file, QByteArray(fire::kRecordLength, ' '))) {
            error = writeFailure(file);
            return false;
        }
        return true;
    }

    // The transmitter record in its room and the end of transmission record last.
    bool finish(QString& error)
    {
        QByteArray t, f;
        if (!writer.GetTRecord(t) || !writer.GetFRecord(f)) {
            error = writer.lastError();
            return false;
        }
        if (!CheckedWrite::Seek(file, 0) || !put(file, t) || !CheckedWrite::Seek(file, file.size()) || !put(file, f)) {
            error = writeFailure(file);
            return false;
        }
        return true;
    }

    FireRecordWriter writer;
    QSaveFile file;
    int groups = 0;
};

cFIREFormat::cFIREFormat(DbConnection& db, FireTransmitter transmitter, QString programYear)
    : db_(db)
    , transmitter_(std::move(transmitter))
    , programYear_(std::move(programYear))
{ }

bool cFIREFormat::fail(const QString& message)
{
    if (error_.isEmpty())
        error_ = message;
    return false;
}

QString cFIREFormat::CorrectionFileName(const QString& originalFileName)
{
    QString name = originalFileName;
    if (name.endsWith(QLatin1String(".irs")))
        name.chop(4);
    return name + QStringLiteral("-Correction.irs");
}

int cFIREFormat::payeesWritten() const
{
    return originals_->writer.payeesWritten() + corrections_->writer.payeesWritten();
}

bool cFIREFormat::TransmitterComplete()
{
    if (transmitter_.unreadable()) {
        fail(QStringLiteral("The transmitter settings of the FIRE file stored in the database cannot be read. Please "
                            "enter them again on the FIRE Files screen with Transmitter Details."));
        Prompter::current().error(kTitle, error_);
        return false;
    }
    if (const QStringList missing = transmitter_.missing(); !missing.isEmpty()) {
        fail(QStringLiteral("The transmitter settings of the FIRE file are not complete. Please fill in: %1. "
                            "They are set on the FIRE Files screen with Transmitter Details.")
                 .arg(missing.join(QStringLiteral(", "))));
        Prompter::current().error(kTitle, error_);
        return false;
    }
    if (const QStringList malformed = transmitter_.malformed(); !malformed.isEmpty()) {
        fail(QStringLiteral("The transmitter settings of the FIRE file are not valid: %1. "
                            "They are set on the FIRE Files screen with Transmitter Details.")
                 .arg(malformed.join(QStringLiteral("; "))));
        Prompter::current().error(kTitle, error_);
        return false;
    }
    return true;
}

void cFIREFormat::decipherWith(const FieldCipher* cipher)
{
    if (cipher)
        decryptor_ = [cipher](const QString& text) { return cipher->Decrypt(text); };
    else
        decryptor_ = {};
}

bool cFIREFormat::WriteSpecFiles(const QList<qint64>& orderIds, const QString& sTransBatch, const QString& originalPath,
    const QString& correctionPath)
{
    return write(orderIds, sTransBatch, originalPath, correctionPath, true);
}

bool cFIREFormat::Rehearse(const QList<qint64>& orderIds, const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("rehearsal.irs"));
    return write(orderIds, QString(), path, CorrectionFileName(path), false);
}

bool cFIREFormat::write(const QList<qint64>& orderIds, const QString& sTransBatch, const QString& originalPath,
    const QString& correctionPath, bool keep)
{
    error_.clear();
    originalFile_.clear();
    correctionFile_.clear();
    ordersWritten_.clear();
    filed_.clear();
    leftOut_.clear();
    // The transmitter record is not made in a rehearsal: only the orders' records are.
    if (keep && !TransmitterComplete())
        return false;

    Output originals(transmitter_, programYear_, decryptor_, originalPath);
    Output corrections(transmitter_, programYear_, decryptor_, correctionPath);
    originals_ = &originals;
    corrections_ = &corrections;
    const auto done = qScopeGuard([this] { originals_ = corrections_ = nullptr; });
    QString why;
    bool ok = (originals.open(why) && corrections.open(why)) || fail(why);
    ok = ok && run(orderIds);
    if (ok && originals.groups + corrections.groups == 0)
        ok = fail(QStringLiteral("The orders of FIRE batch %1 hold no recipients to file.").arg(sTransBatch));
    const QStringList problems = originals.writer.problems() + corrections.writer.problems();
    if (ok && !problems.isEmpty())
        ok = fail(QStringLiteral("The FIRE file was not written: the IRS would refuse these payers' and "
                                 "recipients' records. Please correct the following:\n%1")
                      .arg(problems.join(QLatin1Char('\n'))));
    if (!keep) {
        for (Output* output : {&originals, &corrections})
            output->file.cancelWriting();
        if (!ok)
            filed_.clear();
        return ok;
    }
    // The recipients the file leaves out are named to the operator, who must file them otherwise.
    if (ok) {
        DbError e;
        const std::optional<QList<FireLeftOut::Group>> groups = FireLeftOut::Groups(db_, ordersWritten_, &e);
        ok = groups || fail(e.message());
        if (groups)
            leftOut_ = FireLeftOut::LeftOut(*groups);
    }
    // A file without payer groups is not made.
    QList<Output*> written;
    for (Output* output : {&originals, &corrections}) {
        if (output->groups > 0)
            written << output;
        else
            output->file.cancelWriting();
    }
    for (Output* output : written)
        ok = ok && (output->finish(why) || fail(why));
    QStringList committed;
    for (Output* output : written) {
        ok = ok && (CheckedWrite::Commit(output->file) || fail(writeFailure(output->file)));
        if (ok)
            committed << output->file.fileName();
    }
    if (!ok) {
        // Both files or neither: the one already in place goes again.
        for (const QString& file : committed)
            QFile::remove(file);
        for (Output* output : written)
            output->file.cancelWriting();
        Prompter::current().error(kTitle, error_);
        return false;
    }

    RecipProc = payeesWritten();
    if (originals.groups > 0)
        originalFile_ = originals.file.fileName();
    if (corrections.groups > 0)
        correctionFile_ = corrections.file.fileName();
    const QStringList cut = originals.writer.cutTexts() + corrections.writer.cutTexts();
    if (!cut.isEmpty())
        Prompter::current().warning(kTitle,
            QStringLiteral("The FIRE file was written. These payers' and recipients' texts are longer than their "
                           "fields in the file and were cut:\n%1")
                .arg(cut.join(QLatin1Char('\n'))));
    const QStringList unspelt = originals.writer.unspeltTexts() + corrections.writer.unspeltTexts();
    if (!unspelt.isEmpty())
        Prompter::current().warning(kTitle,
            QStringLiteral("The FIRE file was written. These payers' and recipients' texts hold characters without "
                           "an ASCII spelling, which the file holds as \"?\":\n%1")
                .arg(unspelt.join(QLatin1Char('\n'))));
    if (const QStringList notFiled = FireRecordWriter::NotFiledLines({&originals.writer, &corrections.writer});
        !notFiled.isEmpty())
        Prompter::current().warning(kTitle,
            QStringLiteral("The FIRE file was written. These boxes hold values that the 2012 file has no place for, "
                           "so the IRS does not receive them:\n%1")
                .arg(notFiled.join(QLatin1Char('\n'))));
    if (!leftOut_.isEmpty()) {
        QStringList forms, lines;
        for (const FireLeftOut::Group& g : leftOut_) {
            forms << g.formId;
            lines << g.describe();
        }
        Prompter::current().warning(kTitle,
            QStringLiteral("The FIRE file was written. These recipients are %1:\n%2")
                .arg(FireLeftOut::Reason(forms), lines.join(QLatin1Char('\n'))));
    }
    return true;
}

bool cFIREFormat::run(const QList<qint64>& orderIds)
{
    if (orderIds.isEmpty())
        return fail(QStringLiteral("The FIRE batch has no orders."));
    SqlStatement orders {QStringLiteral("SELECT \"OrderID\", \"CompanyID\" FROM \"TWKOrders\" WHERE \"OrderType\" = ?"
                                        " AND \"OrderID\" IN (%1) ORDER BY \"OrderID\""),
        {QStringLiteral("SOFTWARE")}};
    QStringList marks;
    for (qint64 id : orderIds) {
        marks << QStringLiteral("?");
        orders.binds << id;
    }
    orders.sql = orders.sql.arg(marks.join(QStringLiteral(", ")));

    DbError e;
    QList<std::pair<QString, QString>> companies; // OrderID, CompanyID
    {
        auto q = db_.select(orders, &e);
        if (!q)
            return fail(e.message());
        while (q->next())
            companies << std::pair {q->value(0).toString(), q->value(1).isNull() ? QString() : q->value(1).toString()};
    }
    for (const auto& [orderId, companyId] : companies)
        if (companyId.trimmed().isEmpty())
            return fail(QStringLiteral("Order %1 names no company.").arg(orderId));
    // The payers' rows and their forms, each read for the whole batch at one asking: a batch of
    // many orders on the server would otherwise wait on the network for every order's few rows.
    Payers payers;
    if (!readPayers(companies, payers) || !oneFilingYear(companies, payers))
        return false;
    strays_.clear();
    faults_.clear();
    for (const auto& [orderId, companyId] : companies) {
        if (!writeCompany(orderId, companyId, payers))
            return false;
        ordersWritten_ << orderId.toLongLong();
    }
    // One refusal names what the run found: the records it could not make and what it leaves out.
    QStringList refusal;
    if (!faults_.isEmpty())
        refusal << faults_.join(QLatin1Char('\n'));
    if (!strays_.isEmpty())
        refusal << QStringLiteral("The FIRE file was not written: these recipients would be left out of it, or filed "
                                  "as their correction mark does not say. Please correct their marks:\n%1")
                       .arg(QStringList(strays_.values()).join(QLatin1Char('\n')));
    if (!refusal.isEmpty())
        return fail(refusal.join(QStringLiteral("\n\n")));
    return true;
}

bool cFIREFormat::readPayers(const QList<std::pair<QString, QString>>& companies, Payers& payers)
{
    QStringList ids;
    QSet<QString> listed;
    for (const auto& pair : companies)
        if (!listed.contains(pair.second)) {
            listed.insert(pair.second);
            ids << pair.second;
        }
    if (ids.isEmpty())
        return true;
    QVariantList binds;
    for (const QString& id : ids)
        binds << id;
    const QString in = QStringLiteral("?, ").repeated(ids.size()).chopped(2);
    DbError e;
    {
        auto q
            = db_.select({QStringLiteral("SELECT * FROM \"Company\" WHERE \"CompanyID\" IN (%1)").arg(in), binds}, &e);
        if (!q)
            return fail(e.message());
        const int id = q->record().indexOf(QStringLiteral("CompanyID"));
        while (q->next())
            payers.rows.insert(q->value(id).toString(), q->record());
        if (q->lastError().isValid())
            return fail(DbError::from(q->lastError()).message());
    }
    {
        auto q = db_.select({QStringLiteral("SELECT \"CompanyID\", \"FormID\", \"BatchID\" FROM \"Batch\" WHERE "
                                            "\"CompanyID\" IN (%1) ORDER BY \"CompanyID\", \"FormID\"")
                                    .arg(in),
                                binds},
            &e);
        if (!q)
            return fail(e.message());
        while (q->next()) {
            const QString company = q->value(0).toString();
            const QString form = q->value(1).toString();
            QStringList& forms = payers.forms[company];
            if (!forms.contains(form))
                forms << form;
            payers.batches[company][form] << q->value(2).toString();
        }
        if (q->lastError().isValid())
            return fail(DbError::from(q->lastError()).message());
    }
    return true;
}

// A recipient of a form the file carries that no pass files as its correction mark means: a mark
// other than blank, G, C, B-G and B-GC, a mark in a batch whose pass does not select it ("G " or
// "B-G " among the originals, "g" or "C" in the G batch), or a batch the file has no pass for. It
// would be left out of every file or put a correction among the originals: the run is refused,
// naming each.
void cFIREFormat::leftOutByMark(const QString& companyId, const QString& formId, const QString& batchId,
    const QString& seq, QString name, bool encrypted, const QString& mark)
{
    if (decryptor_ && encrypted && !name.isEmpty())
        name = decryptor_(name).value_or(QString());
    const QString marked = mark.trimmed().isEmpty() ? QStringLiteral("has no correction mark")
                                                    : QStringLiteral("is marked \"%1\"").arg(mark);
    QString why;
    if (batchId == FirePayeeQuery::batchId(formId, FirePayeeQuery::Pass::Base))
        why = QStringLiteral("%1 in %2, which files originals (no mark) and corrected originals (B-G, B-GC) only")
                  .arg(marked, batchId);
    else if (batchId == FirePayeeQuery::batchId(formId, FirePayeeQuery::Pass::CorrectionG))
        why = QStringLiteral("%1 in %2, which files recipients marked exactly \"G\" only").arg(marked, batchId);
    else if (batchId == FirePayeeQuery::batchId(formId, FirePayeeQuery::Pass::CorrectionC))
        why = QStringLiteral("%1 in %2, which files recipients marked exactly \"C\" only").arg(marked, batchId);
    else
        why = QStringLiteral("%1 in %2, a batch the file has no pass for (%3, %4, %5)")
                  .arg(marked, batchId, FirePayeeQuery::batchId(formId, FirePayeeQuery::Pass::Base),
                      FirePayeeQuery::batchId(formId, FirePayeeQuery::Pass::CorrectionG),
                      FirePayeeQuery::batchId(formId, FirePayeeQuery::Pass::CorrectionC));
    strays_.insert({companyId, formId, seq.toInt(), batchId},
        QStringLiteral("payee %1 (%2) of company %3, form %4: %5").arg(seq, name.trimmed(), companyId, formId, why));
}

bool cFIREFormat::batchWithoutPass(const QString& companyId, const QString& formId, const QString& batchId)
{
    DbError e;
    auto q = db_.select({QStringLiteral("SELECT \"Seq\", \"Name1\", \"Encrypted\", \"CorrectedReturn\" FROM "
                                        "\"Recipient\" WHERE \"CompanyID\" = ? AND \"FormID\" = ? AND \"BatchID\" = ?"),
                            {companyId, formId, batchId}},
        &e);
    if (!q)
        return fail(e.message());
    while (q->next())
        leftOutByMark(companyId, formId, batchId, q->value(0).toString(), q->value(1).toString(),
            q->value(2).toString() == QLatin1String("Y"), q->value(3).toString());
    if (q->lastError().isValid())
        return fail(DbError::from(q->lastError()).message());
    return true;
}

// The transmitter record carries one payment year for the whole file, so every payer of the run
// must file for the same year; this is known before anything is written.
bool cFIREFormat::oneFilingYear(const QList<std::pair<QString, QString>>& companies, const Payers& payers)
{
    QString year, firstPayer;
    QStringList otherYear, noYear;
    for (const auto& [orderId, companyId] : companies) {
        const auto row = payers.rows.constFind(companyId);
        if (row == payers.rows.cend())
            return fail(
                QStringLiteral("Order %1 names the company %2, which is not in the database.").arg(orderId, companyId));
        const QString formYear = row->value(QStringLiteral("FormYear")).toString().trimmed();
        if (!FireValue::IsDigits(formYear, 4)) {
            if (!noYear.contains(companyId))
                noYear << companyId;
        } else if (year.isEmpty()) {
            year = formYear;
            firstPayer = companyId;
        } else if (formYear != year) {
            const QString payer = QStringLiteral("%1 (%2)").arg(companyId, formYear);
            if (!otherYear.contains(payer))
                otherYear << payer;
        }
    }
    if (!noYear.isEmpty())
        return fail(QStringLiteral("The FIRE file was not written: these payers have no filing year: %1.")
                        .arg(noYear.join(QStringLiteral(", "))));
    if (!otherYear.isEmpty())
        return fail(QStringLiteral("The FIRE file was not written: one FIRE file holds the payments of one year. "
                                   "The batch's first payer, %1, files for %2; these payers file for another year: "
                                   "%3. Please put them in a FIRE batch of their own.")
                        .arg(firstPayer, year, otherYear.join(QStringLiteral(", "))));
    return true;
}

bool cFIREFormat::writeCompany(const QString& orderId, const QString& companyId, const Payers& payers)
{
    DbError e;
    const auto stored = payers.rows.constFind(companyId);
    if (stored == payers.rows.cend())
        return fail(
            QStringLiteral("Order %1 names the company %2, which is not in the database.").arg(orderId, companyId));
    const CompanyRow company(*stored);
    const QString formYear = company.text(company.column(FireSource::Company, "FormYear"));
    originals_->writer.beginPayer(companyId, formYear);
    corrections_->writer.beginPayer(companyId, formYear);

    StatusReporter& status = StatusReporter::current();
    const auto processed = [this] { return QStringLiteral("Processed %1 receipt...").arg(payeesWritten()); };
    FiledOrder filed;
    filed.year = formYear.trimmed();
    CryptoPrimitives::Sha256 digest;
    const QHash<QString, QStringList> batches = payers.batches.value(companyId);
    for (const QString& formId : payers.forms.value(companyId)) {
        if (!FormCatalogue::find(QStringView(formId)))
            return fail(QStringLiteral("Company %1 has a batch of the FormID \"%2\", which is no form of this program.")
                            .arg(companyId, formId));
        if (fire::SetBIndSpecs(formId.toStdString()).empty()) {
            continue; // told once the file is written (FireLeftOut)
        }
        const QStringList formBatches = batches.value(formId);
        const QStringList passBatches {FirePayeeQuery::batchId(formId, FirePayeeQuery::Pass::Base),
            FirePayeeQuery::batchId(formId, FirePayeeQuery::Pass::CorrectionG),
            FirePayeeQuery::batchId(formId, FirePayeeQuery::Pass::CorrectionC)};
        for (const QString& batchId : formBatches)
            if (!passBatches.contains(batchId) && !batchWithoutPass(companyId, formId, batchId))
                return false;
        for (FirePayeeQuery::Pass pass :
            {FirePayeeQuery::Pass::Base, FirePayeeQuery::Pass::CorrectionG, FirePayeeQuery::Pass::CorrectionC}) {
            // A pass reads the recipients of its own batch: without that batch it has none to ask for.
            const QString batchId = FirePayeeQuery::batchId(formId, pass);
            if (!formBatches.contains(batchId))
                continue;
            Output& output = pass == FirePayeeQuery::Pass::Base ? *originals_ : *corrections_;
            FireRecordWriter& writer = output.writer;
            QSaveFile& out = output.file;
            const auto st = FirePayeeQuery::GetRecipQuery(db_, companyId, formId, batchId, &e, &columnLists_);
            if (!st)
                return fail(e.message());
            QSqlQuery* q = reads_.select(db_, *st, &e);
            if (!q)
                return fail(e.message());
            // The statement is kept for the next payer: it gives up its rows on every way out.
            const auto done = qScopeGuard([q] { q->finish(); });
            std::optional<FireQueryRow> row;
            int seqAt = -1, nameAt = -1, encryptedAt = -1, markAt = -1, accountAt = -1;
            bool grouped = false;
            bool faultedRead = false; // a record of this read could not be made
            qint64 payerAt = -1;
            QByteArray record;
            const bool original = pass == FirePayeeQuery::Pass::Base;
            const char file = original ? 'O' : 'C';
            const qsizetype originalsBefore = filed.originals.size();
            while (q->next()) {
                if (!row) {
                    row.emplace(*q, FireQueryRow::Names::Aliased);
                    seqAt = row->column(FireSource::Recipient, "Seq");
                    nameAt = row->column(FireSource::Recipient, "Name1");
                    encryptedAt = row->column(FireSource::Recipient, "Encrypted");
                    markAt = row->column(FireSource::Recipient, "CorrectedReturn");
                    accountAt = row->column(FireSource::Recipient, "AccountNum");
                }
                // Each recipient of the batch is filed, or named in the run's refusal: the pass reads
                // every one its statement does not leave to the corrections' copies.
                if (const QString mark = row->text(markAt); !FirePayeeQuery::files(pass, mark)) {
                    leftOutByMark(companyId, formId, batchId, row->text(seqAt), row->text(nameAt),
                        row->text(encryptedAt) == QLatin1String("Y"), mark);
                    continue;
                }
                // Once a record cannot be made, the rest of its read is made for the faults it may
                // name too; of the other reads only what the run leaves out is still of use.
                if (!faults_.isEmpty() && !faultedRead)
                    continue;
                const bool writing = strays_.isEmpty() && faults_.isEmpty();
                if (!grouped) {
                    grouped = true;
                    writer.beginGroup(formId);
                    payerAt = out.pos();
                    if (writing && !put(out, QByteArray(fire::kRecordLength, ' '))) // room for the payer record
                        return fail(writeFailure(out));
                }
                if (!writer.GetBRecord(*row, record)) {
                    faults_ << writer.lastError();
                    // A password that does not fit would say so of every payee after this one.
                    faultedRead = !writer.undecipherable();
                    continue;
                }
                if (!writing)
                    continue; // the run is refused: its records are made for their faults alone
                if (!put(out, record))
                    return fail(writeFailure(out));
                Digest(digest, file, record);
                ++filed.payees;
                // Where the payee record holds the payee's TIN; the account number as the filed-payee
                // checks tell it, so that two the file could not write whole are not taken for one.
                if (original)
                    filed.originals << FiledOrder::Payee {QString(), QString(), formId,
                        QLatin1StringView(record.constData() + 11, 9), PayeeAccount::Key(row->text(accountAt))};
                // The count is seen when the window repaints: it is told as often as that, and
                // once the pass is done.
                if (payeesWritten() % 256 == 0) {
                    status.SetStatusText(processed());
                    status.ProcessEvents();
                }
            }
            if (q->lastError().isValid())
                return fail(DbError::from(q->lastError()).message());
            if (!grouped)
                continue; // a pass without payees makes no group
            if (!strays_.isEmpty() || !faults_.isEmpty()) {
                writer.endGroup(); // the run is refused: no group of it is written
                continue;
            }
            status.SetStatusText(processed());

            QList<QByteArray> states;
            if (!writer.GetCRecord(record) || !put(out, record) || !writer.GetKRecords(states))
                return fail(writer.lastError().isEmpty() ? writeFailure(out) : writer.lastError());
            for (const QByteArray& k : states)
                if (!put(out, k))
                    return fail(writeFailure(out));
            if (!writer.GetARecord(company, record))
                return fail(writer.lastError());
            const qint64 end = out.pos();
            if (!CheckedWrite::Seek(out, payerAt) || !put(out, record) || !CheckedWrite::Seek(out, end))
                return fail(writeFailure(out));
            Digest(digest, file, record);
            // The payer record holds the payment year and the payer's TIN, which its payees share.
            const QString year = QString::fromLatin1(record.mid(1, 4));
            const QString payerTin = QString::fromLatin1(record.mid(11, 9));
            for (qsizetype i = originalsBefore; i < filed.originals.size(); ++i) {
                filed.originals[i].year = year;
                filed.originals[i].payerTin = payerTin;
            }
            writer.endGroup();
            ++output.groups;
        }
    }
    filed.digest = digest.result();
    filed_.insert(orderId.toLongLong(), filed);
    return true;
}
