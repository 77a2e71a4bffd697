#pragma once

#include "import/RecipientImport.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// What the import screen keeps for the user between sessions, in the user's own settings: the
// format and form of the last import, and per form the mapping of the last import with the
// header list it was made for, so that the next file with the same headers comes mapped.
namespace ImportSetupMemory {

// (system field key, file column name), as ImportFieldMap::Joined gives them.
using Pairs = QList<std::pair<QString, QString>>;

void RememberMapping(const QString& formID, const QString& headerList, const Pairs& pairs);
// The pairs remembered for the form when they were made for exactly this header list.
std::optional<Pairs> RecallMapping(const QString& formID, const QString& headerList);

struct Choice
{
    int format = RecipientImport::XLS;
    QString formID;
};
void RememberChoice(const Choice& choice);
std::optional<Choice> LastChoice();

} // namespace ImportSetupMemory
