// The typed game-server answer: pushed tables handed to the live manager, the
// sync block applied to the player, the data block decoded, and the HTTP task's
// use of them (waiting for the master-data update, failing bad blocks quietly).
#include "tests/server/ServerTestSupport.h"
#include "tests/support/LogCapture.h"

#include "game/base/Json.h"
#include "game/base/server/GameAnswer.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/ui/PopupService.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"

#include <gtest/gtest.h>

namespace game_test
{
namespace
{
using objrt::Ref;
using System::String;
using UlviBase::GameAnswer;
using UlviBase::MetaManager;

// Counts the refetch events. A static behind a function can be reached by the handler's lambda
// without a capture; it outlives a test, so SetUp sets it back to 0.
int& Refetched()
{
    static int s_Count = 0;
    return s_Count;
}
// Counts the events that say the tables have been updated, apart from the refetch count: handing
// tables over must raise only the other one.
int& Updated()
{
    static int s_Count = 0;
    return s_Count;
}
}

class GameAnswerTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        Refetched() = 0;
        Updated() = 0;
        // The handlers are added after the base SetUp, once the fixture's own parts are in place.
        objrt::AddHandler(MetaManager::S().OnMetaReFetched,
                          objrt::NewDelegate<UlviBase::RefreshMeta>([] { ++Refetched(); }));
        objrt::AddHandler(MetaManager::S().OnMetaUpdated, objrt::NewDelegate<UlviBase::MetaUpdated>([] { ++Updated(); }));
    }
    // Parses an answer. A fatal assertion cannot be used in a function that returns a value, so a
    // failed parse is only recorded here and callers that go on to use the result assert it
    // themselves.
    Ref<GameAnswer> Answer(const std::string& json)
    {
        Ref<GameAnswer> answer = UlviBase::Json::Read<GameAnswer>(json);
        EXPECT_TRUE(answer) << json;
        return answer;
    }
    // A block as the server encrypts it: RC4 under the response key, then Base64.
    std::string Block(const std::string& plain) const
    {
        return devserver::Base64Encode(devserver::Rc4(m_Token, plain).value());
    }
    // Posts straight through the HTTP service, so a test can pick the path and whether the request
    // waits for the tables or may show an error. The outcome arrives through Recorder and is read
    // from Callbacks().
    Ref<UlviBase::HttpTask> Post(const char* path, bool waitMeta, bool showError = false)
    {
        std::string body = objrt::ToUtf8(UlviBase::UlviBaseUtilities::GetPostData(nullptr, false, false, false));
        return UlviBase::Service::Get<UlviBase::HttpService>()->POST(
            S(Url(path)), S(body), 5, UlviBase::ServerType::UlviBase, Recorder(), false, showError, waitMeta);
    }
};

