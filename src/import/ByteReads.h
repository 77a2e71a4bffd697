#pragma once

#include <QByteArrayView>
#include <QtEndian>

// Little-endian numbers out of outside bytes: a read that does not lie wholly inside the bytes
// gives 0, so a length or offset a file lies about never leads outside its buffer.
namespace ByteReads {

inline quint8 U8(QByteArrayView b, qsizetype at)
{
    return at >= 0 && at < b.size() ? quint8(b[at]) : 0;
}

inline quint16 U16(QByteArrayView b, qsizetype at)
{
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.data() + at) : 0;
}

inline quint32 U32(QByteArrayView b, qsizetype at)
{
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.data() + at) : 0;
}

} // namespace ByteReads
