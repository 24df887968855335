// A quest battle rolled from its dungeon's master data (the waves' battle groups
// by weight, their mobs by position, the drops and who carries them, in the
// fixed order of draws), an event battle taken from the server's start answer,
// and the enemies the dungeon screen shows.
#include "api/bindings/ApiBindings.h"
#include "game/data/player/units/UnitsTestSupport.h"
#include "game/data/records/MobGroupRecords.h"
#include "objrt/reflection.h"
#include "runtime/core/math/Random.h"

#include <optional>

namespace
{
using namespace units_test;
using game::BattleData;
using game::MobUnit;
using record_test::Raises;

// The engine's draws replayed from the same seed.
struct Replay
{
    explicit Replay(uint32_t seed) : generator(seed) {}
    // The upper bound is excluded: Range(2, 6) gives 2 to 5. The width is taken unsigned, so a
    // wide range does not overflow, but min must differ from max or the remainder divides by zero.
    // Range(0, 1) can give nothing but 0 and still uses up one draw.
    int32_t Range(int32_t min, int32_t max)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(min) +
                                    generator.Get() % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
    }
    // Both kinds of draw advance the same generator, so a replay has to make them in the same
    // order and number as the set-up does.
    float Value() { return generator.GetFloat(); }
    RandomGenerator generator;
};

// Mob kinds and drops of one wave: "kind[type,item x quantity,...]".
std::string Describe(const Ref<BattleData>& battle)
{
    // A bar opens each wave, and a mob's drops follow it directly: mob 21 at position 1 with three
    // of item 900 reads "| 21@1+900x3". A mob without drops shows just its kind and position.
    std::string text;
    for (Ref<game::WaveData> wave : *battle->waves)
    {
        text += "|";
        for (Ref<MobUnit> mob : *wave->mobUnits)
        {
            text += " " + std::to_string(mob->unit_id) + "@" + std::to_string(mob->position);
            for (Ref<game::RewardItem> item : *mob->reward_list)
                text += "+" + std::to_string(item->rw) + "x" + std::to_string(item->q);
        }
    }
    return text;
}

