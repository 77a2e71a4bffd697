#include "app/StatusReporter.h"
#include "xml/cImportXML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstring>
#include <optional>
#include <vector>

// The chunker works on the document's lines as bytes: its markers are plain ASCII, and every line
// it copies goes into a chunk exactly as the document holds it.

namespace {

constexpr QByteArrayView kCompany = "<Company>";
constexpr QByteArrayView kBatch = "<Batch>";
constexpr QByteArrayView kBatchEnd = "</Batch>";
constexpr QByteArrayView kRecipient = "<Recipient>";
constexpr QByteArrayView kRecipientEnd = "</Recipient>";
constexpr QByteArrayView kLineEnd = "\r\n";
constexpr QByteArrayView kRoot = "<TWKDoc>";

// Chunking failures: what went wrong, for "ChunkError: <number>-<description>".
struct ChunkFailure
{
    QString description;
};

QByteArray trimBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.sliced(begin, end - begin).toByteArray();
}

// The document read line by line, the line ends (CR LF, LF or CR) taken off. Reads in large
// blocks and hands each line over in the caller's buffer, which keeps its room from line to line.
class LineReader
{
public:
    explicit LineReader(const QString& path)
        : file_(path)
    { }
    bool open() { return file_.open(QIODevice::ReadOnly); }
    QString errorString() const { return file_.errorString(); }

    bool next(QByteArray& line)
    {
        qsizetype end = buffer_.indexOf('\n', pos_);
        while (end < 0 && !eof_) {
            buffer_.remove(0, pos_);
            pos_ = 0;
            const qsizetype had = buffer_.size();
            buffer_.resize(had + kBlock);
            const qint64 got = file_.read(buffer_.data() + had, kBlock);
            buffer_.resize(had + qMax<qint64>(got, 0));
            eof_ = got <= 0;
            end = buffer_.indexOf('\n', had);
        }
        if (end < 0) {
            if (pos_ >= buffer_.size())
                return false;
            end = buffer_.size(); // the last line, with no line end
        }
        qsizetype length = end - pos_;
        const char* start = buffer_.constData() + pos_;
        while (length > 0 && (start[length - 1] == '\r' || start[length - 1] == '\n'))
            --length;
        line.resize(length);
        std::memcpy(line.data(), start, size_t(length));
        pos_ = qMin(end + 1, buffer_.size());
        if (++count_ % 4096 == 0)
            StatusReporter::current().ProcessEvents();
        return true;
    }

private:
    static constexpr qint64 kBlock = 1 << 20;
    QFile file_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool eof_ = false;
    qint64 count_ = 0;
};

// One chunk file being written; created anew, replacing a file of the same name.
class ChunkWriter
{
public:
    bool open(const QString& path)
    {
        file_.close();
        file_.setFileName(path);
        QFile::remove(path);
        return file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    bool isOpen() const { return file_.isOpen(); }
    void write(QByteArrayView text) { ok_ = file_.write(text.data(), text.size()) == text.size() && ok_; }
    void writeLine(QByteArrayView text)
    {
        write(text);
        write(kLineEnd);
    }
    // False when a write or the close failed.
    bool close()
    {
        if (!file_.isOpen())
            return ok_;
        ok_ = file_.flush() && ok_;
        file_.close();
        return ok_;
    }
    QString errorString() const { return file_.errorString(); }

private:
    QFile file_;
    bool ok_ = true;
};

// The chunker's passes over one document.
class Chunker
{
public:
    Chunker(const QString& document, int chunkSize)
        : document_(document)
        , chunkSize_(chunkSize)
    { }

    std::optional<ChunkFailure> run()
    {
        for (auto pass : {&Chunker::companyPass, &Chunker::batchListPass, &Chunker::batchFilePass}) {
            if (auto failure = (this->*pass)())
                return failure;
        }
        for (int k = 0; k < batchFiles_; ++k)
            if (auto failure = recipientPass(k))
                return failure;
        return std::nullopt;
    }

    int batchFiles() const { return batchFiles_; }
    int fullChunks() const { return fullChunks_; }
    const QStringList& recipientChunks() const { return recipientChunks_; }

private:
    std::optional<ChunkFailure> openDocument(LineReader& reader) const
    {
        if (!reader.open())
            return ChunkFailure {QStringLiteral("%1 cannot be read: %2").arg(document_, reader.errorString())};
        return std::nullopt;
    }

    static ChunkFailure writeFailure(const ChunkWriter& out)
    {
        return ChunkFailure {QStringLiteral("A chunk file cannot be written: %1").arg(out.errorString())};
    }

