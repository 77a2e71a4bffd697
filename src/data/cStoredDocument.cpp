/*
 * Builds the statements for a document row, and moves the document between the object, files and
 * XML. The table name and company flag fixed at construction steer the shared code, and Key()
 * addresses the row for every statement except the insert. Update leaves the document bytes out;
 * WriteDoc and DeleteXMLDoc change them separately.
 */
#include "data/cStoredDocument.h"

#include "app/OwnerOnly.h"
#include "app/RecordsetHelpers.h"
#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/SqlText.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

#include <QFile>
#include <QSaveFile>

// TWKXMLDocs rows are found by OrderID alone, BTINResultDocs rows by CompanyID and OrderID.
RowKey cStoredDocument::Key() const
{
    RowKey key(QString::fromLatin1(table_));
    if (withCompany_)
        key.Where(QStringLiteral("CompanyID"), CompanyID);
    return key.Where(QStringLiteral("OrderID"), SqlText::Number(OrderID));
}

SqlStatement cStoredDocument::Update(const cStoredDocument& newXMLDoc) const
{
    UpdateBuilder b(QString::fromLatin1(table_));
    if (withCompany_)
        b.Exact(QStringLiteral("CompanyID"), CompanyID, newXMLDoc.CompanyID);
    // The condition uses this object's key, not newXMLDoc's, so the stored row is still found when
    // the OrderID changes.
    return b.NumberText(QStringLiteral("OrderID"), OrderID, newXMLDoc.OrderID)
        .Exact(QStringLiteral("DocName"), DocName, newXMLDoc.DocName)
        .Where(Key())
        .Build(newXMLDoc.WhoStamp, newXMLDoc.DateStamp);
}

SqlStatement cStoredDocument::Insert() const
{
    InsertBuilder b(QString::fromLatin1(table_));
    if (withCompany_)
        b.Always(QStringLiteral("CompanyID"), CompanyID);
    b.Always(QStringLiteral("OrderID"), SqlText::Number(OrderID)).Always(QStringLiteral("DocName"), SQLValue(DocName));
    // An empty document is still written; only an absent one leaves the column out.
    if (XMLSourceDoc)
        b.Always(QStringLiteral("XMLSourceDoc"), *XMLSourceDoc);
    return b.Stamps(WhoStamp, DateStamp).Build();
}

SqlStatement cStoredDocument::Delete() const
{
    return Key().Delete();
}

SqlStatement cStoredDocument::WriteDoc() const
{
    // Without a document this writes a null typed as bytes, clearing the column.
    return Key().SetColumn(QStringLiteral("XMLSourceDoc"),
        XMLSourceDoc ? QVariant(*XMLSourceDoc) : QVariant(QMetaType::fromType<QByteArray>()));
}

SqlStatement cStoredDocument::DeleteXMLDoc() const
{
    return Key().SetColumn(QStringLiteral("XMLSourceDoc"), QVariant(QMetaType::fromType<QByteArray>()));
}

bool cStoredDocument::LoadXMLDocFromFile(const QString& path)
{
    // Dropped first, so a failed load leaves no document rather than the previous one.
    XMLSourceDoc.reset();
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    XMLSourceDoc = f.readAll();
    return true;
}

bool cStoredDocument::WriteToFile(const QString& path) const
{
    if (!XMLSourceDoc)
        return false;
    QSaveFile f(path);
    // Access is restricted before any bytes are written. A short write stops the chain before
    // commit, and QSaveFile then leaves an existing file at the path untouched.
    return f.open(QIODevice::WriteOnly) && OwnerOnly::Restrict(f) && f.write(*XMLSourceDoc) == XMLSourceDoc->size()
        && f.commit();
}

void cStoredDocument::Read(const RowReader& row)
{
    if (withCompany_)
        CompanyID = row.Text(QStringLiteral("CompanyID"));
    OrderID = row.Text(QStringLiteral("OrderID"));
    DocName = row.Text(QStringLiteral("DocName"));
    XMLSourceDoc = row.Bytes(QStringLiteral("XMLSourceDoc"));
    row.Stamps(*this);
}

QString cStoredDocument::GetXML() const
{
    // CompanyID and DocName do not travel.
    return XmlLines(QString())
        .Add(QStringLiteral("OrderID"), OrderID)
        .AddBase64(QStringLiteral("XMLSourceDoc"), XMLSourceDoc)
        .Stamps(WhoStamp, DateStamp)
        .Text();
}
