#pragma once

#include <QList>
#include <QString>

// The IRS instruction documents that come with the program, one menu per year 2007 to 2012. They
// lie in the program's folder under "IRSInstructions/", named by the year, "_" and the file name.
struct IrsInstruction
{
    QString caption; // "2012 - 1099MISC Instructions (PDF)"
    QString fileName; // "2012_i1099MISC.pdf"
};

struct IrsInstructions
{
    static constexpr int FirstYear = 2007;
    static constexpr int LastYear = 2012;

    // The year's documents in menu order; empty for a year without a menu.
    static QList<IrsInstruction> Items(int year);
    // The full path of the year's document at the menu index; empty when there is none.
    static QString Path(const QString& programFolder, int year, int index);
};
