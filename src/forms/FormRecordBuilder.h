#pragma once

#include "forms/cIRSForm.h"

#include <QString>
#include <functional>
#include <optional>

// Builds the form record a save stores from what a form's entry panel shows. The record starts
// from the stored one (an edit) or empty (a new recipient); every field the panel has a box for
// is overwritten with the box's value, so a field the panel cannot show (a combined federal/state
// code from an import, a 1099-R TradIRASEPSIMPLE) keeps what was stored, and so does a Yes/No
// pair with no answer set.
namespace FormRecordBuilder {

// Reads one value of the panel by kind ("FORMINFO", "CBFORMINFO", "MCBFORMINFO", "OBVAL") and key.
using PanelReader = std::function<QString(const QString& kind, const QString& key)>;

// The kind under which the panel of formId shows a field; empty when it has no box for it (or
// only a retired one, which is never filled).
QString KindOf(QStringView formId, QStringView key);
// "" for "", else "01/01/" and the text: a year box's value as a stored date.
QString FormatYYYYToDate(const QString& sString);
// nullopt for a FormID outside the catalogue. Keys and stamps are left to the caller.
std::optional<cIRSForm> Build(QStringView formId, const cIRSForm* stored, const PanelReader& read);

} // namespace FormRecordBuilder
