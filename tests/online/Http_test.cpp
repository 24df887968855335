// The request format and the HTTP task and service against the development server.
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/LogCapture.h"

#include "api/services/Time.h"
#include "game/base/Json.h"
#include "game/online/PlayerStatus.h"
#include "game/plugins/UtilityBinding.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "plat/keychain.h"
#include "runtime/assets/WWW.h"
#include "System/Collections/Generic/List.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>

namespace game_test
{
namespace
{
using objrt::Ref;
using System::String;
using UlviBase::HttpService;
using UlviBase::HttpTask;
using UlviBase::ServerType;
using UlviBase::UlviBaseUtilities;

// Nothing here reports a parse error: text that is not JSON leaves the document null, so tests
// check IsObject() or fail on the first member they look up. The strings are copied into the
// document, so it may outlive `text`.
rapidjson::Document Parse(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

// The members of a JSON object with their types, in document order.
std::string Shape(const rapidjson::Value& object)
{
    // Indexed by rapidjson's Type value, so the order must stay that of its enum: null is 0,
    // string is 5, number is 6.
    static const char* const kTypes[] = {"null", "false", "true", "object", "array", "string", "number"};
    std::string out;
    // GetObject() needs an object, so callers pass a value they expect to be one. Each member ends
    // with a space, the last one too: {"a":1} gives "a:number ", and the expected strings carry
    // that trailing space.
    for (auto& m : object.GetObject())
        out += std::string(m.name.GetString()) + ":" + kTypes[m.value.GetType()] + " ";
    return out;
}
}

// Shorthands over the fixture for the tests below. A test typically sets a fault on a server path,
// posts to it, steps frames until the recorder has collected enough callbacks, then compares what
// the game saw (Callbacks) with what the server wrote down (Records).
class OnlineTest : public OnlineFixture
{
protected:
    Ref<HttpService> Http() { return UlviBase::Service::Get<HttpService>(); }
    // Queues a game-server POST whose callback appends to the shared Callbacks() list. Both flags
    // default to off, so a test that expects a retry or an error popup has to ask for it. Returns
    // an empty Ref when no task was made, as happens without network.
    Ref<HttpTask> PostGame(const std::string& path, const std::string& body, int tag = 0, bool retry = false,
                           bool showError = false)
    {
        return Http()->POST(S(Url(path)), S(body), tag, ServerType::UlviBase, Recorder(), retry, showError, false);
    }
    Ref<game::PopupService> Popups() { return UlviBase::Service::Get<game::PopupService>(); }
    // A fault applies to its path, given without the trailing "?". With "times": n it is spent
    // after n answers; without it, it stays in force for later requests as well.
    bool Fault(const std::string& path, const std::string& fault)
    {
        return m_Server->SetFault(path, fault);
    }
    // Frames until `count` callbacks came, giving the network real time.
    bool UntilCallbacks(size_t count, int frames = 200)
    {
        // The count is cumulative since Callbacks() was last cleared: a test waiting for its
        // second call asks for 2, not 1. With the default limit this allows 200 frames, about 3.3
        // s of engine time, and at least 0.4 s of real time.
        return StepUntil([&] { return Callbacks().size() >= count; }, frames, 2);
    }
};

TEST_F(OnlineTest, BodyHoldsOnlyTheDefaultBlockWithoutArgumentsAndNoPlayerFieldsBeforeLogin)
{
    std::string text = objrt::ToUtf8(UlviBaseUtilities::GetPostData(nullptr, false, false, false));
    rapidjson::Document doc = Parse(text);
    ASSERT_TRUE(doc.IsObject()) << text;
    // Null arguments leave UB_API_PARAMS out altogether instead of writing it empty.
    EXPECT_EQ(Shape(doc), "UB_DEFAULT:object ");
    // Shape compares order as well as names and types. Unset publisher_id and account_type are
    // still written, as null, while the player fields are absent until they have values.
    EXPECT_EQ(Shape(doc["UB_DEFAULT"]), "device_type:number language:number device_token:string client_time:number "
                                        "publisher_id:null account_type:null client_version:string ");
    EXPECT_EQ(doc["UB_DEFAULT"]["device_type"].GetInt(), 1);
    // This is the CFBundleVersion the fixture writes to Info.json.
    EXPECT_STREQ(doc["UB_DEFAULT"]["client_version"].GetString(), "1.1.9");
    EXPECT_TRUE(doc["UB_DEFAULT"]["client_time"].IsInt64());

    // After login: the player fields and the stored session token; configuration last.
    auto block = UlviBase::Service::Get<UlviBase::GameStateManager>()->get_UBDefault();
    // The block is the service's live object, not a copy: values set here appear in the next body
    // that GetPostData builds.
    block->player_key = S("pk-1");
    block->server_identifier = S("srv-2");
    // The token is stored under the same player key the block now holds; that key links it to the
    // session_token expected below.
    game::UtilityBinding::storeSessionToken(S("pk-1"), S("session-3"));
    auto params = objrt::New<UlviBase::Dict>();
    params->set_Item(S("time"), objrt::Box(int64_t{42}));
    // The last argument adds game_configs at the end of the default block; the first call passed
    // false and had no such member.
    doc = Parse(objrt::ToUtf8(UlviBaseUtilities::GetPostData(params, false, false, true)));
    EXPECT_EQ(Shape(doc), "UB_DEFAULT:object UB_API_PARAMS:object ");
    EXPECT_EQ(Shape(doc["UB_DEFAULT"]),
              "device_type:number language:number device_token:string client_time:number publisher_id:null "
              "account_type:null client_version:string player_key:string session_token:string "
              "server_identifier:string game_configs:string ");
    EXPECT_STREQ(doc["UB_DEFAULT"]["session_token"].GetString(), "session-3");
    EXPECT_STREQ(doc["UB_DEFAULT"]["game_configs"].GetString(), "1");
    EXPECT_EQ(doc["UB_API_PARAMS"]["time"].GetInt(), 42);
}

TEST_F(OnlineTest, ChecksumMatchesTheServersAndIsLeftOutWithoutBody)
{
    // Zero bytes: SHA-1 of nothing, then the key.
    EXPECT_EQ(objrt::ToUtf8(UlviBaseUtilities::calculateServerChecksum(UlviBase::Bytes::New(0), S(m_Salt))),
              devserver::Checksum("", m_Salt));
    // The wrapper: zlib at level 9 (header 78 DA) in Base64 under one key.
    std::string wrapped(UlviBase::wire::View(UlviBase::wire::Wrap(UlviBase::wire::ToBytes("{\"a\":1}"))));
    rapidjson::Document doc = Parse(wrapped);
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(Shape(doc), "UB_ZIP_DATA:string ");
    // A Base64 failure becomes an empty string, which the size check on the next line reports
    // before any byte is read.
    std::string zipped = devserver::Base64Decode(doc["UB_ZIP_DATA"].GetString()).value_or("");
    ASSERT_GE(zipped.size(), 2u);
    // The casts matter where char is signed: there 0xDA would read as -38 and never equal the
    // expected value.
    EXPECT_EQ(static_cast<uint8_t>(zipped[0]), 0x78);
    EXPECT_EQ(static_cast<uint8_t>(zipped[1]), 0xDA);

    // A game-server POST carries the suffix; a GET has no body and no suffix, and
    // nothing is checksummed without a key.
    PostGame("base/player/login/?", "{}", 1);
    Http()->GET(S(Url("base/time/?")), 2, ServerType::GameServer, Recorder(), false, false, false);
    // Both calls must have ended before the key is removed. The key lives in the shared HttpTask
    // state, so a request still waiting in the queue could go out without its suffix.
    ASSERT_TRUE(UntilCallbacks(2));
    HttpTask::S().security_salt = nullptr;
    PostGame("base/player/session/?", "{}", 3);
    ASSERT_TRUE(UntilCallbacks(3));
    std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 3u);
    rapidjson::Document first = Parse(records[0]);
    // The checksum covers the wrapped bytes that travel, not the "{}" handed to POST, so the same
    // wrapping is repeated here to get the expected input.
    std::string sent(UlviBase::wire::View(UlviBase::wire::Wrap(UlviBase::wire::ToBytes("{}"))));
    EXPECT_EQ(std::string(first["path"].GetString()),
              "/base/player/login/?&UB_CHECKSUM=" + devserver::Checksum(sent, m_Salt));
    EXPECT_EQ(first["status"].GetInt(), 0);
    EXPECT_STREQ(Parse(records[1])["path"].GetString(), "/base/time/?");
    EXPECT_STREQ(Parse(records[2])["path"].GetString(), "/base/player/session/?");
    // The server refuses this request for its missing checksum, yet the caller sees -1 further
    // down and not this status, because the answer itself fails the client's check.
    EXPECT_EQ(Parse(records[2])["status"].GetInt(), devserver::kStatusMissingChecksum);
    ASSERT_EQ(Callbacks().size(), 3u);
    EXPECT_EQ(Callbacks()[0].status, 0);
    EXPECT_EQ(Callbacks()[1].status, 0);
    // The session answer cannot be verified without the key: a failed call.
    EXPECT_EQ(Callbacks()[2].status, -1);
}

TEST_F(OnlineTest, RecordShowsTheDefaultBlockInOrderWithItsTypes)
{
    std::string body = objrt::ToUtf8(UlviBaseUtilities::GetPostData(nullptr, false, false, true));
    PostGame("base/player/connect/?", body);
    ASSERT_TRUE(UntilCallbacks(1));
    // The server records the body already unwrapped, so UB_DEFAULT can be looked up directly.
    // at(0) throws if nothing was recorded, where [] would read past the end.
    rapidjson::Document record = Parse(Records().at(0));
    EXPECT_STREQ(record["method"].GetString(), "POST");
    EXPECT_EQ(record["status"].GetInt(), 0);
    EXPECT_EQ(Shape(record["body"]["UB_DEFAULT"]),
              "device_type:number language:number device_token:string client_time:number publisher_id:null "
              "account_type:null client_version:string game_configs:string ");
}

TEST_F(OnlineTest, AnAnswerAfterATenthOfASecondEndsTheCallAtFourTenths)
{
    PostGame("base/shop/main/?", "{}", 7);
    for (int i = 0; i < 6; ++i)
        Step();  // 0.1 s of engine time
    // Runs no frames, so engine time stays at 0.1 s while the answer arrives. The call is then
    // held back by the client's own timing and not by the network.
    ASSERT_TRUE(WaitForRecords(1));
    ASSERT_TRUE(StepUntil([] { return !Callbacks().empty(); }, 60));
    const Callback& c = Callbacks()[0];
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.tag, 7);
    EXPECT_GE(c.time, 0.4f - 1e-4f);
    // Two frames of slack above 0.4 s, so up to about 0.433 s; the lower bound allows for float
    // rounding alone.
    EXPECT_LE(c.time, 0.4f + 2.0f / 60.0f);
}

