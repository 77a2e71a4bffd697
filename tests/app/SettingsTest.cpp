/*
 * Exercises the INI and registry settings classes, with a TempDataFolder alive for the whole of
 * each test. The INI tests write twk.ini through writeIni and read it through ini, which builds a
 * new cInifile for each lookup, so a value read back can't come from the object that set it. The
 * registry tests keep one cRegistry whose section, value name and type stay set between calls, so
 * the order of the setters decides which value a check touches.
 */
#include "app/cInifile.h"
#include "app/cRegistry.h"
#include "data/DBConnect.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// QFile does not create missing directories, so the folder is made first. The file is closed when
// f goes out of scope on return, so the text is on disk before a reader opens the path.
QString writeIni(const TempDataFolder& folder, const QByteArray& text)
{
    QDir().mkpath(folder.dataFolder());
    const QString path = folder.file(QStringLiteral("twk.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// An empty key is enough for calls on a whole section, and an empty section for listing all
// sections.
cInifile ini(const QString& path, const char* section, const char* key)
{
    cInifile i;
    i.setPath(path);
    i.setSection(QString::fromLatin1(section));
    i.setKey(QString::fromLatin1(key));
    return i;
}

TEST(Inifile, ValuesReadAsWritten)
{
    TempDataFolder folder;
    // Longer than the 254 characters that Value returns, so the check on Long sees the last 46
    // dropped.
    const QByteArray longValue(300, 'v');
    const QString path = writeIni(folder,
        "; set up by the administrator\r\n"
        "[Other]\r\nType=JET\r\n"
        "[ database ]\r\n"
        "TYPE =  sqlserver  \r\n"
        "Password=a,b;\"c\" 'd'\r\n"
        "Long="
            + longValue
            + "\r\n"
              ";Address=commented\r\n");
    // Case is ignored in section and key, and blanks inside the brackets and around the value are
    // dropped. [Other] holds a Type too, so a lookup that ignored the section would give JET.
    EXPECT_EQ(ini(path, "Database", "Type").Value(), QStringLiteral("sqlserver"));
    EXPECT_EQ(ini(path, "DATABASE", "password").Value(), QStringLiteral("a,b;\"c\" 'd'"));
    EXPECT_EQ(ini(path, "Database", "Long").Value(), QString(254, QLatin1Char('v')));
    // A semicolon hides a line only when it comes first; the one inside Password was kept as part
    // of the value.
    EXPECT_EQ(ini(path, "Database", "Address").Value(), QString());
    EXPECT_EQ(ini(path, "Missing", "Type").Value(), QString());
    cInifile withDefault = ini(path, "Database", "Nothing");
    withDefault.setDefault(QStringLiteral("FAIL"));
    EXPECT_EQ(withDefault.Value(), QStringLiteral("FAIL"));
    // Names come back in file order and as spelled there, so TYPE stays in capitals although the
    // lookups above use other forms.
    EXPECT_EQ(ini(path, "Database", "").EnumerateCurrentSection(), QStringList({"TYPE", "Password", "Long"}));
    EXPECT_EQ(ini(path, "", "").EnumerateAllSections(), QStringList({"Other", "database"}));
    EXPECT_EQ(ini(folder.file("none.ini"), "Database", "Type").Value(), QString());
}

TEST(Inifile, WritesKeepTheRestOfTheFile)
{
    TempDataFolder folder;
    const QString path = writeIni(folder, "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    // The four edits add a key, add a section, delete a key and delete a section, each through its
    // own object on the same file. Each must therefore keep what the earlier ones wrote.
    cInifile a = ini(path, "A", "z");
    a.setValue(QStringLiteral("3, \"three\""));
    EXPECT_TRUE(a.Success());
    // Section C is not in the file yet, so setValue has to create it along with the key.
    cInifile c = ini(path, "C", "w");
    c.setValue(QStringLiteral("new"));
    cInifile x = ini(path, "A", "x");
    x.DeleteKey();
    cInifile b = ini(path, "B", "");
    b.DeleteSection();
    EXPECT_EQ(ini(path, "A", "z").Value(), QStringLiteral("3, \"three\""));
    EXPECT_EQ(ini(path, "A", "x").Value(), QString());
    EXPECT_EQ(ini(path, "C", "w").Value(), QStringLiteral("new"));
    EXPECT_EQ(ini(path, "", "").EnumerateAllSections(), QStringList({"A", "C"}));
    // Surrounding blanks do not stop the conversion; the default is used when the text is no
    // number.
    EXPECT_EQ(cInifile::CLngDefault(QStringLiteral(" 42 "), 7), 42);
    EXPECT_EQ(cInifile::CLngDefault(QStringLiteral("abc"), 7), 7);
}

TEST(Registry, ValuesKeepTheirTypes)
{
    TempDataFolder folder;
    cRegistry r;
    r.setSectionKey(QStringLiteral("Software\\2012tarnwick"));
    r.setValueKey(QStringLiteral("DBLocation"));
    EXPECT_FALSE(r.KeyExists());
    EXPECT_EQ(r.Value(), QVariant()) << "missing value reads as Default";

    r.setValueType(cRegistry::REG_SZ);
    ASSERT_TRUE(r.setValue(QStringLiteral("/srv/share/TWK2012.sqlite")));
    EXPECT_TRUE(r.KeyExists());
    EXPECT_EQ(r.Value().toString(), QStringLiteral("/srv/share/TWK2012.sqlite"));
    // StoredDBLocation takes no arguments, so it finds this value only because the section and
    // value name above match its own.
    EXPECT_EQ(StoredDBLocation(), QStringLiteral("/srv/share/TWK2012.sqlite"));

    // One percent sign stays plain text; a %NAME% pair is expanded on reading.
    qputenv("TWK_TEST_SHARE", "/mnt/share");
    r.setValueKey(QStringLiteral("Plain"));
    ASSERT_TRUE(r.setValue(QStringLiteral("50% off")));
    EXPECT_EQ(r.Value().toString(), QStringLiteral("50% off"));
    EXPECT_EQ(r.ValueType(), cRegistry::REG_SZ);
    r.setValueKey(QStringLiteral("Expand"));
    ASSERT_TRUE(r.setValue(QStringLiteral("%TWK_TEST_SHARE%/db.sqlite")));
    EXPECT_EQ(r.Value().toString(), QStringLiteral("/mnt/share/db.sqlite"));
    // Nothing here asks for this type: it was REG_SZ a moment ago, and the %NAME% pair alone led
    // to REG_EXPAND_SZ.
    EXPECT_EQ(r.ValueType(), cRegistry::REG_EXPAND_SZ);

    r.setValueKey(QStringLiteral("Bytes"));
    r.setValueType(cRegistry::REG_BINARY);
    ASSERT_TRUE(r.setValue(QByteArray("0123456789")));
    EXPECT_EQ(r.Value().toByteArray().size(), 10);
    // Text is refused while the type is REG_BINARY. This reports ErrKeyAccess, whereas the
    // unsupported type further down reports ErrWriteRefused.
    EXPECT_FALSE(r.setValue(QStringLiteral("text")));
    EXPECT_EQ(r.LastErrorNumber(), cRegistry::ErrKeyAccess);

    r.setValueKey(QStringLiteral("Count"));
    r.setValueType(cRegistry::REG_DWORD);
    ASSERT_TRUE(r.setValue(7));
    EXPECT_EQ(r.Value(), QVariant(7));

    r.setValueType(9);
    EXPECT_FALSE(r.setValue(1));
    EXPECT_EQ(r.LastErrorNumber(), cRegistry::ErrWriteRefused);

    // The order is alphabetical, not that of writing: DBLocation was written first but stands
    // third.
    EXPECT_EQ(r.EnumerateValues(), QStringList({"Bytes", "Count", "DBLocation", "Expand", "Plain"}));
    EXPECT_TRUE(r.EnumerateSections().isEmpty());
    r.setValueKey(QStringLiteral("Plain"));
    EXPECT_TRUE(r.DeleteValue());
    EXPECT_FALSE(r.DeleteValue());
    // The key goes even though four values are still in it.
    EXPECT_TRUE(r.DeleteKey());
    EXPECT_FALSE(r.KeyExists());
}

TEST(Registry, ExeAssociationRegistersTheOpenerOfItsFiles)
{
    TempDataFolder folder;
    cRegistry r;
    r.setSectionKey(QStringLiteral("Software\\2012tarnwick"));
    r.setValueKey(QStringLiteral("DBLocation"));
    // The association is written with the type set on this object, which is why changing it to 9
    // further down makes the call fail.
    r.setValueType(cRegistry::REG_SZ);
    ASSERT_TRUE(r.CreateEXEAssociation(QStringLiteral("/opt/tarnwick/tarnwick"), QStringLiteral("Tarnwick.Document"),
        QStringLiteral("Tarnwick document"), QStringLiteral("twk"), 2));
    EXPECT_EQ(r.ClassKey(), cRegistry::HKEY_CURRENT_USER) << "the object's own value is addressed again";
    EXPECT_EQ(r.SectionKey(), QStringLiteral("Software\\2012tarnwick"));
    EXPECT_EQ(r.ValueKey(), QStringLiteral("DBLocation"));

    // Uses its own cRegistry so that r keeps its address. No value name is set, so the key's
    // unnamed value is read.
    const auto defaultValue = [](const char* key) {
        cRegistry k;
        k.setClassKey(cRegistry::HKEY_CLASSES_ROOT);
        k.setSectionKey(QString::fromLatin1(key));
        return k.Value().toString();
    };
    // The %1 is literal text for the shell to replace with the file's path, and the quotes keep a
    // path with spaces in one argument. A single percent sign is not expanded on reading.
    const QString command = QStringLiteral("/opt/tarnwick/tarnwick \"%1\"");
    EXPECT_EQ(defaultValue(".twk"), QStringLiteral("Tarnwick.Document"));
    EXPECT_EQ(defaultValue(".twk\\shell\\open\\command"), command);
    EXPECT_EQ(defaultValue("Tarnwick.Document"), QStringLiteral("Tarnwick document"));
    EXPECT_EQ(defaultValue("Tarnwick.Document\\shell\\open\\command"), command);
    EXPECT_EQ(defaultValue("Tarnwick.Document\\DefaultIcon"), QStringLiteral("/opt/tarnwick/tarnwick,2"));

    // No icon below index 0; a type the store refuses stops at the first key.
    ASSERT_TRUE(r.CreateEXEAssociation(
        QStringLiteral("/bin/x"), QStringLiteral("X.File"), QStringLiteral("X"), QStringLiteral("x"), -1));
    EXPECT_EQ(defaultValue("X.File\\DefaultIcon"), QString());
    r.setValueType(9);
    EXPECT_FALSE(r.CreateEXEAssociation(
        QStringLiteral("/bin/y"), QStringLiteral("Y.File"), QStringLiteral("Y"), QStringLiteral("y"), 0));
    EXPECT_EQ(r.LastErrorNumber(), cRegistry::ErrWriteRefused);
    EXPECT_EQ(defaultValue(".y"), QString());
}

} // namespace
