#include "import/CellText.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct CellCase
{
    const char* what;
    SheetCell cell;
    const char* text;
};

class CellTextRule : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(CellTextRule, GivesTheImportText)
{
    EXPECT_EQ(CellText(GetParam().cell), QString::fromUtf8(GetParam().text)) << GetParam().what;
}

const CellCase kCells[] = {
    {"empty cell", SheetCell(), ""},
    {"text unchanged, blanks kept", SheetCell::FromText(QStringLiteral(" M\u00fcller, Jr. ")), " M\xc3\xbcller, Jr. "},
    {"whole number without .0", SheetCell::FromNumber(1234.0), "1234"},
    {"TIN held as a number keeps every digit", SheetCell::FromNumber(123456789.0), "123456789"},
    {"leading zeros are not the cell's (a number has none)", SheetCell::FromNumber(501.0), "501"},
    {"fraction", SheetCell::FromNumber(1234.5), "1234.5"},
    {"negative amount", SheetCell::FromNumber(-12.75), "-12.75"},
    {"binary noise rounded to 15 digits", SheetCell::FromNumber(0.1 + 0.2), "0.3"},
    {"negative zero", SheetCell::FromNumber(-0.0), "0"},
    {"15-digit whole number", SheetCell::FromNumber(999999999999999.0), "999999999999999"},
    {"very large number", SheetCell::FromNumber(1e20), "1E+20"},
    {"not a number", SheetCell::FromNumber(std::numeric_limits<double>::quiet_NaN()), ""},
    {"true", SheetCell::FromBoolean(true), "TRUE"},
    {"false", SheetCell::FromBoolean(false), "FALSE"},
    {"date", SheetCell::FromDate(QDate(2012, 1, 15)), "01/15/2012"},
    {"date at midnight", SheetCell::FromDate(QDate(2012, 1, 15), QTime(0, 0)), "01/15/2012"},
    {"date and time", SheetCell::FromDate(QDate(2013, 1, 15), QTime(14, 5, 9)), "01/15/2013 14:05:09"},
    {"time of day", SheetCell::FromDate(QDate(), QTime(6, 0)), "06:00:00"},
    {"unreadable cell has no text", SheetCell::Unreadable(QStringLiteral("why")), ""},
    // Serial numbers of both date systems.
    {"1900 system", DateFromSerial(40923, false), "01/15/2012"},
    {"1904 system", DateFromSerial(39461, true), "01/15/2012"},
    {"1904 system, day 0", DateFromSerial(0, true), "01/01/1904"},
    {"1900 system, day 1", DateFromSerial(1, false), "01/01/1900"},
    {"1900 system, last day before the phantom leap day", DateFromSerial(59, false), "02/28/1900"},
    {"1900 system, the phantom 1900-02-29 stays a number", DateFromSerial(60, false), "60"},
    {"1900 system, after the phantom day", DateFromSerial(61, false), "03/01/1900"},
    {"date with noon", DateFromSerial(40923.5, false), "01/15/2012 12:00:00"},
    {"a hair before midnight rounds to the next day", DateFromSerial(40923.999999999, false), "01/16/2012"},
    {"time format", DateFromSerial(0.25, false, true), "06:00:00"},
    {"negative serial is no date", DateFromSerial(-1, false), "-1"},
};

INSTANTIATE_TEST_SUITE_P(Cells, CellTextRule, ::testing::ValuesIn(kCells));

} // namespace
