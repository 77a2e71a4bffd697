#include "xml/Attributes.h"

QString Attributes::Item(const QString& attName) const
{
    return m_values.value(attName);
}

void Attributes::setAttribute(const QString& Name, const QString& Value)
{
    auto it = m_values.find(Name);
    if (it != m_values.end()) {
        *it = Value;
        return;
    }
    m_values.insert(Name, Value);
    m_keys.append(Name);
}