TEST_F(OnlineTest, SilenceTimesOutAfterFifteenSecondsOfScaledTime)
{
    for (float scale : {1.0f, 0.5f})
    {
        SCOPED_TRACE(scale);
        Callbacks().clear();
        VantaEngine::Time::set_timeScale(scale);
        // Every answer stalls: the frames run far faster than real time, so the
        // previous round's request may reach the server only now, and a one-time
        // fault would be spent on it.
        ASSERT_TRUE(Fault("base/quest/worlds/", R"({"stall": true})"));
        // m_Frame keeps counting across both rounds, so each round measures from its own start.
        int start = m_Frame;
        PostGame("base/quest/worlds/?", "{}");
        // At scale 1 the time-out takes 15 s, or 900 frames; at scale 0.5 it takes 30 s of
        // unscaled time, or 1800 frames. The limit of 2200 leaves room for the slower round.
        ASSERT_TRUE(StepUntil([] { return !Callbacks().empty(); }, 2200));
        const Callback& c = Callbacks()[0];
        EXPECT_EQ(c.status, -1);
        EXPECT_EQ(c.message, "{\"status\":\"Time out\"}");
        double seconds = (c.frame - start) / 60.0;
        EXPECT_NEAR(seconds, 15.0 / scale, 0.1) << c.frame - start;
        // Clearing the fault ends the stalled answers on the server's side.
        m_Server->ClearFaults();
    }
    VantaEngine::Time::set_timeScale(1.0f);
}

