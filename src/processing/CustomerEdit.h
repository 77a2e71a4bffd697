#pragma once

#include "data/cTWKCustomers.h"

#include <QString>
#include <QStringList>
#include <optional>

class cTWK;

// The customers screen's writes: the checks a save runs and the stamped insert, update and delete
// of one TWKCustomers row. Other tables that carry a customer's id are never touched.
class CustomerEdit
{
public:
    // The permission behind New, Edit and Delete.
    static inline const QString kPermission = QStringLiteral("Sys_AdjCustomers");

    // The lines a save is refused on, in order; empty when the record may be written. Only a new
    // customer is checked against the ids already stored.
    static QStringList Problems(const cTWKCustomers& typed, bool isNew, cTWK& twk);
    // The message box text for those lines.
    static QString ProblemsMessage(const QStringList& problems);

    // Writes the typed record, stamped with the current user and time: inserted when new, else
    // written over the current record (addressed by its id, so a changed id renames the row). An
    // edit keeps the telephone extension the row holds, which has no box. Returns the stored form.
    static std::optional<cTWKCustomers> Save(
        cTWKCustomers typed, const std::optional<cTWKCustomers>& current, bool isNew, cTWK& twk);
    static bool Remove(cTWKCustomers current, cTWK& twk);
};
