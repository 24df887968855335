// The quest battle: units built from their prefabs by formation slot, the quest
// controller's start (fresh or resumed) and its restored rewards, the resume
// state, and the fixture quest fought from the controller's start to its end
// with the reward in the saved player.
#include "tests/battle/quest/QuestBattleTestSupport.h"

#include "game/battle/data/BattleResumeData.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/MobUnitData.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/tasks/EnteringQuestStateTask.h"
#include "game/battle/tasks/PVECombatFlowStateTask.h"
#include "game/battle/tasks/ResumeQuestStateTask.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/data/records/LootRecords.h"
#include "game/online/GameStatus.h"
#include "game/ui/Fade.h"
#include "game/online/StartScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quest_battle_test
{
// A HUD that keeps the mode it was set up in.
class ModeHud : public game::BattleMenuHandler
{
    OBJRT_CLASS(ModeHud, game::BattleMenuHandler)

public:
    // The list is static, so it outlives each HUD and each test; a test that reads it has to clear
    // it first.
    static std::vector<std::string>& Modes()
    {
        static std::vector<std::string> modes;
        return modes;
    }
    void ctor() { game::BattleMenuHandler::ctor(); }
    void initBattleUI(objrt::Ref<Units> playerUnits, bool isTutorial, bool isStageCleared) override
    {
        // The mode is noted before the base method runs, one entry for each call. With isTutorial
        // false and isStageCleared true the entry is "normal cleared".
        Modes().push_back(std::string(isTutorial ? "tutorial" : "normal") + (isStageCleared ? " cleared" : ""));
        game::BattleMenuHandler::initBattleUI(playerUnits, isTutorial, isStageCleared);
    }
};

namespace
{
using game::MobType;

// A unit definition of the slot and asset.
Ref<game::UnitData> Definition(int32_t slot, int32_t asset, MobType type = MobType::NORMAL)
{
    // Starts from default stats and sets only what these tests vary. The asset goes on the base
    // data, while slot and mob type belong to the unit data itself.
    Ref<game::UnitData> data = battle_units_test::Definition(battle_units_test::Stats{});
    data->get_unitBaseData()->m_assetID = asset;
    data->set_formationID(slot);
    data->set_mobType(type);
    return data;
}

// Unit building on its own: the manager has no PVEControl, so no battle flow runs and the tests
// call initOpponent and initPlayer themselves. Control() finds no component here.
class QuestLoadingTest : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // BuildManager would go on to use m_prefabs, which the base creates last.
        if (HasFatalFailure())
            return;
        BuildManager(false, false);
        Frames(1); // the components start
    }
};

TEST_F(QuestLoadingTest, EnemiesAreNamedBySlotAndAssetAndListedInTheOrderBuilt)
{
    LoadedAsset(301, UnitPrefab("p301"));
    // The slots leave gaps so that slot and list position differ: the second unit built must be
    // EnemyUnit2_301, not EnemyUnit1_301.
    for (int32_t slot : {0, 2, 4})
        ASSERT_TRUE(Units()->initOpponent(Definition(slot, 301), true));
    std::vector<std::string> names;
    for (Ref<GameObject> unit : *Units()->get_opponentUnitsList())
        names.push_back(Name(unit));
    EXPECT_EQ(names, (std::vector<std::string>{"EnemyUnit0_301", "EnemyUnit2_301", "EnemyUnit4_301"}));
    Ref<GameObject> first = Units()->get_opponentUnitsList()->get_Item(0);
    Ref<game::BattleUnitData> data = first->GetComponent<game::BattleUnitData>();
    EXPECT_TRUE(first->GetComponent<game::MobUnitData>());
    EXPECT_TRUE(first->GetComponent<game::PVEMobUnitControl>());
    EXPECT_EQ(data->get_unitSide(), UNIT_SIDE::OPPONENT);
    EXPECT_TRUE(data->get_isMob());
    EXPECT_EQ(first->get_layer(), 28);
    EXPECT_EQ(first->get_transform()->get_parent(), Manager()->get_transform());
}

