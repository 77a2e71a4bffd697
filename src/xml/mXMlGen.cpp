#include "xml/mXMlGen.h"

#include "app/AnsiText.h"
#include "app/AppGlobals.h"
#include "app/CheckedWrite.h"
#include "app/Cipher.h"
#include "app/Clock.h"
#include "app/CommonDialogs.h"
#include "app/DataFolder.h"
#include "app/DbConnection.h"
#include "app/FreeFileStem.h"
#include "app/OwnerOnly.h"
#include "app/ProgramVersion.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/SqlDialect.h"
#include "app/StatusReporter.h"
#include "app/TextHelpers.h"
#include "app/TransactionScope.h"
#include "data/FiledPayees.h"
#include "data/RecipientFiling.h"
#include "data/cTWK.h"
#include "xml/TWKDocWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kNoRecords = QStringLiteral("No Records to Export!");

// Which recipients of a batch a document holds.
const QString kPendingValidated = QStringLiteral("A.\"EFileStatus\" = 'P' AND A.\"SysValidated\" = 'Y'");
const QString kNotCopy = QStringLiteral("(A.\"CorrectedReturn\" NOT IN ('G', 'C') OR A.\"CorrectedReturn\" IS NULL)");
const QString kUncorrected
    = QStringLiteral("(A.\"CorrectedReturn\" NOT IN ('G', 'C', 'B-G', 'B-GC') OR A.\"CorrectedReturn\" IS NULL)");
const QString kAny = QStringLiteral("1 = 1");

struct BatchRow
{
    QString CompanyID;
    QString FormID;
    QString BatchID;
};

DbConnection* Db()
{
    return cTWK::Instance().Connection();
}

QString ErrorText(const DbError& e)
{
    return e.number + u':' + e.text;
}

QString TimeStamp()
{
    return Clock::current().now().toString(QStringLiteral("yyyyMMddHHmmss"));
}

// The key columns of the first of a batch's recipients that match the condition, by Seq.
SqlStatement FirstRecipientQuery(
    const QString& companyID, const QString& formID, const QString& batchID, const QString& condition)
{
    const QString sql
        = QStringLiteral("SELECT A.\"CompanyID\", A.\"FormID\", A.\"BatchID\", A.\"Seq\" FROM \"Recipient\" A "
                         "WHERE A.\"CompanyID\" = ? AND A.\"BatchID\" = ? AND A.\"FormID\" = ? AND ")
        + condition + QStringLiteral(" ORDER BY A.\"Seq\"") + Db()->dialect().limit(1);
    return {sql, {BindText(companyID), BindText(batchID), BindText(formID)}};
}

SqlStatement CompanyQuery(const QString& companyID)
{
    return {QStringLiteral("SELECT \"CompanyID\" FROM \"Company\" WHERE \"CompanyID\" = ?"), {BindText(companyID)}};
}

// Whether the query returns a row (it is asked for one only); nullopt after the message of a
// failed query.
std::optional<bool> HasRow(const SqlStatement& st)
{
    DbError error;
    std::optional<QSqlQuery> q = Db()->select({st.sql + Db()->dialect().limit(1), st.binds}, &error);
    if (!q) {
        Prompter::current().error(QString(), ErrorText(error));
        return std::nullopt;
    }
    return q->next();
}

// The batches of the given companies (all companies when none are named), in company, form and
// batch order.
std::optional<QList<BatchRow>> BatchRows(const std::optional<QString>& companyID, QString* error)
{
    QString sql = QStringLiteral("SELECT B.\"CompanyID\", B.\"FormID\", B.\"BatchID\" FROM \"Company\" A "
                                 "JOIN \"Batch\" B ON A.\"CompanyID\" = B.\"CompanyID\"");
    QVariantList binds;
    if (companyID) {
        sql += QStringLiteral(" WHERE A.\"CompanyID\" = ?");
        binds << BindText(*companyID);
    }
    sql += QStringLiteral(" ORDER BY A.\"CompanyID\", B.\"FormID\", B.\"BatchID\"");
    DbError dbError;
    std::optional<QSqlQuery> q = Db()->select({sql, binds}, &dbError);
    if (!q) {
        *error = ErrorText(dbError);
        return std::nullopt;
    }
    QList<BatchRow> rows;
    while (q->next())
        rows.append({GetFieldText(*q, QStringLiteral("CompanyID")), GetFieldText(*q, QStringLiteral("FormID")),
            GetFieldText(*q, QStringLiteral("BatchID"))});
    return rows;
}

