/*
 * Posts made-up result files to a fake processing service and checks what reaches the customer,
 * what is told to the user and what stays on disk. A test lays out a run's folder, then posts its
 * result file: the post checks the order and the file, joins the result with any set-aside lines
 * into a final file, cuts that down to a results file and uploads it. The note callback is the
 * sign of a delivery, so refused and failed posts must leave the notes empty. The clock is fixed
 * because its time goes into names and stamps.
 */
#include "processing/BTINResultsPost.h"

#include "app/DataFolder.h"
#include "app/TextHelpers.h"
#include "support/FakeProcessingService.h"
#include "xml/DocumentFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class BTINResultsPostTest : public DocumentTest
{
protected:
    // The base set-up comes first, as the data folder is used below. The fixed time, 2013-03-05
    // 14:07:09, turns up as 03052013140709 in the names of the results files.
    void SetUp() override
    {
        DocumentTest::SetUp();
        qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "3000");
        fake.use();
        clock_.set(QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9)));
        QDir().mkpath(sDataFolder + QStringLiteral("Tmp"));
    }
    void TearDown() override
    {
        // The variable belongs to the whole process and would otherwise carry over into later
        // tests.
        qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
        DocumentTest::TearDown();
    }

    static void Write(const QString& path, const QByteArray& content)
    {
        // Opening a file for writing does not create its folder, so the folder is made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A request run's work folder (its name holds dots) with the clean file, the set-aside lines
    // when given, and the IRS result; the result file's path.
    QString Run(const QString& orderId, const QByteArray& result, const QByteArray& dupes = {})
    {
        // The companions add their ending to the whole request name, as in
        // 234BTIN01152013103000.txt.clean.txt, while the result replaces .txt, as in
        // 234BTIN01152013103000.irs.out. With dots in the folder name, cutting the path at its
        // first dot would lose the file name.
        const QString request = sDataFolder + QStringLiteral("BTINProc/") + orderId + QStringLiteral("-01.15.2013/")
            + orderId + QStringLiteral("BTIN01152013103000.txt");
        Write(request + QStringLiteral(".clean.txt"), "clean");
        // Without set-aside lines no such file is written at all, and the post has to manage
        // without it.
        if (!dupes.isEmpty())
            Write(request + QStringLiteral(".dupes.txt"), dupes);
        const QString resultFile
            = QFileInfo(request).path() + QLatin1Char('/') + orderId + QStringLiteral("BTIN01152013103000.irs.out");
        Write(resultFile, result);
        return resultFile;
    }
    // The type is given in small letters on purpose of the check: the post accepts it and sends
    // BTIN in capitals.
    BTINResultsPost::Order Order(const QString& id)
    {
        return {id, QStringLiteral("btin"), id + QStringLiteral("@example.com")};
    }
    // Each note is kept with its order id in front, so a test can tell which order it was written
    // for.
    bool Post(const BTINResultsPost::Order& order, const QString& file)
    {
        return BTINResultsPost::Post(order, file, [this](const QString& id, const QString& text) {
            notes << id + QStringLiteral("|") + text;
            return true;
        });
    }
    QString Said() const { return prompter_.said.join('\n'); }

    FakeProcessingService fake;
    QStringList notes;
};