TEST_F(QuestLoadingTest, ABossTakesItsScaleAndEveryEnemyAFlatColliderWhileAPlayerUnitKeepsItsOwn)
{
    LoadedAsset(302, UnitPrefab("p302", Vector3(3, 3, 1), true));
    LoadedAsset(211, UnitPrefab("p211"));
    // Boss and elite share one prefab, so the mob type alone decides the scale: the boss takes the
    // prefab's (3, 3, 1), the elite gets (2, 2, 1) whatever the prefab carries.
    Ref<GameObject> boss = Units()->initOpponent(Definition(1, 302, MobType::BOSS), true);
    Ref<GameObject> elite = Units()->initOpponent(Definition(2, 302, MobType::ELITE), true);
    Ref<GameObject> player = Units()->initPlayer(Definition(2, 211));
    ASSERT_TRUE(boss && elite && player);
    EXPECT_EQ(boss->get_transform()->get_localScale(), Vector3(3, 3, 1));
    EXPECT_EQ(elite->get_transform()->get_localScale(), Vector3(2, 2, 1));
    // UnitPrefab gives each collider the size (1.5, 2.5, 4). The enemy's is replaced by (1, 3, 0),
    // while the player unit keeps its width and height and loses only the depth.
    EXPECT_EQ(boss->GetComponent<VE::BoxCollider>()->get_size(), Vector3(1, 3, 0));
    EXPECT_EQ(player->GetComponent<VE::BoxCollider>()->get_size(), Vector3(1.5f, 2.5f, 0));
    EXPECT_EQ(Name(player), "PlayerUnit2_211");
    EXPECT_TRUE(player->GetComponent<game::PlayerUnitData>());
    EXPECT_TRUE(player->GetComponent<game::PVEPlayerUnitControl>());
    EXPECT_EQ(player->GetComponent<game::BattleUnitData>()->get_unitSide(), UNIT_SIDE::PLAYER);
}

TEST_F(QuestLoadingTest, AMissingAssetFallsToAsset282ThenToTheSlotsTestPrefab)
{
    // One test prefab for each formation slot, 0 to 5, so that slot 3 below has an entry to fall
    // back on.
    Ref<game::PVEUnitHandler::Prefabs> tests = objrt::New<game::PVEUnitHandler::Prefabs>();
    for (int32_t i = 0; i < 6; ++i)
        tests->Add(UnitPrefab("mobTest" + std::to_string(i)));
    Units()->m_mobTestPrefabs = tests;
    // Neither the asset nor 282: the slot's test prefab, with the error line.
    Ref<GameObject> tested = Units()->initOpponent(Definition(3, 999), true);
    ASSERT_TRUE(tested);
    EXPECT_EQ(Logged("=======load prefab 999"), 1);
    // 282 loaded: it stands in, the name keeps the unit's own asset.
    LoadedAsset(282, UnitPrefab("p282", Vector3(5, 5, 1)));
    // The name carries the missing asset 998, so it cannot tell which prefab was used. The boss
    // scale can: only p282 was built with (5, 5, 1).
    Ref<GameObject> standIn = Units()->initOpponent(Definition(4, 998, MobType::BOSS), true);
    ASSERT_TRUE(standIn);
    EXPECT_EQ(Name(standIn), "EnemyUnit4_998");
    EXPECT_EQ(standIn->get_transform()->get_localScale(), Vector3(5, 5, 1));
    // The error line belongs to the last fallback alone; when 282 stands in, nothing is logged for
    // the missing asset.
    EXPECT_EQ(Logged("=======load prefab 998"), 0);
}

