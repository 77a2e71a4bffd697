#include "import/cQuickBooks.h"

#include "app/AppGlobals.h"
#include "app/OwnerOnly.h"
#include "app/ProgramVersion.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/TextHelpers.h"
#include "import/QuickBooksReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kHead4 = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><?qbxml version=\"4.0\"?>"
                                      "<QBXML><QBXMLMsgsRq onError=\"stopOnError\">");
const QString kChunkMark = QStringLiteral(".Chunk-Vendor-");

void status(const QString& text)
{
    StatusReporter::current().SetStatusText(text);
}

bool writeOwnerOnly(const QString& path, const QByteArray& data, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = f.errorString();
        return false;
    }
    OwnerOnly::Restrict(f);
    if (f.write(data) != data.size()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

cQuickBooks::cQuickBooks(QuickBooksTransport* transport)
    : QBDir(sDataFolder + QStringLiteral("QBData/"))
    , transport_(transport)
{
    QDir().mkpath(QBDir);
}

QString cQuickBooks::ApplicationName()
{
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return (exe.isEmpty() ? QStringLiteral("tarnwick") : exe) + QLatin1Char('-')
        + QString::number(ProgramVersion::major) + QLatin1Char('.') + QString::number(ProgramVersion::minor);
}

bool cQuickBooks::GetQuickBooksSession()
{
    auto giveUp = [this] {
        Reset();
        status(QString());
        return false;
    };
    if (!transport_)
        return giveUp();
    status(QStringLiteral("Establishing Connection To Quickbooks..."));
    QuickBooksFailure f;
    if (!transport_->OpenConnection(QStringLiteral("TWK"), ApplicationName(), true, &f)) {
        Reset();
        if (!transport_->OpenConnection(QStringLiteral("TWK"), ApplicationName(), false, &f))
            return giveUp();
    }
    bConnectionOpen = true;
    status(QStringLiteral("Starting Read-Only Session with QuickBooks..."));
    const std::optional<QString> ticket = transport_->BeginSession(CurCompanyFile, &f);
    if (!ticket)
        return giveUp();
    Ticket = *ticket;
    bSessionBegun = true;
    CurCompanyFile = transport_->CurrentCompanyFileName(Ticket);
    status(QStringLiteral("QuickBooks Current Company Is'") + CurCompanyFile + QStringLiteral("'..."));
    status(QString());
    return true;
}

QString cQuickBooks::VendorQuery()
{
    return kHead4
        + QStringLiteral("<VendorQueryRq><ActiveStatus>All</ActiveStatus></VendorQueryRq></QBXMLMsgsRq></QBXML>");
}

QString cQuickBooks::DetailReportQuery(const QString& sDateFrom, const QString& sDateTo, const QString& sListID)
{
    QString q = kHead4
        + QStringLiteral("<GeneralDetailReportQueryRq><GeneralDetailReportType>1099Detail</GeneralDetailReportType>"
                         "<DisplayReport>false</DisplayReport><ReportPeriod><FromReportDate>")
        + XmlEscape(sDateFrom) + QStringLiteral("</FromReportDate><ToReportDate>") + XmlEscape(sDateTo)
        + QStringLiteral("</ToReportDate></ReportPeriod><ReportAccountFilter><AccountTypeFilter>AllowedFor1099"
                         "</AccountTypeFilter></ReportAccountFilter>");
    if (!sListID.isEmpty())
        q += QStringLiteral("<ReportEntityFilter><ListID>") + XmlEscape(sListID)
            + QStringLiteral("</ListID></ReportEntityFilter>");
    return q
        + QStringLiteral("<ReportDetailLevelFilter>All</ReportDetailLevelFilter></GeneralDetailReportQueryRq>"
                         "</QBXMLMsgsRq> </QBXML>");
}

QString cQuickBooks::MappingQuery()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><?qbxml version=\"8.0\"?><QBXML>"
                          "<QBXMLMsgsRq onError=\"stopOnError\"><Form1099CategoryAccountMappingQueryRq>"
                          "</Form1099CategoryAccountMappingQueryRq></QBXMLMsgsRq> </QBXML>");
}

QString cQuickBooks::GetVendorData()
{
    return ExecuteQuery(VendorQuery());
}

QString cQuickBooks::Get1099Detail(const QString& sDateFrom, const QString& sDateTo, const QString& sListID)
{
    return ExecuteQuery(DetailReportQuery(sDateFrom, sDateTo, sListID));
}

QString cQuickBooks::Get1099Mapping()
{
    return ExecuteQuery(MappingQuery());
}

QString cQuickBooks::ParseMapping(const QString& s1099Mapping)
{
    QString out;
    for (const QuickBooksMapping& m : QuickBooksReport::MappingEntries(s1099Mapping))
        out += m.category + QStringLiteral("::") + m.account + QLatin1Char('/') + m.threshold + QStringLiteral("||");
    return out;
}

