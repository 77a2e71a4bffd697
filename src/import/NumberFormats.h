#pragma once

#include <QStringView>

// What a cell's number format makes of the number: a plain number, or a date, a date and time, or a
// time of day, as a spreadsheet would show it. Both workbook formats number their formats alike.
namespace NumberFormats {

enum class Kind : quint8
{
    Plain,
    Date,
    DateTime,
    Time
};

// The built-in formats by their number (14 is m/d/yyyy, 22 m/d/yy h:mm, 18 to 21 times, ...).
Kind BuiltIn(int id);
// A format by its code, such as "yyyy\-mm\-dd" or "h:mm AM/PM". Quoted texts, escaped characters
// and bracketed colours or conditions are no format letters; [h], [m] and [s] (elapsed time) are.
Kind FromCode(QStringView code);

} // namespace NumberFormats
