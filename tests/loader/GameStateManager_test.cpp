// The state saver: the local state file (written whole, once per dirty second,
// never while saving is disabled) and its cloud copies through the storage client
// against the development server's identity service and object store: the
// periodic and pause posts with the local day's backup, restore and fetch.
#include "tests/loader/LoaderTestSupport.h"

#include "game/base/D.h"
#include "game/base/Encryption.h"
#include "game/data/meta/TableFile.h"
#include "System/DateTime.h"
#include "tests/support/LogCapture.h"

#include <cstdlib>
#include <ctime>
#include <sqlite3.h>

namespace game_test
{
namespace
{
using UlviBase::GameStateManager;

std::atomic<int64_t>& PinnedTicks()
{
    static std::atomic<int64_t> s_Ticks{0};
    return s_Ticks;
}
int64_t PinnedClock()
{
    return PinnedTicks().load();
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int& Posted(bool ok)
{
    static int s_Ok = 0, s_Failed = 0;
    return ok ? s_Ok : s_Failed;
}

// Every download the game starts, with a reference of the test's own, so that a
// wait can tell whether one is still under way.
std::vector<WWW*>& Transfers()
{
    static std::vector<WWW*> s_Transfers;
    return s_Transfers;
}
WWW* TrackedWWW(const char* url, const void* body, int bodyLength, const WWWHeaders& headers, bool cached, int version,
                uint32_t crc)
{
    WWW* www = CreatePlatformWWW(url, body, bodyLength, headers, cached, version, crc);
    if (www)
    {
        www->Retain();
        Transfers().push_back(www);
    }
    return www;
}
// A download the game still holds has not finished.
bool TransferUnderway()
{
    for (WWW* www : Transfers())
        if (www->GetRefCount() > 1 && !www->IsDownloadingDone())
            return true;
    return false;
}
void ReleaseTransfers()
{
    for (WWW* www : Transfers())
        www->Release();
    Transfers().clear();
}
}

class GameStateManagerTest : public LoaderFixture
{
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        if (HasFatalFailure())
            return;
        Posted(true) = Posted(false) = 0;
        const char* tz = std::getenv("TZ");
        m_HadTz = tz != nullptr;
        if (tz)
            m_OldTz = tz;
        m_Saver = Hold(m_Loader->get_GameStateManager());
        GameStateManager::add_OnStatePosted(
            objrt::NewDelegate<UlviBase::OnGameStatePostedToS3>([](bool ok) { ++Posted(ok); }));
        SetWWWFactory(&TrackedWWW);
    }
    void TearDown() override
    {
        ReleaseTransfers();
        objrt::time::SetClock(nullptr);
        if (m_HadTz)
            setenv("TZ", m_OldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        LoaderFixture::TearDown();
    }
    // Both clocks at one UTC time; local time five hours behind it.
    void PinClocks(System::DateTime utc)
    {
        setenv("TZ", "EST5", 1);
        tzset();
        PinnedTicks() = utc.get_Ticks();
        objrt::time::SetClock(&PinnedClock);
        ServerClock() = objrt::time::ToUnixSeconds(utc);
    }
    // Frames until the condition holds or `frames` frames and at least a minute have run
    // (requests the game makes through other paths than the tracked downloads get that
    // long on a loaded machine; a hang guard). While a download is under way no frame
    // runs, so the game's clock stands still and a slow network cannot run into the
    // transfers' idle limit; the network gets real time instead, two minutes at most.
    template <class P> bool UntilTransfersEnd(P done, int frames)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + std::chrono::minutes(2);
        const auto least = start + std::chrono::minutes(1);
        for (int i = 0; i < frames || std::chrono::steady_clock::now() < least;)
        {
            if (done())
                return true;
            plat::MainQueue::Get().Drain();
            if (TransferUnderway() && std::chrono::steady_clock::now() < deadline)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            Step();
            ++i;
        }
        return done();
    }
    std::filesystem::path StatePath() const { return objrt::ToUtf8(GameStateManager::get_GameStatePath()); }
    std::filesystem::path Objects() const { return std::filesystem::path(m_State.Path()) / "objects" / "morva-state"; }
    // The current copy's object path of the logged-in account.
    std::filesystem::path CurrentObject(const std::string& key)
    {
        std::string token = objrt::ToUtf8(game::UtilityBinding::getPlayerToken(S(key)));
        return Objects() / "states" / token / key;
    }
    std::string Dump()
    {
        std::string out;
        for (const std::string& line : Records())
            out += line.substr(0, 300) + "\n";
        return out;
    }
    int StorePosts()
    {
        int n = 0;
        for (const std::string& line : Records())
            if (line.find("\"POST\",\"path\":\"/store/") != std::string::npos)
                ++n;
        return n;
    }

