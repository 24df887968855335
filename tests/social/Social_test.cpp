// The social records and the Game Center platform with the shell's back end over the
// platform's game service fake, answering on its worker thread and on the main queue.
#include "Classes/Vanta/GameCenter.h"
#include "Classes/Vanta/GameCenterAchievements.h"
#include "Classes/Vanta/GameCenterBindings.h"
#include "api/CommonClasses.h"
#include "api/Textures.h"
#include "api/social/GameCenter.h"
#include "api/social/Social.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/reflection.h"
#include "plat/gamekit.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ScriptingHandles.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace
{
using namespace VantaEngine::SocialPlatforms;
using VantaEngine::Social;
using VantaEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
using VantaEngine::SocialPlatforms::GameCenter::GcLeaderboard;
using VantaEngine::SocialPlatforms::GameCenter::GcScoreData;
using objrt::Ref;
using Lines = std::vector<std::string>;

// Guards g_Seen. See and TakeSeen both lock it, so a line may be added on a different thread from
// the one that collects it.
std::mutex g_Mutex;
Lines g_Seen;

void See(const std::string& line)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Seen.push_back(line);
}

// Swaps the list out under the lock, so a call returns the lines left since the previous call and
// leaves the record empty. Two expectations in a row therefore never see the same line twice.
Lines TakeSeen()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    Lines lines;
    lines.swap(g_Seen);
    return lines;
}

// A null string becomes the text "null", which keeps it apart from an empty string in the compared
// lines.
std::string Utf8(const Ref<System::String>& text)
{
    return text ? objrt::ToUtf8(text) : std::string("null");
}

Ref<System::String> Str(const char* text)
{
    return System::String::NewUtf8(text);
}

// Callbacks that leave one line each.
Ref<BoolCallback> BoolSeen(const char* name)
{
    // The lambda keeps the bare pointer, not a copy of the text, so the name must outlive the
    // delegate. String literals meet that.
    return objrt::NewDelegate<BoolCallback>([name](bool value) { See(std::string(name) + " " + (value ? "true" : "false")); });
}
// Leaves the name, the array's length and then each item's own text in brackets, as in "top 1
// [Rank: ...]". An empty array leaves just "top 0". The array itself must not be null, while a
// null item prints as "[null]".
template <class I> Ref<System::Action<Ref<objrt::Array<Ref<I>>>>> ArraySeen(const char* name)
{
    return objrt::NewDelegate<System::Action<Ref<objrt::Array<Ref<I>>>>>([name](Ref<objrt::Array<Ref<I>>> items) {
        std::string line = std::string(name) + " " + std::to_string(items->Length());
        for (Ref<I> item : *items)
            line += " [" + (item ? Utf8(item.template Cast<System::Object>()->ToString()) : std::string("null")) + "]";
        See(line);
    });
}

// Builds the record a score arrives in: the 64-bit value is split into a low and a high half, and
// the date counts seconds from the start of 1970. Player, rank and formatted text are fixed, since
// the callers vary just the category, the halves and the date.
Ref<GcScoreData> ScoreRecord(const char* category, int32_t low, int32_t high, int32_t date)
{
    auto record = objrt::New<GcScoreData>();
    record->m_Category = Str(category);
    record->m_ValueLow = low;
    record->m_ValueHigh = high;
    record->m_Date = date;
    record->m_FormattedValue = Str("f");
    record->m_PlayerID = Str("G:3");
    record->m_Rank = 2;
    return record;
}

// Counts the messages whose first line equals the text exactly. For a message without a line break
// find returns npos, and substr then takes the whole text.
int CountLogged(const vanta::test::LogCapture& log, const std::string& text)
{
    int count = 0;
    // Script messages carry the script's stack after their first line.
    for (const auto& message : log.Messages())
        count += message.text.substr(0, message.text.find('\n')) == text ? 1 : 0;
    return count;
}

