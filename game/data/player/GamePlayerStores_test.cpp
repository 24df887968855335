// The player's keyed stores: the memory-only arena and other data, the saved
// history tables and extra records, and what a save and a load keep of them.
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/RecordTestSupport.h"

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using game::GamePlayer;

Ref<String> Text(const char* text) { return String::NewUtf8(text); }

Ref<Dict> Record(const char* json) { return UlviBase::Json::Deserialize(std::string_view(json)).As<Dict>(); }

std::string JsonOf(const Ref<System::Object>& value) { return objrt::ToUtf8(UlviBase::Json::Serialize(value)); }

// The player's state as the state file holds it: written as JSON and read back.
Ref<Dict> Saved(const Ref<GamePlayer>& player)
{
    return UlviBase::Json::Deserialize(UlviBase::Json::Serialize(player->ToDict())).As<Dict>();
}

class StoresTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Ref<GamePlayer> player = objrt::New<GamePlayer>();
        player->RunDefaultStateScript();
        player->set_IsDirty(false);
        m_Player = objrt::Handle<GamePlayer>(player);
    }
    void TearDown() override
    {
        m_Player.Reset();
        RecordFixture::TearDown();
    }
    Ref<GamePlayer> Player() const { return m_Player.Target(); }
    objrt::Handle<GamePlayer> m_Player;
};

TEST_F(StoresTest, ArenaAndOtherDataReplaceAndClear)
{
    Ref<GamePlayer> player = Player();
    // Clearing an absent store leaves it absent.
    player->ClearPVPData(nullptr);
    EXPECT_FALSE(player->pvp_data);
    EXPECT_FALSE(player->GetPVPData(Text(game::GameConstant::KEY_PVP_MAIN_DATA)));

    player->SetPVPData(Text("pvp_main"), Text("first"));
    player->SetPVPData(Text("pvp_main"), Text("second"));
    player->SetPVPData(Text("pvp_shop"), Text("shop"));
    EXPECT_EQ(player->pvp_data->get_Count(), 2);
    EXPECT_EQ(objrt::ToUtf8(player->GetPVPData(Text("pvp_main")).Cast<String>()), "second");
    player->ClearPVPData(Text("pvp_shop"));
    EXPECT_FALSE(player->GetPVPData(Text("pvp_shop")));
    player->ClearPVPData(nullptr);
    ASSERT_TRUE(player->pvp_data);
    EXPECT_EQ(player->pvp_data->get_Count(), 0);

    player->ClearOtherData(Text("SelectedAlly"));
    EXPECT_FALSE(player->other_data);
    player->SetOtherData(Text("SelectedAlly"), Text("ally"));
    player->SetOtherData(Text("gacha_list"), Text("list"));
    player->ClearOtherData(Text("SelectedAlly"));
    EXPECT_FALSE(player->GetOtherData(Text("SelectedAlly")));
    EXPECT_TRUE(player->GetOtherData(Text("gacha_list")));
    // Neither store touches the dirty flag nor reaches the saved form.
    EXPECT_FALSE(player->get_IsDirty());
    std::string json = JsonOf(player->ToDict());
    EXPECT_EQ(json.find("pvp_main"), std::string::npos);
    EXPECT_EQ(json.find("gacha_list"), std::string::npos);

    Ref<GamePlayer> loaded = objrt::New<GamePlayer>();
    loaded->FromDict(objrt::New<UlviBase::DictionaryExtended>(Saved(player)));
    EXPECT_FALSE(loaded->GetPVPData(Text("pvp_main")));
    EXPECT_FALSE(loaded->GetOtherData(Text("gacha_list")));
}

