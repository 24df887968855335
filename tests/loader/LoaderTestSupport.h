#pragma once
// The game loader and the state saver in a running player loop on the virtual
// clock, against the development server with accounts and the shipped
// configuration: a game that records every report, master data that are there at
// once, and the loader configured with them.
#include "tests/online/OnlineTestSupport.h"

#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Records.h"
#include "game/plugins/UtilityBinding.h"
#include "objrt/box.h"
#include "objrt/gc.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include "tests/support/Regex.h"
#include <string>
#include <vector>

namespace game_test
{
using objrt::Ref;
using System::String;
using UlviBase::GameLoader;
using UlviBase::GameLoadingStatus;
using UlviBase::StatusCode;

inline std::vector<std::string>& Events()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

inline std::string Name(GameLoadingStatus status)
{
    return objrt::ToUtf8(objrt::Box(status)->ToString());
}

inline std::atomic<int64_t>& ServerClock()
{
    static std::atomic<int64_t> s_Clock{1400000000};
    return s_Clock;
}

// Managed objects a fixture keeps from one step to the next. A fixture lives in
// native memory, which the collector does not scan, so each object it keeps is
// also held through a strong handle for as long as the fixture lives.
class HeldObjects
{
public:
    template <class T> Ref<T> Hold(Ref<T> object)
    {
        m_Handles.emplace_back(Ref<System::Object>(object));
        return object;
    }

private:
    std::vector<objrt::Handle<System::Object>> m_Handles;
};

// Master data that are there at once; the tests report the load themselves.
class ReadyMetaManager : public UlviBase::MetaManager
{
    OBJRT_CLASS(ReadyMetaManager, UlviBase::MetaManager)

public:
    objrt::Bool notLoaded;
    void ctor() { UlviBase::MetaManager::ctor(); }
    bool IsMetaDataLoaded() override { return !notLoaded; }
};

// The game's side: records every report as a line of text.
class RecordingGame : public System::Object, public UlviBase::IGameLoader, public UlviBase::IGameState
{
    OBJRT_CLASS(RecordingGame, System::Object)

public:
    Ref<UlviBase::Player> player;
    objrt::Bool noHandler;
    Ref<String> baseUrl;

    void ctor() { System::Object::ctor(); }
    void CurrentProgress(GameLoadingStatus status) override { Events().push_back("current " + Name(status)); }
    void LoadingFailed(GameLoadingStatus status, Ref<UlviBase::ResponseStatus> error) override
    {
        Events().push_back("failed " + Name(status) + " " + std::to_string(static_cast<int>(error->status_no)));
    }
    Ref<UlviBase::IGameState> GetGamePlayerHandler() override
    {
        return noHandler ? nullptr : Ref<UlviBase::IGameState>(this);
    }
    Ref<UlviBase::Player> GetPlayer() override { return player; }
    Ref<String> GetClientAppKey() override { return String::NewUtf8("app-key-5cf1"); }
    Ref<String> GetGameServerClientId() override { return String::NewUtf8("client-1"); }
    Ref<String> GetLogType() override { return String::NewUtf8("none"); }
    Ref<String> GetGameServerBaseUrl() override { return baseUrl; }
    Ref<System::Type> GetGameMetaManager() override { return objrt::TypeOf<ReadyMetaManager>(); }
    void StartGame() override { Events().push_back("start"); }
    void SaveSocialDetails() override { Events().push_back("social"); }
    void ShowPopup(StatusCode code) override { Events().push_back("popup " + std::to_string(static_cast<int>(code))); }
    void GameInitializingProgress(GameLoadingStatus status, int32_t current, int32_t total) override
    {
        Events().push_back("progress " + Name(status) + " " + std::to_string(current) + "/" + std::to_string(total));
    }
};

class LoaderFixture : public OnlineFixture, protected HeldObjects
{
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        if (HasFatalFailure())
            return;
        Events().clear();
        ServerClock() = 1400000000;
        // The server again, with accounts and the shipped configuration, which here
        // enables the language "en" alone (in lower case, as no phone code reads).
        m_Server->Stop();
        {
            std::ifstream in(std::string(VANTA_DEVSERVER_SEEDS) + "/config.json");
            std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            config = vanta::test::Regex(R"("languages": *"[^"]*")").Replace(config, R"("languages": "en")");
            std::ofstream(m_Seed / "config.json") << config;
        }
        std::ofstream(m_Seed / "demo.json") << R"({"identity_pools": ["local:demo-identity-pool"]})";
        devserver::Options options;
        options.stateDir = m_State.Path();
        options.settingsFile = VANTA_TEST_DEPLOYMENT_SETTINGS;
        options.seed = m_Seed.Path();
        options.accounts = true;
        options.clock = [] { return ServerClock().load(); };
        m_Server = std::make_unique<devserver::Server>(options);
        std::string error;
        ASSERT_TRUE(m_Server->Start(&error)) << error;
        game::UtilityBinding::deletePlayerKey();
        // The identity service and the object store of this server.
        auto settings = UlviBase::DeploymentSettings::S().s_values;
        settings->set_Item(S("IdentityServiceUrl"), S(Url("identity/")));
        settings->set_Item(S("ObjectStoreUrl"), S(Url("store/")));

        m_Game = Hold(objrt::New<RecordingGame>());
        m_Game->player = objrt::New<UlviBase::Player>();
        m_Game->baseUrl = S(Url(""));
        m_Loader = Hold(GameLoader::get_Instance());
        m_Loader->Configure(m_Game);
    }

    // Reports the last master-data table.
    void Ready() { m_Loader->InternalLoadingProgress(5, 5); }
    bool UntilStatus(GameLoadingStatus status)
    {
        return StepUntil([&] { return m_Loader->get_CurrentLoadingStatus() == status; }, 4000, 1);
    }
    bool UntilEvent(const std::string& line)
    {
        return StepUntil([&] { return std::find(Events().begin(), Events().end(), line) != Events().end(); }, 4000, 1);
    }
    // The request paths the server saw, without their queries.
    std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        for (const std::string& line : Records())
        {
            rapidjson::Document doc;
            doc.Parse(line.c_str());
            std::string path = doc["path"].GetString();
            path = path.substr(0, path.find('?'));
            while (path.size() > 1 && path[0] == '/' && path[1] == '/')
                path.erase(0, 1);
            paths.push_back(path);
        }
        return paths;
    }
    // Logs a new player in and waits for the loaded game; the account's key.
    std::string LogIn()
    {
        Ready();
        m_Loader->LoadGame();
        EXPECT_TRUE(UntilStatus(GameLoadingStatus::Fetched_User_Data));
        return objrt::ToUtf8(m_Game->player->game_user_id);
    }
    // Starts the load again for the known account.
    void Reload()
    {
        Events().clear();
        m_Loader->m_loadingStatus = GameLoadingStatus::None;
        m_Loader->LoadGame();
    }

    vanta::test::TempDir m_Seed;
    Ref<RecordingGame> m_Game;
    Ref<GameLoader> m_Loader;
};

}
