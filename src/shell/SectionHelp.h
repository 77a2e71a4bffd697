#pragma once

#include <QString>
#include <optional>

// The explanations of the navigation bar's groups and items, shown in the help strip when the
// user points at one. Keys without a text give nothing.
struct SectionHelp
{
    static std::optional<QString> text(const QString& key);
    static QString websiteAddress();
};
