// What a knocked-out enemy leaves: its coins split by the game variable's worth
// and flown to the gold counter, its other rewards in treasure boxes that land in
// a row beside it and open together at the wave's end.
#include "tests/battle/quest/QuestBattleTestSupport.h"

#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/MobUnitData.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/tasks/MobKOTask.h"
#include "game/battle/control/RewardHandlers.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/LootRecords.h"
#include "game/ui/Extensions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quest_battle_test
{
namespace
{
// Builds a quest battle whose controller is present but disabled, so the tests drive the drop
// handlers themselves. A test makes an enemy with FallenEnemy, starts its knock-out task with
// KnockOut, then steps frames until the handler's own list (m_dropItems or m_treasueBoxes) reaches
// the expected count. The totals are read from the controller, the battle menu, the loading
// service and the stage result.
class QuestDropsTest : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // setup would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        Player()->GetBattleForQuest(kFixtureQuest, false);
        BuildManager(false, false);
        // The controller holds the totals; the battle itself is not started.
        Manager()->AddComponent<game::PVEControl>()->set_enabled(false);
        Frames(1);
        LoadedAsset(311, UnitPrefab("p311"));
    }
    // A knocked-out enemy of the slot carrying the rewards.
    Ref<GameObject> FallenEnemy(int32_t slot, std::initializer_list<std::tuple<game::ItemType, uint32_t, int32_t>> rewards)
    {
        // The slot counts from zero while the mob is given slot + 1: slot 2 is passed as 3 here
        // but stays 2 as the formation ID below.
        Ref<game::MobUnit> mob = objrt::New<game::MobUnit>(3611u, 1, slot + 1);
        for (const auto& [type, id, quantity] : rewards)
            mob->setDropReward(static_cast<int32_t>(type), id, quantity);
        Ref<game::MobData> data = mob->buildUnitData();
        data->set_formationID(slot);
        data->set_unit(mob);
        data->set_mobType(game::MobType::NORMAL);
        Ref<GameObject> unit = Units()->initOpponent(data.As<game::UnitData>(), true);
        // Setting the HP does not stand in for the knock-out: the drops are expected only after a
        // test starts the MobKOTask through KnockOut.
        unit->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
        Frames(1); // the unit's components start
        return unit;
    }
    Ref<game::CoinHandler> Coins() { return Manager()->GetComponent<game::CoinHandler>(); }
    Ref<game::TreasureBoxHandler> Boxes() { return Manager()->GetComponent<game::TreasureBoxHandler>(); }
    // Fills the game_variables table with a single row, keyed "57", or with no rows when value is
    // null. The worth is passed as text, which lets a case supply something that is not a whole
    // number, such as "ten" or "12.5".
    void CoinWorth(const char* value)
    {
        Ref<UlviBase::Dict> table = objrt::New<UlviBase::Dict>();
        Ref<UlviBase::Dict> rows = objrt::New<UlviBase::Dict>();
        if (value)
        {
            Ref<UlviBase::Dict> row = objrt::New<UlviBase::Dict>();
            row->Add(S("_id"), objrt::Box(int64_t{57}));
            row->Add(S("v"), S(value));
            rows->Add(S("57"), row);
        }
        table->Add(S("data"), rows);
        table->Add(S("key"), S("1"));
        UlviBase::GameLoader::get_Instance()->get_MetaDataManager().As<game::GameMetaManager>()->PopulateTable(
            S("game_variables"), table);
    }
    // The coins on the field, by worth.
    std::vector<int32_t> CoinValues()
    {
        std::vector<int32_t> values;
        for (Ref<GameObject> coin : *Coins()->m_dropItems)
            values.push_back(coin->GetComponent<game::CoinDrop>()->get_coinValue());
        // Sorted so that the order of dropping does not matter; the expected lists must therefore
        // be ascending, as in 50, 100, 100 for 250 coins.
        std::sort(values.begin(), values.end());
        return values;
    }
    // Starts the task and returns at once. Nothing is awaited here, so the caller has to step
    // frames before looking for drops.
    Ref<game::MobKOTask> KnockOut(const Ref<GameObject>& unit)
    {
        Ref<game::MobKOTask> task = objrt::New<game::MobKOTask>(Manager(), unit);
        task->Start();
        return task;
    }
};

