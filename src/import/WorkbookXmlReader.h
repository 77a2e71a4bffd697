#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QIODevice;
struct XML_ParserStruct;

// Reads the XML of a workbook's sheet part with expat, a chunk at a time, as a pull reader of the
// few kinds of token the sheet reader needs: a sheet holds millions of small elements, and expat
// goes through them several times faster than a general pull reader.
//
// Names are read with their namespace: is() knows an element of the sheet's own namespace by its
// local name, and attribute() gives only an attribute of no namespace (r="C2", never x:r="D2" of
// another namespace, nor a namespace declaration). It stops with an error and its line at the first
// fault of the XML, so a damaged sheet is never read as if whole; also when elements nest deeper
// than BoundedXmlReader::kMaxDepth, when the sheet declares a document type, or when one tag, name
// or comment runs on for more than maxTokenBytes (a name of hundreds of megabytes would otherwise
// be held whole). Texts come in pieces, however long.
class SheetXmlReader
{
public:
    enum TokenType { NoToken, StartElement, EndElement, Characters, EndDocument, Invalid };

    SheetXmlReader(QIODevice* device, qint64 maxTokenBytes);
    ~SheetXmlReader();
    SheetXmlReader(const SheetXmlReader&) = delete;
    SheetXmlReader& operator=(const SheetXmlReader&) = delete;

    TokenType readNext();
    // As QXmlStreamReader's: on to the next start element of the current element (true), or to its
    // end (false); text between is passed over.
    bool readNextStartElement();
    // On to the end of the current element, whatever it holds.
    void skipCurrentElement();

    bool atEnd() const { return token_ == EndDocument || token_ == Invalid; }
    bool hasError() const { return token_ == Invalid; }
    const QString& errorString() const { return error_; }
    // The line of the current text (of the last text read, for an element), or of the fault.
    qint64 lineNumber() const;

    // The current start or end element is the sheet namespace's element of this local name.
    bool is(std::string_view localName) const;
    // The local name of the current start or end element, and its namespace ("" for none).
    std::string_view name() const;
    std::string_view namespaceUri() const;
    // The value of the current start element's attribute of no namespace of this name (UTF-8,
    // references resolved); empty when it has none.
    std::string_view attribute(std::string_view name) const;
    // Every attribute of the current start element.
    struct AttributeView
    {
        std::string_view namespaceUri, name, value;
    };
    size_t attributeCount() const;
    AttributeView attributeAt(size_t i) const;
    // The current text (Characters): appended as it reads. A long text comes in several pieces.
    void appendText(QString& to) const;

private:
    // A name as expat gives it: the namespace, the separator and the local name, or the local name
    // alone. The sheet's namespaces are known without their text.
    enum class Space : unsigned char { None, Sheet, Other };
    struct Range
    {
        size_t at = 0;
        size_t size = 0;
    };
    struct Name
    {
        Space space = Space::None;
        unsigned char sheet = 0; // which of the sheet's namespaces
        Range uri;               // for Space::Other
        Range local;
    };
    struct Event
    {
        TokenType type = NoToken;
        Name name;
        Range text;        // Characters
        size_t firstAttribute = 0;
        size_t attributes = 0;
        qint64 line = 0;   // Characters
    };
    struct Attribute
    {
        Name name;
        Range value;
    };
    struct OpenElement
    {
        Space space = Space::None;
        unsigned char sheet = 0;
        std::string uri;
        std::string local;
    };

    static void onStart(void* self, const char* name, const char** attributes);
    static void onEnd(void* self, const char* name);
    static void onText(void* self, const char* text, int size);
    static void onOther(void* self, const char* text, int size);
    static void onDoctype(void* self, const char*, const char*, const char*, int);

    // Refills the queue from the next chunk (or with the end, or the fault).
    void parseMore();
    void passed();
    void stop(const QString& why);
    Range keep(const char* bytes, size_t size);
    Name keepName(const char* name);
    std::string_view view(Range r) const { return {arena_.data() + r.at, r.size}; }
    std::string_view uriOf(const Name& n) const;
    const Event& current() const { return events_[next_ - 1]; }

    QIODevice* device_;
    XML_ParserStruct* parser_;
    qint64 maxTokenBytes_;
    // What one chunk of the part gave, read off one event at a time.
    std::string arena_;
    std::vector<Event> events_;
    std::vector<Attribute> attributes_;
    size_t next_ = 0;
    std::vector<OpenElement> open_; // the elements open, outermost first

    TokenType token_ = NoToken;
    int depth_ = 0;
    qint64 fed_ = 0;        // bytes handed to the parser
    qint64 passedTo_ = 0;   // bytes the parser has reported on
    bool finished_ = false; // the last chunk was handed over
    bool stopped_ = false;  // stopped by a handler, for the reason below
    QString error_;
    qint64 errorLine_ = 0;
    qint64 textLine_ = 1;   // of the last text read
    QString pendingError_;  // found while parsing ahead, told when the reader reaches it
    qint64 pendingLine_ = 0;
};