    std::optional<ChunkFailure> open(ChunkWriter& out, const QString& path) const
    {
        if (!out.open(path))
            return writeFailure(out);
        return std::nullopt;
    }

    // The company element with its fields, up to the first batch.
    std::optional<ChunkFailure> companyPass()
    {
        LineReader in(document_);
        if (auto failure = openDocument(in))
            return failure;
        ChunkWriter out;
        QByteArray line;
        bool inCompany = false;
        bool sawBatch = false;
        while (in.next(line)) {
            if (!inCompany) {
                const qsizetype at = line.indexOf(kCompany);
                if (at < 0)
                    continue;
                if (auto failure = open(out, cImportXML::CompanyChunkName(document_)))
                    return failure;
                companyHeader_ = trimBlanks(QByteArrayView(line).sliced(at));
                out.writeLine(kRoot.toByteArray() + companyHeader_);
                inCompany = true;
                continue;
            }
            const qsizetype at = line.indexOf(kBatch);
            if (at >= 0) {
                const QByteArray before = trimBlanks(QByteArrayView(line).first(at));
                companyHeader_ += before;
                if (!before.isEmpty())
                    out.writeLine(before);
                sawBatch = true;
                break;
            }
            if (!line.isEmpty()) {
                out.writeLine(line);
                companyHeader_ += line;
            }
        }
        if (!inCompany)
            return ChunkFailure {QStringLiteral("The document holds no company.")};
        if (!sawBatch)
            return ChunkFailure {QStringLiteral("The document holds no batch.")};
        out.writeLine("</Company></TWKDoc>");
        if (!out.close())
            return writeFailure(out);
        return std::nullopt;
    }

    // The company with every batch and its fields, no recipient; collects each batch's header.
    std::optional<ChunkFailure> batchListPass()
    {
        LineReader in(document_);
        if (auto failure = openDocument(in))
            return failure;
        ChunkWriter out;
        QByteArray line;
        bool inBatchHead = false;
        // The batch's fields end at its first recipient, or at its end when it has none.
        auto endHead = [&](qsizetype at) {
            const QByteArray before = trimBlanks(QByteArrayView(line).first(at));
            batchHeaders_.back() += before + kLineEnd.toByteArray();
            out.writeLine(before + kBatchEnd.toByteArray());
            inBatchHead = false;
        };
        while (in.next(line)) {
            qsizetype at = line.indexOf(kBatch);
            if (at >= 0) {
                const QByteArray start = trimBlanks(QByteArrayView(line).sliced(at));
                batchHeaders_.push_back(kRoot.toByteArray() + companyHeader_ + start);
                batchStarts_.push_back(kRoot.toByteArray() + companyHeader_ + start);
                if (!out.isOpen()) {
                    if (auto failure = open(out, cImportXML::BatchListName(document_)))
                        return failure;
                    out.writeLine(batchHeaders_.back());
                } else {
                    out.writeLine(start);
                }
                inBatchHead = true;
                continue;
            }
            if (!inBatchHead)
                continue;
            if ((at = line.indexOf(kRecipient)) >= 0)
                endHead(at);
            else if ((at = line.indexOf(kBatchEnd)) >= 0)
                endHead(at);
            else if (!line.isEmpty()) {
                out.writeLine(line);
                batchHeaders_.back() += line;
            }
        }
        if (batchHeaders_.empty())
            return ChunkFailure {QStringLiteral("The document holds no batch.")};
        if (inBatchHead)
            return ChunkFailure {QStringLiteral("The document's last batch has no end.")};
        out.writeLine("</Company></TWKDoc>");
        if (!out.close())
            return writeFailure(out);
        return std::nullopt;
    }

    // One file per batch: the company and batch start, then the batch's lines to its end.
    std::optional<ChunkFailure> batchFilePass()
    {
        LineReader in(document_);
        if (auto failure = openDocument(in))
            return failure;
        ChunkWriter out;
        QByteArray line;
        while (in.next(line)) {
            const qsizetype start = line.indexOf(kBatch);
            if (start >= 0) {
                if (out.isOpen() || size_t(batchFiles_) >= batchStarts_.size())
                    return ChunkFailure {QStringLiteral("A batch of the document has no end.")};
                if (auto failure = open(out, cImportXML::BatchFileName(document_, batchFiles_)))
                    return failure;
                out.writeLine(batchStarts_[size_t(batchFiles_)]);
                continue;
            }
            if (!out.isOpen())
                continue;
            const qsizetype end = line.indexOf(kBatchEnd);
            if (end >= 0) {
                out.writeLine(trimBlanks(QByteArrayView(line).first(end + kBatchEnd.size())));
                out.writeLine("</Company></TWKDoc>");
                if (!out.close())
                    return writeFailure(out);
                ++batchFiles_;
            } else if (!line.isEmpty()) {
                out.writeLine(line);
            }
        }
        if (out.isOpen())
            return ChunkFailure {QStringLiteral("A batch of the document has no end.")};
        return std::nullopt;
    }

