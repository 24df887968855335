// The asset kinds' folders and the local asset-versions table with its encrypted
// file in the game-state folder, written whole at most once a second.
#include "api/services/PlayerPrefs.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/base/Wire.h"
#include "game/base/WireCodec.h"
#include "game/data/meta/TableFile.h"
#include "game/content/ResourceService.h"
#include "tests/assets/GameAssetsTestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace
{
using game::ResourceService;
using objrt::Ref;
using System::String;

// Checks the asset kinds' folder names and the version table that the resource service keeps in
// memory and on disk. Table tests record versions, step the virtual clock past a second so that
// the service writes, then decode the file separately from the running service. Removing the
// service and asking for it again stands for a restart, since the new instance takes its table
// from the file. ReadFile returns the raw bytes, or an empty string when the file cannot be
// opened, so tests can also compare the encrypted contents unchanged.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ResourceVersionsTest : public assets_game_test::AssetsFixture
{
protected:
    void SetUp() override
    {
        assets_game_test::AssetsFixture::SetUp();
        UlviBase::DeploymentSettings::LoadFrom(String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
    }
    // Asks the registry at each call, so after a removal this gives a fresh instance and not the
    // old one.
    Ref<ResourceService> Service() { return UlviBase::Service::Get<ResourceService>(); }
    std::string FilePath()
    {
        // Built apart from the service's own path code, so a changed folder or name shows up as a
        // file not found here. No separator is added between folder and name.
        return objrt::ToUtf8(UlviBase::LocalPath::get_GameStatePath()) + "loc-ver-" +
               objrt::ToUtf8(UlviBase::UlviBaseUtilities::GetDeviceTypeKey());
    }
    // Frames for about `seconds` of the virtual clock.
    void Seconds(double seconds)
    {
        // Sixty frames make one second and the cast drops any fraction: 1.1 gives 66 frames, just
        // past the service's one-second write interval.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            Step();
    }
    // The table the file on disk holds.
    std::map<std::string, std::string> OnDisk()
    {
        // A sorted map makes comparisons independent of the table's own order. Versions stay text,
        // so a recorded 3 compares as "3".
        std::map<std::string, std::string> out;
        for (auto entry : *ResourceService::ReadVersions(ReadFile(FilePath())))
            out[objrt::ToUtf8(entry.key)] = objrt::ToUtf8(entry.value);
        return out;
    }
    void Write(const std::string& bytes)
    {
        // An output stream does not create missing folders, so the folder has to exist first.
        std::filesystem::create_directories(objrt::ToUtf8(UlviBase::LocalPath::get_GameStatePath()));
        // Opening truncates what an earlier case left, and the temporary stream closes at the end
        // of the statement, so the bytes are on disk before a service reads them.
        std::ofstream(FilePath(), std::ios::binary) << bytes;
    }
};

TEST_F(ResourceVersionsTest, KindsNameTheirLocalAndRemoteFoldersForTheDeviceType)
{
    struct Case
    {
        const char* key;
        const char* local;
        const char* remote;
    };
    // Several kinds share a folder. The last two rows match no kind: "DU" shows that keys are
    // case-sensitive.
    const Case cases[] = {
        {"du", "/Units/", "/units"},         {"ad", "/Units/", "/units"},         {"td", "/UnitIcon/", "/uniticon"},
        {"od", "/UnitPortrait/", "/unitportrait"}, {"sa", "/Sounds/", "/sounds"}, {"bgm", "/Sounds/", "/sounds"},
        {"nbb", "/Sounds/", "/sounds"},      {"btb", "/Terrains/", "/terrains"}, {"bt", "/Terrains/", "/terrains"},
        {"db", "/Maps/", "/maps"},           {"dp", "/DungeonSelect/", "/dungeonselect"},
        {"g", "", ""},                       {"DU", "", ""},
    };
    // The order matters: the check after the loop relies on "sd" being the last type used.
    for (const char* type : {"", "sd"})
    {
        VantaEngine::PlayerPrefs::SetString(S("ass-t"), S(type));
        // The device key is remembered once read, so without this reset the second pass would
        // still see the first pass's key.
        UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
        const std::string device = std::string("i") + (*type ? "_sd" : "");
        for (const Case& c : cases)
        {
            EXPECT_EQ(objrt::ToUtf8(ResourceService::GetLocalPathForKey(S(c.key))), c.local) << c.key;
            // With type "sd", "du" gives "/units/i_sd/", while the unknown "g" has no folder part
            // and gives "/i_sd/".
            EXPECT_EQ(objrt::ToUtf8(ResourceService::GetPathForKey(S(c.key))), std::string(c.remote) + "/" + device + "/")
                << c.key << " " << device;
        }
        EXPECT_EQ(objrt::ToUtf8(ResourceService::GetLocalPathForKey(nullptr)), "");
        EXPECT_EQ(objrt::ToUtf8(ResourceService::GetPathForKey(nullptr)), "/" + device + "/");
        EXPECT_EQ(objrt::ToUtf8(Service()->get_FileName()), "loc-ver-" + device);
    }
    // The key is fixed for the run once it was asked for.
    VantaEngine::PlayerPrefs::SetString(S("ass-t"), S(""));
    // The preference is cleared without a reset, so the path keeps "_sd" from the loop's last
    // pass.
    EXPECT_EQ(objrt::ToUtf8(ResourceService::GetPathForKey(S("du"))), "/units/i_sd/");
}

TEST_F(ResourceVersionsTest, TheLastRecordedVersionWinsAndIsWrittenWithinASecond)
{
    Ref<ResourceService> service = Service();
    EXPECT_EQ(service->GetLocalAssetVersion(S("hero.bundle")), 0);
    service->SaveAssetVersionLocally(S("hero.bundle"), 7);
    // A lower number replaces a higher one: the table keeps the latest recording, not the maximum.
    service->SaveAssetVersionLocally(S("hero.bundle"), 3);
    service->SaveAssetVersionLocally(S("map.bundle"), 12);
    EXPECT_EQ(service->GetLocalAssetVersion(S("hero.bundle")), 3);
    Seconds(1.1);
    EXPECT_EQ(OnDisk(), (std::map<std::string, std::string>{{"hero.bundle", "3"}, {"map.bundle", "12"}}));

    // A new service (the next run) reads the file back.
    UlviBase::Service::Remove<ResourceService>();
    Step();
    Ref<ResourceService> next = Service();
    // The old reference is still held, so the new instance cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(next.Get(), service.Get());
    EXPECT_EQ(next->GetLocalAssetVersion(S("hero.bundle")), 3);
    EXPECT_EQ(next->GetLocalAssetVersion(S("map.bundle")), 12);
    EXPECT_EQ(next->GetLocalAssetVersion(S("other")), 0);
}

TEST_F(ResourceVersionsTest, AFileThatDoesNotReadIsAnEmptyTableRewrittenAtTheNextChange)
{
    const std::string good = ResourceService::WriteVersions([] {
        auto versions = objrt::New<ResourceService::Versions>();
        versions->set_Item(String::NewUtf8("kept"), String::NewUtf8("5"));
        return versions;
    }());
    struct Case
    {
        const char* name;
        std::string bytes;
        bool reported;
    };
    // The damaged inputs fail at successive layers: the encryption, then the compression, then the
    // type of the JSON value inside.
    const Case cases[] = {
        {"empty", "", false},
        {"not encrypted", "plain text", true},
        {"cut short", good.substr(0, good.size() / 2), true},
        {"not gzip", objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(S("aGVsbG8="))), true},
        {"not an object", objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(
                              String::NewUtf8(UlviBase::wire::Base64(game::tablefile::Gzip("[1,2]"))))), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        UlviBase::Service::Remove<ResourceService>();
        Step();
        // Capturing starts before the service is asked for, so a message logged while it is
        // created counts too.
        vanta::test::LogCapture log;
        Ref<ResourceService> service = Service();
        EXPECT_EQ(service->GetLocalAssetVersion(S("kept")), 0);
        EXPECT_EQ(Count(log, "Exception while getting data from Version file"), c.reported ? 1 : 0);
        service->SaveAssetVersionLocally(S("new"), 2);
        Seconds(1.1);
        // Only the new entry is there: nothing from the damaged file is carried into the rewrite.
        EXPECT_EQ(OnDisk(), (std::map<std::string, std::string>{{"new", "2"}}));
    }
    Write(good);
    UlviBase::Service::Remove<ResourceService>();
    Step();
    EXPECT_EQ(Service()->GetLocalAssetVersion(S("kept")), 5);
}

TEST_F(ResourceVersionsTest, ManyRecordingsInOneFrameAreOneWrite)
{
    Ref<ResourceService> service = Service();
    Step();
    // No frame passes between these calls, so all 500 changes are waiting when the next one runs.
    for (int i = 0; i < 500; ++i)
        service->SaveAssetVersionLocally(S("file" + std::to_string(i)), i);
    // Every write replaces the file: a new file (inode) per write.
    std::set<ino_t> files;
    // 150 frames are 2.5 seconds, long enough for a needless second write to show.
    for (int frame = 0; frame < 150; ++frame)
    {
        Step();
        struct stat info{};
        // Frames before the first write find no file and add nothing.
        if (::stat(FilePath().c_str(), &info) == 0)
            files.insert(info.st_ino);
    }
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(OnDisk().size(), 500u);
}

TEST_F(ResourceVersionsTest, AWriteCutShortLeavesTheOldFile)
{
    Ref<ResourceService> service = Service();
    service->SaveAssetVersionLocally(S("first"), 1);
    Seconds(1.1);
    const std::string before = ReadFile(FilePath());
    ASSERT_FALSE(before.empty());
    for (int i = 0; i < 2000; ++i)
        service->SaveAssetVersionLocally(S("name-" + std::to_string(i)), i);
    // The next write stops at a file size below the new table's.
    vanta::test::LogCapture log;
    struct rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error the service can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again afterwards. An old file of 100
    // bytes would give a limit of 116.
    small.rlim_cur = before.size() + 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    Seconds(1.1);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Restored after the limit, so no write can meet the small limit with the default signal
    // action back in place.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadFile(FilePath()), before);
    // One message over 66 frames shows that the failed write is not retried each frame.
    EXPECT_EQ(Count(log, "Exception occoured while writing verion file "), 1);
    EXPECT_EQ(OnDisk(), (std::map<std::string, std::string>{{"first", "1"}}));
    // Unwritten until the table changes again.
    Seconds(1.1);
    EXPECT_EQ(ReadFile(FilePath()), before);
    service->SaveAssetVersionLocally(S("again"), 1);
    Seconds(1.1);
    // "first", the 2000 names and "again" make 2002: the failed write lost nothing from the table
    // in memory.
    EXPECT_EQ(OnDisk().size(), 2002u);
}
}
