#pragma once

#include <QByteArray>
#include <QString>

// The processing side's key pair, made once for a test suite (making one takes a moment). Its
// public key goes into a data folder as the service's key, and an order envelope sealed with it is
// opened as the processing side opens it.
class ProcessingSideKeys
{
public:
    static void make();
    static void release();
    // Copies the public key into the data folder as "public.key".
    static bool installPublicKey(const QString& dataFolder);

    struct Opened
    {
        QString head; // the envelope's first line, which carries the CryptID
        QByteArray document; // empty when the envelope cannot be opened
    };
    // The document between the envelope's Payload tags, unsealed and decrypted with the private
    // key; workFile is written on the way.
    static Opened open(const QByteArray& envelope, const QString& workFile);
};
