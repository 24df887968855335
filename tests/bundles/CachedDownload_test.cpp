// Cached bundle downloads over HTTP on 127.0.0.1 with the platform download and the
// bundle cache in a temporary Library folder; the server counts its requests.
#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "Classes/Vanta/WWWConnection.h"
#include "plat/sandbox.h"
#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/assets/BundleCache.h"
#include "runtime/assets/CachedBundleStream.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/assets/WWWCached.h"
#include "runtime/core/files/File.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/webstream/Checksums.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/core/webstream/WebStream.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/bundles/BundleContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace bundle_test;
using vanta::test::LoopbackServer;
using vanta::test::PumpMainQueueUntil;

struct ReleaseWWW
{
    void operator()(WWW* www) const { www->Release(); }
};
using CachedPtr = std::unique_ptr<WWWCached, ReleaseWWW>;

// Ends the process when the scope is not left in time: a hang fails the run instead of
// stopping it.
class Watchdog
{
public:
    explicit Watchdog(double seconds)
        : m_Thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_Mutex);
              if (!m_Left.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_Done; }))
              {
                  std::fprintf(stderr, "watchdog: the test did not finish within %.0f s\n", seconds);
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Done = true;
        }
        m_Left.notify_all();
        m_Thread.join();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Left;
    bool m_Done = false;
    std::thread m_Thread;
};

class CachedDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        assets_test::StartAssetsEngine();
        CreateWebStreamList();
        CreateDownloadChunkPool();
        InstallPlatformWWW();
        plat::SetHomeDirectory(m_Home.Path());
        GetBundleCacheRegistry().Reinitialize();
        GetBundleCacheRegistry().GetActiveCache().WaitForScan();
        std::string error;
        m_File = BundleFileBytes(BundleSpec{}, &error);
        ASSERT_TRUE(error.empty()) << error;
        m_Stream = BundleStream({{BundleSpec{}.fileName, m_File}});
        m_Server.Routes().Get(R"(/(.+))", [this](const httplib::Request&, httplib::Response& response) {
            ++m_Requests;
            response.set_content(m_Stream, "application/octet-stream");
        });
        m_Server.Routes().set_keep_alive_max_count(1);
        m_Server.Start();
    }
    void TearDown() override
    {
        GetLevelLoadServices().hideKeyboard = nullptr;
        GetLoadedLevelState().Reset(-1);
        m_Downloads.clear();
        for (InstanceID id : m_Bundles)
            if (auto* bundle = static_cast<AssetBundle*>(Object::FindByInstanceID(id)))
                bundle->Unload(true);
        m_Server.Stop();
        plat::MainQueue::Get().Drain();
        DestroyPreloadQueue();
        SetWebStreamBundleCache(nullptr);
        SetWWWFactory(nullptr);
        ShutdownWebStreams();
        DestroyDownloadChunkPool();
    }

    std::string Url() const { return m_Server.Url("/bundles/hero.vanta3d?session=1"); }
    WWWCached* Start(uint32_t crc = 0, int version = 1)
    {
        auto* www = new WWWCached(Url(), version, crc);
        m_Downloads.emplace_back(www);
        return www;
    }
    // Drives the download, the web streams and the preload queue until it is done.
    static bool Finish(WWWCached& www)
    {
        return PumpMainQueueUntil([&] {
            UpdateAllWebStreams();
            GetPreloadQueue().Update();
            return www.IsDone();
        });
    }
    AssetBundle* Bundle(WWWCached& www)
    {
        EXPECT_TRUE(Finish(www));
        AssetBundle* bundle = www.GetAssetBundle();
        if (bundle)
            m_Bundles.push_back(bundle->GetInstanceID());
        return bundle;
    }
    void UnloadBundles()
    {
        for (InstanceID id : m_Bundles)
            if (auto* bundle = static_cast<AssetBundle*>(Object::FindByInstanceID(id)))
                bundle->Unload(true);
        m_Bundles.clear();
    }
    std::string EntryFolder(int version = 1) const
    {
        return GetBundleCacheRegistry().GetActiveCache().BuildEntryPath(BundleCache::BuildEntryName(Url(), version),
                                                                       false);
    }
    uint32_t TrueCRC() const
    {
        return Crc32End(Crc32Update(Crc32Begin(), m_File.data(), m_File.size()));
    }
    static int Count(const objects_test::LogCapture& log, const std::string& line)
    {
        int count = 0;
        for (const std::string& console : log.ConsoleLines())
            count += console == line ? 1 : 0;
        return count;
    }

    vanta::test::TempDir m_Home;
    LoopbackServer m_Server;
    std::string m_File;
    std::string m_Stream;
    std::atomic<int> m_Requests{0};
    std::vector<CachedPtr> m_Downloads;
    std::vector<InstanceID> m_Bundles;
};
} // namespace

