#pragma once

#include <QString>

// Whether the current user passes the checkpoint sPermID; when not, sRefusal is shown titled
// "Authorization Denied". The built-in user of a run without logins passes every checkpoint.
bool Authorize(const QString& sPermID, const QString& sRefusal);

// The refusal of the checkpoint that guards the switches and the database tools.
inline QString AdjDefaultsRefusal()
{
    return QStringLiteral("You are not authorized to adjust default values.");
}