class BattleSetUpTest : public UnitsFixture
{
protected:
    void SetUp() override
    {
        UnitsFixture::SetUp();
        // Dungeon 5: wave 1 of two groups (weights 1 and 3), waves 2 and 3 of
        // one each; wave 3 holds the boss. Dungeon 6: no boss, one wave group
        // for each wave. Dungeon 7: no group for wave 2. Dungeon 8: waves of
        // mobs all with id 0, yet loot.
        Populate("dungeon_stats", Rows({{5, R"("mr": 50, "lr": 60, "tl": 61, "dt": 1)"},
                                        {6, R"("mr": 51, "lr": 60, "tl": 61, "dt": 1)"},
                                        {7, R"("mr": 52, "lr": 60, "dt": 1)"},
                                        {8, R"("mr": 53, "lr": 60, "dt": 1)"}}));
        // The weights of a wave's groups add up to the range of its draw. Dungeon 5 has 1 + 3 = 4
        // for wave 1 and 5 for each later wave; dungeon 6 has 2 for each of its waves.
        Populate("dungeon_battle_group",
                 Rows({{1, R"("gi": 50, "mq": 1, "ch": 1, "rl": 101)"}, {2, R"("gi": 50, "mq": 1, "ch": 3, "rl": 102)"},
                       {3, R"("gi": 50, "mq": 2, "ch": 5, "rl": 103)"}, {4, R"("gi": 50, "mq": 3, "ch": 5, "rl": 104)"},
                       {5, R"("gi": 51, "mq": 1, "ch": 2, "rl": 102)"}, {6, R"("gi": 51, "mq": 2, "ch": 2, "rl": 103)"},
                       {7, R"("gi": 51, "mq": 3, "ch": 2, "rl": 103)"}, {8, R"("gi": 52, "mq": 1, "ch": 2, "rl": 102)"},
                       {9, R"("gi": 52, "mq": 3, "ch": 2, "rl": 102)"}, {10, R"("gi": 53, "mq": 1, "ch": 2, "rl": 105)"},
                       {11, R"("gi": 53, "mq": 2, "ch": 2, "rl": 105)"}, {12, R"("gi": 53, "mq": 3, "ch": 2, "rl": 105)"}}));
        // Group 101 lists its mobs at positions 3, 1, 2 and one without a monster.
        Populate("mob_group_data",
                 Rows({{1, R"("gi": 101, "mp": 3, "mt": 1, "mi": 13)"}, {2, R"("gi": 101, "mp": 1, "mt": 1, "mi": 11)"},
                       {3, R"("gi": 101, "mp": 2, "mt": 1, "mi": 12)"}, {4, R"("gi": 101, "mp": 4, "mt": 1, "mi": 0)"},
                       {5, R"("gi": 102, "mp": 1, "mt": 1, "mi": 21)"}, {6, R"("gi": 103, "mp": 1, "mt": 2, "mi": 31)"},
                       {7, R"("gi": 103, "mp": 2, "mt": 1, "mi": 32)"}, {8, R"("gi": 104, "mp": 2, "mt": 3, "mi": 41)"},
                       {9, R"("gi": 104, "mp": 1, "mt": 1, "mi": 42)"}, {10, R"("gi": 105, "mp": 1, "mt": 1, "mi": 0)"}}));
        // Loot 60: always "2;5" of item 900, always boss-only item 901, never
        // (almost) item 902. Loot 61 for pass tickets: item 903.
        Populate("loot_data", Rows({{1, R"("ri": 60, "t": 2, "li": 900, "qr": "2;5", "ch": 100)"},
                                    {2, R"("ri": 60, "t": 2, "li": 901, "qr": "1;1", "ch": 100, "mt": "Boss")"},
                                    {3, R"("ri": 60, "t": 2, "li": 902, "qr": "1;1", "ch": 0)"},
                                    {4, R"("ri": 61, "t": 2, "li": 903, "qr": "0;0", "ch": 100)"}}));
        Populate("game_variables", Rows({{31, R"("v": "30")"}}));
    }
    // This reseeds the generator the set-up draws from, so it has to come right before the battle
    // is made. Any draw in between would shift all that follow.
    static void Seed(uint32_t seed) { ::ReseedScriptRandomForTests(seed); }
    // A seed whose first draw over 0..3 gives `wanted`.
    static uint32_t SeedDrawing(int32_t wanted)
    {
        // The search has no upper limit. It ends only for a value from 0 to 3; another value would
        // keep it running.
        for (uint32_t seed = 1;; ++seed)
            if (Replay(seed).Range(0, 4) == wanted)
                return seed;
    }
};

TEST_F(BattleSetUpTest, WavesChooseTheirGroupByWeightAndOrderMobsByPosition)
{
    struct Case
    {
        int32_t draw;
        const char* firstWave;
    };
    // Group 101 (weight 1) takes draw 0; group 102 (weight 3) draws 1 to 3.
    const Case cases[] = {{0, " 11@1 12@2 13@3"}, {1, " 21@1"}, {2, " 21@1"}, {3, " 21@1"}};
    for (const Case& c : cases)
    {
        Seed(SeedDrawing(c.draw));
        Ref<BattleData> battle = Player()->GetBattleForQuest(5u, false);
        ASSERT_EQ(battle->waves->get_Count(), 3);
        std::string first;
        for (Ref<MobUnit> mob : *battle->waves->get_Item(0)->mobUnits)
            first += " " + std::to_string(mob->unit_id) + "@" + std::to_string(mob->position);
        // The sort by position turns the listed 3, 1, 2 into 1, 2, 3, and the row at position 4 is
        // left out because its monster is 0.
        EXPECT_EQ(first, c.firstWave) << "draw " << c.draw;
        // A finished set-up also makes the battle the player's current one, the same object as the
        // one returned.
        EXPECT_EQ(Player()->battleData.Raw(), battle.Raw());
        EXPECT_EQ(battle->curr_wave, 1);
        EXPECT_FALSE(battle->get_IsCleared());
    }
}

