/*
 * Answers QuickBooks requests from files in a folder, without QuickBooks itself. The calls must
 * come in order, which two flags enforce: BeginSession needs an open connection, and
 * ProcessRequest needs an open session and a ticket that is not empty. ReplyFileName then picks
 * the file whose text is the reply.
 */
#include "import/FileQuickBooksTransport.h"

#include <QDir>
#include <QFile>

namespace {
// Returns false in every case, so that a caller can report and return in one statement; failure
// may be null.
bool failWith(QuickBooksFailure* failure, int number, const QString& description)
{
    if (failure)
        *failure = {number, description};
    return false;
}
} // namespace

bool FileQuickBooksTransport::OpenConnection(const QString&, const QString& name, bool, QuickBooksFailure*)
{
    appName = name;
    connectionOpen = true;
    return true;
}

std::optional<QString> FileQuickBooksTransport::BeginSession(const QString&, QuickBooksFailure* failure)
{
    if (refuseSession || !connectionOpen) {
        failWith(failure, 1, QStringLiteral("Could not start a session: no company file is open."));
        return std::nullopt;
    }
    sessionOpen = true;
    return QStringLiteral("ticket-1");
}

QString FileQuickBooksTransport::CurrentCompanyFileName(const QString&)
{
    return QDir(folder_).filePath(QStringLiteral("Company.QBW"));
}

QString FileQuickBooksTransport::ReplyFileName(const QString& request)
{
    // The bare tag must stand in the request; one with attributes does not match.
    if (request.contains(QLatin1String("<VendorQueryRq>")))
        return QStringLiteral("VendorQueryRs.xml");
    if (request.contains(QLatin1String("<GeneralDetailReportQueryRq>")))
        return QStringLiteral("1099DetailRs.xml");
    if (request.contains(QLatin1String("<Form1099CategoryAccountMappingQueryRq>")))
        return QStringLiteral("1099MappingRs.xml");
    return {};
}

std::optional<QString> FileQuickBooksTransport::ProcessRequest(
    const QString& ticket, const QString& request, QuickBooksFailure* failure)
{
    // Kept before the checks, so refused requests are in the list too.
    requests << request;
    if (!sessionOpen || ticket.isEmpty()) {
        failWith(failure, 2, QStringLiteral("The request was sent outside a session."));
        return std::nullopt;
    }
    const QString name = ReplyFileName(request);
    QFile f(QDir(folder_).filePath(name));
    // An empty name would make the path the folder itself, so it is refused before the open.
    if (name.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        failWith(failure, 3, QStringLiteral("The request could not be answered."));
        return std::nullopt;
    }
    return QString::fromUtf8(f.readAll());
}

bool FileQuickBooksTransport::EndSession(const QString&, QuickBooksFailure* failure)
{
    // A failed end leaves sessionOpen set, so requests are still answered.
    if (failEndSession)
        return failWith(failure, 4, QStringLiteral("The session could not be ended."));
    sessionOpen = false;
    return true;
}

bool FileQuickBooksTransport::CloseConnection(QuickBooksFailure*)
{
    connectionOpen = false;
    return true;
}