TEST_P(BTINResultsPostTest, ResultsOfTwoOrdersWhoseIdsEndAlikeLandEachOnItsOwnOrder)
{
    // The order has two result lines with a blank one between, and two set-aside lines. Only the
    // fourth and fifth fields go out, joined by a comma: 1;111111111;ANN;B1|1;0 becomes B1|1,0.
    const QString r234 = Run(QStringLiteral("234"), "1;111111111;ANN;B1|1;0\r\n\r\n1;222222222;BOB;B1|2;1\r\n",
        "1;;CAL;B1|3;4\r\n1;111111111;DAN;B1|4;5\r\n");
    const QString r1234 = Run(QStringLiteral("1234"), "1;333333333;EVE;B9|7;3\r\n");

    // 234 is the tail of 1234, so comparing only the end of the id would let this file through.
    // The opposite pairing is tried next, and neither may reach the service.
    EXPECT_FALSE(Post(Order(QStringLiteral("234")), r1234));
    EXPECT_TRUE(Said().contains(QStringLiteral("File ID does not match order id.")));
    EXPECT_FALSE(Post(Order(QStringLiteral("1234")), r234));
    ASSERT_TRUE(fake.secureFiles().isEmpty());

    ASSERT_TRUE(Post(Order(QStringLiteral("234")), r234)) << Said().toStdString();
    ASSERT_TRUE(Post(Order(QStringLiteral("1234")), r1234)) << Said().toStdString();
    const QList<FakeProcessingService::Request> sent = fake.secureFiles();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(fake.btinResults(), QStringList({"234/1", "1234/2"})) << "each waits under its own order";
    // Result lines come first and set-aside lines after them, each in file order; the blank line
    // is gone.
    EXPECT_EQ(sent[0].file, QByteArray("B1|1,0\r\nB1|2,1\r\nB1|3,4\r\nB1|4,5\r\n"));
    EXPECT_EQ(sent[1].file, QByteArray("B9|7,3\r\n"));
    // The file name is the order id followed by the fixed time: 234, then 03052013140709.
    const std::vector<std::pair<const char*, QString>> elements {{"ToEMail", QStringLiteral("234@example.com")},
        {"UserName", QStringLiteral("234@example.com")}, {"Password", QStringLiteral("QWAYMELTS")},
        {"RealFileName", QStringLiteral("23403052013140709.txt")}, {"Type", QStringLiteral("BTIN")},
        {"DateAdded", QStringLiteral("03-05-2013 14:07:09")}, {"UserComment", QStringLiteral("BTIN Order")},
        {"OrderID", QStringLiteral("234")}, {"DateStamp", QStringLiteral("03-05-2013 14:07:09")}};
    for (const auto& [name, value] : elements)
        EXPECT_EQ(GetTagValue(sent[0].xml, QLatin1String(name)), value) << name;
    EXPECT_EQ(GetTagValue(sent[0].xml, QStringLiteral("FileSize")), QString());

    const QString out = DataFolder::workFolder() + QStringLiteral("BTINOUT/");
    EXPECT_EQ(notes,
        (QStringList {QStringLiteral("234|BTIN Results file [") + out
                + QStringLiteral("23403052013140709.txt] submitted succesfully to customer 234@example.com."),
            QStringLiteral("1234|BTIN Results file [") + out
                + QStringLiteral("123403052013140709.txt] submitted succesfully to customer 1234@example.com.")}));
    EXPECT_TRUE(QDir(out).isEmpty()) << "delivered results files are removed";
    EXPECT_EQ(status_.disabled, 0);
}

TEST_P(BTINResultsPostTest, ResultWithoutFinalLineBreakKeepsTheSetAsideLinesWhole)
{
    // Simply put end to end, the two files would give 1;1;A;B|1;11;;C;B|2;4, a single line with 11
    // as its fifth field and the second record lost.
    ASSERT_TRUE(Post(Order(QStringLiteral("77")), Run(QStringLiteral("77"), "1;1;A;B|1;1", "1;;C;B|2;4\r\n")))
        << Said().toStdString();
    EXPECT_EQ(fake.secureFiles().front().file, QByteArray("B|1,1\r\nB|2,4\r\n"));
}

TEST_P(BTINResultsPostTest, RefusesWhatDoesNotFitTheOrderOrTheRun)
{
    // This run is complete, so the cases that use it fail only for the order type or the changed
    // path.
    const QString good = Run(QStringLiteral("55"), "1;1;A;B|1;1\r\n");
    struct Case
    {
        const char* what;
        BTINResultsPost::Order order;
        QString file;
        QString message;
    };
    // This folder has no clean file. The name 55BTIN99.out fits the order and its line has four
    // semicolons, so only the missing clean file stops it; the short file, lying in the same
    // place, shows that the semicolons are checked earlier.
    const QString strayDir = sDataFolder + QStringLiteral("elsewhere/");
    Write(strayDir + QStringLiteral("55BTIN99.out"), "1;1;A;B|1;1\r\n");
    Write(strayDir + QStringLiteral("55BTINshort.out"), "1;1;A;B|1\r\n");
    // The first line is whole and the second has only two semicolons, so the post stops while
    // working through the final file, not at the checks before it.
    const QString shortLater = Run(QStringLiteral("56"), "1;1;A;B|1;1\r\n1;2;B\r\n");
    const std::vector<Case> cases {
        {"excel order", {QStringLiteral("55"), QStringLiteral("EXCEL"), QStringLiteral("c")}, good,
            QStringLiteral("Invalid Order Type. Order Type must be BTIN or Software.")},
        {"missing file", Order(QStringLiteral("55")), good + QStringLiteral("x"),
            QStringLiteral("File does not exist at specified location. Please try again.")},
        {"three semicolons", Order(QStringLiteral("55")), strayDir + QStringLiteral("55BTINshort.out"),
            QStringLiteral("Invalid file. Each line must contain four semicolons.")},
        {"no clean file beside it", Order(QStringLiteral("55")), strayDir + QStringLiteral("55BTIN99.out"),
            QStringLiteral("Clean filename does not exist. Cannot proceed. Please check directory structure. ")},
        // Past the checks: an error under the posting's title, naming the line.
        {"short later line", Order(QStringLiteral("56")), shortLater,
            QStringLiteral("error|cmdSave_Click()|Error: line 2 of ") + BTINResultsPost::BaseOf(shortLater)
                + QStringLiteral(".final.txt has fewer than five fields.")},
    };
    for (const Case& c : cases) {
        prompter_.said.clear();
        EXPECT_FALSE(Post(c.order, c.file)) << c.what;
        // The checks speak in an untitled info box; the last case brings its own kind and title.
        // Comparing the whole list also proves that nothing else was said.
        const QString said = c.message.startsWith(u"error|") ? c.message : QStringLiteral("info||") + c.message;
        EXPECT_EQ(prompter_.said, QStringList({said})) << c.what;
        EXPECT_EQ(status_.disabled, 0) << c.what;
    }
    EXPECT_TRUE(fake.secureFiles().isEmpty());
    EXPECT_TRUE(notes.isEmpty());
}

