#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>

class RowReader;

// A whole file kept in the database beside its row: the order files the service sends
// (cTWKXMLDocs, TWKXMLDocs) and Bulk TIN Matching result files (cTWKBTINResultDocs,
// BTINResultDocs, which also name the company). The bytes are stored as they are. The object
// carries a document exactly when XMLSourceDoc has a value.
class cStoredDocument : public cRecord
{
public:
    QString CompanyID; // BTINResultDocs only
    QString OrderID;
    QString DocName;
    std::optional<QByteArray> XMLSourceDoc;
    QString WhoStamp;
    QString DateStamp;

    SqlStatement Update(const cStoredDocument& newXMLDoc) const;
    // The row with its document when it carries one.
    SqlStatement Insert() const;
    SqlStatement Delete() const;
    // Writes this object's document into the row of its key.
    SqlStatement WriteDoc() const;
    SqlStatement DeleteXMLDoc() const;

    bool LoadXMLDocFromFile(const QString& path);
    // Writes the document to a file, replacing it; false when there is none or it cannot be written.
    bool WriteToFile(const QString& path) const;
    // OrderID, XMLSourceDoc (the document in Base64 lines) and the stamps, run together.
    QString GetXML() const;
    void Read(const RowReader& row);

protected:
    cStoredDocument(const char* table, bool withCompany)
        : table_(table)
        , withCompany_(withCompany)
    { }

private:
    class RowKey Key() const;
    const char* table_;
    bool withCompany_;
};

class cTWKXMLDocs : public cStoredDocument
{
public:
    cTWKXMLDocs()
        : cStoredDocument("TWKXMLDocs", false)
    { }
};

// CompanyID names the company whose recipients were matched.
class cTWKBTINResultDocs : public cStoredDocument
{
public:
    cTWKBTINResultDocs()
        : cStoredDocument("BTINResultDocs", true)
    { }
};
