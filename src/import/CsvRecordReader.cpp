/*
 * Turns a stream of bytes, from a file or from memory, into lists of decoded fields, one record
 * for each call of Next. Both forms of Open close the reader, set a new device and call start,
 * which reads the first chunk and passes over a byte-order mark. Next walks the buffer with pos_
 * and refills it through fill when it runs out, so a field or a line break may straddle two
 * chunks. The line number and a half-read CR LF are carried between calls in members. The end of
 * the data and a failure both close the reader, after which Next returns End.
 */
#include "import/CsvRecordReader.h"

#include "app/AnsiText.h"
#include "import/CellText.h"
#include "import/ImportLimits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace {
// The bytes asked of the device at a time. It limits no record: Next gathers a longer field while
// the buffer is refilled.
constexpr qint64 kChunk = 64 * 1024;

// ASCII bytes read the same in UTF-8 and Windows-1252, so decode need not try either for such a
// field.
bool isAscii(const QByteArray& raw)
{
    for (const char c : raw)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}
} // namespace

bool CsvRecordReader::Open(const QString& path, QString* error)
{
    Close();
    path_ = path;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be read: %2")
                         .arg(QDir::toNativeSeparators(path), file->errorString());
        return false;
    }
    // The device is taken over only once it is open, so after a failed open the reader stays
    // closed.
    device_ = std::move(file);
    start();
    return true;
}

void CsvRecordReader::Open(const QByteArray& bytes, const QString& name)
{
    Close();
    path_ = name;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    device_ = std::move(buffer);
    start();
}

void CsvRecordReader::start()
{
    fill();
    // This settles the encoding for the whole file: with the mark, decode no longer falls back to
    // AnsiText.
    utf8_ = buffer_.startsWith("\xEF\xBB\xBF");
    if (utf8_)
        pos_ = 3;
}

// Resets the reading state but leaves path_, which both forms of Open set anew. line_ goes back to
// 1, so a message that names a line must be built before this is called.
void CsvRecordReader::Close()
{
    device_.reset();
    buffer_.clear();
    pos_ = 0;
    line_ = 1;
    skipLineFeed_ = false;
    utf8_ = false;
}

