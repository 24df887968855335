#pragma once
// The content services in a running player on the virtual clock: the asset
// fixture's web requests and loopback folders, a development server of its own on
// 127.0.0.1 whose content folder answers the content address, records read from
// inline JSON, master-data tables installed in the game loader, and bundles packed
// from content text.
#include "game/base/Json.h"
#include "game/base/Records.h"
#include "game/base/Response.h"
#include "game/base/Wire.h"
#include "game/content/ResourceService.h"
#include "game/data/meta/GameMetaManager.h"
#include "tests/assets/GameAssetsTestSupport.h"
#include "tools/devserver/DevServer.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace content_test
{
using objrt::Ref;
using System::String;

// A bundle of one main asset, written from the content text of its objects (the
// bundle object is object 1; `main` names the path id of the main asset and
// `named` the container entries, name to path id).
inline std::string Bundle(const std::string& objects, int main, const std::vector<std::pair<std::string, int>>& named)
{
    std::string text = "version 9\nengine \"4.6.4p4\"\nobject 1 AssetBundle\n  string m_Name \"b\"\n";
    text += "  int32 m_PreloadTable " + std::to_string(named.size()) + "\n";
    for (const auto& entry : named)
        text += "  pptr data 0 " + std::to_string(entry.second) + "\n";
    text += "  int32 m_Container " + std::to_string(named.size()) + "\n";
    for (size_t i = 0; i < named.size(); ++i)
        text += "  string first \"" + named[i].first + "\"\n  int32 preloadIndex " + std::to_string(i) +
                "\n  int32 preloadSize 1\n  pptr asset 0 " + std::to_string(named[i].second) + "\n";
    text += "  int32 preloadIndex 0\n  int32 preloadSize 0\n  pptr asset 0 " + std::to_string(main) + "\n";
    text += "  int32 m_ScriptCompatibility 0\n  int32 m_ClassCompatibility 0\n  uint32 m_RuntimeCompatibility 1\n";
    text += objects;
    serialized::SerializedFileWriter writer;
    std::string error;
    if (!serialized::ParseContentText(text, writer, error))
        return "content text: " + error;
    std::vector<uint8_t> bytes = writer.Write();
    static int s_Serial = 0;
    vanta::tools::WebStreamOptions options;
    options.compressed = true;
    return vanta::tools::WriteWebStream(
        {{"CAB-content-" + std::to_string(++s_Serial), std::string(bytes.begin(), bytes.end())}}, options);
}

// Content text of a game object with its transform, at path ids `id` and id + 1.
inline std::string GameObjectText(int id, const std::string& name)
{
    return "object " + std::to_string(id) + " GameObject\n  int32 m_Component 1\n  int32 first 4\n  pptr second 0 " +
           std::to_string(id + 1) + "\n  uint32 m_Layer 0\n  string m_Name \"" + name +
           "\"\n  uint16 m_Tag 0\n  bool m_IsActive 1\nobject " + std::to_string(id + 1) +
           " Transform\n  pptr m_GameObject 0 " + std::to_string(id) +
           "\n  quaternion m_LocalRotation 0 0 0 1\n  vector3 m_LocalPosition 0 0 0\n  vector3 m_LocalScale 1 1 1\n"
           "  int32 m_Children 0\n  pptr m_Father 0 0\n";
}

inline std::string TextureText(int id, const std::string& name)
{
    return "object " + std::to_string(id) + " Texture2D\n  string m_Name \"" + name + "\"\n";
}

inline std::string ClipText(int id, const std::string& name, float seconds = 0.25f)
{
    return "object " + std::to_string(id) + " AudioClip\n  string m_Name \"" + name +
           "\"\n  int32 m_Format 2\n  int32 m_Type 20\n  bool m_3D 0\n  bool m_UseHardware 0\n  align\n"
           "  int32 m_Stream 0\n  sinewav m_AudioData " +
           std::to_string(seconds) + " 8000 440 0.5\n  align\n";
}

// A bundle whose main asset is a game object of the name.
inline std::string PrefabBundle(const std::string& name) { return Bundle(GameObjectText(2, name), 2, {}); }

// A record of the class read from its JSON dictionary form.
template <class T> Ref<T> Record(const std::string& json)
{
    Ref<T> record = objrt::New<T>();
    Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
    record->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));
    return record;
}

inline void Table(const Ref<game::GameMetaManager>& manager, const char* name, const std::string& json)
{
    manager->PopulateTable(String::NewUtf8(name),
                           UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
}

class ContentFixture : public assets_game_test::AssetsFixture
{
protected:
    void SetUp() override
    {
        assets_game_test::AssetsFixture::SetUp();
        UlviBase::UlviBaseUtilities::S()._deviceTypeKey = String::NewUtf8("i");
        devserver::Options options;
        options.stateDir = m_State.Path();
        options.settingsFile = VANTA_TEST_DEPLOYMENT_SETTINGS;
        m_Server = std::make_unique<devserver::Server>(options);
        std::string error;
        ASSERT_TRUE(m_Server->Start(&error)) << error;
        Ref<game::ConfigData> config = objrt::New<game::ConfigData>();
        config->dlc_base_url = S("http://127.0.0.1:" + std::to_string(m_Server->Port()) + "/content");
        UlviBase::UlviBaseUtilities::S().config_data = config;
        // The device's DLC folder is read through the loopback folders too.
        plat::net::AddUrlMapping("file:///" + DlcPath(), assets_game_test::AssetsFixture::m_Server.Url("/dlc/"));
    }
    void TearDown() override
    {
        m_Server->Stop();
        assets_game_test::AssetsFixture::TearDown();
    }
    // Puts the bytes at the path (below the content folder) of the server.
    void Publish(const std::string& path, const std::string& bytes)
    {
        std::filesystem::path file = std::filesystem::path(m_State.Path()) / "content" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The content paths the server was asked for, in order.
    std::vector<std::string> Fetched()
    {
        std::vector<std::string> paths;
        std::ifstream in(m_Server->RecordPath());
        std::string line;
        while (std::getline(in, line))
        {
            size_t at = line.find("/content/");
            if (at == std::string::npos)
                continue;
            size_t end = line.find('"', at);
            paths.push_back(line.substr(at + 8, end - at - 8));
        }
        return paths;
    }
    std::string DlcPath() { return objrt::ToUtf8(UlviBase::LocalPath::get_DLCPath()); }
    // Writes a file of the device's DLC folder (and serves it as that folder's URL).
    void PutDlcFile(const std::string& relative, const std::string& bytes = "x")
    {
        Serve("dlc//" + relative, bytes);
        std::filesystem::path file = DlcPath() + relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    Ref<game::ResourceService> Service() { return UlviBase::Service::Get<game::ResourceService>(); }
    // Runs a coroutine as a task on the resource service to its end.
    bool Run(objrt::Coro coroutine, int limit = 3000)
    {
        Ref<UlviBase::Task> task = UlviBase::Task::Create(Ref<VantaEngine::RiziBehaviour>(Service()),
                                                          Ref<System::Collections::IEnumerator>(coroutine), true);
        return StepUntil([&] { return !task->get_Running(); }, limit);
    }
    // Frames of a third of a second until the virtual clock has run `seconds`.
    void Wait(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 3) + 1; ++i)
        {
            plat::MainQueue::Get().Drain();
            m_Player->Frame(20);
        }
    }

    vanta::test::TempDir m_State;
    std::unique_ptr<devserver::Server> m_Server;
};
}