TEST_F(OnlineTest, AnswersThatFailTheChecksOrTheTransportGiveTheirStatus)
{
    // A null message means the text is not compared, whereas "" demands an empty one.
    struct Case
    {
        const char* fault;
        int status;
        const char* message;
    };
    // The three checksum faults give the same status and text, so a caller cannot tell them apart.
    // For HTTP errors the status comes from http_code and not from the HTTP status: 500 with code
    // 503 gives 503, and the unreadable code "x5" falls back to -1.
    const Case cases[] = {
        {R"({"checksum": "none"})", -1, "Server not available!\nPlease try again"},
        {R"({"checksum": "upper"})", -1, "Server not available!\nPlease try again"},
        {R"({"checksum": "wrong"})", -1, "Server not available!\nPlease try again"},
        {R"({"http_status": 500, "http_code": 503})", 503, nullptr},
        {R"({"http_status": 500, "http_code": "x5"})", -1, nullptr},
        {R"({"status_no": 403})", 403, ""},
    };
    int tag = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        Callbacks().clear();
        // Inserts after the opening brace, so {"status_no": 403} becomes {"times": 1, "status_no":
        // 403}. Each fault is spent by its own request and cannot reach the next case.
        ASSERT_TRUE(Fault("base/friend/update/", std::string(c.fault).insert(1, "\"times\": 1, ")));
        PostGame("base/friend/update/?", "{}", ++tag);
        ASSERT_TRUE(UntilCallbacks(1));
        EXPECT_EQ(Callbacks()[0].status, c.status);
        if (c.message != nullptr)
        {
            EXPECT_EQ(Callbacks()[0].message, c.message);
        }
    }
    // None of these calls asked for an error popup.
    EXPECT_FALSE(Popups()->get_IsErrorShown());
}

