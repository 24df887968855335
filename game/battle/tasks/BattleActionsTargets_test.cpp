// The battle's target rules on two code-built squads of six slots each.
#include "api/bindings/ApiBindings.h"
#include "game/battle/tasks/TasksTestSupport.h"

#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PlayerUnitControl.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/formulas/BattleStrategy.h"
#include "api/services/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using game::PROC_TARGET_TYPE;
using game::UNIT_SIDE;
using objrt::Ref;
namespace VE = VantaEngine;
using Units = game::BattleUnitHandler::Units;

int32_t Flags(std::initializer_list<PROC_TARGET_TYPE> flags)
{
    int32_t bits = 0;
    for (PROC_TARGET_TYPE flag : flags)
        bits |= static_cast<int32_t>(flag);
    return bits;
}

class BattleActionsTargetsTest : public game_test::TasksFixture
{
protected:
    void SetUp() override
    {
        TasksFixture::SetUp();
        ::ReseedScriptRandomForTests(165);
        // A game loader with empty master data (the units read their game variables).
        Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        UlviBase::GameLoader::set_Instance(loader);
        m_loader = objrt::Handle<UlviBase::GameLoader>(loader);
        UlviBase::Service::Init();
        m_manager = objrt::Handle<VE::GameObject>(Unit("manager", VantaEngine::Vector3::get_zero()));
        m_manager.Target()->AddComponent<game::BattleUnitHandler>();
        Step();
    }
    void TearDown() override
    {
        m_manager.Reset();
        UlviBase::GameLoader::set_Instance(nullptr);
        m_loader.Reset();
        TasksFixture::TearDown();
    }
    Ref<game::BattleUnitHandler> Handler() { return m_manager.Target()->GetComponent<game::BattleUnitHandler>(); }
    // A unit of the side in the slot with the HP given (of 100) and no MP.
    Ref<VE::GameObject> Add(UNIT_SIDE side, int slot, int hp = 100, int mp = 0,
                            game::ELEMENT_TYPE element = game::ELEMENT_TYPE::FIRE)
    {
        std::string name = (side == UNIT_SIDE::PLAYER ? "P" : "E") + std::to_string(slot);
        battle_units_test::Stats stats;
        stats.element = element;
        Ref<game::BattleUnitData> data = battle_units_test::MakeUnit(stats, name.c_str());
        data->set_unitSide(side);
        data->set_formationIndex(slot);
        data->setHP(int32_t{hp});
        data->setMP(int32_t{mp});
        Ref<VE::GameObject> unit = data->get_gameObject();
        Ref<game::BattleUnitControl> control =
            side == UNIT_SIDE::PLAYER ? Ref<game::BattleUnitControl>(unit->AddComponent<game::PVEPlayerUnitControl>())
                                      : Ref<game::BattleUnitControl>(unit->AddComponent<game::PVEMobUnitControl>());
        control->set_battleManager(m_manager.Target());
        Handler()->getUnitMap(side)->set_Item(slot, unit);
        return unit;
    }
    static std::vector<std::string> Names(const Ref<Units>& units)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < units->get_Count(); ++i)
            names.push_back(objrt::ToUtf8(units->get_Item(i)->get_name()));
        return names;
    }
    using V = std::vector<std::string>;

    objrt::Handle<VE::GameObject> m_manager;
    objrt::Handle<UlviBase::GameLoader> m_loader;
};

