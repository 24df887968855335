// The friend refresh, the inbox service and the social-network helper against
// the development server (seeded as the demo's) and the SDK fake, on the virtual
// clock: what reaches the server, in which order, and what the answers leave in
// the player's state.
#include "System/DateTime.h"
#include "api/services/PlayerPrefs.h"
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/ui/PopupService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/base/DeploymentSettings.h"
#include "game/online/FacebookHelper.h"
#include "game/online/InboxService.h"
#include "objrt/box.h"
#include "plat/net.h"
#include "plat/social.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/LogCapture.h"

namespace game_test
{
namespace
{
using objrt::Ref;
using System::String;

// The server's clock, the device clock and the player's server time are all set to this second, so
// a test can place an expiry exactly on it or next to it: 1767229200 is an hour later, 1767225599
// one second earlier.
constexpr int64_t kNow = 1767225600;  // 2026-01-01 00:00:00 UTC
// Gives the instant in DateTime ticks. There are ten million ticks of 100 ns in a second, and
// ticks count from year 1, hence the added epoch offset.
int64_t StartClock()
{
    return kNow * 10000000 + System::DateTime::UnixEpochTicks;
}

// Swaps two parts of the base fixture for each test: the server is stopped and started again with
// the seeds and a fixed clock, and the loader's player gives way to a fresh one in its default
// state. TearDown undoes the changes to process-wide state, since the next test would otherwise
// inherit the clock, the URL mappings and the fake's settings.
class SocialOnlineTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, so the failure
        // has to be looked for here before the server and loader are used.
        if (HasFatalFailure())
            return;
        // The server again, with the demo's seed and the fixed clock.
        m_Server->Stop();
        devserver::Options options;
        options.stateDir = m_SeededState.Path();
        options.settingsFile = VANTA_TEST_DEPLOYMENT_SETTINGS;
        options.seed = VANTA_DEVSERVER_SEEDS;
        // With a fixed clock the times the server derives from now are exact, so the inbox test
        // can expect an expiry of precisely kNow + 86400.
        options.clock = [] { return kNow; };
        m_Server = std::make_unique<devserver::Server>(options);
        std::string error;
        ASSERT_TRUE(m_Server->Start(&error)) << error;
        // Set only after the new server has started, so that the game's requests reach it and not
        // the one stopped above.
        UlviBase::UlviBaseDomain::set_GameServerBaseUrl(S(Url("")));
        UlviBase::UlviBaseDomain::S().s_urlUlviLiveDevelopment = S(Url(""));
        // Calls to the social graph's host land under graph/ on the same server, which is why
        // Paths() can list them as graph/me and graph/me/friends.
        plat::net::AddUrlMapping("http://graph.morva.invalid/", Url("graph/"));
        // The fake is one object for the whole process. Its init count, request list and login
        // outcome must not carry over from an earlier test.
        plat::SocialNetworkFake::Reset(plat::SocialNetworkConfig{});

        objrt::time::SetClock(&StartClock);
        ::D::S().s_enabled = true;
        // The base fixture's player is about to be replaced in the game state manager. This handle
        // holds on to it until TearDown puts it back.
        m_KeepPlayer = objrt::Handle<UlviBase::Player>(m_GamePlayer);
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        // A full friend list refuses every add, so room is made before a test adds anyone.
        player->friend_capacity_purchased = 100;
        // Server time and device clock agree, so code that reads either one sees the same instant.
        player->set_server_time(static_cast<double>(kNow));
        m_Loader->m_gameStateManager->set_GamePlayer(player);
        // The achievements a link reports read the game's master data.
        m_Loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
    }
    // Runs even when SetUp stopped early, so the loader is checked before it is used. The old
    // player is put back first and its handle released afterwards.
    void TearDown() override
    {
        plat::net::ClearUrlMappings();
        plat::SocialNetworkFake::Reset(plat::SocialNetworkConfig{});
        objrt::time::SetClock(nullptr);
        if (m_Loader)
            m_Loader->m_gameStateManager->set_GamePlayer(m_GamePlayer);
        m_KeepPlayer.Reset();
        ServerFixture::TearDown();
    }
    Ref<game::GamePlayer> Player() { return game::GameUtility::GetGamePlayer(); }
    // The path keys the server recorded, in order.
    std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        for (const std::string& line : Records())
        {
            rapidjson::Document d = ParseJson(line);
            if (d.IsObject() && d.HasMember("path") && d["path"].IsString())
            {
                std::string path = d["path"].GetString();
                // Reduces a recorded path to its key: "/graph/me?fields=id" becomes "graph/me".
                // Without a question mark find gives npos and substr keeps the whole path.
                path.erase(0, path.find_first_not_of('/'));
                paths.push_back(path.substr(0, path.find('?')));
            }
        }
        return paths;
    }
    // Steps a fixed number of frames, with a real millisecond before each for the server to answer
    // in. It serves where nothing is expected to change and there is no condition for StepUntil to
    // wait on.
    void Settle(int frames = 150)
    {
        for (int i = 0; i < frames; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
    }
    // Counts messages that contain the text, one per message however often it occurs there. A
    // short text matches more: "GetStrangersResponse" finds both the success and the failed line.
    int Logged(const std::string& text)
    {
        int count = 0;
        for (const auto& message : m_Log.Messages())
            if (message.text.find(text) != std::string::npos)
                ++count;
        return count;
    }
    Ref<game::InboxService> Inbox() { return UlviBase::Service::Get<game::InboxService>(); }

    vanta::test::TempDir m_SeededState;
    vanta::test::LogCapture m_Log;
    objrt::Handle<UlviBase::Player> m_KeepPlayer;
};