// The parameter is the place where the service answers, "thread" or "main". A test installs the
// service with its own data, makes requests, calls Settle to have the answers delivered, and
// compares what TakeSeen returns. State that outlives a single test is reset both before and after
// it.
class SocialTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        Thread::SetCurrentThreadAsMainThread();
        AddClassRegistration(&RegisterGraphicsClasses);
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The names must be in place before PostLoad runs on the next line.
        m_Registry->SetAssemblyNames({"VantaEngine.dll"});
        m_Registry->PostLoad(0);
        plat::DeviceProfile profile;
        std::string error;
        // A failed load ends SetUp here and the test body is skipped, but TearDown still runs.
        // That is why TearDown can't assume that the later steps of SetUp took place.
        ASSERT_TRUE(plat::DeviceProfile::Load("phone-ios81", profile, error)) << error;
        plat::SetCurrentProfile(profile);
        RegisterGameCenterBindings();
        ResetGameCenterForTests();
        ResetGameCenterAchievementsForTests();
        // The platform's statics and the active platform start empty in every test.
        objrt::ResetStatics();
        // Drops lines left over from before, so the first TakeSeen of a test returns that test's
        // lines alone.
        TakeSeen();
    }
    void TearDown() override
    {
        // The service is uninstalled before the main queue is cleared, so answers it has already
        // posted there are dropped and don't run in the next test.
        plat::GameServiceFake::Uninstall();
        plat::MainQueue::Get().Clear();
        ResetGameCenterForTests();
        ResetGameCenterAchievementsForTests();
        objrt::ResetStatics();
        TakeSeen();
        // Asks for the current registry and allows for none, because SetUp may have stopped early.
        // It is destroyed while the player fixture still exists; m_Player goes last.
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    // Installs the service; the parameter says where it answers.
    void Install(std::string json)
    {
        const std::string callbacks = std::string("\"callbacks\": \"") + GetParam() + "\"";
        // Puts the setting in front of the last character, which must be the closing brace, so the
        // text may not end in a space or line break. "{}" has two characters and becomes
        // {"callbacks": "main"}; a longer object needs the comma first.
        json.insert(json.size() - 1, json.size() > 2 ? ", " + callbacks : callbacks);
        plat::GameServiceConfig config;
        std::string error;
        // A failure leaves Install but not the calling test, which then goes on without a new
        // service. The message shows the finished text, with the inserted setting.
        ASSERT_TRUE(plat::ParseGameServiceConfig(json, config, error)) << error << ": " << json;
        plat::GameServiceFake::Install(config);
        // Resets the shell's side once the new service is in place, so nothing it held from before
        // the installation carries over.
        ResetGameCenterForTests();
    }
    // Every answer delivered: the worker idle, the main queue and the shell's queue drained.
    static void Settle()
    {
        // One pass may not be enough, because a delivered answer can start further work, such as a
        // photo load after a sign-in. The loop ends after a pass that found nothing to run, and
        // the limit of 64 turns an endless exchange into a test failure instead of a hang.
        for (int pass = 0; pass < 64; ++pass)
        {
            // Waiting for the worker comes first, so that what it posts is already queued when the
            // two drains below run.
            if (plat::GameServiceFake* kit = plat::GameServiceFake::Loaded())
                kit->WaitIdle();
            const size_t ran = plat::MainQueue::Get().Drain();
            // Read before the drain, since afterwards the count would no longer tell whether this
            // pass delivered anything.
            const size_t queued = PendingSocialCallbackCount();
            DrainSocialCallbackQueue();
            // Pending is asked again because the callbacks just drained may have put new work on
            // the main queue.
            if (ran == 0 && queued == 0 && plat::MainQueue::Get().Pending() == 0)
                return;
        }
        ADD_FAILURE() << "answers kept coming";
    }
    // Reading the active platform creates one if there is none, so this also serves as the first
    // use in a test.
    static Ref<GameCenterPlatform> Platform() { return Social::get_Active().Cast<GameCenterPlatform>(); }
    void SignIn()
    {
        Social::get_localUser()->Authenticate(BoolSeen("auth"));
        Settle();
        // Also empties the record, so the lines checked after a sign-in belong to later requests.
        // A line left by an earlier step would make this comparison fail.
        ASSERT_EQ(TakeSeen(), Lines{"auth true"});
    }
    // The service's own list of what reached it, in order. Without an installed service the list
    // is empty.
    static std::vector<std::string> Requests()
    {
        plat::GameServiceFake* kit = plat::GameServiceFake::Loaded();
        return kit ? kit->Requests() : std::vector<std::string>();
    }

    // Owns the player that the objects of a test live in, whereas m_Registry below is a plain
    // pointer whose object TearDown destroys explicitly.
    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
};

