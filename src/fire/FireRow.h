#pragma once

#include "fire/FireSpecUnit.h"

#include <QString>

// The database row a payer or payee record reads: its columns are found once per layout, then read
// by index for every row.
class FireRow
{
public:
    virtual ~FireRow() = default;
    // The index of the column that holds `key` of `source` (a Company, Recipient or FormDetail
    // column), or -1 when the row has no such column: such a field reads as the empty value.
    virtual int column(FireSource source, std::string_view key) const = 0;
    // The column's text in the current row; empty for NULL and for index -1.
    virtual QString text(int column) const = 0;
};