TEST_F(BattleSetUpTest, AThreeWaveQuestFollowsTheDrawsInOrder)
{
    for (uint32_t seed : {7u, 1234u, 99991u})
    {
        // By hand: the groups of waves 1 to 3, the drop list, then per drop the
        // boss share, the receiver and the quantity.
        Replay replay(seed);
        int32_t first = replay.Range(0, 4);
        // Waves 2 and 3 have one group each, so the outcome is certain and is thrown away. The
        // draws still have to be made, because the set-up makes them too and the later draws would
        // otherwise not line up.
        replay.Range(0, 5);
        replay.Range(0, 5);
        std::vector<std::pair<uint32_t, int32_t>> mobs; // kind, position
        if (first < 1)
            mobs = {{11, 1}, {12, 2}, {13, 3}};
        else
            mobs = {{21, 1}};
        // Groups 103 and 104 give the same four mobs whichever group wave 1 has. Group 104 lists
        // 41 before 42, but by position 42 comes first, which puts the boss at the very end.
        mobs.insert(mobs.end(), {{31, 1}, {32, 2}, {42, 1}, {41, 2}});
        std::vector<std::string> drops(mobs.size());
        struct Loot
        {
            uint32_t item;
            int32_t chance, min, max;
            bool bossOnly;
        };
        std::vector<Loot> dropped;
        // All three drop chances are drawn before any drop is handed out. Drawing a chance and
        // then placing that drop at once would use the draws in another order and give other
        // results.
        for (const Loot& loot : {Loot{900, 100, 2, 5, false}, Loot{901, 100, 1, 1, true}, Loot{902, 0, 1, 1, false}})
            if (replay.Value() <= loot.chance / 100.0f)
                dropped.push_back(loot);
        const std::size_t boss = mobs.size() - 1;
        for (const Loot& loot : dropped)
        {
            // The draw stands on the left so that it happens for a boss-only item as well. With
            // the two sides swapped, || would skip it for item 901 and shift the draws after it.
            bool toBoss = replay.Value() <= 0.3f || loot.bossOnly;
            // Choosing the boss costs a draw too, from a range of one, and the comma then discards
            // it. Otherwise the receiver is drawn from the mobs of all waves, the boss included,
            // so an item can still reach the boss this way.
            std::size_t receiver = toBoss ? (replay.Range(0, 1), boss) : static_cast<std::size_t>(replay.Range(0, int32_t(mobs.size())));
            // The upper bound is excluded, so 1 is added to make the maximum possible: "2;5" is
            // drawn as Range(2, 6).
            int32_t quantity = replay.Range(loot.min, loot.max + 1);
            drops[receiver] += "+" + std::to_string(loot.item) + "x" + std::to_string(quantity);
        }
        std::string expected;
        std::size_t at = 0;
        // Wave 1 has three mobs with group 101 and one with group 102; the others have two. The
        // index runs on across the waves, because the receivers were numbered over the whole
        // battle.
        for (std::size_t wave : {first < 1 ? 3u : 1u, 2u, 2u})
        {
            expected += "|";
            for (std::size_t i = 0; i < wave; ++i, ++at)
                expected += " " + std::to_string(mobs[at].first) + "@" + std::to_string(mobs[at].second) + drops[at];
        }
        // The replay has a generator of its own, so working out the expectation has not touched
        // the one seeded here.
        Seed(seed);
        Ref<BattleData> battle = Player()->GetBattleForQuest(5u, false);
        EXPECT_EQ(Describe(battle), expected) << "seed " << seed;
        // Every mob once in the battle's list, wave 1 first.
        EXPECT_EQ(battle->m_waveMobList->get_Count(), static_cast<int32_t>(mobs.size()));
    }
}

