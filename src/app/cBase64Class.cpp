#include "app/cBase64Class.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reverse table: the 6-bit value of each alphabet character, 0 for every other byte, and a mark
// on "=" and CR, the two characters the decoder may drop.
constexpr unsigned char kDropMark = 0x80;
constexpr std::array<unsigned char, 256> kReverse = [] {
    std::array<unsigned char, 256> t {};
    for (unsigned char i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(kAlphabet[i])] = i;
    t['='] = kDropMark;
    t['\r'] = kDropMark;
    return t;
}();

inline void encodeGroup(const unsigned char* in, char* out)
{
    const unsigned v = (unsigned(in[0]) << 16) | (unsigned(in[1]) << 8) | in[2];
    out[0] = kAlphabet[v >> 18];
    out[1] = kAlphabet[(v >> 12) & 63];
    out[2] = kAlphabet[(v >> 6) & 63];
    out[3] = kAlphabet[v & 63];
}

} // namespace

QString cBase64Class::EncodeString(const QString& Text) const
{
    return QString::fromLatin1(EncodeByteArray(Text.toLatin1()));
}

QByteArray cBase64Class::EncodeByteArray(const QByteArray& Data) const
{
    const qsizetype n = Data.size();
    if (n == 0)
        return {};
    const qsizetype chars = (n + 2) / 3 * 4;
    const qsizetype lines = (chars + kLineLength - 1) / kLineLength;
    QByteArray out(chars + 2 * (lines - 1), Qt::Uninitialized);

    const auto* in = reinterpret_cast<const unsigned char*>(Data.constData());
    const unsigned char* const end = in + n;
    char* o = out.data();
    // Whole lines first: 19 groups of 3 bytes make one 76-character line.
    while (end - in > kBytesPerLine) {
        for (int g = 0; g < kBytesPerLine / 3; ++g, in += 3, o += 4)
            encodeGroup(in, o);
        *o++ = '\r';
        *o++ = '\n';
    }
    for (; end - in >= 3; in += 3, o += 4)
        encodeGroup(in, o);
    if (end - in == 1) {
        const unsigned v = unsigned(in[0]) << 16;
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = '=';
        *o++ = '=';
    } else if (end - in == 2) {
        const unsigned v = (unsigned(in[0]) << 16) | (unsigned(in[1]) << 8);
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = '=';
    }
    return out;
}

QString cBase64Class::DecodeToString(const QString& EncodedText) const
{
    return QString::fromLatin1(DecodeToByteArray(EncodedText));
}

QByteArray cBase64Class::DecodeToByteArray(const QString& EncodedText) const
{
    return DecodeToByteArray(EncodedText.toLatin1());
}

QByteArray cBase64Class::DecodeToByteArray(const QByteArray& EncodedText) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(EncodedText.constData());
    const unsigned char* const end = p + EncodedText.size();
    QByteArray out(EncodedText.size() / 4 * 3 + 2, Qt::Uninitialized);
    auto* o = reinterpret_cast<unsigned char*>(out.data());

    unsigned acc = 0;
    int count = 0;
    while (p < end) {
        // Fast path: four plain characters in a row.
        if (count == 0 && end - p >= 4) {
            const unsigned char a = kReverse[p[0]], b = kReverse[p[1]], c = kReverse[p[2]], d = kReverse[p[3]];
            if (((a | b | c | d) & kDropMark) == 0) {
                const unsigned v = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6) | d;
                o[0] = static_cast<unsigned char>(v >> 16);
                o[1] = static_cast<unsigned char>(v >> 8);
                o[2] = static_cast<unsigned char>(v);
                o += 3;
                p += 4;
                continue;
            }
        }
        const unsigned char ch = *p++;
        unsigned char v = kReverse[ch];
        if (v & kDropMark) {
            if (ch == '=')
                continue;
            if (p < end && *p == '\n') { // a CR LF pair
                ++p;
                continue;
            }
            v = 0; // a lone CR is just another character outside the alphabet
        }
        acc = (acc << 6) | v;
        if (++count == 4) {
            o[0] = static_cast<unsigned char>(acc >> 16);
            o[1] = static_cast<unsigned char>(acc >> 8);
            o[2] = static_cast<unsigned char>(acc);
            o += 3;
            acc = 0;
            count = 0;
        }
    }
    if (count == 2) {
        *o++ = static_cast<unsigned char>(acc >> 4);
    } else if (count == 3) {
        *o++ = static_cast<unsigned char>(acc >> 10);
        *o++ = static_cast<unsigned char>(acc >> 2);
    }
    out.truncate(o - reinterpret_cast<unsigned char*>(out.data()));
    return out;
}
