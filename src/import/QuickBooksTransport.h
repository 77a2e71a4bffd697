#pragma once

#include <QString>
#include <memory>
#include <optional>

// A failed call to the accounting package: its number and description as the package gives them.
struct QuickBooksFailure
{
    int number = 0;
    QString description;
};

// The connector to the accounting package on this computer: a connection, a read-only session
// on the company file open there, and qbXML requests in and replies out. The package's own
// connector is a Windows component; on this system there is none (Installed() gives nothing),
// and tests hand the session a file-backed one of their own.
class QuickBooksTransport
{
public:
    virtual ~QuickBooksTransport() = default;

    // Opens the connection, the extended form first; the basic form is the fallback when the
    // extended one fails.
    virtual bool OpenConnection(const QString& appId, const QString& appName, bool extended, QuickBooksFailure* failure)
        = 0;
    // Begins a read-only session on the company file (empty: the one open in the package).
    // The session's ticket, or nullopt.
    virtual std::optional<QString> BeginSession(const QString& companyFile, QuickBooksFailure* failure) = 0;
    virtual QString CurrentCompanyFileName(const QString& ticket) = 0;
    // The reply text of one request, or nullopt.
    virtual std::optional<QString> ProcessRequest(
        const QString& ticket, const QString& request, QuickBooksFailure* failure)
        = 0;
    virtual bool EndSession(const QString& ticket, QuickBooksFailure* failure) = 0;
    virtual bool CloseConnection(QuickBooksFailure* failure) = 0;

    // The package's connector installed on this computer: none on this system.
    static std::unique_ptr<QuickBooksTransport> Installed();
    // A connector is installed: the import screen offers the QuickBooks format only then, and
    // otherwise shows NotAvailableText.
    static bool Available() { return Installed() != nullptr; }
    // Why the import from the accounting package cannot run here.
    static QString NotAvailableText();
};