TEST_F(QuestDropsTest, CoinsAreSplitByTheWorthOfTheGameVariableAndAllReachTheCounters)
{
    struct Case
    {
        const char* worth; // none: no variable
        int32_t coins;
        std::vector<int32_t> dropped;
    };
    // Without the variable a coin is worth 100, so 250 gives two full coins and a rest of 50, 200
    // leaves no rest coin, and 40 is a single small one. A worth of 60 splits 130 into 60, 60 and
    // 10. Zero, a negative number, a word or a fraction gives no split: the whole 130 falls as one
    // coin.
    const Case cases[] = {
        {nullptr, 250, {50, 100, 100}}, {nullptr, 200, {100, 100}}, {nullptr, 40, {40}},
        {"60", 130, {10, 60, 60}},      {"0", 130, {130}},          {"-5", 130, {130}},
        {"ten", 130, {130}},            {"12.5", 130, {130}},
    };
    // Gold adds up over the cases because they share one battle and one player; it ends at 250 +
    // 200 + 40 + 5 × 130 = 1140.
    int32_t total = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.worth ? c.worth : "none") + " " + std::to_string(c.coins));
        // The worth has to be in the table before the knock-out, which is when the amount is
        // split.
        CoinWorth(c.worth);
        Ref<GameObject> enemy = FallenEnemy(0, {{game::ItemType::GOLD, 0, c.coins}});
        const int32_t before = Control()->get_coinReward();
        KnockOut(enemy);
        // A result equal to the limit means the condition was never met, hence the strict
        // comparison with the same number.
        ASSERT_LT(FramesUntil([&] { return Coins()->m_dropItems->get_Count() == static_cast<int>(c.dropped.size()); }, 60),
                  60);
        EXPECT_EQ(CoinValues(), c.dropped);
        // Checked while every coin is still on the field: the controller books the amount at the
        // drop, whereas the menu's gold and the stage result are compared only after the last coin
        // has gone.
        EXPECT_EQ(Control()->get_coinReward(), before + c.coins) << "the running total grows by the whole amount";
        ASSERT_LT(FramesUntil([&] { return Coins()->m_dropItems->get_Count() == 0; }, 300), 300);
        total += c.coins;
        EXPECT_EQ(game::BattleMenuHandler::S().UserCurrentGold, total);
        EXPECT_EQ(Player()->battleData->GetLastStageResult()->gold, total);
        // Clears the enemy out of slot 0, which the next case fills again.
        Units()->removeUnit(enemy);
    }
}

TEST_F(QuestDropsTest, ACoinCountsItsWorthTimesItsCountOnceItArrives)
{
    Ref<game::PVEAssetLoadingService> loading = UlviBase::Service::Get<game::PVEAssetLoadingService>();
    const uint32_t before = loading->m_coinReward;
    // Worth 7 and count 3, so 21 is booked on arrival. No enemy or knock-out is involved; the
    // collection flow is started directly on this one coin.
    Ref<GameObject> coin = Coins()->createDropItem(7, 3);
    ASSERT_TRUE(coin);
    VantaExtensions::CoroutineExtensions::StartTask(
        Control(), Coins()->singleItemCollectionFlow(coin, Vector3(1, 2, 0), nullptr, 1.0f).Enumerator());
    Frames(2);
    EXPECT_EQ(game::BattleMenuHandler::S().UserCurrentGold, 0) << "not before it arrives";
    ASSERT_LT(FramesUntil([&] { return Coins()->m_dropItems->get_Count() == 0; }, 60), 60);
    EXPECT_EQ(game::BattleMenuHandler::S().UserCurrentGold, 21);
    // Compared with the value read at the start because the loading service may already hold an
    // amount, while the gold counter was just seen at 0.
    EXPECT_EQ(loading->m_coinReward, before + 21);
    EXPECT_EQ(Player()->battleData->GetLastStageResult()->gold, 21);
}