// An error reply is told as such; a reply that cannot be read at all in the box of the screen's
// Save, "cmdSave_Click()".
TEST_P(BTINResultsPostTest, FailedUploadKeepsTheResultsFileAndWritesNoNote)
{
    using Fault = FakeProcessingService::Fault;
    const std::pair<Fault, QString> cases[] = {
        {Fault::ErrorReply, QStringLiteral("info||Error: 5001-The request could not be processed")},
        {Fault::MalformedXml,
            QStringLiteral("info|cmdSave_Click()|Error: 50000-The source XML document is not well-formed.")},
    };
    for (const auto& [fault, said] : cases) {
        fake.setFault(fault);
        prompter_.said.clear();
        QString kept;
        // Called directly, since the fixture's Post does not hand back the path of the results
        // file.
        EXPECT_FALSE(BTINResultsPost::Post(
            Order(QStringLiteral("9")), Run(QStringLiteral("9"), "1;1;A;B|1;1\r\n"),
            [this](const QString&, const QString& t) {
                notes << t;
                return true;
            },
            &kept));
        EXPECT_EQ(prompter_.said, QStringList({said}));
        // After a delivery the results file is removed; after a failed upload it must still be
        // there.
        EXPECT_TRUE(QFileInfo::exists(kept));
        EXPECT_TRUE(notes.isEmpty());
    }
}

// The final file (the result with the set-aside lines: TINs and names in the clear) is owner-only
// while the post runs and gone when it ends, whether the upload went through or not.
TEST_P(BTINResultsPostTest, TheClearFinalFileIsOwnerOnlyAndGoneWhenThePostEnds)
{
    const QString result = Run(QStringLiteral("5"), "1;111111111;ANN;B1|1;0\r\n", "1;;CAL;B1|3;4\r\n");
    // The same base name the post uses, so the test can watch the file from outside.
    const QString finalFile = BTINResultsPost::BaseOf(result) + QStringLiteral(".final.txt");
    bool existed = false;
    QFileDevice::Permissions during;
    // The handler runs in the middle of the upload, while the final file should still exist, and
    // notes its state for the checks after the post.
    fake.setHandler(QStringLiteral("PostSecFile"), [&](const FakeProcessingService::Request&) {
        existed = QFile::exists(finalFile);
        during = QFile::permissions(finalFile);
        return QByteArray("<TWKDoc><Result><Status>OK</Status></Result></TWKDoc>");
    });
    ASSERT_TRUE(Post(Order(QStringLiteral("5")), result)) << Said().toStdString();
    // Existence is checked first: a missing file has no permissions at all and would pass the test
    // for group and others below.
    EXPECT_TRUE(existed);
    EXPECT_TRUE(during.testFlag(QFileDevice::ReadOwner));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(during & others);
    EXPECT_FALSE(QFile::exists(finalFile));

    // The failing way out has to remove the final file as well, so the same result is posted once
    // more.
    fake.setFault(FakeProcessingService::Fault::Refused);
    EXPECT_FALSE(Post(Order(QStringLiteral("5")), result));
    EXPECT_FALSE(QFile::exists(finalFile));
}

// Each test runs once for each engine that TestEngines gives, with the engine in its name.
INSTANTIATE_TEST_SUITE_P(Engines, BTINResultsPostTest, TestEngines(), TestEngineName);

} // namespace