    Ref<GameStateManager> m_Saver;
    bool m_HadTz = false;
    std::string m_OldTz;
};

TEST_F(GameStateManagerTest, TheStateFileIsTheRecordWrittenWholeOncePerDirtySecond)
{
    Ref<UlviBase::Player> player = m_Game->player;
    player->name = S("Ann");
    player->level = 7;
    player->is_dirty = true;
    m_Saver->set_GamePlayer(player);
    ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(StatePath()); }, 10));
    EXPECT_FALSE(player->is_dirty);
    // Decoded by hand: decryption, Base64, gzip, the record's JSON.
    std::string sealed = ReadFile(StatePath());
    std::string base64 = objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Decrypt(S(sealed)));
    Ref<objrt::Array<uint8_t>> gzip = UlviBase::UlviBaseUtilities::DecodeBase64String(S(base64));
    std::string zipped(reinterpret_cast<const char*>(&(*gzip)[0]), static_cast<size_t>(gzip->Length()));
    std::optional<std::string> json = game::tablefile::Gunzip(zipped);
    ASSERT_TRUE(json);
    EXPECT_EQ(*json, objrt::ToUtf8(UlviBase::Json::Serialize(player->ToDict())));
    EXPECT_NE(json->find("\"Ann\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(StatePath().string() + ".tmp"));

    // Dirty twice within one second: one write (each write draws a fresh salt, so
    // every write changes the bytes).
    int writes = 0;
    std::string last = sealed;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
        {
            Frames(1);
            std::string now = ReadFile(StatePath());
            if (now != last)
                ++writes, last = now;
        }
    };
    player->is_dirty = true;
    frames(1);
    player->is_dirty = true;
    frames(130);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(player->is_dirty);

    // Saving disabled: the record stays dirty and the file as it was.
    sealed = ReadFile(StatePath());
    player->isSaveDisable = true;
    player->level = 8;
    player->is_dirty = true;
    Frames(180);
    EXPECT_TRUE(player->is_dirty);
    EXPECT_EQ(ReadFile(StatePath()), sealed);
    // Without a player the loop ends.
    m_Saver->set_GamePlayer(nullptr);
    Frames(120);
}

TEST_F(GameStateManagerTest, PostsEveryMinuteAndOnPauseWithTheLocalDaysBackup)
{
    // 03:00 UTC on 1 January 2015 is still 31 December 2014 locally.
    PinClocks(System::DateTime::Make(2015, 1, 1, 3, 0, 0, 0, System::DateTimeKind::Utc));
    std::string key = LogIn();
    ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(StatePath()); }, 200));
    std::filesystem::path current = CurrentObject(key);
    std::filesystem::path backup = current.string() + "_20141231";
    EXPECT_FALSE(std::filesystem::exists(current));

    // A minute of game time: both copies go up, each reported. The two copies each
    // waited for the credentials, so each wait posts both: four uploads.
    ASSERT_TRUE(UntilTransfersEnd([&] { return Posted(true) == 4; }, 5000)) << Posted(false) << Dump();
    EXPECT_EQ(ReadFile(current), ReadFile(StatePath()));
    EXPECT_EQ(ReadFile(backup), ReadFile(StatePath()));
    EXPECT_EQ(StorePosts(), 4);
    // The store's record shows the signature masked only.
    for (const std::string& line : Records())
        if (line.find("x-amz-signature") != std::string::npos)
        {
            EXPECT_NE(line.find("\"x-amz-signature\":\"****\""), std::string::npos) << line;
        }

    // A pause posts both at once.
    m_Saver->OnApplicationPause(true);
    ASSERT_TRUE(UntilTransfersEnd([&] { return Posted(true) == 6; }, 2000));
    EXPECT_EQ(StorePosts(), 6);
    m_Saver->OnApplicationPause(false);
    Frames(30);
    EXPECT_EQ(StorePosts(), 6);
}

