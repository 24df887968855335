// The process-wide bundle table keyed by URL and version, and the short-lived
// bundle loaders, fetching bundles over the shell's web requests in a running player.
#include "game/content/AssetBundleManager.h"
#include "game/content/BundlerLoader.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "tests/assets/GameAssetsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using game::AssetBundleManager;
using game::MainAssetBundleLoader;
using objrt::Ref;
using System::String;

// A null reference gives "<null>", so a bundle without a main asset fails the name comparison with
// readable text and nothing is dereferenced.
std::string ObjectName(const Ref<VantaEngine::Object>& object)
{
    return object ? objrt::ToUtf8(object->get_name()) : "<null>";
}

class BundleLoadersTest : public assets_game_test::AssetsFixture
{
protected:
    void TearDown() override
    {
        // The table belongs to the process and not to the fixture, so an entry left here would be
        // found by the next test. It is emptied first, while the player that the base fixture
        // takes down still runs.
        AssetBundleManager::UnloadAll();
        assets_game_test::AssetsFixture::TearDown();
    }
    // Runs a coroutine as a task to its end.
    bool Run(objrt::Coro coroutine)
    {
        // The result says that the task stopped within StepUntil's 3000 frames, not that the load
        // worked: the test with the missing URL gets true as well.
        Ref<UlviBase::Task> task = UlviBase::Task::Create(Ref<System::Collections::IEnumerator>(coroutine));
        return StepUntil([&] { return !task->get_Running(); });
    }
    std::string Url(const std::string& path) { return CacheUrl() + path; }
};

TEST_F(BundleLoadersTest, OneUrlUnderTwoVersionsIsTwoEntriesAndAPresentKeyLoadsNothing)
{
    // Each request is answered with a bundle of its own (one file cannot be open twice).
    Serve("temp/fonts.assetbundle", assets_game_test::HeroBundle("One"));
    Ref<String> url = S(Url("fonts.assetbundle"));
    ASSERT_TRUE(Run(AssetBundleManager::LoadAssetBundle(url, 1)));
    // Serve replaces the bytes kept for the path, so the same URL now answers with a bundle whose
    // main asset is "Two".
    Serve("temp/fonts.assetbundle", assets_game_test::HeroBundle("Two"));
    ASSERT_TRUE(Run(AssetBundleManager::LoadAssetBundle(url, 2)));
    ASSERT_TRUE(AssetBundleManager::getAssetBundle(url, 1));
    ASSERT_TRUE(AssetBundleManager::getAssetBundle(url, 2));
    EXPECT_EQ(ObjectName(AssetBundleManager::getAssetBundle(url, 1)->get_mainAsset()), "One");
    EXPECT_EQ(ObjectName(AssetBundleManager::getAssetBundle(url, 2)->get_mainAsset()), "Two");
    // The key is the URL with the version written straight after it: "fonts.assetbundle" and 1
    // give "fonts.assetbundle1".
    EXPECT_TRUE(AssetBundleManager::S().dictAssetBundleRefs->ContainsKey(S(Url("fonts.assetbundle1"))));
    EXPECT_EQ(Requested().size(), 2u);

    // A key already in the table ends after one frame without a request.
    Ref<System::Collections::IEnumerator> again = AssetBundleManager::LoadAssetBundle(url, 1);
    // Stepped by hand to see the yields: the first step hands back null, which is a wait of one
    // frame and no request, and the second step ends the coroutine.
    EXPECT_TRUE(again->MoveNext());
    EXPECT_FALSE(again->get_Current());
    EXPECT_FALSE(again->MoveNext());
    EXPECT_EQ(Requested().size(), 2u);

    // Removing version 1 must leave version 2 of the same URL in place.
    AssetBundleManager::Unload(url, 1, false);
    EXPECT_FALSE(AssetBundleManager::getAssetBundle(url, 1));
    EXPECT_TRUE(AssetBundleManager::getAssetBundle(url, 2));
    AssetBundleManager::Unload(url, 1, false); // no entry: nothing
    AssetBundleManager::UnloadAll();
    EXPECT_FALSE(AssetBundleManager::getAssetBundle(url, 2));
    EXPECT_EQ(AssetBundleManager::S().dictAssetBundleRefs->get_Count(), 0);
}

TEST_F(BundleLoadersTest, AFailedRequestRaisesTheDownloadErrorAndMakesNoEntry)
{
    // No file was served under this name, so the loopback server answers 404.
    Ref<String> url = S(Url("missing.assetbundle"));
    Ref<System::Collections::IEnumerator> load = AssetBundleManager::LoadAssetBundle(url, 0);
    ASSERT_TRUE(load->MoveNext());
    Ref<VantaEngine::WWW> request = load->get_Current().As<VantaEngine::WWW>();
    ASSERT_TRUE(request);
    // The coroutine is resumed after the request is done, since the error it raises comes from the
    // finished request.
    ASSERT_TRUE(StepUntil([&] { return request->get_isDone(); }));
    std::string message;
    try
    {
        load->MoveNext();
    }
    catch (const objrt::ManagedException& error)
    {
        Ref<String> text = static_cast<System::Exception*>(error.Object())->get_Message();
        message = text ? objrt::ToUtf8(text) : "";
    }
    // Searching backwards from position 0 can match at the start alone, so 0 means the message
    // begins with this text. If nothing was thrown the message is empty and the check fails.
    EXPECT_EQ(message.rfind("WWW download:", 0), 0u) << message;
    // Longer than the prefix: the request's own error text follows it.
    EXPECT_GT(message.size(), std::string("WWW download:").size());
    EXPECT_FALSE(AssetBundleManager::getAssetBundle(url, 0));
    EXPECT_EQ(AssetBundleManager::S().dictAssetBundleRefs->get_Count(), 0);
}

