// Cached bundle downloads over HTTP on 127.0.0.1 with the platform download and the
// bundle cache in a temporary Library folder; the server counts its requests.
#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "Classes/Vanta/WWWConnection.h"
#include "plat/sandbox.h"
#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/assets/BundleCache.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/assets/WWWCached.h"
#include "runtime/core/files/File.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/webstream/Checksums.h"
#include "runtime/core/webstream/WebStream.h"
#include "tests/bundles/BundleContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace bundle_test;
using vanta::test::LoopbackServer;
using vanta::test::PumpMainQueueUntil;

struct WWWRelease
{
    void operator()(WWW* www) const { www->Release(); }
};
using CachedPtr = std::unique_ptr<WWWCached, WWWRelease>;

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
