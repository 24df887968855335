// The in-battle pause and give-up layers: the rewards of the last stage result
// merged into one line per key, the grid and its dragging, the layer without a
// result, and the scene a quit goes to.
#include "tests/battle/hud/HudTestSupport.h"

#include "game/battle/hud/BattleLayers.h"
#include "game/screens/battle/BattleMainMenuLayerHandler.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EventRecords.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UIPanel.h"

namespace hud_test
{
namespace
{
// Drives the pause and quit layers against a stage result that the tests edit first, then reads
// back what the layers list, log and raise. Set-up publishes one battle data object through the
// asset loading service and a default player through the game loader; Result() reaches into that
// same battle data. A pause layer reads the result while it wakes, so a test fills or nulls it
// before calling PauseLayer(). Tear-down clears both shared places before the handles let go and
// the base fixture ends.
class BattleLayersTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
        loader->m_gameStateManager = UlviBase::Service::Get<UlviBase::GameStateManager>();
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        // Holds the player past the end of set-up: the local reference goes when this function
        // returns, while the state manager goes on using the object until TearDown.
        m_player = objrt::Handle<UlviBase::Player>(player);
        player->RunDefaultStateScript();
        loader->m_gameStateManager->set_GamePlayer(player);
        m_battle = objrt::Handle<game::BattleData>(objrt::New<game::BattleData>());
        UlviBase::Service::Get<game::PVEAssetLoadingService>()->m_battleData = m_battle.Target();
    }
    void TearDown() override
    {
        UlviBase::Service::Get<game::PVEAssetLoadingService>()->m_battleData = nullptr;
        if (Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance())
            if (loader->m_gameStateManager)
                loader->m_gameStateManager->set_GamePlayer(nullptr);
        m_player.Reset();
        m_battle.Reset();
        HudFixture::TearDown();
    }
    // Asks the battle data on each call instead of keeping a reference, so a check made after
    // ReturnToPreviousScene reads the result the battle data holds by then.
    Ref<game::StageResult> Result() { return m_battle.Target()->GetLastStageResult(); }
    // The reward grid of a layer: a draggable panel over a cell template.
    Ref<game::BattleRetryListHandler> Grid(const Ref<GameObject>& layer)
    {
        Ref<GameObject> grid = Make("Grid", layer);
        grid->AddComponent<game::UIPanel>();
        grid->AddComponent<game::MXDraggablePanel>();
        Ref<GameObject> cell = Make("Cell", grid);
        Ref<game::BattleRetryItemHandler> item = cell->AddComponent<game::BattleRetryItemHandler>();
        item->m_texture = Make("Icon", cell)->AddComponent<game::UITexture>();
        item->m_qtyLabel = Label(cell, "Quantity");
        // The template stays hidden; the cells that Items() reads are the list's created items,
        // not this one.
        cell->SetActive(false);
        Ref<game::BattleRetryListHandler> list = grid->AddComponent<game::BattleRetryListHandler>();
        list->m_listItemTemplate = cell;
        list->m_visibleRow = 2;
        // The template and the row count are assigned before SetDefaultValues runs, with its flag
        // down, so the defaults are worked out from the values given here.
        list->m_isDefaultValueSet = false;
        list->SetDefaultValues();
        return list;
    }
    // The pause layer woken over the result (its Awake fills it).
    Ref<game::BattlePauseMenuLayerHandler> PauseLayer()
    {
        Ref<GameObject> layer = Make("BattlePauseMenuLayer");
        // An inactive object defers the Awake of components added to it. Added to an active layer,
        // the handler would wake at once, with its labels and item list still null; switching the
        // layer on at the end wakes it with everything wired.
        layer->SetActive(false);
        Ref<game::BattlePauseMenuLayerHandler> handler = layer->AddComponent<game::BattlePauseMenuLayerHandler>();
        handler->m_valueGold = Label(layer, "Gold");
        handler->m_labelDefeat = Label(layer, "Title");
        handler->m_itemList = Grid(layer);
        layer->SetActive(true);
        return handler;
    }
    std::vector<std::string> Items(const Ref<game::BattleRetryListHandler>& list)
    {
        std::vector<std::string> items;
        // A list that was not filled may have no created items at all; that reads as an empty list
        // here.
        if (list->get_createdItems())
            for (Ref<GameObject> item : *list->get_createdItems())
                items.push_back(objrt::ToUtf8(item->get_name()) + " " +
                                Text(item->GetComponent<game::BattleRetryItemHandler>()->m_qtyLabel));
        return items;
    }
    static std::vector<std::string> Lines(const Ref<game::BattleRewards>& rewards)
    {
        std::vector<std::string> lines;
        // A line is key, id, reward type number and quantity, so "u_7 7 3 2" is two of unit 7.
        // Lines follow the dictionary's enumeration, so the comparisons check its order too.
        for (auto entry : *rewards)
            lines.push_back(objrt::ToUtf8(entry.key) + " " + std::to_string(entry.value->m_ID) + " " +
                            std::to_string(static_cast<int32_t>(entry.value->m_rewardType)) + " " +
                            std::to_string(entry.value->get_ItemQuantity()));
        return lines;
    }
    objrt::Handle<UlviBase::Player> m_player;
    objrt::Handle<game::BattleData> m_battle;
};

