#pragma once

#include "xml/SimpleElement.h"
#include "xml/XmlParseError.h"
#include "xml/stack.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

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
    // One element name as this text spells it, shared by all its elements, and the text the last
    // of them was given.
    struct Spelling
    {
        QString name;
        QString lastText;
    };

    QStringView getNextTag();
    bool ProcessTag(QStringView tag);
    QStringView getTagName(QStringView tag);
    Spelling& spellingOf(QStringView name);
    bool getAttributes(::Attributes* attributes, QStringView tag);
    void PushElement(SimpleElement&& element, Spelling& spelling);
    bool PopElement(QStringView endName);
    void closeElement();
    bool openElementHasChildren() const;
    void readText();
    void setText(QStringView text);
    void setCDATA(QStringView tag);
    bool fail(const QString& description);

    // Asked several times of every tag: plain character tests, kept inline.
    static bool isEndTag(QStringView tag) { return tag.size() >= 2 && tag[0] == u'<' && tag[1] == u'/'; }
    static bool isEmptyTag(QStringView tag)
    {
        return tag.size() >= 2 && tag[tag.size() - 1] == u'>' && tag[tag.size() - 2] == u'/';
    }
    static bool isCDATA(QStringView tag)
    {
        return tag.size() >= 9 && tag[1] == u'!' && tag.first(9) == QStringView(u"<![CDATA[");
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    stack m_stack;
    // For each open element, by its place on the stack: the children gathered so far, in an array
    // of the tree's storage that the element takes over as it is when it closes, and the spelling
    // of its name. The array's first size is what the previous element at this depth needed, so
    // that records of the same shape never move their children.
    struct Level
    {
        SimpleElement* items = nullptr;
        qsizetype count = 0;
        qsizetype capacity = 0;
        qsizetype lastCount = 0;
        Spelling* spelling = nullptr;
    };
    void growLevel(Level& level);
    void dropLevels() noexcept;
    std::vector<Level> m_building;
    // Where the child lists of this parse's tree are kept; the tree shares it and frees it last.
    struct DropStorage
    {
        void operator()(SimpleTreeStorage* storage) const noexcept { SimpleTreeStorage::drop(storage); }
    };
    std::unique_ptr<SimpleTreeStorage, DropStorage> m_storage;
    std::unique_ptr<SimpleElement> m_root;
    XmlParseError m_error;
    struct ViewHash
    {
        size_t operator()(QStringView view) const noexcept { return qHash(view); }
    };
    // The names seen in this text.
    std::unordered_map<QStringView, Spelling, ViewHash> m_names;
    // The spellings met last, by a cheap mix of the name's length and letters: a document repeats
    // a few names over and over, and hashing each whole name was a tenth of a parse.
    static constexpr size_t RecentSlots = 64;
    std::array<Spelling*, RecentSlots> m_recent {};
    QString m_nameBuffer;
};
