#include "xml/SimpleDOMParser.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

constexpr QChar Blank = u' ';

// Only the space character counts as a blank here: tabs and line breaks stay in element text.
QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == Blank)
        ++begin;
    while (end > begin && text[end - 1] == Blank)
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

QString SimpleDOMParser::mismatchDescription(const QString& endName, const QString& openName)
{
    return QStringLiteral("The end element ") + endName + QStringLiteral(" does not match the starting element ")
        + openName + QStringLiteral(".");
}

std::unique_ptr<SimpleElement> SimpleDOMParser::Parse(QStringView s)
{
    m_text = s;
    m_pos = 0;
    m_stack.clear();
    dropLevels();
    m_root.reset();
    m_storage.reset(new SimpleTreeStorage);
    m_error = {};
    m_names.clear();
    m_recent = {};

    bool ok = true;
    while (ok && m_pos < m_text.size()) {
        const QStringView tag = getNextTag();
        if (tag.isEmpty())
            break;
        ok = ProcessTag(tag);
        if (ok && !isEndTag(tag) && !isEmptyTag(tag) && !isCDATA(tag))
            readText();
    }
    if (ok && m_stack.Count() > 0)
        ok = fail(NotWellFormed);

    m_stack.clear();
    dropLevels();
    m_names.clear();
    m_recent = {};
    m_text = {};
    if (!ok)
        m_root.reset();
    m_storage.reset(); // what the tree uses stays with the tree
    return std::move(m_root);
}

QStringView SimpleDOMParser::getNextTag()
{
    const qsizetype open = m_text.indexOf(u'<', m_pos);
    if (open < 0)
        return {};
    qsizetype close;
    if (isCDATA(m_text.sliced(open))) {
        // A CDATA section runs to its first "]>", so a ">" inside it does not end it.
        close = m_text.indexOf(u"]>", open + 1);
        if (close >= 0)
            ++close;
    } else {
        close = m_text.indexOf(u'>', open + 1);
    }
    if (close < 0)
        return {};
    m_pos = close + 1;
    while (m_pos < m_text.size() && (m_text[m_pos] == u'\r' || m_text[m_pos] == u'\n'))
        ++m_pos;
    return m_text.sliced(open, close - open + 1);
}

bool SimpleDOMParser::ProcessTag(QStringView tag)
{
    if (isCDATA(tag)) {
        setCDATA(tag);
        return true;
    }
    const QStringView name = getTagName(tag);
    if (name.isEmpty())
        return true;
    if (isEndTag(tag)) {
        // An end tag's attributes must be well formed too, though nothing keeps them.
        return getAttributes(nullptr, tag) && PopElement(name);
    }
    Spelling& spelling = spellingOf(name);
    SimpleElement element(spelling.name);
    if (!getAttributes(&element.Attributes(), tag))
        return false;
    PushElement(std::move(element), spelling);
    if (isEmptyTag(tag))
        closeElement();
    return true;
}

QStringView SimpleDOMParser::getTagName(QStringView tag)
{
    // The name is every character up to the first blank, ">" or "[", leaving out each "<" and "/".
    // It is nearly always one stretch of the tag, which is then used as it stands.
    qsizetype first = -1;
    qsizetype last = -1;
    bool split = false;
    for (qsizetype i = 0; i < tag.size(); ++i) {
        const QChar c = tag[i];
        if (c == u'<' || c == u'/')
            continue;
        if (c == Blank || c == u'>' || c == u'[')
            break;
        if (c == u'!' || c == u'?')
            return {};
        if (first < 0)
            first = i;
        else if (i != last + 1)
            split = true;
        last = i;
    }
    if (first < 0)
        return {};
    if (!split)
        return tag.sliced(first, last - first + 1);
    m_nameBuffer.resize(0);
    for (qsizetype i = first; i <= last; ++i) {
        if (tag[i] != u'<' && tag[i] != u'/')
            m_nameBuffer.append(tag[i]);
    }
    return m_nameBuffer;
}

SimpleDOMParser::Spelling& SimpleDOMParser::spellingOf(QStringView name)
{
    // getTagName never gives an empty name.
    const qsizetype size = name.size();
    const size_t slot
        = (size_t(size) * 7 + name[0].unicode() + name[size - 1].unicode() * 3 + name[size / 2].unicode() * 5)
        % RecentSlots;
    Spelling* recent = m_recent[slot];
    if (recent && recent->name.size() == size
        && std::memcmp(recent->name.constData(), name.data(), size_t(size) * sizeof(QChar)) == 0)
        return *recent;
    auto known = m_names.find(name);
    if (known == m_names.end()) {
        Spelling spelling {name.toString(), {}};
        const QStringView key = spelling.name; // the map's entry keeps this text alive and unchanged
        known = m_names.emplace(key, std::move(spelling)).first;
    }
    // Entries of the map stay where they are as others are added.
    m_recent[slot] = &known->second;
    return known->second;
}

