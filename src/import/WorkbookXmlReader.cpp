#include "import/SheetXmlReader.h"

#include "xml/BoundedXmlReader.h"

#include <QIODevice>

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace {

// Between a namespace and a local name in the names expat gives: a character no name or
// namespace of a well-formed document holds.
constexpr char kSeparator = '\x01';

// Bytes read from the part at a time.
constexpr int kChunk = 64 * 1024;

// The sheet's own namespace, transitional and strict.
constexpr std::string_view kSheetSpaces[] = {
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main", "http://purl.oclc.org/ooxml/spreadsheetml/main"};

SheetXmlReader* reader(void* self)
{
    return static_cast<SheetXmlReader*>(self);
}

} // namespace

SheetXmlReader::SheetXmlReader(QIODevice* device, qint64 maxTokenBytes)
    : device_(device)
    , parser_(XML_ParserCreateNS(nullptr, kSeparator))
    , maxTokenBytes_(maxTokenBytes)
{
    if (!parser_)
        return;
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &SheetXmlReader::onStart, &SheetXmlReader::onEnd);
    XML_SetCharacterDataHandler(parser_, &SheetXmlReader::onText);
    // Everything else (declaration, comments, processing instructions, white space outside the
    // document element) is passed over, but counts as read.
    XML_SetDefaultHandlerExpand(parser_, &SheetXmlReader::onOther);
    XML_SetStartDoctypeDeclHandler(parser_, &SheetXmlReader::onDoctype);
}

SheetXmlReader::~SheetXmlReader()
{
    if (parser_)
        XML_ParserFree(parser_);
}

void SheetXmlReader::passed()
{
    passedTo_ = std::max<qint64>(passedTo_, XML_GetCurrentByteIndex(parser_) + XML_GetCurrentByteCount(parser_));
}

void SheetXmlReader::stop(const QString& why)
{
    if (stopped_)
        return;
    stopped_ = true;
    pendingError_ = why;
    pendingLine_ = static_cast<qint64>(XML_GetCurrentLineNumber(parser_));
    XML_StopParser(parser_, XML_FALSE);
}

SheetXmlReader::Range SheetXmlReader::keep(const char* bytes, size_t size)
{
    const Range r {arena_.size(), size};
    arena_.append(bytes, size);
    return r;
}

SheetXmlReader::Name SheetXmlReader::keepName(const char* name)
{
    Name n;
    // Nearly every name of a sheet is of the sheet's namespace: known by its start alone.
    for (size_t i = 0; i < std::size(kSheetSpaces); ++i) {
        const std::string_view uri = kSheetSpaces[i];
        if (std::strncmp(name, uri.data(), uri.size()) == 0 && name[uri.size()] == kSeparator) {
            n.space = Space::Sheet;
            n.sheet = static_cast<unsigned char>(i);
            const char* local = name + uri.size() + 1;
            n.local = keep(local, std::strlen(local));
            return n;
        }
    }
    const size_t size = std::strlen(name);
    const char* separator = static_cast<const char*>(std::memchr(name, kSeparator, size));
    if (!separator) {
        n.local = keep(name, size);
        return n;
    }
    n.space = Space::Other;
    n.uri = keep(name, static_cast<size_t>(separator - name));
    n.local = keep(separator + 1, size - n.uri.size - 1);
    return n;
}

void SheetXmlReader::onStart(void* self, const char* name, const char** attributes)
{
    SheetXmlReader& r = *reader(self);
    if (r.stopped_)
        return;
    r.passed();
    if (++r.depth_ > BoundedXmlReader::kMaxDepth) {
        r.stop(QStringLiteral("elements are nested more than %1 deep").arg(BoundedXmlReader::kMaxDepth));
        return;
    }
    Event e;
    e.type = StartElement;
    e.name = r.keepName(name);
    e.firstAttribute = r.attributes_.size();
    for (const char** a = attributes; a[0]; a += 2) {
        Attribute attribute;
        attribute.name = r.keepName(a[0]);
        attribute.value = r.keep(a[1], std::strlen(a[1]));
        r.attributes_.push_back(attribute);
    }
    e.attributes = r.attributes_.size() - e.firstAttribute;
    r.events_.push_back(e);
    // Its end tag is its name again: kept here, not read a second time.
    const std::string_view local = r.view(e.name.local);
    r.open_.push_back({e.name.space, e.name.sheet,
        e.name.space == Space::Other ? std::string(r.view(e.name.uri)) : std::string(), std::string(local)});
}

void SheetXmlReader::onEnd(void* self, const char*)
{
    SheetXmlReader& r = *reader(self);
    // Expat ends an empty element in the same step it starts it, even once stopped there.
    if (r.stopped_ || r.open_.empty())
        return;
    r.passed();
    --r.depth_;
    // Expat ends only the element open last.
    const OpenElement& open = r.open_.back();
    Event e;
    e.type = EndElement;
    e.name.space = open.space;
    e.name.sheet = open.sheet;
    if (open.space == Space::Other)
        e.name.uri = r.keep(open.uri.data(), open.uri.size());
    e.name.local = r.keep(open.local.data(), open.local.size());
    r.open_.pop_back();
    r.events_.push_back(e);
}

