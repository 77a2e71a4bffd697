#pragma once

#include <QString>

class QWidget;

// Access keys (Alt+letter) for the buttons of a screen or dialog.
namespace AccessKeys {

// The letters of the main window's menu bar (File, Database, Config, Help): a screen inside it that
// took one of them would make Alt+letter ambiguous, and then neither would answer.
inline const QString kMenuBarKeys = QStringLiteral("cdfh");

// Gives every button under root whose caption has no access key one of its own: the first letter
// of one of its words not yet taken on root, else the first free letter or digit of the caption.
// Keys a caption already has are kept and count as taken, as do the letters in reserved. The record
// commands choose first and keep one key on every screen: Save S, New N, Edit E, Cancel L,
// Delete T, GO G. A button whose caption has no free
// character keeps none.
void Assign(QWidget* root, const QString& reserved = kMenuBarKeys);

// The access key of a caption in lower case ("&Save" gives 's'), or the null character.
QChar Of(const QString& caption);

} // namespace AccessKeys