TEST_F(SocialOnlineTest, TheFriendRefreshSendsItsThreeRequestsInOrderAndKeepsTheStrangers)
{
    // Added on the device only. The refresh below is what tells the server about this friend.
    ASSERT_TRUE(Player()->AddFriend(objrt::New<game::SocialPlayer>(S("dev-friend"))));
    Player()->updateSocialData();
    // A recorded request shows only that the server received it. The log line waited for next
    // shows that the game has handled the last answer too, and the state may be read only after
    // that.
    ASSERT_TRUE(UntilRecorded(3));
    ASSERT_TRUE(StepUntil([&] { return Logged("GetStrangersResponse") > 0; }, 4000, 1));
    std::vector<std::string> paths = Paths();
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(paths[0], "base/friend/update/");
    EXPECT_EQ(paths[1], "base/friend/get_request/");
    EXPECT_EQ(paths[2], "base/friend/get_stranger/");
    EXPECT_EQ(Logged("UpdateFriendsResponse success"), 1);
    EXPECT_EQ(Logged("GetStrangersResponse success"), 1);
    // The friend added here is on the server now, so it came back synced.
    Ref<game::SocialData> social = Player()->socialData;
    ASSERT_TRUE(social->friends->ContainsKey(S("dev-friend")));
    EXPECT_EQ(social->friends->get_Item(S("dev-friend"))->status, game::SYNC_STATUS::SYNCED);
    // The checks go through the serialized text, because that is the form a save takes and the bot
    // must be missing from it while the two seeded strangers are present.
    std::string saved = objrt::ToUtf8(UlviBase::Json::Serialize(Player()->ToDict()));
    rapidjson::Document state = ParseJson(saved);
    ASSERT_TRUE(state.HasMember("socialData"));
    const rapidjson::Value& strangers = state["socialData"]["strangers"];
    ASSERT_TRUE(strangers.IsObject());
    EXPECT_EQ(strangers.MemberCount(), 2u);
    EXPECT_TRUE(strangers.HasMember("dev-stranger-1") && strangers.HasMember("dev-stranger-2"));
    EXPECT_EQ(saved.find("ziride"), std::string::npos);
    EXPECT_EQ(social->strangers->get_Item(S("dev-stranger-1"))->leaderCard->unit_id, 3901u);
}

TEST_F(SocialOnlineTest, AFailedFriendAnswerKeepsTheLists)
{
    // A stranger from before the refresh, there to show whether a failed answer empties the list.
    Player()->socialData->AddStranger(objrt::New<game::SocialPlayer>(S("old"), S("Old"), 1,
                                                                      objrt::New<game::Unit>(3901u), kNow,
                                                                      Ref<String>(nullptr), static_cast<int64_t>(0)));
    // Replaces the answer for this one path, so the other two requests of the refresh are still
    // answered normally and all three are recorded.
    ASSERT_TRUE(m_Server->SetFault("base/friend/get_stranger/", R"({"status_no": 1})"));
    Player()->updateSocialData();
    ASSERT_TRUE(UntilRecorded(3));
    ASSERT_TRUE(StepUntil([&] { return Logged("GetStrangersResponse") > 0; }, 4000, 1));
    EXPECT_EQ(Logged("GetStrangersResponse failed"), 1);
    EXPECT_TRUE(Player()->socialData->strangers->ContainsKey(S("old")));
}

