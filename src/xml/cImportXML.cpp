#include "xml/cImportXML.h"

#include "app/AnsiText.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/cTWK.h"
#include "xml/SimpleDOMParser.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The document says it is UTF-8: a byte order mark, or encoding="UTF-8" in its XML declaration.
// Anything else is read as Windows-1252, the documents' own encoding.
bool DeclaresUtf8(QByteArrayView head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        return true;
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*\sencoding\s*=\s*["']\s*utf-?8\s*["'])"),
        QRegularExpression::CaseInsensitiveOption);
    return declaration.match(QString::fromLatin1(head)).hasMatch();
}

} // namespace

cImportXML::cImportXML(DbConnection* db)
    : db_(db)
{ }

cImportXML::~cImportXML() = default;

DbConnection& cImportXML::db() const
{
    return db_ ? *db_ : *cTWK::Instance().Connection();
}

void cImportXML::Status(const QString& text) const
{
    StatusReporter::current().SetStatusText(text);
}

bool cImportXML::Refuse(const QString& description)
{
    failureNumber_ = QString::number(ErrorNumber);
    failureText_ = description;
    return false;
}

bool cImportXML::DbFailure(const DbError& error)
{
    failureNumber_ = error.number.isEmpty() ? QStringLiteral("0") : error.number;
    failureText_ = error.text;
    return false;
}

bool cImportXML::ImportXMLDoc()
{
    Status(QStringLiteral("Importing XML Document..."));
    const QString path = Prompter::current().openFileName(
        QStringLiteral("Import XML Document"), QString(), QStringLiteral("XML File (*.xml)"));
    if (path.isEmpty()) {
        Status(QString());
        LastError = QStringLiteral("Canceled Import Process.");
        return false;
    }
    return ImportXMLDocByFile(path);
}

bool cImportXML::ImportXMLDocByFile(const QString& sFile)
{
    if (sFile.isEmpty()) {
        LastError = QStringLiteral("File not selected.");
        return false;
    }
    if (!QFileInfo::exists(sFile)) {
        LastError = sFile + QStringLiteral(" does not exist!");
        return false;
    }
    if (!ImportDoc(sFile))
        return false;
    Status(QString());
    return true;
}

bool cImportXML::ImportDoc(const QString& sFile)
{
    BusyGuard busy;
    QFile document(sFile);
    if (!document.open(QIODevice::ReadOnly)) {
        LastError = QStringLiteral("ImportData: %1-%2 cannot be read: %3 ImportDoc()")
                        .arg(ErrorNumber)
                        .arg(sFile, document.errorString());
        return false;
    }
    if (document.size() == 0) {
        LastError = QStringLiteral("No data found in file.");
        return false;
    }
    utf8_ = DeclaresUtf8(document.read(512));
    document.close();

    if (!ChunkInputFile(sFile, ImportChunkSize).contains(QLatin1Char('/'))) {
        LastError = QStringLiteral("Chunking resulted in zero files:") + LastError;
        return false;
    }
    const bool imported = ImportRows(sFile);
    // Chunks go on every way out: a chunk left behind by a failed import must never be read as
    // part of a later one.
    DeleteChunkFiles(sFile);
    if (!imported)
        LastError = QStringLiteral("ImportData: %1-%2 ImportDoc()").arg(failureNumber_, failureText_);
    return imported;
}

bool cImportXML::ImportRows(const QString& sFile)
{
    DbError error;
    // A savepoint when the caller owns the transaction: a failed document then leaves nothing of
    // itself, and the caller's transaction stays open for the caller to decide.
    TransactionScope tx(db(), &error);
    if (!tx.ok())
        return DbFailure(error);
    // The document goes in whole or not at all, so its rows can go to a server many at a time.
    tx.writeInBulk();

    SuccessMsg = QStringLiteral("Imported: \r\n");
    LastImportCount = 0;
    StatusReporter& status = StatusReporter::current();

    if (!ReadXMLData(CompanyChunkName(sFile)))
        return false;
    Status(QStringLiteral("Inserting Company Record..."));
    if (!InsertCompany(*root_))
        return false;

    if (!ReadXMLData(BatchListName(sFile)))
        return false;
    Status(QStringLiteral("Inserting Batch Records..."));
    if (!InsertBatches(*root_))
        return false;

    // Each chunk is parsed once: its recipients (and their barcodes) first, then the rows that
    // hang on them.
    for (const QString& chunk : std::as_const(recipientChunks_)) {
        if (!ReadXMLData(chunk))
            return false;
        Status(QStringLiteral("Inserting Recipient Records..."));
        if (!InsertRecipients(*root_))
            return false;
        Status(QStringLiteral("Inserting Form Detail Records..."));
        if (!InsertFormDetails(*root_))
            return false;
        Status(QStringLiteral("Inserting Misc Records..."));
        if (!InsertMiscInfo(*root_))
            return false;
        Status(QStringLiteral("Imported %1 recipients...").arg(LastImportCount));
        status.ProcessEvents();
    }

    // Each recipient chunk says its count; a document without recipients says 0, so that one whose
    // recipients were not found never reads like a plain success.
    if (recipientChunks_.isEmpty())
        SuccessMsg += QStringLiteral(" Recipients: 0");

    if (ImportSource == u"WEB") {
        const SqlStatement markOrder {
            QStringLiteral(R"(UPDATE "Company" SET "RecordType" = ?, "TWKOrderID" = ? WHERE "CompanyID" = ?)"),
            {QStringLiteral("ORDERP"), TWKOrderID, CompanyID}};
        if (!db().exec(markOrder, &error))
            return DbFailure(error);
    }
    if (!tx.commit(&error))
        return DbFailure(error);
    return true;
}

bool cImportXML::ReadXMLData(const QString& sFile)
{
    StatusReporter& status = StatusReporter::current();
    Status(QStringLiteral("Reading XML Data..."));
    status.ProcessEvents();
    root_.reset();
    QFile file(sFile);
    if (!file.open(QIODevice::ReadOnly)) {
        Refuse(QStringLiteral("%1 cannot be read: %2").arg(sFile, file.errorString()));
        LastError = failureNumber_ + QLatin1Char('-') + failureText_;
        return false;
    }
    const QByteArray bytes = file.readAll();
    const QString text = utf8_ ? QString::fromUtf8(bytes) : AnsiText::Decode(bytes);
    file.close();
    Status(QStringLiteral("Parsing XML Data..."));
    status.ProcessEvents();
    SimpleDOMParser parser;
    root_ = parser.Parse(text);
    if (!root_) {
        const XmlParseError& e = parser.LastError();
        failureNumber_ = QString::number(e.isError() ? e.Number : SimpleDOMParser::ErrorNumber);
        failureText_ = e.isError() ? e.Description : SimpleDOMParser::NotWellFormed;
        LastError = failureNumber_ + QLatin1Char('-') + failureText_;
        return false;
    }
    return true;
}
