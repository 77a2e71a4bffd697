#pragma once

#include <QChar>
#include <optional>

// The three groups of fields a recipient import maps and compares: the recipient's own fields, the
// form's fields and the additional-information lines. Each has its letter, which the import
// screen's mapping list shows in its Type column and by which its field list sorts.
enum class FieldGroup : char16_t
{
    Recipient = u'A',
    Form = u'B',
    Misc = u'C',
};

constexpr QChar GroupLetter(FieldGroup group)
{
    return QChar(static_cast<char16_t>(group));
}

// The group of a letter; none for another.
constexpr std::optional<FieldGroup> GroupOfLetter(QChar letter)
{
    for (FieldGroup group : {FieldGroup::Recipient, FieldGroup::Form, FieldGroup::Misc})
        if (GroupLetter(group) == letter)
            return group;
    return std::nullopt;
}
