// The analytics files (one folder per UTC day, one file per event type and
// player), the tracking rows, and their upload to the development server's
// object store with its back-off.
#include "tests/loader/LoaderTestSupport.h"

#include "game/base/AnalyticsFileManager.h"
#include "game/base/D.h"
#include "System/DateTime.h"

namespace game_test
{
namespace
{
using UlviBase::Analytics::AnalyticsFileManager;
using UlviBase::Analytics::UlviBaseTracking;

std::atomic<int64_t>& AnalyticsTicks()
{
    static std::atomic<int64_t> s_Ticks{0};
    return s_Ticks;
}
int64_t AnalyticsClock()
{
    return AnalyticsTicks().load();
}

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}

class AnalyticsTest : public LoaderFixture
{
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        if (HasFatalFailure())
            return;
        // 23:30 UTC on 7 March 2015.
        System::DateTime now = System::DateTime::Make(2015, 3, 7, 23, 30, 0, 0, System::DateTimeKind::Utc);
        AnalyticsTicks() = now.get_Ticks();
        objrt::time::SetClock(&AnalyticsClock);
        ServerClock() = objrt::time::ToUnixSeconds(now);
    }
    void TearDown() override
    {
        objrt::time::SetClock(nullptr);
        LoaderFixture::TearDown();
    }
    std::filesystem::path Folder() const { return objrt::ToUtf8(UlviBase::LocalPath::get_AnalyticsPath()); }
    std::filesystem::path Day() const { return Folder() / "2015-03-07"; }
    std::filesystem::path File(const std::string& type, const std::string& key) const
    {
        return Day() / ("2015-03-07#" + type + "#" + key + ".csv");
    }
    int CredentialRequests()
    {
        int n = 0;
        for (const std::string& line : Records())
            n += line.find("/base/aws/get_cms_temp_key/") != std::string::npos;
        return n;
    }
};

TEST_F(AnalyticsTest, EventFilesByDayTypeAndPlayer)
{
    // No player key: nothing is written, not even the folder.
    AnalyticsFileManager::Append(S("login"), S("\"x\""));
    EXPECT_FALSE(std::filesystem::exists(Day()));

    game::UtilityBinding::storePlayerKey(S("K"));
    AnalyticsFileManager::Append(S("login"), S("one"));
    AnalyticsFileManager::Append(S("login"), S("two"));
    EXPECT_EQ(Read(File("login", "K")), "one\ntwo\n");
    // Save replaces, without a line terminator.
    AnalyticsFileManager::Save(S("new_install"), S("only"));
    AnalyticsFileManager::Save(S("new_install"), S("row"));
    EXPECT_EQ(Read(File("new_install", "K")), "row");
    // Modify: a missing file gets the line; the first line holding the tag anywhere
    // is replaced (a tag inside a longer name counts), else the line is added.
    AnalyticsFileManager::Modify(S("clicks_count"), S("shop"), S("shop_main 1"));
    EXPECT_EQ(Read(File("clicks_count", "K")), "shop_main 1\n");
    AnalyticsFileManager::Modify(S("clicks_count"), S("gacha"), S("gacha 1"));
    AnalyticsFileManager::Modify(S("clicks_count"), S("shop"), S("shop 1"));
    EXPECT_EQ(Read(File("clicks_count", "K")), "shop 1\ngacha 1\n");

    // The day's folder archived, then gone.
    AnalyticsFileManager::Archive();
    EXPECT_FALSE(std::filesystem::exists(Day()));
    std::filesystem::path zip = Folder() / "Archives" / "2015-03-07.zip";
    ASSERT_TRUE(std::filesystem::exists(zip));
    std::string bytes = Read(zip);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    EXPECT_NE(bytes.find("2015-03-07#login#K.csv"), std::string::npos);
}

TEST_F(AnalyticsTest, TrackingRows)
{
    game::UtilityBinding::storePlayerKey(S("K"));
    UlviBaseTracking::TrackMissionExit(3, false, 50);
    UlviBaseTracking::TrackUnitEquipment(9, true);
    auto materials = objrt::New<UlviBaseTracking::IntList>();
    for (int32_t id : {12, 7, 40})
        materials->Add(id);
    UlviBaseTracking::TrackUnitEvolution(1, 2, materials);
    UlviBaseTracking::TrackUnitEvolution(1, 2, objrt::New<UlviBaseTracking::IntList>());
    const std::string t = "\"2015-03-07 23:30:00\",\"K\",";
    EXPECT_EQ(Read(File("mission_exit", "K")), t + "\"3\",\"0\",\"50\"\n");
    EXPECT_EQ(Read(File("equ_unit_attach", "K")), t + "\"9\",\"1\"\n");
    EXPECT_EQ(Read(File("units_evolution", "K")), t + "\"1\",\"2\",\"12;7;40\"\n" + t + "\"1\",\"2\",\"\"\n");
    // View counts per track point, the line of a point replaced.
    UlviBaseTracking::TrackViewCount(S("shop"));
    UlviBaseTracking::TrackViewCount(S("gacha"));
    UlviBaseTracking::TrackViewCount(S("shop"));
    EXPECT_EQ(Read(File("clicks_count", "K")),
              "\"2015-03-07\",\"K\",\"shop\",\"2\"\n\"2015-03-07\",\"K\",\"gacha\",\"1\"\n");
}