// A server that no longer knows the credentials it issued refuses them: the store
// client asks for new ones once and the uploads go through.
TEST_F(GameStateManagerTest, RefusedCredentialsAreRenewedOnceAndTheUploadsGo)
{
    PinClocks(System::DateTime::Make(2015, 1, 1, 3, 0, 0, 0, System::DateTimeKind::Utc));
    LogIn();
    ASSERT_TRUE(UntilTransfersEnd([&] { return Posted(true) == 4; }, 5000)) << Posted(false) << Dump();
    // The server again on its port, without the credentials it issued.
    const int port = m_Server->Port();
    m_Server->Stop();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((std::filesystem::path(m_State.Path()) / "state.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DELETE FROM identity_credentials", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    devserver::Options options;
    options.port = port;
    options.stateDir = m_State.Path();
    options.settingsFile = VANTA_TEST_DEPLOYMENT_SETTINGS;
    options.seed = m_Seed.Path();
    options.accounts = true;
    options.clock = [] { return ServerClock().load(); };
    m_Server = std::make_unique<devserver::Server>(options);
    std::string error;
    ASSERT_TRUE(m_Server->Start(&error)) << error;
    auto count = [&](const char* path, const char* status) {
        int n = 0;
        for (const std::string& line : Records())
            n += line.find(path) != std::string::npos && line.find(status) != std::string::npos;
        return n;
    };
    const int identities = count("\"path\":\"/identity/", "\"status\":200");

    m_Saver->OnApplicationPause(true);
    ASSERT_TRUE(UntilTransfersEnd([&] { return Posted(true) == 6; }, 2000)) << Posted(false) << Dump();
    EXPECT_EQ(Posted(false), 0);
    EXPECT_EQ(count("\"POST\",\"path\":\"/store/", "\"status\":403"), 2) << Dump();
    EXPECT_EQ(count("\"path\":\"/identity/", "\"status\":200"), identities + 1) << "one renewal for both";
    m_Saver->OnApplicationPause(false);
}

TEST_F(GameStateManagerTest, AForeignKeyOrNoNetworkPostsNothing)
{
    PinClocks(System::DateTime::Make(2015, 3, 7, 12, 0, 0, 0, System::DateTimeKind::Utc));
    std::string key = LogIn();
    // Credentials first, through one post.
    // One copy without credentials: it waits for them, then both copies go up.
    m_Saver->PostGameStateOnS3WithoutAdditionalConditions();
    ASSERT_TRUE(UntilTransfersEnd([&] { return Posted(true) == 2; }, 3000));
    // The keychain names another account.
    game::UtilityBinding::storePlayerKey(S("pk-someone-else"));
    m_Saver->PostGameStateOnS3();
    Frames(120);
    EXPECT_EQ(StorePosts(), 2);
    EXPECT_EQ(Posted(true) + Posted(false), 2);
    // No network: both copies report a failure.
    game::UtilityBinding::storePlayerKey(S(key));
    Reachability() = 0;
    m_Saver->PostGameStateOnS3();
    EXPECT_EQ(Posted(false), 2);
    EXPECT_EQ(StorePosts(), 2);
}

TEST_F(GameStateManagerTest, RestoreReplacesTheFileKeepingTheOldOneAndReloads)
{
    PinClocks(System::DateTime::Make(2015, 3, 7, 12, 0, 0, 0, System::DateTimeKind::Utc));
    std::string key = LogIn();
    int failed = 0;
    objrt::AddHandler(GameStateManager::S().OnRestoreGameStateFail,
                      objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { ++failed; }));
    ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(StatePath()); }, 200));
    // No further saves: the upload, which waits for credentials, reads the file later,
    // and the reloaded record is not written over the restored file either.
    m_Game->player->isSaveDisable = true;
    std::string local = ReadFile(StatePath());
    m_Saver->PostGameStateOnS3WithoutAdditionalConditions();
    ASSERT_TRUE(UntilTransfersEnd([&] { return Posted(true) == 2; }, 3000)) << Dump();
    std::string cloud = ReadFile(CurrentObject(key));
    ASSERT_EQ(cloud, local);
    // The local file changes after the upload.
    std::ofstream(StatePath(), std::ios::binary | std::ios::trunc) << "newer local bytes";
    Events().clear();
    m_Saver->RestoreGameStateFromS3();
    ASSERT_TRUE(UntilEvent("current Fetched_User_Data"));
    EXPECT_EQ(ReadFile(StatePath()), cloud);
    EXPECT_EQ(ReadFile(StatePath().string() + ".bk"), "newer local bytes");
    EXPECT_FALSE(std::filesystem::exists(StatePath().string() + ".rs"));
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Events().front(), "progress Connect 2/3");

    // With no local file, the restored one is all there is: no ".bk".
    std::filesystem::remove(StatePath());
    std::filesystem::remove(StatePath().string() + ".bk");
    Events().clear();
    m_Saver->RestoreGameStateFromS3();
    ASSERT_TRUE(UntilEvent("current Fetched_User_Data"));
    EXPECT_EQ(ReadFile(StatePath()), cloud);
    EXPECT_FALSE(std::filesystem::exists(StatePath().string() + ".bk"));

    // A copy the store does not hold: the restore fails and the file stays.
    std::filesystem::remove(CurrentObject(key));
    m_Saver->RestoreGameStateFromS3();
    ASSERT_TRUE(UntilTransfersEnd([&] { return failed == 1; }, 2000));
    EXPECT_EQ(ReadFile(StatePath()), cloud);
}