TEST_F(GameAnswerTest, PushedTablesAreHandedOverOnceAndRaiseTheRefetchEvent)
{
    struct Case
    {
        const char* answer;
        bool liveAnswer;  // what the live manager's update answers
        bool result;
        int pushes;
        int refetched;
    };
    // A null or absent files_data pushes nothing, while an empty object still counts as a push.
    // The result is the live manager's own answer: in the row where it says false, the tables are
    // handed over and the event raised all the same.
    const Case cases[] = {
        {R"({"status_data":{"status_no":0}})", true, false, 0, 0},
        {R"({"files_data":null})", true, false, 0, 0},
        {R"({"files_data":{}})", true, true, 1, 1},
        {R"({"files_data":{"class_type":{"data":{"1":{"_id":1}},"key":"4"},"not_a_table":{"data":{},"key":"1"}}})",
         true, true, 1, 1},
        {R"({"files_data":{}})", false, false, 1, 1},
        // The carrier of the pushed tables is never taken from the answer.
        {R"({"data":{},"files_data":{}})", true, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        // The recording manager and the counter are shared by the rows, so each row starts them
        // from zero.
        m_Meta->pushes = 0;
        m_Meta->lastPushed = nullptr;
        m_Meta->answer = c.liveAnswer;
        Refetched() = 0;
        Ref<GameAnswer> answer = Answer(c.answer);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->CheckMetaFiles(), c.result);
        EXPECT_EQ(m_Meta->pushes, c.pushes);
        EXPECT_EQ(Refetched(), c.refetched);
        // Handing the tables over is not the end of their saving, so the update event must stay
        // silent.
        EXPECT_EQ(Updated(), 0);
        if (c.pushes)
        {
            // A fresh manager carries the pushed tables: named ones with their
            // version, the others empty, unregistered names ignored.
            Ref<game::GameMetaManager> pushed = m_Meta->lastPushed.As<game::GameMetaManager>();
            ASSERT_TRUE(pushed);
            Ref<UlviBase::StringTable> hash = pushed->GetLocalMetaHash();
            // The count is the same in each pushing row: tables not named in the answer are
            // present with version "0", and not_a_table adds no entry.
            EXPECT_EQ(hash->get_Count(), game::GameMetaManager::kTableCount);
            // Only one row names class_type; there the version is the answer's key, "4", and
            // record 1 can be looked up.
            bool named = std::string(c.answer).find("class_type") != std::string::npos;
            EXPECT_EQ(objrt::ToUtf8(hash->get_Item(S("class_type"))), named ? "4" : "0");
            EXPECT_FALSE(hash->ContainsKey(S("not_a_table")));
            if (named)
            {
                EXPECT_TRUE(pushed->GetMetaObject(1, S("class_type")));
            }
        }
        // It takes effect once.
        EXPECT_FALSE(answer->CheckMetaFiles());
        // The first call drops the tables from the answer, which is why the second finds nothing
        // to hand over.
        EXPECT_FALSE(answer->files_data);
        EXPECT_EQ(m_Meta->pushes, c.pushes);
    }
}

TEST_F(GameAnswerTest, TheSyncBlockGivesThePlayerItsCurrenciesAndTheDataBlockDecrypts)
{
    // The sequence number is above 2147483647, the largest signed 32-bit value, so it comes
    // through only if read as unsigned.
    const std::string sync = R"({"primary_currency":120,"arena_coin":7,"seq_spending_transaction":4000000000,)"
                             R"("primary_currency_free":20,"primary_currency_purchased":100,)"
                             R"("total_primary_currency_purchased":300,"vip_rank":3})";
    Ref<GameAnswer> answer = Answer(R"({"sync_data":")" + Block(sync) + R"(","call_data":")" +
                                    Block(R"({"gacha":[1,2],"name":"ä"})") + R"("})");
    ASSERT_TRUE(answer);
    answer->CheckSyncData();
    // The names differ between the block and the player: primary_currency becomes
    // premium_currency, and total_primary_currency_purchased becomes premium_currency_purchased,
    // 300, distinct from the 100 of primary_currency_purchased.
    EXPECT_EQ(m_GamePlayer->get_premium_currency(), 120);
    EXPECT_EQ(m_GamePlayer->get_arena_coin(), 7);
    EXPECT_EQ(m_GamePlayer->get_primary_currency_free(), 20);
    EXPECT_EQ(m_GamePlayer->get_primary_currency_purchased(), 100);
    EXPECT_EQ(m_GamePlayer->get_premium_currency_purchased(), 300);
    EXPECT_EQ(m_GamePlayer->seq_spending_transaction, 4000000000u);
    EXPECT_TRUE(m_GamePlayer->is_dirty);
    // The two-byte letter shows that the decrypted bytes are taken as UTF-8.
    EXPECT_EQ(objrt::ToUtf8(answer->GetDecodedResponse()), R"({"gacha":[1,2],"name":"ä"})");

    // Without a sync block nothing changes.
    m_GamePlayer->set_premium_currency(5);
    Answer("{}")->CheckSyncData();
    EXPECT_EQ(m_GamePlayer->get_premium_currency(), 5);
}