TEST_F(SocialOnlineTest, TheInboxDropsExpiredMessagesAndMarksBroadcasts)
{
    // Against kNow, broadcast 1 has an hour left, broadcast 2 expires this very second, player
    // message 1 expired a second ago and player message 3 has a day left. One message of each kind
    // should survive, so an expiry equal to now counts as expired. Id 1 occurs in both lists
    // because the kinds number their messages separately.
    ASSERT_TRUE(m_Server->SetFault("base/inbox/main/", R"({"times": 1, "call_data": {
        "broadcast_inbox": [{"message_id": 1, "expire_time": 1767229200}, {"message_id": 2, "expire_time": 1767225600}],
        "player_inbox": [{"message_id": 1, "expire_time": 1767225599}, {"message_id": 3, "expire_time": 1767312000}]}})"));
    int called = 0;
    Ref<game::InboxService> inbox = Inbox();
    int* counter = &called;
    inbox->GetInboxData(objrt::NewDelegate<UlviAction>([counter](Ref<objrt::Array<Ref<System::Object>>>) { ++*counter; }));
    // The flag is up as soon as the call returns, before any frame is stepped, so it can be waited
    // on below.
    EXPECT_TRUE(inbox->get_IsFetchingData());
    ASSERT_TRUE(StepUntil([&] { return !inbox->get_IsFetchingData(); }, 4000, 1));
    EXPECT_EQ(called, 1);
    ASSERT_EQ(inbox->get_InboxBroadcastObjectList()->get_Count(), 1);
    EXPECT_TRUE(inbox->get_InboxBroadcastObjectList()->get_Item(0)->get_IsBroadcast());
    ASSERT_EQ(inbox->get_InboxPlayerObjectList()->get_Count(), 1);
    EXPECT_EQ(inbox->get_InboxPlayerObjectList()->get_Item(0)->get_MessageID(), 3);
    EXPECT_EQ(inbox->GetInboxCount(), 2);
    EXPECT_FALSE(inbox->IsInboxEmpty());
    // Two messages are left, broadcast 1 and player message 3. Marking the second as read leaves
    // one unread.
    Player()->SetInboxRead(false, 3);
    EXPECT_EQ(inbox->GetUnreadInboxCount(), 1);

    // The seeded inbox: a broadcast with gold and personal unit and gem gifts, a day after login.
    inbox->GetInboxData(nullptr);
    ASSERT_TRUE(StepUntil([&] { return !inbox->get_IsFetchingData(); }, 4000, 1));
    // The prepared answer was good for one request, so this fetch reads the seed. Three messages
    // and not four or five show that a fetch replaces the earlier lists and does not add to them.
    ASSERT_EQ(inbox->GetInboxCount(), 3);
    // A message is found by its kind and its id together: broadcast 1 carries gold, while player
    // message 1 below is a different message with a unit.
    Ref<game::InboxObject> gold = inbox->GetInboxObject(true, 1);
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->get_ExpiryTime(), static_cast<double>(kNow + 86400));
    EXPECT_EQ(objrt::ToUtf8(gold->get_Gift()->get_Item(0)->type), "gold");
    EXPECT_EQ(objrt::ToUtf8(inbox->GetInboxObject(false, 1)->get_Gift()->get_Item(0)->type), "unit");
    EXPECT_EQ(objrt::ToUtf8(inbox->GetInboxObject(false, 2)->get_Gift()->get_Item(0)->type), "premium_currency");
}

