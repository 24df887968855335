// The asset service's two roads in a running player: built-in resources by folder
// and name, and bundles fetched through web requests from the cache and the
// streamed-assets folders, shared while loading, unloaded by key and after a scene
// load; the theme group and its table of extra names.
#include "api/Resources.h"
#include "api/TextAsset.h"
#include "game/content/AssetService.h"
#include "game/ui/SceneService.h"
#include "game/ui/Extensions.h"
#include "objrt/delegate.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/TextAsset.h"
#include "tests/assets/GameAssetsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using game::Asset;
using game::AssetGroup;
using game::AssetKey;
using game::AssetService;
using game::NameList;
using objrt::Ref;
using System::String;

// A coroutine that waits on one asset and then adds one to the counter. The asset is taken by
// value, so the coroutine's own reference keeps it alive while suspended; the counter is a bare
// pointer and must outlive the task.
objrt::Coro WaitFor(Ref<Asset> asset, int* resumed)
{
    co_yield asset->get_UntilDone();
    ++*resumed;
}

// Builds a new managed list on each call, which matters because a group empties the list it is
// given.
Ref<NameList> Names(std::initializer_list<const char*> names)
{
    Ref<NameList> list = objrt::New<NameList>();
    for (const char* name : names)
        list->Add(String::NewUtf8(name));
    return list;
}

// A null reference reads as "<null>", so a failed load shows up as a plain text mismatch instead
// of a null dereference.
std::string NameOf(const Ref<VantaEngine::Object>& object)
{
    return object ? objrt::ToUtf8(object->get_name()) : "<null>";
}

class AssetServiceTest : public assets_game_test::AssetsFixture
{
protected:
    Ref<AssetService> Service() { return UlviBase::Service::Get<AssetService>(); }
    // Steps the player until the asset reports done. True says only that loading ended: a failed
    // load is done too, so callers still check the value.
    bool Finish(const Ref<Asset>& asset)
    {
        return StepUntil([&] { return asset->get_Done(); });
    }
};

