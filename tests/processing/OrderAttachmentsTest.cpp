/*
 * Saves order attachments and exports order documents into a chosen folder, then looks at what was
 * written, what was opened and what was said. Store puts an enveloped customer file in the
 * database; SaveAttachment or ExportXML fetches it by order ID, opens it under the current login
 * and writes into chosen_. What goes to the desktop is kept in desktop_.opened, so the tests can
 * tell an opened file from a folder that was merely shown.
 */
#include "processing/OrderAttachments.h"

#include "OrderIntakeFixture.h"
#include "app/DataFolder.h"
#include "data/cStoredDocument.h"
#include "support/TestSeams.h"

#include <QDirIterator>

namespace {

class OrderAttachmentsTest : public OrderIntakeTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first because the path is built on sDataFolder. The folder
        // lies two levels down, so a name such as "../../.bashrc", if followed, would land in the
        // data folder itself, where Everything lists it.
        OrderIntakeTest::SetUp();
        chosen_ = sDataFolder + QStringLiteral("picked/inner");
        QDir().mkpath(chosen_);
    }
    // The order's stored document: the customer's file enveloped, under the customer's name.
    void Store(const QString& orderId, const QString& docName, const QByteArray& attachment)
    {
        cTWKXMLDocs doc;
        doc.OrderID = orderId;
        doc.DocName = docName;
        doc.XMLSourceDoc = ExcelOrderFile(attachment, QStringLiteral("<OriginalFName>x</OriginalFName>"));
        doc.WhoStamp = QStringLiteral("ADMIN");
        // ExportXML builds its file name from this stamp.
        doc.DateStamp = QStringLiteral("2013-01-15 10:30:00");
        ASSERT_TRUE(twk().Insert(doc, RecordKind::XmlDoc, false)) << Said().toStdString();
    }
    // Everything under the data folder's parent, relative to it, so that a file written beside the
    // chosen folder shows.
    QStringList Everything() const
    {
        QStringList out;
        // Without the Hidden flag a file such as ".bashrc" would not be listed.
        QDirIterator it(sDataFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(sDataFolder).relativeFilePath(it.next());
        // The iterator promises no order, so the list is sorted to be comparable.
        out.sort();
        return out;
    }

    QString chosen_;
    TestDesktop desktop_;
};

TEST_P(OrderAttachmentsTest, AttachmentIsSavedUnderItsBareNameInsideTheChosenFolderAndOpened)
{
    struct Case
    {
        QString docName, saved;
    };
    // The name is cut to its last part, after either kind of slash. ".." leaves no usable name and
    // becomes "attachment".
    const std::vector<Case> cases {{QStringLiteral("recipients.xls"), QStringLiteral("recipients.xls")},
        {QStringLiteral("../../.bashrc"), QStringLiteral(".bashrc")},
        {QStringLiteral("C:\\Users\\ann\\..\\list.csv"), QStringLiteral("list.csv")},
        {QStringLiteral(".."), QStringLiteral("attachment")}};
    int order = 500;
    for (const Case& c : cases) {
        const QString id = QString::number(++order);
        Store(id, c.docName, "a,b\r\n1,2\r\n");
        // This run's claim on its working folder is taken before, not by the save.
        DataFolder::workFolder();
        const QStringList before = Everything();
        QString written;
        ASSERT_TRUE(OrderAttachments::SaveAttachment(id, QStringLiteral("excel"), chosen_, &written))
            << c.docName.toStdString() << Said().toStdString();
        EXPECT_EQ(written, chosen_ + QLatin1Char('/') + c.saved);
        EXPECT_EQ(readTestFile(written), QByteArray("a,b\r\n1,2\r\n"));
        // What remains after taking away the earlier listing is what the save added. It must be
        // the one file, with nothing left in a working folder or beside the chosen one.
        QStringList added = Everything();
        for (const QString& f : before)
            added.removeOne(f);
        EXPECT_EQ(added, QStringList {QStringLiteral("picked/inner/") + c.saved}) << c.docName.toStdString();
        EXPECT_EQ(desktop_.opened.last(), written);
        QFile::remove(written);
    }
    EXPECT_EQ(status_.disabled, 0);
}