TEST_F(SocialOnlineTest, TheReportMovesOnlyReportedIdsAndAFailureKeepsTheLists)
{
    Ref<game::GamePlayer> p = Player();
    p->SetInboxRead(true, 1);
    p->SetInboxRead(true, 2);
    // Makes the update list differ from the marks: id 2 is marked as read but no longer queued,
    // and id 9 is queued without a mark. The list is now 1, 9, and only it decides what is
    // reported.
    p->inboxBroadcastReadServerUpdateList->Remove(2);
    p->inboxBroadcastReadServerUpdateList->Add(9);
    p->SetInboxClaimed(false, 4);

    // Only the first report fails. The second one, with the same lists, gets the server's normal
    // answer.
    ASSERT_TRUE(m_Server->SetFault("base/inbox/update/", R"({"times": 1, "status_no": 1})"));
    Inbox()->UpdateServerInboxData();
    ASSERT_TRUE(UntilRecorded(1));
    // A failure leaves nothing to wait for, so some frames are stepped to let a wrong change show
    // itself.
    Settle(30);
    EXPECT_EQ(p->inboxBroadcastReadServerUpdateList->get_Count(), 2);
    EXPECT_EQ(p->inboxBroadcastReadDictionary->get_Item(1), 1);

    Inbox()->UpdateServerInboxData();
    ASSERT_TRUE(UntilRecorded(2));
    ASSERT_TRUE(StepUntil([&] { return p->inboxBroadcastReadServerUpdateList->get_Count() == 0; }, 4000, 1));
    // A mark goes from 1, set on the device, to 2 once the server has accepted it. Id 2 was not in
    // the report and stays at 1.
    EXPECT_EQ(p->inboxBroadcastReadDictionary->get_Item(1), 2);
    EXPECT_EQ(p->inboxBroadcastReadDictionary->get_Item(2), 1);
    EXPECT_EQ(p->inboxPlayerClaimedDictionary->get_Item(4), 2);
    EXPECT_EQ(p->inboxBroadcastReadServerUpdateList->get_Count(), 0);
    EXPECT_EQ(p->inboxPlayerClaimedServerUpdateList->get_Count(), 0);
    rapidjson::Document sent = ParseJson(Records().back());
    // The last record is the second report. Its four lists are present even when empty, and the
    // ids stand in the order they were queued, including 9, which has no mark.
    std::string body = Compact(sent["body"]["UB_API_PARAMS"]);
    EXPECT_EQ(body, R"({"viewed_broadcast_message":[1,9],"viewed_player_message":[],)"
                    R"("claimed_broadcast_message":[],"claimed_player_message":[4]})");
}

TEST_F(SocialOnlineTest, TheHelperInitialisesOnceAndRefusesALoginBeforeIt)
{
    std::vector<std::string> errors;
    auto* seen = &errors;
    auto record = objrt::NewDelegate<game::FacebookDelegate>([seen](Ref<game::FBResult> r) {
        // A result without an error is stored as an empty string, so the list shows both how often
        // the delegate ran and how each call ended.
        seen->push_back(r->m_error ? objrt::ToUtf8(r->m_error) : std::string());
    });
    game::FacebookHelper::CallFBLogin(record);
    // Checked without stepping a frame: the refusal comes within the call itself, and the SDK is
    // asked nothing.
    ASSERT_EQ(errors, std::vector<std::string>{"Facebook plugin has not yet initialized"});
    EXPECT_EQ(plat::SocialNetworkFake::Get().Requests().size(), 0u);
    game::FacebookHelper::CallFBInit(nullptr);
    game::FacebookHelper::CallFBInit(nullptr);
    EXPECT_EQ(plat::SocialNetworkFake::Get().InitCount(), 1);
    EXPECT_EQ(Logged("Facebook plugin was already initialzed."), 1);

    plat::SocialNetworkFake::Get().SetLoginOutcome(plat::SocialLoginOutcome::Cancel);
    game::FacebookHelper::CallFBLogin(record);
    Settle(10);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Login cancelled by Player");
    // rfind with position 0 tests only the start of the text, so this fails for a request that
    // begins with "graph". A cancelled login must not go on to read the profile or the friends.
    for (const std::string& request : plat::SocialNetworkFake::Get().Requests())
        EXPECT_EQ(request.rfind("graph", 0), std::string::npos) << request;
    EXPECT_FALSE(UlviBase::Service::Get<game::PopupService>()->get_IsPolling());
}

