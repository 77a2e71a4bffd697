/*
 * Opens received order files and checks the result, the messages and what is left on disk.
 * GetProcessingKey gets the pass phrase from the current login; with it DecryptOrderFile and
 * DecryptOrderAttachment open the key in the CryptID tag, and that key opens the Payload. The
 * result goes to the path Target gives, and a file of that name with "BINENC" added must be gone
 * afterwards, whether the opening worked or not.
 */
#include "OrderIntakeFixture.h"
#include "processing/mTWKProcessing.h"

namespace {

class OrderDecryption : public OrderIntakeTest
{
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = sDataFolder + name;
        writeTestFile(path, bytes);
        return path;
    }
    QString Target() const { return sDataFolder + QStringLiteral("order.xml"); }
};

TEST_P(OrderDecryption, ProcessingKeyNeedsALoginAndAnAssignedKey)
{
    // The call takes no arguments and depends on the login password and the current user, so the
    // steps below change one of these at a time.
    EXPECT_EQ(GetProcessingKey(), kProcessingKey);

    sLoginPassword.clear();
    EXPECT_EQ(GetProcessingKey(), QString());
    EXPECT_TRUE(
        Said().contains(QStringLiteral("User authentication must be enabled to decrypt files! Decryption WILL FAIL!")));

    sLoginPassword = QStringLiteral("another password");
    EXPECT_EQ(GetProcessingKey(), QString()) << "a key sealed under another password opens nothing";

    // The right password is put back, so the empty result for CLERK comes from the user having no
    // key.
    sLoginPassword = kLoginPassword;
    twk().CurrentUser.UserID = QStringLiteral("CLERK");
    EXPECT_EQ(GetProcessingKey(), QString());
    EXPECT_TRUE(Said().contains(QStringLiteral("You do not have an encrypted processing key assigned!")));
}

TEST_P(OrderDecryption, OrderFileOpensToTheCustomersDocumentOverLeftovers)
{
    AddCompany(Company(QStringLiteral("PAYER1")));
    AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099INT"), 1,
        [](cBatch& b) { b.Recipient->SysValidated = QStringLiteral("Y"); });
    // The same company is generated twice: with false the file is the plain document, with true
    // the enveloped one. The plain bytes are what opening the second file must give.
    TransmittalFile plain;
    ASSERT_TRUE(GenerateTransmittalFile(QStringLiteral("PAYER1"), 0, 0, false, plain));
    const QByteArray document = readTestFile(sXMLTransFolder + plain.FileName);
    TransmittalFile order;
    ASSERT_TRUE(GenerateTransmittalFile(QStringLiteral("PAYER1"), 0, 0, true, order));
    // As the service hands it on: tag lines before the envelope.
    const QString source = Write(QStringLiteral("received.xml"),
        "<TWKDoc>\r\n<UserID>ann</UserID>\r\n" + readTestFile(sXMLTransFolder + order.FileName) + "\r\n</TWKDoc>\r\n");
    // Kept to show that decrypting leaves the received file unchanged.
    const QByteArray sourceBytes = readTestFile(source);
    // Files from an earlier run stand at both names used. The first must be replaced in full and
    // the second must be gone at the end.
    Write(QStringLiteral("order.xml"), "left over");
    Write(QStringLiteral("order.xmlBINENC"), "left over");

    ASSERT_TRUE(DecryptOrderFile(source, Target(), kProcessingKey)) << Said().toStdString();
    EXPECT_EQ(readTestFile(Target()), document);
    EXPECT_FALSE(QFile::exists(Target() + QStringLiteral("BINENC")));
    EXPECT_EQ(readTestFile(source), sourceBytes);
}

