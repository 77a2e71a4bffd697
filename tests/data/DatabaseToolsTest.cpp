#include "data/DatabaseTools.h"

#include "app/KeyPair.h"
#include "data/cTWK.h"
#include "support/RunningDatabase.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

namespace {

class DatabaseToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(adbDB1);
        cTWK::Instance().SetConnection(adbDB1);
        cTWK::Instance().CurrentUser = cUser::BuiltIn();
    }
    void TearDown() override { cTWK::Release(); }

    RunningDatabase running;
    TestPrompter prompter;
    TestStatus status;
    TestDesktop desktop;
    DatabaseTools tools {cTWK::Instance()};
};

TEST_F(DatabaseToolsTest, CompactionHandsTheReopenedDatabaseOn)
{
    ASSERT_TRUE(adbDB1->exec({"INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES ('Mark', 'kept')", {}}));
    const DbConnection* before = adbDB1.get();
    EXPECT_FALSE(tools.RepairAndCompact());
    EXPECT_EQ(adbDB1.get(), before) << "a No changes nothing";
    EXPECT_TRUE(prompter.texts().first().startsWith("ALL USERS MUST CLOSE TARNWICK BEFORE \r\nREPAIRING"));

    prompter.yesNoAnswers = {true};
    ASSERT_TRUE(tools.RepairAndCompact());
    EXPECT_NE(adbDB1.get(), before);
    EXPECT_EQ(cTWK::Instance().Connection(), adbDB1.get());
    EXPECT_TRUE(status.texts.contains("Compacting and Repairing Database..."));
    EXPECT_EQ(status.texts.last(), "");
    EXPECT_EQ(status.disabled, 0);
    auto q = adbDB1->select({"SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = 'Mark'", {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), "kept");
}

TEST_F(DatabaseToolsTest, KeyPairIsWrittenWhereItsReadersLook)
{
    const QString publicKey = running.file("public.key");
    const QString privateKey = running.file("private.key");
    for (const auto& [first, second] :
        {std::pair<QString, QString> {"", ""}, {"phrase one", "phrase two"}, {"seven 7", "seven 7"}}) {
        prompter.inputAnswers = {first, second};
        EXPECT_FALSE(tools.CreateKeyPair(sDataFolder));
    }
    EXPECT_FALSE(QFileInfo::exists(publicKey) || QFileInfo::exists(privateKey));

    prompter.said.clear();
    prompter.inputAnswers = {"phrase one", "phrase one"};
    ASSERT_TRUE(tools.CreateKeyPair(sDataFolder));
    EXPECT_EQ(prompter.texts().last(), "Keys Generated...");
    EXPECT_EQ(QFile::permissions(privateKey) & 0x0077, 0) << "only its owner reads the private key";
    const QByteArray sealed = KeyPair::seal(publicKey, "transmittal key");
    EXPECT_EQ(KeyPair::unseal(privateKey, "phrase one", sealed), "transmittal key");

    // Keys already there are replaced only after a yes.
    const QByteArray kept = readTestFile(publicKey);
    prompter.said.clear();
    prompter.inputAnswers = {"phrase two", "phrase two"};
    EXPECT_FALSE(tools.CreateKeyPair(sDataFolder));
    EXPECT_TRUE(prompter.texts().first().startsWith("A key pair already exists in"));
    EXPECT_EQ(readTestFile(publicKey), kept);
}

} // namespace
