/*
 * Checks and writes one customer row for the edit screen, with all database work going through the
 * passed cTWK. A caller has to run Problems first and can show its lines with ProblemsMessage,
 * since Save repeats none of those checks. Save and Remove then hand the record to cTWK under one
 * record kind and report failure as nullopt or false.
 */
#include "processing/CustomerEdit.h"

#include "app/Clock.h"
#include "data/cTWK.h"

namespace {
constexpr RecordKind kObjType = RecordKind::Customer;
}

QStringList CustomerEdit::Problems(const cTWKCustomers& typed, bool isNew, cTWK& twk)
{
    QStringList lines;
    if (typed.CustomerID.isEmpty())
        lines << QStringLiteral("-CustomeID is required.");
    if (typed.FirstName.isEmpty())
        lines << QStringLiteral("-FirstName is required.");
    if (typed.Address1.isEmpty())
        lines << QStringLiteral("-Address1 is required.");
    if (isNew && !typed.CustomerID.isEmpty()) {
        const std::optional<cTWKCustomers> stored = twk.GetTWKCustomer(typed.CustomerID);
        // The id counts as taken only if the record found carries exactly the typed id.
        if (stored && stored->CustomerID == typed.CustomerID)
            lines << QStringLiteral("-A customer with this ID already exists. Please choose another ID and try again.");
    }
    return lines;
}

QString CustomerEdit::ProblemsMessage(const QStringList& problems)
{
    QString text = QStringLiteral("The following errors were encountered while saving your data:\r\n");
    for (const QString& line : problems)
        text += line + QStringLiteral("\r\n");
    return text;
}

std::optional<cTWKCustomers> CustomerEdit::Save(
    cTWKCustomers typed, const std::optional<cTWKCustomers>& current, bool isNew, cTWK& twk)
{
    typed.WhoStamp = twk.CurrentUser.UserID;
    typed.DateStamp = Clock::stamp();
    if (isNew) {
        typed.TelephoneExtension.clear();
        if (!twk.Insert(typed, kObjType, false))
            return std::nullopt;
        return typed;
    }
    if (!current)
        return std::nullopt;
    // Copied before the compare, so the edit does not blank the field that has no box.
    typed.TelephoneExtension = current->TelephoneExtension;
    // CompareAndUpdate gets a copy of the row as it was before the edit; the caller's record stays
    // untouched.
    cTWKCustomers stored = *current;
    if (!twk.CompareAndUpdate(stored, typed, kObjType, false))
        return std::nullopt;
    return typed;
}

bool CustomerEdit::Remove(cTWKCustomers current, cTWK& twk)
{
    return twk.Delete(current, kObjType, false);
}