TEST_F(OnlineTest, UnreadableAnswersEndSucceededWithoutPopup)
{
    int succeeded = 0;
    int* counter = &succeeded;
    HttpTask::S().OnHttpRequestSucceed =
        objrt::NewDelegate<UlviAction>([counter](Ref<HttpTask::Args>) { ++*counter; });
    // The server compresses its bomb once, on first use: done here, outside the
    // frames of the call, so that a slow machine does not turn it into a time-out.
    ASSERT_TRUE(Fault("base/gacha/do/", R"({"body": "bomb", "times": 1})"));
    // This direct call also spends the one-time fault set above, so the loop starts with none left
    // over.
    ASSERT_EQ(m_Server->Handle("POST", "/base/gacha/do/?", "{}", "").status, 200);
    for (const char* fault : {R"({"body": "not-zlib", "times": 1})", R"({"body": "bomb", "times": 1})"})
    {
        SCOPED_TRACE(fault);
        Callbacks().clear();
        ASSERT_TRUE(Fault("base/gacha/do/", fault));
        // Asks for the error popup, which gives the check after the loop its meaning: even then
        // none is shown.
        PostGame("base/gacha/do/?", "{}", 0, false, true);
        ASSERT_TRUE(UntilCallbacks(1, 400));
        EXPECT_EQ(Callbacks()[0].status, -1);
        EXPECT_EQ(Callbacks()[0].message, "Server not available!\nPlease try again");
    }
    // The success event fires for both calls although their callbacks got -1: it follows the
    // transport, while the callback's status reflects whether the answer could be read.
    EXPECT_EQ(succeeded, 2);
    EXPECT_FALSE(Popups()->get_IsErrorShown());
}

