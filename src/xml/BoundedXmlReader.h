#pragma once

#include <QXmlStreamReader>

// A stream reader for XML from outside (workbook parts, report definitions) that stops, with an
// error, at an element nested deeper than kMaxDepth: the reader keeps every open element, so a
// small file nested millions deep would otherwise cost memory without bound. Read through this
// class's readNext, readNextStartElement and skipCurrentElement only; they count the depth.
class BoundedXmlReader : public QXmlStreamReader
{
public:
    // Real documents nest a dozen deep; this is far above any of them.
    static constexpr int kMaxDepth = 64;

    using QXmlStreamReader::QXmlStreamReader;

    TokenType readNext();
    bool readNextStartElement();
    void skipCurrentElement();
    // The text of the current element (text only, as QXmlStreamReader::readElementText does with
    // ErrorOnUnexpectedElement).
    QString readElementText();

private:
    int depth_ = 0;
};
