#pragma once

#include "app/SqlStatement.h"

#include <optional>

// Writes a row that hangs on a main row (form detail, barcode, additional information, logo,
// envelope detail) so that an edit is never lost: the changed columns when the stored row is
// there, the whole new row when it is missing. When the database's cascade has already moved the
// row to the new key, the changes are written there.
class DependentRow
{
public:
    // curAtNewKey is the stored object with the new key; existsAtNewKey() asks whether a row
    // stands under the new key; run(statement, rowsOrNull) executes.
    template<typename D, typename Exists, typename Run>
    static bool Write(const D& cur, const D& nw, const D& curAtNewKey, Exists existsAtNewKey, Run run)
    {
        const SqlStatement update = cur.Update(nw);
        int rows = 0;
        if (!update.isEmpty()) {
            if (!run(update, &rows))
                return false;
            if (rows > 0)
                return true;
        }
        const std::optional<bool> exists = existsAtNewKey();
        if (!exists)
            return false;
        if (!*exists)
            return run(nw.Insert(), nullptr);
        return update.isEmpty() || run(curAtNewKey.Update(nw), nullptr);
    }
};
