#pragma once

#include <QStringView>

// How wide the recipient's fields are: cRecipient::TrimFields cuts each to its width.
namespace RecipientWidths {

// The width of a column of the Recipient table ("Name1": 40); 0 for a column that is not cut.
int Of(QStringView column);

} // namespace RecipientWidths