// Runs each TEST_P twice, so an expectation must hold for both ways of answering unless the test
// asks GetParam.
INSTANTIATE_TEST_SUITE_P(Answers, SocialTest, ::testing::Values("thread", "main"));

TEST_P(SocialTest, NewRecordsHaveTheirDefaultsAndTexts)
{
    auto board = objrt::New<Impl::Leaderboard>();
    EXPECT_EQ(Utf8(board->ToString()), "ID: 'Invalid' Title: 'Invalid' Loading: 'False' Range: [1,10] MaxRange: '0' "
                                        "Scores: '0' UserScope: 'Global' TimeScope: 'AllTime' UserFilter: '0");
    auto profile = objrt::New<Impl::UserProfile>();
    EXPECT_EQ(Utf8(profile->ToString()), "0 - Uninitialized - False - Offline");
    ASSERT_TRUE(profile->get_image());
    EXPECT_EQ(profile->get_image()->get_width(), 32);
    EXPECT_EQ(profile->get_image()->get_height(), 32);
    // The default-format texture of the (width, height) constructor.
    auto* nativeImage = static_cast<::Texture2D*>(
        ScriptingObjectGetCachedPtr(ToEngineScriptingObject(profile->get_image().Raw())));
    ASSERT_NE(nativeImage, nullptr);
    EXPECT_EQ(nativeImage->GetTextureFormat(), static_cast<int>(VantaEngine::TextureFormat::ARGB32));
    EXPECT_TRUE(nativeImage->HasMipMap());

    // The range's constructor is the script's: called on a box, it stores the two values.
    objrt::ClassInfo* rangeClass = objrt::ClassOf<Range>();
    // Looks the constructor up by name and parameter count, the way a call through reflection
    // would find it.
    const objrt::MethodInfo* rangeCtor = objrt::reflection::FindMethod(rangeClass, ".ctor", 2);
    ASSERT_NE(rangeCtor, nullptr);
    EXPECT_EQ(rangeCtor->params.size(), 2u);
    objrt::Ref<System::Object> range = objrt::Box(Range{});
    int32_t fromValue = 4, valueCount = 25;
    // Invoke takes a pointer to each argument, not the argument itself, so both locals must stay
    // alive until the call returns.
    void* rangeArgs[] = {&fromValue, &valueCount};
    System::Object* exception = nullptr;
    // Works on the box's contents, so the values show up when the same box is unboxed below. A
    // script exception would come back through the last argument and not as a C++ throw.
    rangeCtor->Invoke(range.Raw(), rangeArgs, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(objrt::Unbox<Range>(range).from, 4);
    EXPECT_EQ(objrt::Unbox<Range>(range).count, 25);

    auto local = objrt::New<Impl::LocalUser>();
    EXPECT_EQ(Utf8(local->ToString()), "0 - Uninitialized - False - Offline");
    EXPECT_FALSE(local->get_authenticated());
    EXPECT_EQ(local->get_friends()->Length(), 0);

    auto achievement = objrt::New<Impl::Achievement>();
    EXPECT_EQ(Utf8(achievement->get_id()), "unknown");
    EXPECT_EQ(achievement->get_percentCompleted(), 0.0);
    EXPECT_EQ(achievement->get_lastReportedDate(), System::DateTime::MinValue());
    EXPECT_EQ(Utf8(achievement->ToString()), "unknown - 0 - False - False - 01/01/0001 00:00:00");

    // The constructor without a date takes the current time. Reading the clock before and after
    // brackets it, and the comparisons allow equality because the clock may not advance in
    // between.
    const System::DateTime before = System::DateTime::get_Now();
    auto score = objrt::New<Impl::Score>(Str("b"), int64_t{7});
    EXPECT_EQ(score->get_rank(), -1);
    EXPECT_EQ(Utf8(score->get_userID()), "0");
    EXPECT_EQ(Utf8(score->get_formattedValue()), "");
    EXPECT_GE(score->get_date(), before);
    EXPECT_LE(score->get_date(), System::DateTime::get_Now());
    auto dated = objrt::New<Impl::Score>(Str("b"), int64_t{7}, Str("G:1"), System::DateTime::Make(2014, 3, 9, 10, 5, 1),
                                         Str("7 pts"), 3);
    // The date prints month first: 9 March 2014 gives 03/09/2014.
    EXPECT_EQ(Utf8(dated->ToString()), "Rank: '3' Value: '7' Category: 'b' PlayerID: 'G:1' Date: '03/09/2014 10:05:01");

    auto description = objrt::New<Impl::AchievementDescription>(Str("a"), nullptr, nullptr, Str("won"), nullptr, true, 5);
    // Null texts print as nothing, so their separators stand next to each other. The points come
    // before the hidden flag here, the reverse of the constructor's order.
    EXPECT_EQ(Utf8(description->ToString()), "a -  - won -  - 5 - True");

    // The leaderboard's text needs its arrays.
    board->SetScores(nullptr);
    EXPECT_THROW(board->ToString(), objrt::Thrown<System::NullReferenceException>);
    // A fresh board has its scores again, so the second exception can come only from the null user
    // list.
    board = objrt::New<Impl::Leaderboard>();
    board->m_UserIDs = nullptr;
    EXPECT_THROW(board->ToString(), objrt::Thrown<System::NullReferenceException>);
}

TEST_P(SocialTest, TheFacadeCreatesAPlatformOnFirstUseAndAgainAfterNull)
{
    Install("{}");
    Ref<ISocialPlatform> first = Social::get_Active();
    ASSERT_TRUE(first.Is<GameCenterPlatform>());
    EXPECT_EQ(Social::get_Active().Raw(), first.Raw());
    Social::set_Active(nullptr);
    // Asks for the user, not the platform, to show that this path also creates a platform when
    // none is active.
    Ref<ILocalUser> user = Social::get_localUser();
    ASSERT_TRUE(user.Is<Impl::LocalUser>());
    EXPECT_FALSE(user->get_authenticated());
    // The variable still refers to the old platform, so the new one can't have taken over its
    // address.
    EXPECT_NE(Social::get_Active().Raw(), first.Raw());
    EXPECT_TRUE(Social::get_Active().Is<GameCenterPlatform>());
}

TEST_P(SocialTest, UnauthenticatedRequestsAnswerAtOnceWithoutReachingTheService)
{
    Install("{}");
    vanta::test::LogCapture log;
    Ref<GameCenterPlatform> platform = Platform();
    auto board = objrt::New<Impl::Leaderboard>();
    Social::ReportProgress(Str("a"), 50.0, BoolSeen("progress"));
    Social::ReportScore(5, Str("b"), BoolSeen("score"));
    Social::LoadAchievements(ArraySeen<IAchievement>("achievements"));
    platform->LoadAchievementDescriptions(ArraySeen<IAchievementDescription>("descriptions"));
    platform->LoadScores(Str("b"), ArraySeen<IScore>("top"));
    platform->LoadScores(Ref<ILeaderboard>(board), BoolSeen("board"));
    platform->LoadUsers(StringArray::New(0), ArraySeen<IUserProfile>("users"));
    // Has no callback to answer, so it leaves no line below, but it does log the message.
    EXPECT_FALSE(platform->GetLoading(Ref<ILeaderboard>(board)));
    // Taken without Settle, which proves that the callbacks ran inside the calls themselves.
    EXPECT_EQ(TakeSeen(), (Lines{"progress false", "score false", "achievements 0", "descriptions 0", "top 0",
                                 "board false", "users 0"}));
    // Seven requests with a callback and the one GetLoading call make eight messages.
    EXPECT_EQ(CountLogged(log, "Must authenticate first"), 8);
    EXPECT_EQ(Requests(), std::vector<std::string>{});

    // A null callback on that path is the script's fault.
    EXPECT_THROW(Social::ReportScore(5, Str("b"), nullptr), objrt::Thrown<System::NullReferenceException>);
    EXPECT_THROW(platform->LoadScores(Str("b"), nullptr), objrt::Thrown<System::NullReferenceException>);
    // Shows that nothing arrives late either, and that the two calls that threw left no answer
    // behind.
    Settle();
    EXPECT_EQ(TakeSeen(), Lines{});
}

TEST_P(SocialTest, SignInFillsTheLocalUserAndFriendsGoOutEitherWay)
{
    Install(R"({"localPlayer": {"alias": "Ann", "playerID": "G:7", "underage": true}, "friends": ["G:2"],
                "players": [{"id": "G:2", "alias": "Bo"}]})");
    // Friends go to the service without a signed-in player; the shell answers no.
    Ref<ILocalUser> user = Social::get_localUser();
    // This request comes before the sign-in on purpose: unlike the other loads, it isn't answered
    // on the spot with "Must authenticate first".
    Social::get_Active()->LoadFriends(user, BoolSeen("friends"));
    Settle();
    EXPECT_EQ(TakeSeen(), Lines{"friends false"});

    SignIn();
    // The user was fetched before the sign-in, so the checks below also show that signing in fills
    // the existing object instead of replacing it.
    auto local = user.Cast<Impl::LocalUser>();
    EXPECT_TRUE(local->get_authenticated());
    EXPECT_TRUE(local->get_underage());
    EXPECT_EQ(Utf8(local->get_userName()), "Ann");
    EXPECT_EQ(Utf8(local->get_id()), "G:7");
    ASSERT_TRUE(local->get_image());
    // A new profile's image is 32 wide, so 76 shows that the image was replaced.
    EXPECT_EQ(local->get_image()->get_width(), 76);

    // The friends are complete, photos and all, when the callback runs.
    Ref<BoolCallback> check = objrt::NewDelegate<BoolCallback>([local](bool ok) {
        std::string line = std::string("friends ") + (ok ? "true" : "false");
        for (Ref<IUserProfile> f : *local->get_friends())
            line += " " + Utf8(f.Cast<System::Object>()->ToString()) + " image " +
                    std::to_string(f.Cast<Impl::UserProfile>()->get_image()->get_width());
        See(line);
    });
    Social::get_Active()->LoadFriends(user, check);
    Settle();
    EXPECT_EQ(TakeSeen(), Lines{"friends true G:2 - Bo - True - Offline image 76"});
}

