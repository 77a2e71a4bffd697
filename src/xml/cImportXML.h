#pragma once

#include "app/PreparedStatements.h"
#include "data/FiledPayees.h"
#include "xml/ImportTableColumns.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class DbConnection;
class SimpleElement;

// Imports a program document (TWKDoc) into the database: the company, its batches, the
// recipients with their barcode pictures, their form detail rows and additional information.
//
// The document is never parsed whole. It is first cut into small complete documents beside it
// (chunk files: the company, the batch list, one file per batch and recipient chunks of at most
// 128 recipients), and one chunk at a time is parsed and written. The chunk files are removed
// when the import ends, whether it succeeded or not.
//
// Documents also arrive from customers (orders imported on the processing side), so nothing in
// them is trusted: every element name must be a column of the table it goes into, every FormID
// one of the program's forms, whole-number columns take whole numbers and stamps take dates.
// Values are always bound. A document that fails anywhere leaves nothing of itself behind, and
// LastError says why.
//
// One object serves one import.
class cImportXML
{
public:
    // The number our own refusals of a document carry in LastError.
    static constexpr int ErrorNumber = 50100;
    // Recipients per recipient chunk.
    static constexpr int ImportChunkSize = 128;

    // db null: the shared connection of cTWK.
    explicit cImportXML(DbConnection* db = nullptr);
    ~cImportXML();
    cImportXML(const cImportXML&) = delete;
    cImportXML& operator=(const cImportXML&) = delete;

    // Text of the last failure; never cleared by the object.
    QString LastError;
    // "Imported: " and a line break, then what the writers add.
    QString SuccessMsg;
    // "WEB" marks an order received from the service: its company is stored as
    // "ORDERP<order id>-<company id>" and marked as a received order.
    QString ImportSource;
    // The service's order id of a received order.
    QString TWKOrderID;
    // For a "WEB" import, the company id the company was stored under.
    QString CompanyID;
    // The company id as the document has it.
    QString OrigCompanyID;
    // Set by a caller that owns the transaction; it changes nothing, as the import's own unit
    // nests in whatever the caller holds open: the import undoes its own work when it fails (a
    // savepoint there), and leaves the caller's transaction open for the caller to decide.
    bool IgnoreTrans = false;
    // Recipients written from the last recipient chunk, and by the whole import.
    int RecipientCount = 0;
    int LastImportCount = 0;

    // Asks for the document through the prompter's open dialog and imports it.
    bool ImportXMLDoc();
    // Imports the document at sFile.
    bool ImportXMLDocByFile(const QString& sFile);

    // Reads and parses one chunk file and keeps its root. False (LastError set) when the file
    // cannot be read or is not well-formed.
    bool ReadXMLData(const QString& sFile);
    // The root of the chunk ReadXMLData parsed last, or null.
    const SimpleElement* Root() const { return root_.get(); }

    // Cuts the document into chunk files beside it. Gives the index of the last batch file, "/"
    // and the number of recipient chunks closed because they were full ("0/2": one batch in three
    // recipient chunks); the empty text on failure, when LastError says why and no chunk file is
    // left behind.
    QString ChunkInputFile(const QString& sFile, int iChunkSize);
    // The recipient chunk files the last ChunkInputFile made, in the order they were made.
    const QStringList& RecipientChunks() const { return recipientChunks_; }
    // Removes the chunk files the last ChunkInputFile made, and chunk files of the same document
    // that an earlier run left behind. Other files are left alone.
    void DeleteChunkFiles(const QString& sFile) const;

    // The chunk file names of a document.
    static QString CompanyChunkName(const QString& sFile);
    static QString BatchListName(const QString& sFile);
    static QString BatchFileName(const QString& sFile, int batch);
    static QString RecipientChunkName(const QString& sFile, int batch, int chunk);

    // A date or stamp as a row stamp "YYYY-MM-DD hh:nn:ss" (midnight when it holds no time);
    // "." reads as "/". *ok is false, and the result empty, for text that is not a date.
    static QString FixDate(const QString& sDate, bool* ok = nullptr);
    // The value list with the value of the CompanyID column rewritten from OrigCompanyID to
    // CompanyID; the rest as it was.
    QStringList ReplaceCompanyID(const QStringList& columns, QStringList values) const;

private:
    // One row as the document gives it: columns as the table spells them, values in order.
    struct Row
    {
        QString table;
        QStringList columns;
        QStringList values;
        QList<bool> wholeNumbers; // per column: bound as an integer

        void add(const QString& column, const QString& value, bool wholeNumber);
        // The value of a column, or the empty text.
        QString value(const QString& column) const;
    };
    using DateRule = std::function<bool(const QString& column)>;

    bool ImportDoc(const QString& sFile);
    bool ImportRows(const QString& sFile);
    bool Refuse(const QString& description);
    bool DbFailure(const DbError& error);
    void Status(const QString& text) const;

    // The row writers: each writes the rows of one parsed chunk, false (failure_ set) on the
    // first row the database or the checks refuse.
    bool InsertCompany(const SimpleElement& root);
    bool InsertBatches(const SimpleElement& root);
    bool InsertRecipients(const SimpleElement& root);
    bool InsertFormDetails(const SimpleElement& root);
    bool InsertMiscInfo(const SimpleElement& root);
    bool InsertRecipientBarcode(const QString& companyID, const QString& batchID, const QString& formID, int seq,
        const QString& zipCode, const QString& address1, const QString& stamp);
    // A filed original the document brings (a file's own import only; the processing side's intake
    // takes its orders as they come) goes into the ledger of filed payees, as the send would have
    // put it there: `row` as written, `clearTIN` its TIN before it was enciphered.
    bool RecordFiled(const Row& row, const QString& companyID, const QString& clearTIN, const QString& stamp);
    // Calls write for every Recipient container of the chunk's batches.
    bool ForEachRecipient(const SimpleElement& root, const std::function<bool(const SimpleElement&)>& write);
    // The fields of a container as a row of the table; false when a field is refused.
    bool CollectFields(const SimpleElement& container, const QString& table, const DateRule& isDate, Row& row);
    // Rewrites the company id of a received order and writes the row.
    bool WriteRow(Row& row);

    DbConnection& db() const;

    // The INSERT text of a table for one list of columns.
    struct InsertText
    {
        QStringList columns;
        QString sql;
    };

    DbConnection* db_;
    PreparedStatements statements_;
    QHash<QString, InsertText> insertTexts_;
    // The payer of each company the document's filed originals stand under, and the order they
    // went out with where the company sent one only; read once a company.
    struct FiledUnder
    {
        FiledPayees::Payer payer;
        QString orderID;
    };
    QHash<QString, FiledUnder> filedUnder_;
    ImportTableColumns columns_;
    std::unique_ptr<SimpleElement> root_;
    QStringList recipientChunks_;
    // The document declared UTF-8; its chunks are read so.
    bool utf8_ = false;
    // Every chunk file the last ChunkInputFile made: what DeleteChunkFiles removes.
    mutable QStringList chunkFiles_;
    // The failure of the import's current step: number and description.
    QString failureNumber_;
    QString failureText_;
};
