// Projectiles on the virtual clock: where each kind aims, the arrow's flight and
// hits, the meteor's height on the target and the volley's landing times.
#include "game/battle/presentation/Projectiles.h"
#include "game/battle/tasks/TasksTestSupport.h"

#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/OneAttack.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/UnitSizeTestSupport.h"
#include "game/battle/tasks/TaskPool.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <vector>

namespace game_test
{
namespace
{
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

// Drives the projectiles through the same sequence a battle uses: initFactory binds an owner and
// its attacks, then the pre-movement, movement and damage tasks run one after another on a clock
// stepped by hand. The fixture puts an empty master data manager and a battle manager with a
// terrain handler into shared services, and takes them out again afterwards. Fighter builds the
// units, Attack the damage records and Launcher the projectiles, while Run steps a task to its
// end. Positions and HP are read between the tasks, so each expectation belongs to the task just
// run.
class BattleDropsProjectileTest : public TasksFixture
{
protected:
    void SetUp() override
    {
        TasksFixture::SetUp();
        // Fixes the frame length that the timing checks count in: the volley test turns frame
        // numbers into seconds by dividing by 60.
        m_Player->time->SetFixedDeltaTime(1.0f / 60.0f);
        // Units read their master tables through the game loader: empty ones.
        UlviBase::GameLoader::get_Instance()->set_MetaDataManager(objrt::New<game::GameMetaManager>());
        Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("BattleManager"));
        manager->AddComponent<game::TerrainHandler>();
        UlviBase::Service::Get<game::BattleService>()->set_battleManager(manager);
    }
    void TearDown() override
    {
        // The service and the loader are reached through static accessors and outlive the fixture,
        // so both are cleared here, before the base teardown, or a later test would still see this
        // test's objects.
        UlviBase::Service::Get<game::BattleService>()->set_battleManager(nullptr);
        UlviBase::GameLoader::get_Instance()->set_MetaDataManager(nullptr);
        TasksFixture::TearDown();
    }
    // A battle unit 1 wide and `height` high at the position: HP 1000, ATK 100,
    // DEF 30, sure to hit.
    static Ref<GameObject> Fighter(const char* name, Vector3 at, game::UNIT_SIDE side, float height = 2.0f)
    {
        Ref<game::UnitBaseData> base = objrt::New<game::UnitBaseData>();
        // Each call makes a new attribute object, so no two stats of a unit share one.
        auto pair = [](float v) { return objrt::New<game::UnitBaseAttribute>(v, 0.0f); };
        base->m_elementType = game::ELEMENT_TYPE::NONE;
        base->m_attackType = game::Attack_Type::Melee;
        base->HP = pair(1000);
        base->MP = pair(100);
        base->ATK = pair(100);
        base->DEF = pair(30);
        base->DEX = pair(10);
        base->REC = pair(0);
        base->HitAccuracy = pair(200);
        base->Dodge = pair(0);
        base->CriticalChance = pair(0);
        base->CriticalDmg = pair(150);
        base->Speed = pair(2);
        base->DebuffResists = objrt::New<game::UnitBaseData::Attributes>();
        // One entry of zero for each debuff index, so a lookup by any index below kDebuffCount
        // finds an attribute.
        for (int32_t i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
            base->DebuffResists->Add(pair(0));
        // The list holds the addresses of the fields, so the assignment in the loop fills the
        // fields of base themselves; a list of Ref values would only change copies.
        for (Ref<game::UnitBaseAttribute>* slot :
             {&base->MPDrain, &base->HPDrain, &base->MPGainOnBattleEnd, &base->HPGainOnBattleEnd,
              &base->MPGainWhenHitted, &base->MPGainOnTargetKO, &base->HPGainWhenHitted, &base->ElementWeaknessBonus,
              &base->ComboCoolDownReduction})
            *slot = pair(0);
        Ref<game::UnitData> definition = objrt::New<game::UnitData>();
        definition->set_unitBaseData(base);
        Ref<GameObject> unit = objrt::New<GameObject>(System::String::NewUtf8(name));
        Ref<game::BattleUnitData> data = unit->AddComponent<game::BattleUnitData>();
        data->init(definition);
        // The attribute objects are read from data, so init has to come first. The conversions
        // give the braced list the single element type that a range-for over it needs.
        for (Ref<game::UnitAttribute> primary :
             {Ref<game::UnitAttribute>(data->MaxHP), Ref<game::UnitAttribute>(data->MaxMP),
              Ref<game::UnitAttribute>(data->ATK), Ref<game::UnitAttribute>(data->DEF),
              Ref<game::UnitAttribute>(data->DEX), Ref<game::UnitAttribute>(data->REC),
              Ref<game::UnitAttribute>(data->Speed)})
            primary->initBaseValue();
        for (Ref<game::UnitAttribute> share : {data->HitAccuracy, data->Dodge, data->CriticalChance, data->CriticalDmg,
                                               data->ElementWeaknessBonus, data->ComboCoolDownReduction})
            share->initBaseValue();
        // Runs after both loops, so the changing states are set up when the attributes already
        // have their base values.
        data->initDynamicStates();
        data->set_unitSide(side);
        unit->get_transform()->set_position(at);
        unit->AddComponent<game::BattleUnitControl>();
        unit->AddComponent<game::TaskPool>();
        unit->AddComponent<game::BattleUnitView>();
        battle_unit_size_test::GiveSize(unit, Vector3(1.0f, height, 0.0f));
        return unit;
    }
    // The damage is worked out at once, so the record is ready for initFactory and its damage list
    // already has the entry that the volley test clones.
    static Ref<game::OneAttack> Attack(const Ref<GameObject>& from, const Ref<GameObject>& to)
    {
        Ref<game::OneAttack> attack = objrt::New<game::OneAttack>(from, to);
        attack->calculateDamage();
        return attack;
    }
    // The component sits on a new object of its own, with no parent and at the origin, so any
    // other position seen later was set by the projectile's tasks or by the test.
    template <class T> static Ref<T> Launcher(const char* name)
    {
        Ref<GameObject> object = objrt::New<GameObject>(System::String::NewUtf8(name));
        return object->AddComponent<T>();
    }
    // Runs frames of 1/60 s until the task ends.
    void Run(const Ref<Task>& task, int limit = 600)
    {
        // A null task counts as nothing to run and passes without a failure, so a caller that
        // needs the work done must check its effect afterwards.
        if (!task)
            return;
        task->Start();
        // With the default limit of 600 frames a task gets 10 seconds of game time; one that never
        // ends fails the check below instead of hanging the test.
        for (int i = 0; i < limit && task->get_Running(); ++i)
            Frames(1, 1);
        EXPECT_FALSE(task->get_Running());
    }
    // The tolerance applies to each axis separately, not to the distance between the points.
    static void ExpectNear(Vector3 actual, Vector3 expected, float tolerance)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    vanta::test::LogCapture m_Log;
};

TEST_F(BattleDropsProjectileTest, AnArrowFliesToItsTargetShowsOnlyInFlightAndLandsItsHits)
{
    Ref<GameObject> archer = Fighter("Archer", Vector3(0.0f, 0.0f, 0.0f), game::UNIT_SIDE::PLAYER);
    Ref<GameObject> target = Fighter("Target", Vector3(8.0f, 0.0f, 0.0f), game::UNIT_SIDE::OPPONENT);
    Ref<game::Arrow> arrow = Launcher<game::Arrow>("Arrow");
    EXPECT_FLOAT_EQ(arrow->getAnimationOffset(), 0.3f);
    arrow->initFactory(archer, Attack(archer, target));
    ASSERT_EQ(arrow->m_targetList->get_Count(), 1);

    // The pre-movement task only puts the arrow at its start and hides it; the movement task has
    // to show it again, which the check after the flight confirms.
    Run(arrow->generatePreMovementTask());
    EXPECT_FALSE(arrow->get_gameObject()->get_activeSelf());
    ExpectNear(arrow->get_transform()->get_position(), Vector3::get_zero(), 1e-6f);
    Run(arrow->generateMovementTask());
    EXPECT_TRUE(arrow->get_gameObject()->get_activeSelf());
    // The arrow ends at the target's own position, at y 0, without the rise of half a body height
    // that the orb tests expect.
    ExpectNear(arrow->get_transform()->get_position(), Vector3(8.0f, 0.0f, 0.0f), 1e-4f);
    // HP is read after the flight and before the damage task, so the loss can only come from the
    // damage task.
    const int32_t before = target->GetComponent<game::BattleUnitData>()->get_HP();
    Run(arrow->generateDamageTask(nullptr, nullptr));
    EXPECT_LT(target->GetComponent<game::BattleUnitData>()->get_HP(), before);

    // Several targets: the mean of their stop points.
    Ref<GameObject> second = Fighter("Second", Vector3(10.0f, 0.0f, 2.0f), game::UNIT_SIDE::OPPONENT);
    Ref<game::Projectile::Attacks> volley = objrt::New<game::Projectile::Attacks>();
    volley->Add(Attack(archer, target));
    volley->Add(Attack(archer, second));
    // The same arrow is bound again, and its earlier target must not linger. The two stop points
    // average to x (8 + 10) / 2 = 9 and z (0 + 2) / 2 = 1; counting the old target once more would
    // give x 8.67.
    arrow->initFactory(archer, volley);
    Run(arrow->generatePreMovementTask());
    Run(arrow->generateMovementTask());
    ExpectNear(arrow->get_transform()->get_position(), Vector3(9.0f, 0.0f, 1.0f), 1e-4f);

    // No attack records: no damage task.
    Ref<game::Arrow> idle = Launcher<game::Arrow>("Idle");
    // The list is present but empty, which is the case where generateAttackTask returns null
    // rather than a task with no work.
    idle->initFactory(archer, objrt::New<game::Projectile::Attacks>());
    EXPECT_FALSE(idle->generateAttackTask(nullptr, nullptr));
}

TEST_F(BattleDropsProjectileTest, AMeteorStandsAtItsTargetAtTheHeightOfItsPositionType)
{
    // Caster and target differ in height, 2 against 4, so the expected values show whose height
    // counts: 2, 1 and 0 are the whole, half and none of the caster's, where the target's would
    // give 4, 2 and 0.
    Ref<GameObject> caster = Fighter("Caster", Vector3(0.0f, 0.0f, 0.0f), game::UNIT_SIDE::PLAYER, 2.0f);
    Ref<GameObject> target = Fighter("Target", Vector3(6.0f, 0.0f, 1.0f), game::UNIT_SIDE::OPPONENT, 4.0f);
    struct
    {
        game::Unit_Relate_Pos_Type type;
        float height;
    } cases[] = {{game::Unit_Relate_Pos_Type::HEAD, 2.0f},
                 {game::Unit_Relate_Pos_Type::WAIST, 1.0f},
                 {game::Unit_Relate_Pos_Type::FEET, 0.0f}};
    for (const auto& c : cases)
    {
        Ref<game::Meteor> meteor = Launcher<game::Meteor>("Meteor");
        meteor->m_positionType = c.type;
        meteor->initFactory(caster, Attack(caster, target));
        // Hidden by hand first, so the active check after the pre-movement proves that this task
        // shows the meteor, unlike the arrow, which is hidden at that stage.
        meteor->get_gameObject()->SetActive(false);
        Run(meteor->generatePreMovementTask());
        EXPECT_TRUE(meteor->get_gameObject()->get_activeSelf());
        Run(meteor->generateMovementTask());
        ExpectNear(meteor->get_transform()->get_position(), Vector3(6.0f, c.height, 1.0f), 1e-5f);
        EXPECT_FLOAT_EQ(meteor->getAnimationOffset(), 0.0f);
    }
}

// One volley object runs both records in turn. The second has 5 hits but still expects 3 arrows,
// so the arrow count must not simply follow the hits of the latest record.
TEST_F(BattleDropsProjectileTest, AVolleyLandsItsArrowsATenthOfASecondApartAndKeepsItsFirstArrows)
{
    Ref<GameObject> archer = Fighter("Archer", Vector3(0.0f, 0.0f, 0.0f), game::UNIT_SIDE::PLAYER);
    Ref<GameObject> target = Fighter("Target", Vector3(10.0f, 0.0f, 0.0f), game::UNIT_SIDE::OPPONENT);
    Ref<GameObject> prefab = objrt::New<GameObject>(System::String::NewUtf8("ArrowPrefab"));
    prefab->AddComponent<game::Arrow>();
    struct
    {
        int hits;
        size_t arrows;
    } flights[] = {{3, 3}, {5, 3}};
    Ref<game::MultiArrows> volley = Launcher<game::MultiArrows>("Volley");
    volley->m_arrowPrefab = prefab;
    // Ranges with equal ends leave nothing to chance: the jump offset is 1 for each arrow and the
    // aim is not shifted, so all arrows can be checked against the same landing point.
    volley->m_jumpOffsetRange = objrt::New<game::FloatRange>(1.0f, 1.0f);
    volley->m_targetPosRange = objrt::New<game::FloatRange>(0.0f, 0.0f);
    for (const auto& flight : flights)
    {
        // A record of `hits` hits.
        Ref<game::OneAttack> attack = Attack(archer, target);
        // Pads the record up to the wanted number of hits. Item 0 must exist, and cloning it gives
        // each hit an object of its own.
        while (attack->get_damageList()->get_Count() < flight.hits)
            attack->get_damageList()->Add(attack->get_damageList()->get_Item(0)->clone());
        volley->initFactory(archer, attack);
        for (Ref<GameObject> arrow : *(volley->m_arrows ? volley->m_arrows : objrt::New<game::Projectile::Units>()))
            arrow->GetComponent<game::Arrow>()->set_speed(20.0f);
        Run(volley->generatePreMovementTask());
        ASSERT_EQ(static_cast<size_t>(volley->m_arrows->get_Count()), flight.arrows);
        volley->m_arrows->get_Item(0)->GetComponent<game::Arrow>()->set_speed(20.0f);

        // Every arrow flies the 10 units; the first at speed 20 lands at 0.5 s.
        std::vector<float> landed(flight.arrows, -1.0f);
        // Started by hand instead of through Run, because the arrows' positions have to be sampled
        // after each frame.
        Ref<Task> move = volley->generateMovementTask();
        move->Start();
        for (int frame = 1; frame <= 120; ++frame)
        {
            Frames(1, 1);
            for (size_t i = 0; i < flight.arrows; ++i)
            {
                const Vector3 at = volley->m_arrows->get_Item(static_cast<int32_t>(i))->get_transform()->get_position();
                // Only the first frame at the target counts, as -1 marks an arrow that has not
                // landed. Both x and y must match, so an arrow still above the landing point is
                // not taken as landed.
                if (landed[i] < 0.0f && std::fabs(at.x - 10.0f) < 1e-4f && std::fabs(at.y) < 1e-4f)
                    landed[i] = static_cast<float>(frame) / 60.0f;
            }
        }
        EXPECT_FALSE(move->get_Running());
        // Arrow i is due at 0.5 + 0.1 * i seconds: frames 30, 36 and 42. The tolerance of 2.5
        // frames is less than half the 6-frame gap, so one arrow's landing cannot pass for its
        // neighbour's. An arrow that never lands keeps -1 and fails.
        for (size_t i = 0; i < flight.arrows; ++i)
            EXPECT_NEAR(landed[i], 0.5f + 0.1f * static_cast<float>(i), 2.5f / 60.0f) << flight.hits << " " << i;
    }
    EXPECT_FLOAT_EQ(volley->getAnimationOffset(), 0.3f);
}

TEST_F(BattleDropsProjectileTest, AVolleyOfOneArrowAimsExactlyAtTheTarget)
{
    Ref<GameObject> archer = Fighter("Archer", Vector3(0.0f, 0.0f, 0.0f), game::UNIT_SIDE::PLAYER);
    Ref<GameObject> target = Fighter("Target", Vector3(4.0f, 0.0f, 3.0f), game::UNIT_SIDE::OPPONENT);
    Ref<GameObject> prefab = objrt::New<GameObject>(System::String::NewUtf8("ArrowPrefab"));
    prefab->AddComponent<game::Arrow>();
    Ref<game::MultiArrows> volley = Launcher<game::MultiArrows>("Volley");
    volley->m_arrowPrefab = prefab;
    volley->m_jumpOffsetRange = objrt::New<game::FloatRange>(2.0f, 3.0f);
    // The range would allow a shift of up to 1 either way, yet the arrow has to land within 0.0001
    // of the target, so a lone arrow must ignore it.
    volley->m_targetPosRange = objrt::New<game::FloatRange>(-1.0f, 1.0f);
    volley->initFactory(archer, Attack(archer, target));
    Run(volley->generatePreMovementTask());
    ASSERT_EQ(volley->m_arrows->get_Count(), 1);
    Run(volley->generateMovementTask());
    ExpectNear(volley->m_arrows->get_Item(0)->get_transform()->get_position(), Vector3(4.0f, 0.0f, 3.0f), 1e-4f);
    Run(volley->generateDamageTask(nullptr, nullptr));
    // 1000 is the full HP that Fighter gives, so any damage at all satisfies this.
    EXPECT_LT(target->GetComponent<game::BattleUnitData>()->get_HP(), 1000);
}
TEST_F(BattleDropsProjectileTest, AnOrbFliesFromItsCasterAndTheComboOrbFromItsFirstUnit)
{
    Ref<GameObject> mage = Fighter("Mage", Vector3(0.0f, 0.0f, 0.0f), game::UNIT_SIDE::PLAYER, 2.0f);
    Ref<GameObject> target = Fighter("Target", Vector3(6.0f, 0.0f, 0.0f), game::UNIT_SIDE::OPPONENT);
    Ref<game::MagicOrb> orb = Launcher<game::MagicOrb>("Orb");
    EXPECT_FLOAT_EQ(orb->getAnimationOffset(), 0.0f);
    EXPECT_FALSE(orb->get_castingClip());
    orb->initFactory(mage, Attack(mage, target));
    Run(orb->generatePreMovementTask());
    // At the caster's side, half its height up: (-0.5, 1, 0).
    ExpectNear(orb->get_transform()->get_position(), Vector3(-0.5f, 1.0f, 0.0f), 1e-5f);
    EXPECT_TRUE(orb->get_gameObject()->get_activeSelf());
    Run(orb->generateMovementTask());
    // Half the caster's height above the target, 0.2 nearer (no camera to face).
    ExpectNear(orb->get_transform()->get_position(), Vector3(6.0f, 1.0f, 0.2f), 1e-4f);
    Run(orb->generateDamageTask(nullptr, nullptr));
    EXPECT_LT(target->GetComponent<game::BattleUnitData>()->get_HP(), 1000);

    // The combo's orb stays where it is before flying from the first acting unit.
    Ref<game::OneComboAttack::Units> actors = objrt::New<game::OneComboAttack::Units>();
    actors->Add(mage);
    Ref<game::OneComboAttack::Units> targets = objrt::New<game::OneComboAttack::Units>();
    targets->Add(target);
    Ref<game::MagicOrb> combo = Launcher<game::MagicOrb>("ComboOrb");
    // A position that no flight in this test starts from or ends at, so finding the orb still here
    // shows that the combo's pre-movement left it alone.
    combo->get_transform()->set_position(Vector3(1.0f, 2.0f, 3.0f));
    combo->initFactory(objrt::New<game::OneComboAttack>(actors, targets));
    Run(combo->generateComboPreMovementTask());
    ExpectNear(combo->get_transform()->get_position(), Vector3(1.0f, 2.0f, 3.0f), 1e-6f);
    Run(combo->generateComboMovementTask());
    ExpectNear(combo->get_transform()->get_position(), Vector3(6.0f, 1.0f, 0.2f), 1e-4f);
    // The first orb has already hurt this target, so the combo's damage is measured from the
    // current HP and not from 1000.
    const int32_t before = target->GetComponent<game::BattleUnitData>()->get_HP();
    Run(combo->generateComboDamageTask(nullptr, nullptr));
    EXPECT_LT(target->GetComponent<game::BattleUnitData>()->get_HP(), before);
}
// The orb's and the meteor's forms that take their targets directly.
class BattleDropsTargetFormsTest : public BattleDropsProjectileTest
{
};

// The mage is 2 high and the targets 4, so each expected y tells whose height was used: 1 is half
// the mage's, 2 is half a target's.
TEST_F(BattleDropsTargetFormsTest, AnOrbAimsAtGivenUnitsOrOneUnitsOwnHeightAndAMeteorStandsOnAUnit)
{
    Ref<GameObject> mage = Fighter("Mage", Vector3(0.0f, 0.0f, 0.0f), game::UNIT_SIDE::PLAYER, 2.0f);
    Ref<GameObject> first = Fighter("First", Vector3(6.0f, 0.0f, 0.0f), game::UNIT_SIDE::OPPONENT, 4.0f);
    Ref<GameObject> second = Fighter("Second", Vector3(8.0f, 0.0f, 2.0f), game::UNIT_SIDE::OPPONENT, 4.0f);
    Ref<game::MagicOrb> orb = Launcher<game::MagicOrb>("Orb");
    // The owner alone: no attack list, no targets.
    orb->initFactory(mage);
    EXPECT_EQ(orb->m_owner.Raw(), mage.Raw());
    EXPECT_FALSE(orb->m_attackList);
    Run(orb->generatePreMovementTask());
    // Several given units: their mean, half the caster's height up, 0.2 nearer.
    Ref<game::Projectile::Units> targets = objrt::New<game::Projectile::Units>();
    targets->Add(first);
    targets->Add(second);
    // The mean of the units is x (6 + 8) / 2 = 7 and z (0 + 2) / 2 = 1, and the 0.2 offset makes z
    // 1.2. The units come from the argument, as this orb has no attack list.
    Run(orb->generateMovementTask(targets));
    ExpectNear(orb->get_transform()->get_position(), Vector3(7.0f, 1.0f, 1.2f), 1e-4f);
    // One unit: half that unit's own height.
    Run(orb->generateMoveTask(mage, first));
    ExpectNear(orb->get_transform()->get_position(), Vector3(6.0f, 2.0f, 0.2f), 1e-4f);

    Ref<game::Meteor> meteor = Launcher<game::Meteor>("Meteor");
    meteor->m_positionType = game::Unit_Relate_Pos_Type::WAIST;
    meteor->initFactory(mage, Attack(mage, first));
    // The flow is stepped by hand, without the clock: the first step places the meteor and the
    // second ends it. It was bound to the first unit but must stand on the second one passed here,
    // at half that unit's height, 4 / 2 = 2.
    Ref<objrt::CoroEnumerator> place = meteor->moveFlow(second).Enumerator();
    ASSERT_TRUE(place->MoveNext());
    ExpectNear(meteor->get_transform()->get_position(), Vector3(8.0f, 2.0f, 2.0f), 1e-5f);
    EXPECT_FALSE(place->MoveNext());
}

TEST_F(BattleDropsProjectileTest, ArrowsAndOrbsLeaveFromTheirOwnersLaunchPoint)
{
    Ref<GameObject> archer = Fighter("Archer", Vector3(0.0f, 0.0f, 0.0f), game::UNIT_SIDE::PLAYER);
    Ref<GameObject> target = Fighter("Target", Vector3(8.0f, 0.0f, 0.0f), game::UNIT_SIDE::OPPONENT);
    Ref<GameObject> bow = Unit("Bow", Vector3(0.5f, 1.25f, 0.0f));
    bow->get_transform()->set_parent(archer->get_transform());
    // Fighter does not add an AnimationPlayer by name, so this relies on one of the components it
    // does add bringing one along.
    archer->GetComponent<game::AnimationPlayer>()->set_projectileTransform(bow->get_transform());
    Ref<game::Arrow> arrow = Launcher<game::Arrow>("Arrow");
    arrow->initFactory(archer, Attack(archer, target));
    Run(arrow->generatePreMovementTask());
    // With no launch point set, the arrow would start at the archer's position and the orb at
    // (-0.5, 1, 0); here both must start at the bow instead.
    ExpectNear(arrow->get_transform()->get_position(), Vector3(0.5f, 1.25f, 0.0f), 1e-6f);
    Ref<game::MagicOrb> orb = Launcher<game::MagicOrb>("Orb");
    orb->initFactory(archer, Attack(archer, target));
    Run(orb->generatePreMovementTask());
    ExpectNear(orb->get_transform()->get_position(), Vector3(0.5f, 1.25f, 0.0f), 1e-6f);
}
}
}