TEST_F(QuestLoadingTest, AReviveTakesTheSlotInPlaceWhileAnotherUnitForATakenSlotIsRefused)
{
    LoadedAsset(301, UnitPrefab("p301"));
    // The scale marks this prefab: p301 has scale one, so a boss that comes out at (4, 4, 1) can
    // only have been built from the revive prefab.
    Units()->m_mobRevivePrefab = UnitPrefab("revive", Vector3(4, 4, 1));
    for (int32_t slot : {1, 3, 5})
        ASSERT_TRUE(Units()->initOpponent(Definition(slot, 301), true));
    Ref<GameObject> before = Units()->getUnitFromFormationIndex(UNIT_SIDE::OPPONENT, 3);
    // The last argument makes the difference. With true a taken slot returns null, logs a warning
    // and leaves the unit there in place; with false, as in the revive below, the new unit takes
    // the slot over.
    EXPECT_FALSE(Units()->initOpponent(Definition(3, 301), true));
    EXPECT_EQ(Logged("[WARNING]PVEUnitHandler->initOpponent: formation slot 3 is taken"), 1);
    EXPECT_EQ(Units()->getUnitFromFormationIndex(UNIT_SIDE::OPPONENT, 3), before);

    Ref<GameObject> revived = Units()->initOpponent(Definition(3, 301, MobType::BOSS), false);
    ASSERT_TRUE(revived);
    EXPECT_EQ(revived->get_transform()->get_localScale(), Vector3(4, 4, 1)) << "the revive prefab";
    std::vector<std::string> slots;
    for (Ref<GameObject> unit : *Units()->get_opponentUnitsList())
        slots.push_back(std::to_string(unit->GetComponent<game::BattleUnitData>()->get_formationIndex()) +
                        (unit == revived ? "*" : ""));
    // The star marks the revived unit. It has to stand between 1 and 5, where the old one was; a
    // unit appended at the end would give 1, 5, 3*.
    EXPECT_EQ(slots, (std::vector<std::string>{"1", "3*", "5"}));
    // Both calls ask for player slot 0, and the second runs only if the first returned a unit. The
    // two must not both succeed.
    EXPECT_FALSE(Units()->initPlayer(Definition(0, 301)) && Units()->initPlayer(Definition(0, 301)));
}

// The quest controller's start and the rewards of a resumed battle.
class QuestControlTest : public QuestFixture
{
protected:
    // A resume record in its saved form, with no units and an empty reward list. The wave counts
    // from zero: Record(2, 40) means the third wave with 40 coins earned so far.
    Ref<UlviBase::Dict> Record(int32_t wave, int32_t coins)
    {
        Ref<game::BattleResumeData> record =
            objrt::New<game::BattleResumeData>(objrt::New<game::BattleResumeData::UnitMap>(), wave);
        record->set_coinReward(coins);
        record->set_rewardList(objrt::New<game::BattleResumeData::Rewards>());
        return record->ToDict();
    }
    // Saves the entry in the current player under the given battle key. Passing null units leaves
    // the unit data key out, which is how a quest that has not reached a resumable point looks.
    // WriteFixturePlayer makes a new player, so an entry saved before it is lost.
    void Entry(const char* battle, Ref<UlviBase::Dict> units)
    {
        Ref<UlviBase::Dict> entry = objrt::New<UlviBase::Dict>();
        entry->Add(S(game::GameConstant::KEY_QUEST_ID), objrt::Box(kFixtureQuest));
        if (units)
            entry->Add(S(game::GameConstant::KEY_BATTLE_UNITS_DATA), units);
        Player()->SaveExtraInfo(S(game::GameConstant::KEY_CURRENT_SELECTED_LEVEL), S(battle), entry);
    }
    // The fixture quest set up and its manager started; the state it runs first.
    Ref<game::StateTask> Start()
    {
        // The order matters: the battle is set up from the player's state, setting it up fills the
        // unit lists that LoadQuestAssets walks, and the controller needs the prefabs once its
        // components start. The result is null while no state has begun.
        WriteFixturePlayer();
        SetUpQuest(5);
        LoadQuestAssets();
        BuildManager(true);
        Frames(1);
        return Control()->get_currentStateTask();
    }
};