TEST_P(SocialTest, TwoScoreReportsAnswerTheSecondCallbackTwice)
{
    Install(R"({"localPlayer": {"playerID": "G:7"}})");
    SignIn();
    Social::ReportScore(10, Str("b"), BoolSeen("first"));
    // Sent before any Settle, so both answers are delivered when the second callback is already in
    // place. It gets both, and the first callback is never called.
    Social::ReportScore(20, Str("b"), BoolSeen("second"));
    Settle();
    EXPECT_EQ(TakeSeen(), (Lines{"second true", "second true"}));
    // The sign-in accounts for the first two requests. Both scores reach the service, in the order
    // they were reported.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"authenticate", "load-photo G:7", "report-score b 10", "report-score b 20"}));
}

TEST_P(SocialTest, ScoresConvertTheirHalvesAndDates)
{
    struct Case
    {
        int32_t low, high;
        int64_t value;
    };
    // The value is high * 4294967296 plus the low half read as unsigned. For low -1 and high 1
    // that is 4294967296 + 4294967295 = 8589934591; for -1 and -1 it is -4294967296 + 4294967295 =
    // -1. Extending the low half with its sign would break the first two cases.
    for (const Case& c : {Case{INT32_MIN, 0, 2147483648LL}, Case{-1, 1, 8589934591LL}, Case{5, 0, 5},
                          Case{0, -1, -4294967296LL}, Case{-1, -1, -1}})
    {
        Ref<Impl::Score> score = GameCenterPlatform::ToScore(ScoreRecord("b", c.low, c.high, 86400));
        EXPECT_EQ(score->get_value(), c.value) << c.low << " " << c.high;
        // 86400 seconds are one day, so the date is 2 January 1970 with no time of day.
        EXPECT_EQ(score->get_date(), System::DateTime::Make(1970, 1, 2));
        EXPECT_EQ(score->get_date().get_Kind(), System::DateTimeKind::Unspecified);
    }
    // A null record is the shell's fault, raised into its invocation.
    EXPECT_THROW(GameCenterPlatform::ToScore(nullptr), objrt::Thrown<System::NullReferenceException>);
}

