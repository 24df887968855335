// Asset bundles downloaded over HTTP on 127.0.0.1 with the platform download: opening,
// refusals and compatibility checks, lookups by name, loading and unloading.
#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "Classes/Vanta/WWWConnection.h"
#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetBundleLoading.h"
#include "runtime/assets/AssetsTestBytes.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/core/webstream/WebStream.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/bundles/BundleContent.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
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
using WWWPtr = std::unique_ptr<WWW, WWWRelease>;

class AssetBundleDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        assets_test::StartAssetsEngine();
        CreateWebStreamList();
        CreateDownloadChunkPool();
        InstallPlatformWWW();
        m_Server.Routes().Get(R"(/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(m_FilesMutex);
            auto it = m_Files.find(request.matches[1]);
            if (it == m_Files.end())
            {
                response.status = 404;
                return;
            }
            response.set_content(it->second, "application/octet-stream");
        });
        m_Server.Routes().set_keep_alive_max_count(1);
        m_Server.Start();
    }
    void TearDown() override
    {
        for (InstanceID id : m_Bundles)
            if (auto* bundle = static_cast<AssetBundle*>(Object::FindByInstanceID(id)))
                bundle->Unload(true);
        m_Downloads.clear();
        m_Server.Stop();
        plat::MainQueue::Get().Drain();
        DestroyPreloadQueue();
        SetWWWFactory(nullptr);
        ShutdownWebStreams();
        DestroyDownloadChunkPool();
    }

    // Serves the files as one web stream under the name.
    void Serve(const std::string& name, const std::vector<vanta::tools::WebStreamFile>& files)
    {
        std::string stream = BundleStream(files);
        std::lock_guard<std::mutex> lock(m_FilesMutex);
        m_Files[name] = std::move(stream);
    }
    vanta::tools::WebStreamFile File(const BundleSpec& spec)
    {
        std::string error;
        std::string bytes = BundleFileBytes(spec, &error);
        EXPECT_TRUE(error.empty()) << error;
        return {spec.fileName, bytes};
    }
    // Downloads until the stream is complete; the test keeps the download.
    WWW* Download(const std::string& name)
    {
        WWW* www = CreateWWW(m_Server.Url("/" + name).c_str(), nullptr, -1, {}, 0, false, 0, 0);
        m_Downloads.emplace_back(www);
        EXPECT_TRUE(PumpMainQueueUntil([&] {
            UpdateAllWebStreams();
            return www->IsDone();
        }));
        return www;
    }
    AssetBundle* Open(const std::string& name)
    {
        AssetBundle* bundle = OpenAssetBundleFromWWW(*Download(name));
        if (bundle)
            m_Bundles.push_back(bundle->GetInstanceID());
        return bundle;
    }
    static Object* LoadedObject(const std::string& file, int32_t pathID)
    {
        return Object::FindByInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(file, pathID));
    }
    static bool Logged(const objects_test::LogCapture& log, const std::string& text)
    {
        for (const auto& message : log.Messages())
            if (message.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    LoopbackServer m_Server;
    // Served on the server's threads while a test adds to it.
    std::mutex m_FilesMutex;
    std::map<std::string, std::string> m_Files;
    std::vector<WWWPtr> m_Downloads;
    std::vector<InstanceID> m_Bundles;
};

TEST_F(AssetBundleDownloadTest, OpensFindsByNameAndLoadsWithThePreloadSlice)
{
    Serve("hero.vanta3d", {File({})});
    objects_test::LogCapture log;
    WWW* www = Download("hero.vanta3d");
    AssetBundle* bundle = OpenAssetBundleFromWWW(*www);
    ASSERT_NE(bundle, nullptr) << log.ConsoleText();
    m_Bundles.push_back(bundle->GetInstanceID());
    EXPECT_EQ(bundle->GetHideFlags() & kDontSave, kDontSave);
    EXPECT_EQ(std::string(bundle->GetName()), "hero");
    // The same download opens to the same bundle; its files are not registered again.
    EXPECT_EQ(OpenAssetBundleFromWWW(*www), bundle);
    EXPECT_TRUE(log.Messages().empty()) << log.ConsoleText();

    struct Case
    {
        const char* name;
        bool found;
    };
    const Case cases[] = {{"Assets/Hero.prefab", true}, {"assets/hero.prefab", true}, {"hero", false},
                          {"Assets/Hero", false},       {"Assets/Upper.tga", false},  {"assets/upper.tga", false}};
    for (const Case& c : cases)
        EXPECT_EQ(bundle->Contains(c.name), c.found) << c.name;

    // A component type on a game object entry gives the game object's component, and
    // the entry's preload objects come with it.
    EXPECT_EQ(LoadedObject("CAB-0123", 5), nullptr);
    Object* component = bundle->LoadByName("Assets/Hero.prefab", assets_test::ReferencingComponent::kClassID);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetStoredClassID(), assets_test::ReferencingComponent::kClassID);
    Object* hero = bundle->LoadByName("Assets/Hero.prefab", kClassGameObject);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(std::string(hero->GetName()), "Hero");
    EXPECT_EQ(static_cast<Component*>(component)->GetGameObjectPtr(), hero);
    EXPECT_NE(LoadedObject("CAB-0123", 5), nullptr);
    EXPECT_NE(LoadedObject("CAB-0123", 6), nullptr);
    EXPECT_EQ(bundle->LoadByName("Assets/Hero.prefab", assets_test::TextureStandIn::kClassID), nullptr);
    EXPECT_EQ(bundle->LoadByName("hero", kClassObject), nullptr);
    // A slice that runs past the preload table loads what lies inside it.
    Object* material = bundle->LoadByName("assets/mat.mat", assets_test::ReferencingAsset::kClassID);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(std::string(material->GetName()), "HeroMaterial");
    EXPECT_EQ(bundle->GetMainAsset(), hero);
}

