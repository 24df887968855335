// Applying a summon answer to the player in one step: what is paid, the shards an
// owned unit becomes, the duplicate map, the tutorial's settings, the sequence number
// and the one upload.
#include "tests/summon/SummonTestSupport.h"

namespace summon_test
{
namespace
{
using game::GachaAnimationType;

class ApplyTest : public SummonFixture
{
protected:
    void SetUp() override
    {
        SummonFixture::SetUp();
        if (HasFatalFailure())
            return;
        Player()->AddGold(15000 - Player()->GetGold());
        Player()->set_premium_currency(500);
        m_Scene = objrt::Handle<GachaScreenSceneHandler>(MakeScene());
    }
    void TearDown() override
    {
        m_Scene.Reset();
        SummonFixture::TearDown();
    }
    Ref<GachaScreenSceneHandler> Scene() { return m_Scene.Target(); }
    objrt::Handle<GachaScreenSceneHandler> m_Scene;
};

TEST_F(ApplyTest, OnlyAPaidSummonTakesItsGoldAndTheGemsStayAsTheServerLeftThem)
{
    struct Case
    {
        const char* what;
        GachaAnimationType animation;
        bool free;
        int kind;
        uint32_t gold;
    };
    const Case cases[] = {
        {"free single", GachaAnimationType::SINGLE, true, 1, 15000},
        {"paid single", GachaAnimationType::SINGLE, false, 1, 14000},
        {"multiple with the free flag", GachaAnimationType::MULTIPLE, true, 1, 14000},
        {"premium single", GachaAnimationType::SINGLE, false, 2, 15000},
        {"epic multiple", GachaAnimationType::MULTIPLE, false, 3, 15000},
    };
    int sequence = 0;
    for (const Case& c : cases)
    {
        Player()->AddGold(15000 - Player()->GetGold());
        Ref<GachaScreenSceneHandler> h = Scene();
        h->m_multipleGachaType = c.animation;
        h->m_isSelectedGachaFree = c.free;
        g_Uploads = 0;
        ASSERT_TRUE(h->ApplyGachaResult(Answer(c.kind, {{3913, 5, 100}}, 1000, 300))) << c.what;
        EXPECT_EQ(Player()->GetGold(), c.gold) << c.what;
        EXPECT_EQ(Player()->get_premium_currency(), 500) << c.what;
        EXPECT_EQ(Player()->get_gacha_seq(), ++sequence) << c.what;
        EXPECT_EQ(g_Uploads, 1) << c.what;
        EXPECT_TRUE(Player()->get_IsDirty()) << c.what;
    }
    EXPECT_FALSE(Scene()->ApplyGachaResult(nullptr));
    EXPECT_EQ(Player()->get_gacha_seq(), sequence) << "no answer: nothing applied";
}

TEST_F(ApplyTest, OwnedUnitsBecomeTheirRaritysShardsAndANewUnitTwiceBecomesAUnitThenShards)
{
    for (uint32_t id : {3913u, 3914u, 3915u})
        Player()->AddUnit(id, true, true);
    Ref<GachaScreenSceneHandler> h = Scene();
    h->m_multipleGachaType = GachaAnimationType::MULTIPLE;
    Ref<game::GachaResponse> answer =
        Answer(1, {{3913, 1, 1}, {3914, 1, 1}, {3915, 1, 1}, {3916, 1, 1}, {3916, 1, 1}, {3901, 2, 4}});
    Ref<GachaScreenSceneHandler::ShardMap> map = h->ApplyGachaResult(answer);
    ASSERT_TRUE(map);
    struct Expect
    {
        uint32_t id;
        int32_t mapped;
        int32_t shards;
        bool acquired;
    };
    for (const Expect& e : {Expect{3913, 7, 7, true}, Expect{3914, 18, 18, true}, Expect{3915, 30, 30, true},
                            Expect{3916, 30, 30, true}, Expect{3901, 4, 4, false}})
    {
        int32_t mapped = -1;
        EXPECT_TRUE(map->TryGetValue(e.id, mapped)) << e.id;
        EXPECT_EQ(mapped, e.mapped) << e.id;
        Ref<game::Unit> unit = Player()->GetUnitByMetaId(e.id);
        ASSERT_TRUE(unit) << e.id;
        EXPECT_EQ(unit->shard_count, e.shards) << e.id;
        EXPECT_EQ(static_cast<bool>(unit->is_aquired), e.acquired) << e.id;
    }
    EXPECT_EQ(map->get_Count(), 5);
    std::vector<bool> fresh;
    for (int32_t i = 0; i < answer->gacha_items->get_Count(); ++i)
        fresh.push_back(answer->gacha_items->get_Item(i)->get_IsNewItem());
    // Owned without shards: new shards; the second 3916 is a copy of the unit this result
    // made new, so it is not new again.
    EXPECT_EQ(fresh, (std::vector<bool>{true, true, true, true, false, true}));
    // A second summon of an owned unit that has shards now is not new.
    Ref<game::GachaResponse> again = Answer(1, {{3913, 1, 1}});
    h->ApplyGachaResult(again);
    EXPECT_FALSE(again->gacha_items->get_Item(0)->get_IsNewItem());
    EXPECT_EQ(Player()->GetUnitByMetaId(3913)->shard_count, 14);

    // Shards of kinds the player holds go to the unit held, a shard holder's and an
    // owned unit's alike, and are not new; no unit is added.
    const int32_t units = Player()->GetAllUnits()->get_Count();
    Ref<game::GachaResponse> shards = Answer(1, {{3901, 2, 3}, {3914, 2, 2}});
    Ref<GachaScreenSceneHandler::ShardMap> added = h->ApplyGachaResult(shards);
    ASSERT_TRUE(added);
    for (const Expect& e : {Expect{3901, 3, 7, false}, Expect{3914, 2, 20, true}})
    {
        int32_t mapped = -1;
        EXPECT_TRUE(added->TryGetValue(e.id, mapped)) << e.id;
        EXPECT_EQ(mapped, e.mapped) << e.id;
        EXPECT_EQ(Player()->GetUnitByMetaId(e.id)->shard_count, e.shards) << e.id;
        EXPECT_EQ(static_cast<bool>(Player()->GetUnitByMetaId(e.id)->is_aquired), e.acquired) << e.id;
    }
    EXPECT_FALSE(shards->gacha_items->get_Item(0)->get_IsNewItem());
    EXPECT_FALSE(shards->gacha_items->get_Item(1)->get_IsNewItem());
    EXPECT_EQ(Player()->GetAllUnits()->get_Count(), units);
}

class SummonNewMarksTest : public ApplyTest
{
};

// A ten-summon with two copies of each of two units the player did not own, and units owned
// or held as shards before: only the first copy of a unit the player did not own is new.
TEST_F(SummonNewMarksTest, OnlyTheFirstCopyOfAUnitNotOwnedIsNew)
{
    Player()->AddUnit(3913, true, true);
    Player()->AddUnitShard(3914, 2);
    Ref<GachaScreenSceneHandler> h = Scene();
    h->m_multipleGachaType = GachaAnimationType::MULTIPLE;
    Ref<game::GachaResponse> answer = Answer(1, {{3916, 1, 1}, {3915, 1, 1}, {3916, 1, 1}, {3913, 1, 1}, {3913, 1, 1},
                                                 {3915, 1, 1}, {3914, 1, 1}, {3918, 2, 2}, {3918, 2, 1}, {3916, 2, 1}});
    ASSERT_TRUE(h->ApplyGachaResult(answer));
    std::vector<bool> fresh;
    for (int32_t i = 0; i < answer->gacha_items->get_Count(); ++i)
        fresh.push_back(answer->gacha_items->get_Item(i)->get_IsNewItem());
    // 3916 and 3915 twice: the first of each, and 3916's shards after it are no new unit.
    // 3913 owned without shards: its first shards are new, the next are not. 3914 held as
    // shards, now the unit: new. 3918's shards twice: the first.
    EXPECT_EQ(fresh, (std::vector<bool>{true, true, false, true, false, false, true, true, false, false}));
}

TEST_F(ApplyTest, AnUnknownUnitIsLoggedAndTheRestIsApplied)
{
    vanta::test::LogCapture log;
    Ref<GachaScreenSceneHandler> h = Scene();
    Ref<game::GachaResponse> answer = Answer(1, {{999999, 1, 1}, {3916, 1, 1}, {4101, 3, 2}, {7, 5, 100}});
    answer->gacha_type->cr = 250;
    answer->gacha_type->sr = 30;
    const int32_t social = Player()->social_currency;
    h->m_isSelectedGachaFree = true;
    ASSERT_TRUE(h->ApplyGachaResult(answer));
    EXPECT_EQ(Logged(log, "[GachaScreenSceneHandler] - Unit is null ID : 999999"), 1);
    EXPECT_FALSE(Player()->GetUnitByMetaId(999999));
    EXPECT_TRUE(Player()->IsUnitExist(3916, game::UnitType::FULL_UNIT));
    EXPECT_TRUE(Player()->IsMaterialItemExist(4101));
    EXPECT_FALSE(answer->gacha_items->get_Item(0)->get_IsNewItem());
    EXPECT_TRUE(answer->gacha_items->get_Item(2)->get_IsNewItem());
    EXPECT_EQ(Player()->GetGold(), 15250u) << "free: no payment, the record's gold reward";
    EXPECT_EQ(Player()->social_currency, social + 30);
}

TEST_F(ApplyTest, TheTutorialSettingOfTheStageIsWrittenAlone)
{
    struct Case
    {
        int stage;
        int regular, premium;
    };
    Ref<GachaScreenSceneHandler> h = Scene();
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 0, 1}})
    {
        Player()->SaveSetting(S("tutorial_reg_gacha_claim"), 0);
        Player()->SaveSetting(S("tutorial_premium_gacha_claim"), 0);
        TutorialStage(c.stage);
        h->ApplyGachaResult(Answer(1, {}));
        EXPECT_EQ(Player()->GetSetting(S("tutorial_reg_gacha_claim")), c.regular) << c.stage;
        EXPECT_EQ(Player()->GetSetting(S("tutorial_premium_gacha_claim")), c.premium) << c.stage;
    }
}
}
}