TEST_P(SocialTest, ATopScoreLoadDeliversOneScoreAndABoardLoadFillsTheBoardFirst)
{
    Install(R"({"localPlayer": {"playerID": "G:7"}, "scores": [
        {"category": "b", "player": "G:2", "value": 30, "date": 100, "rank": 2},
        {"category": "b", "player": "G:3", "value": 90, "date": 200, "rank": 1},
        {"category": "b", "player": "G:7", "value": 10, "date": 300, "rank": 3}]})");
    SignIn();
    Platform()->LoadScores(Str("b"), ArraySeen<IScore>("top"));
    Settle();
    Lines seen = TakeSeen();
    // Must stop the test on failure, because the next line indexes the list.
    ASSERT_EQ(seen.size(), 1u);
    // Finding the text at position 0 is a test for a prefix; the date after it is not compared. Of
    // the three scores the one ranked first is delivered, though it is second in the service's
    // data.
    EXPECT_EQ(seen[0].rfind("top 1 [Rank: '1' Value: '90' Category: 'b' PlayerID: 'G:3' Date: '", 0), 0u) << seen[0];

    auto board = objrt::New<Impl::Leaderboard>();
    board->set_id(Str("b"));
    // Prints the board from within the callback, so the line records what the board held at that
    // moment: its scores, the local user's score and a load that is already finished.
    Ref<BoolCallback> check = objrt::NewDelegate<BoolCallback>([board](bool ok) {
        See(std::string("board ") + (ok ? "true " : "false ") + Utf8(board->ToString()) + " local " +
            std::to_string(board->m_LocalUserScore->get_value()));
    });
    Platform()->LoadScores(Ref<ILeaderboard>(board), check);
    Settle();
    // The title has become the category and MaxRange the number of scores. The local score is 10,
    // the entry of the signed-in player G:7.
    EXPECT_EQ(TakeSeen(), Lines{"board true ID: 'b' Title: 'b' Loading: 'False' Range: [1,10] MaxRange: '3' "
                                "Scores: '3' UserScope: 'Global' TimeScope: 'AllTime' UserFilter: '0 local 10"});
    EXPECT_EQ(board->m_Scores->Length(), 3);
    // The scores are in rank order, not in the order of the service's data, where the value 30
    // comes first.
    EXPECT_EQ((*board->m_Scores)[0]->get_value(), 90);
}

