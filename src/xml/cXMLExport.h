#pragma once

#include "app/SqlStatement.h"
#include "data/RecipientKey.h"
#include "data/cBatch.h"
#include "data/cCompany.h"

#include <QString>
#include <optional>

class DbConnection;

// The cursor through which every writer of the program's XML document makes its lines. It walks
// the rows of a query and turns the current row into the text of a start line by loading the full
// record through cTWK and asking it for its XML. It never writes a file: each operation returns
// one line without its line end.
//
// Calling order: OpenItem on a query whose first row names the wanted record, a start operation,
// Reset; for recipients OpenItem, then while MoveNextRecip GetStartRecipientElement and
// GetEndRecipientElement, then Reset.
class cXMLExport
{
public:
    // The connection OpenItem queries.
    DbConnection* adbDB1 = nullptr;
    // Recipient lines without their IRSForm and MiscInfo parts.
    bool NoDetail = false;

    static QString GetStartElement();
    // The start lines. nullopt when the record cannot be loaded or rendered; LastError says why.
    std::optional<QString> GetStartCompanyElement();
    std::optional<QString> GetStartBatchElement();
    std::optional<QString> GetStartRecipientElement();
    // The start line of a recipient already read (its fields after the tag); nullopt when its
    // form record cannot be written.
    static std::optional<QString> RecipientElement(const cBatch& item, bool noDetail);
    static QString GetEndRecipientElement();
    static QString GetEndBatchElement();
    static QString GetEndCompanyElement();
    static QString GetEndElement();
    // One value as element text: "&", "<" and ">" as entities (XmlEscape). The records escape
    // their own values, so the start elements hand their text on as it is.
    static QString CleanData(QString sString);

    // Moves to the next row; the first call after OpenItem stays on the first row. True while
    // the cursor stands on a row.
    bool MoveNextRecip();
    // Opens the cursor on the query. False, with the cursor closed, when the query fails or when
    // the cursor was still open from an earlier OpenItem.
    bool OpenItem(const SqlStatement& sSQL);
    // Closes the cursor and releases the loaded company and batch.
    void Reset();

    // The key of the cursor's current row (empty texts and Seq 0 off a row). Seq is read from the
    // leading digits of the column.
    RecipientKey CurrentKey() const;
    // The last failure: the error number, ":" and the description.
    const QString& LastError() const { return lastError_; }

private:
    std::optional<cBatch> LoadCurrent();

    // The keys of the rows are read whole when the cursor opens: the loaders query the same
    // connection between rows, which would end a result still being streamed from the server.
    std::optional<RecipientKeys> cursor_;
    qsizetype row_ = 0;
    bool firstRow_ = false;
    std::optional<cCompany> company_;
    std::optional<cBatch> batch_;
    QString lastError_;
};