TEST_F(GameAnswerTest, BlocksThatDoNotDecodeRaiseAndLeaveThePlayerAlone)
{
    // Each block fails at a different step: the Base64, the JSON text, a member's type, an array
    // in place of an object, and a number far beyond an integer's range.
    const std::string cases[] = {
        "not base64!",
        Block("not json"),
        Block(R"({"primary_currency":"many"})"),
        Block(R"([1,2])"),
        Block(R"({"primary_currency":1e40})"),
    };
    // A value other than a new player's 0, so that a reset would show as well as a partial update.
    m_GamePlayer->set_premium_currency(5);
    for (const std::string& block : cases)
    {
        SCOPED_TRACE(block);
        Ref<GameAnswer> answer = Answer(R"({"sync_data":")" + block + R"(","call_data":")" + block + R"("})");
        ASSERT_TRUE(answer);
        EXPECT_THROW(answer->CheckSyncData(), objrt::ManagedException);
        EXPECT_EQ(m_GamePlayer->get_premium_currency(), 5);
    }
    // A missing call_data raises, unlike a missing sync_data, which the test above shows is simply
    // skipped.
    EXPECT_THROW(Answer("{}")->GetDecodedResponse(), objrt::ManagedException);
    EXPECT_THROW(Answer(R"({"call_data":"%%%"})")->GetDecodedResponse(), objrt::ManagedException);
}

TEST_F(GameAnswerTest, ASessionWithPushedTablesCompletesOnlyWhenTheTablesAreSaved)
{
    ASSERT_TRUE(m_Server->SetFault("base/player/session/", R"({"files_data": {}})"));
    ASSERT_TRUE(Server()->Session(4, Recorder()));
    // The answer arrives and is applied, and the request still waits.
    ASSERT_TRUE(StepUntil([&] { return m_Meta->pushes >= 1; }, 400, 2));
    // Gives the request many more updates in which it could complete too early; it must still be
    // waiting after them.
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_EQ(m_Meta->pushes, 1);
    EXPECT_EQ(Refetched(), 1);
    EXPECT_TRUE(Callbacks().empty());

    // The save run ends: the request completes once, and no later update ends it again.
    MetaManager::InformMetaUpdated();
    // No step is run in between: the request completes inside the call that announces the update.
    ASSERT_EQ(Callbacks().size(), 1u);
    EXPECT_EQ(Callbacks()[0].status, 0);
    // The tag is the number given to Session above, which ties the callback to its request.
    EXPECT_EQ(Callbacks()[0].tag, 4);
    MetaManager::InformMetaUpdated();
    EXPECT_EQ(Callbacks().size(), 1u);

    // The queue goes on with the next request.
    ASSERT_TRUE(Server()->GetShopPromotion(6, Recorder()));
    ASSERT_TRUE(StepUntil([] { return Callbacks().size() >= 2; }, 400, 1));
}

TEST_F(GameAnswerTest, WithoutPushOrWithoutWaitingARequestCompletesAtOnce)
{
    struct Case
    {
        const char* fault;
        bool waitMeta;
        int pushes;
    };
    // The two rows take away one condition each: the first waits but gets no tables, the second
    // gets tables but does not wait.
    const Case cases[] = {
        {R"({"times": 1})", true, 0},
        {R"({"files_data": {}, "times": 1})", false, 1},
    };
    size_t count = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        m_Meta->pushes = 0;
        ASSERT_TRUE(m_Server->SetFault("base/event/main/", c.fault));
        ASSERT_TRUE(Post("base/event/main/?", c.waitMeta));
        // Callbacks pile up over the rows, so the second row waits for two of them.
        ++count;
        ASSERT_TRUE(StepUntil([&] { return Callbacks().size() >= count; }, 400, 1));
        EXPECT_EQ(Callbacks().back().status, 0);
        EXPECT_EQ(m_Meta->pushes, c.pushes);
    }
    // Both requests ended without an update event, so neither was released by one.
    EXPECT_EQ(Updated(), 0);
}