TEST_F(CachedDownloadTest, AMissDownloadsIntoTheCacheAndTheNextRequestHitsWithoutTheNetwork)
{
    objects_test::LogCapture log;
    WWWCached* first = Start();
    AssetBundle* bundle = Bundle(*first);
    ASSERT_NE(bundle, nullptr) << log.ConsoleText();
    EXPECT_EQ(m_Requests.load(), 1);
    EXPECT_EQ(Count(log, "starting www download: " + Url() + "\n"), 1);
    EXPECT_EQ(Count(log, "loading from cache: " + Url() + "\n"), 1);
    EXPECT_STREQ(bundle->GetName(), "hero");
    EXPECT_TRUE(DirectoryExists(EntryFolder()));
    EXPECT_EQ(first->GetProgress(), 1.0f);
    EXPECT_EQ(first->GetError(), nullptr);
    // The bytes are never available.
    EXPECT_EQ(first->GetData(), nullptr);
    EXPECT_EQ(first->GetSize(), 0u);
    UnloadBundles();

    // The same URL in another folder with another query, same version: a hit.
    WWWCached* second = Start(TrueCRC());
    AssetBundle* again = Bundle(*second);
    ASSERT_NE(again, nullptr) << log.ConsoleText();
    EXPECT_EQ(m_Requests.load(), 1);
    EXPECT_EQ(second->GetProgress(), 1.0f);
    EXPECT_EQ(Count(log, "starting www download: " + Url() + "\n"), 1);
}

TEST_F(CachedDownloadTest, AMissDuringTheScanDownloadsWithoutCaching)
{
    GetBundleCacheRegistry().GetActiveCache().MarkScanUnfinishedForTests();
    WWWCached* www = Start();
    AssetBundle* bundle = Bundle(*www);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(m_Requests.load(), 1);
    EXPECT_FALSE(DirectoryExists(EntryFolder()));
}

TEST_F(CachedDownloadTest, ACRCMismatchDeletesTheEntryAndDownloadsAgain)
{
    ASSERT_NE(Bundle(*Start()), nullptr);
    UnloadBundles();
    ASSERT_EQ(m_Requests.load(), 1);
    // The cached file is damaged on disk.
    const std::string data = JoinPath(EntryFolder(), BundleSpec{}.fileName);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(bytes, data));
    bytes[bytes.size() / 2] ^= 0x5A;
    ASSERT_TRUE(WriteWholeFile(bytes.data(), bytes.size(), data));

    objects_test::LogCapture log;
    WWWCached* www = Start(TrueCRC());
    AssetBundle* bundle = Bundle(*www);
    ASSERT_NE(bundle, nullptr) << log.ConsoleText();
    EXPECT_EQ(m_Requests.load(), 2);
    EXPECT_EQ(Count(log, "starting www download: " + Url() + "\n"), 1);
    // The entry was written anew from the download.
    std::string cached;
    ASSERT_TRUE(ReadWholeFile(cached, data));
    EXPECT_EQ(cached, m_File);
}

