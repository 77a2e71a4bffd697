#include "import/WorkbookXmlReader.h"

#include "import/CellText.h"
#include "xml/BoundedXmlReader.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <expat.h>
#include <optional>

namespace {

// Bytes read from the part at a time.
constexpr int kChunk = 64 * 1024;

// The sheet's own namespace, transitional and strict.
constexpr std::string_view kSheetSpaces[]
    = {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", "http://purl.oclc.org/ooxml/spreadsheetml/main"};

// The namespaces of XML itself: "xml" is bound to the first without a declaration, and neither
// may be bound to anything else.
constexpr std::string_view kXmlSpace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsSpace = "http://www.w3.org/2000/xmlns/";

// Expat's switch for that wait, in the expat the program runs with: Debian 12's expat waits, and
// has the switch, since an update that kept its version number, so neither the header the program
// was built against nor the version expat reports tells; the library itself does.
using ReparseSwitch = XML_Bool (*)(XML_Parser, XML_Bool);
ReparseSwitch reparseDeferralSwitch()
{
    static const auto found = reinterpret_cast<ReparseSwitch>(dlsym(RTLD_DEFAULT, "XML_SetReparseDeferralEnabled"));
    return found;
}

WorkbookXmlReader* reader(void* self)
{
    return static_cast<WorkbookXmlReader*>(self);
}

// A name or prefix from the part as a message shows it: a name can run on for a megabyte.
QString shown(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(std::min<size_t>(name.size(), 40)));
}

// The prefix a namespace declaration declares ("" the default namespace), or none when the
// attribute is no declaration.
std::optional<std::string_view> declared(std::string_view attribute)
{
    if (!attribute.starts_with("xmlns"))
        return std::nullopt;
    if (attribute.size() == 5)
        return std::string_view();
    if (attribute[5] != ':')
        return std::nullopt;
    return attribute.substr(6);
}

} // namespace

WorkbookXmlReader::WorkbookXmlReader(QIODevice* device, qint64 maxTokenBytes)
    : device_(device)
    , parser_(XML_ParserCreate(nullptr))
    , maxTokenBytes_(maxTokenBytes)
{
    if (!parser_)
        return;
    // Expats that can wait, once a chunk ends inside a token, until the bytes held have doubled
    // before trying the token again are told not to wait. A token is judged here by the bytes fed
    // since expat last reported (see parseMore), and the wait lets those run to twice the token, so
    // a token within maxTokenBytes would be read by one expat and refused by another. The wait
    // spares parsing a long token over and over; here a token still open after maxTokenBytes is
    // refused, so it is tried at most maxTokenBytes / kChunk + 1 times and a part still costs
    // time in proportion to its size.
    if (const ReparseSwitch turnOff = reparseDeferralSwitch())
        turnOff(parser_, XML_FALSE);
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &WorkbookXmlReader::onStart, &WorkbookXmlReader::onEnd);
    XML_SetCharacterDataHandler(parser_, &WorkbookXmlReader::onText);
    // Everything else (declaration, comments, processing instructions, white space outside the
    // document element) is passed over, but counts as read.
    XML_SetDefaultHandlerExpand(parser_, &WorkbookXmlReader::onOther);
    XML_SetStartDoctypeDeclHandler(parser_, &WorkbookXmlReader::onDoctype);
    // The prefixes are resolved here, not by expat: expat would copy a namespace's address into
    // every name of it it hands over, and an address can be a megabyte long.
    Space& xml = *spaces_.try_emplace(std::string(kXmlSpace)).first;
    xml.second.declarations = 1;
    bindings_.push_back({std::string("xml"), &xml, -1});
    innermost_.emplace("xml", 0);
}

WorkbookXmlReader::~WorkbookXmlReader()
{
    if (parser_)
        XML_ParserFree(parser_);
}

void WorkbookXmlReader::passed()
{
    passedTo_ = std::max<qint64>(passedTo_, XML_GetCurrentByteIndex(parser_) + XML_GetCurrentByteCount(parser_));
}

void WorkbookXmlReader::stop(const QString& why)
{
    if (stopped_)
        return;
    stopped_ = true;
    pendingError_ = why;
    pendingLine_ = static_cast<qint64>(XML_GetCurrentLineNumber(parser_));
    XML_StopParser(parser_, XML_FALSE);
}

WorkbookXmlReader::Range WorkbookXmlReader::keep(std::string_view bytes)
{
    const Range r {arena_.size(), bytes.size()};
    arena_.append(bytes);
    return r;
}

