// The battle loading builders over master-data tables and a player's state: the
// combo buffs, the unit definitions of both sides in their slots, each display
// model loaded once, and the plan's steps (one per batch of models, the first also
// loading every other kind of asset).
#include "game/base/CompositeTasks.h"
#include "game/base/GameLoader.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/BattleAssetServices.h"
#include "game/content/SoundAssetService.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/plugins/StateMachines.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/TutorialService.h"
#include "tests/content/ContentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using game::BattleAssetLoadingService;
using game::COMBO_BUFF_TYPE;
using objrt::Ref;
using System::String;

// Reads the four buffs in a fixed order, attack, defence, recovery, dexterity, so a test can
// compare against a plain vector whatever order the map keeps its entries in.
std::vector<int> Combo(const Ref<BattleAssetLoadingService::ComboMap>& map)
{
    std::vector<int> values;
    for (COMBO_BUFF_TYPE type :
         {COMBO_BUFF_TYPE::ATK_BUFF, COMBO_BUFF_TYPE::DEF_BUFF, COMBO_BUFF_TYPE::REC_BUFF, COMBO_BUFF_TYPE::DEX_BUFF})
        values.push_back(map->get_Item(type));
    return values;
}

// Gives the formation slots in list order, so both a wrong slot and a wrong order fail a
// comparison. A null side is tested before its count is read and yields an empty vector, so a
// caller cannot tell it from a side without units.
std::vector<int> Slots(const Ref<BattleAssetLoadingService::UnitDataList>& side)
{
    std::vector<int> slots;
    for (int i = 0; side && i < side->get_Count(); ++i)
        slots.push_back(side->get_Item(i)->get_formationID());
    return slots;
}

// A record of the table with the id naming the model.
// A unit record with its model u<n> and its icon t<n>.
std::string Row(int id, const std::string& model)
{
    // The result is one JSON member without outer braces, so callers join several with commas. The
    // icon name swaps the model's first letter for t: "u9" gives "t9" and "m6" gives "t6". The
    // model needs at least one character, because substr(1) throws on an empty string.
    return "\"" + std::to_string(id) + R"(": {"_id": )" + std::to_string(id) + R"(, "_assets": {"ad": {"k": ")" +
           model + R"(", "i": "1"}, "td": {"k": "t)" + model.substr(1) + R"(", "i": "1"}}})";
}

// Holds the pieces a plan is built from: tables in the manager, a player in the game state, units
// the player owns. A test fills these first and calls generateLoadingTask afterwards, then reads
// both the returned plan and the unit lists kept by the service.
class LoadingPlansTest : public content_test::ContentFixture
{
protected:
    void SetUp() override
    {
        content_test::ContentFixture::SetUp();
        m_Manager = game_test::InstallMasterData({});
    }
    // Both arguments are comma-joined Row texts that land inside the "data" object of their table.
    // The two tables are separate, so a unit and a monster may share an id.
    void Tables(const std::string& units, const std::string& monsters)
    {
        content_test::Table(m_Manager, "unit_data", R"({"data": {)" + units + R"(}, "key": "1"})");
        content_test::Table(m_Manager, "monster_data", R"({"data": {)" + monsters + R"(}, "key": "1"})");
    }
    // Installs the player with an empty unit map and hands back the same object, so tests go on
    // filling it after it is in the game state. Formations and battle data are left to the test. A
    // second call puts a new player in the place of the first.
    Ref<game::GamePlayer> Player()
    {
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->units = objrt::New<game::GamePlayer::RecordMap<game::Unit>>();
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
        return player;
    }
    // Two ids are in play: dbId names this one owned unit and is what formations list, while kind
    // is the id of its unit_data record. Own(player, 100, 7) stores a unit of kind 7 under the key
    // "100". The unit map must exist already, which Player sees to.
    void Own(const Ref<game::GamePlayer>& player, int dbId, uint32_t kind)
    {
        Ref<game::Unit> unit = objrt::New<game::Unit>(kind);
        unit->_id = static_cast<uint32_t>(dbId);
        player->units->set_Item(S(std::to_string(dbId)), unit);
    }
    // For a formation the index in the list is the slot and 0 marks an empty slot, so {100, 0,
    // 101, 102} stands for units in slots 0, 2 and 3.
    static Ref<game::GamePlayer::IntList> Ids(std::initializer_list<int32_t> ids)
    {
        Ref<game::GamePlayer::IntList> list = objrt::New<game::GamePlayer::IntList>();
        for (int32_t id : ids)
            list->Add(id);
        return list;
    }
    // The unit models the plan's first step loads.
    static int ModelLoads(const Ref<BattleAssetLoadingService::Tasks>& plan)
    {
        if (plan->get_Count() == 0)
            return 0;
        // The model loads are taken to be the last task of the first step, so a builder that adds
        // another task after them breaks this count. If the last task is not a group of parallel
        // tasks the cast gives null and the result is 0.
        Ref<UlviBase::ParallelTasks> first = plan->get_Item(0).As<UlviBase::ParallelTasks>();
        Ref<UlviBase::ParallelTasks> models =
            first->m_tasks->get_Item(first->get_taskCnt() - 1).As<UlviBase::ParallelTasks>();
        return models ? models->get_taskCnt() : 0;
    }
    Ref<game::GameMetaManager> m_Manager;
};

