#pragma once
// The game's server calls in a running player loop on the virtual clock, over the
// shell's web-request backend, against the development server on 127.0.0.1 with
// the tests' deployment settings.
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/SystemInfoBindings.h"
#include "Classes/Vanta/WWWConnection.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Endpoints.h"
#include "game/base/GameLoader.h"
#include "game/base/Http.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/delegate.h"
#include "api/services/Time.h"
#include "plat/bundle.h"
#include "plat/keychain.h"
#include "plat/queue.h"
#include "plat/sandbox.h"
#include "runtime/core/webstream/WebStream.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Wire.h"
#include "tests/support/NetworkFrames.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace game_test
{
// The network state the shell reports to the game (2: local network, 0: none).
inline int& Reachability()
{
    static int s_Reachability = 2;
    return s_Reachability;
}

// One completed call as its callback saw it.
struct Callback
{
    int status;
    std::string message;
    int tag;
    int frame;
    float time;
};
inline std::vector<Callback>& Callbacks()
{
    static std::vector<Callback> s_Callbacks;
    return s_Callbacks;
}

class OnlineFixture : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Callbacks().clear();
        Reachability() = 2;
        RegisterPluginNatives();
        RegisterSystemInfoBindings();
        ResetPluginNativesForTesting();
        m_OldStateRoot = plat::GetStateRoot();
        plat::SetStateRoot(m_Device.Path());
        m_OldBundle = plat::Bundle::Main().GetPath();
        std::ofstream(m_Bundle / "Info.json") << R"({"CFBundleVersion": "1.1.9"})";
        plat::Bundle::Main().SetPath(m_Bundle.Path());
        UlviBase::DeploymentSettings::LoadFrom(System::String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
        ShellQueryHooks hooks;
        hooks.internetReachability = [] { return Reachability(); };
        SetShellQueryHooks(&hooks);
        CreateWebStreamList();
        CreateDownloadChunkPool();
        InstallPlatformWWW();

        m_Salt = devserver::ReadSetting(VANTA_TEST_DEPLOYMENT_SETTINGS, "SecuritySalt");
        m_Token = devserver::ReadSetting(VANTA_TEST_DEPLOYMENT_SETTINGS, "EncryptionSalt");
        devserver::Options options;
        options.stateDir = m_State.Path();
        options.settingsFile = VANTA_TEST_DEPLOYMENT_SETTINGS;
        m_Server = std::make_unique<devserver::Server>(options);
        std::string error;
        ASSERT_TRUE(m_Server->Start(&error)) << error;
        UlviBase::HttpTask::S().security_salt = System::String::NewUtf8(m_Salt);
        UlviBase::HttpTask::S().e_token = System::String::NewUtf8(m_Token);
        UlviBase::UlviBaseConstants::set_GameServerClientId(System::String::NewUtf8("client-1"));
    }
    void TearDown() override
    {
        m_Server->Stop();
        plat::MainQueue::Get().Drain();
        GameFixture::TearDown();
        plat::MainQueue::Get().Drain();
        SetWWWFactory(nullptr);
        ShutdownWebStreams();
        DestroyDownloadChunkPool();
        SetShellQueryHooks(nullptr);
        ResetPluginNativesForTesting();
        plat::SetStateRoot(m_OldStateRoot);
        plat::Bundle::Main().SetPath(m_OldBundle);
    }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_Server->Port()) + "/" + path;
    }
    static objrt::Ref<System::String> S(const std::string& text) { return System::String::NewUtf8(text); }

    // A frame of the player: what the network delivered, then the loop.
    void Step()
    {
        // The game's time stands while the answers it waits for are still on their way.
        m_Gate.BeforeFrame();
        plat::MainQueue::Get().Drain();
        m_Player->Frame();
        ++m_Frame;
    }
    // Frames until the condition holds or `limit` frames have run; each frame also
    // gives the network up to `realMs` of real time.
    template <class P> bool StepUntil(P done, int limit, int realMs = 0)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (done())
                return true;
            if (realMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(realMs));
            Step();
        }
        return done();
    }
    // Runs the main queue in real time (no frames) until the server has recorded
    // `count` requests and their answers have had time to arrive.
    bool WaitForRecords(size_t count)
    {
        for (int i = 0; i < 5000; ++i)
        {
            if (Records().size() >= count)
            {
                for (int k = 0; k < 50; ++k)
                {
                    plat::MainQueue::Get().Drain();
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                return true;
            }
            plat::MainQueue::Get().Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::vector<std::string> Records() const
    {
        std::ifstream in(m_Server->RecordPath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // A callback that records what it received.
    objrt::Ref<UlviAction> Recorder()
    {
        OnlineFixture* self = this;
        return objrt::NewDelegate<UlviAction>([self](objrt::Ref<UlviBase::HttpTask::Args> args) {
            auto response = (*args)[0].As<UlviBase::HttpResponse>();
            Callback c;
            c.status = response ? static_cast<int>(response->get_Status()) : -999;
            c.message = response && response->get_Message() ? objrt::ToUtf8(response->get_Message()) : "";
            c.tag = objrt::Unbox<int32_t>((*args)[1]);
            c.frame = self->m_Frame;
            c.time = VantaEngine::Time::get_time();
            Callbacks().push_back(c);
        });
    }

    vanta::test::TempDir m_Device;
    vanta::test::TempDir m_Bundle;
    vanta::test::TempDir m_State;
    std::string m_OldStateRoot;
    std::string m_OldBundle;
    std::string m_Salt;
    std::string m_Token;
    std::unique_ptr<devserver::Server> m_Server;
    vanta::test::NetworkFrameGate m_Gate{[this] { return m_Server ? m_Server->Held() : size_t{0}; }};
    int m_Frame = 0;
};
}