// Fills a resource manager by hand and looks entries up by folder and name. Each object is named
// after its own path, so the returned name tells which entry was found.
TEST_F(AssetServiceTest, AFolderWithOrWithoutItsSlashLoadsTheSameResourceAndNoFolderIsTheRoot)
{
    auto* resources = static_cast<ResourceManager*>(
        Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The manager has to be in its slot before the service looks anything up.
    SetManagerInSlot(kResourceManagerSlot, resources);
    std::vector<TextAsset*> assets;
    for (const char* path : {"uilayers/popup", "popup"})
    {
        auto* asset = static_cast<TextAsset*>(
            Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetName(path);
        assets.push_back(asset);
        resources->m_Container.emplace(path, PPtr<Object>(asset));
    }
    Ref<AssetService> service = Service();
    // The container keys are lower case while the request is "UiLayers" plus "Popup", so this also
    // checks that case does not matter.
    EXPECT_EQ(NameOf(service->LoadFromResource(S("UiLayers"), S("Popup"))), "uilayers/popup");
    EXPECT_EQ(NameOf(service->LoadFromResource(S("UiLayers/"), S("Popup"))), "uilayers/popup");
    EXPECT_EQ(NameOf(service->LoadFromResource(S(""), S("Popup"))), "popup");
    EXPECT_EQ(NameOf(service->LoadFromResource(nullptr, S("Popup"))), "popup");
    // An unknown name gives null, and so does the theme below, which has no entry in this
    // container.
    EXPECT_FALSE(service->LoadFromResource(S("UiLayers"), S("Missing")));
    EXPECT_FALSE(service->GetAchievementGeneralTheme());
    // The slot is cleared before the manager is destroyed, so it never points at a dead object.
    SetManagerInSlot(kResourceManagerSlot, nullptr);
    for (TextAsset* asset : assets)
        DestroyObjectNow(asset);
    DestroyObjectNow(resources);
}

// The third argument picks the source: false reads the cache folder, true the streamed-assets
// folder. The two files hold differently named heroes, so the loaded name confirms the URL.
TEST_F(AssetServiceTest, BundleUrlsComeFromTheCacheOrTheStreamedAssetsFolder)
{
    vanta::test::LogCapture log;
    Serve("temp/Theme/Hero.assetbundle", assets_game_test::HeroBundle());
    Serve("raw/Theme/Hero.assetbundle", assets_game_test::HeroBundle("StreamedHero"));
    Ref<AssetService> service = Service();
    Ref<Asset> cached = service->LoadFromBundle(S("Theme"), S("Hero"), false, nullptr);
    ASSERT_TRUE(Finish(cached));
    const std::string cacheUrl = "file:///" + objrt::ToUtf8(UlviBase::LocalPath::get_TempPath()) + "Theme/Hero.assetbundle";
    ASSERT_TRUE(cached->m_www);
    EXPECT_EQ(objrt::ToUtf8(cached->m_www->get_url()), cacheUrl);
    EXPECT_EQ(NameOf(cached->get_Value()), "Hero");
    // With no list of names only the single value is set, and the table of values stays null.
    EXPECT_FALSE(cached->get_Values());
    EXPECT_EQ(Count(log, "Load asset successfully from " + cacheUrl + "!"), 1);
    // The table key is folder and name joined as given, with no slash put in: "Theme" and "Hero"
    // make "ThemeHero".
    EXPECT_TRUE(service->m_assetsMap->ContainsKey(S("ThemeHero")));

    // Another key for the same file: the streamed-assets folder, the folder's slash given.
    Ref<Asset> streamed = service->LoadFromBundle(objrt::New<AssetKey>(S("Theme/"), S("Hero")), true, nullptr);
    ASSERT_TRUE(Finish(streamed));
    EXPECT_EQ(objrt::ToUtf8(streamed->m_www->get_url()),
              "file:///" + objrt::ToUtf8(VantaEngine::Application::get_dataPath()) + "/Raw/Theme/Hero.assetbundle");
    EXPECT_EQ(NameOf(streamed->get_Value()), "StreamedHero");
    // Unloading needs the folder spelled as it was for the load. "Theme" and "Theme/" are separate
    // entries, so both calls find one and neither warns.
    service->UnLoadFromBundle(S("Theme"), S("Hero"));
    service->UnLoadFromBundle(S("Theme/"), S("Hero"));
    EXPECT_EQ(service->m_assetsMap->get_Count(), 0);
    EXPECT_EQ(Count(log, "You try unload an asset that doesn't exist or has been unloaded already!"), 0);
}

TEST_F(AssetServiceTest, TheExtensionIsKeptByAnAssetAndAlwaysAppendedByAGroup)
{
    Serve("temp/Packs/Hero.assetbundle", assets_game_test::HeroBundle());
    // The group below asks for "Group.assetbundle" and gets the extension added again, hence the
    // doubled ending of this served path.
    Serve("temp/Packs/Group.assetbundle.assetbundle", assets_game_test::HeroBundle("GroupHero"));
    // Here the name already ends in the extension and is used as it stands. Passing names fills
    // the table of values and leaves the single value null.
    Ref<Asset> asset = Service()->LoadFromBundle(S("Packs"), S("Hero.assetbundle"), false, Names({"hero"}));
    ASSERT_TRUE(Finish(asset));
    ASSERT_TRUE(asset->get_Values());
    EXPECT_EQ(NameOf(asset->get_Values()->get_Item(S("hero"))), "Hero");
    EXPECT_FALSE(asset->get_Value());

    vanta::test::LogCapture log;
    // Two of these three names are in the bundle. The absent one is logged and skipped, so the
    // group still finishes, with two values.
    Ref<NameList> keys = Names({"hero", "missing", "herotexture"});
    Ref<AssetGroup> group = objrt::New<AssetGroup>(objrt::New<AssetKey>(S("Packs"), S("Group.assetbundle")), keys, false);
    ASSERT_TRUE(StepUntil([&] { return group->get_Done(); }));
    ASSERT_TRUE(group->get_Values());
    EXPECT_EQ(group->get_Values()->get_Count(), 2);
    EXPECT_EQ(NameOf(group->get_Values()->get_Item(S("hero"))), "GroupHero");
    EXPECT_EQ(NameOf(group->get_Values()->get_Item(S("herotexture"))), "HeroTexture");
    EXPECT_EQ(keys->get_Count(), 0) << "the caller's list is emptied";
    EXPECT_EQ(Count(log, "You are trying to load assets that not in the bundle: missing"), 1);
    group->Unload();
    // Unloading resets the done state and empties the table, but the table itself remains
    // non-null.
    EXPECT_FALSE(group->get_Done());
    EXPECT_EQ(group->get_Values()->get_Count(), 0);
}

TEST_F(AssetServiceTest, ASecondLoadWhileLoadingSharesTheAssetAndBothWaitersResume)
{
    Serve("temp/Theme/Hero.assetbundle", assets_game_test::HeroBundle());
    Ref<AssetService> service = Service();
    Ref<Asset> first = service->LoadFromBundle(S("Theme"), S("Hero"), false, nullptr);
    // The key matches the load in progress, so the first asset comes back and the differing source
    // flag and names have no effect: one cache file is requested and the single value is filled.
    Ref<Asset> second = service->LoadFromBundle(S("Theme"), S("Hero"), true, Names({"hero"}));
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_FALSE(first->get_Done());
    int resumed = 0;
    UlviBase::Task::Create(WaitFor(first, &resumed));
    UlviBase::Task::Create(WaitFor(second, &resumed));
    // Both tasks wait on the same asset, so the counter reaches 2 only if finishing it wakes each
    // of them.
    ASSERT_TRUE(StepUntil([&] { return resumed == 2; }));
    EXPECT_EQ(NameOf(first->get_Value()), "Hero");
    EXPECT_EQ(Requested(), std::vector<std::string>{"temp/Theme/Hero.assetbundle"});
    // A finished load yields nothing further: a new waiter resumes at once.
    UlviBase::Task::Create(WaitFor(first, &resumed));
    // A fixed number of steps is used here, so a waiter that hung would leave the counter at 2 and
    // fail the check.
    Step();
    Step();
    EXPECT_EQ(resumed, 3);
}

TEST_F(AssetServiceTest, AFailedLoadIsDoneWithoutValueAndStaysInTheTableUntilUnloaded)
{
    vanta::test::LogCapture log;
    Ref<AssetService> service = Service();
    // Nothing is served at this path, so the request fails.
    Ref<Asset> missing = service->LoadFromBundle(S("Theme"), S("Missing"), false, Names({"hero"}));
    ASSERT_TRUE(Finish(missing));
    EXPECT_FALSE(missing->get_Value());
    EXPECT_FALSE(missing->get_Values());
    EXPECT_FALSE(missing->m_www);
    EXPECT_EQ(Count(log, "Load asset failed from " + CacheUrl() + "Theme/Missing.assetbundle--->"), 1);
    // The failed entry still holds its key, so a second load returns the same finished asset and
    // sends no new request.
    EXPECT_EQ(service->LoadFromBundle(S("Theme"), S("Missing"), false, nullptr).Get(), missing.Get());
    EXPECT_EQ(Requested().size(), 1u) << "no retry";
}

TEST_F(AssetServiceTest, ASceneLoadUnloadsEveryBundleSoALaterUnloadWarns)
{
    vanta::test::LogCapture log;
    Serve("temp/A/Hero.assetbundle", assets_game_test::HeroBundle());
    Serve("temp/B/Hero.assetbundle", assets_game_test::HeroBundle());
    Ref<AssetService> service = Service();
    Ref<Asset> a = service->LoadFromBundle(S("A"), S("Hero"), false, nullptr);
    Ref<Asset> b = service->LoadFromBundle(S("B"), S("Hero"), false, Names({"hero"}));
    ASSERT_TRUE(Finish(a));
    ASSERT_TRUE(Finish(b));
    // Raises the scene-loaded event directly, with an empty argument array, in place of a real
    // scene change. The service has been obtained by now, so its handler is attached.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::SceneService::S().OnPostSceneLoaded,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_EQ(service->m_assetsMap->get_Count(), 0);
    EXPECT_FALSE(a->get_Done());
    EXPECT_FALSE(a->get_Value());
    EXPECT_FALSE(a->m_www);
    // An asset loaded by names keeps its table, now empty, while one loaded without names goes
    // back to a null value.
    EXPECT_EQ(b->get_Values()->get_Count(), 0);
    service->UnLoadFromBundle(S("A"), S("Hero"));
    EXPECT_EQ(Count(log, "You try unload an asset that doesn't exist or has been unloaded already!"), 1);
    // The bundle file was closed: the same file opens again.
    Ref<Asset> again = service->LoadFromBundle(S("A"), S("Hero"), false, nullptr);
    ASSERT_TRUE(Finish(again));
    EXPECT_EQ(NameOf(again->get_Value()), "Hero");
}

TEST_F(AssetServiceTest, TheThemeGroupTakesTheGameKeysAndTheThemesExtraNames)
{
    vanta::test::LogCapture log;
    Ref<AssetService> service = Service();
    // Each row is a name and a theme number split by "^". The header, the blank row, the
    // non-numeric "x" and the themes 0 and -0 leave no entry; " 7" reads as 7 despite the space,
    // so "first" and "second" share one key, in row order.
    service->LoadSoundDLCListText(S("name^theme\nzero^0\nword^x\n\nhero^0\nfirst^7\nsecond^ 7\nherotexture^-0\n"));
    ASSERT_TRUE(service->m_gameSpecificKeyMap);
    EXPECT_EQ(service->m_gameSpecificKeyMap->get_Count(), 1);
    Ref<NameList> seven = service->m_gameSpecificKeyMap->get_Item(7);
    ASSERT_EQ(seven->get_Count(), 2);
    EXPECT_EQ(objrt::ToUtf8(seven->get_Item(0)), "first");
    EXPECT_EQ(objrt::ToUtf8(seven->get_Item(1)), "second");

    // Theme 0 has no extra names; a map for it adds them.
    service->LoadSoundDLCListText(S("name^theme\nhero^1\n"));
    // Key 0 is added by hand because the parser drops rows for theme 0.
    service->m_gameSpecificKeyMap->Add(0, Names({"hero"}));
    Serve("temp/Theme/Theme_0.assetbundle", assets_game_test::HeroBundle("ThemeHero"));
    // The load is a coroutine, so it needs a task to drive it, and the end of that task marks the
    // end of the load.
    Ref<UlviBase::Task> load = UlviBase::Task::Create(service->LoadGameAssets());
    ASSERT_TRUE(StepUntil([&] { return !load->get_Running(); }));
    ASSERT_TRUE(service->get_GameAssets());
    // Only "hero" is both asked for and in the bundle. "herotexture" is in the bundle but not
    // requested, and the game's own keys, such as "reel_bg", are absent and logged.
    EXPECT_EQ(service->get_GameAssets()->get_Count(), 1);
    EXPECT_EQ(NameOf(service->get_GameAssets()->get_Item(S("hero"))), "ThemeHero");
    EXPECT_EQ(Count(log, "Finish loading game assets"), 1);
    EXPECT_EQ(Count(log, "You are trying to load assets that not in the bundle: reel_bg"), 1);
    service->UnLoadGameAssets();
    // The group is released, yet the assets getter still returns a table, an empty one.
    EXPECT_EQ(service->get_GameAssets()->get_Count(), 0);
    EXPECT_FALSE(service->m_gameGroup);
    // No achievement assets were loaded, so this call does nothing and logs no finish message.
    service->UnLoadAchievementAssets();
    EXPECT_EQ(Count(log, "Finish unloading achievement assets"), 0);
    // A null mapping is accepted and leaves an empty map, not a null one.
    service->LoadSoundDLCListMapping(nullptr);
    EXPECT_EQ(service->m_gameSpecificKeyMap->get_Count(), 0);
}
}