// One Company element per company, each holding those of its batches that have recipients
// matching the condition, and those recipients.
bool WriteCompanies(TWKDocWriter& doc, const QStringList& companyIDs, const QString& condition)
{
    for (const QString& companyID : companyIDs) {
        if (!doc.StartCompany(CompanyQuery(companyID)))
            return false;
        QString error;
        const std::optional<QList<BatchRow>> batches = BatchRows(companyID, &error);
        if (!batches) {
            Prompter::current().error(QString(), error);
            return false;
        }
        for (const BatchRow& b : *batches) {
            if (!doc.WriteBatch(FirstRecipientQuery(b.CompanyID, b.FormID, b.BatchID, condition),
                    {{b.CompanyID, b.FormID, b.BatchID, condition}}))
                return false;
            StatusReporter::current().ProcessEvents();
        }
        if (!doc.EndCompany())
            return false;
    }
    return true;
}

struct Envelope
{
    int PrintMail = 0;
    int SecureFileDeliv = 0;
    int BTINOrder = 0;
};

bool WriteEnvelopeAround(const QString& payloadPath, const QString& Path, int RecipientCount, int PrintMail,
    int SecureFileDeliv, const QString& CryptID, int BTINOrder, const QString& FileHash);

// The document of a generator, with bEncrypt sealed as it is written (hashed, encrypted under a
// fresh transmittal key and laid out as Base64 lines, never in clear on disk) and wrapped in its
// envelope at the path. Any failure removes what was written.
bool Generate(const QString& path, const SqlStatement& preCheck, bool noDetail, const Envelope& flags, bool bEncrypt,
    TransmittalFile& file, const std::function<bool(TWKDocWriter&)>& companies)
{
    if (!Db())
        return false;
    const std::optional<bool> any = HasRow(preCheck);
    if (!any)
        return false;
    if (!*any) {
        Prompter::current().info(QString(), kNoRecords);
        StatusReporter::current().SetStatusText(QString());
        return false;
    }
    BusyGuard busy;
    QString key;
    QString cryptID;
    if (bEncrypt && !MakeTransmittalFileKey(key, cryptID)) {
        Prompter::current().info(QString(), QStringLiteral("Unable to encrypt transmittal file, please try again."));
        return false;
    }
    // The payload is this run's working file until the envelope takes it in: a run cut short
    // leaves it where the next start clears it, and a second instance leaves it alone.
    const QString work = DataFolder::workFolder();
    if (work.isEmpty()) {
        Prompter::current().error(QString(), DataFolder::NoWorkFolder());
        return false;
    }
    const QString payload = work + QFileInfo(path).fileName() + QStringLiteral(".payload");
    TWKDocWriter doc(*Db(), noDetail);
    const bool created = bEncrypt ? doc.CreateSealed(payload, key) : doc.Create(path);
    const bool written = created && doc.Start() && companies(doc) && doc.End() && doc.Commit();
    if (!written) {
        // A prompter message was already given for failed queries of the generator itself.
        if (!doc.Error().isEmpty())
            Prompter::current().error(QString(), doc.Error());
        return false;
    }
    StatusReporter& status = StatusReporter::current();
    status.SetStatusText(QStringLiteral("Encrypting generated transmittal file for your protection...."));
    status.ProcessEvents();
    if (bEncrypt) {
        status.SetStatusText(QStringLiteral("Writing envelope information..."));
        status.ProcessEvents();
        const bool enveloped = WriteEnvelopeAround(
            payload, path, doc.Count(), flags.PrintMail, flags.SecureFileDeliv, cryptID, flags.BTINOrder, doc.Hash());
        QFile::remove(payload);
        if (!enveloped)
            return false;
        file.FileHash = doc.Hash();
    }
    file.RecipientCount = doc.Count();
    file.Written = doc.Written();
    return true;
}