TEST_F(OnlineTest, ANewerLiveVersionStopsTheQueueForGood)
{
    [[maybe_unused]] Ref<game::PopupService> popups = Popups();
    vanta::test::LogCapture log;
    ASSERT_TRUE(Fault("base/player/connect/", R"({"config_data": {"live_version": "1.2"}})"));
    PostGame("base/player/connect/?", "{}", 1);
    PostGame("base/shop/main/?", "{}", 2);
    // The condition never holds, so this runs exactly 120 frames: two seconds of engine time,
    // several times the 0.4 s a call needs at least. Both calls would have ended by then had the
    // queue gone on.
    StepUntil([] { return false; }, 120, 2);
    // Not even the first call, whose answer carried the newer version, gets its callback.
    EXPECT_TRUE(Callbacks().empty());
    EXPECT_TRUE(game::PopupService::IsForceUpdateShown());
    ASSERT_EQ(Records().size(), 1u) << "the next request is never sent";
    // The stop is said once, as a warning naming both versions.
    int warnings = 0;
    std::string bundle = objrt::ToUtf8(game::UtilityBinding::getBundleVersion());
    for (const vanta::test::LoggedMessage& message : log.Messages())
        if (message.text.find("requires version 1.2 of the game; this is version " + bundle + ".") !=
            std::string::npos)
        {
            ++warnings;
            EXPECT_TRUE(message.mode & kLogScriptingWarning) << message.mode;
        }
    EXPECT_EQ(warnings, 1);

    // Versions compare component by component, a missing one below any present one.
    EXPECT_EQ(UlviBase::CompareVersions("1.1.9", "1.2"), -1);
    EXPECT_EQ(UlviBase::CompareVersions("1.2", "1.2.0"), -1);
    EXPECT_EQ(UlviBase::CompareVersions("1.2.0.0", "1.2.0"), 1);
    // Components compare as numbers: 10 is above 9, although "1.10" sorts before "1.9" as text.
    EXPECT_EQ(UlviBase::CompareVersions("1.10", "1.9"), 1);
    // Unreadable versions give a result that tests false, here for a single component, a negative
    // one and five of them. The versions that do compare above have two to four components.
    EXPECT_FALSE(UlviBase::CompareVersions("1.1.9", "12"));
    EXPECT_FALSE(UlviBase::CompareVersions("1.1.9", "1.-2"));
    EXPECT_FALSE(UlviBase::CompareVersions("1.1.9", "1.2.3.4.5"));
}

TEST_F(OnlineTest, AnOlderOrUnreadableLiveVersionEndsTheCall)
{
    // The same version as the bundle's own, so not newer: the call ends normally.
    ASSERT_TRUE(Fault("base/player/connect/", R"({"config_data": {"live_version": "1.1.9"}, "times": 1})"));
    PostGame("base/player/connect/?", "{}", 1);
    ASSERT_TRUE(UntilCallbacks(1));
    EXPECT_EQ(Callbacks()[0].status, 0);
    // "2" has one component and cannot be read as a version. That fails the call with -1 and does
    // not stop the queue as a newer version does.
    ASSERT_TRUE(Fault("base/player/connect/", R"({"config_data": {"live_version": "2"}, "times": 1})"));
    PostGame("base/player/connect/?", "{}", 2);
    ASSERT_TRUE(UntilCallbacks(2));
    EXPECT_EQ(Callbacks()[1].status, -1);
}