TEST_F(CachedDownloadTest, AFailingCachingStreamIsDownloadedOnceMoreWithoutTheCache)
{
    // The cache's folder is a file: the caching stream cannot move its data into place.
    const std::string shared = GetBundleCacheRegistry().GetActiveCache().BuildEntryPath("", false);
    RemovePathRecursively(shared);
    ASSERT_TRUE(CreateDirectoryRecursive(JoinPath(m_Home.Path(), "Library/VantaCache")));
    ASSERT_TRUE(WriteWholeFile("x", 1, shared));
    objects_test::LogCapture log;
    WWWCached* www = Start();
    AssetBundle* bundle = Bundle(*www);
    ASSERT_NE(bundle, nullptr) << log.ConsoleText();
    EXPECT_EQ(m_Requests.load(), 2) << log.ConsoleText();
    EXPECT_EQ(Count(log, "starting www download: " + Url() + "\n"), 2);
    EXPECT_FALSE(DirectoryExists(EntryFolder()));
}

TEST_F(CachedDownloadTest, CancelBeforeTheBundleWasTakenUnloadsIt)
{
    ASSERT_NE(Bundle(*Start()), nullptr);
    UnloadBundles();
    WWWCached* www = Start();
    ASSERT_TRUE(Finish(*www));
    EXPECT_EQ(m_Requests.load(), 1);
    std::vector<Object*> bundles;
    Object::FindObjectsOfClass(AssetBundle::kClassID, &bundles, 0);
    ASSERT_EQ(bundles.size(), 1u);
    const InstanceID id = bundles[0]->GetInstanceID();
    www->Cancel();
    EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
    EXPECT_TRUE(www->IsDone());

    // Taken first, the bundle stays.
    WWWCached* kept = Start();
    AssetBundle* bundle = Bundle(*kept);
    ASSERT_NE(bundle, nullptr);
    kept->Cancel();
    EXPECT_EQ(Object::FindByInstanceID(bundle->GetInstanceID()), bundle);
}

namespace
{
// The code a level switch calls out to (here its first callout, standing in for a
// script's OnDisable, OnDestroy, Awake or OnLevelWasLoaded) while the loading thread
// waits for the switch to return.
WWWCached* g_Cancelled = nullptr;
WWWCached* g_Read = nullptr;
AssetBundle* g_ReadDuringSwitch = nullptr;
int g_SwitchCallouts = 0;

void CalloutDuringSwitch()
{
    ++g_SwitchCallouts;
    if (g_Read)
        g_ReadDuringSwitch = g_Read->GetAssetBundle();
    if (g_Cancelled)
        g_Cancelled->Cancel();
}

int CountBundles()
{
    std::vector<Object*> bundles;
    Object::FindObjectsOfClass(AssetBundle::kClassID, &bundles, 0);
    return static_cast<int>(bundles.size());
}
} // namespace