TEST_F(QuestControlTest, TheEventRecordWinsAndAnEntryWithoutUnitsStartsFreshAndSilent)
{
    struct Case
    {
        bool quest, questUnits, event;
        const char* first;
        const char* logged;
    };
    // The two records differ in wave, 1 for the quest and 2 for the event, so the logged number
    // tells which was taken. With both present the line must say 2; with the quest's alone, 1.
    const Case cases[] = {
        {true, true, true, "ResumeQuestStateTask", "Resume Battle From Wave 2"},
        {true, true, false, "ResumeQuestStateTask", "Resume Battle From Wave 1"},
        {true, false, false, "EnteringQuestStateTask", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        // The log keeps growing through the loop; the mark limits the search to lines written by
        // this case.
        const size_t before = m_log->Messages().size();
        Entry(game::GameConstant::KEY_QUEST_BATTLE_TEMP_DATA, c.questUnits ? Record(1, 0) : nullptr);
        // The cases share one player, so the event entry of the first has to be removed, or the
        // second would still find it and resume from wave 2.
        if (c.event)
            Entry(game::GameConstant::KEY_EVENT_BATTLE_TEMP_DATA, Record(2, 0));
        else
            Player()->ClearExtraInfo(S(game::GameConstant::KEY_CURRENT_SELECTED_LEVEL),
                                     S(game::GameConstant::KEY_EVENT_BATTLE_TEMP_DATA));
        Ref<GameObject> manager = BuildManager(false);
        Frames(1);
        Ref<game::StateTask> state = Control()->get_currentStateTask();
        ASSERT_TRUE(state);
        EXPECT_EQ(objrt::ToUtf8(state->GetType()->get_Name()), c.first);
        std::vector<std::string> resumed = Lines({"Resume Battle From Wave "}, before);
        if (c.logged)
            EXPECT_EQ(resumed, std::vector<std::string>{c.logged});
        else
            EXPECT_TRUE(resumed.empty());
        // Each case builds its own manager, so the old one goes before the next is made.
        VE::Object::DestroyImmediate(manager);
    }
}

TEST_F(QuestControlTest, TheFightStartsOnceTheLoadingScreenHasLeft)
{
    // The loading screen still covers the level: its camera draws.
    Ref<GameObject> cover = objrt::New<GameObject>(S("Fade"));
    Ref<VE::Camera> camera = cover->AddComponent<VE::Camera>();
    cover->AddComponent<game::Fade>()->m_camera = camera;
    camera->set_enabled(true);
    EXPECT_FALSE(Start()) << "a state ran behind the loading screen";
    // Thirty more frames show that the controller really waits for the screen and does not merely
    // start a frame late.
    Frames(30);
    EXPECT_FALSE(Control()->get_currentStateTask());
    // Only the camera is switched off; the Fade component still exists. So the enabled camera is
    // what holds the fight back, not the object's presence.
    camera->set_enabled(false);
    Frames(2);
    Ref<game::StateTask> state = Control()->get_currentStateTask();
    ASSERT_TRUE(state);
    EXPECT_EQ(objrt::ToUtf8(state->GetType()->get_Name()), "EnteringQuestStateTask");
    VE::Object::DestroyImmediate(cover);
}

TEST_F(QuestControlTest, ResumedRewardsReachTheStageResultAndTheHudCounters)
{
    // Setting up the battle creates the stage result that the resume writes into, so this comes
    // before the controller is used.
    Player()->GetBattleForQuest(kFixtureQuest, false);
    Ref<game::StageResult> result = Player()->battleData->GetLastStageResult();
    BuildManager(false, false);
    // The controller is added by hand and no frame is run, so what the checks see comes from the
    // direct ResumeBattleResult call, not from a battle starting.
    Ref<game::PVEControl> control = Manager()->AddComponent<game::PVEControl>();
    auto reward = [](game::ItemType type, uint32_t id, int32_t quantity) {
        Ref<game::RewardItem> item = objrt::New<game::RewardItem>(static_cast<int32_t>(type), id);
        item->set_Quantity(quantity);
        return item;
    };
    Ref<game::BattleResumeData> record = objrt::New<game::BattleResumeData>();
    record->set_coinReward(120);
    record->set_rewardList(objrt::New<game::BattleResumeData::Rewards>());
    // For gold the amount stands in the id, with a quantity of 1: 120 coins from the record plus
    // 30 here make the 150 expected below.
    record->get_rewardList()->Add(reward(game::ItemType::GOLD, 30, 1));
    record->get_rewardList()->Add(reward(game::ItemType::ITEM, 4801, 3));
    // A quantity of zero adds no material, yet the entry still counts as one of the five on the
    // HUD's second counter.
    record->get_rewardList()->Add(reward(game::ItemType::ITEM, 4802, 0));
    record->get_rewardList()->Add(reward(game::ItemType::EQUIPMENT, 901, 2));
    record->get_rewardList()->Add(reward(game::ItemType::NONE, 7, 1));
    control->ResumeBattleResult(record);
    EXPECT_EQ(result->gold, 150);
    EXPECT_EQ(game::BattleMenuHandler::S().UserCurrentGold, 150);
    EXPECT_EQ(game::BattleMenuHandler::S().UserCurrentSoul, 5) << "every item counts, of any type or quantity";
    std::vector<int32_t> materials;
    for (int32_t id : *result->material_ids)
        materials.push_back(id);
    // An item is listed once per piece: 4801 with quantity 3 appears three times, 4802 with
    // quantity 0 not at all. Equipment works alike, so quantity 2 gives two entries.
    EXPECT_EQ(materials, (std::vector<int32_t>{4801, 4801, 4801}));
    EXPECT_EQ(result->equipments->get_Count(), 2);
    // The 30 gold from the reward list goes to the stage result and the HUD but not into this
    // total, which stays at the record's 120.
    EXPECT_EQ(control->get_coinReward(), 120) << "the running total carries on";
}

TEST_F(QuestControlTest, TheAutoButtonTwiceLeavesTheAutoBattleAsItWas)
{
    ASSERT_TRUE(Start());
    Ref<game::PVEAutoBattleHandler> autoBattle = Manager()->GetComponent<game::PVEAutoBattleHandler>();
    // The state is read rather than assumed, so the test holds whichever way the auto battle
    // starts.
    const bool first = autoBattle->get_enabled();
    Control()->onAutoAttackButtonClicked();
    EXPECT_NE(autoBattle->get_enabled(), first);
    Control()->onAutoAttackButtonClicked();
    EXPECT_EQ(autoBattle->get_enabled(), first);
    EXPECT_EQ(Logged("========pve control on auto attack button clicked======"), 2);
}

TEST_F(QuestControlTest, TheStartNodeOfAResumedWaveCountsANegativeLevelStartAsZero)
{
    // The node is the level's start, raised to at least 0, plus the wave, plus 1: 3 + 2 + 1 = 6,
    // and -4 counts as 0, giving 0 + 2 + 1 = 3.
    EXPECT_EQ(game::ResumeQuestStateTask::StartNode(3, 2), 6);
    EXPECT_EQ(game::ResumeQuestStateTask::StartNode(-4, 2), 3);
    EXPECT_EQ(game::ResumeQuestStateTask::StartNode(0, 0), 1);
}

class ResumeHudModeTest : public QuestControlTest
{
};

// An unfinished tutorial away from its boss-battle checkpoint resumes a quest with
// the HUD in its normal mode.
TEST_F(ResumeHudModeTest, OnlyTheTutorialsBossBattleResumesInTutorialMode)
{
    WriteFixturePlayer();
    SetUpQuest(5);
    LoadQuestAssets();
    // A precondition: with the tutorial completed, the normal mode would prove nothing about the
    // checkpoint.
    ASSERT_FALSE(game::TutorialService::isTutorialCompleted());
    // AddFixture already stored an entry without unit data under these same keys, so the record
    // has to be saved after WriteFixturePlayer to be the one resumed.
    Entry(game::GameConstant::KEY_QUEST_BATTLE_TEMP_DATA, Record(1, 0));
    ModeHud::Modes().clear();
    // The HUD must be in the service before the manager's components start, as the resume sets up
    // whichever HUD it finds there. TearDown takes it out again.
    UlviBase::Service::Get<game::BattleService>()->set_battleUI(Make("Hud")->AddComponent<ModeHud>());
    BuildManager(false);
    // FramesUntil returns the limit when the condition is never met, so a result below 400 means
    // the combat state was reached.
    ASSERT_LT(FramesUntil([&] { return Control()->get_currentStateTask().Is<game::PVECombatFlowStateTask>(); }, 400),
              400);
    // Comparing the whole list also requires that the HUD was set up exactly once.
    EXPECT_EQ(ModeHud::Modes(), std::vector<std::string>({"normal cleared"}));
}

TEST_F(QuestControlTest, AResumeIntoTheFinalWaveRestoresHpAndMpAndPlaysTheBossMusic)
{
    WriteFixturePlayer();
    SetUpQuest(5);
    LoadQuestAssets();
    // The record of a battle interrupted before its last wave, unit 2 fallen.
    Ref<UlviBase::Dict> units = Record(2, 40);
    // Record returns the saved form, so it is read back into a record to add units, then turned
    // into a dictionary again for the entry.
    Ref<game::BattleResumeData> record = game::BattleResumeData::Read(units);
    record->get_unitResumeDataList()->set_Item(0, objrt::New<game::UnitResumeData>(1u, 77, 12, false));
    // Unit 2 has 0 HP and its last flag is false, so the knocked-out state checked below has to
    // follow from the HP.
    record->get_unitResumeDataList()->set_Item(1, objrt::New<game::UnitResumeData>(2u, 0, 0, false));
    Entry(game::GameConstant::KEY_QUEST_BATTLE_TEMP_DATA, record->ToDict());
    const size_t before = m_log->Messages().size();
    BuildManager(false);
    ASSERT_LT(FramesUntil([&] { return Control()->get_currentStateTask().Is<game::PVECombatFlowStateTask>(); }, 400),
              400);
    EXPECT_EQ(Manager()->GetComponent<game::StageHandler>()->get_currentStageIndex(), 2);
    // The terrain has a stop for the start before those of the waves, so stage index 2 stands at
    // stop 3.
    EXPECT_EQ(Manager()->GetComponent<game::TerrainHandler>()->m_currentStopPointIndex, 3);
    Ref<game::BattleUnitData> first = Units()->getUnitFromFormationIndex(UNIT_SIDE::PLAYER, 0)->GetComponent<game::BattleUnitData>();
    Ref<game::BattleUnitData> second = Units()->getUnitFromFormationIndex(UNIT_SIDE::PLAYER, 1)->GetComponent<game::BattleUnitData>();
    EXPECT_EQ(first->get_HP(), 77);
    EXPECT_EQ(first->get_MP(), 12);
    EXPECT_TRUE(second->get_isKOed());
    EXPECT_EQ(Units()->get_opponentUnitsList()->get_Count(), 3) << "the third wave";
    std::vector<std::string> music = Lines({"playBattleBGM"}, before);
    ASSERT_FALSE(music.empty());
    // The first music line since the resume is checked, so normal battle music played before the
    // boss's would fail here.
    EXPECT_NE(music.front().find("bgm_cave_boss"), std::string::npos) << music.front();
    EXPECT_EQ(Lines({"[INFO]ResumeQuestStateTask"}, before),
              (std::vector<std::string>{"[INFO]ResumeQuestStateTask->onEnterFlow: on enter task",
                                        "[INFO]ResumeQuestStateTask->onExitFlow: on exit task"}));
    EXPECT_EQ(Control()->get_coinReward(), 40);
}
}
}