TEST_F(OnlineTest, ForbiddenOnTheStartSceneFailsQuietlyElsewhereItRestartsTheGame)
{
    Ref<game::SceneService> scenes = UlviBase::Service::Get<game::SceneService>();
    Ref<game::PopupService> popups = Popups();
    int failed = 0;
    int* counter = &failed;
    HttpTask::S().OnHttpRequestFailed = objrt::NewDelegate<UlviAction>([counter](Ref<HttpTask::Args>) { ++*counter; });

    // Set without "times", so the same fault answers both requests of this test.
    ASSERT_TRUE(Fault("base/arena/main/", R"({"http_status": 403, "http_code": 403})"));
    // The error popup is asked for here too, so its absence below comes from the scene and not
    // from the flag.
    PostGame("base/arena/main/?", "{}", 1, false, true);
    ASSERT_TRUE(UntilCallbacks(1));
    EXPECT_EQ(Callbacks()[0].status, 403);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(popups->get_IsErrorShown());

    scenes->set_CurrentScene(S("HomeScene"));
    PostGame("base/arena/main/?", "{}", 2, false, true);
    ASSERT_TRUE(StepUntil([&] { return popups->get_IsErrorShown(); }, 200, 2));
    // While the popup is open the second call's callback is held back; it is delivered when the
    // button is pressed.
    EXPECT_TRUE(Callbacks().size() == 1);
    EXPECT_EQ(objrt::ToUtf8(popups->m_errorTitle), "ERRORMSG_LOGINTITLE_01");
    EXPECT_EQ(objrt::ToUtf8(popups->m_errorButton), "BUTTON_OK");
    EXPECT_FALSE(game::PlayerStatus::get_SessionInvalid());
    // No frame runs between the press and the checks below: the callback, the failure event, the
    // invalid session and the restart all happen inside this call.
    popups->PressErrorButton();
    ASSERT_EQ(Callbacks().size(), 2u);
    EXPECT_EQ(Callbacks()[1].status, 403);
    EXPECT_EQ(failed, 2);
    EXPECT_TRUE(game::PlayerStatus::get_SessionInvalid());
    EXPECT_EQ(scenes->m_restarts, 1);
    // The restart is a scene change to the boot scene: the current scene is named once
    // the old one has faded out.
    EXPECT_TRUE(StepUntil([&] { return objrt::ToUtf8(scenes->get_CurrentScene()) == "StartScene"; }, 200, 2));
    EXPECT_EQ(objrt::ToUtf8(scenes->get_CurrentScene()), "StartScene");
}

TEST_F(OnlineTest, RetryRestartsTheHeadTaskAndCallsBackOnce)
{
    Ref<game::PopupService> popups = Popups();
    // The first two answers are spoiled and the third is good, so the first task is sent three
    // times. With the second task's single request that makes the four records expected below.
    ASSERT_TRUE(Fault("base/inbox/main/", R"({"checksum": "wrong", "times": 2})"));
    // Retry is on and showError off: the retry popup does not depend on showError.
    Ref<HttpTask> first = PostGame("base/inbox/main/?", "{\"n\":1}", 1, true, false);
    // Stays queued behind the first task through both retries, which is why its record comes last.
    Ref<HttpTask> second = PostGame("base/inbox/update/?", "{\"n\":2}", 2);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        ASSERT_TRUE(StepUntil([&] { return popups->get_IsErrorShown(); }, 200, 2)) << attempt;
        EXPECT_EQ(objrt::ToUtf8(popups->m_errorButton), "BUTTON_RETRY");
        EXPECT_TRUE(Callbacks().empty());
        popups->PressErrorButton();
    }
    ASSERT_TRUE(UntilCallbacks(2));
    ASSERT_EQ(Callbacks().size(), 2u);
    EXPECT_EQ(Callbacks()[0].tag, 1);
    EXPECT_EQ(Callbacks()[0].status, 0);
    EXPECT_EQ(Callbacks()[1].tag, 2);
    std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Parse(records[i])["body"]["n"].GetInt(), 1) << "the same body is sent again";
    EXPECT_EQ(Parse(records[3])["body"]["n"].GetInt(), 2);
    // A retry reuses the same task object, so the reference taken at the start holds the final,
    // successful response.
    EXPECT_EQ(first->get_Response()->get_Status(), UlviBase::StatusCode::SUCCESS);
    (void)second;
}