TEST_F(BattleSetUpTest, WithoutBossesNoShareIsDrawn)
{
    const uint32_t seed = 4242;
    Replay replay(seed);
    replay.Range(0, 2);
    replay.Range(0, 2);
    replay.Range(0, 2);
    // The mobs of the three waves in one row: 21, then 31 and 32 twice, since waves 2 and 3 both
    // use group 103. Mob 31 has type 2 and does not count as a boss.
    const std::vector<uint32_t> kinds = {21, 31, 32, 31, 32};
    std::vector<std::string> drops(kinds.size());
    std::vector<std::pair<uint32_t, std::pair<int32_t, int32_t>>> dropped;
    if (replay.Value() <= 1.0f)
        dropped.push_back({900, {2, 5}});
    if (replay.Value() <= 1.0f)
        dropped.push_back({901, {1, 1}});
    if (replay.Value() <= 0.0f)
        dropped.push_back({902, {1, 1}});
    // With no boss in the battle the share is not drawn at all, so each drop takes two draws
    // instead of three. The boss-only item 901 is then spread among the ordinary mobs like any
    // other.
    for (const auto& [item, range] : dropped)
    {
        // The receiver has its own statement so that it is drawn before the quantity. Within one
        // expression the order of the two draws would be less plain to see.
        int32_t receiver = replay.Range(0, 5);
        drops[receiver] += "+" + std::to_string(item) + "x" + std::to_string(replay.Range(range.first, range.second + 1));
    }
    std::string expected = "| 21@1" + drops[0] + "| 31@1" + drops[1] + " 32@2" + drops[2] + "| 31@1" + drops[3] +
                           " 32@2" + drops[4];
    Seed(seed);
    EXPECT_EQ(Describe(Player()->GetBattleForQuest(6u, false)), expected);

    // A pass ticket rolls the ticket loot: "0;0" gives quantity 0.
    Seed(seed);
    Ref<BattleData> ticket = Player()->GetBattleForQuest(6u, true);
    std::string text = Describe(ticket);
    // A quantity of 0 does not take the item away; the mob still carries it with 0. The absence of
    // item 900 shows that the ticket loot replaces the usual loot instead of adding to it.
    EXPECT_NE(text.find("+903x0"), std::string::npos) << text;
    EXPECT_EQ(text.find("+900"), std::string::npos) << text;
}

TEST_F(BattleSetUpTest, TheBossShareDecidesAtItsBound)
{
    // The bound itself still goes to the boss, so a draw equal to the share of 0.3 counts. A
    // boss-only item goes there whatever the draw.
    EXPECT_TRUE(BattleData::GoesToBoss(0.3f, 0.3f, false));
    EXPECT_FALSE(BattleData::GoesToBoss(0.31f, 0.3f, false));
    EXPECT_TRUE(BattleData::GoesToBoss(0.31f, 0.3f, true));
    EXPECT_TRUE(BattleData::GoesToBoss(1.0f, 0.3f, true));
}

