#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class DbConnection;
struct DbError;

// The orders that sent a company's recipients to the processing service. Neither a recipient nor
// its order's ledger row records which batches the order carried (the row is keyed "OS"), so the
// company's transmitted orders are what the filer can name, each as "1001 of 2013-01-20" (the
// order and the day it was sent), in order.
namespace TransmittedOrders {

// nullopt, with *error, on a database error.
std::optional<QStringList> Of(DbConnection& db, const QString& companyID, DbError* error = nullptr);

} // namespace TransmittedOrders
