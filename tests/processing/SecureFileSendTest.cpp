/*
 * Exercises sending an operator's files to a customer: they are copied into a dated folder under
 * PackageRoot(), zipped when there are several, encrypted, uploaded to a fake service and noted on
 * the order. Tests create sources with Source, build a valid request with Ask, alter it where
 * needed and call Send. The upload is then decrypted and compared with the plain file that Outcome
 * names. Failure tests check the message and that no note is written, and the last test covers
 * emptying the package root. The fixture's set clock makes package names predictable.
 */
#include "processing/SecureFileSend.h"

#include "app/Cipher.h"
#include "app/TextHelpers.h"
#include "support/FakeProcessingService.h"
#include "support/SmallDisk.h"
#include "xml/DocumentFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Every entry of an archive with its content, as libzip reads it.
std::map<QString, QByteArray> Entries(const QString& path)
{
    std::map<QString, QByteArray> out;
    int error = 0;
    // ZIP_CHECKCONS makes libzip apply stricter consistency checks, so a damaged archive fails
    // here. The empty map returned then also fails the caller's comparison.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za) {
        ADD_FAILURE() << "not an archive: " << path.toStdString();
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        // The buffer starts uninitialized, so the read below must return exactly st.size bytes or
        // the content would hold garbage.
        QByteArray content(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        EXPECT_EQ(zip_fread(f, content.data(), st.size), static_cast<zip_int64_t>(st.size));
        zip_fclose(f);
        // Keyed by name, so the order of entries in the archive does not affect a comparison.
        out[QString::fromUtf8(st.name)] = content;
    }
    zip_close(za);
    return out;
}

class SecureFileSendTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "3000");
        fake.use();
        // Both time formats come from this moment: 03052013140709 in package names and 2013-03-05
        // 14:07:09 in the XML.
        clock_.set(QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9)));
        // Send does not create the root itself; a missing one is refused with its own message, as
        // StopsWithItsMessageAndSendsNothing checks.
        QDir().mkpath(SecureFileSend::PackageRoot());
    }
    void TearDown() override
    {
        qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
        DocumentTest::TearDown();
    }

    // A file of the operator's, outside the data folder.
    QString Source(const QString& name, const QByteArray& content)
    {
        const QString path = sources_.filePath(name);
        // The name may include a subfolder, such as other/f.txt, which lets two sources share one
        // file name.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // f is closed as the function returns, so the content is flushed before the caller uses
        // the path.
        return path;
    }
    // Gives a request that passes the checks, so a test that changes one field knows which change
    // caused the result.
    SecureFileSend::Request Ask(const QStringList& files)
    {
        SecureFileSend::Request r;
        r.orderId = QStringLiteral("1234");
        r.toName = QStringLiteral("Ann Smith");
        r.toEMail = QStringLiteral("ann@example.com");
        // Decrypted repeats this password literally, so the two must change together. Its < & >
        // also show whether the XML is escaped.
        r.password = r.confirm = QStringLiteral("file pass <&>");
        r.message = QStringLiteral("Your corrected forms");
        r.files = files;
        return r;
    }
    bool Send(const SecureFileSend::Request& r, SecureFileSend::Outcome* outcome = nullptr)
    {
        return SecureFileSend::Send(
            r,
            [this](const QString& id, const QString& text) {
                notes << id + QStringLiteral("|") + text;
                return noteWorks;
            },
            outcome);
    }
    // DecryptFile works on paths, so the uploaded bytes go through files in sources_. A wrong
    // password or a failed decryption shows up as a test failure here.
    QByteArray Decrypted(const QByteArray& encrypted)
    {
        const QString enc = sources_.filePath(QStringLiteral("received.enc"));
        QFile f(enc);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(encrypted);
        // Closing flushes the buffered bytes; without it DecryptFile could read a short file.
        f.close();
        const QString plain = sources_.filePath(QStringLiteral("received"));
        EXPECT_TRUE(DecryptFile(enc, plain, QStringLiteral("file pass <&>")));
        QFile p(plain);
        EXPECT_TRUE(p.open(QIODevice::ReadOnly));
        return p.readAll();
    }

    FakeProcessingService fake;
    // Removed together with the fixture, so paths from Source are valid only within one test.
    QTemporaryDir sources_;
    QStringList notes;
    bool noteWorks = true;
};