TEST_F(BattleSetUpTest, AFailedSetUpNamesTheDungeonAndKeepsTheCurrentBattle)
{
    Ref<BattleData> current = Player()->GetBattleForQuest(5u, false);
    // Only an InvalidOperationException is turned into its text. Another kind of exception would
    // leave the helper and fail the test, and a set-up that succeeds gives "no error".
    auto message = [&](uint32_t dungeon) {
        try
        {
            Player()->GetBattleForQuest(dungeon, false);
        }
        catch (const objrt::Thrown<System::InvalidOperationException>& e)
        {
            return objrt::ToUtf8(e.Object()->get_Message());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(7), "Dungeon 7 has no battle group to choose for wave 2.");
    // The 1 is the id of the loot row, not of its item 900. With a chance of 100 the row does
    // drop, but the mobs with monster 0 are left out, so there is nobody to receive it.
    EXPECT_EQ(message(8), "Dungeon 8 drops loot 1 but waves 1 to 3 hold no enemy to carry it.");
    EXPECT_EQ(message(9), "No dungeon_stats record 9.");
    // The player's battle is replaced only once a set-up has succeeded, so after three failures it
    // is still the same object.
    EXPECT_EQ(Player()->battleData.Raw(), current.Raw());
}

TEST_F(BattleSetUpTest, AnEventBattleTakesTheServersWaves)
{
    Ref<game::MEventStartData> start = objrt::New<game::MEventStartData>();
    start->location_id = 5;
    // The server sends the wave already finished, so the battle goes on with the next: 1 becomes
    // 2.
    start->current_wave = 1;
    start->battle_data = objrt::New<game::Waves>();
    Ref<game::WaveData> wave = objrt::New<game::WaveData>();
    Ref<MobUnit> shown = objrt::New<MobUnit>();
    shown->unit_id = 70;
    shown->gmi = 3;
    shown->setDropReward(2, 905, 4);
    Ref<MobUnit> hidden = objrt::New<MobUnit>();
    hidden->gmi = 4;
    Ref<MobUnit> ungrouped = objrt::New<MobUnit>();
    ungrouped->gmi = 99;
    wave->AddMobUnit(shown);
    wave->AddMobUnit(hidden);
    wave->AddMobUnit(ungrouped);
    wave->bossUnits = objrt::New<game::BossUnits>();
    wave->bossUnits->Add(objrt::New<game::BossUnit>());
    start->battle_data->Add(wave);
    Populate("mob_group", Rows({{3, R"("ico": 1)"}, {4, R"("ico": 0)"}}));
    // Even an empty history record is enough for the quest to count as cleared.
    Player()->SavePlayerHistory(String::NewUtf8("level_stats"), 5u, objrt::New<UlviBase::Dict>());

    Ref<BattleData> battle = Player()->GetBattleForQuest(start, nullptr, nullptr);
    EXPECT_EQ(battle->curr_wave, 2);
    EXPECT_EQ(battle->qid, 5u);
    // The battle uses the server's wave list itself, not a copy, so a change made through one is
    // seen through the other. No separate mob list is built for an event.
    EXPECT_EQ(battle->waves.Raw(), start->battle_data.Raw());
    EXPECT_FALSE(battle->m_waveMobList);
    EXPECT_TRUE(battle->get_IsCleared());
    EXPECT_EQ(shown->reward_list->get_Item(0)->q, 4);
    // Shown: the mob whose group shows an icon and the one without a group record.
    Ref<game::WaveData> display = battle->GetUnitsToDisplay();
    ASSERT_TRUE(display->mobUnits);
    // The middle mob drops out because its group has "ico" 0. Group 99 has no record to say so,
    // and its mob is kept; the order of the wave is kept as well.
    EXPECT_EQ(display->mobUnits->get_Count(), 2);
    EXPECT_EQ(display->mobUnits->get_Item(0).Raw(), shown.Raw());
    EXPECT_EQ(display->mobUnits->get_Item(1).Raw(), ungrouped.Raw());
    EXPECT_FALSE(display->bossUnits);
    EXPECT_FALSE(objrt::New<game::BossUnit>()->GetMobGroup());
    // A battle without waves gives no display wave at all, so the caller has to check for null.
    EXPECT_FALSE(objrt::New<BattleData>()->GetUnitsToDisplay());
}

// A boss finds its record in "boss_group", a mob in "mob_group".
class BossGroupLookUpTest : public BattleSetUpTest
{
};

TEST_F(BossGroupLookUpTest, ABossFindsItsBossGroup)
{
    // Both tables have a record 7, with mob ids 70 and 71, so the id found tells which table was
    // searched.
    Populate("boss_group", Rows({{7, R"("mob_id": 70, "ico": 1)"}}));
    Populate("mob_group", Rows({{7, R"("mob_id": 71)"}}));
    Ref<game::BossUnit> boss = objrt::New<game::BossUnit>();
    boss->gmi = 7;
    Ref<game::MMobGroup> group = boss->GetMobGroup();
    ASSERT_TRUE(group);
    // The result is typed as the common group record, but the object behind it is the boss's own
    // kind.
    EXPECT_TRUE(group.Is<game::MBossGroup>());
    EXPECT_EQ(group->get_MobId(), 70u);
    EXPECT_TRUE(group->get_DisplayIcon());
    // Changing the id changes the answer at once, so the group found before is not kept. Id 8 is
    // in neither table and gives null.
    boss->gmi = 8;
    EXPECT_FALSE(boss->GetMobGroup());
    Ref<MobUnit> mob = objrt::New<MobUnit>();
    mob->gmi = 7;
    ASSERT_TRUE(mob->GetMobGroup());
    EXPECT_EQ(mob->GetMobGroup()->get_MobId(), 71u);
}

// The battle's operations that the battle flow reaches by name.
class BattleDataByNameTest : public BattleSetUpTest
{
};

TEST_F(BattleDataByNameTest, TheBattleFlowFindsItsOperationsByName)
{
    const objrt::ClassInfo* battle = objrt::ClassOf<BattleData>();
    // The names are plain text that the compiler can't check against the class. Renaming one of
    // these methods would still build and fail only when the battle flow looks it up.
    for (const char* method : {"ComboActivated", "GetLevelStats", "GetParentZone", "IsAlreadyRewarded"})
        EXPECT_NE(objrt::reflection::FindMethod(battle, method), nullptr) << method;
    Ref<BattleData> data = objrt::New<BattleData>();
    // A battle that has been given no quest answers null for both records instead of raising an
    // error.
    EXPECT_FALSE(data->GetLevelStats());
    EXPECT_FALSE(data->GetParentZone());
}
}