bool WorkbookXmlReader::declare(const char** attributes)
{
    for (const char** a = attributes; a[0]; a += 2) {
        const std::optional<std::string_view> prefix = declared(a[0]);
        if (!prefix)
            continue;
        const std::string_view uri = a[1];
        if (prefix->find(':') != std::string_view::npos || (prefix->empty() && std::strlen(a[0]) > 5)) {
            stop(QStringLiteral("the namespace declaration %1 declares no prefix").arg(shown(a[0])));
            return false;
        }
        if (*prefix == "xmlns" || uri == kXmlnsSpace || (*prefix == "xml") != (uri == kXmlSpace)) {
            stop(QStringLiteral("the namespace declaration %1 binds a name XML keeps for itself").arg(shown(a[0])));
            return false;
        }
        if (!prefix->empty() && uri.empty()) {
            stop(QStringLiteral("the prefix %1 is declared without a namespace").arg(shown(*prefix)));
            return false;
        }
        Space* space = nullptr;
        if (!uri.empty()) {
            auto found = spaces_.find(uri);
            if (found == spaces_.end()) {
                found = spaces_.try_emplace(std::string(uri)).first;
                const auto sheet = std::find(std::begin(kSheetSpaces), std::end(kSheetSpaces), uri);
                if (sheet != std::end(kSheetSpaces))
                    found->second.sheet = static_cast<signed char>(sheet - std::begin(kSheetSpaces));
            }
            ++found->second.declarations;
            space = &*found;
        }
        const int at = static_cast<int>(bindings_.size());
        int shadowed = -1;
        if (const auto in = innermost_.find(*prefix); in != innermost_.end()) {
            shadowed = in->second;
            in->second = at;
        } else {
            innermost_.emplace(std::string(*prefix), at);
        }
        bindings_.push_back({std::string(*prefix), space, shadowed});
        if (prefix->empty())
            defaultSpace_ = space;
    }
    return true;
}

void WorkbookXmlReader::undeclare(size_t to)
{
    while (bindings_.size() > to) {
        const Binding& b = bindings_.back();
        const auto in = innermost_.find(b.prefix);
        if (b.shadowed >= 0)
            in->second = b.shadowed;
        else
            innermost_.erase(in);
        if (b.prefix.empty())
            defaultSpace_ = b.shadowed >= 0 ? bindings_[static_cast<size_t>(b.shadowed)].space : nullptr;
        // Names of it may wait in this chunk's events: it is forgotten when the next chunk is read.
        if (b.space && --b.space->second.declarations == 0 && !b.space->second.retiring) {
            b.space->second.retiring = true;
            retired_.push_back(b.space);
        }
        bindings_.pop_back();
    }
}

bool WorkbookXmlReader::resolve(std::string_view qualified, bool element, Name& to)
{
    const size_t colon = qualified.find(':');
    if (colon == std::string_view::npos) {
        to.space = element ? defaultSpace_ : nullptr;
        to.local = keep(qualified);
        return true;
    }
    const std::string_view prefix = qualified.substr(0, colon);
    const std::string_view local = qualified.substr(colon + 1);
    if (prefix.empty() || local.empty() || local.find(':') != std::string_view::npos) {
        stop(QStringLiteral("the name %1 is not a prefix and a name").arg(shown(qualified)));
        return false;
    }
    const auto in = innermost_.find(prefix);
    if (in == innermost_.end()) {
        stop(QStringLiteral("the prefix %1 is not declared").arg(shown(prefix)));
        return false;
    }
    to.space = bindings_[static_cast<size_t>(in->second)].space;
    to.local = keep(local);
    return true;
}

bool WorkbookXmlReader::sameAttributeTwice(size_t first)
{
    // Expat refuses an attribute written twice; two prefixes of one namespace make one name of two.
    std::vector<std::pair<const Space*, std::string_view>> named;
    for (size_t i = first; i < attributes_.size(); ++i)
        if (attributes_[i].name.space)
            named.emplace_back(attributes_[i].name.space, view(attributes_[i].name.local));
    if (named.size() < 2)
        return false;
    std::sort(named.begin(), named.end());
    const auto twice = std::adjacent_find(named.begin(), named.end());
    if (twice == named.end())
        return false;
    stop(QStringLiteral("the attribute %1 of the namespace %2 is given twice")
             .arg(shown(twice->second), shown(twice->first->first)));
    return true;
}

template<class Step>
void WorkbookXmlReader::guarded(const Step& step)
{
    // Nothing may be thrown through expat: memory that runs out all the same stops the reading.
    try {
        step(*this);
    } catch (const std::exception&) {
        stop(QStringLiteral("there is not enough memory"));
    }
}

void WorkbookXmlReader::onStart(void* self, const char* name, const char** attributes)
{
    reader(self)->guarded([&](WorkbookXmlReader& r) { r.start(name, attributes); });
}

void WorkbookXmlReader::onEnd(void* self, const char* name)
{
    reader(self)->guarded([&](WorkbookXmlReader& r) { r.end(name); });
}

void WorkbookXmlReader::onText(void* self, const char* text, int size)
{
    reader(self)->guarded([&](WorkbookXmlReader& r) { r.characters(text, size); });
}

