#include "xml/SimpleDOMParser.h"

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
    m_root.reset();
    m_error = {};
    m_names.clear();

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
    m_names.clear();
    m_text = {};
    if (!ok)
        m_root.reset();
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
    const QString name = getTagName(tag);
    if (name.isEmpty())
        return true;
    if (isEndTag(tag)) {
        // An end tag's attributes must be well formed too, though nothing keeps them.
        return getAttributes(nullptr, tag) && PopElement(name);
    }
    auto element = std::make_unique<SimpleElement>(name);
    if (!getAttributes(&element->Attributes(), tag))
        return false;
    PushElement(std::move(element));
    if (isEmptyTag(tag))
        m_stack.Pop();
    return true;
}

QString SimpleDOMParser::getTagName(QStringView tag)
{
    m_nameBuffer.resize(0);
    for (const QChar c : tag) {
        if (c == u'<' || c == u'/')
            continue;
        if (c == Blank || c == u'>' || c == u'[')
            break;
        if (c == u'!' || c == u'?')
            return {};
        m_nameBuffer.append(c);
    }
    if (m_nameBuffer.isEmpty())
        return {};
    auto known = m_names.constFind(m_nameBuffer);
    if (known != m_names.constEnd())
        return *known;
    const QString name(m_nameBuffer.constData(), m_nameBuffer.size());
    m_names.insert(name);
    return name;
}

bool SimpleDOMParser::getAttributes(::Attributes* attributes, QStringView tag)
{
    const qsizetype firstBlank = tag.indexOf(Blank);
    qsizetype rest = firstBlank < 0 ? 0 : firstBlank + 1;
    // The rest always runs to the end of the tag, so its trimmed end is fixed; knowing where the
    // last "=" and the last quotes stand answers "does the rest still hold one" without rescanning.
    qsizetype restEnd = tag.size();
    while (restEnd > rest && tag[restEnd - 1] == Blank)
        --restEnd;
    const qsizetype lastEquals = tag.lastIndexOf(u'=');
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

void SimpleDOMParser::PushElement(std::unique_ptr<SimpleElement> element)
{
    SimpleElement* parent = m_stack.Peek();
    if (!parent) {
        // A later top-level element replaces the root.
        m_root = std::move(element);
        m_stack.Push(m_root.get());
        return;
    }
    m_stack.Push(parent->ChildElements().Add(std::move(element)));
}

bool SimpleDOMParser::PopElement(const QString& endName)
{
    const SimpleElement* open = m_stack.Peek();
    if (!open)
        return true; // a stray end tag is ignored
    if (open->Name() != endName)
        return fail(mismatchDescription(endName, open->Name()));
    m_stack.Pop();
    return true;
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
    if (open && open->ChildElements().Count() == 0)
        open->setText(text.toString());
}

void SimpleDOMParser::setCDATA(QStringView tag)
{
    SimpleElement* open = m_stack.Peek();
    if (!open)
        return;
    // The section without "<![CDATA[" and its closing "]]>"; a section closed by a bare "]>"
    // right after its opening has nothing left.
    const qsizetype length = tag.size() - 12;
    open->setText(length > 0 ? tag.sliced(9, length).toString() : QString());
}

bool SimpleDOMParser::fail(const QString& description)
{
    m_error = {ErrorNumber, QStringLiteral("Parse"), description};
    return false;
}