TEST_F(CachedDownloadTest, CancellingOrReadingDuringALevelSwitchWaitsForNothing)
{
    ASSERT_NE(Bundle(*Start()), nullptr);
    UnloadBundles();
    Watchdog watchdog(60.0);
    GetLevelLoadServices().hideKeyboard = &CalloutDuringSwitch;
    g_SwitchCallouts = 0;

    // Cancelled during the switch: the cache load, queued behind the switch, is not
    // waited for; its bundle goes as soon as it is published after the switch.
    PreloadLevelOperation* level = PreloadLevelOperation::Create("no-such-level", "", 1, kLoadLevelSingle, true);
    WWWCached* cancelled = Start();
    g_Cancelled = cancelled;
    g_Read = nullptr;
    GetPreloadQueue().Update(); // the switch must complete in this step: the queue runs until idle
    EXPECT_EQ(g_SwitchCallouts, 1);
    EXPECT_TRUE(level->IsDone());
    level->Release();
    EXPECT_TRUE(cancelled->IsDone());
    EXPECT_EQ(CountBundles(), 0);
    EXPECT_FALSE(GetPersistentManager().IsStreamOpen(BundleSpec{}.fileName)) << "the cancelled bundle's file is closed";

    // Read during the switch: nothing yet; read after it: the bundle.
    g_Cancelled = nullptr;
    level = PreloadLevelOperation::Create("no-such-level", "", 1, kLoadLevelSingle, true);
    WWWCached* read = Start();
    g_Read = read;
    g_ReadDuringSwitch = reinterpret_cast<AssetBundle*>(1);
    GetPreloadQueue().Update();
    EXPECT_EQ(g_SwitchCallouts, 2);
    level->Release();
    EXPECT_EQ(g_ReadDuringSwitch, nullptr);
    g_Read = nullptr;
    AssetBundle* bundle = Bundle(*read);
    ASSERT_NE(bundle, nullptr);
    EXPECT_STREQ(bundle->GetName(), "hero");
    UnloadBundles();

    // A switch that may not activate yet parks the queue as well: a cancel from the
    // frame goes on, and finishes once the switch is allowed.
    GetLevelLoadServices().hideKeyboard = nullptr;
    level = PreloadLevelOperation::Create("no-such-level", "", 1, kLoadLevelSingle, false);
    level->SetAllowSceneActivation(false);
    WWWCached* parked = Start();
    for (int step = 0; step < 2000 && !GetPreloadQueue().IsParked(); ++step)
    {
        GetPreloadQueue().Update();
        Thread::Sleep(0.002);
    }
    ASSERT_TRUE(GetPreloadQueue().IsParked());
    parked->Cancel();
    EXPECT_TRUE(parked->IsDone());
    level->SetAllowSceneActivation(true);
    GetPreloadQueue().WaitUntilIdle();
    EXPECT_TRUE(level->IsDone());
    level->Release();
    EXPECT_EQ(CountBundles(), 0);
    EXPECT_FALSE(GetPersistentManager().IsStreamOpen(BundleSpec{}.fileName));
}

TEST_F(CachedDownloadTest, RecordNamesOutsideTheEntryOpenNothing)
{
    ASSERT_NE(Bundle(*Start()), nullptr);
    UnloadBundles();
    const std::string entry = EntryFolder();
    const std::string secret = JoinPath(m_Home.Path(), "secret.bin");
    ASSERT_TRUE(WriteWholeFile("not a bundle", 12, secret));
    const std::string climbing = "../../../../secret.bin";
    ASSERT_TRUE(std::filesystem::equivalent(JoinPath(entry, climbing), secret));

    const int events = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(events, 0);
    ASSERT_GE(inotify_add_watch(events, secret.c_str(), IN_OPEN | IN_ACCESS), 0);
    for (const std::string& name : {climbing, secret})
        for (uint32_t crc : {0u, 0x1234u})
        {
            SCOPED_TRACE(name + " " + std::to_string(crc));
            ASSERT_GT(BundleCache::WriteEntryInfo(entry, {BundleSpec{}.fileName, name}, BundleCache::GetTime()), 0);
            AsyncCachedVantaWebStream* operation = AsyncCachedVantaWebStream::Create(Url(), 1, crc);
            for (int step = 0; step < 5000 && !operation->IsDone(); ++step)
            {
                GetPreloadQueue().Update();
                Thread::Sleep(0.001);
            }
            ASSERT_TRUE(operation->IsDone());
            EXPECT_EQ(operation->GetError(), "Cannot load cached AssetBundle.");
            EXPECT_EQ(operation->GetResult(), 0);
            EXPECT_FALSE(operation->HasNameClash());
            operation->Release();
            EXPECT_TRUE(DirectoryExists(entry));
        }
    char buffer[4096];
    EXPECT_LT(read(events, buffer, sizeof(buffer)), 0) << "the file outside the cache was opened";
    close(events);
    EXPECT_EQ(CountBundles(), 0);
    EXPECT_FALSE(GetPersistentManager().IsStreamOpen(BundleSpec{}.fileName));
}
