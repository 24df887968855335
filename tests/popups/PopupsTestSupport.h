#pragma once
// The popups' tests: a running player on the virtual clock with the widget toolkit,
// layer prefabs made in memory and entered in the resource table under "UiLayers",
// and readers of what the popup service made.
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/SystemInfoBindings.h"
#include "Classes/Vanta/WWWConnection.h"
#include "api/Camera.h"
#include "api/services/Application.h"
#include "game/content/SqlText.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/base/Endpoints.h"
#include "game/base/GameLoader.h"
#include "game/base/Http.h"
#include "game/base/Records.h"
#include "game/base/Service.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/content/AssetService.h"
#include "game/content/BattleAssetServices.h"
#include "api/Textures.h"
#include "game/online/AnalyticsManager.h"
#include "game/ui/GeneralPopups.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "runtime/serialize/PersistentManager.h"
#include "game/widgets/WidgetTestSupport.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "tests/support/NetworkFrames.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "plat/bundle.h"
#include "plat/keychain.h"
#include "plat/queue.h"
#include "plat/sandbox.h"
#include "runtime/core/webstream/WebStream.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Wire.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include "tests/support/Regex.h"
#include <set>
#include <thread>
#include <tuple>
#include <string>
#include <vector>

namespace popups_test
{
using game::MorvaLayer;
using game::PopupService;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

inline Ref<String> S(const std::string& text)
{
    return String::NewUtf8(text);
}

// The engine classes every test of the program needs, entered before the object
// model starts (the first test's player starts it, once per process).
inline const bool kEngineClasses = [] {
    AddClassRegistration(&RegisterAssetClasses);
    return true;
}();

class PopupsFixture : public widgets_test::WidgetFixture
{
protected:
    void SetUp() override
    {
        InstallAssetLoadingBindings();
        widgets_test::WidgetFixture::SetUp();
        // The analytics' view counts are kept encrypted with the deployment's key.
        UlviBase::DeploymentSettings::LoadFrom(System::String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
        VantaExtensions::EncryptionExtensions::S().SecurityKey =
            UlviBase::DeploymentSettings::Get(UlviBase::DeploymentSettings::kSecurityKey);
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        // What was read from the bundle's file goes with it, so that no later test meets it.
        std::vector<InstanceID> loaded;
        if (m_BundleUsed)
        {
            std::vector<Object*> all;
            Object::FindObjectsOfClass(Object::kClassID, &all, 0);
            for (Object* object : all)
            {
                std::string path;
                if (GetPersistentManager().InstanceIDToPathAndLocalID(object->GetInstanceID(), &path, nullptr) &&
                    path == m_BundleFile)
                    loaded.push_back(object->GetInstanceID());
            }
        }
        PopupsTearDown();
        for (InstanceID id : loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        if (m_BundleUsed)
            GetPersistentManager().UnloadStream(m_BundleFile);
    }
    // The game bundle's prefabs of these resource keys (lower case) in place of the
    // fixture's own.
    void UseBundlePrefabs(const std::set<std::string>& keys)
    {
        std::ifstream table(VANTA_GAME_BUNDLE_BUILD "/resource-manager.txt");
        const vanta::test::Regex key("^  string first \"(.+)\"$"), root("^  pptr second 2 ([0-9]+)$");
        std::string line, name;
        std::vector<std::string> match;
        while (std::getline(table, line))
            if (key.Match(line, &match))
                name = match[1];
            else if (root.Match(line, &match) && keys.count(name))
            {
                PPtr<Object> prefab;
                prefab.SetInstanceID(
                    GetPersistentManager().InstanceIDForPathAndLocalID(m_BundleFile, std::stoi(match[1])));
                m_Resources->m_Container.erase(name);
                m_Resources->m_Container.emplace(name, prefab);
            }
        m_BundleUsed = true;
        for (const std::string& k : keys)
            EXPECT_EQ(m_Resources->m_Container.count(k), 1u) << k;
    }
    void PopupsTearDown()
    {
        if (m_Server)
        {
            m_Server->Stop();
            plat::MainQueue::Get().Drain();
            if (Ref<UlviBase::GameLoader> loader = m_Loader.Target())
                loader->m_gameStateManager->set_GamePlayer(nullptr);
            m_Loader.Reset();
            m_KeepPlayer.Reset();
        }
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        widgets_test::WidgetFixture::TearDown();
        if (m_Server)
        {
            plat::MainQueue::Get().Drain();
            SetWWWFactory(nullptr);
            ShutdownWebStreams();
            DestroyDownloadChunkPool();
            SetShellQueryHooks(nullptr);
            ResetPluginNativesForTesting();
            plat::SetStateRoot(m_OldStateRoot);
            plat::Bundle::Main().SetPath(m_OldBundle);
        }
    }
    // The development server on 127.0.0.1 with the shipped seed, the game's web
    // requests and a game loader with a fresh player of the default state and the
    // seed's master data.
    void StartServer()
    {
        RegisterPluginNatives();
        RegisterSystemInfoBindings();
        ResetPluginNativesForTesting();
        m_OldStateRoot = plat::GetStateRoot();
        plat::SetStateRoot(m_Device.Path());
        m_OldBundle = plat::Bundle::Main().GetPath();
        std::ofstream(m_Bundle / "Info.json") << R"({"CFBundleVersion": "1.1.9"})";
        plat::Bundle::Main().SetPath(m_Bundle.Path());
        UlviBase::DeploymentSettings::LoadFrom(S(VANTA_TEST_DEPLOYMENT_SETTINGS));
        static ShellQueryHooks hooks;
        hooks.internetReachability = [] { return 2; };
        SetShellQueryHooks(&hooks);
        CreateWebStreamList();
        CreateDownloadChunkPool();
        InstallPlatformWWW();
        devserver::Options options;
        options.stateDir = m_State.Path();
        options.settingsFile = VANTA_TEST_DEPLOYMENT_SETTINGS;
        options.seed = VANTA_DEVSERVER_SEEDS;
        options.answersDir = m_AnswersDir;
        options.clock = m_ServerClock;
        m_Server = std::make_unique<devserver::Server>(options);
        std::string error;
        ASSERT_TRUE(m_Server->Start(&error)) << error;
        UlviBase::HttpTask::S().security_salt = S(devserver::ReadSetting(VANTA_TEST_DEPLOYMENT_SETTINGS, "SecuritySalt"));
        UlviBase::HttpTask::S().e_token = S(devserver::ReadSetting(VANTA_TEST_DEPLOYMENT_SETTINGS, "EncryptionSalt"));
        UlviBase::UlviBaseConstants::set_GameServerClientId(S("client-1"));
        Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
        m_Loader = objrt::Handle<UlviBase::GameLoader>(loader);
        loader->m_gameStateManager = UlviBase::Service::Get<UlviBase::GameStateManager>();
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        UlviBase::GameLoader::set_Instance(loader);
        std::string base = "http://127.0.0.1:" + std::to_string(m_Server->Port()) + "/";
        UlviBase::UlviBaseDomain::set_GameServerBaseUrl(S(base));
        UlviBase::UlviBaseDomain::set_ConnectServer(UlviBase::ServerType::UlviLive);
        UlviBase::UlviBaseDomain::S().s_urlUlviLiveDevelopment = S(base);
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        m_KeepPlayer = objrt::Handle<UlviBase::Player>(player);
        player->RunDefaultStateScript();
        loader->m_gameStateManager->set_GamePlayer(player);
    }
    Ref<game::GamePlayer> Player() { return game::GameUtility::GetGamePlayer(); }
    // The server and the bundle's texts; false when the server did not start.
    bool StartServerWithTexts()
    {
        StartServer();
        if (HasFatalFailure())
            return false;
        UseBundleTexts();
        return true;
    }
    // The server, the bundle's texts and a player past the tutorial's first run, as most
    // screens expect; false when the server did not start.
    bool StartServerPastTutorial()
    {
        if (!StartServerWithTexts())
            return false;
        Player()->SaveSetting(S("tutorial-step"), 30);
        Player()->SaveSetting(S("tutorial_trigger_point_50"), 1);
        return true;
    }
    // The game bundle's localized texts.
    static void UseBundleTexts()
    {
        std::string data = objrt::ToUtf8(VE::Application::get_persistentDataPath());
        std::filesystem::create_directories(data);
        std::filesystem::copy_file(VANTA_GAME_BUNDLE_BUILD "/Data/Raw/SqlText/localized.sq",
                                   data + "/localized.sq", std::filesystem::copy_options::overwrite_existing);
        game::SqlText::ConfigureDb(S("localized.sq"));
    }
    // Frames (each giving the network `sleepMs` milliseconds) until the condition holds. A
    // request gives up after 15 seconds of game time without progress: a frame waits for
    // the answers on their way to deliver something first (the gate), so a server that
    // takes seconds of real time for a large answer costs no game time.
    template <class P> bool StepUntil(P done, int limit = 4000, int sleepMs = 1)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
            m_Gate.BeforeFrame();
            plat::MainQueue::Get().Drain();
            Frames(1);
        }
        return done();
    }
    // The game-server paths the server recorded, in order.
    std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        std::ifstream in(m_Server->RecordPath());
        for (std::string line; std::getline(in, line);)
        {
            size_t at = line.find("\"path\":\"");
            if (at == std::string::npos)
                continue;
            at += 8;
            std::string path = line.substr(at, line.find('"', at) - at);
            path.erase(0, path.find_first_not_of('/'));
            paths.push_back(path.substr(0, path.find('?')));
        }
        return paths;
    }
    static bool Alive(const Ref<VE::Object>& object) { return VE::Object::op_Implicit(object); }
    static std::string Key(const std::string& name, const char* folder = "uilayers/")
    {
        std::string key = folder + name;
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return key;
    }
    // A layer prefab: a root with a camera child carrying the event camera.
    Ref<VE::GameObject> Prefab(const std::string& name)
    {
        Ref<VE::GameObject> root = Make(name.c_str());
        Ref<VE::GameObject> camera = Make("Camera", root);
        camera->AddComponent<VE::Camera>();
        camera->AddComponent<game::UICamera>();
        root->SetActive(false);
        m_Resources->m_Container.erase(Key(name));
        m_Resources->m_Container.emplace(Key(name), PPtr<Object>(Object::FindByInstanceID(root->GetInstanceID())));
        return root;
    }
    void Forget(const std::string& name) { m_Resources->m_Container.erase(Key(name)); }
    // The blocking overlay of the folder "Persistent" (inactive until switched on).
    void BlockingPrefab()
    {
        Ref<VE::GameObject> root = Make("Blocking");
        root->SetActive(false);
        m_Resources->m_Container.emplace(Key("Blocking", "persistent/"),
                                         PPtr<Object>(Object::FindByInstanceID(root->GetInstanceID())));
    }
    // The information popup with its title, message and button labels.
    Ref<game::GeneralInfoPopupHandler> InfoPrefab()
    {
        Ref<VE::GameObject> root = Prefab("General_InfoPopup");
        Ref<game::GeneralInfoPopupHandler> handler = root->AddComponent<game::GeneralInfoPopupHandler>();
        handler->m_labelTitle = Make("Title", root)->AddComponent<game::UILabel>();
        handler->m_labelMessage = Make("Message", root)->AddComponent<game::UILabel>();
        handler->m_okBtnLabel = Make("OkLabel", root)->AddComponent<game::UILabel>();
        return handler;
    }
    void UseBundlePopups() { InfoPrefab(); }
    // A label named `name` under `root`, and a label's text.
    static Ref<game::UILabel> Label(const Ref<VE::GameObject>& root, const char* name)
    {
        return Make(name, root)->AddComponent<game::UILabel>();
    }
    static std::string Text(const Ref<game::UILabel>& label) { return objrt::ToUtf8(label->get_text()); }
    // Title, message and button caption of an information popup.
    static std::vector<std::string> InfoTexts(const Ref<VE::GameObject>& layer)
    {
        Ref<game::GeneralInfoPopupHandler> info = layer->GetComponentInChildren<game::GeneralInfoPopupHandler>();
        if (!Alive(info))
            return {};
        return {objrt::ToUtf8(info->m_labelTitle->get_text()), objrt::ToUtf8(info->m_labelMessage->get_text()),
                objrt::ToUtf8(info->m_okBtnLabel->get_text())};
    }
    Ref<PopupService> Popups() { return UlviBase::Service::Get<PopupService>(); }
    // A built-in texture under the resource path, named by its last part.
    Ref<VE::Texture2D> Builtin(const std::string& path)
    {
        Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(4, 4);
        texture->set_name(S(path.substr(path.rfind('/') + 1)));
        m_Resources->m_Container.erase(Key(path, ""));
        m_Resources->m_Container.emplace(Key(path, ""),
                                         PPtr<Object>(Object::FindByInstanceID(texture->GetInstanceID())));
        m_KeepTextures.push_back(objrt::Handle<VE::Texture2D>(texture));
        return texture;
    }
    // The texture loader's queued requests: (url, name, persistent).
    static std::vector<std::tuple<std::string, std::string, bool>> QueuedTextures()
    {
        std::vector<std::tuple<std::string, std::string, bool>> out;
        auto items = game::TextureManager::get_Instance()->m_loadingQueue->ToArray();
        for (const Ref<game::TextureLoadInfo>& info : *items)
            out.emplace_back(objrt::ToUtf8(info->m_url), objrt::ToUtf8(info->m_bundleName), info->m_bPersist);
        return out;
    }
    static void ClearTextureLoader()
    {
        Ref<game::TextureManager> textures = game::TextureManager::get_Instance();
        textures->m_loadingQueue->Clear();
        textures->m_dictTexturePool->Clear();
        textures->m_dictTexturePersistPool->Clear();
    }
    // The name of the texture a widget shows, "(none)" without one.
    static std::string TextureName(const Ref<game::UITexture>& widget)
    {
        Ref<VE::Texture> texture = Alive(widget) ? widget->get_mainTexture() : nullptr;
        return Alive(texture) ? objrt::ToUtf8(texture->get_name()) : std::string("(none)");
    }
    // The layer made from the prefab: the top of the stack or the placed layer.
    static PopupService::GameObjectRef OnlyLayer(const Ref<PopupService>& popups, const std::string& prefab)
    {
        if (popups->m_popupStack->get_Count() > 0)
            return popups->m_popupStack->Peek();
        PopupService::GameObjectRef placed;
        popups->m_layerMap->TryGetValue(S(prefab), placed);
        return placed;
    }
    static float CameraDepth(const Ref<VE::GameObject>& layer)
    {
        return layer->GetComponentInChildren<VE::Camera>()->get_depth();
    }
    static std::vector<std::string> Texts(const Ref<System::Collections::Generic::List<Ref<String>>>& list)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; list && i < list->get_Count(); ++i)
            texts.push_back(objrt::ToUtf8(list->get_Item(i)));
        return texts;
    }
    void Step(int frames = 1) { Frames(frames); }
    // Messages whose first line is the text.
    static int Logged(const vanta::test::LogCapture& log, const std::string& text)
    {
        int n = 0;
        for (const auto& message : log.Messages())
            n += message.text.substr(0, message.text.find('\n')) == text;
        return n;
    }

    ResourceManager* m_Resources = nullptr;

    bool m_BundleUsed = false;

    const std::string m_BundleFile = VANTA_GAME_BUNDLE_BUILD "/Data/resources.assets";
    vanta::test::TempDir m_Device;
    vanta::test::TempDir m_Bundle;
    vanta::test::TempDir m_State;
    std::string m_OldStateRoot;
    std::string m_OldBundle;
    std::unique_ptr<devserver::Server> m_Server;
    // The server's clock (seconds since 1970) when set before StartServer; else the system's.
    std::function<int64_t()> m_ServerClock;
    vanta::test::NetworkFrameGate m_Gate{[this] { return m_Server ? m_Server->Held() : size_t{0}; }};
    // The answer fixtures the server reads (none when empty).
    std::string m_AnswersDir;
    objrt::Handle<UlviBase::GameLoader> m_Loader;
    objrt::Handle<UlviBase::Player> m_KeepPlayer;
    std::vector<objrt::Handle<VE::Texture2D>> m_KeepTextures;
};
}