TEST_P(SocialTest, GetLoadingAsksTheFirstLoadOfABoard)
{
    Install(R"({"localPlayer": {"playerID": "G:7"}})");
    SignIn();
    Ref<GameCenterPlatform> platform = Platform();
    auto board = objrt::New<Impl::Leaderboard>();
    // A board that was never loaded has no entry to ask, and the answer is false.
    EXPECT_FALSE(platform->GetLoading(Ref<ILeaderboard>(board)));
    platform->LoadScores(Ref<ILeaderboard>(board), BoolSeen("first"));
    Settle();
    EXPECT_EQ(TakeSeen(), Lines{"first true"});
    platform->LoadScores(Ref<ILeaderboard>(board), BoolSeen("second"));
    // Each load of a board adds an entry, even for the same board, so index 1 is the second load.
    Ref<GcLeaderboard> second = GameCenterPlatform::S().m_GcBoards->get_Item(1);
    // Only an answer on the main queue is sure to be still waiting here, as nothing drains that
    // queue before Settle. The worker may have answered already, so for "thread" either state
    // would be right.
    if (std::string(GetParam()) == "main")
    {
        EXPECT_TRUE(second->Loading());
    }
    // The finished first load answers, whatever the second does.
    EXPECT_FALSE(platform->GetLoading(Ref<ILeaderboard>(board)));
    Settle();
    EXPECT_EQ(TakeSeen(), Lines{"second true"});
    // Finished loads stay in the list, which is why the first one could still answer above.
    EXPECT_EQ(GameCenterPlatform::S().m_GcBoards->get_Count(), 2);
}

// A leaderboard of another class than Leaderboard.
class OtherBoard : public System::Object, public ILeaderboard
{
    OBJRT_CLASS(OtherBoard, System::Object)

public:
    // The script-side constructor, which runs on an already allocated object and has to call its
    // base class's constructor itself.
    void ctor() { System::Object::ctor(); }
    Ref<System::String> get_id() override { return Str("x"); }
    UserScope get_userScope() override { return UserScope::Global; }
    Range get_range() override { return Range{1, 10}; }
    TimeScope get_timeScope() override { return TimeScope::AllTime; }
};

