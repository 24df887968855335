// The fixture quest fought on auto from the quest controller's start to "Quest
// Cleared": three waves of the seed's weak mobs, a boss in the third, won by the
// new player's three units; the reward lands in the saved player and the same
// seed gives the same battle.
#include "tests/battle/quest/QuestBattleTestSupport.h"

#include "game/data/player/GamePlayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quest_battle_test
{
namespace
{
class QuestRunTest : public QuestFixture
{
protected:
    struct Run
    {
        std::vector<std::string> flow;  // the flow's lines
        std::vector<std::string> trace; // each frame's HP of every unit, when it changed
        int frames = 0;
        uint32_t goldGained = 0;
        int32_t coins = 0;
        int32_t stars = 0;
    };

    std::string Snapshot()
    {
        std::string line;
        Ref<game::BattleUnitHandler> units = Units();
        for (Ref<GameObject> unit : *units->get_allUnitsList())
            if (VE::Object::op_Implicit(unit))
                line += Name(unit) + "=" + std::to_string(unit->GetComponent<game::BattleUnitData>()->get_HP()) + " ";
        return line;
    }

    Run Fight(uint32_t seed)
    {
        Run run;
        const size_t before = m_log->Messages().size();
        const uint32_t gold = Player()->GetGold();
        SetUpQuest(seed);
        LoadQuestAssets();
        BuildManager(true);
        // 90 seconds of clock time at 60 frames a second.
        const int limit = 90 * 60;
        std::string last;
        while (!(Control() && Control()->get_battleTask() && Ended()) && run.frames < limit)
        {
            Frames(1);
            ++run.frames;
            if (!Control() || !Control()->get_battleTask())
                continue;
            std::string now = Snapshot();
            if (now != last)
                run.trace.push_back(now);
            last = now;
        }
        run.flow = Lines({"BattleScene is loaded", "--- Load terrain from ", "[INFO]", "===== go to next stage",
                          "Quest Cleared", "Resume Battle From Wave "},
                         before);
        run.goldGained = Player()->GetGold() - gold;
        run.coins = Control()->get_coinReward();
        run.stars = Player()->battleData->GetLastStageResult()->stars;
        return run;
    }
    std::string SavedState()
    {
        std::ifstream in(objrt::ToUtf8(UlviBase::GameStateManager::get_GameStatePath()), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return UlviBase::GameStateManager::DecodeState(bytes.str());
    }
};

TEST_F(QuestRunTest, TheFixtureQuestRunsFromTheControllersStartToItsClearWithTheRewardSaved)
{
    WriteFixturePlayer();
    Run run = Fight(20261231);
    ASSERT_TRUE(Ended()) << "after " << run.frames << " frames";
    // The flow's states in order, with a next stage after each of the first two waves.
    std::vector<std::string> states;
    for (const std::string& line : run.flow)
        if (line.find("onEnterFlow") != std::string::npos || line == "===== go to next stage=====" ||
            line == "Quest Cleared")
            states.push_back(line);
    const std::vector<std::string> expected = {
        "[INFO]EnteringQuestStateTask->onEnterFlow: on enter task",
        "[INFO]ComBatFlowStateTask->onEnterFlow: on enter task",
        "===== go to next stage=====",
        "[INFO]GoToNextStageStateTask->onEnterFlow: on enter task",
        "[INFO]ComBatFlowStateTask->onEnterFlow: on enter task",
        "===== go to next stage=====",
        "[INFO]GoToNextStageStateTask->onEnterFlow: on enter task",
        "[INFO]ComBatFlowStateTask->onEnterFlow: on enter task",
        "Quest Cleared",
    };
    EXPECT_EQ(states, expected);
    EXPECT_EQ(run.flow.back(), "Quest Cleared");
    EXPECT_EQ(Lines({"Exception"}), std::vector<std::string>{});
    for (const auto& message : m_log->Messages())
        if (message.text.find("Exception") != std::string::npos)
        {
            ADD_FAILURE() << message.text;
            break;
        }

    // The quest's gold and the coins the enemies dropped, in the player.
    EXPECT_EQ(run.goldGained, 150u + static_cast<uint32_t>(run.coins));
    EXPECT_EQ(game::BattleMenuHandler::S().UserCurrentGold, run.coins) << "every coin reached the counter";
    EXPECT_GT(run.coins, 0);
    Ref<UlviBase::Dict> history = Player()->GetPlayerHistory(S("level_stats"), kFixtureQuest);
    ASSERT_TRUE(history);
    EXPECT_EQ(objrt::Unbox<int32_t>(history->get_Item(S("stars"))), run.stars);
    EXPECT_EQ(Player()->m_curNormalNode, 4501);
    EXPECT_FALSE(Player()->GetExtraInfo(S(game::GameConstant::KEY_CURRENT_SELECTED_LEVEL),
                                        S(game::GameConstant::KEY_QUEST_BATTLE_TEMP_DATA)));

    // The saved state holds the same.
    Saver()->PersistData();
    const std::string saved = SavedState();
    EXPECT_NE(saved.find("\"4504\""), std::string::npos);
    EXPECT_NE(saved.find("\"cur_normal_node\":4501"), std::string::npos);
    EXPECT_EQ(saved.find("quest-temp-data"), std::string::npos);
}

TEST_F(QuestRunTest, OneSeedGivesOneBattle)
{
    WriteFixturePlayer();
    Run first = Fight(77);
    ASSERT_TRUE(Ended());
    VE::Object::DestroyImmediate(Manager());
    // The same quest again from the same state.
    WriteFixturePlayer();
    ForgetAssets();
    Run second = Fight(77);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_EQ(first.coins, second.coins);
    EXPECT_EQ(first.stars, second.stars);
}
}
}
