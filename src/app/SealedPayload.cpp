/*
 * Clear bytes go to the hash and the cipher; the cipher's callback passes sealed bytes to the line
 * writer, which gathers them into groups, encodes each and hands it to the output.
 */
#include "app/SealedPayload.h"

#include "app/cBase64Class.h"

namespace {

// A thousand lines at a time: the codec breaks them with CR LF, the group gets its last one.
constexpr qsizetype kGroup = cBase64Class::kBytesPerLine * 1024;

} // namespace

void Base64Lines::write(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        if (pending_.capacity() < kGroup)
            pending_.reserve(kGroup);
        const qsizetype take = std::min<qsizetype>(bytes.size(), kGroup - pending_.size());
        pending_.append(bytes.first(take));
        bytes = bytes.sliced(take);
        // A full group is a multiple of 57 bytes, hence of three, so no Base64 padding appears
        // mid-stream.
        if (pending_.size() == kGroup)
            flush();
    }
}

void Base64Lines::finish()
{
    if (!pending_.isEmpty())
        flush();
}

void Base64Lines::flush()
{
    out_(cBase64Class().EncodeByteArray(pending_) + "\r\n");
    pending_.resize(0);
}

SealedPayload::SealedPayload(QByteArrayView transmittalKey, Base64Lines::Output out)
    : lines_(std::move(out))
    , cipher_(CipherFile::deriveKey(transmittalKey, CipherFile::Kind::Transmittal),
          [this](QByteArrayView sealed) { lines_.write(sealed); })
{ }

void SealedPayload::write(QByteArrayView plain)
{
    hash_.add(plain);
    cipher_.write(plain);
}

QString SealedPayload::finish()
{
    // The cipher ends first, since its last bytes may still reach lines_ through the callback.
    cipher_.finish();
    lines_.finish();
    return QString::fromLatin1(hash_.result().toBase64());
}
