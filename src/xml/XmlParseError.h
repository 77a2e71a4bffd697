#pragma once

#include <QString>

// Why a parse failed: the error number, the operation that raised it and its description, which
// callers put into their own failure messages as number, "-" and description. Number 0 means no
// failure.
struct XmlParseError
{
    int Number = 0;
    QString Source;
    QString Description;

    bool isError() const { return Number != 0; }
};
