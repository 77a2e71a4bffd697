#pragma once

#include <QByteArray>

// A self-signed certificate for 127.0.0.1 (and localhost), made at test time with a fresh key.
// It is its own authority: trusting it means naming its PEM in the CA file.
struct TestCertificate
{
    QByteArray certificatePem;
    QByteArray keyPem;

    static TestCertificate make(const char* commonName);
};