// Drops the bytes already read and appends the next chunk; false when the device gives none. pos_
// is 0 afterwards even then, so a position taken before the call no longer holds. It is called
// only when the buffer is used up, so the buffer never holds more than one chunk.
bool CsvRecordReader::fill()
{
    if (!IsOpen())
        return false;
    if (pos_ > 0) {
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    const QByteArray more = device_->read(kChunk);
    if (more.isEmpty())
        return false;
    buffer_.append(more);
    return true;
}

bool CsvRecordReader::atEnd()
{
    return pos_ >= buffer_.size() && !fill();
}

QString CsvRecordReader::decode(const QByteArray& raw) const
{
    if (isAscii(raw))
        return QString::fromLatin1(raw);
    // A U+FEFF that begins a field is the field's own: the file's mark was passed over at its start.
    if (utf8_)
        return Utf8Text(raw);
    // Without a mark the choice is made field by field. The bytes 52 65 6E E9 20 are not valid
    // UTF-8, as E9 must be followed by continuation bytes, so the decoder reports an error and the
    // whole field goes to AnsiText.
    QStringDecoder utf8(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(raw);
    return utf8.hasError() ? AnsiText::Decode(raw) : text;
}

CsvRecordReader::Step CsvRecordReader::fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    Close();
    return Step::Failed;
}

CsvRecordReader::Step CsvRecordReader::Next(QStringList& fields, qint64& firstLine, QString* error)
{
    fields.clear();
    if (!IsOpen())
        return Step::End;
    const ImportLimits& limits = ImportLimits::Current();
    const QString name = QDir::toNativeSeparators(path_);
    // A character takes at most four bytes in UTF-8, so a field of more bytes than this is
    // certainly too long. Testing raw bytes stops a runaway field while it is being gathered;
    // endField makes the exact count after decoding.
    const qint64 maxFieldBytes = qint64(limits.maxCellChars) * 4;

    QByteArray field;
    bool quoted = false; // inside a quoted field
    bool atFieldStart = true; // nothing of the current field read yet
    bool recordStarted = false; // anything of this record read (an empty line has nothing)
    qint64 recordBytes = 0;
    qint64 quoteLine = 0;
    firstLine = line_;

    // On false nothing was appended, so fields.size() + 1 in tooLong is still the number of the
    // refused field, counted from 1.
    auto endField = [&]() -> bool {
        QString text = decode(field);
        if (text.size() > limits.maxCellChars)
            return false;
        fields.append(std::move(text));
        field.truncate(0); // keeps its room for the next field
        atFieldStart = true;
        return true;
    };
    auto tooLong = [&]() {
        return fail(error,
            QStringLiteral("Field %1 on line %2 of the file %3 holds more than %4 characters.")
                .arg(fields.size() + 1)
                .arg(firstLine)
                .arg(name)
                .arg(limits.maxCellChars));
    };

    for (;;) {
        // The last record needs no line break: what was gathered is returned now, and the next
        // call finds recordStarted false and returns End.
        if (atEnd()) {
            if (quoted)
                return fail(error,
                    QStringLiteral("The file %1 ends inside the quoted field that begins on line "
                                   "%2: its closing quotation mark is missing.")
                        .arg(name)
                        .arg(quoteLine));
            if (!recordStarted) {
                Close();
                return Step::End;
            }
            if (!endField())
                return tooLong();
            return Step::Record;
        }
        const char c = buffer_.at(pos_);
        // A CR ends a record without a look at what follows. An LF that comes next, often in the
        // next call, belongs to the same line break; taken by itself it would count as one more
        // line.
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (c == '\n') {
                ++pos_;
                continue;
            }
        }
        ++pos_;
        if (++recordBytes > limits.maxRecordBytes)
            return fail(error,
                QStringLiteral("The record that begins on line %1 of the file %2 is longer than %3 "
                               "bytes.")
                    .arg(firstLine)
                    .arg(name)
                    .arg(limits.maxRecordBytes));
        if (c == '\0')
            return fail(error,
                QStringLiteral("The file %1 is not a text file: line %2 holds a zero byte.").arg(name).arg(line_));
        if (quoted) {
            if (c == '"') {
                // The byte after a quotation mark decides what the mark means, so it is fetched
                // even from the next chunk. When there is none, the mark closed the last field,
                // and the atEnd branch returns the record.
                if (pos_ >= buffer_.size() && !fill()) {
                    quoted = false;
                    continue;
                }
                const char next = buffer_.at(pos_);
                if (next == '"') {
                    field.append('"');
                    ++pos_;
                    ++recordBytes;
                    continue;
                }
                if (next != ',' && next != '\n' && next != '\r')
                    return fail(error,
                        QStringLiteral("Line %1 of the file %2: field %3, quoted from line %4 on, has "
                                       "text after its closing quotation mark. Is a quotation mark "
                                       "missing, or one inside the field not written twice?")
                            .arg(line_)
                            .arg(name)
                            .arg(fields.size() + 1)
                            .arg(quoteLine));
                // next stays unread, and the loop then takes it as an ordinary separator. In
                // "a""b",c the doubled mark adds one mark, the mark before the comma ends the
                // quoting, and the comma ends the field a"b.
                quoted = false;
                continue;
            }
            if (c == '\n' || c == '\r') {
                // A line break inside quotes is part of the field; CR LF counts as one line.
                if (c == '\r' && (pos_ < buffer_.size() || fill()) && buffer_.at(pos_) == '\n') {
                    field.append('\r');
                    ++pos_;
                    ++recordBytes;
                    field.append('\n');
                } else {
                    field.append(c);
                }
                ++line_;
            } else {
                field.append(c);
            }
            if (field.size() > maxFieldBytes)
                return fail(error,
                    QStringLiteral("The quoted field that begins on line %1 of the file %2 runs past "
                                   "%3 characters: is its closing quotation mark missing?")
                        .arg(quoteLine)
                        .arg(name)
                        .arg(limits.maxCellChars));
            continue;
        }
        if (c == ',') {
            if (!endField())
                return tooLong();
            // The comma opens one more field, so a full list is already too many: with maxColumns
            // 3, a,b,c passes and a,b,c, is refused at its third comma.
            if (fields.size() >= limits.maxColumns)
                return fail(error,
                    QStringLiteral("Line %1 of the file %2 holds more than %3 fields.")
                        .arg(firstLine)
                        .arg(name)
                        .arg(limits.maxColumns));
            recordStarted = true; // a trailing comma still opens one more (empty) field
            continue;
        }
        if (c == '\n' || c == '\r') {
            ++line_;
            skipLineFeed_ = c == '\r';
            // Still false only when the line holds no byte at all; a line of one space, or of ""
            // alone, is a record with one field.
            if (!recordStarted) {
                firstLine = line_; // an empty line: skipped
                recordBytes = 0;
                continue;
            }
            if (!endField())
                return tooLong();
            return Step::Record;
        }
        recordStarted = true;
        // A quotation mark further on, as in 5" pipe, falls through and is kept as a plain byte.
        if (c == '"' && atFieldStart) {
            quoted = true;
            atFieldStart = false;
            quoteLine = line_;
            continue;
        }
        atFieldStart = false;
        // The plain bytes that follow in the buffer go into the field at once, up to the record's
        // limit: the byte past it is read above and refused there.
        qsizetype end = pos_;
        const qsizetype stop
            = qsizetype(std::min<qint64>(buffer_.size(), pos_ + (limits.maxRecordBytes - recordBytes)));
        // A quotation mark does not stop the run, since the field is known to be unquoted here. A
        // run cut off by the end of the buffer goes on in the next turn, with the byte that atEnd
        // brings in.
        while (end < stop) {
            const char b = buffer_.at(end);
            if (b == ',' || b == '\n' || b == '\r' || b == '\0')
                break;
            ++end;
        }
        field.append(c);
        field.append(buffer_.constData() + pos_, end - pos_);
        recordBytes += end - pos_;
        pos_ = end;
        if (field.size() > maxFieldBytes)
            return tooLong();
    }
}