TEST_F(OnlineTest, CallsOfOneFrameRunInOrderOneAtATime)
{
    PostGame("base/quest/worlds/?", "{\"n\":1}", 1);
    PostGame("base/quest/worlds/?", "{\"n\":2}", 2);
    // The second is not sent before the first has ended (at 0.4 s at the earliest).
    ASSERT_TRUE(StepUntil([&] { return Records().size() >= 1; }, 60, 2));
    ASSERT_TRUE(StepUntil([] { return !Callbacks().empty(); }, 60, 2));
    // When the first callback arrives the second request has still not reached the server.
    EXPECT_EQ(Records().size(), 1u);
    ASSERT_TRUE(UntilCallbacks(2));
    EXPECT_EQ(Callbacks()[0].tag, 1);
    EXPECT_EQ(Callbacks()[1].tag, 2);
    // 24 frames are 0.4 s at 60 frames a second, the least time a call takes.
    EXPECT_GE(Callbacks()[1].frame - Callbacks()[0].frame, 24);
}

TEST_F(OnlineTest, WithoutNetworkNoTaskIsMade)
{
    // SetUp puts this back to 2 for each test, so it needs no reset here.
    Reachability() = 0;
    EXPECT_FALSE(PostGame("base/quest/worlds/?", "{}"));
    EXPECT_FALSE(Http()->GET(S(Url("base/time/?")), 0, ServerType::GameServer, Recorder(), false, false, false));
    // Half a second of frames, to show that nothing was queued behind the empty references.
    StepUntil([] { return false; }, 30, 1);
    EXPECT_TRUE(Callbacks().empty());
    EXPECT_TRUE(Records().empty());
}

TEST_F(OnlineTest, TheLastCookieIsKeptAndTheAccountServiceGetsTheClientId)
{
    ASSERT_TRUE(Fault("base/player/login/", R"({"cookie": "sid=abc; Path=/"})"));
    Ref<HttpTask> login = PostGame("base/player/login/?", "{}");
    // Posted directly because PostGame is tied to the game server's type. The body is form text
    // and not JSON, so the server records it as a string and not as an object.
    Ref<HttpTask> guest = Http()->POST(S(Url("accounts/login/guest/?")), S("dn=phone&ak=app"), 5,
                                       ServerType::UlviLive, Recorder(), false, false, false);
    ASSERT_TRUE(UntilCallbacks(2));
    EXPECT_EQ(objrt::ToUtf8(login->get_Cookie()), "sid=abc; Path=/");
    EXPECT_EQ(Callbacks()[1].status, 0);
    EXPECT_NE(objrt::ToUtf8(guest->get_Response()->get_ResponseData()).find("\"status_data\""), std::string::npos);
    rapidjson::Document record = Parse(Records().at(1));
    EXPECT_STREQ(record["body"].GetString(), "dn=phone&ak=****");  // the record masks the app key
}

TEST_F(OnlineTest, UploadSendsOnlyTheFilesThatExist)
{
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the upload reads it.
    std::ofstream(m_Device / "events.zip") << "zipped";
    auto paths = objrt::New<HttpService::Paths>();
    paths->Add(S(m_Device / "missing.zip"));
    paths->Add(S(m_Device / "events.zip"));
    auto fields = objrt::New<HttpService::StringMap>();
    fields->set_Item(S("player"), S("p1"));
    Http()->UploadFile(S(Url("upload/")), paths, fields);
    // UploadFile is given no callback, so the server's record is the sign that the request went
    // through.
    ASSERT_TRUE(StepUntil([&] { return Records().size() >= 1; }, 200, 2));
    rapidjson::Document record = Parse(Records()[0]);
    EXPECT_EQ(Shape(record["body"]), "fields:object files:array ");
    // The missing file is skipped without failing the upload, and the other is recorded by name
    // without its directory.
    ASSERT_EQ(record["body"]["files"].Size(), 1u);
    EXPECT_STREQ(record["body"]["files"][0].GetString(), "events.zip");
    EXPECT_STREQ(record["body"]["fields"]["player"].GetString(), "p1");
}