TEST_P(OrderAttachmentsTest, CodeIsSavedAsDangerAndOnlyItsFolderShown)
{
    struct Case
    {
        const char* what;
        QString docName;
        QByteArray content;
    };
    // A telling name or telling content is enough by itself: "Setup.ExE" holds harmless text, and
    // "invoice.pdf" is caught by its bytes. The lengths are given where the content has zero
    // bytes, since a plain literal would end at the first of them.
    const std::vector<Case> cases {{"program by name", QStringLiteral("Setup.ExE"), "harmless"},
        {"program by content", QStringLiteral("invoice.pdf"), QByteArray("MZ\x90\0\3", 5)},
        {"script by content", QStringLiteral("notes.txt"), "#!/bin/sh\nrm -rf ~\n"},
        {"macro workbook by name", QStringLiteral("recipients.xlsm"), "PK"},
        {"macro workbook behind a plain name", QStringLiteral("recipients.xlsx"), "PK\3\4....xl/vbaProject.bin...."},
        {"old workbook with macros", QStringLiteral("recipients.xls"),
            QByteArray("\xD0\xCF\x11\xE0", 4) + QByteArray("_\0V\0B\0A\0_\0P\0R\0O\0J\0E\0C\0T\0", 24)}};
    int order = 600;
    for (const Case& c : cases) {
        const QString id = QString::number(++order);
        Store(id, c.docName, c.content);
        // Cleared so that the warning looked for below has to come from this case.
        prompter_.said.clear();
        QString written;
        ASSERT_TRUE(OrderAttachments::SaveAttachment(id, QStringLiteral("BTIN"), chosen_, &written)) << c.what;
        EXPECT_EQ(written, chosen_ + QLatin1Char('/') + c.docName + QStringLiteral(".danger")) << c.what;
        EXPECT_EQ(readTestFile(written), c.content) << c.what;
        EXPECT_EQ(desktop_.opened.last(), chosen_) << c.what;
        EXPECT_FALSE(QFileInfo(written).isExecutable()) << c.what;
        EXPECT_TRUE(Said().contains(QStringLiteral("WARNING THE FILE ATTACHMENT IS AN EXECUTABLE FILE."))) << c.what;
    }
    // Looks through all the openings of the test, not just the last one of each case.
    EXPECT_FALSE(desktop_.opened.filter(QStringLiteral(".danger")).size()) << "a risky file is never opened";
}

TEST_P(OrderAttachmentsTest, SaveRefusesWhatItCannotDoAndOverwritesNothing)
{
    // The order type is refused before the work starts, so no busy spell is counted.
    EXPECT_FALSE(OrderAttachments::SaveAttachment(QStringLiteral("700"), QStringLiteral("SOFTWARE"), chosen_));
    EXPECT_TRUE(Said().contains(QStringLiteral("Invalid Order Type. Order Type must be Excel or BTIN")));
    EXPECT_EQ(status_.busySpells, 0);

    EXPECT_FALSE(OrderAttachments::SaveAttachment(QStringLiteral("700"), QStringLiteral("EXCEL"), QString()));
    EXPECT_FALSE(OrderAttachments::SaveAttachment(QStringLiteral("700"), QStringLiteral("EXCEL"), chosen_));
    EXPECT_TRUE(Said().contains(QStringLiteral("has no stored document")));

    Store(QStringLiteral("701"), QStringLiteral("list.csv"), "new");
    writeTestFile(chosen_ + QStringLiteral("/list.csv"), "mine");
    EXPECT_FALSE(OrderAttachments::SaveAttachment(QStringLiteral("701"), QStringLiteral("EXCEL"), chosen_));
    EXPECT_EQ(readTestFile(chosen_ + QStringLiteral("/list.csv")), QByteArray("mine"));
    // The save does not get round the taken name by picking another: the folder still holds the
    // one file.
    EXPECT_EQ(QDir(chosen_).entryList(QDir::Files), QStringList {QStringLiteral("list.csv")});

    // Order 701 was stored under the right password, so the login is all that changed. The final
    // message is about decryption although "list.csv" is still in the way.
    sLoginPassword = QStringLiteral("wrong");
    EXPECT_FALSE(OrderAttachments::SaveAttachment(QStringLiteral("701"), QStringLiteral("EXCEL"), chosen_));
    EXPECT_TRUE(Said().endsWith(QStringLiteral("Failed to Decrypt XML Order File. Please try again.")));
    EXPECT_EQ(status_.disabled, 0);
}

TEST_P(OrderAttachmentsTest, ExportWritesOnlyTheOrderDocumentAndShowsTheFolder)
{
    Store(QStringLiteral("800"), QStringLiteral("Setup.exe"), "MZ");
    QString written;
    ASSERT_TRUE(OrderAttachments::ExportXML(QStringLiteral("800"), QStringLiteral("Excel"), chosen_, &written))
        << Said().toStdString();
    // The name is the order ID and the document's stamp with the month first: 2013-01-15 10:30:00
    // becomes "01152013103000". The attachment is not written out, yet its warning is still given
    // below.
    EXPECT_EQ(QDir(chosen_).entryList(QDir::Files), QStringList {QStringLiteral("800-01152013103000.xml")});
    EXPECT_TRUE(readTestFile(written).startsWith("<TWKDoc>\r\n<OriginalFName>x</OriginalFName>"));
    EXPECT_EQ(desktop_.opened, QStringList {chosen_});
    EXPECT_TRUE(TmpEntries().isEmpty());
    EXPECT_TRUE(Said().contains(OrderAttachments::kExecutableWarning));
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderAttachmentsTest, TestEngines(), TestEngineName);

} // namespace
