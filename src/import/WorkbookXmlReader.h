#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QIODevice;
struct XML_ParserStruct;

// Reads the XML of a workbook's parts (sheets, shared texts, styles, the workbook, relationships)
// with expat, a chunk at a time, as a pull reader of the few kinds of token the workbook reader
// needs: a sheet holds millions of small elements, and expat goes through them several times
// faster than a general pull reader.
//
// Names are read with their namespace: is() knows an element of the sheet's own namespace by its
// local name, and attribute() gives only an attribute of no namespace (r="C2", never x:r="D2" of
// another namespace, nor a namespace declaration). It stops with an error and its line at the first
// fault of the XML, so a damaged part is never read as if whole; also when elements nest deeper
// than BoundedXmlReader::kMaxDepth, when the part declares a document type, or when one tag, name
// or comment runs on for more than maxTokenBytes (a name of hundreds of megabytes would otherwise
// be held whole). Texts come in pieces, however long.
//
// What it holds grows with what it reads, never with what names refer to: the prefixes are
// resolved here, and a namespace's address is kept once for as long as a declaration of it is in
// scope, however many names use it. Time is linear in the part, however many attributes one tag
// has.
class WorkbookXmlReader
{
public:
    enum TokenType
    {
        NoToken,
        StartElement,
        EndElement,
        Characters,
        EndDocument,
        Invalid
    };

    WorkbookXmlReader(QIODevice* device, qint64 maxTokenBytes);
    ~WorkbookXmlReader();
    WorkbookXmlReader(const WorkbookXmlReader&) = delete;
    WorkbookXmlReader& operator=(const WorkbookXmlReader&) = delete;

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
    // Every attribute of the current start element but the namespace declarations.
    struct AttributeView
    {
        std::string_view namespaceUri, name, value;
    };
    size_t attributeCount() const;
    AttributeView attributeAt(size_t i) const;
    // The current text (Characters): appended as it reads, every character kept. A long text
    // comes in several pieces.
    void appendText(QString& to) const;

private:
    // A namespace's address, kept once while a declaration in scope names it.
    struct SpaceUse
    {
        signed char sheet = -1; // which of the sheet's namespaces, or none
        int declarations = 0; // in scope
        bool retiring = false; // out of scope: forgotten once the events that name it are read
    };
    struct StringHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
    };
    using Spaces = std::unordered_map<std::string, SpaceUse, StringHash, std::equal_to<>>;
    using Space = Spaces::value_type; // its address is its key
    // A prefix bound by a declaration ("" the default namespace; no space: undeclared again).
    struct Binding
    {
        std::string prefix;
        Space* space = nullptr;
        int shadowed = -1; // the binding of the same prefix it hides
    };
    struct Range
    {
        size_t at = 0;
        size_t size = 0;
    };
    struct Name
    {
        const Space* space = nullptr; // none: no namespace
        Range local;
    };
    struct Event
    {
        TokenType type = NoToken;
        Name name;
        Range text; // Characters
        size_t firstAttribute = 0;
        size_t attributes = 0;
        qint64 line = 0; // Characters
    };
    struct Attribute
    {
        Name name;
        Range value;
    };

    static void onStart(void* self, const char* name, const char** attributes);
    static void onEnd(void* self, const char* name);
    static void onText(void* self, const char* text, int size);
    static void onOther(void* self, const char* text, int size);
    static void onDoctype(void* self, const char*, const char*, const char*, int);
    template<class Step>
    void guarded(const Step& step);
    void start(const char* name, const char** attributes);
    void end(const char* name);
    void characters(const char* text, int size);

    // Refills the queue from the next chunk (or with the end, or the fault).
    void parseMore();
    void passed();
    void stop(const QString& why);
    Range keep(std::string_view bytes);
    std::string_view view(Range r) const { return {arena_.data() + r.at, r.size}; }
    const Event& current() const { return events_[next_ - 1]; }

    // The namespace declarations of a start tag, in scope until its end; false once stopped.
    bool declare(const char** attributes);
    void undeclare(size_t to);
    // A qualified name's namespace (an element's unprefixed name takes the default one) and its
    // local name; false, stopped, for a name of more than one colon or an undeclared prefix.
    bool resolve(std::string_view qualified, bool element, Name& to);
    // Two attributes of one tag that are one name once their prefixes are resolved.
    bool sameAttributeTwice(size_t first);

    QIODevice* device_;
    XML_ParserStruct* parser_;
    qint64 maxTokenBytes_;
    // What one chunk of the part gave, read off one event at a time.
    std::string arena_;
    std::vector<Event> events_;
    std::vector<Attribute> attributes_;
    size_t next_ = 0;

    // The namespaces in scope, and those gone out of scope with this chunk.
    Spaces spaces_;
    std::vector<Space*> retired_;
    std::vector<Binding> bindings_;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> innermost_; // prefix -> binding
    const Space* defaultSpace_ = nullptr;
    std::vector<size_t> openDeclarations_; // per open element: the bindings before its own

    TokenType token_ = NoToken;
    qint64 fed_ = 0; // bytes handed to the parser
    qint64 passedTo_ = 0; // bytes the parser has reported on
    bool finished_ = false; // the last chunk was handed over
    bool stopped_ = false; // stopped by a handler, for the reason below
    QString error_;
    qint64 errorLine_ = 0;
    qint64 textLine_ = 1; // of the last text read
    QString pendingError_; // found while parsing ahead, told when the reader reaches it
    qint64 pendingLine_ = 0;
};