TEST_F(QuestDropsTest, OtherRewardsDropInBoxesInARowThatOpenTogetherWithOneSound)
{
    // Three of an item are three boxes of one; the controller lists the reward once.
    Ref<GameObject> enemy =
        FallenEnemy(2, {{game::ItemType::ITEM, 4801, 3}, {game::ItemType::NONE, 0, 1}, {game::ItemType::ITEM, 4802, 0}});
    KnockOut(enemy);
    // The quantity of 3 accounts for three of the four boxes; the NONE reward and the item of
    // quantity 0 add one between them.
    ASSERT_LT(FramesUntil([&] { return Boxes()->m_treasueBoxes->get_Count() == 4; }, 60), 60);
    std::vector<float> offsets;
    for (Ref<GameObject> box : *Boxes()->m_treasueBoxes)
        offsets.push_back(box->GetComponent<game::TreasureDrop>()->get_endPos().x);
    ASSERT_EQ(offsets.size(), 4u);
    // The row is centred on zero with a gap of 0.1: box i of n lies at (i - (n - 1) / 2) × 0.1.
    // For four boxes the first is at -1.5 × 0.1 = -0.15 and the last at 0.15; a lone box lies at
    // exactly 0.
    EXPECT_FLOAT_EQ(offsets[0], -0.15f);
    EXPECT_FLOAT_EQ(offsets[1], -0.05f);
    EXPECT_FLOAT_EQ(offsets[2], 0.05f);
    EXPECT_FLOAT_EQ(offsets[3], 0.15f);
    EXPECT_EQ(game::TreasureBoxHandler::RowOffset(0.1f, 0, 1), 0.0f);
    EXPECT_FLOAT_EQ(game::TreasureBoxHandler::RowOffset(0.1f, 0, 3), -0.1f);
    EXPECT_FLOAT_EQ(game::TreasureBoxHandler::RowOffset(0.1f, 2, 3), 0.1f);
    Ref<game::PVEControl::Rewards> listed = Control()->get_rewardList();
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->get_Count(), 2) << "the item of 3 and the item of 0, each once";
    // The listed entry keeps the full quantity although the field shows it as three separate
    // boxes.
    EXPECT_EQ(listed->get_Item(0)->get_Quantity(), 3);
    for (Ref<GameObject> box : *Boxes()->m_treasueBoxes)
        EXPECT_EQ(box->get_layer(), 28);

    // The wave's end: one opening sound, every box opened and removed.
    const size_t before = m_log->Messages().size();
    // The task is only built here and does nothing until Start. It must be asked for while boxes
    // are lying there, since an empty row yields null, as the last check shows.
    Ref<UlviBase::Task> opening = Boxes()->generateTreasureBoxCollectionTask();
    ASSERT_TRUE(opening);
    opening->Start();
    ASSERT_LT(FramesUntil([&] { return Boxes()->m_treasueBoxes->get_Count() == 0; }, 600), 600);
    // Only lines logged after the collection was prepared are counted, and four boxes must leave
    // just one of them.
    EXPECT_EQ(Lines({"CHEST_OPEN"}, before).size(), 1u);
    EXPECT_FALSE(Boxes()->generateTreasureBoxCollectionTask()) << "no box, no task";
}