TEST_F(BundleLoadersTest, AStoppedLoadDisposesItsRequest)
{
    Serve("temp/slow.assetbundle", assets_game_test::HeroBundle());
    Ref<System::Collections::IEnumerator> load = AssetBundleManager::LoadAssetBundle(S(Url("slow.assetbundle")), 0);
    ASSERT_TRUE(load->MoveNext());
    Ref<VantaEngine::WWW> request = load->get_Current().As<VantaEngine::WWW>();
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->m_Ptr);
    // Disposing the enumerator while it waits at its yield must run its clean-up. The managed
    // request object stays, but its native pointer becomes null.
    load.As<System::IDisposable>()->Dispose();
    EXPECT_FALSE(request->m_Ptr) << "the native request was released";
}

TEST_F(BundleLoadersTest, UnloadAllOnAnEmptyTableStillDropsUnusedAssetsAndCollects)
{
    // The count runs for the whole process, so the test compares it with its value before the
    // call. UnloadAll must add at least two collections even with no bundle to unload.
    const uint64_t before = objrt::gc::CollectionCount();
    AssetBundleManager::UnloadAll();
    EXPECT_GE(objrt::gc::CollectionCount(), before + 2);
}

TEST_F(BundleLoadersTest, AMissingUrlWarnsOnceAndSavesNothing)
{
    vanta::test::LogCapture log;
    Ref<MainAssetBundleLoader> loader = objrt::New<MainAssetBundleLoader>();
    // A failed fetch still ends the coroutine normally; the failure shows in the success flag, the
    // null asset and the one warning.
    ASSERT_TRUE(Run(loader->loadMainAssetFlow(S(Url("none.assetbundle")))));
    EXPECT_FALSE(loader->get_isBundleLoadedSuccess());
    EXPECT_FALSE(loader->get_asset());
    EXPECT_EQ(Count(log, "Load asset failed from " + Url("none.assetbundle")), 1);
}

TEST_F(BundleLoadersTest, TakingBeforeTheFetchWarnsWithTheKey)
{
    vanta::test::LogCapture log;
    Ref<MainAssetBundleLoader> loader = objrt::New<MainAssetBundleLoader>();
    ASSERT_TRUE(Run(loader->loadAssetFlow(S("hero"), false)));
    // The qualified call goes to the base class's overload that takes no URL, so no fetch happens
    // between naming "hero" and taking it.
    ASSERT_TRUE(Run(loader->BundlerLoader::loadMainAssetFlow()));
    EXPECT_FALSE(loader->get_asset());
    EXPECT_EQ(Count(log, "You are trying to load assets that not in the bundle: hero"), 1);
}

TEST_F(BundleLoadersTest, SavedAssetsOutliveTheBundle)
{
    Serve("temp/map.assetbundle", assets_game_test::HeroBundle("Map"));
    Ref<MainAssetBundleLoader> loader = objrt::New<MainAssetBundleLoader>();
    ASSERT_TRUE(Run(loader->loadMainAssetFlow(S(Url("map.assetbundle")))));
    EXPECT_TRUE(loader->get_isBundleLoadedSuccess());
    ASSERT_TRUE(loader->get_asset());
    // A collection and a frame pass before the name is read, so the asset must be kept alive by
    // the loader and not by chance.
    objrt::gc::Collect();
    Step();
    EXPECT_EQ(ObjectName(loader->get_asset()), "Map");
    EXPECT_FALSE(loader->m_www->m_Ptr) << "the request was disposed";

    // Named assets, in the background and at once, from a bundle that stays open.
    Serve("temp/named.assetbundle", assets_game_test::HeroBundle("Named"));
    Ref<MainAssetBundleLoader> named = objrt::New<MainAssetBundleLoader>();
    named->set_url(S(Url("named.assetbundle")));
    ASSERT_TRUE(Run(named->loadBundleFlow()));
    ASSERT_TRUE(named->get_isBundleLoadedSuccess());
    vanta::test::LogCapture log;
    ASSERT_TRUE(Run(named->loadAssetFlow(S("herotexture"), true)));
    ASSERT_TRUE(Run(named->loadAssetFlow(S("hero"), false)));
    EXPECT_EQ(Count(log, "You are trying to load assets that not in the bundle"), 0);
    ASSERT_TRUE(Run(named->unloadAssetFlow()));
}
}
