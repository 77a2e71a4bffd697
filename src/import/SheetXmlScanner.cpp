/*
 * Turns the bytes of a sheet's XML into start, end and text tokens, reading them from a QIODevice
 * in chunks and checking well-formedness on the way. readNext looks at the first bytes at pos_ and
 * hands over to the scan method for that kind of markup; comments and processing instructions are
 * checked and passed over without a token. A scan method works on a position of its own and moves
 * pos_ only when its token is complete. Names, attribute values and plain text stay as offsets
 * into buf_, so what a token gave has to be used before the next readNext, which may drop those
 * bytes. The first failure is kept with its line and ends the scan as Invalid.
 */
#include "import/SheetXmlScanner.h"

#include "xml/BoundedXmlReader.h"

#include <QIODevice>

#include <algorithm>

namespace {

// Bytes read from the part at a time; also how much read text is let pile up before it is dropped
// from the buffer, and the size of the pieces a long text comes in.
constexpr size_t kChunk = 64 * 1024;

// Leaves out the control characters other than tab, line feed and carriage return, the surrogates,
// and U+FFFE and U+FFFF.
bool allowedCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Takes an int so that the -1 standing for the end of the file fails every test here. A byte from
// 0x80 up passes unexamined; scanName has scanChar check the whole character.
bool nameStart(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool nameChar(int c)
{
    return nameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Expects a code that allowedCharacter has passed and checks nothing itself. U+00E9 takes the
// second branch: 0xC0 | 3 gives 0xC3, 0x80 | 0x29 gives 0xA9.
void appendUtf8(std::string& to, char32_t c)
{
    if (c < 0x80) {
        to += static_cast<char>(c);
    } else if (c < 0x800) {
        to += static_cast<char>(0xC0 | (c >> 6));
        to += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        to += static_cast<char>(0xE0 | (c >> 12));
        to += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        to += static_cast<char>(0xF0 | (c >> 18));
        to += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        to += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Cuts what a message quotes to 40 bytes, so that a very long name does not fill the error text.
QString shown(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(std::min<size_t>(bytes.size(), 40)));
}

} // namespace

SheetXmlScanner::SheetXmlScanner(QIODevice* device)
    : device_(device)
{
}

// Appends up to one chunk to buf_. The buffer may move in memory here, so scan methods hold
// offsets, and a view from bytes() must not be used after reading on.
bool SheetXmlScanner::fill()
{
    if (deviceDone_)
        return false;
    const size_t old = buf_.size();
    buf_.resize(old + kChunk);
    const qint64 n = device_->read(buf_.data() + old, static_cast<qint64>(kChunk));
    // Shrinks the buffer to what really arrived; a negative count is taken as 0, as it would
    // otherwise wrap when cast to size_t.
    buf_.resize(old + static_cast<size_t>(std::max<qint64>(n, 0)));
    if (n <= 0)
        deviceDone_ = true;
    return n > 0;
}

// Gives the byte at i, reading as many chunks as it takes to reach it, or -1 when the file ends
// first. The cast keeps bytes from 0x80 up from turning negative and passing for that end.
int SheetXmlScanner::more(size_t i)
{
    while (i >= buf_.size())
        if (!fill())
            return -1;
    return static_cast<unsigned char>(buf_[i]);
}

// Adds the line feeds between mark_ and pos_ to line_. mark_ is the point up to which lines are
// counted, so each byte is counted once.
void SheetXmlScanner::countLines()
{
    line_ += std::count(buf_.begin() + static_cast<std::ptrdiff_t>(mark_), buf_.begin() + static_cast<std::ptrdiff_t>(pos_), '\n');
    mark_ = pos_;
}

void SheetXmlScanner::compact()
{
    // Only between tokens: the current token's names and values point into the buffer.
    if (pos_ < kChunk)
        return;
    // Must follow countLines: the line feeds in the erased bytes could not be counted any more.
    // Waiting until a whole chunk is used up avoids shifting the buffer for each small token.
    buf_.erase(0, pos_);
    pos_ = 0;
    mark_ = 0;
}

// Records the first error and leaves later ones out, so callers can pass a failure up through
// several levels without losing its cause. It returns false in each case, which lets a bool method
// return it directly and a token method write "fail(...), Invalid".
bool SheetXmlScanner::fail(size_t at, const QString& why)
{
    if (hasError())
        return false;
    // line_ holds the count only up to mark_, so the line feeds from there to the place of the
    // error are added. The clamp keeps that range inside the buffer, also for an error found at
    // the end of the file.
    const size_t end = std::clamp(at, mark_, buf_.size());
    errorLine_ = line_ + std::count(buf_.begin() + static_cast<std::ptrdiff_t>(mark_), buf_.begin() + static_cast<std::ptrdiff_t>(end), '\n');
    error_ = why;
    token_ = Invalid;
    return false;
}

// Moves i past the character on success and leaves it at the first byte on failure, so that the
// error is reported there. Bytes E2 82 AC: the first gives 2, then 2 << 6 | 0x02 is 0x82, then
// 0x82 << 6 | 0x2C is U+20AC, and i advances by 3.
bool SheetXmlScanner::scanChar(size_t& i, int c)
{
    // One character at i, whose first byte is c: a character XML allows, in well-formed UTF-8.
    if (c < 0x80) {
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return fail(i, QStringLiteral("the character U+%1 is not allowed in XML").arg(c, 4, 16, QLatin1Char('0')));
        ++i;
        return true;
    }
    size_t size = 0;
    char32_t code = 0;
    char32_t least = 0;
    // 0xC0 and 0xC1 are left to the refusal below, as they could only begin a longer form of an
    // ASCII character.
    if (c >= 0xC2 && c <= 0xDF) {
        size = 2;
        code = static_cast<char32_t>(c & 0x1F);
        least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        size = 3;
        code = static_cast<char32_t>(c & 0x0F);
        least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        size = 4;
        code = static_cast<char32_t>(c & 0x07);
        least = 0x10000;
    } else {
        return fail(i, QStringLiteral("the text is not valid UTF-8"));
    }
    for (size_t k = 1; k < size; ++k) {
        const int next = at(i + k);
        // The end of the file gives -1 here, so a character cut short by it fails too.
        if (next < 0x80 || next > 0xBF)
            return fail(i, QStringLiteral("the text is not valid UTF-8"));
        code = (code << 6) | static_cast<char32_t>(next & 0x3F);
    }
    // A code below least was written in more bytes than it needs, such as E0 80 80; surrogates and
    // codes above U+10FFFF are no characters in UTF-8 either.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return fail(i, QStringLiteral("the text is not valid UTF-8"));
    if (!allowedCharacter(code))
        return fail(i, QStringLiteral("the character U+%1 is not allowed in XML").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')));
    i += size;
    return true;
}

// Moves i past a name and sets localAt to where its part after the prefix begins. For "r:id" at
// offset 10 the colon is at 11, localAt becomes 12 and i ends at 14; without a colon localAt stays
// at the start of the name.
bool SheetXmlScanner::scanName(size_t& i, size_t& localAt)
{
    const size_t from = i;
    int c = at(i);
    if (!nameStart(c))
        return fail(i, c < 0 ? QStringLiteral("the file ends inside a tag") : QStringLiteral("a name was expected"));
    size_t colons = 0;
    localAt = from;
    while (nameChar(c)) {
        if (c == ':') {
            ++colons;
            localAt = i + 1;
            ++i;
        } else if (c < 0x80) {
            ++i;
        } else if (!scanChar(i, c)) {
            return false;
        }
        c = at(i);
    }
    // A prefixed name has one colon between two names.
    if (colons > 1 || localAt == from + 1 || (colons == 1 && localAt == i))
        return fail(from, QStringLiteral("%1 is not a valid name").arg(shown(bytes(from, i - from))));
    // The loop accepts digits, '.' and '-' after the colon as well, so the first byte of the local
    // part needs its own test: "x:1a" is refused here.
    if (colons == 1 && !nameStart(static_cast<unsigned char>(buf_[localAt])))
        return fail(from, QStringLiteral("%1 is not a valid name").arg(shown(bytes(from, i - from))));
    return true;
}

size_t SheetXmlScanner::skipSpace(size_t i)
{
    while (space(at(i)))
        ++i;
    return i;
}

// On success i stands behind the ';'. On failure i still points at the '&', where the error is
// reported, and nothing has been appended.
bool SheetXmlScanner::scanReference(size_t& i, std::string& to)
{
    // i is at an '&': a predefined entity or a character reference, appended decoded.
    size_t j = i + 1;
    if (at(j) == '#') {
        ++j;
        const bool hex = at(j) == 'x';
        if (hex)
            ++j;
        char32_t code = 0;
        size_t digits = 0;
        int c = at(j);
        for (;; c = at(++j)) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                break;
            // Holding the sum at 0x110000, one above the last code, keeps a long row of digits
            // from wrapping round to an allowed character. For "&#x41;" the steps are 4, then 4 *
            // 16 + 1 = 65, the letter A.
            code = std::min<char32_t>(code * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
            ++digits;
        }
        if (digits == 0 || c != ';')
            return fail(i, QStringLiteral("a character reference is not complete"));
        if (!allowedCharacter(code))
            return fail(i, QStringLiteral("the character reference %1 names a character XML does not allow")
                               .arg(shown(bytes(i, j + 1 - i))));
        // The character goes straight to the result, past the handling of white space in the
        // callers: a "&#10;" in an attribute stays a line feed, whereas a line feed typed there
        // becomes a space.
        appendUtf8(to, code);
        i = j + 1;
        return true;
    }
    const size_t nameAt = j;
    // The limit of 40 keeps a stray '&' before a long run of letters from being followed to its
    // end.
    while (j - nameAt < 40 && nameChar(at(j)) && at(j) != ':')
        ++j;
    if (at(j) != ';' || j == nameAt)
        return fail(i, QStringLiteral("an '&' begins no entity or character reference"));
    const std::string_view name = bytes(nameAt, j - nameAt);
    char value = 0;
    if (name == "lt")
        value = '<';
    else if (name == "gt")
        value = '>';
    else if (name == "amp")
        value = '&';
    else if (name == "apos")
        value = '\'';
    else if (name == "quot")
        value = '"';
    else
        return fail(i, QStringLiteral("the entity &%1; is not defined").arg(shown(name)));
    to += value;
    i = j + 1;
    return true;
}

// Compares without the prefix, so "id" finds r:id; if two attributes share a local name, the first
// in the tag is given. A missing attribute and one with an empty value both give an empty view.
// The view lasts until the next readNext.
std::string_view SheetXmlScanner::attribute(std::string_view localName) const
{
    for (size_t k = 0; k < attributeCount_; ++k) {
        const Attribute& a = attributes_[k];
        if (bytes(a.localAt, a.nameAt + a.nameSize - a.localAt) == localName)
            return a.decoded ? std::string_view(a.value) : bytes(a.valueAt, a.valueSize);
    }
    return {};
}

// Appends, as the text of one element may come as several Characters tokens: a long text is cut
// into pieces, and comments and CDATA sections divide it. A piece ends between whole characters,
// so each can be converted by itself.
void SheetXmlScanner::appendText(QString& to) const
{
    const std::string_view text = textDecoded_ ? std::string_view(textValue_) : bytes(textAt_, textSize_);
    to += QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

SheetXmlScanner::TokenType SheetXmlScanner::readNext()
{
    if (atEnd())
        return token_;
    // The second half of an element like <c/>: scanStartTag gave its start and left name_ standing
    // for this end. Nothing was put on the stack of open names, so an empty stack here means that
    // the element was the document's own.
    if (pendingEnd_) {
        pendingEnd_ = false;
        if (openEnds_.empty())
            rootDone_ = true;
        return token_ = EndElement;
    }
    // Done once, before the first token. A zero among the first two bytes also shows text in wider
    // units without a mark, such as '<' followed by 0.
    if (!started_) {
        // A byte order mark: UTF-8's is passed over, another is refused.
        const int b0 = at(0);
        const int b1 = at(1);
        if (b0 == 0xEF && b1 == 0xBB && at(2) == 0xBF)
            pos_ = mark_ = 3;
        else if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE) || b0 == 0 || (b0 > 0 && b1 == 0))
            return fail(0, QStringLiteral("the sheet is not encoded in UTF-8")), token_;
    }
    for (;;) {
        countLines();
        compact();
        // True for the first piece of markup alone. White space or a comment before an XML
        // declaration uses it up, and scanProcessingInstruction then refuses the declaration; a
        // byte order mark does not.
        const bool atStart = !started_;
        started_ = true;
        const int c = at(pos_);
        if (c < 0) {
            if (!sawRoot_)
                fail(pos_, QStringLiteral("the document holds no element"));
            else if (!openEnds_.empty())
                fail(pos_, QStringLiteral("the file ends before the document does"));
            else
                token_ = EndDocument;
            return token_;
        }
        if (c != '<') {
            // Inside an element white space is a text like any other and comes as Characters;
            // outside the document's element only white space is let through.
            if (!openEnds_.empty())
                return token_ = scanText();
            if (!scanOutsideText())
                return token_;
            continue;
        }
        const int d = at(pos_ + 1);
        if (d == '/')
            return token_ = scanEndTag();
        if (d == '!' || d == '?') {
            const int kind = scanMarkup(atStart);
            if (kind < 0)
                return token_;
            if (kind > 0)
                return token_ = Characters;
            continue;
        }
        return token_ = scanStartTag();
    }
}

bool SheetXmlScanner::readNextStartElement()
{
    return XmlWalk::NextStartElement(*this);
}

void SheetXmlScanner::skipCurrentElement()
{
    XmlWalk::SkipElement(*this);
}

bool SheetXmlScanner::scanOutsideText()
{
    size_t i = pos_;
    for (int c = at(i); c >= 0 && c != '<'; c = at(++i))
        if (!space(c))
            return fail(i, QStringLiteral("text stands outside the document's element"));
    pos_ = i;
    return true;
}

// run is the first byte not yet copied to textValue_. Once something was decoded the rest has to
// be added there; otherwise the place and length in buf_ are enough and no copy is made.
void SheetXmlScanner::endText(size_t from, size_t run, size_t to)
{
    // A text with nothing to decode stays where it stands in the buffer.
    if (textDecoded_) {
        textValue_.append(buf_, run, to - run);
    } else {
        textAt_ = from;
        textSize_ = to - from;
    }
}

// Reads up to the next '<', the end of the file or the piece limit. Stretches that need no change
// are copied only when a reference or a carriage return forces it.
SheetXmlScanner::TokenType SheetXmlScanner::scanText()
{
    const size_t from = pos_;
    size_t i = pos_;
    size_t run = i; // the bytes from here on are not yet in textValue_
    textDecoded_ = false;
    textValue_.clear();
    for (;;) {
        // Reading on stops once the buffer is used up and the piece has reached 64 KB, so that a
        // long text does not have to fit in the buffer whole. i stands behind a complete character
        // or reference at that moment.
        if (i >= buf_.size() && (i - from >= kChunk || !fill()))
            break; // a long text comes in pieces; at the end of the file the next token reports it
        const int c = static_cast<unsigned char>(buf_[i]);
        if (c == '<')
            break;
        if (c >= 0x20 && c < 0x80 && c != '&' && c != ']') {
            ++i;
        } else if (c == '&' || c == '\r') {
            textValue_.append(buf_, run, i - run);
            textDecoded_ = true;
            if (c == '&') {
                // scanReference moves i itself, and run is set to the same place below, so the raw
                // reference is not copied as well.
                if (!scanReference(i, textValue_))
                    return Invalid;
            } else if (at(++i) != '\n') {
                textValue_ += '\n'; // a line ends in a line feed alone
            }
            run = i;
        } else if (c == ']') {
            if (at(i + 1) == ']' && at(i + 2) == '>')
                return fail(i, QStringLiteral("']]>' stands in a text")), Invalid;
            ++i;
        } else if (!scanChar(i, c)) {
            return Invalid;
        }
    }
    endText(from, run, i);
    pos_ = i;
    return Characters;
}

// Checks the whole tag before anything but the attributes is stored; the name, the stack of open
// elements and pos_ change only after the last test. The attributes' offsets stay good after the
// return because compact runs only when the next token is begun.
SheetXmlScanner::TokenType SheetXmlScanner::scanStartTag()
{
    size_t i = pos_ + 1;
    const size_t nameAt = i;
    size_t localAt = 0;
    if (!scanName(i, localAt))
        return Invalid;
    const size_t nameSize = i - nameAt;
    attributeCount_ = 0;
    bool empty = false;
    for (;;) {
        const size_t j = skipSpace(i);
        int c = at(j);
        if (c == '>') {
            i = j + 1;
            break;
        }
        if (c == '/') {
            if (at(j + 1) != '>')
                return fail(j, QStringLiteral("a '/' in a tag is not followed by '>'")), Invalid;
            i = j + 2;
            empty = true;
            break;
        }
        if (c < 0)
            return fail(j, QStringLiteral("the file ends inside a tag")), Invalid;
        // skipSpace did not move, so no white space precedes this character: a="1"b="2" stops
        // here, at the b.
        if (j == i)
            return fail(j, QStringLiteral("the tag <%1> holds an unexpected character").arg(shown(bytes(nameAt, nameSize)))),
                   Invalid;
        i = j;
        // The entries are reused from tag to tag together with the memory of their strings.
        // attributeCount_ tells how many belong to the current tag; those behind it are left over
        // from earlier ones.
        if (attributeCount_ == attributes_.size())
            attributes_.emplace_back();
        Attribute& a = attributes_[attributeCount_];
        a.nameAt = i;
        if (!scanName(i, a.localAt))
            return Invalid;
        a.nameSize = i - a.nameAt;
        i = skipSpace(i);
        if (at(i) != '=')
            return fail(i, QStringLiteral("the attribute %1 has no value").arg(shown(bytes(a.nameAt, a.nameSize)))),
                   Invalid;
        i = skipSpace(i + 1);
        const int quote = at(i);
        if (quote != '"' && quote != '\'')
            return fail(i, QStringLiteral("the value of the attribute %1 is not quoted").arg(shown(bytes(a.nameAt, a.nameSize)))),
                   Invalid;
        a.valueAt = ++i;
        a.decoded = false;
        a.value.clear();
        size_t run = i;
        for (c = at(i); c != quote; c = at(i)) {
            if (c < 0)
                return fail(i, QStringLiteral("the file ends inside a tag")), Invalid;
            if (c == '<')
                return fail(i, QStringLiteral("a '<' stands in the value of an attribute")), Invalid;
            if (c >= 0x20 && c < 0x80 && c != '&') {
                ++i;
            } else if (c == '&' || c == '\t' || c == '\n' || c == '\r') {
                a.value.append(buf_, run, i - run);
                a.decoded = true;
                if (c == '&') {
                    if (!scanReference(i, a.value))
                        return Invalid;
                } else {
                    a.value += ' '; // white space in a value reads as a space; a line end as one
                    // ++i has to come first in the condition, since every white space character
                    // must be stepped over; the second step is for the LF of a CR LF pair, which
                    // gives one space in all.
                    if (at(++i) == '\n' && c == '\r')
                        ++i;
                }
                run = i;
            } else if (!scanChar(i, c)) {
                return Invalid;
            }
        }
        if (a.decoded)
            a.value.append(buf_, run, i - run);
        else
            a.valueSize = i - a.valueAt;
        ++i;
        // Compares whole names, prefix included, so a:x and b:x may stand together. The new
        // attribute is not counted yet and is therefore not compared with itself.
        for (size_t k = 0; k < attributeCount_; ++k)
            if (bytes(attributes_[k].nameAt, attributes_[k].nameSize) == bytes(a.nameAt, a.nameSize))
                return fail(a.nameAt, QStringLiteral("the attribute %1 stands twice in a tag").arg(shown(bytes(a.nameAt, a.nameSize)))),
                       Invalid;
        ++attributeCount_;
    }
    if (rootDone_)
        return fail(pos_, QStringLiteral("an element follows the document's element")), Invalid;
    // The element about to open counts as a level, an empty one too, although it is not pushed.
    if (openEnds_.size() + 1 > static_cast<size_t>(BoundedXmlReader::kMaxDepth))
        return fail(pos_, QStringLiteral("elements are nested more than %1 deep").arg(BoundedXmlReader::kMaxDepth)),
               Invalid;
    sawRoot_ = true;
    name_.assign(buf_, localAt, nameAt + nameSize - localAt);
    if (empty) {
        pendingEnd_ = true;
    } else {
        // openNames_ holds the full names of the open elements end to end and openEnds_ where each
        // one ends. After <worksheet><row> they are "worksheetrow" and 9, 12. The two must change
        // together.
        openNames_.append(buf_, nameAt, nameSize);
        openEnds_.push_back(openNames_.size());
    }
    pos_ = i;
    return StartElement;
}

// Compares the full name with the innermost open one, so a differing prefix is a mismatch, and
// then takes that name off the stack.
SheetXmlScanner::TokenType SheetXmlScanner::scanEndTag()
{
    size_t i = pos_ + 2;
    const size_t nameAt = i;
    size_t localAt = 0;
    if (!scanName(i, localAt))
        return Invalid;
    const size_t nameSize = i - nameAt;
    i = skipSpace(i);
    if (at(i) != '>')
        return fail(i, QStringLiteral("the end tag </%1> is not closed by '>'").arg(shown(bytes(nameAt, nameSize)))), Invalid;
    if (openEnds_.empty())
        return fail(pos_, QStringLiteral("the end tag </%1> closes no element").arg(shown(bytes(nameAt, nameSize)))), Invalid;
    // The name begins where the one outside it ends: with ends 9 and 12 it is the 3 bytes from 9,
    // "row". The outermost name begins at 0.
    const size_t begin = openEnds_.size() > 1 ? openEnds_[openEnds_.size() - 2] : 0;
    const std::string_view open(openNames_.data() + begin, openEnds_.back() - begin);
    if (open != bytes(nameAt, nameSize))
        return fail(pos_, QStringLiteral("the end tag </%1> does not close the element <%2>")
                              .arg(shown(bytes(nameAt, nameSize)), shown(open))),
               Invalid;
    openNames_.resize(begin);
    openEnds_.pop_back();
    if (openEnds_.empty())
        rootDone_ = true;
    name_.assign(buf_, localAt, nameAt + nameSize - localAt);
    pos_ = i + 1;
    return EndElement;
}

// Gives 0 for markup that was passed over, 1 for a CDATA section whose text is ready as a token,
// and -1 after a failure.
int SheetXmlScanner::scanMarkup(bool atStart)
{
    if (at(pos_ + 1) == '?')
        return scanProcessingInstruction(pos_ + 2, atStart) ? 0 : -1;
    static constexpr std::string_view kComment = "<!--";
    static constexpr std::string_view kCData = "<![CDATA[";
    auto opens = [this](std::string_view with) {
        for (size_t k = 0; k < with.size(); ++k)
            if (at(pos_ + k) != static_cast<unsigned char>(with[k]))
                return false;
        return true;
    };
    if (opens(kComment))
        return scanComment(pos_ + kComment.size()) ? 0 : -1;
    if (opens(kCData)) {
        if (openEnds_.empty())
            return fail(pos_, QStringLiteral("a CDATA section stands outside the document's element")), -1;
        return scanCData(pos_ + kCData.size()) ? 1 : -1;
    }
    // With document types refused no entity can be declared, which is why scanReference needs to
    // know only the five predefined ones.
    if (opens("<!DOCTYPE"))
        return fail(pos_, QStringLiteral("the sheet declares a document type, which a sheet never does")), -1;
    return fail(pos_, QStringLiteral("'<!' begins no comment or CDATA section")), -1;
}

bool SheetXmlScanner::scanComment(size_t i)
{
    for (int c = at(i);; c = at(i)) {
        if (c < 0)
            return fail(i, QStringLiteral("the file ends inside a comment"));
        if (c == '-' && at(i + 1) == '-') {
            // "--" may only be the beginning of "-->", so a comment that ends in "--->" is refused
            // at the first of its three hyphens.
            if (at(i + 2) != '>')
                return fail(i, QStringLiteral("'--' stands inside a comment"));
            pos_ = i + 3;
            return true;
        }
        if (c >= 0x20 && c < 0x80)
            ++i;
        else if (!scanChar(i, c))
            return false;
    }
}

// Works like scanText, but '&' and '<' stand for themselves and the section becomes one token
// whatever its length, so all of it is held in the buffer. An empty section gives an empty text.
bool SheetXmlScanner::scanCData(size_t i)
{
    textDecoded_ = false;
    textValue_.clear();
    const size_t from = i;
    size_t run = i;
    for (int c = at(i);; c = at(i)) {
        if (c < 0)
            return fail(i, QStringLiteral("the file ends inside a CDATA section"));
        if (c == ']' && at(i + 1) == ']' && at(i + 2) == '>')
            break;
        if (c == '\r') {
            textValue_.append(buf_, run, i - run);
            textDecoded_ = true;
            if (at(++i) != '\n')
                textValue_ += '\n';
            run = i;
        } else if (c >= 0x20 && c < 0x80) {
            ++i;
        } else if (!scanChar(i, c)) {
            return false;
        }
    }
    endText(from, run, i);
    pos_ = i + 3;
    return true;
}

// The content is checked for allowed characters and otherwise ignored; only that of the XML
// declaration is looked into.
bool SheetXmlScanner::scanProcessingInstruction(size_t i, bool atStart)
{
    const size_t targetAt = i;
    size_t localAt = 0;
    if (!scanName(i, localAt))
        return false;
    // target is a view into buf_, so it is compared and quoted before any reading on, which could
    // move the buffer.
    const std::string_view target = bytes(targetAt, i - targetAt);
    const bool declaration = target == "xml";
    // Setting the bit 0x20 turns capitals into small letters, so XML and Xml are caught here; a
    // longer target such as xml-stylesheet passes.
    if (!declaration && target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
        return fail(targetAt, QStringLiteral("the processing instruction's target %1 is reserved").arg(shown(target)));
    if (declaration && !atStart)
        return fail(pos_, QStringLiteral("the XML declaration does not open the document"));
    const int after = at(i);
    if (!space(after) && !(after == '?' && at(i + 1) == '>'))
        return fail(i, QStringLiteral("a processing instruction's target is not followed by white space"));
    const size_t from = i;
    for (int c = at(i);; c = at(i)) {
        if (c < 0)
            return fail(i, QStringLiteral("the file ends inside a processing instruction"));
        if (c == '?' && at(i + 1) == '>')
            break;
        if (c >= 0x20 && c < 0x80)
            ++i;
        else if (!scanChar(i, c))
            return false;
    }
    if (declaration && !scanDeclaration(from, i))
        return false;
    pos_ = i + 2;
    return true;
}

bool SheetXmlScanner::scanDeclaration(size_t from, size_t to)
{
    // Only the encoding matters here: the bytes are read as UTF-8, so a part that says it is
    // something else is refused rather than read wrong.
    const std::string_view text = bytes(from, to - from);
    const size_t key = text.find("encoding");
    // A declaration that names no encoding is accepted, and the bytes are read as UTF-8.
    if (key == std::string_view::npos)
        return true;
    // 8 is the length of "encoding". In ' version="1.0" encoding="UTF-8"' the key is at 15, the
    // '=' at 23 and the quotes at 24 and 30, which leaves 30 - 24 - 1 = 5 characters for the name.
    size_t i = key + 8;
    while (i < text.size() && space(static_cast<unsigned char>(text[i])))
        ++i;
    if (i >= text.size() || text[i] != '=')
        return fail(from, QStringLiteral("the XML declaration is not well formed"));
    ++i;
    while (i < text.size() && space(static_cast<unsigned char>(text[i])))
        ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
        return fail(from, QStringLiteral("the XML declaration is not well formed"));
    // Looks for the same kind of quote that opened the value.
    const size_t end = text.find(text[i], i + 1);
    if (end == std::string_view::npos)
        return fail(from, QStringLiteral("the XML declaration is not well formed"));
    const QString encoding = QString::fromUtf8(text.data() + i + 1, static_cast<qsizetype>(end - i - 1));
    if (encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0
        && encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
        return fail(from, QStringLiteral("the sheet is encoded in %1; only UTF-8 sheets are read").arg(encoding.left(40)));
    return true;
}
