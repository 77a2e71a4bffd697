#pragma once

#include "data/RecipientKey.h"

#include <QString>

// The writers of the program's XML document that leave the program as files, and the marking of
// recipients once an order was accepted. Flags given as integers mean yes only when they are 1.
// Every operation reports its own failures through the prompter and gives false; a failed writer
// leaves no document, encrypted file or working copy behind.

// What a generator wrote.
struct TransmittalFile
{
    // The bare file name; set before anything is written, kept when the writer fails.
    QString FileName;
    // The number of Recipient elements; set on success only.
    int RecipientCount = 0;
    // The hash of the plain document; set only when it was encrypted.
    QString FileHash;
    // The recipients written, in document order: what MarkRecipientsTransmitted marks.
    RecipientKeys Written;
};

// The order file of a company: its validated pending recipients of every batch, with form detail,
// in XMLTrans; with bEncrypt, encrypted and wrapped in its envelope.
bool GenerateTransmittalFile(
    const QString& CompanyID, int PrintMail, int SecureFileDeliv, bool bEncrypt, TransmittalFile& file);
// The Bulk TIN Matching order file of a company: every recipient but the correction copies,
// without form detail.
bool GenerateBTINOrderFile(const QString& CompanyID, bool bEncrypt, TransmittalFile& file);
// The print-and-mail file of received orders (OrderIDs: order numbers separated by commas), one
// Company element per order company, in a folder the user picks.
bool GeneratePMXMLFile(const QString& OrderIDs, const QString& BatchID, bool bEncrypt, TransmittalFile& file);
// The same at the path given, asking nothing; file.FileName is the path's file name.
bool GeneratePMXMLFileAt(const QString& OrderIDs, const QString& Path, bool bEncrypt, TransmittalFile& file);

// Rewrites the encrypted Base64 document at Path in place as its TWKEnvelope.
bool WriteEnvelope(const QString& Path, int RecipientCount, int PrintMail, int SecureFileDeliv, const QString& CryptID,
    int BTINOrder, const QString& FileHash);

// After an accepted order: the written recipients of the company that are still pending and
// validated become transmitted (EFileStatus "S"; PrintingStatus "Y" too with PrintMail 1), all in
// one transaction, and each original among them goes into the ledger of what the payer filed
// (FiledPayees) as filed with order OrderID. Recipients validated after the file was written are
// not touched.
bool MarkRecipientsTransmitted(
    const QString& CompanyID, int PrintMail, const RecipientKeys& written, const QString& OrderID);

// The recipients of the whole database as one plain document with form detail: into a file the
// user picks (bAsk) or into XMLTrans.
bool ExportDatabaseXML(bool bAsk);
