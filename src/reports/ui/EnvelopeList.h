#pragma once

#include <QString>

class QComboBox;
class QListWidget;

// The envelope layouts as the print screens offer them: one line per layout, its EnvID, "-" and
// its Description, in EnvID order.
namespace EnvelopeList {

// Refills the list with the stored layouts and selects the first. Each line carries its layout's
// EnvID as item data, so a "-" inside an ID still finds the layout. A database error is shown
// under errorTitle and leaves the list empty.
void Fill(QListWidget& list, const QString& errorTitle);

// The EnvID of the line chosen; "" when none is.
QString SelectedEnvID(const QListWidget& list);

// The same for a drop-down list.
void Fill(QComboBox& list, const QString& errorTitle);
QString SelectedEnvID(const QComboBox& list);

} // namespace EnvelopeList
