#pragma once

#include <QString>

class QWidget;

// Access keys (Alt+letter) for the buttons and the box labels of a screen or dialog.
namespace AccessKeys {

// The letters of the main window's menu bar (File, Database, Config, Help): a screen inside it that
// took one of them would make Alt+letter ambiguous, and then neither would answer.
inline const QString kMenuBarKeys = QStringLiteral("cdfh");

// Gives every button under root, and every label that leads to a box, an access key of its own: the
// first letter of one of its words not yet taken on root, else the first free letter or digit of
// the caption. Keys a caption already has are kept and count as taken, unless reserved or taken
// before it: such a caption chooses anew. The record commands choose first and keep one key on
// every screen: Save S, New N, Edit E, Cancel L, Delete T, GO G. A caption with no free character
// keeps none, and so do the widgets under one that Exclude marks.
void Assign(QWidget* root, const QString& reserved = kMenuBarKeys);

// Keeps Assign away from w and everything under it: a second button repeating a command that has
// its key elsewhere on the screen (two buttons on one key would only pass the focus between them),
// or a panel picturing a paper form, whose boxes Tab reaches.
void Exclude(QWidget* w);

// The access key of a caption in lower case ("&Save" gives 's'), or the null character.
QChar Of(const QString& caption);

} // namespace AccessKeys