TEST_F(QuestDropsTest, AFallenEnemysActionIndexIsResetWhileItsFriendsKeepTheirs)
{
    Ref<GameObject> fallen = FallenEnemy(0, {});
    Ref<GameObject> other = FallenEnemy(1, {});
    // FallenEnemy leaves each unit at 0 HP, so the friend is given HP again to count as standing.
    other->GetComponent<game::BattleUnitData>()->setHP(int32_t{50});
    fallen->GetComponent<game::BattleUnitControl>()->set_currentActionIndex(4);
    other->GetComponent<game::BattleUnitControl>()->set_currentActionIndex(3);
    KnockOut(fallen);
    Frames(3);
    // The fallen unit's index goes from 4 back to 1, not to 0.
    EXPECT_EQ(fallen->GetComponent<game::BattleUnitControl>()->get_currentActionIndex(), 1);
    EXPECT_EQ(other->GetComponent<game::BattleUnitControl>()->get_currentActionIndex(), 3);
    // With no rewards the list is not empty but null, so a reader has to test it before counting.
    EXPECT_FALSE(Control()->get_rewardList()) << "nothing to list";
    EXPECT_EQ(Control()->get_coinReward(), 0);
}

// The reward handlers beside the coins: each drops its items from the reward's prefab
// (the item folder's "ItemDrop", for units the configured path and the unit's rarity
// digit), flies them to its collection point at the wave's collection and books what
// arrives: coins into the counters, units and materials into the stage result; an
// evolution item and the plain handler book nothing.
TEST_F(QuestDropsTest, RewardHandlersDropTheirItemsAndBookWhatArrives)
{
    // Registers a prefab under a lower-case key, although the handlers' own paths have capitals
    // ("MorvaItems/ItemDrop"). The RewardDrop component is what run later reads the reward ID
    // from.
    auto item = [this](const char* key, const char* name) {
        Ref<GameObject> prefab = Make(name);
        prefab->AddComponent<game::RewardDrop>();
        Resource(key, prefab);
    };
    item("morvaitems/itemdrop", "ItemDrop");
    item("units/drop1", "Drop1");
    item("units/drop2", "Drop2");
    item("units/drop3", "Drop3");
    Ref<game::CameraHandler> cameras = Manager()->GetComponent<game::CameraHandler>();
    ASSERT_TRUE(cameras);
    Ref<game::PVEAssetLoadingService> loading = UlviBase::Service::Get<game::PVEAssetLoadingService>();
    Ref<game::StageResult> result = Player()->battleData->GetLastStageResult();
    // Drops `ids` from the fallen enemy, then collects them; the names of the items made.
    auto run = [&](const Ref<game::DropRewardHandler>& handler, std::vector<int32_t> ids) {
        Ref<GameObject> enemy = FallenEnemy(0, {});
        std::vector<std::string> names;
        for (int32_t id : ids)
        {
            // Each drop task is run to its end before the next begins, so m_dropItems holds the
            // items in the order of the ids.
            Ref<UlviBase::Task> drop = handler->generateDropTask(enemy, 1, id, id);
            drop->Start();
            FramesUntil([&] { return !drop->get_Running(); }, 300);
        }
        // Names and IDs have to be read before the collection, which empties this list. The name
        // is pushed first, so names.size() - 1 is the index of the current item.
        for (Ref<GameObject> made : *handler->m_dropItems)
        {
            names.push_back(objrt::ToUtf8(made->get_name()));
            EXPECT_EQ(made->GetComponent<game::RewardDrop>()->get_rewardID(), ids[names.size() - 1]);
        }
        Ref<UlviBase::Task> collection = VantaExtensions::CoroutineExtensions::StartTask(
            handler, handler->collectionFlow(game::UNIT_SIDE::PLAYER).Enumerator());
        // EXPECT is used because an ASSERT cannot return from a lambda that yields a value.
        EXPECT_LT(FramesUntil([&] { return !collection->get_Running(); }, 600), 600);
        EXPECT_EQ(handler->m_dropItems->get_Count(), 0) << "all removed at the end";
        Units()->removeUnit(enemy);
        return names;
    };
    // Baselines for the whole test: every later check is a difference from these, so bookings from
    // earlier runs stay included.
    const int32_t gold = game::BattleMenuHandler::S().UserCurrentGold, souls = game::BattleMenuHandler::S().UserCurrentSoul;
    const int32_t resultGold = result->gold;
    const uint32_t loaded = loading ? loading->m_coinReward : 0;
    Ref<game::CoinRewardHandler> coins = Manager()->AddComponent<game::CoinRewardHandler>();
    const size_t before = m_log->Messages().size();
    EXPECT_EQ(run(coins, {40}), (std::vector<std::string>{"ItemDrop(Clone)"}));
    EXPECT_EQ(objrt::ToUtf8(coins->m_spriteName), "item_gold");
    EXPECT_EQ(objrt::ToUtf8(coins->m_prefabName), "MorvaItems/ItemDrop");
    EXPECT_EQ(game::BattleMenuHandler::S().UserCurrentGold, gold + 40);
    EXPECT_EQ(result->gold, resultGold + 40);
    if (loading)
    {
        EXPECT_EQ(loading->m_coinReward, loaded + 40);
    }
    EXPECT_EQ(Lines({"=====drop reward collection flow=====1 1", "=====collect last===", "====collect reward coin===="},
                    before)
                  .size(),
              3u);
    EXPECT_EQ(coins->getCollectionPoint(), cameras->GetCoinCollectionPoint());

    Ref<game::UnitRewardHandler> units = Manager()->AddComponent<game::UnitRewardHandler>();
    units->m_prefabName = S("Units/drop");
    // The prefab is the configured path plus the rarity digit. Digits change after every 250 ids:
    // 250 still gives 1, 251 gives 2 and 501 gives 3, in line with the two RarityDigit checks
    // below.
    EXPECT_EQ(run(units, {250, 251, 501}),
              (std::vector<std::string>{"Drop1(Clone)", "Drop2(Clone)", "Drop3(Clone)"}));
    // Were the digit written back into the path, the second unit would look for "Units/drop12".
    EXPECT_EQ(objrt::ToUtf8(units->m_prefabName), "Units/drop") << "the configured path is kept";
    // One soul per unit collected, whatever its id: three units, three souls.
    EXPECT_EQ(game::BattleMenuHandler::S().UserCurrentSoul, souls + 3);
    ASSERT_TRUE(result->units);
    std::vector<int32_t> booked;
    for (int32_t id : *result->units)
        booked.push_back(id);
    // Only the last three entries are compared, as the list may hold units booked before this run.
    EXPECT_EQ(std::vector<int32_t>(booked.end() - 3, booked.end()), (std::vector<int32_t>{250, 251, 501}));
    EXPECT_EQ(units->getCollectionPoint(), cameras->GetItemCollectionPoint());
    EXPECT_EQ(game::UnitRewardHandler::RarityDigit(1), 1);
    EXPECT_EQ(game::UnitRewardHandler::RarityDigit(500), 2);

    Ref<game::MaterialRewardHandler> materials = Manager()->AddComponent<game::MaterialRewardHandler>();
    run(materials, {1003});
    // A material's sprite name is simply its id as text.
    EXPECT_EQ(objrt::ToUtf8(materials->m_spriteName), "1003");
    ASSERT_TRUE(result->material_ids);
    EXPECT_EQ(result->material_ids->get_Item(result->material_ids->get_Count() - 1), 1003);

    const int32_t materialCount = result->material_ids->get_Count();
    Ref<game::EvoRewardHandler> evo = Manager()->AddComponent<game::EvoRewardHandler>();
    run(evo, {2001});
    Ref<game::DropRewardHandler> plain = Manager()->AddComponent<game::DropRewardHandler>();
    plain->m_spriteName = S("plain");
    run(plain, {7});
    EXPECT_EQ(result->material_ids->get_Count(), materialCount) << "evolution items and plain rewards book nothing";
    // Still only the 40 from the coin run, and below it the three souls from the unit run:
    // materials, evolution items and plain rewards have moved neither counter.
    EXPECT_EQ(game::BattleMenuHandler::S().UserCurrentGold, gold + 40);
    EXPECT_EQ(game::BattleMenuHandler::S().UserCurrentSoul, souls + 3);
}
}
}
