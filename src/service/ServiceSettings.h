#pragma once

#include <QString>

// How the program reaches the processing service, read from the environment like the service's
// address (TARNWICK_PROCESSING_URL).
namespace ServiceSettings {

// The token every request carries (TARNWICK_SERVICE_TOKEN). It identifies the program to the
// service; it is never written to a log, a status text or a message.
QString ServerToken();
// A PEM file of further certificate authorities to trust besides the system's
// (TARNWICK_SERVICE_CA_FILE); empty for the system's own only. The service's certificate is
// always verified.
QString CaFile();
// The longest a request may go without progress, in milliseconds (TARNWICK_SERVICE_TIMEOUT_MS);
// 20 minutes unless set.
int TimeoutMsecs();
// The password the operator's uploads of Bulk TIN results carry for the customer's account
// (TARNWICK_RESULT_POST_PASSWORD); the service's own value unless set. Never logged or shown.
QString ResultPostPassword();

} // namespace ServiceSettings
