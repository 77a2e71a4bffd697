#pragma once

#include <QXmlStreamReader>

// A stream reader for XML from outside (report definitions) that stops, with an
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

// The walks over elements that the pull readers of outside XML share (this one and the workbook's
// parts reader): on to the next start element inside the current element (true) or to its end (false),
// and on past the end of the current element, whatever it holds.
namespace XmlWalk {

template<class Reader>
bool NextStartElement(Reader& xml)
{
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == Reader::StartElement)
            return true;
        if (token == Reader::EndElement)
            return false;
    }
    return false;
}

template<class Reader>
void SkipElement(Reader& xml)
{
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        const auto token = xml.readNext();
        if (token == Reader::StartElement)
            ++depth;
        else if (token == Reader::EndElement)
            --depth;
    }
}

} // namespace XmlWalk
