#pragma once

#include "validation/FieldRule.h"

#include <QHash>
#include <QString>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

// The field rules of one form or record table: each named field key (compared exactly, case
// included) has its rule, every other key gets the section's fall-through rule.
class FieldSection
{
public:
    struct Row
    {
        std::string_view key;
        FieldRule rule;
    };

    FieldSection() = default;
    // A section without a format step (REGISTRATION, COMPANY, PREPAY) passes takesFormat false.
    explicit FieldSection(std::initializer_list<Row> rows, FieldRule fallThrough = {}, bool takesFormat = true);

    void Add(std::string_view key, FieldRule rule);
    const FieldRule& RuleFor(const QString& key) const;
    // The rules of the keys, in their order: a caller that formats the same fields of many records
    // (an import's recipients) looks them up once. The rules live as long as the section.
    std::vector<const FieldRule*> RulesFor(std::span<const QString> keys) const;
    bool TakesFormat() const { return m_takesFormat; }
    bool Names(const QString& key) const { return m_rules.contains(key); }
    QStringList Keys() const { return m_rules.keys(); }

    QString Apply(const TextCleaner& cleaner, const QString& key, const QString& value, bool format) const
    {
        return RuleFor(key).Apply(cleaner, value, format && m_takesFormat);
    }

private:
    QHash<QString, FieldRule> m_rules;
    FieldRule m_fallThrough;
    bool m_takesFormat = true;
};