TEST_P(SocialTest, BoardLoadsRaiseOnScriptMistakes)
{
    Install(R"({"localPlayer": {"playerID": "G:7"}})");
    SignIn();
    Ref<GameCenterPlatform> platform = Platform();
    EXPECT_THROW(platform->LoadScores(Ref<ILeaderboard>(nullptr), BoolSeen("null")),
                 objrt::Thrown<System::NullReferenceException>);
    auto board = objrt::New<Impl::Leaderboard>();
    // The board is valid apart from this null, so the exception is down to the missing user list.
    board->m_UserIDs = nullptr;
    EXPECT_THROW(platform->LoadScores(Ref<ILeaderboard>(board), BoolSeen("filter")),
                 objrt::Thrown<System::NullReferenceException>);
    EXPECT_THROW(platform->LoadScores(Ref<ILeaderboard>(objrt::New<OtherBoard>()), BoolSeen("other")),
                 objrt::Thrown<System::InvalidCastException>);
    EXPECT_THROW(platform->GetLoading(Ref<ILeaderboard>(objrt::New<OtherBoard>())),
                 objrt::Thrown<System::InvalidCastException>);
    // With a filter the load asks for those players.
    auto filtered = objrt::New<Impl::Leaderboard>();
    filtered->set_id(Str("b"));
    filtered->m_UserIDs = StringArray::New(1);
    (*filtered->m_UserIDs)[0] = Str("G:7");
    platform->LoadScores(Ref<ILeaderboard>(filtered), BoolSeen("filtered"));
    Settle();
    // The single line also proves that none of the loads that threw above called its callback,
    // then or later.
    EXPECT_EQ(TakeSeen(), Lines{"filtered true"});
}

TEST_P(SocialTest, UsersDescriptionsAndAchievementsArriveComplete)
{
    Install(R"({"localPlayer": {"playerID": "G:7"},
        "players": [{"id": "G:2", "alias": "Bo"}, {"id": "G:3", "alias": "Cy", "photo": "fails"}],
        "descriptions": [{"id": "a1", "title": "First", "achieved": "yes", "unachieved": "no", "hidden": false,
                          "points": 10, "image": "png"}]})");
    SignIn();
    vanta::test::LogCapture log;
    Ref<GameCenterPlatform> platform = Platform();
    auto ids = StringArray::New(2);
    (*ids)[0] = Str("G:2");
    (*ids)[1] = Str("G:3");
    platform->LoadUsers(ids, objrt::NewDelegate<System::Action<Ref<UserProfileArray>>>([](Ref<UserProfileArray> users) {
        std::string line = "users";
        for (Ref<IUserProfile> u : *users)
            line += " " + Utf8(u->get_userName()) + ":" +
                    std::to_string(u.Cast<Impl::UserProfile>()->get_image()->get_width());
        See(line);
    }));
    Settle();
    // The photo of G:3 fails to load, yet that neither holds back the answer nor leaves the user
    // without an image. The order is that of the requested ids.
    EXPECT_EQ(TakeSeen(), Lines{"users Bo:76 Cy:76"});

    platform->LoadAchievementDescriptions(
        objrt::NewDelegate<System::Action<Ref<AchievementDescriptionArray>>>([](Ref<AchievementDescriptionArray> all) {
            // The text and the image width are read inside the callback, so the image must be in
            // place by the time the descriptions are handed over.
            std::string line = "descriptions";
            for (Ref<IAchievementDescription> d : *all)
                line += " " + Utf8(d.Cast<System::Object>()->ToString()) + " image " +
                        std::to_string(d.Cast<Impl::AchievementDescription>()->get_image()->get_width());
            See(line);
        }));
    Settle();
    EXPECT_EQ(TakeSeen(), Lines{"descriptions a1 - First - yes - no - 10 - False image 76"});

    Social::LoadAchievements(ArraySeen<IAchievement>("achievements"));
    Settle();
    // Having no achievements is still an answer: the callback gets an empty array, not null, and a
    // message is logged as well.
    EXPECT_EQ(TakeSeen(), Lines{"achievements 0"});
    EXPECT_EQ(CountLogged(log, "No achivevements returned"), 1);
}

