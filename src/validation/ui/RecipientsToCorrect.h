#pragma once

#include "validation/RecipientValidation.h"

#include <QList>
#include <QString>

class QTreeWidget;

// A list of findings, a recipient a row (its columns keyed "FormID", "BatchID" and "Seq"), hands
// recipients to the Recipients screen for correction when a row is double-clicked.
namespace RecipientsToCorrect {

// After asking: every recipient of the list, or only the current row's. Empty, without asking,
// when the list has no rows or no current row.
QList<RecipientSearchKey> Pick(const QTreeWidget* findings);

// What the help panel says once they are listed there.
QString HelpText();

} // namespace RecipientsToCorrect