TEST_F(LoadingPlansTest, TheComboBuffsAreTenEachWithoutRecordsAndTheLastRecordsOtherwise)
{
    // Three situations follow one another: no manager at all, a manager whose table has no
    // records, and a table with two records. The manager has to be installed again after this line
    // before a table can be added.
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(nullptr);
    EXPECT_EQ(Combo(BattleAssetLoadingService::generateComboMap()), std::vector<int>({10, 10, 10, 10}));
    m_Manager = game_test::InstallMasterData({});
    content_test::Table(m_Manager, "combo_data", R"({"data": {}, "key": "1"})");
    EXPECT_EQ(Combo(BattleAssetLoadingService::generateComboMap()), std::vector<int>({10, 10, 10, 10}));
    // The second record replaces the first as a whole: the result is 5, 6, 7, 8, not the sums 6,
    // 8, 10, 12.
    content_test::Table(m_Manager, "combo_data",
                        R"({"data": {"1": {"_id": 1, "atk": 1, "def": 2, "rec": 3, "dex": 4},
                                     "2": {"_id": 2, "atk": 5, "def": 6, "rec": 7, "dex": 8}}, "key": "1"})");
    EXPECT_EQ(Combo(BattleAssetLoadingService::generateComboMap()), std::vector<int>({5, 6, 7, 8}));
}

TEST_F(LoadingPlansTest, TheBossFightFillsItsFixedSlotsWithTheBossInTheLast)
{
    // The squads come from ids fixed in the service, so the test adds records for them but no
    // owned units. Five unit records fill five slots and leave slot 3 open; two monster records
    // fill three slots, one of them standing twice.
    Tables(Row(3001243, "u9") + "," + Row(5001192, "u9") + "," + Row(5001181, "u3") + "," + Row(3001271, "u4") + "," +
               Row(8001082, "u5"),
           Row(70053101, "m6") + "," + Row(70060101, "m7"));
    Ref<game::BossFightAssetLoadingService> boss = UlviBase::Service::Get<game::BossFightAssetLoadingService>();
    Ref<BattleAssetLoadingService::Tasks> plan = boss->generateLoadingTask();
    EXPECT_EQ(Slots(boss->get_playerUnits()), std::vector<int>({0, 1, 2, 4, 5}));
    EXPECT_EQ(Slots(boss->get_mobUnits()), std::vector<int>({2, 3, 5}));
    // The argument is an index into the list, not a slot: index 2 is the third monster, which
    // stands in slot 5.
    EXPECT_EQ(boss->get_mobUnits()->get_Item(2)->get_mobType(), game::MobType::BOSS);
    EXPECT_NE(boss->get_mobUnits()->get_Item(0)->get_mobType(), game::MobType::BOSS);
    // Models u9 (twice), u3, u4, u5, m6 (twice), m7: six loads in one step.
    ASSERT_EQ(plan->get_Count(), 1);
    EXPECT_EQ(ModelLoads(plan), 6);
    // This test adds no combo_data table, so the service falls back to ten for each buff.
    EXPECT_EQ(Combo(boss->get_comboBuffMap()), std::vector<int>({10, 10, 10, 10}));
}