TEST_F(StoresTest, HistoryIsKeyedByTheUnsignedIdAndSaved)
{
    Ref<GamePlayer> player = Player();
    EXPECT_FALSE(player->GetPlayerHistory(Text("level_stats"), 7u));
    Ref<Dict> stats = Record(R"({"stars": 3})");
    player->SavePlayerHistory(Text("level_stats"), 7u, stats);
    EXPECT_TRUE(player->get_IsDirty());
    // The caller's map itself is kept.
    EXPECT_EQ(player->GetPlayerHistory(Text("level_stats"), 7u).Raw(), stats.Raw());
    EXPECT_FALSE(player->GetPlayerHistory(Text("level_stats"), 8u));
    EXPECT_FALSE(player->GetPlayerHistory(Text("parent_zone"), 7u));

    // The signed form takes the same bits: -1 is "4294967295".
    player->SavePlayerHistory(Text("level_stats"), int32_t{-1}, Record(R"({"stars": 1})"));
    Ref<Dict> table = player->player_history->get_Item(Text("level_stats")).Cast<Dict>();
    EXPECT_TRUE(table->ContainsKey(Text("4294967295")));
    EXPECT_TRUE(player->GetPlayerHistory(Text("level_stats"), 4294967295u));
    // A save replaces the record under the id.
    player->SavePlayerHistory(Text("level_stats"), 7u, Record(R"({"stars": 2})"));
    EXPECT_EQ(table->get_Count(), 2);

    Ref<Dict> saved = player->ToDict();
    ASSERT_TRUE(saved->ContainsKey(Text("player_history")));
    Ref<GamePlayer> loaded = objrt::New<GamePlayer>();
    loaded->FromDict(objrt::New<UlviBase::DictionaryExtended>(Saved(player)));
    Ref<Dict> back = loaded->GetPlayerHistory(Text("level_stats"), 7u);
    ASSERT_TRUE(back);
    EXPECT_EQ(JsonOf(back), R"({"stars":2})");

    // An entry of another kind under the id reads as nothing; a table that is no
    // map raises on reads and writes.
    table->set_Item(Text("9"), Text("text"));
    EXPECT_FALSE(player->GetPlayerHistory(Text("level_stats"), 9u));
    player->player_history->set_Item(Text("parent_zone"), Text("text"));
    EXPECT_TRUE(Raises<System::InvalidCastException>([&] { player->GetPlayerHistory(Text("parent_zone"), 1u); }));
    EXPECT_TRUE(Raises<System::InvalidCastException>(
        [&] { player->SavePlayerHistory(Text("parent_zone"), 1u, Record("{}")); }));
}

TEST_F(StoresTest, ExtraInfoLevelsAndRemoval)
{
    Ref<GamePlayer> player = Player();
    Ref<String> level = Text(game::GameConstant::KEY_CURRENT_SELECTED_LEVEL);
    EXPECT_FALSE(player->ClearExtraInfo(level, nullptr));
    player->SaveExtraInfo(level, Text("quest-temp-data"), Record(R"({"wave": 2})"));
    player->SaveExtraInfo(level, Text("event-temp-data"), Record(R"({"wave": 1})"));
    EXPECT_TRUE(player->get_IsDirty());
    EXPECT_EQ(JsonOf(player->GetExtraInfo(level, Text("quest-temp-data"))), R"({"wave":2})");
    EXPECT_FALSE(player->GetExtraInfo(level, Text("other")));
    EXPECT_FALSE(player->GetExtraInfo(Text("next-zone"), Text("zone-id")));

    // The removal does not mark the player dirty.
    player->set_IsDirty(false);
    EXPECT_TRUE(player->ClearExtraInfo(level, Text("event-temp-data")));
    EXPECT_FALSE(player->ClearExtraInfo(level, Text("event-temp-data")));
    EXPECT_TRUE(player->GetExtraInfo(level, Text("quest-temp-data")));
    player->SaveExtraInfo(level, Text("event-temp-data"), Record("{}"));
    player->set_IsDirty(false);
    EXPECT_TRUE(player->ClearExtraInfo(level, nullptr));
    EXPECT_FALSE(player->GetExtraInfo(level, Text("quest-temp-data")));
    EXPECT_FALSE(player->GetExtraInfo(level, Text("event-temp-data")));
    EXPECT_FALSE(player->ClearExtraInfo(level, nullptr));
    EXPECT_FALSE(player->get_IsDirty());

    // A main entry that is no map: nothing to read, a raise to write or remove from.
    player->player_extra_info->set_Item(Text("Social"), objrt::Box(5));
    EXPECT_FALSE(player->GetExtraInfo(Text("Social"), Text("FbFriends")));
    EXPECT_TRUE(Raises<System::InvalidCastException>(
        [&] { player->SaveExtraInfo(Text("Social"), Text("FbFriends"), Record("{}")); }));
    EXPECT_TRUE(Raises<System::InvalidCastException>([&] { player->ClearExtraInfo(Text("Social"), Text("FbFriends")); }));
    EXPECT_TRUE(player->ClearExtraInfo(Text("Social"), nullptr));
}
}