TEST_F(BattleLayersTest, RewardsMergeIntoOneLinePerKey)
{
    Ref<game::StageResult> result = Result();
    for (int32_t id : {7, 9, 7})
        result->units->Add(id);
    result->material_ids->Add(3);
    result->equipments->Add(12);
    result->unit_shards = objrt::New<game::StageResult::UnitShards>();
    // The same id as a unit above: the shards get the key s_7, so the five of them stay apart from
    // the two units under u_7.
    result->unit_shards->Add(7u, 5);
    Ref<game::BattleRewards> pause = objrt::New<game::BattleRewards>();
    game::BattlePauseMenuLayerHandler::AddStandardRewardToDictionary(result, pause);
    EXPECT_EQ(Lines(pause), (std::vector<std::string>{"u_7 7 3 2", "u_9 9 3 1", "i_3 3 4 1", "w_12 12 5 1", "s_7 7 3 5"}));
    Ref<game::BattleRewards> quit = objrt::New<game::BattleRewards>();
    game::BattleQuitLayerHandler::AddStandardRewardToDictionary(result, quit);
    // The quit layer's own merge leaves the shards out: the same result gives four lines here and
    // five above.
    EXPECT_EQ(Lines(quit), (std::vector<std::string>{"u_7 7 3 2", "u_9 9 3 1", "i_3 3 4 1", "w_12 12 5 1"}));
    // Missing lists count as empty.
    result->units = nullptr;
    result->unit_shards = nullptr;
    Ref<game::BattleRewards> rest = objrt::New<game::BattleRewards>();
    game::BattlePauseMenuLayerHandler::AddStandardRewardToDictionary(result, rest);
    EXPECT_EQ(Lines(rest), (std::vector<std::string>{"i_3 3 4 1", "w_12 12 5 1"}));
}

TEST_F(BattleLayersTest, ThePauseLayerListsTheRewardsAndDragsFromFour)
{
    struct Case
    {
        std::vector<int32_t> units;
        bool drag;
    };
    // Both cases hold four units, but 4, 4, 5, 6 merges into three cells and stays fixed, while
    // four different ids make four cells and drag. The threshold counts merged lines, not units.
    for (const Case& c : {Case{{4, 4, 5, 6}, false}, Case{{4, 5, 6, 8}, true}})
    {
        // Both cases share one stage result, so the units of the first would otherwise be merged
        // into the second.
        Result()->units->Clear();
        for (int32_t id : c.units)
            Result()->units->Add(id);
        Result()->gold = 120;
        UseBundleTexts();
        Ref<game::BattlePauseMenuLayerHandler> layer = PauseLayer();
        Step();
        const std::vector<std::string> items = Items(layer->m_itemList);
        ASSERT_EQ(items.size(), c.drag ? 4u : 3u);
        const std::string shard = objrt::ToUtf8(game::MorvaConstant::S().SHARD_ICON_TEXT);
        EXPECT_EQ(items[0], "Unit ID: 4 " + std::string(c.drag ? "1" : "2") + shard);
        EXPECT_EQ(layer->m_itemList->GetComponent<game::MXDraggablePanel>()->get_enabled(), c.drag);
        EXPECT_EQ(Text(layer->m_valueGold), "Gold Obtained 120 " +
                                                 objrt::ToUtf8(game::MorvaConstant::S().GOLD_ICON_TEXT));
        VE::Object::DestroyImmediate(Ref<VE::Object>(layer->get_gameObject()));
    }
}