TEST_P(SecureFileSendTest, ThreeFilesGoAsOneEncryptedArchiveWithTheirElementsAndAreNoted)
{
    // The sources lie in different folders, but the archive must hold bare file names. At 70000
    // bytes the last one exceeds 64 KiB, so a copy that stopped after one block of that size would
    // be noticed.
    const QStringList files {Source(QStringLiteral("a/1099.pdf"), "pdf bytes"),
        Source(QStringLiteral("b/list.csv"), "x,y\r\n"),
        Source(QStringLiteral("c/readme.txt"), QByteArray(70000, 'r'))};
    SecureFileSend::Outcome out;
    ASSERT_TRUE(Send(Ask(files), &out)) << prompter_.said.join('\n').toStdString();

    // Order id, a dash, then month, day, year and time: 2013-03-05 14:07:09 gives 03052013140709.
    const QString package = QStringLiteral("1234-03052013140709");
    EXPECT_EQ(out.packageName, package);
    EXPECT_EQ(out.sentFile, SecureFileSend::PackageRoot() + package + QStringLiteral(".zip"));
    ASSERT_EQ(fake.secureFiles().size(), 1);
    const FakeProcessingService::Request sent = fake.secureFiles().front();
    const std::map<QString, QByteArray> entries = Entries(out.sentFile);
    const std::map<QString, QByteArray> expected {{QStringLiteral("1099.pdf"), "pdf bytes"},
        {QStringLiteral("list.csv"), "x,y\r\n"}, {QStringLiteral("readme.txt"), QByteArray(70000, 'r')}};
    EXPECT_EQ(entries, expected);
    QFile zip(out.sentFile);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    // Ties the upload to the archive inspected above: once decrypted, it must match the zip on
    // disk byte for byte.
    EXPECT_EQ(Decrypted(sent.file), zip.readAll());

    // The password is expected in escaped form because GetTagValue returns the tag's text without
    // unescaping it. FileSize is the size of the plain zip, not of the encrypted upload.
    const std::vector<std::pair<const char*, QString>> elements {{"ToEMail", QStringLiteral("ann@example.com")},
        {"ToName", QStringLiteral("Ann Smith")}, {"FromName", QStringLiteral("Support")},
        {"UserName", QStringLiteral("ann@example.com")}, {"Password", QStringLiteral("file pass &lt;&amp;&gt;")},
        {"RealFileName", package + QStringLiteral(".zip")}, {"Type", QStringLiteral("SECTWKFILE")},
        {"DateAdded", QStringLiteral("2013-03-05 14:07:09")}, {"Purged", QStringLiteral("N")},
        {"FileSize", QString::number(QFileInfo(out.sentFile).size())},
        {"UserComment", QStringLiteral("Your corrected forms")}, {"OrderID", QStringLiteral("1234")},
        {"DateStamp", QStringLiteral("2013-03-05 14:07:09")}};
    for (const auto& [name, value] : elements)
        EXPECT_EQ(GetTagValue(sent.xml, QLatin1String(name)), value) << name;
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.front(),
        QStringLiteral("1234|Secure order file [") + package
            + QStringLiteral(
                "] submitted succesfully to customer ann@example.com. For your refernce the base order file "
                "encrypted is [")
            + out.sentFile + QStringLiteral("]."));
    EXPECT_EQ(status_.disabled, 0);
    EXPECT_TRUE(prompter_.said.join('\n').contains(QStringLiteral("Secure file transmission complete!")));
}

// The package keeps the customer's files in the clear until the next Send: its folder and the
// copies are the owner's only, though the sources are readable by others and the umask allows it.
TEST_P(SecureFileSendTest, PackageFolderAndCopiesAreOwnerOnly)
{
    // The umask is process-wide. 022 leaves group and others their read permission, so owner-only
    // modes have to come from the code under test.
    const mode_t previous = umask(022);
    const QStringList files {
        Source(QStringLiteral("a/tins.csv"), "123456789,Ann\r\n"), Source(QStringLiteral("b/more.csv"), "x")};
    for (const QString& file : files)
        ASSERT_NE(QFileInfo(file).permissions() & QFile::ReadOther, 0) << "the source is readable by others";
    SecureFileSend::Outcome out;
    // The result is kept and asserted only after the umask is restored, since a failing ASSERT
    // leaves the test at once.
    const bool sent = Send(Ask(files), &out);
    umask(previous);
    ASSERT_TRUE(sent) << prompter_.said.join('\n').toStdString();
    const QString folder = SecureFileSend::PackageRoot() + out.packageName;
    // In Qt's flags the last two hex digits are group and others. A file of mode 0644 gives
    // 0x6644, and masking that with 0x0077 leaves 0x0044, which would fail.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0) << "the package folder";
    // Hidden files are listed too, so a stray temporary file would break the count. Two entries
    // also show that the zip lies beside this folder, not in it.
    const QFileInfoList copies = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(copies.size(), 2);
    for (const QFileInfo& copy : copies)
        EXPECT_EQ(copy.permissions() & 0x0077, 0) << copy.fileName().toStdString();
    EXPECT_EQ(QFileInfo(out.sentFile).permissions() & 0x0077, 0) << "the archive";
}

