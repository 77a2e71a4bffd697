#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The attribute map of one parsed element. Names are compared exactly ("id" and "ID" are two
// attributes); Keys() lists them in the order in which they were first set.
class Attributes
{
public:
    // The value of attName; an empty text when the element has no such attribute.
    QString Item(const QString& attName) const;
    // Adds the pair, or replaces the value of a name already present (which keeps its place).
    void setAttribute(const QString& Name, const QString& Value);
    QStringList Keys() const { return m_keys; }
    qsizetype Count() const { return m_keys.size(); }

private:
    QStringList m_keys;
    QHash<QString, QString> m_values;
};