TEST_F(GameStateManagerTest, ARestoreOrFetchBeforeCredentialsWaitsForThem)
{
    PinClocks(System::DateTime::Make(2015, 3, 7, 12, 0, 0, 0, System::DateTimeKind::Utc));
    std::string key = LogIn();
    int failed = 0;
    objrt::AddHandler(GameStateManager::S().OnRestoreGameStateFail,
                      objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { ++failed; }));
    ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(StatePath()); }, 200));
    // Put a copy up with a client of the saver's own, then forget the credentials.
    m_Saver->PostGameStateOnS3WithoutAdditionalConditions();
    ASSERT_TRUE(UntilTransfersEnd([&] { return Posted(true) == 2; }, 3000));
    std::string cloud = ReadFile(CurrentObject(key));
    m_Saver->_credentials = nullptr;
    m_Saver->_amazonClient = nullptr;

    // A fetch waits for the credentials and writes "gameState.temp".
    std::vector<std::string> fetched;
    m_Saver->FetchGameStateOnS3(objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>> args) {
        fetched.push_back(objrt::Unbox<bool>((*args)[0]) ? "True" : "False");
        fetched.push_back(objrt::ToUtf8((*args)[1].As<String>()));
        fetched.push_back(objrt::ToUtf8((*args)[2].As<String>()));
    }));
    ASSERT_TRUE(UntilTransfersEnd([&] { return !fetched.empty(); }, 3000));
    std::string folder = objrt::ToUtf8(UlviBase::LocalPath::get_GameStatePath());
    EXPECT_EQ(fetched, (std::vector<std::string>{"True", folder, "gameState.temp"}));
    EXPECT_EQ(ReadFile(folder + "gameState.temp"), cloud);

    // A restore before credentials reports at once and completes when they come.
    m_Saver->_credentials = nullptr;
    m_Saver->_amazonClient = nullptr;
    m_Game->player->isSaveDisable = true;
    std::ofstream(StatePath(), std::ios::binary | std::ios::trunc) << "local";
    Events().clear();
    m_Saver->RestoreGameStateFromS3();
    EXPECT_EQ(failed, 1);
    ASSERT_TRUE(UntilEvent("current Fetched_User_Data"));
    EXPECT_EQ(ReadFile(StatePath()), cloud);
}
}

