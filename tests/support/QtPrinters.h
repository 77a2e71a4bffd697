#pragma once

// How a failed assertion shows Qt's texts: as the text between quotes, not as the bytes of each
// character. Every test program is compiled with this header first (tests/CMakeLists.txt), so
// GoogleTest finds these through the argument's own namespace in every file alike.

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            *os << ", ";
        PrintTo(texts.at(i), os);
    }
    *os << '}';
}
