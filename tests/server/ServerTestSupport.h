#pragma once
// The server service and the game-server answer against the development server:
// the online fixture with a configured game loader (its game-state manager, a
// player and a live master-data manager that records what is handed to it) and
// both base URLs pointing at the server.
#include "game/base/GameLoader.h"
#include "game/base/Records.h"
#include "game/base/server/ServerService.h"
#include "tests/online/OnlineTestSupport.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace game_test
{
// A live manager that reports two table versions and records the pushes it takes.
class RecordingMetaManager : public UlviBase::MetaManager
{
    OBJRT_CLASS(RecordingMetaManager, UlviBase::MetaManager)

public:
    objrt::Ref<UlviBase::MetaManager> lastPushed;
    int32_t pushes;
    objrt::Bool answer;

    void ctor()
    {
        UlviBase::MetaManager::ctor();
        answer = true;
    }
    bool UpdateData(objrt::Ref<UlviBase::MetaManager> manager) override
    {
        lastPushed = manager;
        ++pushes;
        return answer;
    }
    objrt::Ref<UlviBase::StringTable> GetLocalMetaHash() override
    {
        auto hash = objrt::New<UlviBase::StringTable>();
        hash->Add(System::String::NewUtf8("class_type"), System::String::NewUtf8("3"));
        hash->Add(System::String::NewUtf8("player_xp"), System::String::NewUtf8("0"));
        return hash;
    }
};

class ServerFixture : public OnlineFixture
{
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Each object is rooted before the next allocation: until the loader is the
        // class's instance nothing the collector scans holds it.
        m_Loader = objrt::New<UlviBase::GameLoader>();
        m_Roots.loader = objrt::Handle<UlviBase::GameLoader>(m_Loader);
        m_Loader->m_gameStateManager = UlviBase::Service::Get<UlviBase::GameStateManager>();
        m_GamePlayer = objrt::New<UlviBase::Player>();
        m_Roots.player = objrt::Handle<UlviBase::Player>(m_GamePlayer);
        m_Loader->m_gameStateManager->set_GamePlayer(m_GamePlayer);
        m_Meta = objrt::New<RecordingMetaManager>();
        m_Roots.meta = objrt::Handle<RecordingMetaManager>(m_Meta);
        m_Loader->m_metaDataManager = m_Meta;
        UlviBase::GameLoader::set_Instance(m_Loader);
        UlviBase::UlviBaseDomain::set_GameServerBaseUrl(S(Url("")));
        UlviBase::UlviBaseDomain::set_ConnectServer(UlviBase::ServerType::UlviLive);
        UlviBase::UlviBaseDomain::S().s_urlUlviLiveDevelopment = S(Url(""));
        UlviBase::UlviBaseDomain::set_ClientAppKey(S(kAppKey));
    }
    void TearDown() override
    {
        // Dropped before the collections that end a test, so that what they held is
        // finalized now rather than in a later test.
        m_Roots = Roots{};
        OnlineFixture::TearDown();
    }

    objrt::Ref<UlviBase::ServerService> Server() { return UlviBase::Service::Get<UlviBase::ServerService>(); }

    // Frames until the server has recorded `count` requests.
    bool UntilRecorded(size_t count, int frames = 4000)
    {
        return StepUntil([&] { return Records().size() >= count; }, frames, 1);
    }

    static constexpr const char* kAppKey = "app-key-5cf1";
    objrt::Ref<UlviBase::GameLoader> m_Loader;
    objrt::Ref<UlviBase::Player> m_GamePlayer;  // the game's player (m_Player is the loop)
    objrt::Ref<RecordingMetaManager> m_Meta;
    // The fixture's objects as collection roots: its members are not scanned.
    struct Roots
    {
        objrt::Handle<UlviBase::GameLoader> loader;
        objrt::Handle<UlviBase::Player> player;
        objrt::Handle<RecordingMetaManager> meta;
    } m_Roots;
};

inline rapidjson::Document ParseJson(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

// Compact JSON text of a value, members in document order.
inline std::string Compact(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The members of a JSON object with their types, in document order.
inline std::string Shape(const rapidjson::Value& object)
{
    static const char* const kTypes[] = {"null", "false", "true", "object", "array", "string", "number"};
    std::string out;
    for (auto& m : object.GetObject())
        out += std::string(m.name.GetString()) + ":" + kTypes[m.value.GetType()] + " ";
    return out;
}
}