// Blocks of the wrong shape end the request with status -1 and the general message. Errors are
// allowed to show, by the last argument of Post, and still no popup appears.
TEST_F(GameAnswerTest, ABadBlockFailsTheRequestQuietly)
{
    const char* const faults[] = {
        R"({"sync_data": {"primary_currency": "x"}, "times": 1})",
        R"({"sync_data": [1], "times": 1})",
        R"({"files_data": 5, "times": 1})",
    };
    size_t count = 0;
    for (const char* fault : faults)
    {
        SCOPED_TRACE(fault);
        ASSERT_TRUE(m_Server->SetFault("base/shop/main/", fault));
        ASSERT_TRUE(Post("base/shop/main/?", true, true));
        ++count;
        ASSERT_TRUE(StepUntil([&] { return Callbacks().size() >= count; }, 400, 1));
        EXPECT_EQ(Callbacks().back().status, -1);
        EXPECT_EQ(Callbacks().back().message, "Server not available!\nPlease try again");
        EXPECT_FALSE(UlviBase::Service::Get<game::PopupService>()->get_IsErrorShown());
    }
    // The bad sync blocks were dropped whole: the player still has the starting 0.
    EXPECT_EQ(m_GamePlayer->get_premium_currency(), 0);
    // Pushed tables that do not fit are never handed over.
    EXPECT_EQ(m_Meta->pushes, 0);
}
}

namespace game_test
{
TEST_F(GameAnswerTest, APushedRecordThatDoesNotReadIsLoggedWithItsTableRecordAndKeyAndNoBinaryBytes)
{
    // Started before the request, so that the line logged while the answer is handled is captured.
    vanta::test::LogCapture log;
    // The record's _id is an array where a number belongs, so reading record 7 fails with a cast
    // error.
    ASSERT_TRUE(m_Server->SetFault("base/shop/main/",
                                   R"({"files_data": {"class_type": {"data": {"7": {"_id": [1]}}, "key": "4"}}, "times": 1})"));
    ASSERT_TRUE(Post("base/shop/main/?", true));
    ASSERT_TRUE(StepUntil([&] { return Callbacks().size() >= 1; }, 400, 1));
    EXPECT_EQ(Callbacks().back().status, -1);
    EXPECT_EQ(m_Meta->pushes, 0);
    std::string line;
    // Keeps the last line with this prefix; if there is none, the assertion below stops the test
    // before its contents are examined.
    for (const vanta::test::LoggedMessage& message : log.Messages())
        if (message.text.rfind("Error deserializing ", 0) == 0)
            line = message.text;
    ASSERT_NE(line, "");
    EXPECT_NE(line.find("base/shop/main/"), std::string::npos) << line;
    // The message leads from the table to the record to the member, so the bad value can be found
    // from the log alone.
    EXPECT_NE(line.find("System.InvalidCastException: table class_type: record 7: _id: Specified cast is not valid."),
              std::string::npos)
        << line;
    // The answer is shown as the text it inflates to, never as its compressed bytes.
    EXPECT_NE(line.find(R"("files_data")"), std::string::npos) << line;
    // Newline and tab are the only control characters allowed. The cast matters where char is
    // signed: bytes of UTF-8 text from 0x80 up would otherwise be negative and fail the
    // comparison.
    for (char c : line)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t') << line;
}
}

OBJRT_REGISTER(game_test::RecordingMetaManager, "", "RecordingMetaManager")
{
    using T = game_test::RecordingMetaManager;
    c.Field("lastPushed", &T::lastPushed);
    c.Field("pushes", &T::pushes);
    c.Field("answer", &T::answer);
    c.Ctor<void()>(&T::ctor);
}