TEST_P(SecureFileSendTest, OneFileIsSentAsItsOwnCopyWithoutAnArchive)
{
    // The empty entry is skipped, which leaves one file and therefore no archive.
    SecureFileSend::Request r = Ask({QString(), Source(QStringLiteral("only.pdf"), "just me")});
    // Without an order id, the package name starts with SecureFolder instead.
    r.orderId.clear();
    SecureFileSend::Outcome out;
    ASSERT_TRUE(Send(r, &out)) << prompter_.said.join('\n').toStdString();
    // With a single file, sentFile is the copy inside the package folder, and RealFileName is the
    // file's own name.
    EXPECT_EQ(out.sentFile, SecureFileSend::PackageRoot() + QStringLiteral("SecureFolder-03052013140709/only.pdf"));
    const FakeProcessingService::Request sent = fake.secureFiles().front();
    EXPECT_EQ(GetTagValue(sent.xml, QStringLiteral("RealFileName")), QStringLiteral("only.pdf"));
    EXPECT_EQ(GetTagValue(sent.xml, QStringLiteral("FileSize")), QStringLiteral("7"));
    EXPECT_EQ(Decrypted(sent.file), QByteArray("just me"));
}

TEST_P(SecureFileSendTest, StopsWithItsMessageAndSendsNothing)
{
    const QString file = Source(QStringLiteral("f.txt"), "f");
    // One way to spoil a valid request, with the text the operator must then see.
    struct Case
    {
        const char* what;
        std::function<void(SecureFileSend::Request&)> change;
        QString message;
    };
    // The differing confirmation changes only one letter's case, so the comparison must be
    // case-sensitive. The id "1000\n" matters because a regular expression's $ also matches before
    // a final line end. The last case adds other/f.txt to f.txt: both would be copied to the same
    // name in one folder.
    const std::vector<Case> cases {
        {"no password", [](auto& r) { r.password = r.confirm = QString(); },
            QStringLiteral("Password must be specified.")},
        {"confirm differs", [](auto& r) { r.confirm = QStringLiteral("File pass <&>"); },
            QStringLiteral("Password and confirm password must match.")},
        {"file gone", [&](auto& r) { r.files << sources_.filePath(QStringLiteral("gone.txt")); },
            QStringLiteral("File no longer exists!")},
        {"no file", [](auto& r) { r.files.clear(); }, QStringLiteral("Unable to encrypt file, please try again.")},
        {"an order id that is a path", [](auto& r) { r.orderId = QStringLiteral("../../Outside"); },
            QStringLiteral("\"../../Outside\" is not an order number of the service.")},
        {"an order id with a line end after its digits", [](auto& r) { r.orderId = QStringLiteral("1000\n"); },
            QStringLiteral("\"1000\n\" is not an order number of the service.")},
        {"two files of one name", [&](auto& r) { r.files << Source(QStringLiteral("other/f.txt"), "g"); },
            QStringLiteral("Two of the files are named f.txt: rename one and send again.")},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so an earlier case's message cannot satisfy the check below.
        prompter_.said.clear();
        SecureFileSend::Request r = Ask({file});
        c.change(r);
        EXPECT_FALSE(Send(r)) << c.what;
        EXPECT_TRUE(prompter_.said.join('\n').contains(c.message)) << c.what;
        EXPECT_EQ(status_.disabled, 0) << c.what;
    }
    // Joined to the root, the id ../../Outside would lead two folders up, so that is where a stray
    // folder or zip is looked for.
    EXPECT_TRUE(QDir(SecureFileSend::PackageRoot() + QStringLiteral("../.."))
                    .entryList({QStringLiteral("Outside*")})
                    .isEmpty());
    EXPECT_TRUE(QDir(SecureFileSend::PackageRoot()).entryList({QStringLiteral("1000*")}, QDir::AllEntries).isEmpty());
    // Done last because the cases above need the root. The request sent next is otherwise valid,
    // so only the missing folder can stop it.
    QDir(SecureFileSend::PackageRoot()).removeRecursively();
    EXPECT_FALSE(Send(Ask({file})));
    EXPECT_TRUE(prompter_.said.join('\n').contains(QStringLiteral("SecPackage Dir does not exist!")));
    // Checked once for all the refusals above, the missing root included.
    EXPECT_TRUE(fake.secureFiles().isEmpty());
    EXPECT_TRUE(notes.isEmpty());
}