TEST_F(SocialOnlineTest, ALoginLinksTheProfileAndReadsTheFriends)
{
    game::FacebookHelper::CallFBInit(nullptr);
    std::vector<std::string> errors;
    auto* seen = &errors;
    game::FacebookHelper::CallFBLogin(objrt::NewDelegate<game::FacebookDelegate>(
        [seen](Ref<game::FBResult> r) { seen->push_back(r->m_error ? objrt::ToUtf8(r->m_error) : std::string()); }));
    // Linking the account and reading the friends are separate requests, and either may finish
    // last, so both results are waited for.
    ASSERT_TRUE(StepUntil(
        [&] {
            std::vector<std::string> paths = Paths();
            return std::find(paths.begin(), paths.end(), "base/player/map_social/") != paths.end() &&
                   game::FacebookHelper::get_fbFriends()->get_Count() > 0;
        },
        4000, 1));
    // Exactly one call with no error: the delegate must not run again for the requests that follow
    // the login.
    EXPECT_EQ(errors, std::vector<std::string>{""});
    std::vector<std::string> paths = Paths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "graph/me"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "graph/me/friends"), paths.end());
    for (const std::string& line : Records())
        EXPECT_EQ(line.find("Bearer"), std::string::npos) << line;
    Ref<game::FacebookFriend> f = game::FacebookHelper::get_fbFriends()->get_Item(S("10000002"));
    EXPECT_EQ(objrt::ToUtf8(f->FbName), "Dev Friend");
    EXPECT_FALSE(f->pictureURL);  // the default silhouette
    EXPECT_EQ(f->score, 120);

    // Another application's score is not this one's; a friend without scores keeps 0.
    game::FacebookHelper::GetFacebookFriendsData(objrt::New<game::FBResult>(
        S(R"({"data": [{"id": "7", "name": "Seven", "picture": {"data": {"is_silhouette": false, "url": "u7"}},
                        "scores": {"data": [{"score": 9, "application": {"id": "other-app"}}]}},
                       {"id": "8", "name": "Eight", "picture": {"data": {"is_silhouette": false, "url": "u8"}}}]})"),
        Ref<String>(nullptr)));
    EXPECT_EQ(game::FacebookHelper::get_fbFriends()->get_Item(S("7"))->score, 0);
    // A real picture keeps its address, while the silhouette of the friend above left the field
    // null.
    EXPECT_EQ(objrt::ToUtf8(game::FacebookHelper::get_fbFriends()->get_Item(S("8"))->pictureURL), "u8");

    game::FacebookHelper::SaveSocialDetails();
    EXPECT_EQ(objrt::ToUtf8(VantaEngine::PlayerPrefs::GetString(S("FB_ID"))), "10000001");
    game::FacebookHelper::CallFBLogout();
    EXPECT_EQ(game::FacebookHelper::get_fbFriends()->get_Count(), 0);
    EXPECT_FALSE(VantaEngine::PlayerPrefs::HasKey(S("FB_ID")));
    // Logged out: a score post asks nothing.
    size_t before = plat::SocialNetworkFake::Get().Requests().size();
    game::FacebookHelper::PostScoreToFB(5, nullptr);
    EXPECT_EQ(plat::SocialNetworkFake::Get().Requests().size(), before);
}

// The feed story for a friend carries the store page and the story's image, both
// settings of the deployment, and the fixed link texts.
class FeedStoryTest : public SocialOnlineTest
{
};

TEST_F(FeedStoryTest, TheStoryNamesTheFriendTheStorePageAndTheImageOfTheSettings)
{
    plat::SocialFeedStory story = game::FacebookHelper::FeedStoryFor(S("10000002"));
    EXPECT_EQ(story.to, "10000002");
    EXPECT_EQ(story.link, objrt::ToUtf8(UlviBase::DeploymentSettings::Get("AppUrl")));
    EXPECT_EQ(story.linkName, "App Store Link");
    EXPECT_EQ(story.linkCaption, "Link Caption");
    EXPECT_EQ(story.linkDescription, "Link Description");
    Ref<String> picture = UlviBase::DeploymentSettings::Get("SocialFeedPictureUrl");
    ASSERT_TRUE(picture);
    // Without this check an empty setting and an empty story field would be equal, and the next
    // line would prove nothing.
    EXPECT_FALSE(story.picture.empty());
    EXPECT_EQ(story.picture, objrt::ToUtf8(picture));
    EXPECT_TRUE(story.mediaSource.empty() && story.actionName.empty() && story.actionLink.empty() &&
                story.reference.empty());
}
}
}

// Makes the type known to the runtime by name, with its fields, constructor and two virtual
// methods. The names are plain strings, so a renamed member needs its string here changed as well.
// It stands outside the namespace, hence the qualified name.
OBJRT_REGISTER(game_test::RecordingMetaManager, "", "RecordingMetaManager")
{
    using T = game_test::RecordingMetaManager;
    c.Field("lastPushed", &T::lastPushed);
    c.Field("pushes", &T::pushes);
    c.Field("answer", &T::answer);
    c.Ctor<void()>(&T::ctor);
    c.Method("UpdateData", &T::UpdateData, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("GetLocalMetaHash", &T::GetLocalMetaHash, objrt::attrs::Public | objrt::attrs::Virtual);
}