void WorkbookXmlReader::start(const char* name, const char** attributes)
{
    if (stopped_)
        return;
    passed();
    if (openDeclarations_.size() >= static_cast<size_t>(BoundedXmlReader::kMaxDepth)) {
        stop(QStringLiteral("elements are nested more than %1 deep").arg(BoundedXmlReader::kMaxDepth));
        return;
    }
    openDeclarations_.push_back(bindings_.size());
    if (!declare(attributes))
        return;
    Event e;
    e.type = StartElement;
    if (!resolve(name, true, e.name))
        return;
    e.firstAttribute = attributes_.size();
    for (const char** a = attributes; a[0]; a += 2) {
        if (declared(a[0]))
            continue;
        Attribute attribute;
        if (!resolve(a[0], false, attribute.name))
            return;
        attribute.value = keep(a[1]);
        attributes_.push_back(attribute);
    }
    e.attributes = attributes_.size() - e.firstAttribute;
    if (sameAttributeTwice(e.firstAttribute))
        return;
    events_.push_back(e);
}

void WorkbookXmlReader::end(const char* name)
{
    // Expat ends an empty element in the same step it starts it, even once stopped there.
    if (stopped_ || openDeclarations_.empty())
        return;
    passed();
    // Its start resolved the same name with the same declarations in scope.
    Event e;
    e.type = EndElement;
    if (!resolve(name, true, e.name))
        return;
    undeclare(openDeclarations_.back());
    openDeclarations_.pop_back();
    events_.push_back(e);
}

void WorkbookXmlReader::characters(const char* text, int size)
{
    if (stopped_)
        return;
    passed();
    // Expat hands a text over in pieces (at line ends, references, chunk ends): one event holds
    // all the pieces that follow one another.
    if (!events_.empty() && events_.back().type == Characters
        && events_.back().text.at + events_.back().text.size == arena_.size()) {
        arena_.append(text, static_cast<size_t>(size));
        events_.back().text.size += static_cast<size_t>(size);
        return;
    }
    Event e;
    e.type = Characters;
    e.text = keep({text, static_cast<size_t>(size)});
    e.line = static_cast<qint64>(XML_GetCurrentLineNumber(parser_));
    events_.push_back(e);
}

void WorkbookXmlReader::onOther(void* self, const char*, int)
{
    reader(self)->passed();
}

void WorkbookXmlReader::onDoctype(void* self, const char*, const char*, const char*, int)
{
    // A workbook part declares no document type; one that does could define entities that expand
    // without end.
    reader(self)->stop(QStringLiteral("a workbook part declares no document type"));
}

void WorkbookXmlReader::parseMore()
{
    events_.clear();
    attributes_.clear();
    arena_.clear();
    next_ = 0;
    // The namespaces that went out of scope with the chunk read: no event names them now.
    for (Space* space : retired_) {
        space->second.retiring = false;
        if (space->second.declarations == 0)
            spaces_.erase(spaces_.find(space->first));
    }
    retired_.clear();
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

WorkbookXmlReader::TokenType WorkbookXmlReader::readNext()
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

bool WorkbookXmlReader::readNextStartElement()
{
    return XmlWalk::NextStartElement(*this);
}

void WorkbookXmlReader::skipCurrentElement()
{
    XmlWalk::SkipElement(*this);
}

qint64 WorkbookXmlReader::lineNumber() const
{
    return hasError() ? errorLine_ : textLine_;
}

bool WorkbookXmlReader::is(std::string_view localName) const
{
    if (token_ != StartElement && token_ != EndElement)
        return false;
    const Name& n = current().name;
    return n.space && n.space->second.sheet >= 0 && view(n.local) == localName;
}

std::string_view WorkbookXmlReader::name() const
{
    return token_ == StartElement || token_ == EndElement ? view(current().name.local) : std::string_view();
}

std::string_view WorkbookXmlReader::namespaceUri() const
{
    if (token_ != StartElement && token_ != EndElement)
        return {};
    const Space* space = current().name.space;
    return space ? std::string_view(space->first) : std::string_view();
}

std::string_view WorkbookXmlReader::attribute(std::string_view name) const
{
    if (token_ != StartElement)
        return {};
    const Event& e = current();
    for (size_t i = e.firstAttribute; i < e.firstAttribute + e.attributes; ++i) {
        const Attribute& a = attributes_[i];
        if (!a.name.space && view(a.name.local) == name)
            return view(a.value);
    }
    return {};
}

size_t WorkbookXmlReader::attributeCount() const
{
    return token_ == StartElement ? current().attributes : 0;
}

WorkbookXmlReader::AttributeView WorkbookXmlReader::attributeAt(size_t i) const
{
    const Attribute& a = attributes_[current().firstAttribute + i];
    const std::string_view uri = a.name.space ? std::string_view(a.name.space->first) : std::string_view();
    return {uri, view(a.name.local), view(a.value)};
}

void WorkbookXmlReader::appendText(QString& to) const
{
    if (token_ != Characters)
        return;
    to += Utf8Text(view(current().text));
}
