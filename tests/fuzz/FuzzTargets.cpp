#include "FuzzTargets.h"

#include "app/AnsiText.h"
#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "import/CsvRecordReader.h"
#include "import/PriorYearSource.h"
#include "import/WorkbookSource.h"
#include "import/WorkbookXmlReader.h"
#include "import/XlsCells.h"
#include "import/XlsStructure.h"
#include "processing/OrderImportSteps.h"
#include "service/ServiceProtocol.h"
#include "xml/SimpleElement.h"
#include "xml/cImportXML.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

namespace FuzzTargets {

namespace {

// The readers take paths: each input goes into one file of a folder of this process.
QString inputFile(QByteArrayView bytes, const char* name)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes.data(), bytes.size());
    return path;
}

void workbook(const QString& path)
{
    QString error;
    const std::unique_ptr<WorkbookSource> book = WorkbookSource::Open(path, &error);
    if (!book)
        return;
    for (int sheet = 0; sheet < book->SheetNames().size(); ++sheet) {
        if (!book->StartSheet(sheet, &error))
            continue;
        qint64 row = 0;
        std::vector<RowCell> cells;
        while (book->NextRow(row, cells, &error))
            for (const RowCell& cell : cells)
                CellText(cell.value);
    }
}

} // namespace

void Xlsx(QByteArrayView bytes)
{
    workbook(inputFile(bytes, "input.xlsx"));
}

void SheetXml(QByteArrayView bytes)
{
    QBuffer device;
    device.setData(bytes.toByteArray());
    if (!device.open(QIODevice::ReadOnly))
        return;
    // A small token limit, so that the limit's own path is reached by inputs of fuzzing size.
    WorkbookXmlReader xml(&device, 256);
    QString text;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case WorkbookXmlReader::StartElement:
            for (size_t i = 0; i < xml.attributeCount(); ++i)
                text += QString::fromUtf8(xml.attributeAt(i).value.data(), qsizetype(xml.attributeAt(i).value.size()));
            text += QString::fromUtf8(xml.attribute("r").data(), qsizetype(xml.attribute("r").size()));
            if (xml.is("c") && xml.namespaceUri().empty())
                std::abort(); // a cell of the sheet is known by its namespace
            break;
        case WorkbookXmlReader::Characters:
            xml.appendText(text);
            break;
        default:
            break;
        }
        if (text.size() > 4096)
            text.clear();
    }
    xml.lineNumber();
}

void Xls(QByteArrayView bytes)
{
    workbook(inputFile(bytes, "input.xls"));
}

// Every sheet's cells of a workbook stream, shared texts taken from the table.
void readCells(const QByteArray& stream)
{
    const XlsCells::Book book = XlsCells::ReadBook(stream);
    XlsCells::Sheet sheet;
    for (int i = 0; i < book.sheetNames.size(); ++i)
        if (XlsCells::ReadSheet(book, i, qint64(1) << 20, sheet))
            for (const XlsCells::Cell& cell : sheet.cells)
                if (cell.shared != XlsCells::Cell::kNotShared)
                    book.SharedText(cell.shared);
}

void XlsCheck(QByteArrayView bytes)
{
    QByteArray stream;
    QString why;
    if (XlsStructure::Check(bytes.toByteArray(), stream, &why))
        readCells(stream);
}

void XlsStream(QByteArrayView bytes)
{
    readCells(bytes.toByteArray());
    QString why;
    XlsStructure::CheckRecords(bytes.toByteArray(), &why);
}

void Csv(QByteArrayView bytes)
{
    CsvRecordReader reader;
    QString error;
    if (!reader.Open(inputFile(bytes, "input.csv"), &error))
        return;
    QStringList fields;
    qint64 line = 0;
    while (reader.Next(fields, line, &error) == CsvRecordReader::Step::Record) { }
}

void OrderDocument(QByteArrayView bytes)
{
    const QString path = inputFile(bytes, "order.xml");
    const QString tags = OrderImportSteps::TagBlock(path, 31);
    for (const char* name : {"UserID", "FirstName", "OrderType", "Price", "ZipCode"})
        OrderImportSteps::Tag(tags, QLatin1String(name), true);
    cImportXML importer;
    if (importer.ChunkInputFile(path, 4).contains(QLatin1Char('/'))) {
        for (const QString& chunk : {cImportXML::CompanyChunkName(path), cImportXML::BatchListName(path)})
            importer.ReadXMLData(chunk);
        for (const QString& chunk : importer.RecipientChunks())
            importer.ReadXMLData(chunk);
    }
    importer.DeleteChunkFiles(path);
}

void ServiceReply(QByteArrayView bytes)
{
    const ServiceProtocol::TextReply reply
        = ServiceProtocol::CheckTextReply(false, AnsiText::Decode(bytes.toByteArray()));
    if (reply.root) {
        ServiceProtocol::Value(*reply.root, QStringLiteral("OrderID"));
        ServiceProtocol::Items(*reply.root, {QStringLiteral("ORDERID"), QStringLiteral("AMOUNT")});
    }
    ServiceProtocol::CheckFileReply(false, inputFile(bytes, "reply.xml"));
    ServiceProtocol::ServiceErrorText(bytes.toByteArray());
    ServiceProtocol::TransportFailure(QStringLiteral("HTTP 500"), bytes.toByteArray(), true);
    QBuffer head;
    head.setData(bytes.toByteArray());
    if (head.open(QIODevice::ReadOnly))
        ServiceProtocol::CheckFileReplyHead(head);
    QBuffer lines;
    lines.setData(bytes.toByteArray());
    QByteArray line;
    if (lines.open(QIODevice::ReadOnly))
        while (!lines.atEnd() && ServiceProtocol::ReadReplyLine(lines, &line)) { }
}

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QCoreApplication> app(
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv));
}

void PriorYear(QByteArrayView bytes)
{
    EnsureApplication();
    static QTemporaryDir dataFolder;
    sDataFolder = dataFolder.path() + QLatin1Char('/');
    PriorYearSource source;
    DbError error;
    if (!source.open(inputFile(bytes, "TWK2011.sqlite"), &error))
        return;
    for (const char* table : {"Users", "Defaults", "Company", "Batch", "Recipient", "1099MISCDetail"}) {
        std::optional<QSqlQuery> rows
            = source.db().select({QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(table)), {}}, &error);
        while (rows && rows->next()) { }
    }
}

const std::vector<Target>& All()
{
    static const std::vector<Target> targets {
        {"xlsx", &Xlsx},
        {"sheet_xml", &SheetXml},
        {"xls", &Xls},
        {"xls_structure", &XlsCheck},
        {"xls_cells", &XlsStream},
        {"csv", &Csv},
        {"order_document", &OrderDocument},
        {"service_reply", &ServiceReply},
        {"prior_year", &PriorYear},
    };
    return targets;
}

const Target* Find(const char* name)
{
    for (const Target& target : All())
        if (std::strcmp(target.name, name) == 0)
            return &target;
    return nullptr;
}

} // namespace FuzzTargets
