#pragma once

#include <QString>

// Opening customers' orders on the operator's workstation. An order arrives as the customer's
// transmittal envelope: its CryptID holds the one-time transmittal key sealed with public.key, its
// Payload the order document enciphered with that key (docs/crypto.md). An "EXCEL" order carries
// instead an Encrypted layer whose inner document holds the customer's own file as Base64 lines
// in its Document element. The operator's processing key is the pass phrase of private.key.
//
// Each operation shows its own failure in a message box and gives "" or false. The source file is
// never changed; a failed decryption may leave the target and its working files behind, which is
// why callers decrypt into a private temporary folder they remove.

// The current operator's processing key in clear (sealed with the login password in the Defaults
// row "<UserID>-PKEY"); "" after a message when logins are off, no key is assigned, or the login
// password does not open it.
QString GetProcessingKey();

// Unseals the transmittal key with private.key and sPassPhrase and deciphers the payload into
// sTarget. Working file: sTarget + "BINENC", removed on every path it was made on.
bool DecryptOrderFile(const QString& sSource, const QString& sTarget, const QString& sPassPhrase);

// The same for an "EXCEL" order: sTarget receives the inner document and sTarget + ".attachment"
// the customer's file.
bool DecryptOrderAttachment(const QString& sSource, const QString& sTarget, const QString& sPassPhrase);
