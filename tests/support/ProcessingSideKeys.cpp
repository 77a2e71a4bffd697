#include "support/ProcessingSideKeys.h"

#include "app/Cipher.h"
#include "app/KeyPair.h"
#include "app/TextHelpers.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

namespace {

const QString kPassPhrase = QStringLiteral("processing side");
QTemporaryDir* keys = nullptr;

} // namespace

void ProcessingSideKeys::make()
{
    keys = new QTemporaryDir;
    KeyPair::generate(
        keys->filePath(QStringLiteral("public.key")), keys->filePath(QStringLiteral("private.key")), kPassPhrase);
}

void ProcessingSideKeys::release()
{
    delete keys;
    keys = nullptr;
}

bool ProcessingSideKeys::installPublicKey(const QString& dataFolder)
{
    return keys && QFile::copy(keys->filePath(QStringLiteral("public.key")), dataFolder + QStringLiteral("public.key"));
}

ProcessingSideKeys::Opened ProcessingSideKeys::open(const QByteArray& envelope, const QString& workFile)
{
    Opened out;
    const QList<QByteArray> lines = envelope.split('\n');
    out.head = QString::fromLatin1(lines.value(0));
    QByteArray payload;
    bool inPayload = false;
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.contains("</Payload>"))
            break;
        if (inPayload)
            payload += line + "\r\n";
        if (line.endsWith("<Payload>"))
            inPayload = true;
    }
    writeTestFile(workFile, payload);
    QString key;
    if (keys && Base64ToFile(workFile)
        && UnsealTransmittalKey(GetTagValue(out.head, QStringLiteral("CryptID")),
            keys->filePath(QStringLiteral("private.key")), kPassPhrase, key)
        && DecryptTransmittalFile(workFile, key))
        out.document = readTestFile(workFile);
    return out;
}