TEST_P(OrderDecryption, AttachmentOrderGivesInnerDocumentAndAttachment)
{
    // The length covers eleven characters of text and three bytes that are not text; all fourteen
    // must come back unchanged.
    const QByteArray attachment("col1,col2\r\n\x01\x02\xff", 14);
    const QString source = Write(QStringLiteral("received.xml"),
        ExcelOrderFile(attachment, QStringLiteral("<OriginalFName>a.csv</OriginalFName>")));

    ASSERT_TRUE(DecryptOrderAttachment(source, Target(), kProcessingKey)) << Said().toStdString();
    EXPECT_TRUE(readTestFile(Target()).startsWith("<TWKDoc>\r\n<OriginalFName>a.csv</OriginalFName>"));
    // The attachment is written beside the inner document, under the target's name with
    // ".attachment" added.
    EXPECT_EQ(readTestFile(Target() + QStringLiteral(".attachment")), attachment);
    EXPECT_FALSE(QFile::exists(Target() + QStringLiteral("BINENC")));
}

TEST_P(OrderDecryption, DamagedEnvelopesAreRefusedWithTheirMessage)
{
    // Sealed properly but without the marker, so it opens with the right pass phrase and is
    // refused after that. sealedKey below has the marker and lets a case get as far as the
    // payload.
    const QByteArray sealedPlainKey
        = KeyPair::seal(sDataFolder + QStringLiteral("public.key"), QByteArray("no marker in this key")).toBase64();
    const QByteArray sealedKey = KeyPair::seal(
        sDataFolder + QStringLiteral("public.key"), (MakeRandomKey() + TransmittalKeyMarker()).toLatin1())
                                     .toBase64();
    struct Case
    {
        const char* name;
        QByteArray file;
        QString passPhrase;
        QString said;
    };
    // The cases stop at different stages: finding CryptID, opening its key, checking the marker,
    // and reading the payload. The text in said is a part of the message, as it is looked for with
    // contains().
    const QList<Case> cases {
        {"no CryptID", "<TWKEnvelope><Payload>\r\nAAAA\r\n</Payload>", kProcessingKey,
            QStringLiteral("Failed to get CryptID. Please confirm this is a valid XML document and try again!")},
        {"empty CryptID", "<CryptID></CryptID><Payload>\r\nAAAA\r\n</Payload>", kProcessingKey,
            QStringLiteral("Failed to get CryptID.")},
        {"CryptID closed on the next line", "<CryptID>" + sealedKey + "\r\n</CryptID><Payload>\r\n</Payload>",
            kProcessingKey, QStringLiteral("|Decrypt Error|")},
        {"key without the marker", "<CryptID>" + sealedPlainKey + "</CryptID><Payload>\r\nAAAA\r\n</Payload>",
            kProcessingKey, QStringLiteral("Invalid Decryption Key!")},
        {"wrong pass phrase", "<CryptID>" + sealedKey + "</CryptID><Payload>\r\nAAAA\r\n</Payload>",
            QStringLiteral("wrong"), QStringLiteral("Check your password and try again.")},
        {"no Payload", "<CryptID>" + sealedKey + "</CryptID>\r\n", kProcessingKey, QStringLiteral("|Decrypt Error|")},
        {"payload not ours", "<CryptID>" + sealedKey + "</CryptID><Payload>\r\nAAAAAAAA\r\n</Payload>", kProcessingKey,
            QStringLiteral("|Decrypt Error|")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages and the target of the case before are cleared away, so neither can pass for
        // a result of this one.
        prompter_.said.clear();
        QFile::remove(Target());
        const QString source = Write(QStringLiteral("received.xml"), c.file);
        EXPECT_FALSE(DecryptOrderFile(source, Target(), c.passPhrase));
        EXPECT_TRUE(Said().contains(c.said)) << Said().toStdString();
        EXPECT_EQ(readTestFile(source), c.file);
        EXPECT_FALSE(QFile::exists(Target() + QStringLiteral("BINENC")));
    }
    prompter_.said.clear();
    // A source that does not exist is refused with a message of its own, before any envelope is
    // looked at.
    EXPECT_FALSE(DecryptOrderFile(sDataFolder + QStringLiteral("missing.xml"), Target(), kProcessingKey));
    EXPECT_TRUE(Said().contains(QStringLiteral("Base File or Destination file is not specified")));
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderDecryption, TestEngines(), TestEngineName);

} // namespace
