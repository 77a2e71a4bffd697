#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QTime>

// A cell as a workbook stores it, before it becomes import text.
struct SheetCell
{
    enum class Kind
    {
        Empty,
        Text,
        Number,
        Boolean,
        Date, // date, date and time, or time of day: see date and time
        Unreadable, // the file holds no value the reader can give (text says why)
    };
    Kind kind = Kind::Empty;
    QString text; // Text; for Unreadable the reason
    double number = 0; // Number; Boolean as 0 or 1
    QDate date; // Date: null for a time of day
    QTime time; // Date: null for a date without time

    static SheetCell FromText(QString text) { return {Kind::Text, std::move(text), 0, {}, {}}; }
    static SheetCell FromNumber(double v) { return {Kind::Number, {}, v, {}, {}}; }
    static SheetCell FromBoolean(bool v) { return {Kind::Boolean, {}, v ? 1.0 : 0.0, {}, {}}; }
    static SheetCell FromDate(QDate d, QTime t = {}) { return {Kind::Date, {}, 0, d, t}; }
    static SheetCell Unreadable(QString why) { return {Kind::Unreadable, std::move(why), 0, {}, {}}; }
};

// The one rule by which every reader (CSV, older and newer workbooks) turns a cell into the text the
// import maps: numbers in plain decimal without a trailing ".0" (up to 15 significant digits, as a
// spreadsheet keeps them), dates as MM/DD/YYYY (with " hh:mm:ss" when the cell holds a time of day
// too; a bare time as hh:mm:ss), booleans as TRUE and FALSE, text unchanged, an empty cell "".
// An Unreadable cell has no text: readers report it instead of importing it.
QString CellText(const SheetCell& cell);

// A cell's UTF-8 text (as a workbook's XML gives it) with every character kept:
// QString::fromUtf8 drops a byte-order mark that begins what it is given, so a U+FEFF at the start
// of a cell, or of a piece of a long text, would be lost there and kept anywhere else.
QString Utf8Text(QByteArrayView utf8);

// The number as CellText writes it.
QString NumberText(double value);

// A date serial number of a workbook (days since the epoch of its date system, the fraction the
// time of day) as a date cell; timeOnly for a cell formatted as a time of day alone. The 1900
// system counts 1900-02-29, which never was, as day 60.
SheetCell DateFromSerial(double serial, bool date1904, bool timeOnly = false);
