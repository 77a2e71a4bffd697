/*
 * Builds the semicolon-separated request file for a TIN check and splits it into what can be sent
 * and what cannot. GenBTINFileFromXML() has the XML cut into chunks and appends one line per
 * recipient through AppendToCSV() and RequestLine(). ExtractDuplicates() then reads such a file
 * and writes the clean, rejected and submission files beside it, under names derived from the
 * request's. Failures return false with the text in LastError. The files hold TINs, so each is
 * opened through openOwnerOnly().
 */
#include "service/cBTINFormat.h"

#include "app/AnsiText.h"
#include "app/Desktop.h"
#include "app/OwnerOnly.h"
#include "app/StatusReporter.h"
#include "app/TextHelpers.h"
#include "validation/cValidator.h"
#include "xml/SimpleElement.h"
#include "xml/cImportXML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// The number our own refusals carry in LastError.
constexpr int kErrorNumber = 50300;

const SimpleElement* child(const SimpleElement& e, qsizetype i)
{
    return e.ChildElements().Item(i);
}

bool hasChildren(const SimpleElement& e)
{
    return e.ChildElements().Count() > 0;
}

QString textOf(const SimpleElement& e)
{
    // CDATA text is literal already; unescaping it would change characters that only look like an
    // entity.
    return e.TextFromCDATA() ? e.Text() : XmlUnescape(e.Text());
}

// A text file the request files are written as: Windows-1252, CR LF after every line, readable by
// its owner only (it holds TINs).
bool openOwnerOnly(QFile& file, QIODevice::OpenMode mode)
{
    if (!file.open(mode))
        return false;
    OwnerOnly::Restrict(file);
    return true;
}

void writeLine(QIODevice& out, const QString& line)
{
    out.write(AnsiText::Encode(line) + "\r\n");
}

