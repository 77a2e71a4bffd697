#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text files exchanged with the service (program documents, envelopes, request files) are
// Windows-1252, one byte per character. A character the code page cannot hold is written as "?".
namespace AnsiText {

QByteArray Encode(QStringView text);
QString Decode(QByteArrayView bytes);

} // namespace AnsiText
