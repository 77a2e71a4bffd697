#include "BatchFileRunsFixture.h"
#include "processing/BatchFileRun.h"
#include "processing/BatchFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

using BatchOutputs::Outcome;

namespace {

// The output folder may be one other users of the machine can write: one of them, racing the run,
// puts links under the names it uses, to a file of the operator's that it wants overwritten with
// the payees' TINs. The run writes its files where he cannot reach them, and gives them their
// names only where nothing (a link included) has them.
class BatchFileLinks : public BatchFileRuns
{
protected:
    void SetUp() override
    {
        BatchFileRuns::SetUp();
        ASSERT_TRUE(elsewhere.isValid());
        target = elsewhere.filePath("target.txt");
    }
    // The target as the operator keeps it, and an output folder holding nothing.
    void Afresh()
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(kTarget), qint64(std::strlen(kTarget)));
        for (const QFileInfo& f :
            QDir(out.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            ASSERT_TRUE(
                f.isDir() && !f.isSymLink() ? QDir(f.filePath()).removeRecursively() : QFile::remove(f.filePath()));
    }
    void TearDown() override
    {
        BatchFileRun::SetClaimedHook({});
        BatchFileRuns::TearDown();
    }
    QByteArray TargetNow() const
    {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(gone)");
    }
    // Whatever the run made under `name`, a file or a folder, out of the way.
    static void Aside(const QString& name, const QString& to)
    {
        ASSERT_TRUE(QDir().rename(name, to)) << name.toStdString();
    }

    static constexpr const char* kTarget = "the operator's own file\n";
    QTemporaryDir elsewhere; // the operator's own files and the racer's folder
    QString target;
};

} // namespace

// A racer puts a link to the target under a name the run uses right after the run claimed it: in
// place of the claim, in place of the claim with a folder of his own whose file of that name links
// to the target, or under the file's final name. The target is never written; the run writes its
// own file under its own name, or, the final name taken, is refused naming the file and leaves the
// racer's link as it found it.
TEST_P(BatchFileLinks, ALinkPutUnderARunsNamesLeavesItsTargetAlone)
{
    enum class Race
    {
        ClaimToTarget,
        ClaimToRacersFolder,
        FinalToTarget,
    };
    struct Case
    {
        const char* name;
        Race race;
    };
    const QList<Case> cases {
        {"the claim swapped for a link to the target", Race::ClaimToTarget},
        {"the claim swapped for a link to the racer's folder", Race::ClaimToRacersFolder},
        {"the final name taken by a link to the target", Race::FinalToTarget},
    };
    const QString racers = elsewhere.filePath("racer");
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kind->fire ? " (FIRE)" : " (print and mail)"));
            Fresh(*kind);
            Afresh();
            QDir(racers).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(racers));
            QString claim, final;
            BatchFileRun::SetClaimedHook([&](const QStringList& claims) {
                ASSERT_FALSE(claims.isEmpty());
                claim = claims.first();
                final = claim.chopped(BatchFiles::kWriting.size());
                switch (c.race) {
                case Race::ClaimToTarget:
                    Aside(claim, claim + ".aside");
                    ASSERT_TRUE(QFile::link(target, claim));
                    break;
                case Race::ClaimToRacersFolder:
                    Aside(claim, claim + ".aside");
                    ASSERT_TRUE(QFile::link(target, QDir(racers).filePath(QFileInfo(final).fileName())));
                    ASSERT_TRUE(QFile::link(racers, claim));
                    break;
                case Race::FinalToTarget:
                    ASSERT_TRUE(QFile::link(target, final));
                    break;
                }
            });
            const Outcome outcome = Generate(*kind);
            BatchFileRun::SetClaimedHook({});
            ASSERT_FALSE(final.isEmpty());
            EXPECT_EQ(TargetNow(), QByteArray(kTarget));
            const QFileInfo named(final);
            if (c.race == Race::FinalToTarget) {
                EXPECT_EQ(outcome, Outcome::NotWritten);
                EXPECT_EQ(named.symLinkTarget(), target);
                EXPECT_TRUE(prompter.said.join('\n').contains(
                    QStringLiteral("could not be given its name %1 (").arg(QDir::toNativeSeparators(final))))
                    << prompter.said.join('\n').toStdString();
                EXPECT_EQ(RunRows(), QStringList());
                // Nothing of the run stays: its claim is gone, the racer's link is as he left it.
                EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                    QStringList {named.fileName()});
            } else {
                EXPECT_EQ(outcome, Outcome::Written) << prompter.said.join('\n').toStdString();
                EXPECT_FALSE(named.isSymLink());
                EXPECT_TRUE(named.isFile());
                EXPECT_GT(named.size(), qint64(std::strlen(kTarget)));
                EXPECT_EQ(named.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
                EXPECT_EQ(
                    RunRows(), QStringList {(kind->fire ? "FIRE" : "PM") + QString(":B1:D:1000,1001,1002,1003,1004")});
            }
            // The racer's folder holds only what he put there.
            EXPECT_EQ(QDir(racers).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                c.race == Race::ClaimToRacersFolder ? QStringList {named.fileName()} : QStringList());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchFileLinks, TestEngines(), TestEngineName);
