#include "xml/Attributes.h"

Attributes::Attributes(const Attributes& other)
    : m_map(other.m_map ? std::make_unique<Map>(*other.m_map) : nullptr)
{ }

Attributes& Attributes::operator=(const Attributes& other)
{
    if (this != &other)
        m_map = other.m_map ? std::make_unique<Map>(*other.m_map) : nullptr;
    return *this;
}

Attributes::~Attributes() = default;

QString Attributes::Item(const QString& attName) const
{
    return m_map ? m_map->values.value(attName) : QString();
}

void Attributes::setAttribute(const QString& Name, const QString& Value)
{
    if (!m_map)
        m_map = std::make_unique<Map>();
    auto it = m_map->values.find(Name);
    if (it != m_map->values.end()) {
        *it = Value;
        return;
    }
    m_map->values.insert(Name, Value);
    m_map->keys.append(Name);
}

QStringList Attributes::Keys() const
{
    return m_map ? m_map->keys : QStringList();
}

qsizetype Attributes::Count() const
{
    return m_map ? m_map->keys.size() : 0;
}