QString TransFolderPath(const QString& name)
{
    return QDir(sXMLTransFolder).filePath(name);
}

} // namespace

bool GenerateTransmittalFile(
    const QString& CompanyID, int PrintMail, int SecureFileDeliv, bool bEncrypt, TransmittalFile& file)
{
    if (CompanyID.isEmpty())
        return false;
    file.FileName = QStringLiteral("TWKXML-") + TimeStamp() + QStringLiteral(".xml");
    const SqlStatement preCheck {
        QStringLiteral("SELECT 1 FROM \"Recipient\" A WHERE A.\"CompanyID\" = ? AND ") + kPendingValidated,
        {BindText(CompanyID)}};
    return Generate(TransFolderPath(file.FileName), preCheck, false, {PrintMail, SecureFileDeliv, 0}, bEncrypt, file,
        [&](TWKDocWriter& doc) { return WriteCompanies(doc, {CompanyID}, kPendingValidated); });
}

bool GenerateBTINOrderFile(const QString& CompanyID, bool bEncrypt, TransmittalFile& file)
{
    if (CompanyID.isEmpty())
        return false;
    file.FileName = QStringLiteral("TWKXML-") + TimeStamp() + QStringLiteral(".xml");
    const SqlStatement preCheck {
        QStringLiteral("SELECT 1 FROM \"Recipient\" A WHERE ") + kNotCopy + QStringLiteral(" AND A.\"CompanyID\" = ?"),
        {BindText(CompanyID)}};
    return Generate(TransFolderPath(file.FileName), preCheck, true, {0, 0, 1}, bEncrypt, file,
        [&](TWKDocWriter& doc) { return WriteCompanies(doc, {CompanyID}, kNotCopy); });
}

namespace {

// The order numbers of a list like "101, 102,'001'", bare; they are bound one by one, never pasted
// into a statement.
QStringList BareOrderIds(const QString& OrderIDs)
{
    QStringList ids;
    for (const QString& id : OrderIDs.split(u',', Qt::SkipEmptyParts)) {
        QString bare = id.trimmed();
        if (bare.size() >= 2 && bare.startsWith(u'\'') && bare.endsWith(u'\''))
            bare = bare.mid(1, bare.size() - 2);
        if (!bare.isEmpty())
            ids << bare;
    }
    return ids;
}

} // namespace

bool GeneratePMXMLFile(const QString& OrderIDs, const QString& BatchID, bool bEncrypt, TransmittalFile& file)
{
    if (BareOrderIds(OrderIDs).isEmpty() || !Db())
        return false;
    const QString folder = BrowseForFolder(QStringLiteral("Select PM XML Output Directory"), sXMLTransFolder);
    if (folder.isEmpty()) {
        StatusReporter::current().SetStatusText(QString());
        return false;
    }
    const QString stem
        = FreeFileStem(folder, QStringLiteral("TWK-PM-XML-") + BatchID + u'-' + TimeStamp(), {QStringLiteral(".xml")});
    return GeneratePMXMLFileAt(OrderIDs, QDir(folder).filePath(stem + QStringLiteral(".xml")), bEncrypt, file);
}