QString cQuickBooks::ExecuteQuery(const QString& sQuery)
{
    status(QStringLiteral("Executing Quickbooks Query Against '") + CurCompanyFile + QStringLiteral("'..."));
    LastQuery = sQuery;
    QuickBooksFailure f {0, QStringLiteral("No QuickBooks connector is available.")};
    const std::optional<QString> reply = transport_ ? transport_->ProcessRequest(Ticket, sQuery, &f) : std::nullopt;
    if (!reply) {
        const QString text = QString::number(f.number) + QStringLiteral("  ") + f.description;
        Prompter::current().info(QString(), text);
        LastError = text;
        LastResp.clear();
        return {};
    }
    LastResp = *reply;
    return LastResp;
}

void cQuickBooks::EndSession(bool* ok)
{
    status(QStringLiteral("Ending QuickBooks Session..."));
    QuickBooksFailure f;
    *ok = transport_->EndSession(Ticket, &f);
    status(QString());
}

void cQuickBooks::CloseConnection(bool* ok)
{
    status(QStringLiteral("Ending QuickBooks Connection..."));
    QuickBooksFailure f;
    *ok = transport_->CloseConnection(&f);
    status(QString());
}

bool cQuickBooks::Reset()
{
    bool ok = true;
    if (bSessionBegun) {
        EndSession(&ok);
        if (!ok)
            return false;
    }
    if (bConnectionOpen) {
        CloseConnection(&ok);
        if (!ok)
            return false;
    }
    bSessionBegun = bConnectionOpen = false;
    Ticket.clear();
    CurCompanyFile.clear();
    LastQuery.clear();
    LastResp.clear();
    LastError.clear();
    return true;
}

bool cQuickBooks::TestQB()
{
    const bool open = GetQuickBooksSession();
    const bool reset = Reset();
    return open && reset;
}

QString cQuickBooks::ChunkFile(int n) const
{
    return QBFile + kChunkMark + QString::number(n);
}

bool cQuickBooks::WriteAndChunk(const QString& sData)
{
    QBFile = QBDir + QStringLiteral("QuickbooksImpFile.xml");
    QString error;
    if (QFile::exists(QBFile)) {
        QFile::setPermissions(QBFile, OwnerOnly::kPermissions);
        if (!QFile::remove(QBFile))
            error = QStringLiteral("the old file cannot be removed");
    }
    if (error.isEmpty())
        writeOwnerOnly(QBFile, sData.toUtf8(), &error);
    if (!error.isEmpty()) {
        status(QString());
        LastError = QStringLiteral("WriteAndChunkError: 0-") + error + QStringLiteral(" ChunkFiles()");
        return false;
    }
    return ChunkInputFile(QBFile, 1000);
}

void cQuickBooks::ClearChunkFiles()
{
    const QDir dir(QBDir);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name.toUpper().contains(QLatin1String(".CHUNK")))
            QFile::remove(dir.filePath(name));
}

void cQuickBooks::ClearWorkingFiles()
{
    ClearChunkFiles();
    QFile::remove(QBDir + QStringLiteral("QuickbooksImpFile.xml"));
}

bool cQuickBooks::ChunkInputFile(const QString& sFile, int iChunkSize)
{
    ClearChunkFiles();
    LastChunks = 0;
    auto fail = [this](const QString& why) {
        status(QString());
        LastError = QStringLiteral("ChunkError: 0-") + why + QStringLiteral(" ChunkFiles()");
        return false;
    };
    QFile in(QBFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());

    // Each eligible vendor is written as one line of a chunk file, its element as the reply had it.
    int inChunk = 0;
    int chunk = -1;
    QByteArray body;
    auto flush = [&]() {
        QString error;
        if (chunk < 0)
            return true;
        return writeOwnerOnly(sFile + kChunkMark + QString::number(chunk),
            QByteArray("<QBResp>\r\n") + body + QByteArray("</QBResp>\r\n"), &error);
    };
    QXmlStreamReader xml(&in);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"VendorRet")
            continue;
        QString vendor;
        QXmlStreamWriter w(&vendor);
        bool eligible = false;
        int depth = 0;
        QString current;
        do {
            if (xml.tokenType() == QXmlStreamReader::StartElement) {
                ++depth;
                current = xml.name().toString();
            } else if (xml.tokenType() == QXmlStreamReader::EndElement) {
                --depth;
                current.clear();
            } else if (xml.tokenType() == QXmlStreamReader::Characters && depth == 2
                && current == u"IsVendorEligibleFor1099" && xml.text() == u"true") {
                eligible = true;
            }
            w.writeCurrentToken(xml);
            if (depth == 0)
                break;
        } while (!xml.atEnd() && (xml.readNext(), !xml.hasError()));
        if (xml.hasError())
            break;
        if (!eligible)
            continue;
        if (chunk < 0 || inChunk >= iChunkSize) {
            if (!flush())
                return fail(QStringLiteral("a chunk file cannot be written"));
            ++chunk;
            body.clear();
            inChunk = 0;
        }
        ++inChunk;
        body += vendor.toUtf8() + "\r\n";
    }
    if (xml.hasError())
        return fail(QStringLiteral("the vendor reply is not well-formed XML (line ") + QString::number(xml.lineNumber())
            + QStringLiteral("): ") + xml.errorString());
    if (!flush())
        return fail(QStringLiteral("a chunk file cannot be written"));
    LastChunks = chunk;
    return true;
}