TEST_F(BattleLayersTest, WithoutAStageResultTheLayerOpensEmpty)
{
    m_battle.Target()->m_lastStageResult = nullptr;
    Ref<game::BattlePauseMenuLayerHandler> layer = PauseLayer();
    Step();
    EXPECT_EQ(Logged("Last stage result is null at BattleRetryLayer"), 1);
    EXPECT_EQ(Text(layer->m_valueGold), "");
    EXPECT_TRUE(Items(layer->m_itemList).empty());
}

TEST_F(BattleLayersTest, ContinueResumesTheBattleThroughTheHud)
{
    Ref<GameObject> manager = Quest(2);
    Ref<game::BattleMenuHandler> hud = BuildHud();
    Step();
    game::FlowDemo::StartQuest(manager);
    Step();
    hud->enableMenuButton(true);
    hud->OnMenuButtonPressed();
    ASSERT_TRUE(hud->get_isPause());
    // This layer is built by the test and given no reference to the HUD, yet its continue button
    // has to end the HUD's pause.
    Ref<game::BattlePauseMenuLayerHandler> layer = PauseLayer();
    layer->OnContinueButtonClicked();
    EXPECT_FALSE(hud->get_isPause());
}

TEST_F(BattleLayersTest, AQuitAfterAnEventGoesToTheVortexAndForgetsTheResult)
{
    Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    // The event data sits on the player's battle data, a different object from the one behind
    // Result(). Its presence decides the destination and outweighs the completed zone set below.
    player->battleData = objrt::New<game::BattleData>();
    player->battleData->event_data = objrt::New<game::MEventStartData>();
    // Even with the zone completed.
    Result()->m_zoneCompleted = true;
    Result()->gold = 50;
    Ref<game::BattlePauseMenuLayerHandler> layer = PauseLayer();
    layer->ReturnToPreviousScene();
    EXPECT_EQ(Result()->gold, 0) << "the result is cleared";
    Step(3);
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Service::Get<game::SceneService>()->get_CurrentScene()), "VortexScene");
}
}
}

namespace hud_test
{
namespace
{
class GiveUpLayerTest : public BattleLayersTest
{
};

TEST_F(GiveUpLayerTest, CancelClosesThroughTheMainMenusEventNotThePauseLayers)
{
    int mainMenu = 0, pause = 0;
    // Two classes each have a close event of the same name; a counter on each tells which one the
    // cancel button raised.
    auto onMainMenu = objrt::NewDelegate<::UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { ++mainMenu; });
    auto onPause = objrt::NewDelegate<::UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { ++pause; });
    objrt::AddHandler(game::BattleMainMenuLayerHandler::S().OnBattleMainMenuLayerClose, onMainMenu);
    game::BattlePauseMenuLayerHandler::add_OnBattleMainMenuLayerClose(onPause);
    Ref<game::BattleQuitLayerHandler> layer = Make("BattleQuitLayer")->AddComponent<game::BattleQuitLayerHandler>();
    layer->OnCancelClicked();
    // Both handlers capture local counters by reference and the events outlive this test, so they
    // are detached before the function returns. This comes ahead of the checks and uses the same
    // delegate objects that were added.
    objrt::RemoveHandler(game::BattleMainMenuLayerHandler::S().OnBattleMainMenuLayerClose, onMainMenu);
    game::BattlePauseMenuLayerHandler::remove_OnBattleMainMenuLayerClose(onPause);
    EXPECT_EQ(mainMenu, 1);
    EXPECT_EQ(pause, 0);
}
}
}