bool GeneratePMXMLFileAt(const QString& OrderIDs, const QString& Path, bool bEncrypt, TransmittalFile& file)
{
    const QStringList ids = BareOrderIds(OrderIDs);
    if (ids.isEmpty() || !Db())
        return false;
    file.FileName = QFileInfo(Path).fileName();

    QVariantList binds;
    for (const QString& id : ids)
        binds << id;
    const QString inList = QStringLiteral("?, ").repeated(ids.size()).chopped(2);
    const SqlStatement preCheck {
        QStringLiteral("SELECT 1 FROM \"Recipient\" A JOIN \"Company\" B ON A.\"CompanyID\" = B.\"CompanyID\" WHERE ")
            + kNotCopy + QStringLiteral(" AND B.\"TWKOrderID\" IN (") + inList
            + QStringLiteral(") AND B.\"RecordType\" = 'ORDERP'"),
        binds};
    const SqlStatement companies {QStringLiteral("SELECT \"CompanyID\" FROM \"Company\" WHERE \"TWKOrderID\" IN (")
            + inList + QStringLiteral(") AND \"RecordType\" = 'ORDERP' ORDER BY \"CompanyID\""),
        binds};
    return Generate(Path, preCheck, false, {0, 0, 1}, bEncrypt, file, [&](TWKDocWriter& doc) {
        DbError error;
        std::optional<QSqlQuery> q = Db()->select(companies, &error);
        if (!q) {
            Prompter::current().error(QString(), ErrorText(error));
            return false;
        }
        QStringList companyIDs;
        while (q->next())
            companyIDs << GetFieldText(*q, QStringLiteral("CompanyID"));
        return WriteCompanies(doc, companyIDs, kNotCopy);
    });
}

