#include "app/cZip.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <zip.h>

namespace {

using Entries = std::map<QString, QByteArray>;

// What libzip itself reads from the archive: every entry with its content.
Entries listZip(const QString& path, const char* password = nullptr)
{
    Entries out;
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za) {
        ADD_FAILURE() << "libzip cannot open " << path.toStdString() << ": error " << error;
        return out;
    }
    if (password)
        zip_set_default_password(za, password);
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        QByteArray content(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        if (zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0)) {
            EXPECT_EQ(zip_fread(f, content.data(), st.size), static_cast<zip_int64_t>(st.size));
            zip_fclose(f);
        } else {
            content = "<unreadable>";
        }
        out[QString::fromUtf8(st.name)] = content;
    }
    zip_close(za);
    return out;
}

QStringList names(const Entries& entries)
{
    QStringList out;
    for (const auto& [name, content] : entries)
        out << name;
    return out;
}

class Zip : public testing::Test
{
protected:
    void SetUp() override
    {
        writeTestFile(folder("a.txt"), "alpha\n");
        writeTestFile(folder("b.log"), "bravo");
        writeTestFile(folder("c.txt"), "charlie");
    }
    QString folder(const QString& name = {}) const { return dir.filePath("package/" + name); }
    QString archive() const { return dir.filePath("package.zip"); }

    // The secure-file sending's job: every file of the package folder, by name.
    void packageJob(cZip& zip) const
    {
        zip.setZipFile(archive());
        zip.setEncrypt(false);
        zip.setAddComment(false);
        zip.setBasePath(folder());
        zip.ClearFileSpecs();
        zip.AddFileSpec("*");
        zip.setStoreFolderNames(true);
        zip.setRecurseSubDirs(false);
    }

    QTemporaryDir dir;
};

TEST(ZipSettings, StartValuesAndFileSpecs)
{
    cZip zip;
    EXPECT_EQ(zip.MessageLevel(), 2);
    EXPECT_FALSE(zip.StoreDirectories());
    EXPECT_FALSE(zip.StoreFolderNames());
    EXPECT_FALSE(zip.RecurseSubDirs());
    EXPECT_FALSE(zip.AllowAppend());
    EXPECT_TRUE(zip.Success());
    zip.setMessageLevel(5);
    EXPECT_EQ(zip.MessageLevel(), 2);
    zip.setMessageLevel(0);
    EXPECT_EQ(zip.MessageLevel(), 0);

    zip.AddFileSpec("one");
    zip.AddFileSpec("two");
    zip.AddFileSpec("three");
    EXPECT_EQ(zip.FileSpecCount(), 3);
    EXPECT_EQ(zip.FileSpec(2), "two");
    EXPECT_THROW(zip.FileSpec(0), std::out_of_range);
    EXPECT_THROW(zip.FileSpec(4), std::out_of_range);
    zip.ClearFileSpecs();
    EXPECT_EQ(zip.FileSpecCount(), 0);
}

TEST_F(Zip, PackageFolderOfThreeFilesIsListedByLibzip)
{
    cZip zip;
    QStringList progress;
    QObject::connect(&zip, &cZip::Progress, [&](int count, const QString& msg) {
        EXPECT_EQ(count, 1);
        progress << msg;
    });
    packageJob(zip);
    zip.Zip();
    ASSERT_TRUE(zip.Success()) << zip.LastError().toStdString();
    EXPECT_EQ(listZip(archive()), (Entries {{"a.txt", "alpha\n"}, {"b.log", "bravo"}, {"c.txt", "charlie"}}));
    EXPECT_EQ(progress, (QStringList {"  adding: a.txt", "  adding: b.log", "  adding: c.txt"}));
}

struct Selection
{
    const char* name;
    QStringList specs;
    bool folderNames;
    bool recurse;
    bool directories;
    bool hidden;
    QStringList expected;
};

class ZipSelection : public Zip, public testing::WithParamInterface<Selection>
{
};

