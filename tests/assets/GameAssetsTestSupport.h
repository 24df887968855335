#pragma once
// The game's asset loading in a running player on the virtual clock: the shell's
// web-request backend, a loopback server that stands in for the local folders the
// game reads bundles from (the cache folder and the streamed-assets folder are
// mapped to it), small bundles packed from content text, and the game's log.
#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "Classes/Vanta/SystemInfoBindings.h"
#include "Classes/Vanta/WWWConnection.h"
#include "api/services/Application.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/data/player/GamePlayer.h"
#include "game/tests/GameTestSupport.h"
#include "plat/bundle.h"
#include "plat/net.h"
#include "plat/queue.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/core/webstream/WebStream.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/Camera.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFrames.h"
#include "tools/serialized/SerializedFileWriter.h"
#include "tools/webstream/WebStreamWriter.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace assets_game_test
{
// The engine classes every test of the program needs, entered before the object
// model starts (the first test's player starts it, once per process).
inline const bool kEngineClasses = [] {
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    AddClassRegistration(&RegisterAssetClasses);
    return true;
}();

// A bundle whose main asset is the game object "Hero" (container name "hero"),
// with the texture "HeroTexture" (container name "herotexture") beside it.
inline std::string HeroBundle(const std::string& heroName = "Hero")
{
    std::string text = "version 9\nengine \"4.6.4p4\"\n"
                       "object 1 AssetBundle\n"
                       "  string m_Name \"hero\"\n"
                       "  int32 m_PreloadTable 3\n"
                       "  pptr data 0 2\n"
                       "  pptr data 0 3\n"
                       "  pptr data 0 4\n"
                       "  int32 m_Container 2\n"
                       "  string first \"hero\"\n"
                       "  int32 preloadIndex 0\n"
                       "  int32 preloadSize 2\n"
                       "  pptr asset 0 2\n"
                       "  string first \"herotexture\"\n"
                       "  int32 preloadIndex 2\n"
                       "  int32 preloadSize 1\n"
                       "  pptr asset 0 4\n"
                       "  int32 preloadIndex 0\n"
                       "  int32 preloadSize 2\n"
                       "  pptr asset 0 2\n"
                       "  int32 m_ScriptCompatibility 0\n"
                       "  int32 m_ClassCompatibility 0\n"
                       "  uint32 m_RuntimeCompatibility 1\n"
                       "object 2 GameObject\n"
                       "  int32 m_Component 1\n"
                       "  int32 first 4\n"
                       "  pptr second 0 3\n"
                       "  uint32 m_Layer 0\n"
                       "  string m_Name \"" +
                       heroName +
                       "\"\n"
                       "  uint16 m_Tag 0\n"
                       "  bool m_IsActive 1\n"
                       "object 3 Transform\n"
                       "  pptr m_GameObject 0 2\n"
                       "  quaternion m_LocalRotation 0 0 0 1\n"
                       "  vector3 m_LocalPosition 0 0 0\n"
                       "  vector3 m_LocalScale 1 1 1\n"
                       "  int32 m_Children 0\n"
                       "  pptr m_Father 0 0\n"
                       "object 4 Texture2D\n"
                       "  string m_Name \"HeroTexture\"\n";
    serialized::SerializedFileWriter writer;
    std::string error;
    if (!serialized::ParseContentText(text, writer, error))
        return "content text: " + error;
    std::vector<uint8_t> bytes = writer.Write();
    // Each bundle file needs a name of its own: the engine refuses a second
    // bundle whose file is already loaded.
    static int s_Serial = 0;
    vanta::tools::WebStreamOptions options;
    options.compressed = true;
    return vanta::tools::WriteWebStream({{"CAB-hero-" + std::to_string(++s_Serial), std::string(bytes.begin(), bytes.end())}},
                                        options);
}

class AssetsFixture : public game_test::GameFixture
{
protected:
    void SetUp() override
    {
        InstallAssetLoadingBindings();
        RegisterSystemInfoBindings();
        game_test::GameFixture::SetUp();
        // Background loads out of bundles finish through the preload queue.
        GetPlayerLoopServices().preloadQueueUpdate = &UpdatePreloadQueue;
        m_OldBundle = plat::Bundle::Main().GetPath();
        plat::Bundle::Main().SetPath(m_Bundle.Path());
        ::D::S().s_enabled = true;
        CreateWebStreamList();
        CreateDownloadChunkPool();
        InstallPlatformWWW();
        m_Server.Routes().Get(R"(/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
            int delayMs = 0;
            {
                std::lock_guard<std::mutex> guard(m_Mutex);
                m_Requested.push_back(request.matches[1]);
                auto slow = m_SlowMs.find(request.matches[1]);
                if (slow != m_SlowMs.end())
                    delayMs = slow->second;
            }
            // A slow answer, as a crowded machine gives it.
            if (delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            std::lock_guard<std::mutex> guard(m_Mutex);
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
        plat::net::AddUrlMapping(CacheUrl(), m_Server.Url("/temp/"));
        plat::net::AddUrlMapping(StreamingUrl(), m_Server.Url("/raw/"));
    }
    void TearDown() override
    {
        plat::net::ClearUrlMappings();
        m_Server.Stop();
        plat::MainQueue::Get().Drain();
        game_test::GameFixture::TearDown();
        DestroyPreloadQueue();
        plat::MainQueue::Get().Drain();
        SetWWWFactory(nullptr);
        ShutdownWebStreams();
        DestroyDownloadChunkPool();
        plat::Bundle::Main().SetPath(m_OldBundle);
    }

    static std::string CacheUrl() { return "file:///" + objrt::ToUtf8(UlviBase::LocalPath::get_TempPath()); }
    static std::string StreamingUrl() { return objrt::ToUtf8(game::GameUtility::get_StreamingAssetPath()) + "/"; }
    // Serves the bytes as the file at the path under the cache folder ("temp/...")
    // or the streamed-assets folder ("raw/...").
    void Serve(const std::string& path, const std::string& bytes)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Files[path] = bytes;
    }
    // Answers the path only after the given real time (its server thread waits).
    void AnswerSlowly(const std::string& path, int milliseconds)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_SlowMs[path] = milliseconds;
    }
    std::vector<std::string> Requested()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Requested;
    }
    // A frame of the player after what the network delivered. The game's time stands
    // while a transfer in flight has delivered nothing since the last frame (the game's
    // downloads give up after seconds of game time without progress), a minute at most.
    void Step()
    {
        m_Gate.BeforeFrame();
        plat::MainQueue::Get().Drain();
        m_Player->Frame();
        ++m_Frame;
    }
    // Frames until the condition holds (each giving the network a little real
    // time); false when it still does not after `limit` frames.
    template <class P> bool StepUntil(P done, int limit = 3000)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
        return done();
    }
    static objrt::Ref<System::String> S(const std::string& text) { return System::String::NewUtf8(text); }
    static int Count(const vanta::test::LogCapture& log, const std::string& text)
    {
        int n = 0;
        for (const auto& message : log.Messages())
            n += message.text.find(text) != std::string::npos;
        return n;
    }

    vanta::test::TempDir m_Bundle;
    std::string m_OldBundle;
    vanta::test::LoopbackServer m_Server;
    std::mutex m_Mutex;
    std::map<std::string, std::string> m_Files;
    std::map<std::string, int> m_SlowMs;
    std::vector<std::string> m_Requested;
    vanta::test::NetworkFrameGate m_Gate;
    int m_Frame = 0;
};
}
