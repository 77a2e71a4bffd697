#pragma once

#include "xml/Attributes.h"
#include "xml/SimpleElements.h"

#include <QString>

// One element of a parsed XML text: its name as the tag spells it, its text as the parser assigned
// it, its attributes and its children. An element knows no parent; the parent's child list holds it,
// and whoever holds the root holds the whole tree.
class SimpleElement
{
public:
    SimpleElement() = default;
    explicit SimpleElement(const QString& name)
        : m_name(name)
    { }
    SimpleElement(const SimpleElement&) = delete;
    SimpleElement& operator=(const SimpleElement&) = delete;
    SimpleElement(SimpleElement&&) noexcept = default;
    SimpleElement& operator=(SimpleElement&&) noexcept = default;

    const QString& Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& Text() const { return m_text; }
    void setText(const QString& text, bool fromCDATA = false)
    {
        m_text = text;
        m_textFromCDATA = fromCDATA;
    }
    // The text came from a CDATA section: it holds no entities, every "&" is itself.
    bool TextFromCDATA() const { return m_textFromCDATA; }

    ::Attributes& Attributes() { return m_attributes; }
    const ::Attributes& Attributes() const { return m_attributes; }
    SimpleElements& ChildElements() { return m_children; }
    const SimpleElements& ChildElements() const { return m_children; }

private:
    QString m_name;
    QString m_text;
    ::Attributes m_attributes;
    // The flag takes the room the child list leaves at its end: a large document is millions of
    // elements, and every eight bytes of one is another cache line per eight elements.
    [[no_unique_address]] SimpleElements m_children;
    bool m_textFromCDATA = false;
};

static_assert(sizeof(SimpleElement) <= 80, "an element of a parsed tree is kept to ten words");