// Plain functions of their arguments, so no fixture, engine or server is needed.
TEST(WireValues, ServerTimeAndScreenSizes)
{
    struct TimeCase
    {
        double time;
        int64_t seconds;
    };
    // Fractions are cut towards zero: -2.5 gives -2, where rounding down would give -3. NaN and
    // the infinities give 0 and 1e300 is held at INT64_MAX; a bare cast of these to int64_t would
    // be undefined behaviour.
    for (TimeCase c : {TimeCase{1700000000.0, 1700000000}, {1700000000.9, 1700000000}, {-2.5, -2},
                       {std::nan(""), 0}, {INFINITY, 0}, {-INFINITY, 0}, {1e300, INT64_MAX}})
        EXPECT_EQ(UlviBase::WholeSeconds(c.time), c.seconds) << c.time;

    struct ScreenCase
    {
        int w, h, rootW, rootH;
    };
    // A zero in either dimension falls back to 640x960. 640x1136 is kept, while 1536x2048 is
    // scaled to a height of 960 with its proportions: 1536 * 960 / 2048 = 720.
    for (ScreenCase c : {ScreenCase{640, 960, 640, 960}, {0, 0, 640, 960}, {0, 960, 640, 960},
                         {640, 1136, 640, 1136}, {1536, 2048, 720, 960}})
    {
        EXPECT_EQ(UlviBaseUtilities::RootWidthFor(c.w, c.h), c.rootW) << c.w << "x" << c.h;
        EXPECT_EQ(UlviBaseUtilities::RootHeightFor(c.w, c.h), c.rootH) << c.w << "x" << c.h;
    }
}

// Reading answers needs the game's runtime but no server, so this builds on GameFixture directly.
class AnswerReaderTest : public GameFixture
{
};

TEST_F(AnswerReaderTest, ReadsExactNamesIgnoresUnknownsAndFailsOnOneBadMember)
{
    // "Status_Data":1 guards the exact match of names: matched without regard to case, it would
    // put a number where an object belongs and fail the whole read.
    auto r = UlviBase::Json::Read<UlviBase::HttpResponse>(
        R"({"status_data":{"status_no":5,"status_message":"m","time":12.5},"call_data":"abc",)"
        R"("config_data":{"live_version":"1.2","_id":3},"Status_Data":1,"extra":[1,{"a":2}],"server_type":2})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_Status(), UlviBase::StatusCode::MAINTANCE_MODE);
    EXPECT_EQ(objrt::ToUtf8(r->get_Message()), "m");
    // The 12.5 sent by the server is cut to whole seconds.
    EXPECT_EQ(r->Time(), 12);
    EXPECT_EQ(objrt::ToUtf8(r->call_data), "abc");
    EXPECT_EQ(objrt::ToUtf8(r->config_data->live_version), "1.2");
    EXPECT_EQ(r->config_data->_id, 3);

    // One bad member rejects the whole answer; nothing is read in part. 4294967296 is 2^32: cut to
    // 32 bits it would become 0, the status of success. The last three are a top-level array, text
    // after the object and empty input.
    for (const char* bad : {R"({"status_data":{"status_no":"5"}})", R"({"status_data":{"status_no":1.5}})",
                            R"({"status_data":{"status_no":4294967296}})", R"({"call_data":7})",
                            R"({"status_data":[1]})", R"([1])", R"({"call_data":"x"} x)", ""})
        EXPECT_FALSE(UlviBase::Json::Read<UlviBase::HttpResponse>(bad)) << bad;

    // An empty object is readable, unlike empty text, but a missing status counts as UNKNOWN and
    // never as success.
    auto missing = UlviBase::Json::Read<UlviBase::HttpResponse>("{}");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->IsSuccess());
    EXPECT_EQ(missing->get_Status(), UlviBase::StatusCode::UNKNOWN);
    EXPECT_EQ(missing->Time(), 0);
}
}
