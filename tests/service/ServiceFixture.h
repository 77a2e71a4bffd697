#pragma once

#include "app/AppGlobals.h"
#include "app/DataFolder.h"
#include "data/cTWK.h"
#include "support/FakeProcessingService.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A data folder of its own, the fake service in use, a short time-out, a contact block with
// characters that need escaping and one outside ASCII, and recorded prompts and status texts.
class ServiceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedDataFolder_ = sDataFolder;
        sDataFolder = dir_.path() + QLatin1Char('/');
        qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "1500");
        fake.use();
        cRegistration& reg = cTWK::Instance().Registration;
        savedRegistration_ = reg;
        reg = cRegistration();
        reg.EmailAddr = QStringLiteral("ann@example.com");
        reg.FirstName = QStringLiteral("Ann & Bo");
        reg.LastName = QStringLiteral("Smith");
        reg.City = QStringLiteral("Montr\u00e9al");
    }

    void TearDown() override
    {
        cTWK::Instance().Registration = savedRegistration_;
        sDataFolder = savedDataFolder_;
        qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
    }

    // The contact block the fixture's registration gives.
    static QString contactBlock()
    {
        return QStringLiteral("<EmailAddr>ann@example.com</EmailAddr>\r\n<FirstName>Ann &amp; Bo</FirstName>\r\n"
                              "<LastName>Smith</LastName>\r\n<Address1></Address1>\r\n<Address2></Address2>\r\n"
                              "<City>Montr\u00e9al</City>\r\n<State></State>\r\n<ZipCode></ZipCode>\r\n"
                              "<TelephoneNumber></TelephoneNumber>\r\n<FaxNumber></FaxNumber>\r\n");
    }

    // Files the exchange left in this run's working folder.
    QStringList tmpFiles() const { return QDir(DataFolder::workFolder()).entryList(QDir::Files); }

    QString file(const QString& name, const QByteArray& content) const
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    TempDir dir_;
    FakeProcessingService fake;
    TestPrompter prompter;
    TestStatus status;

private:
    QString savedDataFolder_;
    cRegistration savedRegistration_;
};