namespace game_test
{
// A restore that fails tells its listeners once, tells the loader (whose popup offers a new
// game: a loader left waiting would hold the boot for good) and keeps the saved game.
// Every start of the dirty check adds a loop: a second player set leaves the first loop
// running, and a dirty record is still written once.
class DirtyCheckLoopsTest : public GameStateManagerTest
{
};

TEST_F(DirtyCheckLoopsTest, EveryStartAddsALoop)
{
    Ref<UlviBase::Player> player = m_Game->player;
    ASSERT_TRUE(player);
    m_Saver->set_GamePlayer(player);
    Ref<UlviBase::Task> first = m_Saver->m_dirtyCheck;
    ASSERT_TRUE(first);
    m_Saver->set_GamePlayer(player);
    Ref<UlviBase::Task> second = m_Saver->m_dirtyCheck;
    ASSERT_NE(first.Raw(), second.Raw());
    Frames(2);
    EXPECT_TRUE(first->get_Running()) << "the first loop goes on";
    EXPECT_TRUE(second->get_Running());
    // A dirty record is written once, by whichever loop sees it first.
    player->is_dirty = true;
    ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(StatePath()); }, 200));
    EXPECT_FALSE(player->is_dirty);
}

class RestoreFailureTest : public GameStateManagerTest
{
};

TEST_F(RestoreFailureTest, AFailedDownloadRaisesTheFailOnceTellsTheLoaderOnceAndKeepsTheSavedGame)
{
    PinClocks(System::DateTime::Make(2015, 3, 7, 12, 0, 0, 0, System::DateTimeKind::Utc));
    std::string key = LogIn();
    int failed = 0;
    objrt::AddHandler(GameStateManager::S().OnRestoreGameStateFail,
                      objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { ++failed; }));
    ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(StatePath()); }, 200));
    m_Game->player->isSaveDisable = true;
    m_Saver->PostGameStateOnS3WithoutAdditionalConditions();
    ASSERT_TRUE(UntilTransfersEnd([&] { return Posted(true) == 2; }, 3000)) << Dump();
    std::string local = ReadFile(StatePath());
    std::filesystem::remove(CurrentObject(key));
    Events().clear();
    m_Saver->RestoreGameStateFromS3();
    ASSERT_TRUE(UntilTransfersEnd([&] { return failed >= 1; }, 2000));
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"failed Fetched_User_Data 9101"}));
    EXPECT_EQ(ReadFile(StatePath()), local);
}

// Credentials that never come end a restore asked for before them in the loader's popup
// too: the boot's restore button closed its popup, and nothing else would end the wait.
class RestoreCredentialsTest : public GameStateManagerTest
{
};

TEST_F(RestoreCredentialsTest, RefusedCredentialsEndAWaitingRestoreInTheLoader)
{
    PinClocks(System::DateTime::Make(2015, 3, 7, 12, 0, 0, 0, System::DateTimeKind::Utc));
    LogIn();
    int failed = 0;
    objrt::AddHandler(GameStateManager::S().OnRestoreGameStateFail,
                      objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { ++failed; }));
    ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(StatePath()); }, 200));
    m_Game->player->isSaveDisable = true;
    std::string local = ReadFile(StatePath());
    m_Saver->_credentials = nullptr;
    m_Saver->_amazonClient = nullptr;
    // A credentials request is out already: the restore waits for its answer.
    m_Saver->_gettingCredentials = true;
    Events().clear();
    m_Saver->RestoreGameStateFromS3();
    EXPECT_EQ(failed, 1) << "the restore did not start now";
    EXPECT_TRUE(Events().empty());
    m_Saver->_gettingCredentials = false;
    m_Saver->AuthenticationDone(false);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"failed Fetched_User_Data 9101"}));
    EXPECT_FALSE(m_Saver->onAuthenticationDone) << "the listeners are dropped";
    EXPECT_EQ(ReadFile(StatePath()), local);
}
}
