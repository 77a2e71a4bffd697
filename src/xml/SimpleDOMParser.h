#pragma once

#include "xml/SimpleElement.h"
#include "xml/XmlParseError.h"
#include "xml/stack.h"

#include <QSet>
#include <QString>
#include <QStringView>
#include <memory>

// The program's XML reader: a small scanner that finds tags by "<" and ">" and builds the element
// tree. It reads the program's own documents and the service's replies, which rely on its
// leniency: no entity is decoded, names are not checked, declarations, processing instructions,
// comments and "<!" constructs are skipped, and CDATA content becomes element text. It checks only
// that start and end tags balance and that attribute values are quoted.
//
// Use one parser per text.
class SimpleDOMParser
{
public:
    static constexpr int ErrorNumber = 50000;
    static inline const QString NotWellFormed = QStringLiteral("The source XML document is not well-formed.");
    static inline const QString MalformedAttribute = QStringLiteral("The XML contains a malformed attribute value.");
    static QString mismatchDescription(const QString& endName, const QString& openName);

    // The root element of s (the last top-level element when there are several), or null when s
    // holds no element or is malformed; LastError() tells the two apart. The caller owns the tree.
    std::unique_ptr<SimpleElement> Parse(QStringView s);

    const XmlParseError& LastError() const { return m_error; }
    bool Failed() const { return m_error.isError(); }

private:
    QStringView getNextTag();
    bool ProcessTag(QStringView tag);
    QString getTagName(QStringView tag);
    bool getAttributes(::Attributes* attributes, QStringView tag);
    void PushElement(std::unique_ptr<SimpleElement> element);
    bool PopElement(const QString& endName);
    void readText();
    void setText(QStringView text);
    void setCDATA(QStringView tag);
    bool fail(const QString& description);

    static bool isEndTag(QStringView tag) { return tag.startsWith(u"</"); }
    static bool isEmptyTag(QStringView tag) { return tag.endsWith(u"/>"); }
    static bool isCDATA(QStringView tag) { return tag.startsWith(u"<![CDATA["); }

    QStringView m_text;
    qsizetype m_pos = 0;
    stack m_stack;
    std::unique_ptr<SimpleElement> m_root;
    XmlParseError m_error;
    // Element names seen in this text, so that the many elements of one name share one string.
    QSet<QString> m_names;
    QString m_nameBuffer;
};
