#pragma once
// A running player with a player record in the starting state and small master
// tables given inline, for the unit, zone and squad tests.
#include "game/data/player/GamePlayer.h"
#include "game/data/records/RecordTestSupport.h"

#include <string>

namespace units_test
{
using objrt::Ref;
using System::String;

inline Ref<UlviBase::Dict> Table(const std::string& json)
{
    return UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
}

// {"data": {"1": {"_id": 1, <fields of record 1>}, ...}, "key": "1"} from
// pairs of id and field text.
inline std::string Rows(std::initializer_list<std::pair<int, std::string>> rows)
{
    std::string json = R"({"key": "1", "data": {)";
    bool first = true;
    for (const auto& [id, fields] : rows)
    {
        json += (first ? "" : ",") + std::string("\"") + std::to_string(id) + "\": {\"_id\": " + std::to_string(id) +
                (fields.empty() ? "" : ", " + fields) + "}";
        first = false;
    }
    return json + "}}";
}

class UnitsFixture : public record_test::RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install({});
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        m_PlayerRecord = objrt::Handle<game::GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    }
    void TearDown() override
    {
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_PlayerRecord.Reset();
        RecordFixture::TearDown();
    }
    void Populate(const char* table, const std::string& json)
    {
        Manager()->PopulateTable(String::NewUtf8(table), Table(json));
    }
    Ref<game::GamePlayer> Player() const { return m_PlayerRecord.Target(); }
    objrt::Handle<game::GamePlayer> m_PlayerRecord;
};
}
