#pragma once

#include "processing/BatchKind.h"
#include "processing/BatchMember.h"

class DbConnection;

// The confirmation e-mails of a transmitted batch: one "SendEM" request to the processing service
// per member order, in list order, each accepted one filed as a note on the member order and, when
// the member has a master order, on the master order too. Stops at the first failure after its
// message; what was sent and noted before stays.
namespace BatchEMails {

// The batch's state as the screen shows it. The checks of a saved, transmitted batch come first;
// true when every member was confirmed and noted.
bool Dispatch(DbConnection& db, const BatchKind& kind, const cTWKBatchHeader& batch, const QList<BatchMember>& members,
    const QString& user);

// The request body of one member (exposed for the checks of its escaping).
QString RequestBody(DbConnection& db, const BatchKind& kind, const cTWKBatchHeader& batch, const QString& orderId,
    const QString& user, QString* confirmedCustomer, QString* masterOrderId, bool* ok);

} // namespace BatchEMails