TEST_F(AssetBundleDownloadTest, RefusesDownloadsThatAreNoBundleAndFilesAlreadyLoaded)
{
    BundleSpec shared;
    shared.fileName = "sharedassets0.assets";
    Serve("shared.vanta3d", {File(shared)});
    Serve("hero.vanta3d", {File({})});
    BundleSpec other;
    other.classHashes = {{28, 5u}};
    Serve("other.vanta3d", {File(other)});

    objects_test::LogCapture log;
    EXPECT_EQ(Open("shared.vanta3d"), nullptr);
    EXPECT_TRUE(Logged(log, "The vanta3d file is not a valid asset bundle."));

    AssetBundle* first = Open("hero.vanta3d");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Open("other.vanta3d"), nullptr);
    const std::string url = m_Server.Url("/other.vanta3d");
    EXPECT_TRUE(Logged(log, "The asset bundle '" + url +
                                "' can't be loaded because another asset bundle with the same files are already "
                                "loaded"));
    // The first bundle is untouched.
    EXPECT_TRUE(first->Contains("assets/hero.tga"));
    Object* texture = first->LoadByName("assets/hero.tga", assets_test::TextureStandIn::kClassID);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(texture->GetName()), "HeroTexture");
}

TEST_F(AssetBundleDownloadTest, AFileWithoutBundleObjectFailsAsNewerVersionAndIsUnloaded)
{
    BundleSpec empty;
    empty.fileName = "CAB-empty";
    empty.withBundleObject = false;
    Serve("empty.vanta3d", {File(empty)});
    objects_test::LogCapture log;
    EXPECT_EQ(Open("empty.vanta3d"), nullptr);
    const std::string url = m_Server.Url("/empty.vanta3d");
    EXPECT_TRUE(Logged(log, "The asset bundle '" + url +
                                "' could not be loaded because it is not compatible with this newer version of the "
                                "Vanta runtime. Rebuild the AssetBundle to fix this error."));
    EXPECT_FALSE(GetPersistentManager().IsStreamOpen("CAB-empty"));
    // A second try fails the same way, not as a bundle whose files are loaded.
    EXPECT_EQ(Open("empty.vanta3d"), nullptr);
    EXPECT_FALSE(Logged(log, "same files"));

    // A file that does not parse: the files registered before it are released again,
    // so a second try fails for the same reason.
    BundleSpec good;
    good.fileName = "CAB-good";
    Serve("broken.vanta3d", {File(good), {"CAB-broken", std::string(64, '\x7f')}});
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        EXPECT_EQ(Open("broken.vanta3d"), nullptr);
        EXPECT_FALSE(GetPersistentManager().IsStreamOpen("CAB-good"));
    }
    const std::string broken = m_Server.Url("/broken.vanta3d");
    EXPECT_TRUE(Logged(log, "The asset bundle '" + broken +
                                "' can't be loaded because it was not built with the right version or build target."));
    EXPECT_FALSE(Logged(log, "same files"));
}

