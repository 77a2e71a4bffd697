#pragma once

#include "import/QuickBooksTransport.h"

#include <QStringList>

// Answers each request with a reply file of a folder, chosen by the request's message: the
// vendor query "VendorQueryRs.xml", the 1099 detail report "1099DetailRs.xml", the 1099 account
// mapping "1099MappingRs.xml". A missing file is a failed request. It keeps the requests it was
// sent, and can be told to refuse the session or to fail while ending it.
class FileQuickBooksTransport final : public QuickBooksTransport
{
public:
    explicit FileQuickBooksTransport(const QString& folder)
        : folder_(folder)
    { }

    bool OpenConnection(
        const QString& appId, const QString& appName, bool extended, QuickBooksFailure* failure) override;
    std::optional<QString> BeginSession(const QString& companyFile, QuickBooksFailure* failure) override;
    QString CurrentCompanyFileName(const QString& ticket) override;
    std::optional<QString> ProcessRequest(
        const QString& ticket, const QString& request, QuickBooksFailure* failure) override;
    bool EndSession(const QString& ticket, QuickBooksFailure* failure) override;
    bool CloseConnection(QuickBooksFailure* failure) override;

    // The reply file that answers a request; empty for a request of no known kind.
    static QString ReplyFileName(const QString& request);

    QStringList requests;
    QString appName;
    bool refuseSession = false;
    bool failEndSession = false;
    bool sessionOpen = false;
    bool connectionOpen = false;

private:
    QString folder_;
};