    // Batch k's recipients, at most chunkSize_ to a chunk, each chunk under the batch's header.
    std::optional<ChunkFailure> recipientPass(int k)
    {
        LineReader in(cImportXML::BatchFileName(document_, k));
        if (!in.open())
            return ChunkFailure {QStringLiteral("A chunk file cannot be read: %1").arg(in.errorString())};
        ChunkWriter out;
        QByteArray line;
        int m = 0;
        int count = 0;
        bool inRecipient = false;
        while (in.next(line)) {
            qsizetype at = line.indexOf(kRecipient);
            if (at >= 0) {
                if (out.isOpen() && count >= chunkSize_) {
                    out.writeLine("</Batch></Company></TWKDoc>");
                    if (!out.close())
                        return writeFailure(out);
                    ++m;
                    ++fullChunks_;
                    count = 0;
                }
                if (!out.isOpen()) {
                    const QString path = cImportXML::RecipientChunkName(document_, k, m);
                    if (auto failure = open(out, path))
                        return failure;
                    recipientChunks_ << path;
                    out.write(batchHeaders_[size_t(k)]);
                }
                out.writeLine(trimBlanks(QByteArrayView(line).sliced(at)));
                ++count;
                inRecipient = true;
            } else if ((at = line.indexOf(kRecipientEnd)) >= 0) {
                out.writeLine(trimBlanks(QByteArrayView(line).first(at + kRecipientEnd.size())));
                inRecipient = false;
            } else if (inRecipient && !line.isEmpty()) {
                out.writeLine(line);
            }
        }
        if (out.isOpen()) {
            out.writeLine("</Batch></Company></TWKDoc>");
            if (!out.close())
                return writeFailure(out);
        }
        return std::nullopt;
    }

    QString document_;
    int chunkSize_;
    QByteArray companyHeader_; // the company start line and its fields, without the root
    std::vector<QByteArray> batchStarts_; // root, company header and batch start line, per batch
    std::vector<QByteArray> batchHeaders_; // the same with the batch's fields and a line end
    int batchFiles_ = 0;
    int fullChunks_ = 0;
    QStringList recipientChunks_;
};

} // namespace

QString cImportXML::CompanyChunkName(const QString& sFile)
{
    return sFile + QStringLiteral(".chunk-Company");
}

QString cImportXML::BatchListName(const QString& sFile)
{
    return sFile + QStringLiteral(".chunk-Batches");
}

QString cImportXML::BatchFileName(const QString& sFile, int batch)
{
    return sFile + QStringLiteral(".chunk-Batches-") + QString::number(batch);
}

QString cImportXML::RecipientChunkName(const QString& sFile, int batch, int chunk)
{
    return sFile + QStringLiteral(".Chunk-Recipient-%1-%2").arg(batch).arg(chunk);
}

QString cImportXML::ChunkInputFile(const QString& sFile, int iChunkSize)
{
    DeleteChunkFiles(sFile);
    recipientChunks_.clear();
    Chunker chunker(sFile, qMax(1, iChunkSize));
    if (const auto failure = chunker.run()) {
        LastError = QStringLiteral("ChunkError: %1-%2 ChunkFiles()").arg(ErrorNumber).arg(failure->description);
        // A half-made set of chunks must never be taken for the document by a later run.
        DeleteChunkFiles(sFile);
        StatusReporter::current().SetStatusText(QString());
        return QString();
    }
    recipientChunks_ = chunker.recipientChunks();
    return QStringLiteral("%1/%2").arg(chunker.batchFiles() - 1).arg(chunker.fullChunks());
}

void cImportXML::DeleteChunkFiles(const QString& sFile) const
{
    static const QRegularExpression chunkName(
        QStringLiteral(R"(\.(chunk-Company|chunk-Batches|chunk-Batches-\d+|Chunk-Recipient-\d+-\d+)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QFileInfo document(sFile);
    QDir folder = document.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!chunkName.match(name).hasMatch())
            continue;
        if (!TWKOrderID.isEmpty() && !name.contains(TWKOrderID))
            continue;
        QFile::remove(folder.filePath(name));
    }
}
