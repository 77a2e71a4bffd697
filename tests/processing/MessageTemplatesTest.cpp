/*
 * Runs the search, check, save and delete of message templates against a test database, once for
 * each engine that TestEngines() gives. Message builds a record in memory, MessageTemplates::Save
 * stores it, and Found or GetTWKEMessage reads back what was kept. The expected lists name all the
 * IDs found, so a test must begin with no templates stored.
 */
#include "processing/MessageTemplates.h"

#include "app/Clock.h"
#include "data/DataFixture.h"

namespace {

class Templates : public DataTest
{
protected:
    static cTWKMessage Message(
        const QString& id, const QString& type, const QString& text = QStringLiteral("Thank you."))
    {
        cTWKMessage m;
        m.MsgID = id;
        m.MsgType = type;
        m.Message = text;
        return m;
    }
    QStringList Found(const QList<std::pair<QString, QString>>& boxes)
    {
        return SearchKeys<MessageTemplates>(boxes, &cTWKMessage::MsgID);
    }
};

TEST_P(Templates, SearchMatchesWholeColumnsAndCombinesBoxes)
{
    for (const auto& m : {Message("A1", "conf"), Message("A2", "confirm", "Your order's in."), Message("B1", "CONFIRM"),
             Message("C1", "reminder"), Message("D1", "conf_x")})
        ASSERT_TRUE(MessageTemplates::Save(m, std::nullopt, true, twk()));

    // Case is ignored and a box without "*" must equal the whole column: "conf*" finds B1's
    // "CONFIRM", while "conf" finds A1 alone. Two boxes must both match. The last case finds
    // nothing because Message sets no Comment.
    const struct
    {
        QList<std::pair<QString, QString>> boxes;
        QStringList expected;
    } cases[] = {
        {{}, {"A1", "A2", "B1", "C1", "D1"}},
        {{{"MsgType", "conf*"}}, {"A1", "A2", "B1", "D1"}},
        {{{"MsgType", "conf"}}, {"A1"}},
        {{{"MsgType", "conf_x"}}, {"D1"}},
        {{{"MsgType", "conf*"}, {"MsgID", "a*"}}, {"A1", "A2"}},
        {{{"Message", "*order's*"}}, {"A2"}},
        {{{"Comment", "*"}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Found(c.boxes), c.expected) << c.boxes.size();
}

TEST_P(Templates, SaveChecksThenCreatesRenamesAndDeletes)
{
    EXPECT_EQ(MessageTemplates::Problems(cTWKMessage(), true, twk()),
        QStringList({"-MessageID is required.", "-Message is required."}));
    ASSERT_TRUE(MessageTemplates::Save(Message("A1", ""), std::nullopt, true, twk()));
    EXPECT_EQ(MessageTemplates::Problems(Message("A1", "x"), true, twk()),
        QStringList {"-A message with this ID already exists. Please choose another ID and try again."});
    // The ID may exist already when the template is not new.
    EXPECT_EQ(MessageTemplates::Problems(Message("A1", "x"), false, twk()), QStringList());

    auto stored = twk().GetTWKEMessage(QStringLiteral("A1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->WhoStamp, QStringLiteral("TESTER"));
    EXPECT_EQ(stored->DateStamp, Clock::stamp());
    cTWKMessage edited = *stored;
    edited.MsgID = QStringLiteral("A9");
    edited.Message = QStringLiteral("Line one\r\nLine two");
    // The stored record goes along with the edited one so that A1 is renamed; the search then
    // finds A9 alone, not both.
    ASSERT_TRUE(MessageTemplates::Save(edited, stored, false, twk()));
    EXPECT_EQ(Found({}), QStringList {"A9"});
    EXPECT_EQ(twk().GetTWKEMessage(QStringLiteral("A9"))->Message, QStringLiteral("Line one\r\nLine two"));

    ASSERT_TRUE(MessageTemplates::Remove(*twk().GetTWKEMessage(QStringLiteral("A9")), twk()));
    EXPECT_EQ(Count(QStringLiteral("TWKEMessages")), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Templates, TestEngines(), TestEngineName);

} // namespace