TEST_F(AssetBundleDownloadTest, EachMismatchingClassHashWarnsOnce)
{
    auto* settings = assets_test::MakeObject<BuildSettings>();
    serialized::FieldWriter record;
    record.UInt32(0);
    for (int i = 0; i < 15; ++i)
        record.Bool(false);
    record.Align();
    record.String("4.6.4p4");
    record.String("");
    record.UInt32(3);
    for (auto [classID, hash] : std::vector<std::pair<int32_t, uint32_t>>{{21, 0x22u}, {28, 0x99u}, {54, 0x44u}})
    {
        record.Int32(classID);
        record.UInt32(hash);
    }
    assets_test::ReadObjectBytes(*settings, record.Bytes());
    settings->PostLoad(1);
    SetManagerInSlot(kBuildSettingsSlot, settings);

    BundleSpec mismatching;
    // 21 matches, 28 and 54 differ, 1 is not listed (0 passes).
    mismatching.classHashes = {{21, 0x22u}, {28, 0x11u}, {54, 0x33u}, {1, 0x77u}};
    Serve("hashes.vanta3d", {File(mismatching)});
    objects_test::LogCapture log;
    EXPECT_EQ(Open("hashes.vanta3d"), nullptr);
    std::vector<std::string> warnings;
    for (const auto& message : log.Messages())
        if (message.mode == kLogScriptingWarning)
            warnings.push_back(message.text);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "AssetBundle loading failed because the Texture2D class serialization hash does not "
                            "match. Supported: 00000099, loading: 00000011",
                            "AssetBundle loading failed because the Rigidbody class serialization hash does not "
                            "match. Supported: 00000044, loading: 00000033"}));
    EXPECT_TRUE(Logged(log, "contains run-time classes of incompatible version"));
    EXPECT_FALSE(GetPersistentManager().IsStreamOpen("CAB-0123"));
    DestroyObjectNow(settings);
}

TEST_F(AssetBundleDownloadTest, UnloadKeepsOrDestroysTheLoadedAssets)
{
    Serve("hero.vanta3d", {File({})});
    AssetBundle* bundle = Open("hero.vanta3d");
    ASSERT_NE(bundle, nullptr);
    Object* texture = bundle->LoadByName("assets/hero.tga", assets_test::TextureStandIn::kClassID);
    ASSERT_NE(texture, nullptr);
    const InstanceID textureID = texture->GetInstanceID();
    const InstanceID bundleID = bundle->GetInstanceID();
    bundle->Unload(false);
    EXPECT_EQ(Object::FindByInstanceID(bundleID), nullptr);
    EXPECT_FALSE(GetPersistentManager().IsStreamOpen("CAB-0123"));
    ASSERT_EQ(Object::FindByInstanceID(textureID), texture); // still usable
    EXPECT_EQ(std::string(texture->GetName()), "HeroTexture");

    // The files can be opened again; unloading with the flag takes the loaded assets along.
    AssetBundle* again = Open("hero.vanta3d");
    ASSERT_NE(again, nullptr);
    Object* hero = again->LoadByName("assets/hero.prefab", kClassGameObject);
    ASSERT_NE(hero, nullptr);
    const InstanceID heroID = hero->GetInstanceID();
    again->Unload(true);
    EXPECT_EQ(Object::FindByInstanceID(heroID), nullptr);
    EXPECT_EQ(Object::FindByInstanceID(textureID), texture); // the earlier copy has no file any more
    DestroyObjectNow(texture);
}
} // namespace
