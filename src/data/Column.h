#pragma once

#include <QString>

// One text column of a record class: its name in the table and the member that holds it. The
// record classes describe their tables with arrays of these, so that INSERT, UPDATE, loading and
// XML walk one list instead of repeating every column by hand.
template<typename T>
struct Column
{
    const char* name;
    QString T::*field;
};
