#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// Reads the XML of a workbook's sheet part straight from its UTF-8 bytes, a chunk at a time, as a
// pull reader of the few kinds of token the sheet reader needs: a sheet holds millions of small
// elements, and a general XML reader spends most of an import's time on them.
//
// It checks what a conforming reader checks (names, balanced tags, quoted attributes, entities and
// character references, the characters XML allows, UTF-8) and stops with an error and its line at
// the first fault, so a damaged sheet is never read as if whole. Elements and attributes are known
// by their local names (any prefix reads the same); elements nest at most
// BoundedXmlReader::kMaxDepth deep. A sheet is UTF-8 and declares no document type: a part in
// another encoding, or with a document type declaration, is refused.
class SheetXmlScanner
{
public:
    enum TokenType { NoToken, StartElement, EndElement, Characters, EndDocument, Invalid };

    explicit SheetXmlScanner(QIODevice* device);

    TokenType readNext();
    // As QXmlStreamReader's: on to the next start element of the current element (true), or to its
    // end (false); text between is passed over.
    bool readNextStartElement();
    // On to the end of the current element, whatever it holds.
    void skipCurrentElement();

    bool atEnd() const { return token_ == EndDocument || token_ == Invalid; }
    bool hasError() const { return !error_.isEmpty(); }
    const QString& errorString() const { return error_; }
    qint64 lineNumber() const { return hasError() ? errorLine_ : line_; }

    // The local name of the current start or end element.
    std::string_view name() const { return name_; }
    // The value of the current start element's attribute of this local name (UTF-8, entities
    // resolved); empty when it has none.
    std::string_view attribute(std::string_view localName) const;
    // The current text (Characters): appended as it reads. A long text comes in several pieces.
    void appendText(QString& to) const;

private:
    struct Attribute
    {
        size_t nameAt = 0;     // the qualified name in the buffer
        size_t nameSize = 0;
        size_t localAt = 0;    // its local part
        size_t valueAt = 0;    // the value as it stands in the buffer, when it needs no decoding
        size_t valueSize = 0;
        bool decoded = false;  // else the value is in `value`
        std::string value;
    };

    int at(size_t i) { return i < buf_.size() ? static_cast<unsigned char>(buf_[i]) : more(i); }
    int more(size_t i);
    bool fill();
    void compact();
    bool fail(size_t at, const QString& why);
    void countLines();

    bool scanName(size_t& i, size_t& localAt);
    bool scanChar(size_t& i, int c);
    bool scanReference(size_t& i, std::string& to);
    size_t skipSpace(size_t i);
    std::string_view bytes(size_t from, size_t size) const { return {buf_.data() + from, size}; }

    TokenType scanText();
    void endText(size_t from, size_t run, size_t to);
    TokenType scanStartTag();
    TokenType scanEndTag();
    int scanMarkup(bool atStart); // comment, CDATA, processing instruction: 1 for CDATA, 0 passed over, -1 fault
    bool scanComment(size_t i);
    bool scanCData(size_t i);
    bool scanProcessingInstruction(size_t i, bool atStart);
    bool scanDeclaration(size_t from, size_t to);
    bool scanOutsideText();

    QIODevice* device_;
    std::string buf_;
    size_t pos_ = 0;   // where the next token begins
    size_t mark_ = 0;  // lines are counted up to here
    qint64 line_ = 1;
    qint64 errorLine_ = 0;
    QString error_;
    TokenType token_ = NoToken;
    bool started_ = false;
    bool sawRoot_ = false;
    bool rootDone_ = false;
    bool pendingEnd_ = false;
    bool deviceDone_ = false;

    std::string name_;
    std::string openNames_;           // the qualified names of the open elements, one after another
    std::vector<size_t> openEnds_;    // where each ends in openNames_
    std::vector<Attribute> attributes_;
    size_t attributeCount_ = 0;

    // The current text: in the buffer as it stands, or decoded into textValue_.
    size_t textAt_ = 0;
    size_t textSize_ = 0;
    bool textDecoded_ = false;
    std::string textValue_;
};