TEST_F(LoadingPlansTest, AnArenaBattleWithoutAnOpponentMirrorsThePlayersFormationWithItsGaps)
{
    // Kinds 7 and 8 are different units with the same model u9, so the count of loads below shows
    // that models are merged by their file and not by unit id.
    Tables(Row(7, "u9") + "," + Row(8, "u9") + "," + Row(9, "u2"), "");
    Ref<game::GamePlayer> player = Player();
    Own(player, 100, 7);
    Own(player, 101, 8);
    Own(player, 102, 9);
    player->pvp_formations = objrt::New<game::GamePlayer::Formations>();
    // The empty second place must survive: units 101 and 102 keep slots 2 and 3 instead of moving
    // up to 1 and 2. The current formation id set next is the index of this list.
    player->pvp_formations->Add(Ids({100, 0, 101, 102}));
    player->pvp_curr_formation_id = 0;
    // The capture has to exist before the plan is built, since the line about the opponent is
    // logged during that call.
    vanta::test::LogCapture log;
    Ref<game::PVPAssetLoadingService> arena = UlviBase::Service::Get<game::PVPAssetLoadingService>();
    Ref<BattleAssetLoadingService::Tasks> plan = arena->generateLoadingTask();
    EXPECT_EQ(Count(log, "PVP opponent formation data doesn't exist"), 1);
    EXPECT_EQ(Slots(arena->get_playerUnits()), std::vector<int>({0, 2, 3}));
    EXPECT_EQ(Slots(arena->get_opponentUnits()), std::vector<int>({0, 2, 3}));
    // Two display models across both sides: loaded once each.
    ASSERT_EQ(plan->get_Count(), 1);
    EXPECT_EQ(ModelLoads(plan), 2);
    // Each unit's icon is queued with the texture manager.
    EXPECT_EQ(game::TextureManager::get_Instance()->m_loadingQueue->get_Count(), 6);
}

TEST_F(LoadingPlansTest, AQuestLoadsEachModelOnceAndLeavesOutWavesWithoutMobs)
{
    // Monster 301 shares the model u9 with the player's unit, so merging has to work across the
    // two sides and not just within one. Kind 999, used below, is deliberately in neither table.
    Tables(Row(7, "u9"), Row(301, "u9") + "," + Row(302, "m2"));
    Ref<game::GamePlayer> player = Player();
    Own(player, 100, 7);
    player->formations = objrt::New<game::GamePlayer::Formations>();
    player->formations->Add(Ids({0, 100}));
    player->curr_formation_id = 0;
    Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    battle->waves = objrt::New<game::BattleData::Waves>();
    // Appends one wave of (monster kind, position) pairs. Positions count from 1 while slots count
    // from 0, so the first wave's positions 1 and 3 come out as slots 0 and 2.
    auto wave = [&](std::initializer_list<std::pair<uint32_t, int>> mobs) {
        Ref<game::WaveData> data = objrt::New<game::WaveData>();
        for (const auto& [kind, position] : mobs)
            data->AddMobUnit(objrt::New<game::MobUnit>(kind, 1, position));
        battle->waves->Add(data);
    };
    wave({{301, 1}, {302, 3}});
    wave({{999, 2}});  // no record: the wave is left out
    wave({{301, 2}});
    player->battleData = battle;
    vanta::test::LogCapture log;
    Ref<game::PVEAssetLoadingService> quest = UlviBase::Service::Get<game::PVEAssetLoadingService>();
    Ref<BattleAssetLoadingService::Tasks> plan = quest->generateLoadingTask();
    // The logged index counts from 0, so the second wave is reported as 1.
    EXPECT_EQ(Count(log, "has empty wave data. 3 index is 1"), 1);
    EXPECT_EQ(Slots(quest->get_playerUnits()), std::vector<int>({1}));
    // Leaving out a wave closes the gap: the third wave becomes entry 1 of the service's list, so
    // an index into that list need not match an index into the battle's waves.
    ASSERT_EQ(quest->get_mobUnits()->get_Count(), 2);
    EXPECT_EQ(Slots(quest->get_mobUnits()->get_Item(0)), std::vector<int>({0, 2}));
    EXPECT_EQ(Slots(quest->get_mobUnits()->get_Item(1)), std::vector<int>({1}));
    EXPECT_TRUE(objrt::ReferenceEquals(quest->get_battleSetupData(), battle));
    // u9 of the player's unit and of two monsters, and m2: two models.
    ASSERT_EQ(plan->get_Count(), 1);
    EXPECT_EQ(ModelLoads(plan), 2);

    // No unit records at all: nothing is loaded.
    player->formations->set_Item(0, Ids({0}));
    // With the formation reduced to one empty slot and the waves gone, neither side has a unit.
    // The same service is asked again and builds from the present state, giving a plan with no
    // steps rather than one empty step.
    battle->waves->Clear();
    EXPECT_EQ(quest->generateLoadingTask()->get_Count(), 0);
}

// At the tutorial's opening fight a quest fights with the tutorial's fixed squad.
class OpeningSquadPlanTest : public LoadingPlansTest
{
};

