#pragma once

#include "forms/ui/irsfPanel.h"

#include <QString>
#include <array>
#include <string_view>

// The entry panels by their names: irsf followed by the FormID. Every one is an irsfPanel over
// its row of the panel table.
namespace PanelFactory {

inline constexpr std::array<std::string_view, 29> kPanelNames = {"irsf1042S", "irsf1097BTC", "irsf1098", "irsf1098C",
    "irsf1098E", "irsf1098T", "irsf1099A", "irsf1099B", "irsf1099C", "irsf1099CAP", "irsf1099DIV", "irsf1099G",
    "irsf1099H", "irsf1099INT", "irsf1099K", "irsf1099LTC", "irsf1099MISC", "irsf1099OID", "irsf1099PATR", "irsf1099Q",
    "irsf1099R", "irsf1099S", "irsf1099SA", "irsf5498", "irsf5498ESA", "irsf5498SA", "irsfW2G", "irsf3921", "irsf3922"};

// The panel of a name such as "irsf1099MISC", or nullptr.
inline irsfPanel* create(QStringView panelName, QWidget* parent = nullptr)
{
    if (!panelName.startsWith(u"irsf"))
        return nullptr;
    return irsfPanel::create(panelName.mid(4), parent);
}

// All 29 panels in the catalogue's tab order, each with the given parent.
inline std::array<irsfPanel*, 29> createAll(QWidget* parent)
{
    std::array<irsfPanel*, 29> out {};
    const auto specs = PanelTable::all();
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = new irsfPanel(*specs[i], parent);
    return out;
}

} // namespace PanelFactory