TEST_P(ZipSelection, SwitchesShapeTheEntries)
{
    writeTestFile(folder("sub/d.txt"), "delta");
    writeTestFile(folder("sub/deeper/e.txt"), "echo");
    writeTestFile(folder(".hidden"), "secret");
    const Selection& s = GetParam();
    cZip zip;
    zip.setZipFile(archive());
    zip.setBasePath(folder());
    for (const QString& spec : s.specs)
        zip.AddFileSpec(spec);
    zip.setStoreFolderNames(s.folderNames);
    zip.setRecurseSubDirs(s.recurse);
    zip.setStoreDirectories(s.directories);
    zip.setIncludeSystemAndHiddenFiles(s.hidden);
    zip.Zip();
    ASSERT_TRUE(zip.Success()) << zip.LastError().toStdString();
    EXPECT_EQ(names(listZip(archive())), s.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZipSelection,
    testing::Values(Selection {"flat", {"*"}, true, false, false, false, {"a.txt", "b.log", "c.txt"}},
        Selection {"pattern", {"*.txt"}, true, false, false, false, {"a.txt", "c.txt"}},
        Selection {
            "recursive", {"*.txt"}, true, true, false, false, {"a.txt", "c.txt", "sub/d.txt", "sub/deeper/e.txt"}},
        Selection {"recursive without folder names", {"*.txt"}, false, true, false, false,
            {"a.txt", "c.txt", "d.txt", "e.txt"}},
        Selection {"folders stored", {"*"}, true, true, true, false,
            {"a.txt", "b.log", "c.txt", "sub/", "sub/d.txt", "sub/deeper/", "sub/deeper/e.txt"}},
        Selection {"hidden files", {"*"}, true, false, false, true, {".hidden", "a.txt", "b.log", "c.txt"}},
        Selection {"named file in a folder", {"sub/d.txt", "b.log"}, true, false, false, false, {"b.log", "sub/d.txt"}},
        Selection {"named folder, recursed", {"sub"}, true, true, false, false, {"sub/d.txt", "sub/deeper/e.txt"}},
        Selection {"one file matched twice", {"a.txt", "*.txt"}, true, false, false, false, {"a.txt", "c.txt"}}),
    [](const testing::TestParamInfo<Selection>& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// A missing source, an unwritable target, a clash of names or a stop by the owner: Success is
// False, LastError says why, and nothing is written (an existing archive stays as it was).
TEST_F(Zip, FailedJobsWriteNothing)
{
    writeTestFile(folder("sub/a.txt"), "another alpha");
    {
        cZip first;
        packageJob(first);
        first.Zip();
        ASSERT_TRUE(first.Success());
    }
    const QByteArray before = readTestFile(archive());

    struct Case
    {
        const char* name;
        std::function<void(cZip&)> setUp;
        cZip::Result result;
    };
    const Case cases[] = {
        {"missing file", [](cZip& z) { z.AddFileSpec("missing.txt"); }, cZip::SourceUnreadable},
        {"missing base folder", [&](cZip& z) { z.setBasePath(dir.filePath("nowhere")); }, cZip::SourceUnreadable},
        {"nothing matches",
            [](cZip& z) {
                z.ClearFileSpecs();
                z.AddFileSpec("*.pdf");
            },
            cZip::NothingMatched},
        {"names clash",
            [](cZip& z) {
                z.setStoreFolderNames(false);
                z.setRecurseSubDirs(true);
            },
            cZip::DuplicateName},
        {"stopped", [](cZip& z) { QObject::connect(&z, &cZip::Cancel, [](const QString&, bool& c) { c = true; }); },
            cZip::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cZip zip;
        packageJob(zip);
        c.setUp(zip);
        zip.Zip();
        EXPECT_FALSE(zip.Success());
        EXPECT_EQ(zip.LastResult(), c.result);
        EXPECT_FALSE(zip.LastError().isEmpty());
        EXPECT_EQ(readTestFile(archive()), before);
    }

    cZip unwritable;
    packageJob(unwritable);
    unwritable.setZipFile(dir.filePath("no/such/folder/out.zip"));
    unwritable.Zip();
    EXPECT_FALSE(unwritable.Success());
    EXPECT_EQ(unwritable.LastResult(), cZip::ArchiveUnwritable);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"package.zip"});
}

TEST_F(Zip, AppendKeepsEntriesOtherwiseTheArchiveIsReplaced)
{
    cZip zip;
    packageJob(zip);
    zip.Zip();
    writeTestFile(folder("new.txt"), "new");
    zip.ClearFileSpecs();
    zip.AddFileSpec("new.txt");

    zip.setAllowAppend(true);
    zip.Zip();
    ASSERT_TRUE(zip.Success());
    EXPECT_EQ(names(listZip(archive())), (QStringList {"a.txt", "b.log", "c.txt", "new.txt"}));

    zip.setAllowAppend(false);
    zip.Zip();
    ASSERT_TRUE(zip.Success());
    EXPECT_EQ(names(listZip(archive())), QStringList {"new.txt"});
}

TEST_F(Zip, UpdateAndFreshenReplaceOnlyOlderEntries)
{
    cZip zip;
    packageJob(zip);
    zip.ClearFileSpecs();
    zip.AddFileSpec("a.txt");
    zip.AddFileSpec("b.log");
    zip.Zip();
    ASSERT_TRUE(zip.Success());

    // a.txt changes and is newer; b.log changes but keeps an older time; c.txt is new.
    writeTestFile(folder("a.txt"), "alpha 2");
    writeTestFile(folder("b.log"), "bravo 2");
    QFile b(folder("b.log"));
    ASSERT_TRUE(b.open(QIODevice::ReadWrite));
    b.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    b.close();
    QFile a(folder("a.txt"));
    ASSERT_TRUE(a.open(QIODevice::ReadWrite));
    a.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    a.close();
    zip.AddFileSpec("c.txt");

    zip.setFreshenFiles(true);
    zip.Zip();
    ASSERT_TRUE(zip.Success()) << zip.LastError().toStdString();
    EXPECT_EQ(listZip(archive()), (Entries {{"a.txt", "alpha 2"}, {"b.log", "bravo"}}));

    zip.setFreshenFiles(false);
    zip.setUpdateOnlyIfNewer(true);
    zip.Zip();
    ASSERT_TRUE(zip.Success());
    EXPECT_EQ(listZip(archive()), (Entries {{"a.txt", "alpha 2"}, {"b.log", "bravo"}, {"c.txt", "charlie"}}));
}

TEST_F(Zip, DeleteRemovesMatchingEntriesAndLeavesSuccessAlone)
{
    cZip zip;
    packageJob(zip);
    zip.Zip();
    ASSERT_TRUE(zip.Success());

    zip.ClearFileSpecs();
    zip.AddFileSpec("missing.txt");
    zip.Zip();
    ASSERT_FALSE(zip.Success());

    zip.ClearFileSpecs();
    zip.AddFileSpec("*.txt");
    EXPECT_TRUE(zip.Delete());
    EXPECT_FALSE(zip.Success());
    EXPECT_EQ(names(listZip(archive())), QStringList {"b.log"});
    EXPECT_FALSE(zip.Delete()); // nothing left to match
    EXPECT_EQ(names(listZip(archive())), QStringList {"b.log"});
}

TEST_F(Zip, EncryptedEntriesNeedThePasswordAskedTwice)
{
    cZip zip;
    packageJob(zip);
    zip.setEncrypt(true);
    zip.setAddComment(true);
    QList<bool> confirms;
    QObject::connect(&zip, &cZip::PasswordRequest, [&](QString& pw, int max, bool confirm, bool&) {
        EXPECT_EQ(max, cZip::kMaxPasswordLength);
        confirms << confirm;
        pw = "  package pw  ";
    });
    QObject::connect(&zip, &cZip::CommentRequest, [](QString& comment, bool&) { comment = "Tarnwick package"; });
    zip.Zip();
    ASSERT_TRUE(zip.Success()) << zip.LastError().toStdString();
    EXPECT_EQ(confirms, (QList<bool> {false, true}));
    EXPECT_EQ(listZip(archive(), "wrong")["a.txt"], "<unreadable>");
    EXPECT_EQ(listZip(archive(), "package pw")["a.txt"], "alpha\n");

    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive()).constData(), ZIP_RDONLY, &error);
    ASSERT_TRUE(za);
    zip_stat_t st;
    zip_stat(za, "a.txt", 0, &st);
    EXPECT_EQ(st.encryption_method, ZIP_EM_AES_256);
    EXPECT_STREQ(zip_get_archive_comment(za, nullptr, 0), "Tarnwick package");
    zip_close(za);
}

