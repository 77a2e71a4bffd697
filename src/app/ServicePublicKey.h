#pragma once

#include <QString>
#include <QStringList>

// The processing service's public key (public.key), which seals every order's transmittal key.
// A filer gets it from the service's operator. The program looks, in this order:
//   1. the file TARNWICK_SERVICE_PUBLIC_KEY names, when that is set (and nowhere else then);
//   2. public.key in the key folder (the data folder unless a caller names another);
//   3. public.key beside the program's executable, where the build puts the key it ships;
//   4. share/tarnwick/public.key under the folder above the executable's (an installed program).
namespace ServicePublicKey {

// The places looked at, in order, for the key folder and the program's own folder.
QStringList Candidates(const QString& sKeyFolder, const QString& sProgramFolder);
// The first of them that holds a file; "" when none does.
QString Find(const QString& sKeyFolder, const QString& sProgramFolder);
// The same for the running program's own folder.
QString Find(const QString& sKeyFolder);
// What a filer is told when there is none: what is missing and where to put it.
QString MissingMessage(const QString& sKeyFolder, const QString& sProgramFolder);

// The question that offers to copy a public.key chosen in an Open dialog into the key folder.
QString OfferText();

// True, without a word, when a key is found. Otherwise says MissingMessage: as a question that
// offers the Open dialog (Install) unless TARNWICK_SERVICE_PUBLIC_KEY names the file, and true once
// a chosen key was installed; false when there is still none. Screens ask this before they write,
// quote or send anything.
bool Available(const QString& sKeyFolder);

// Copies the file sChosen into the key folder as public.key, readable by its owner only, once it
// is seen to be a public key that seals a transmittal key. Anything else (another file, a private
// key, a file too large to be a key) is refused with a message and nothing is written or replaced.
bool Install(const QString& sChosen, const QString& sKeyFolder);

} // namespace ServicePublicKey