// An error reply is told as such; a reply that cannot be read at all as the fatal error of the
// submission, with the error icon.
TEST_P(SecureFileSendTest, FailedUploadWritesNoNote)
{
    using Fault = FakeProcessingService::Fault;
    const std::pair<Fault, QString> cases[] = {
        {Fault::ErrorReply, QStringLiteral("info||Error: 5001-The request could not be processed")},
        {Fault::MalformedXml, QStringLiteral("error||Fatal Error submitting file....")},
    };
    for (const auto& [fault, said] : cases) {
        fake.setFault(fault);
        prompter_.said.clear();
        // Both rounds have the same order id and time, hence the same package name, so what the
        // first failure leaves behind must not block the second.
        EXPECT_FALSE(Send(Ask({Source(QStringLiteral("f.txt"), "f")})));
        // The whole list is compared, so exactly one message may appear, and the part before ||
        // must match as well.
        EXPECT_EQ(prompter_.said, QStringList({said}));
        EXPECT_TRUE(notes.isEmpty());
        EXPECT_EQ(status_.disabled, 0);
    }
}

// A copy the data folder's disk has no room for is the send's fatal error: said with the error icon,
// and the package folder is removed with the copies already made in it.
TEST_P(SecureFileSendTest, FailedCopyRemovesThePackageFolder)
{
    SmallDisk disk(16384);
    // Skipping leaves the test here, before the global data folder is changed.
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString saved = sDataFolder;
    sDataFolder = disk.path() + u'/';
    // PackageRoot() follows sDataFolder, so the root has to be made again on the small disk.
    ASSERT_TRUE(QDir().mkpath(SecureFileSend::PackageRoot()));
    prompter_.said.clear();
    // The one-byte file is listed before the 256 KiB one, so a finished copy can already be in the
    // folder when room runs out.
    EXPECT_FALSE(Send(Ask(
        {Source(QStringLiteral("small.txt"), "s"), Source(QStringLiteral("big.pdf"), QByteArray(256 * 1024, 'b'))})));
    EXPECT_EQ(prompter_.said, QStringList({QStringLiteral("error||Fatal Error submitting file....")}));
    // Hidden entries count too, so a partly written file under a hidden name would also fail this.
    EXPECT_EQ(QDir(SecureFileSend::PackageRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
    EXPECT_EQ(status_.disabled, 0);
    EXPECT_TRUE(fake.secureFiles().isEmpty());
    EXPECT_TRUE(notes.isEmpty());
    // Put back while disk still exists, so the global does not go on naming a folder on it.
    sDataFolder = saved;
}

TEST_P(SecureFileSendTest, ClearingThePackageRootKeepsProgramsOnlyAndLeavesLinkedFoldersAlone)
{
    const QString root = SecureFileSend::PackageRoot();
    const QString outside = Source(QStringLiteral("keep/precious.txt"), "mine");
    // Only the last extension counts, in either case: Setup.EXE and tool.exe stay, while
    // old.zip.enc and the hidden file go.
    for (const char* name : {"old.zip", "old.zip.enc", "Setup.EXE", "tool.exe", ".hidden"}) {
        QFile f(root + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A read-only file has to be removed like the others.
    QFile::setPermissions(root + QStringLiteral("old.zip"), QFileDevice::ReadOwner);
    // The nested folder makes sure that clearing goes deeper than one level.
    QDir().mkpath(root + QStringLiteral("1234-01012013000000/sub"));
    // The link points to the folder holding precious.txt. Clearing must remove the link itself
    // without following it, or the operator's own file would be deleted.
    ASSERT_TRUE(QFile::link(QFileInfo(outside).path(), root + QStringLiteral("linked")));

    SecureFileSend::ClearFolder(root);
    // QDir::System makes broken links show up as well, so nothing left over is missed by the
    // listing.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
        (QStringList {QStringLiteral("Setup.EXE"), QStringLiteral("tool.exe")}));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

// TEST_P bodies run only through an instantiation like this one, once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, SecureFileSendTest, TestEngines(), TestEngineName);

} // namespace
