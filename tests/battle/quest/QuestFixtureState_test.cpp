// The fixture quest's saved state written by the saver into a state file: the
// new player's state read back, the fixture's squad, leader, quest map and quest
// entry added, and the file written again. With QUEST_FIXTURE_STATE naming a
// player run's state file (and QUEST_FIXTURE_SETTINGS that bundle's deployment
// settings) the same is done to that file.
#include "tests/battle/quest/QuestBattleTestSupport.h"

#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/data/player/GamePlayer.h"

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quest_battle_test
{
namespace
{
class QuestFixtureStateTest : public QuestFixture
{
protected:
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The state file's player with the fixture added, written back.
    void WriteFixtureInto(const std::string& path)
    {
        const std::string json = UlviBase::GameStateManager::DecodeState(ReadFile(path));
        Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
        ASSERT_TRUE(dict) << "no player state in " << path;
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        m_player = objrt::Handle<game::GamePlayer>(player);
        player->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));
        Saver()->set_GamePlayer(player);
        AddFixture(player);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << UlviBase::GameStateManager::EncodeState(player);
    }
};

TEST_F(QuestFixtureStateTest, TheFixtureGoesIntoASavedStateAndReadsBack)
{
    WriteFixturePlayer();
    const std::string path = objrt::ToUtf8(UlviBase::GameStateManager::get_GameStatePath());
    // A new player's file, then the fixture written into it.
    Player()->ClearExtraInfo(S(game::GameConstant::KEY_CURRENT_SELECTED_LEVEL), nullptr);
    Saver()->PersistData();
    WriteFixtureInto(path);
    const std::string json = UlviBase::GameStateManager::DecodeState(ReadFile(path));
    Ref<game::GamePlayer> read = objrt::New<game::GamePlayer>();
    read->FromDict(objrt::New<UlviBase::DictionaryExtended>(
        UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>()));
    std::vector<int32_t> squad;
    for (int32_t id : *read->formations->get_Item(read->curr_formation_id))
        squad.push_back(id);
    EXPECT_EQ(squad, (std::vector<int32_t>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(read->curr_leader_unit->get_Item(read->curr_formation_id), 1u);
    EXPECT_TRUE(read->GetUnitByID(3u));
    Ref<UlviBase::Dict> entry = read->GetExtraInfo(S(game::GameConstant::KEY_CURRENT_SELECTED_LEVEL),
                                                   S(game::GameConstant::KEY_QUEST_BATTLE_TEMP_DATA));
    ASSERT_TRUE(entry);
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(entry)), R"({"quest-id":4504,"SelectedAlly":""})");

    // A player run's state file, when one is named: with QUEST_FIXTURE_READ only
    // read and printed, else given the fixture.
    if (const char* named = std::getenv("QUEST_FIXTURE_STATE"))
    {
        if (const char* settings = std::getenv("QUEST_FIXTURE_SETTINGS"))
        {
            // That bundle's key seals its state.
            UlviBase::DeploymentSettings::LoadFrom(S(settings));
            VantaExtensions::EncryptionExtensions::S().SecurityKey =
                UlviBase::DeploymentSettings::Get(UlviBase::DeploymentSettings::kSecurityKey);
        }
        if (std::getenv("QUEST_FIXTURE_READ"))
            std::printf("%s\n", UlviBase::GameStateManager::DecodeState(ReadFile(named)).c_str());
        else
            WriteFixtureInto(named);
    }
}

// The fixture's text form, merged by the state tool into a new player's file as a
// player run does it, reads back as the saver's fixture.
TEST_F(QuestFixtureStateTest, TheFixtureFileMergedByTheToolReadsAsTheSaversFixture)
{
    WriteFixturePlayer();
    Player()->ClearExtraInfo(S(game::GameConstant::KEY_CURRENT_SELECTED_LEVEL), nullptr);
    Ref<game::GamePlayer> fresh = objrt::New<game::GamePlayer>();
    fresh->RunDefaultStateScript();
    const std::string path = m_Device / "merged-state";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << UlviBase::GameStateManager::EncodeState(fresh);
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK, VANTA_TEST_DEPLOYMENT_SETTINGS, "--merge-state", path,
                                       VANTA_PLAYER_FIXTURES "/quest.json"},
                                      m_Device / "merge.log"),
              0)
        << vanta::test::ReadFile(m_Device / "merge.log");
    const std::string json = UlviBase::GameStateManager::DecodeState(ReadFile(path));
    Ref<game::GamePlayer> read = objrt::New<game::GamePlayer>();
    read->FromDict(objrt::New<UlviBase::DictionaryExtended>(
        UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>()));
    std::vector<int32_t> squad;
    for (int32_t id : *read->formations->get_Item(read->curr_formation_id))
        squad.push_back(id);
    EXPECT_EQ(squad, (std::vector<int32_t>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(read->curr_leader_unit->get_Item(read->curr_formation_id), 1u);
    const uint32_t kinds[] = {3901, 3902, 3913};
    for (uint32_t id = 1; id <= 3; ++id)
    {
        Ref<game::Unit> unit = read->GetUnitByID(id);
        ASSERT_TRUE(unit) << id;
        EXPECT_EQ(unit->unit_id, kinds[id - 1]);
    }
    EXPECT_EQ(read->m_curNormalNode, 4500);
    Ref<UlviBase::Dict> entry = read->GetExtraInfo(S(game::GameConstant::KEY_CURRENT_SELECTED_LEVEL),
                                                   S(game::GameConstant::KEY_QUEST_BATTLE_TEMP_DATA));
    ASSERT_TRUE(entry);
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(entry)), R"({"quest-id":4504,"SelectedAlly":""})");
}
}
}