void SheetXmlReader::onText(void* self, const char* text, int size)
{
    SheetXmlReader& r = *reader(self);
    if (r.stopped_)
        return;
    r.passed();
    // Expat hands a text over in pieces (at line ends, references, chunk ends): one event holds
    // all the pieces that follow one another.
    if (!r.events_.empty() && r.events_.back().type == Characters
        && r.events_.back().text.at + r.events_.back().text.size == r.arena_.size()) {
        r.arena_.append(text, static_cast<size_t>(size));
        r.events_.back().text.size += static_cast<size_t>(size);
        return;
    }
    Event e;
    e.type = Characters;
    e.text = r.keep(text, static_cast<size_t>(size));
    e.line = static_cast<qint64>(XML_GetCurrentLineNumber(r.parser_));
    r.events_.push_back(e);
}

void SheetXmlReader::onOther(void* self, const char*, int)
{
    reader(self)->passed();
}

void SheetXmlReader::onDoctype(void* self, const char*, const char*, const char*, int)
{
    // A sheet declares no document type; one that does could define entities that expand
    // without end.
    reader(self)->stop(QStringLiteral("a sheet declares no document type"));
}

void SheetXmlReader::parseMore()
{
    events_.clear();
    attributes_.clear();
    arena_.clear();
    next_ = 0;
    const auto end = [this](TokenType type) {
        Event e;
        e.type = type;
        events_.push_back(e);
        finished_ = true;
    };
    if (!parser_) {
        pendingError_ = QStringLiteral("the XML reader could not be made");
        end(Invalid);
        return;
    }
    while (events_.empty()) {
        if (finished_) {
            end(pendingError_.isEmpty() ? EndDocument : Invalid);
            return;
        }
        // A token is held whole until it ends: a name or tag that runs on is refused before it
        // takes more memory than this.
        if (fed_ - passedTo_ > maxTokenBytes_) {
            pendingError_ = QStringLiteral("a tag, name or comment runs on for more than %1 bytes").arg(maxTokenBytes_);
            pendingLine_ = static_cast<qint64>(XML_GetCurrentLineNumber(parser_));
            end(Invalid);
            return;
        }
        void* buffer = XML_GetBuffer(parser_, kChunk);
        if (!buffer) {
            pendingError_ = QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser_)));
            pendingLine_ = static_cast<qint64>(XML_GetCurrentLineNumber(parser_));
            end(Invalid);
            return;
        }
        const qint64 n = std::max<qint64>(device_->read(static_cast<char*>(buffer), kChunk), 0);
        fed_ += n;
        if (XML_ParseBuffer(parser_, static_cast<int>(n), n == 0) != XML_STATUS_OK) {
            if (!stopped_) {
                pendingError_ = QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser_)));
                pendingLine_ = static_cast<qint64>(XML_GetCurrentLineNumber(parser_));
            }
            end(Invalid);
            return;
        }
        if (n == 0) {
            end(EndDocument);
            return;
        }
    }
}

SheetXmlReader::TokenType SheetXmlReader::readNext()
{
    if (atEnd())
        return token_;
    if (next_ >= events_.size())
        parseMore();
    token_ = events_[next_++].type;
    if (token_ == Characters)
        textLine_ = current().line;
    if (token_ == Invalid) {
        error_ = pendingError_;
        errorLine_ = pendingLine_;
    }
    return token_;
}

bool SheetXmlReader::readNextStartElement()
{
    return XmlWalk::NextStartElement(*this);
}

void SheetXmlReader::skipCurrentElement()
{
    XmlWalk::SkipElement(*this);
}

qint64 SheetXmlReader::lineNumber() const
{
    return hasError() ? errorLine_ : textLine_;
}

bool SheetXmlReader::is(std::string_view localName) const
{
    if (token_ != StartElement && token_ != EndElement)
        return false;
    const Name& n = current().name;
    return n.space == Space::Sheet && view(n.local) == localName;
}

std::string_view SheetXmlReader::name() const
{
    return token_ == StartElement || token_ == EndElement ? view(current().name.local) : std::string_view();
}

std::string_view SheetXmlReader::uriOf(const Name& n) const
{
    return n.space == Space::Sheet ? kSheetSpaces[n.sheet] : view(n.uri);
}

std::string_view SheetXmlReader::namespaceUri() const
{
    return token_ == StartElement || token_ == EndElement ? uriOf(current().name) : std::string_view();
}

std::string_view SheetXmlReader::attribute(std::string_view name) const
{
    if (token_ != StartElement)
        return {};
    const Event& e = current();
    for (size_t i = e.firstAttribute; i < e.firstAttribute + e.attributes; ++i) {
        const Attribute& a = attributes_[i];
        if (a.name.space == Space::None && view(a.name.local) == name)
            return view(a.value);
    }
    return {};
}

size_t SheetXmlReader::attributeCount() const
{
    return token_ == StartElement ? current().attributes : 0;
}

SheetXmlReader::AttributeView SheetXmlReader::attributeAt(size_t i) const
{
    const Attribute& a = attributes_[current().firstAttribute + i];
    return {uriOf(a.name), view(a.name.local), view(a.value)};
}

void SheetXmlReader::appendText(QString& to) const
{
    if (token_ != Characters)
        return;
    const std::string_view t = view(current().text);
    to += QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}
