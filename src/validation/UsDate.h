#pragma once

#include <QDateTime>
#include <QStringView>
#include <optional>

// Reading of dates as the US entry boxes take them: month/day/year ("3/5/2012", "03-05-12"),
// year first ("2012-03-05"), or with a month name ("Mar 5, 2012", "5 March 2012"), optionally
// followed by a time ("2:07 PM", "14:07:00"). A two-digit year 00 to 29 is 20xx, 30 to 99 19xx.
// A lone number ("2013") is not a date.
namespace UsDate {

std::optional<QDateTime> ReadDateTime(QStringView text);

inline std::optional<QDate> Read(QStringView text)
{
    const auto stamp = ReadDateTime(text);
    return stamp ? std::optional<QDate>(stamp->date()) : std::nullopt;
}

} // namespace UsDate