TEST_P(SocialTest, OddAnswersAreLoggedOrRaisedIntoTheInvocation)
{
    // There is no sign-in, because the calls below go straight to the functions through which the
    // shell hands over its answers.
    Install(R"({"localPlayer": {"playerID": "G:7"}})");
    vanta::test::LogCapture log;
    using Descriptions = GameCenterPlatform::Descriptions;
    auto data = objrt::New<VantaEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData>();
    data->m_Identifier = Str("a");
    // The same count keeps what the cache held.
    GameCenterPlatform::ClearAchievementDescriptions(2);
    GameCenterPlatform::SetAchievementDescription(data, 0);
    // The same data object is used again with another identifier, so each cached entry has to keep
    // its own text from the time of its call.
    data->m_Identifier = Str("b");
    GameCenterPlatform::SetAchievementDescription(data, 1);
    GameCenterPlatform::ClearAchievementDescriptions(2);
    data->m_Identifier = Str("c");
    GameCenterPlatform::SetAchievementDescription(data, 0);
    Ref<Descriptions> cache = GameCenterPlatform::S().s_adCache;
    // Slot 0 was overwritten after the second clear, while slot 1 still holds "b" from before it.
    // Clearing to an unchanged count therefore empties nothing.
    EXPECT_EQ(Utf8((*cache)[0]->get_id()), "c");
    EXPECT_EQ(Utf8((*cache)[1]->get_id()), "b");
    GameCenterPlatform::ClearAchievementDescriptions(1);
    // The count went from 2 to 1, so there is a new array whose slot is null.
    EXPECT_FALSE((*GameCenterPlatform::S().s_adCache)[0]);

    // The cache now has one slot, so index 1 raises, whereas the image setter below merely logs an
    // index that is too large.
    EXPECT_THROW(GameCenterPlatform::SetAchievementDescription(data, 1), objrt::Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW(GameCenterPlatform::ClearUsers(-1), objrt::Thrown<System::OverflowException>);
    GameCenterPlatform::SetAchievementDescriptionImage(nullptr, 5);
    GameCenterPlatform::ClearUsers(1);
    auto user = objrt::New<VantaEngine::SocialPlatforms::GameCenter::GcUserProfileData>();
    GameCenterPlatform::SetUser(user, 3);
    // This one call accounts for two of the messages below: the null texture is logged, and the
    // index is then still checked against the single user.
    GameCenterPlatform::SetUserImage(nullptr, 3);
    EXPECT_EQ(CountLogged(log, "Achievement description number out of bounds when setting image"), 1);
    EXPECT_EQ(CountLogged(log, "Index number out of bounds when setting user data"), 1);
    EXPECT_EQ(CountLogged(log, "Invalid texture when setting user image"), 1);
    EXPECT_EQ(CountLogged(log, "User number out of bounds when setting image"), 1);

    // Through the shell's invocation the exception is logged and nothing unwinds.
    InvokeSocialCallback("ClearAchievementDescriptions", -3);
    InvokeSocialCallback("SetAchievementDescription", data.Raw(), 9);
    InvokeSocialCallback("SetUser", nullptr, 0);
    int exceptions = 0;
    for (const auto& message : log.Messages())
        exceptions += message.text.find("Exception") != std::string::npos ? 1 : 0;
    // One for the negative count, one for index 9 in a cache of one slot and one for the null
    // user. The exceptions caught by EXPECT_THROW above add nothing to this number.
    EXPECT_EQ(exceptions, 3);
    // An answer without a request's callback does nothing.
    InvokeSocialCallback("ScoreCallbackWrapper", 1);
    InvokeSocialCallback("TriggerUsersCallbackWrapper");
    // No request was made in this test, so there was no callback that could have left a line.
    EXPECT_EQ(TakeSeen(), Lines{});
}
} // namespace

// Registers the class with the script runtime. The interface must be listed for the object to pass
// as an ILeaderboard, and the constructor entry ties the parameterless ctor to the class.
OBJRT_REGISTER(OtherBoard, "SocialTests", "OtherBoard")
{
    c.Implements<VantaEngine::SocialPlatforms::ILeaderboard>();
    c.Ctor<void()>(&OtherBoard::ctor);
}