namespace quest_battle_test
{
namespace
{
// The hand-off of the start scene: a quest left unfinished is taken up again.
class QuestHandOffTest : public QuestFixture
{
};

TEST_F(QuestHandOffTest, AQuestEntryInTheSavedPlayerEntersItsBattleInsteadOfTheHomeScreen)
{
    WriteFixturePlayer();
    // Cleared first, so that finding it true afterwards shows the hand-off set it.
    game::GameStatus::set_LoadingScene(false);
    Ref<game::StartScene> start = Make("StartScene")->AddComponent<game::StartScene>();
    start->StartGameAfterServerSuccess();
    ASSERT_TRUE(Player()->battleData);
    EXPECT_EQ(Player()->battleData->qid, kFixtureQuest);
    EXPECT_TRUE(game::GameStatus::get_LoadingScene()) << "the battle scene is being entered";

    // Without the entry the battle is not set up.
    WriteFixturePlayer();
    // WriteFixturePlayer puts the quest entry back each time, so it has to be cleared after that
    // call. The new player also starts without battle data, so the check below is not misled by
    // the first run.
    Player()->ClearExtraInfo(S(game::GameConstant::KEY_CURRENT_SELECTED_LEVEL), nullptr);
    game::GameStatus::set_LoadingScene(false);
    start->StartGameAfterServerSuccess();
    EXPECT_FALSE(Player()->battleData);
    // The flag is static and would otherwise carry over into later tests.
    game::GameStatus::set_LoadingScene(false);
}
}
}

// Stands outside the namespace, hence the qualified name; the block gives the class its
// constructor, ctor.
OBJRT_REGISTER(quest_battle_test::ModeHud, "", "ModeHud")
{
    c.Ctor(&quest_battle_test::ModeHud::ctor);
}
