#pragma once

#include <QDateTime>
#include <QStringView>
#include <optional>

// The one reading of a typed date, for every box that holds one: the entry boxes, imports, the
// validation and the FIRE file read a date alike. Month/day/year ("3/5/2012", "03-05-12"), year
// first ("2012-03-05"), or with a month name ("Mar 5, 2012", "5 March 2012"), optionally followed
// by a time ("2:07 PM", "14:07:00"). A two-digit year 00 to 29 is 20xx, 30 to 99 19xx; a year of
// any other length than two or four digits makes no date ("01/02/201", "1/2/5"). The date is
// the whole text: nothing may follow or precede it ("03/04/2012 approx" and "01/02/20123" are no
// dates), and a lone number ("2013") is not a date.
namespace UsDate {

std::optional<QDateTime> ReadDateTime(QStringView text);

inline std::optional<QDate> Read(QStringView text)
{
    const auto stamp = ReadDateTime(text);
    return stamp ? std::optional<QDate>(stamp->date()) : std::nullopt;
}

// A year as a year box holds it: four digits alone, after 1800 ("2011"), or the year of a date
// ("01/01/2011", as an import stores it); nullopt for anything else ("11", "20x5").
std::optional<int> ReadYear(QStringView text);

} // namespace UsDate