TEST_F(AnalyticsTest, TheInstallIsRecordedOnceWithTheFirstLogin)
{
    std::string key = LogIn();  // the login records the install
    std::string install = Read(File("new_install", key));
    EXPECT_EQ(install.rfind("\"2015-03-07 23:30:00\",\"" + key + "\",\"IOS\",", 0), 0u) << install;
    EXPECT_EQ(install.back(), '"');
    std::string login = Read(File("login", key));
    // An empty previous login time on the first login; the constant columns last.
    EXPECT_EQ(login.rfind("\"2015-03-07 23:30:00\",\"\",\"" + key + "\",", 0), 0u) << login;
    EXPECT_EQ(login.substr(login.size() - 12), "\"0\",\"0\",\"1\"\n") << login;
    UlviBaseTracking::TrackInstall();
    EXPECT_EQ(Read(File("login", key)), login);
    EXPECT_EQ(Read(File("new_install", key)), install);
}

TEST_F(AnalyticsTest, UploadsFinishedDaysAndTheInstallFileThenDeletesThem)
{
    std::string key = LogIn();
    std::filesystem::create_directories(Folder() / "2015-03-06");
    std::ofstream(Folder() / "2015-03-06" / ("2015-03-06#login#" + key + ".csv")) << "yesterday\n";
    AnalyticsFileManager::GetS3AuthenticationDetails(false);
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(AnalyticsFileManager::S()._amazonClient); }, 2000, 1));
    // A pass after the cycle's first interval: yesterday's file and today's install
    // file go up and are deleted; today's login file waits for its day to end.
    ASSERT_TRUE(StepUntil(
        [&] { return !std::filesystem::exists(File("new_install", key)) &&
                     !std::filesystem::exists(Folder() / "2015-03-06" / ("2015-03-06#login#" + key + ".csv")); },
        6000, 1));
    std::filesystem::path objects = std::filesystem::path(m_State.Path()) / "objects" / "morva-state" / "analytics";
    EXPECT_EQ(Read(objects / ("2015-03-06#login#" + key + ".csv")), "yesterday\n");
    EXPECT_TRUE(std::filesystem::exists(objects / ("2015-03-07#new_install#" + key + ".csv")));
    EXPECT_TRUE(std::filesystem::exists(File("login", key)));
    EXPECT_TRUE(std::filesystem::is_directory(Folder() / "2015-03-06"));
    EXPECT_EQ(AnalyticsFileManager::S()._delay, AnalyticsFileManager::InitialDelay);
}

// A saved day archive is a subfolder's file like any other: a pass uploads it and
// deletes it after the upload.
using AnalyticsArchiveUploadTest = AnalyticsTest;

TEST_F(AnalyticsArchiveUploadTest, AnArchivedDayGoesUpAndIsDeleted)
{
    LogIn();
    std::filesystem::create_directories(Folder() / "Archives");
    std::ofstream(Folder() / "Archives" / "2015-03-05.zip") << "archived day";
    AnalyticsFileManager::GetS3AuthenticationDetails(false);
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(AnalyticsFileManager::S()._amazonClient); }, 2000, 1));
    ASSERT_TRUE(StepUntil([&] { return !std::filesystem::exists(Folder() / "Archives" / "2015-03-05.zip"); }, 6000, 1));
    std::filesystem::path objects = std::filesystem::path(m_State.Path()) / "objects" / "morva-state" / "analytics";
    EXPECT_EQ(Read(objects / "2015-03-05.zip"), "archived day");
}

TEST_F(AnalyticsTest, FailuresBackOffAndTheCycleGivesUpAfterSixteen)
{
    LogIn();
    auto& s = AnalyticsFileManager::S();
    EXPECT_EQ(s._delay, 10.0f);
    AnalyticsFileManager::UploadComplete(S(""), true);
    EXPECT_EQ(s._delay, 5.0f);
    float previous = s._delay;
    for (int failure = 1; failure <= 16; ++failure)
    {
        SCOPED_TRACE(failure);
        AnalyticsFileManager::UploadComplete(S("/nowhere"), false);
        EXPECT_EQ(s._failCount, failure);
        if (failure < 16)
        {
            EXPECT_GE(s._delay, std::min(previous, AnalyticsFileManager::MaxDelay));
            EXPECT_LE(s._delay, std::min(previous * 2.0f, AnalyticsFileManager::MaxDelay));
        }
        previous = s._delay;
        // Each failure asks for credentials again (one request at a time).
        StepUntil([&] { return !s._gettingCredentials; }, 2000, 1);
    }
    int requests = CredentialRequests();
    EXPECT_EQ(requests, 15);
    // Given up: no timer, no more requests.
    float timer = s._timer;
    Frames(60);
    EXPECT_EQ(s._timer, timer);
    AnalyticsFileManager::UploadComplete(S("/nowhere"), false);
    Frames(30);
    EXPECT_EQ(CredentialRequests(), requests);
}
}