bool SimpleDOMParser::getAttributes(::Attributes* attributes, QStringView tag)
{
    // Most tags have no attribute: find the last "=" with a plain loop before anything else.
    qsizetype lastEquals = tag.size() - 1;
    while (lastEquals >= 0 && tag[lastEquals] != u'=')
        --lastEquals;
    if (lastEquals < 0)
        return true;
    const qsizetype firstBlank = tag.indexOf(Blank);
    qsizetype rest = firstBlank < 0 ? 0 : firstBlank + 1;
    // The rest always runs to the end of the tag, so its trimmed end is fixed; knowing where the
    // last "=" and the last quotes stand answers "does the rest still hold one" without rescanning.
    qsizetype restEnd = tag.size();
    while (restEnd > rest && tag[restEnd - 1] == Blank)
        --restEnd;
    const qsizetype lastDouble = tag.lastIndexOf(u'"');
    const qsizetype lastSingle = tag.lastIndexOf(u'\'');

    while (rest < restEnd && lastEquals >= rest) {
        const qsizetype equals = tag.indexOf(u'=', rest);
        const QStringView name = trimBlanks(tag.sliced(rest, equals - rest));
        rest = equals + 1;
        // The quote is chosen for the whole rest of the tag: double when one stands anywhere in it.
        QChar quote;
        if (lastDouble >= rest)
            quote = u'"';
        else if (lastSingle >= rest)
            quote = u'\'';
        else
            return fail(MalformedAttribute);
        const qsizetype open = tag.indexOf(quote, rest);
        const qsizetype close = tag.indexOf(quote, open + 1);
        if (close < 0)
            return fail(MalformedAttribute);
        const QStringView value = tag.sliced(open + 1, close - open - 1);
        rest = close + 1;
        while (rest < restEnd && tag[rest] == Blank)
            ++rest;
        if (attributes && !name.isEmpty() && !value.isEmpty())
            attributes->setAttribute(name.toString(), value.toString());
    }
    return true;
}

void SimpleDOMParser::PushElement(SimpleElement&& element, Spelling& spelling)
{
    const qsizetype depth = m_stack.Count();
    if (depth == 0) {
        // A later top-level element replaces the root.
        m_root = std::make_unique<SimpleElement>(std::move(element));
        m_stack.Push(m_root.get());
    } else {
        // The open parent's children are gathered beside the tree and handed over in one piece
        // when it closes. Gathering a sibling may move the earlier ones, but none of them is
        // still open, so every element on the stack stays where it is.
        Level& parent = m_building[size_t(depth - 1)];
        if (parent.count == parent.capacity)
            growLevel(parent);
        SimpleElement* child = new (parent.items + parent.count) SimpleElement(std::move(element));
        ++parent.count;
        m_stack.Push(child);
    }
    if (qsizetype(m_building.size()) <= depth)
        m_building.emplace_back();
    m_building[size_t(depth)].spelling = &spelling;
}

bool SimpleDOMParser::PopElement(QStringView endName)
{
    const SimpleElement* open = m_stack.Peek();
    if (!open)
        return true; // a stray end tag is ignored
    if (open->Name() != endName)
        return fail(mismatchDescription(endName.toString(), open->Name()));
    closeElement();
    return true;
}

void SimpleDOMParser::growLevel(Level& level)
{
    constexpr qsizetype MaxFirstSize = 256;
    const qsizetype capacity
        = level.capacity ? level.capacity * 2 : qBound(qsizetype(1), level.lastCount, MaxFirstSize);
    if (capacity > SimpleElements::MaxCount)
        throw std::length_error("SimpleDOMParser: too many children");
    auto* items = static_cast<SimpleElement*>(
        m_storage->allocate(sizeof(SimpleElement) * size_t(capacity), alignof(SimpleElement)));
    // None of the children is open any more, so moving them leaves no pointer on the stack behind.
    for (qsizetype i = 0; i < level.count; ++i) {
        new (items + i) SimpleElement(std::move(level.items[i]));
        level.items[i].~SimpleElement();
    }
    level.items = items; // the old array stays in the storage until the tree goes
    level.capacity = capacity;
}

void SimpleDOMParser::closeElement()
{
    Level& level = m_building[size_t(m_stack.Count() - 1)];
    SimpleElement* element = m_stack.Pop();
    if (level.count > 0)
        element->ChildElements().adopt(level.items, level.count, m_storage.get());
    level.lastCount = level.count;
    level.items = nullptr;
    level.count = level.capacity = 0;
}

void SimpleDOMParser::dropLevels() noexcept
{
    // Children of elements left open by a failed parse were never handed over: they go here.
    for (Level& level : m_building)
        for (qsizetype i = 0; i < level.count; ++i)
            level.items[i].~SimpleElement();
    m_building.clear();
}

bool SimpleDOMParser::openElementHasChildren() const
{
    return m_building[size_t(m_stack.Count() - 1)].count > 0;
}

void SimpleDOMParser::readText()
{
    const qsizetype next = m_text.indexOf(u'<', m_pos);
    if (next <= m_pos)
        return;
    setText(trimBlanks(m_text.sliced(m_pos, next - m_pos)));
    m_pos = next;
}

void SimpleDOMParser::setText(QStringView text)
{
    SimpleElement* open = m_stack.Peek();
    if (!open || openElementHasChildren())
        return;
    // Elements of one name often repeat their value from one record to the next (form, batch,
    // status letters, zero amounts); those share one string instead of each holding a copy.
    QString& last = m_building[size_t(m_stack.Count() - 1)].spelling->lastText;
    if (last.size() != text.size()
        || (!text.isEmpty() && std::memcmp(last.constData(), text.data(), size_t(text.size()) * sizeof(QChar)) != 0))
        last = text.toString();
    open->setText(last);
}

void SimpleDOMParser::setCDATA(QStringView tag)
{
    SimpleElement* open = m_stack.Peek();
    if (!open)
        return;
    // The section without "<![CDATA[" and its closing "]]>"; a section closed by a bare "]>"
    // right after its opening has nothing left.
    const qsizetype length = tag.size() - 12;
    open->setText(length > 0 ? tag.sliced(9, length).toString() : QString(), true);
}

bool SimpleDOMParser::fail(const QString& description)
{
    m_error = {ErrorNumber, QStringLiteral("Parse"), description};
    return false;
}