namespace {

// The envelope's lines up to its payload, at the path of the payload's lines, each of which is
// ended by CR LF whatever ended it; it takes the path only when complete.
bool WriteEnvelopeAround(const QString& payloadPath, const QString& Path, int RecipientCount, int PrintMail,
    int SecureFileDeliv, const QString& CryptID, int BTINOrder, const QString& FileHash)
{
    const auto yn = [](int flag) { return flag == 1 ? QStringLiteral("Y") : QStringLiteral("N"); };
    const auto element = [](const QString& name, const QString& value) {
        return u'<' + name + u'>' + XmlEscape(value) + QStringLiteral("</") + name + u'>';
    };
    QString head = QStringLiteral("<TWKEnvelope>")
        + element(QStringLiteral("RecipientCount"), QString::number(RecipientCount))
        + element(QStringLiteral("CryptID"), CryptID) + element(QStringLiteral("PrintMail"), yn(PrintMail))
        + element(QStringLiteral("BTINOrder"), yn(BTINOrder))
        + element(QStringLiteral("SecureFileDeliv"), yn(SecureFileDeliv));
    if (!FileHash.isEmpty())
        head += element(QStringLiteral("FileHash"), FileHash);
    head += element(QStringLiteral("SubmissionDate"),
                Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        + element(QStringLiteral("TWKVersion"), ProgramVersion::text())
        + element(QStringLiteral("TWKProgramYear"), sProgramYear) + QStringLiteral("<RegInfo>")
        + cTWK::Instance().Registration.GetXML() + QStringLiteral("</RegInfo><Payload>");

    QFile in(payloadPath);
    QSaveFile out(Path);
    out.setDirectWriteFallback(false);
    // The file and the reason, as every file writer says them, then what did not happen.
    const auto fail = [&](const QFileDevice& f) {
        const QString description = &f == &out ? CheckedWrite::Failure(QStringLiteral("the envelope file"), out)
                                               : QStringLiteral("Unable to read the file %1: %2.")
                                                     .arg(QDir::toNativeSeparators(in.fileName()), in.errorString());
        Prompter::current().error(QString(),
            QString::number(f.error()) + u':' + description
                + QStringLiteral(" Unable to write out envelope information!"));
        return false;
    };
    if (!in.open(QIODevice::ReadOnly))
        return fail(in);
    if (!out.open(QIODevice::WriteOnly) || !OwnerOnly::Restrict(out))
        return fail(out);
    const auto write = [&](const QByteArray& bytes) { return CheckedWrite::Put(out, bytes); };
    if (!write(AnsiText::Encode(head) + "\r\n"))
        return fail(out);
    // The payload a large block at a time; a line's end may fall in the next block.
    constexpr qint64 kBlock = 1 << 20;
    QByteArray block(kBlock, Qt::Uninitialized);
    QByteArray lines;
    QByteArray open;
    const auto endLine = [&](QByteArrayView line) {
        while (line.endsWith('\r'))
            line.chop(1);
        lines.append(line).append("\r\n");
    };
    for (;;) {
        const qint64 n = in.read(block.data(), kBlock);
        if (n < 0)
            return fail(in);
        if (n == 0)
            break;
        QByteArrayView rest(block.constData(), n);
        for (qsizetype end = rest.indexOf('\n'); end >= 0; end = rest.indexOf('\n')) {
            if (open.isEmpty()) {
                endLine(rest.first(end));
            } else {
                open.append(rest.first(end));
                endLine(open);
                open.clear();
            }
            rest = rest.sliced(end + 1);
        }
        open.append(rest);
        if (!write(lines))
            return fail(out);
        lines.resize(0);
        StatusReporter::current().ProcessEvents();
    }
    if (!open.isEmpty())
        endLine(open);
    if (!write(lines + "</Payload></TWKEnvelope>") || !CheckedWrite::Commit(out))
        return fail(out);
    return true;
}

} // namespace

bool WriteEnvelope(const QString& Path, int RecipientCount, int PrintMail, int SecureFileDeliv, const QString& CryptID,
    int BTINOrder, const QString& FileHash)
{
    return WriteEnvelopeAround(Path, Path, RecipientCount, PrintMail, SecureFileDeliv, CryptID, BTINOrder, FileHash);
}

bool MarkRecipientsTransmitted(
    const QString& CompanyID, int PrintMail, const RecipientKeys& written, const QString& OrderID)
{
    if (CompanyID.isEmpty())
        return false;
    DbConnection* db = Db();
    if (!db)
        return false;
    cTWK& twk = cTWK::Instance();
    QString sql = QStringLiteral("UPDATE \"Recipient\" SET \"EFileStatus\" = 'S'");
    if (PrintMail == 1)
        sql += QStringLiteral(", \"PrintingStatus\" = 'Y'");
    sql += QStringLiteral(" WHERE \"CompanyID\" = ? AND \"FormID\" = ? AND \"BatchID\" = ? AND \"Seq\" = ? "
                          "AND \"EFileStatus\" = 'P' AND \"SysValidated\" = 'Y'");

    DbError error;
    int marked = 0;
    bool ok = false;
    {
        BusyGuard busy(QStringLiteral("Marking recipients transmitted..."));
        TransactionScope tx(*db, &error);
        ok = tx.ok();
        // What the payer files is kept in its ledger as it is marked, with the company's payer as
        // it stands in this transaction.
        FiledPayees::Payer payer;
        if (ok) {
            std::optional<QSqlQuery> company = db->select(
                {QStringLiteral(
                     "SELECT \"TaxID\", \"FormYear\", \"RecordType\" FROM \"Company\" WHERE \"CompanyID\" = ?"),
                    {CompanyID}},
                &error);
            ok = company.has_value();
            if (ok && company->next())
                payer = FiledPayees::PayerOf(
                    company->value(0).toString(), company->value(1).toString(), company->value(2).toString());
        }
        // The TINs of what the marking may mark, read once: the ledger keeps each one's digits.
        // The correction copies among them have no place in it, and no statement is made for them.
        QHash<QString, FiledPayees::Payee> tins; // by form, batch and Seq
        QSet<QString> copies;
        const auto place = [](const QString& form, const QString& batch, int seq) {
            return form + QChar(0x1f) + batch + QChar(0x1f) + QString::number(seq);
        };
        if (ok) {
            std::optional<QSqlQuery> rows = db->select(
                {QStringLiteral("SELECT \"FormID\", \"BatchID\", \"Seq\", \"TaxID\", \"Encrypted\", "
                                "\"CorrectedReturn\" FROM \"Recipient\" "
                                "WHERE \"CompanyID\" = ? AND \"EFileStatus\" = 'P' AND \"SysValidated\" = 'Y'"),
                    {CompanyID}},
                &error);
            ok = rows.has_value();
            while (ok && rows->next()) {
                const QString at = place(rows->value(0).toString(), rows->value(1).toString(), rows->value(2).toInt());
                const QString mark = rows->value(5).toString();
                if (mark == u"G" || mark == u"C")
                    copies.insert(at);
                else
                    tins.insert(at,
                        FiledPayees::PayeeOf(
                            rows->value(3).toString(), rows->value(4).toString() == u"Y", twk.RecipientCipher()));
            }
        }
        const QString who = twk.CurrentUser.UserID;
        const QString when = Clock::stamp();
        for (const RecipientKey& key : written) {
            if (!ok)
                break;
            if (key.CompanyID != CompanyID)
                continue;
            int rows = 0;
            ok = db->exec(
                {sql, {BindText(key.CompanyID), BindText(key.FormID), BindText(key.BatchID), key.Seq}}, &error, &rows);
            marked += rows;
            const QString at = place(key.FormID, key.BatchID, key.Seq);
            if (ok && rows > 0 && !copies.contains(at))
                if (const SqlStatement filed = FiledPayees::Record(payer, key, tins.value(at), OrderID, who, when);
                    !filed.isEmpty())
                    ok = db->exec(filed, &error);
            StatusReporter::current().ProcessEvents();
        }
        if (ok && marked > 0)
            ok = tx.commit(&error);
    }
    if (!ok) {
        Prompter::current().error(QString(), ErrorText(error));
        return false;
    }
    if (marked == 0) {
        Prompter::current().info(QString(), QStringLiteral("No Records to Update!"));
        return false;
    }
    return true;
}

bool ExportDatabaseXML(bool bAsk)
{
    const QString name = QStringLiteral("TWKXML-") + TimeStamp() + QStringLiteral(".xml");
    const QString path = bAsk ? Prompter::current().saveFileName(
                             QStringLiteral("Save As"), TransFolderPath(name), QStringLiteral("XML Files (*.xml)"))
                              : TransFolderPath(name);
    if (path.isEmpty() || !Db())
        return false;
    const std::optional<bool> any = HasRow({QStringLiteral("SELECT 1 FROM \"Recipient\""), {}});
    if (!any)
        return false;
    if (!*any) {
        Prompter::current().info(QString(), kNoRecords);
        return false;
    }

    BusyGuard busy;
    TWKDocWriter doc(*Db(), false);
    QString error;
    const auto batches = [&] {
        const std::optional<QList<BatchRow>> rows = BatchRows(std::nullopt, &error);
        if (!rows)
            return false;
        for (const BatchRow& b : *rows) {
            // Correction batches travel inside their base batch: each corrected recipient is
            // represented by the copy that stands for it.
            if (b.BatchID != cTWK::GetRecipVar(b.FormID, QStringLiteral("BatchID")))
                continue;
            const QString g = cTWK::GetRecipVar(b.FormID, QStringLiteral("BatchIDCorrG"));
            const QString c = cTWK::GetRecipVar(b.FormID, QStringLiteral("BatchIDCorrC"));
            if (!doc.WriteBatch(FirstRecipientQuery(b.CompanyID, b.FormID, b.BatchID, kAny),
                    {{b.CompanyID, b.FormID, b.BatchID, kUncorrected},
                        {b.CompanyID, b.FormID, g,
                            RecipientFiling::CopyOfMarked(QStringLiteral("A"), "G"_L1, "B-G"_L1)},
                        {b.CompanyID, b.FormID, c,
                            RecipientFiling::CopyOfMarked(QStringLiteral("A"), "C"_L1, "B-GC"_L1)}}))
                return false;
            StatusReporter::current().ProcessEvents();
        }
        return true;
    };
    // The one Company element is that of the first company; every batch names its own company.
    const SqlStatement firstCompany {
        QStringLiteral("SELECT \"CompanyID\" FROM \"Company\" ORDER BY \"CompanyID\"") + Db()->dialect().limit(1), {}};
    if (doc.Create(path) && doc.Start() && doc.StartCompany(firstCompany) && batches() && doc.EndCompany() && doc.End()
        && doc.Commit())
        return true;
    const QString message = error.isEmpty() ? doc.Error() : error;
    Prompter::current().error(QString(), message);
    return false;
}