TEST_F(Zip, RefusedPasswordStopsTheJobAndEveryLaterQuestion)
{
    for (bool viaCancel : {false, true}) {
        cZip zip;
        packageJob(zip);
        zip.setEncrypt(true);
        zip.setAddComment(true);
        int asked = 0, comments = 0;
        QObject::connect(&zip, &cZip::PasswordRequest, [&](QString& pw, int, bool, bool& cancel) {
            ++asked;
            pw = viaCancel ? "given" : "   ";
            cancel = viaCancel;
        });
        QObject::connect(&zip, &cZip::CommentRequest, [&](QString&, bool&) { ++comments; });
        zip.Zip();
        EXPECT_FALSE(zip.Success());
        EXPECT_EQ(zip.LastResult(), cZip::PasswordRefused);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(comments, 0);
        EXPECT_FALSE(QFile::exists(archive()));
    }
}

TEST_F(Zip, LineEndsOfTextFilesOnly)
{
    writeTestFile(folder("a.txt"), "one\r\ntwo\nthree");
    writeTestFile(folder("b.log"), QByteArray("bin\r\n\0ary", 9));
    cZip zip;
    packageJob(zip);
    zip.setConvertCRLFToLF(true);
    zip.Zip();
    ASSERT_TRUE(zip.Success());
    Entries entries = listZip(archive());
    EXPECT_EQ(entries["a.txt"], "one\ntwo\nthree");
    EXPECT_EQ(entries["b.log"], QByteArray("bin\r\n\0ary", 9));

    zip.setConvertCRLFToLF(false);
    zip.setConvertLFToCRLF(true);
    zip.Zip();
    ASSERT_TRUE(zip.Success());
    EXPECT_EQ(listZip(archive())["a.txt"], "one\r\ntwo\r\nthree");
}

TEST_F(Zip, QuietLevelSaysNothing)
{
    cZip zip;
    packageJob(zip);
    zip.setMessageLevel(1);
    int said = 0;
    QObject::connect(&zip, &cZip::Progress, [&](int, const QString&) { ++said; });
    zip.Zip();
    ASSERT_TRUE(zip.Success());
    EXPECT_EQ(said, 0);
}

} // namespace
