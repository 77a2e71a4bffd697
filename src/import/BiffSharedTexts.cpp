#include "import/BiffSharedTexts.h"

#include "import/ByteReads.h"

#include <algorithm>

using ByteReads::U16;

BiffSharedTexts::BiffSharedTexts(QByteArrayView stream, QByteArrayView first, qsizetype next)
    : stream_(stream)
    , piece_(first)
    , next_(next)
{ }

qint64 BiffSharedTexts::Read(const std::function<void(quint32 index, const QString& text)>& each)
{
    quint32 unique = 0;
    if (!read(4, nullptr) || !read(4, &unique))
        return -1;
    // Every text takes three bytes at least, and none lies beyond the stream.
    if (qint64(unique) * 3 > stream_.size())
        return -1;
    QString text;
    for (quint32 i = 0; i < unique; ++i) {
        quint32 count = 0, flags = 0, runs = 0, extra = 0;
        if (!read(2, &count) || !read(1, &flags))
            return -1;
        if ((flags & 0x08) && !read(2, &runs))
            return -1;
        if ((flags & 0x04) && !read(4, &extra))
            return -1;
        text.clear();
        if (!characters(count, flags & 0x01, each ? &text : nullptr) || !skip(qint64(runs) * 4) || !skip(extra))
            return -1;
        if (each)
            each(i, text);
    }
    return unique;
}

// Moves into the CONTINUE record that follows, if one does.
bool BiffSharedTexts::nextPiece()
{
    if (next_ + 4 > stream_.size() || U16(stream_, next_) != 0x003C)
        return false;
    const qsizetype length = U16(stream_, next_ + 2);
    if (next_ + 4 + length > stream_.size())
        return false;
    piece_ = stream_.sliced(next_ + 4, length);
    next_ += 4 + length;
    at_ = 0;
    return true;
}

// Little-endian bytes that may run over into the next record.
bool BiffSharedTexts::read(int bytes, quint32* value)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i) {
        while (at_ >= piece_.size())
            if (!nextPiece())
                return false;
        v |= quint32(quint8(piece_[at_++])) << (8 * i);
    }
    if (value)
        *value = v;
    return true;
}

bool BiffSharedTexts::skip(qint64 bytes)
{
    while (bytes > 0) {
        if (at_ >= piece_.size() && !nextPiece())
            return false;
        const qint64 step = std::min<qint64>(bytes, piece_.size() - at_);
        at_ += step;
        bytes -= step;
    }
    return true;
}

bool BiffSharedTexts::characters(qint64 count, bool wide, QString* text)
{
    while (count > 0) {
        if (at_ >= piece_.size()) {
            if (!nextPiece() || piece_.isEmpty())
                return false;
            wide = quint8(piece_[at_++]) & 0x01;
            continue;
        }
        const qint64 width = wide ? 2 : 1;
        const qint64 fit = std::min<qint64>(count, (piece_.size() - at_) / width);
        if (fit == 0)
            return false; // half a character before the record ends
        if (text)
            for (qint64 i = 0; i < fit; ++i)
                text->append(wide ? QChar(U16(piece_, at_ + 2 * i)) : QChar(quint8(piece_[at_ + i])));
        at_ += fit * width;
        count -= fit;
    }
    return true;
}
