#pragma once

#include "app/AnsiText.h"
#include "app/Cipher.h"
#include "app/CipherFile.h"
#include "app/DataFolder.h"
#include "app/KeyPair.h"
#include "app/TextHelpers.h"
#include "data/DefaultSwitches.h"
#include "data/UserAdmin.h"
#include "support/FakeProcessingService.h"
#include "support/ReversingCipher.h"
#include "xml/DocumentFixture.h"
#include "xml/mXMlGen.h"

#include <QDir>
#include <QFile>
#include <QHash>

// The operator's workstation on each engine: the processing key pair in the data folder, the
// operator logged in with a processing key sealed under the login password, and the fake service.
// Orders are made the way customers make them: the program's own order file for software orders,
// and an enveloped attachment for Excel orders. The fake serves each order's file behind the tag
// block the test gives, so the test knows the received file byte for byte.
class OrderIntakeTest : public DocumentTest
{
protected:
    static inline const QString kProcessingKey = QStringLiteral("processing-key-2012");
    static inline const QString kLoginPassword = QStringLiteral("operator's password");

    static void SetUpTestSuite()
    {
        keys_ = new QTemporaryDir;
        KeyPair::generate(keys_->filePath(QStringLiteral("public.key")), keys_->filePath(QStringLiteral("private.key")),
            kProcessingKey);
    }
    static void TearDownTestSuite()
    {
        delete keys_;
        keys_ = nullptr;
    }

    void SetUp() override
    {
        DocumentTest::SetUp();
        for (const char* name : {"public.key", "private.key"})
            ASSERT_TRUE(QFile::copy(keys_->filePath(QLatin1String(name)), sDataFolder + QLatin1String(name)));
        qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "3000");
        fake.use();
        fake.setHandler(QStringLiteral("GetOrder"), [this](const FakeProcessingService::Request& r) {
            if (GetTagValue(r.xml, QStringLiteral("PrePay")) == QLatin1String("Y"))
                return prepayReplies_.value(GetTagValue(r.xml, QStringLiteral("OrderID")));
            return replies_.value(GetTagValue(r.xml, QStringLiteral("OrderID")));
        });
        AssignKey(kProcessingKey);
        sLoginPassword = kLoginPassword;
    }
    void TearDown() override
    {
        sLoginPassword.clear();
        twk().SetCardCipher(nullptr);
        qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
        DocumentTest::TearDown();
    }

    // The operator's "-PKEY" row, sealing key under the login password.
    void AssignKey(const QString& key)
    {
        ASSERT_TRUE(DefaultSwitches::Store(UserAdmin::ProcessingKeyID(twk().CurrentUser.UserID),
            EncryptWithKey(key, kLoginPassword), QStringLiteral("Key"), false));
    }

    // The tag block the service puts before the customer's file.
    static QString Tags(const QString& userID, const QString& firstName, const QString& price)
    {
        return QStringLiteral("<UserID>") + userID + QStringLiteral("</UserID><FirstName>") + firstName
            + QStringLiteral("</FirstName><LastName>Smith</LastName><Address1>1 Main St</Address1><Address2></Address2>"
                             "<City>Springfield</City><State>IL</State><ZipCode>62701</ZipCode><Country>US</Country>"
                             "<PhoneNumber>2175550100</PhoneNumber><FaxNumber></FaxNumber><PrintMail>Y</PrintMail>"
                             "<SecureFileDeliv>N</SecureFileDeliv><DateStamp>2013-01-15 10:30:00</DateStamp>"
                             "<TTLPrices>")
            + price + QStringLiteral("</TTLPrices>");
    }

    // Puts an order in the service's pending list, served as the tag block and the file.
    QByteArray Serve(const QString& orderID, const QString& type, const QString& tags, const QByteArray& file)
    {
        FakeProcessingService::Order order;
        order.orderId = orderID;
        order.submissionType = type;
        order.price = QStringLiteral("3.00");
        fake.addPendingOrder(order);
        replies_[orderID] = "<TWKDoc>\r\n" + AnsiText::Encode(tags) + "\r\n" + file + "\r\n</TWKDoc>\r\n";
        return replies_[orderID];
    }
    void ServePrePay(const QString& orderID, const QString& reply)
    {
        FakeProcessingService::Order order;
        order.orderId = orderID;
        order.submissionType = QStringLiteral("PREPAY");
        fake.addPendingOrder(order);
        prepayReplies_[orderID] = AnsiText::Encode(reply);
    }

    // A customer's company with three validated recipients, and its encrypted order file.
    QByteArray SoftwareOrderFile()
    {
        AddCompany(Company(QStringLiteral("PAYER1")));
        const auto validated = [](cBatch& b) { b.Recipient->SysValidated = QStringLiteral("Y"); };
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 1, validated);
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 2, validated);
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1098E"), 1, validated);
        TransmittalFile order;
        EXPECT_TRUE(GenerateTransmittalFile(QStringLiteral("PAYER1"), 1, 0, true, order));
        const QString path = sXMLTransFolder + order.FileName;
        const QByteArray bytes = readTestFile(path);
        QFile::remove(path);
        return bytes;
    }

    // An Excel order as the service hands it on: the customer's file in the Document element of
    // an inner document, enciphered under a transmittal key sealed with public.key.
    QByteArray ExcelOrderFile(const QByteArray& attachment, const QString& orderTags)
    {
        const QString work = sDataFolder + QStringLiteral("excel-order");
        writeTestFile(work, attachment);
        EXPECT_TRUE(FileToBase64(work));
        const QByteArray inner = "<TWKDoc>\r\n" + AnsiText::Encode(orderTags) + "\r\n<Document>\r\n"
            + readTestFile(work) + "</Document>\r\n</TWKDoc>\r\n";
        writeTestFile(work, inner);
        const QString key = MakeRandomKey() + TransmittalKeyMarker();
        CipherFile::encrypt(work, work, key.toLatin1(), CipherFile::Kind::Transmittal);
        EXPECT_TRUE(FileToBase64(work));
        const QByteArray sealed = KeyPair::seal(sDataFolder + QStringLiteral("public.key"), key.toLatin1()).toBase64();
        const QByteArray envelope = "<TWKEnvelope><RecipientCount>0</RecipientCount><CryptID>" + sealed
            + "</CryptID><Encrypted>\r\n" + readTestFile(work) + "</Encrypted></TWKEnvelope>";
        QFile::remove(work);
        return envelope;
    }

    // What this run's working folder holds (files and folders).
    QStringList TmpEntries() const
    {
        return QDir(DataFolder::workFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    int Requests(const QString& action) const
    {
        int n = 0;
        for (const FakeProcessingService::Request& r : fake.requests())
            n += r.action == action;
        return n;
    }
    QString Said() const { return prompter_.said.join(u'\n'); }

    FakeProcessingService fake;

private:
    QHash<QString, QByteArray> replies_;
    QHash<QString, QByteArray> prepayReplies_;
    static inline QTemporaryDir* keys_ = nullptr;
};
