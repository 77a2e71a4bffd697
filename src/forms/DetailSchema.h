#pragma once

#include "app/DbEngine.h"

#include <QStringList>

// Whether a detail row hangs on its Recipient row. The link needs the Recipient table, so it is
// only asked for once that table exists in the same schema.
enum class DetailLink
{
    Standalone,
    CascadeFromRecipient, // FOREIGN KEY (CompanyID, FormID, BatchID, Seq) REFERENCES "Recipient"
};

// CREATE TABLE statements of the 29 "<FormID>Detail" tables, generated from the form catalogue.
// The text is the same on both engines: every identifier quoted in its exact case, form fields and
// stamps TEXT, Seq INTEGER, the recipient's key as primary key.
QStringList DetailTableStatements(DbEngine engine, DetailLink link = DetailLink::Standalone);