QStringList readLines(const QByteArray& bytes)
{
    QStringList lines = AnsiText::Decode(bytes).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // The line end after the last line leaves an empty piece behind the split: "a", CR LF, "b", CR
    // LF gives "a", "b" and an empty one, which is dropped.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Returns false so that callers can record the error and leave in one statement.
bool cBTINFormat::Fail(const QString& text)
{
    LastError = text;
    return false;
}

QString cBTINFormat::RequestLine(
    const QString& tinType, const QString& taxID, const QString& name1, const QString& batchID, const QString& seq)
{
    // Type "0" becomes "3" and "1" stays "1"; anything else, an empty type included, is sent as
    // "2".
    QString type = QStringLiteral("2");
    if (tinType == u"0")
        type = QStringLiteral("3");
    else if (tinType == u"1")
        type = QStringLiteral("1");

    // The name is cut before it is cleaned, so it may end up shorter than 40 characters.
    QString name = name1.left(40);
    // The entity goes first: with "&" and ";" taken out before it, "A&amp;B" would become "AampB"
    // instead of "AB". A semicolon left in the name would also shift the fields after it.
    name.remove(QStringLiteral("&amp;")).remove(QLatin1Char('&')).remove(QLatin1Char(';'));
    cValidator::oValidator().StripNonAlphaChars(name);

    // Cut to 20 characters before cleaning, so a long batch number can push out part or all of
    // seq. "B 1" and "7" give "B1|7".
    QString account = (batchID + QLatin1Char('|') + seq).left(20);
    account.remove(QLatin1Char(';')).remove(QLatin1Char(' '));

    return type + QLatin1Char(';') + taxID + QLatin1Char(';') + name + QLatin1Char(';') + account;
}

// Walks the first child of the root, its BATCH elements and their RECIPIENT elements, and writes
// one line for each recipient that has children. Element names are compared without regard to
// case.
void cBTINFormat::AppendToCSV(const SimpleElement& sdeElement, QIODevice& out)
{
    int written = 0;
    if (const SimpleElement* company = child(sdeElement, 0)) {
        for (qsizetype b = 0; b < company->ChildElements().Count(); ++b) {
            const SimpleElement& batch = *child(*company, b);
            if (batch.Name().toUpper() != u"BATCH" || !hasChildren(batch))
                continue;
            for (qsizetype r = 0; r < batch.ChildElements().Count(); ++r) {
                const SimpleElement& recipient = *child(batch, r);
                if (recipient.Name().toUpper() != u"RECIPIENT" || !hasChildren(recipient))
                    continue;
                QString tinType, taxID, name1, batchID, seq;
                for (qsizetype f = 0; f < recipient.ChildElements().Count(); ++f) {
                    const SimpleElement& field = *child(recipient, f);
                    // Blank or nested fields are passed over, so their value stays empty; the
                    // recipient still gets its line. If a field occurs twice, the last one with
                    // text counts.
                    if (hasChildren(field) || field.Text().trimmed().isEmpty())
                        continue;
                    const QString name = field.Name().toUpper();
                    if (name == u"TINTYPE")
                        tinType = textOf(field);
                    else if (name == u"TAXID")
                        taxID = textOf(field);
                    else if (name == u"NAME1")
                        name1 = textOf(field);
                    else if (name == u"BATCHID")
                        batchID = textOf(field);
                    else if (name == u"SEQ")
                        seq = textOf(field);
                }
                writeLine(out, RequestLine(tinType, taxID, name1, batchID, seq));
                ++written;
            }
        }
    }
    // The count is replaced at each call, while the message grows by one entry per chunk.
    RecipientCount = written;
    SuccessMsg += QStringLiteral(" Recipients: ") + QString::number(written);
}

bool cBTINFormat::GenBTINFileFromXML(const QString& sFileName, const QString& sDestFile)
{
    BusyGuard busy;
    if (QFileInfo(sFileName).size() == 0)
        return Fail(QStringLiteral("No data found in file."));

    cImportXML chunker;
    const QString chunks = chunker.ChunkInputFile(sFileName, BTINChunkSize);
    // A result without a "/" is taken to name no chunk file.
    if (!chunks.contains(QLatin1Char('/')))
        return Fail(QStringLiteral("Chunking resulted in zero files:") + chunker.LastError);

    SuccessMsg = QStringLiteral("Imported: \r\n");
    LastImportCount = 0;

    QFile out(sDestFile);
    // Opened for appending: lines already in the destination stay and the new ones follow them.
    bool ok = openOwnerOnly(out, QIODevice::WriteOnly | QIODevice::Append);
    QString failure = ok ? QString() : QStringLiteral("%1-%2").arg(kErrorNumber).arg(out.errorString());
    for (const QString& chunk : chunker.RecipientChunks()) {
        if (!ok)
            break;
        if (!chunker.ReadXMLData(chunk)) {
            ok = false;
            failure = chunker.LastError;
            break;
        }
        busy.status(QStringLiteral("Creating BTIN File..."));
        AppendToCSV(*chunker.Root(), out);
        // writeLine() returns nothing, so a failed write shows only in the file's error state,
        // looked at after each chunk.
        if (out.error() != QFileDevice::NoError) {
            ok = false;
            failure = QStringLiteral("%1-%2").arg(kErrorNumber).arg(out.errorString());
        }
    }
    out.close();
    // The chunk files are deleted after a failed loop too; the failure text was saved before.
    chunker.DeleteChunkFiles(sFileName);
    if (!ok)
        return Fail(QStringLiteral("GenBTINFileError: ") + failure + QStringLiteral(" GenBTINFileFromXML()"));
    return true;
}

QString cBTINFormat::CleanFileName(const QString& requestFile)
{
    return requestFile + QStringLiteral(".clean.txt");
}

QString cBTINFormat::DupesFileName(const QString& requestFile)
{
    return requestFile + QStringLiteral(".dupes.txt");
}

QString cBTINFormat::SubmissionFileName(const QString& requestFile)
{
    // The dots go from the name only, not from the folder: "order.txt" leads to
    // "order.txt.clean.txt" and so to "ordertxtcleantxt.txt".
    const QFileInfo clean(CleanFileName(requestFile));
    QString name = clean.fileName();
    name.remove(QLatin1Char('.'));
    return clean.absoluteDir().filePath(name + QStringLiteral(".txt"));
}

// Sorts the request's lines by their second field, the TIN. Of two lines with "123456789" the
// first goes to the clean file and the second to the rejected one with ";5" added; a line with
// "12345678" goes there with ";4".
bool cBTINFormat::ExtractDuplicates(const QString& sFileName)
{
    BusyGuard busy(QStringLiteral("Extracting Duplicates"));
    auto failure = [this](const QString& description) {
        return Fail(QStringLiteral("ExtractDuplicates: %1-%2 ExtractDuplicates()").arg(kErrorNumber).arg(description));
    };

    QFile request(sFileName);
    if (!request.open(QIODevice::ReadOnly))
        return failure(request.errorString());
    const QByteArray bytes = request.readAll();
    request.close();
    if (bytes.isEmpty())
        return Fail(QStringLiteral("No data found in file."));

    // Valid lines in request order, each TIN once; the rest with the code that sets it apart.
    QByteArray clean;
    QByteArray dupes;
    QSet<QString> seen;
    bool anyLine = false;
    for (const QString& line : readLines(bytes)) {
        // Lines without a semicolon are dropped and appear in none of the files.
        if (!line.contains(QLatin1Char(';')))
            continue;
        anyLine = true;
        const QString tin = line.section(QLatin1Char(';'), 1, 1);
        const QByteArray encoded = AnsiText::Encode(line);
        // Only the length is judged here; the IRS judges the rest.
        if (tin.trimmed().size() != 9)
            dupes += encoded + ";4\r\n";
        else if (!seen.contains(tin)) {
            seen.insert(tin);
            clean += encoded + "\r\n";
        } else
            dupes += encoded + ";5\r\n";
        StatusReporter::current().ProcessEvents();
    }
    // A file with lines but no semicolon in any of them is refused before anything is written.
    if (!anyLine)
        return failure(QStringLiteral("The request file holds no request line."));

    // Returns the error text, empty on success, so the steps below can stop at the first failure.
    // A short write counts as one.
    auto writeFile = [](const QString& path, const QByteArray& content) {
        QFile file(path);
        if (!openOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Truncate))
            return file.errorString();
        if (file.write(content) != content.size())
            return file.errorString();
        file.close();
        return QString();
    };
    QString error = writeFile(CleanFileName(sFileName), clean);
    if (error.isEmpty()) {
        // A side file of an earlier run must not be taken for this one's.
        if (dupes.isEmpty())
            QFile::remove(DupesFileName(sFileName));
        else
            error = writeFile(DupesFileName(sFileName), dupes);
    }
    // The submission file has the same content as the clean file and is written last, only once
    // the others are in order.
    if (error.isEmpty())
        error = writeFile(SubmissionFileName(sFileName), clean);
    if (!error.isEmpty())
        return failure(error);

    // Reached only after every file is in place; opens the folder that holds them.
    Desktop::current().openFile(QFileInfo(sFileName).absolutePath());
    return true;
}
