/*
 * Looks up a field's rule in a hash and hands out references and pointers into the section instead
 * of copies.
 */
#include "validation/FieldSection.h"

FieldSection::FieldSection(std::initializer_list<Row> rows, FieldRule fallThrough, bool takesFormat)
    : m_fallThrough(fallThrough)
    , m_takesFormat(takesFormat)
{
    for (const Row& row : rows)
        Add(row.key, row.rule);
}

void FieldSection::Add(std::string_view key, FieldRule rule)
{
    // A key added twice keeps its last rule. An insert may move the stored rules, so add before
    // taking references or pointers.
    m_rules.insert(QString::fromLatin1(key.data(), qsizetype(key.size())), rule);
}

const FieldRule& FieldSection::RuleFor(const QString& key) const
{
    const auto it = m_rules.constFind(key);
    return it == m_rules.cend() ? m_fallThrough : *it;
}

std::vector<const FieldRule*> FieldSection::RulesFor(std::span<const QString> keys) const
{
    std::vector<const FieldRule*> rules;
    rules.reserve(keys.size());
    for (const QString& key : keys)
        rules.push_back(&RuleFor(key));
    return rules;
}