TEST_F(OpeningSquadPlanTest, CheckpointOneLoadsTheFixedSquadInsteadOfTheFormation)
{
    std::string units = Row(7, "u9");
    // The six squad members share one model because this test looks only at slots. Unit 301 and
    // monster 301 do not clash, as they live in different tables.
    for (int id : {483, 283, 463, 375, 323, 301})
        units += "," + Row(id, "u1");
    Tables(units, Row(301, "u9"));
    Ref<game::GamePlayer> player = Player();
    Own(player, 100, 7);
    player->formations = objrt::New<game::GamePlayer::Formations>();
    player->formations->Add(Ids({0, 100}));
    player->curr_formation_id = 0;
    Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    battle->waves = objrt::New<game::BattleData::Waves>();
    Ref<game::WaveData> data = objrt::New<game::WaveData>();
    data->AddMobUnit(objrt::New<game::MobUnit>(301u, 1, 1));
    battle->waves->Add(data);
    player->battleData = battle;
    Ref<game::PVEAssetLoadingService> quest = UlviBase::Service::Get<game::PVEAssetLoadingService>();
    // A first plan is built before the checkpoint is set, so the difference in the second one can
    // come only from the tutorial, the player and formation being unchanged.
    quest->generateLoadingTask();
    EXPECT_EQ(Slots(quest->get_playerUnits()), std::vector<int>({1})) << "the player's formation";
    Ref<game::TutorialService> tutorial = UlviBase::Service::Get<game::TutorialService>();
    ASSERT_FALSE(game::TutorialService::isTutorialCompleted());
    // The machine stands on the opening checkpoint (without entering it: its entry saves).
    tutorial->m_tutorialFSM->m_currentState = tutorial->m_tutorialFSM->GetState(1);
    // The state was assigned directly, so the id has to be set by hand too, to keep both fields in
    // agreement. The assertion after it confirms that the service sees checkpoint 1.
    tutorial->m_tutorialFSM->m_iStateID_Curr = 1;
    ASSERT_EQ(tutorial->get_getCurrTutoCP()->GetId(), 1);
    quest->generateLoadingTask();
    EXPECT_EQ(Slots(quest->get_playerUnits()), std::vector<int>({0, 1, 2, 3, 4, 5})) << "the opening squad";
    // Leaves the machine without a state, so that code run after this test does not find it on the
    // opening checkpoint.
    tutorial->m_tutorialFSM->m_currentState = nullptr;
    tutorial->m_tutorialFSM->m_iStateID_Curr = -1;
}
}

namespace
{
TEST_F(LoadingPlansTest, ADungeonWithOneTrackForBothMusicsLoadsItOnceAndNamesItsTerrain)
{
    // Dungeon 5 names bgm1 under both music entries and dungeon 6 names two different tracks,
    // which gives one load and two loads inside a single step.
    content_test::Table(m_Manager, "dungeon_stats",
                        R"({"data": {"5": {"_id": 5, "_assets": {"nb": {"k": "bgm1", "i": "1"},
                                                                 "bb": {"k": "bgm1", "i": "1"},
                                                                 "bt": {"k": "terrain_cave", "i": "1"}}},
                                     "6": {"_id": 6, "_assets": {"nb": {"k": "bgm1", "i": "1"},
                                                                 "bb": {"k": "bgm2", "i": "1"}}}}, "key": "1"})");
    Ref<game::GamePlayer> player = Player();
    player->battleData = objrt::New<game::BattleData>();
    // The quest id picks the dungeon_stats record that both the sound and the terrain service
    // read.
    player->battleData->qid = 5;
    Ref<game::SoundAssetService> sounds = UlviBase::Service::Get<game::SoundAssetService>();
    Ref<game::SoundAssetService::Tasks> music = sounds->generatePVEBGMLoadingTask();
    ASSERT_EQ(music->get_Count(), 1);
    EXPECT_EQ(music->get_Item(0).As<UlviBase::ParallelTasks>()->get_taskCnt(), 1);
    // The dungeon's terrain file, neither downloaded nor shipped: the shipped copy's URL.
    Ref<game::TerrainAssetService> terrains = UlviBase::Service::Get<game::TerrainAssetService>();
    (void)terrains->GenerateTerrainLoadingTask();
    EXPECT_EQ(objrt::ToUtf8(terrains->get_TerrainName()), "terrain_cave");

    // The sound service is the same object as before, so the new result has to come from the new
    // player. Track bgm1 is counted again although the first plan had it: merging works within one
    // plan, not across plans.
    Ref<game::GamePlayer> other = Player();
    other->battleData = objrt::New<game::BattleData>();
    other->battleData->qid = 6;
    music = sounds->generatePVEBGMLoadingTask();
    ASSERT_EQ(music->get_Count(), 1);
    EXPECT_EQ(music->get_Item(0).As<UlviBase::ParallelTasks>()->get_taskCnt(), 2);
}
}
