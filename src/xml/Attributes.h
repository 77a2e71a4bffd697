#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

// The attribute map of one parsed element. Names are compared exactly ("id" and "ID" are two
// attributes); Keys() lists them in the order in which they were first set.
class Attributes
{
public:
    Attributes() = default;
    Attributes(const Attributes& other);
    Attributes& operator=(const Attributes& other);
    Attributes(Attributes&&) noexcept = default;
    Attributes& operator=(Attributes&&) noexcept = default;
    ~Attributes();

    // The value of attName; an empty text when the element has no such attribute.
    QString Item(const QString& attName) const;
    // Adds the pair, or replaces the value of a name already present (which keeps its place).
    void setAttribute(const QString& Name, const QString& Value);
    QStringList Keys() const;
    qsizetype Count() const;

private:
    struct Map
    {
        QStringList keys;
        QHash<QString, QString> values;
    };
    // Most elements have no attributes; an empty map costs one pointer, which keeps every
    // element of a large document small.
    std::unique_ptr<Map> m_map;
};