// The flags join in their fixed order, each unit once, the owner last.
TEST_F(BattleActionsTargetsTest, FlagsJoinInTheirOrder)
{
    Ref<VE::GameObject> owner = Add(UNIT_SIDE::PLAYER, 2);
    Add(UNIT_SIDE::PLAYER, 3, 40);
    Add(UNIT_SIDE::OPPONENT, 0, 50);
    Add(UNIT_SIDE::OPPONENT, 1, 20);
    Add(UNIT_SIDE::OPPONENT, 3, 10);
    Step();
    using P = PROC_TARGET_TYPE;
    struct Case
    {
        int32_t flags;
        V expected;
    };
    const std::vector<Case> cases = {
        {Flags({P::ENEMY_FRONT, P::SELF}), {"E0", "P2"}},
        // The lowest HP enemy is listed before the front one (its flag comes later in the order).
        {Flags({P::ENEMY_LOWEST_HP, P::ENEMY_FRONT}), {"E0", "E3"}},
        {Flags({P::ENEMY_LOWEST_HP, P::ENEMY_MID}), {"E3"}},
        {Flags({P::ENEMY_HIGHEST_HP}), {"E0"}},
        {Flags({P::ALLY_LOWEST_HP, P::SELF}), {"P3", "P2"}},
        {Flags({P::ENEMY_ROW}), {"E0"}},
        {Flags({P::SELF}), {"P2"}},
        {0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(Handler()->getTarget(owner, c.flags, false, false)), c.expected) << c.flags;
}

// The front column of two: the one in the owner's row; knocked out: the next column.
TEST_F(BattleActionsTargetsTest, ColumnsAndRows)
{
    Ref<VE::GameObject> odd = Add(UNIT_SIDE::PLAYER, 3);
    Ref<VE::GameObject> even = Add(UNIT_SIDE::PLAYER, 2);
    Ref<VE::GameObject> e0 = Add(UNIT_SIDE::OPPONENT, 0);
    Ref<VE::GameObject> e1 = Add(UNIT_SIDE::OPPONENT, 1);
    Add(UNIT_SIDE::OPPONENT, 4);
    Step();
    Ref<game::BattleUnitHandler> h = Handler();
    EXPECT_EQ(Names(h->getFrontTarget(odd, false, false, false)), V{"E1"});
    EXPECT_EQ(Names(h->getFrontTarget(even, false, false, false)), V{"E0"});
    EXPECT_EQ(Names(h->getFrontTarget(even, false, true, false)), (V{"E0", "E1"}));
    EXPECT_EQ(Names(h->getBackTarget(even, false, false, false)), V{"E4"});
    EXPECT_EQ(Names(h->getMiddleTarget(even, false, false, false)), V{"E4"});
    e0->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
    e1->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
    EXPECT_EQ(Names(h->getFrontTarget(even, false, false, false)), V{"E4"});
    // A knocked-out ally is returned only when asked for.
    odd->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
    EXPECT_EQ(Names(h->getMiddleTarget(even, true, true, false)), V{"P2"});
    EXPECT_EQ(Names(h->getMiddleTarget(even, true, true, true)), (V{"P2", "P3"}));
    // The middle rule never looks at the front column.
    Ref<game::BattleUnitData> back = h->getUnitFromFormationIndex(UNIT_SIDE::OPPONENT, 4)->GetComponent<game::BattleUnitData>();
    back->setHP(int32_t{0});
    EXPECT_TRUE(Names(h->getMiddleTarget(even, false, false, false)).empty());
}

// Extreme values: one unit; equal values: the lower slot.
TEST_F(BattleActionsTargetsTest, ExtremesAndTies)
{
    Ref<VE::GameObject> owner = Add(UNIT_SIDE::PLAYER, 0);
    Add(UNIT_SIDE::OPPONENT, 0, 10, 5);
    Add(UNIT_SIDE::OPPONENT, 1, 30, 5);
    Add(UNIT_SIDE::OPPONENT, 2, 20, 5);
    Add(UNIT_SIDE::OPPONENT, 5, 30, 9);
    Step();
    Ref<game::BattleUnitHandler> h = Handler();
    EXPECT_EQ(Names(h->getTargetWithComparer<game::SortUnitByHighestHP>(owner, false, false)), V{"E1"});
    EXPECT_EQ(Names(h->getTargetWithComparer<game::SortUnitByLowestHP>(owner, false, false)), V{"E0"});
    EXPECT_EQ(Names(h->getTargetWithComparer<game::SortUnitByLowestMP>(owner, false, false)), V{"E0"});
    EXPECT_EQ(Names(h->getTargetWithComparer<game::SortUnitByHighestMP>(owner, false, false)), V{"E5"});
    EXPECT_EQ(Names(h->getTargetWithComparer<game::SortUnitByHighestHP>(owner, true, false)), V{"P0"});
}

// Random picks: the element rule without an advantage, the taunt and the random target.
TEST_F(BattleActionsTargetsTest, RandomPicks)
{
    Ref<VE::GameObject> owner = Add(UNIT_SIDE::PLAYER, 0);
    Ref<game::BattleUnitHandler> h = Handler();
    EXPECT_FALSE(h->getRandomTarget(owner)); // only the owner
    EXPECT_TRUE(h->getCounterElementTargetList(owner)->get_Count() == 0);
    Add(UNIT_SIDE::OPPONENT, 0);
    Add(UNIT_SIDE::OPPONENT, 1);
    Step();
    EXPECT_EQ(h->getCounterElementTargetList(owner)->get_Count(), 1); // all of one element: a random one
    EXPECT_TRUE(h->getTauntingTarget(owner, false)->get_Count() == 0);
    for (int i = 0; i < 20; ++i)
    {
        Ref<VE::GameObject> pick = h->getRandomTarget(owner);
        ASSERT_TRUE(pick);
        EXPECT_FALSE(objrt::ReferenceEquals(pick, owner));
    }
}

// The row and element rules keep the opponents in the order the control lists them (the
// order the units entered the side's map, not their slots'), and every call answers a
// list of its own.
TEST_F(BattleActionsTargetsTest, RowAndElementPicksKeepTheOpponentListsOrder)
{
    using E = game::ELEMENT_TYPE;
    const E elements[] = {E::EARTH, E::AIR, E::FIRE, E::WATER};
    std::vector<Ref<VE::GameObject>> owners;
    for (int slot = 0; slot < 4; ++slot)
        owners.push_back(Add(UNIT_SIDE::PLAYER, slot, 100, 0, elements[slot]));
    // An owner without an element beats nobody.
    owners.push_back(Add(UNIT_SIDE::PLAYER, 4, 100, 0, E::NONE));
    const int opponentSlots[] = {3, 0, 5, 2};
    std::vector<Ref<VE::GameObject>> opponents;
    for (int i = 0; i < 4; ++i)
        opponents.push_back(Add(UNIT_SIDE::OPPONENT, opponentSlots[i], 100, 0, elements[i]));
    Step();
    Ref<game::BattleUnitHandler> h = Handler();
    Ref<VE::GameObject> odd = owners[1], even = owners[2];

    EXPECT_EQ(Names(h->getRowTargetList(odd)), (V{"E3", "E5"}));
    EXPECT_EQ(Names(h->getRowTargetList(even)), (V{"E0", "E2"}));
    // A list cut by one caller is not the next caller's.
    h->getRowTargetList(odd)->Clear();
    EXPECT_EQ(Names(h->getTarget(odd, Flags({PROC_TARGET_TYPE::ENEMY_ROW}), false, false)), (V{"E3", "E5"}));
    // An empty row of the owner's parity gives the other row, knocked-out units left out.
    opponents[0]->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
    opponents[2]->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
    EXPECT_EQ(Names(h->getRowTargetList(odd)), (V{"E0", "E2"}));
    EXPECT_EQ(Names(h->getRowTargetList(even)), (V{"E0", "E2"}));
    opponents[1]->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
    opponents[3]->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
    EXPECT_TRUE(Names(h->getRowTargetList(odd)).empty());
    for (int i = 0; i < 4; ++i)
        opponents[static_cast<size_t>(i)]->GetComponent<game::BattleUnitData>()->setHP(int32_t{100});

    // The element rule: the first opponent in list order the owner's element beats,
    // else one drawn from all of them with a single Random.Range (0, count).
    Ref<game::BattleStrategy> strategy = UlviBase::Service::Get<game::BattleStrategy>();
    strategy->m_elementBonus = 20.0f;
    int advantaged = 0, drawn = 0;
    for (const Ref<VE::GameObject>& owner : owners)
    {
        const E own = owner->GetComponent<game::BattleUnitData>()->get_elementType();
        std::string expected;
        for (const Ref<VE::GameObject>& unit : opponents)
            if (expected.empty() &&
                strategy->calculateElementCorrelation(own, unit->GetComponent<game::BattleUnitData>()->get_elementType()) >
                    1.0f)
                expected = objrt::ToUtf8(unit->get_name());
        SCOPED_TRACE(objrt::ToUtf8(owner->get_name()));
        if (expected.empty())
        {
            ::ReseedScriptRandomForTests(7);
            expected = objrt::ToUtf8(opponents[static_cast<size_t>(VE::Random::Range(0, 4))]->get_name());
            ::ReseedScriptRandomForTests(7);
            ++drawn;
        }
        else
            ++advantaged;
        EXPECT_EQ(Names(h->getCounterElementTargetList(owner)), V{expected});
        EXPECT_EQ(Names(h->getTarget(owner, Flags({PROC_TARGET_TYPE::COUNTER_ELEMENT}), false, false)).size(), 1u);
    }
    // Both branches were taken.
    EXPECT_GT(advantaged, 0);
    EXPECT_GT(drawn, 0);
}
}
