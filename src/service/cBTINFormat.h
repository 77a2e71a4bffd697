#pragma once

#include <QString>

class QIODevice;
class SimpleElement;

// The IRS Bulk TIN Matching request file of a customer's Bulk TIN order: one line per recipient,
// "TIN type;TIN;name;account", the account being the recipient's BatchID, "|" and Seq so that a
// result can be matched back to its recipient. ExtractDuplicates then sets invalid TINs (code 4)
// and repeated TINs (code 5) apart, so the file the operator submits holds each valid TIN once.
//
// The order document is read in chunks of BTINChunkSize recipients, never whole. One object
// serves one request file; nothing is written to the database.
class cBTINFormat
{
public:
    static constexpr int BTINChunkSize = 64;
    // The longest request line with its line end: type, TIN, a 40-character name and a
    // 20-character account, with their separators.
    static constexpr int kLongestRequestLine = 80;

    // Text of the last failure.
    QString LastError;
    // "Imported: " and CR LF, then " Recipients: " and the count of each chunk.
    QString SuccessMsg;
    // Lines written from the last chunk.
    int RecipientCount = 0;
    int LastImportCount = 0;

    // Appends the request lines of every recipient of the decrypted order document sFileName to
    // sDestFile (created when missing). False, with LastError, when the document is empty, cannot
    // be chunked or a chunk cannot be read; lines written before stay.
    bool GenBTINFileFromXML(const QString& sFileName, const QString& sDestFile);
    // Writes the clean file, the side file (only when a line goes there) and the submission copy
    // of the request file sFileName, and opens its folder for the operator.
    bool ExtractDuplicates(const QString& sFileName);
    // Writes the request lines of one parsed recipient chunk (its root) to out.
    void AppendToCSV(const SimpleElement& sdeElement, QIODevice& out);

    // One request line (without its line end) from the recipient's element texts.
    static QString RequestLine(
        const QString& tinType, const QString& taxID, const QString& name1, const QString& batchID, const QString& seq);

    // The files ExtractDuplicates makes for a request file.
    static QString CleanFileName(const QString& requestFile);
    static QString DupesFileName(const QString& requestFile);
    static QString SubmissionFileName(const QString& requestFile);

private:
    bool Fail(const QString& text);
};
