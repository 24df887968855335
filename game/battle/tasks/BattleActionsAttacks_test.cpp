// Normal attacks, unit moves, hit reactions and the units' action choices, on
// squads built in code standing on a one-stop terrain built in code.
#include "api/bindings/ApiBindings.h"
#include "game/battle/tasks/BattleActionsTestSupport.h"
#include "game/battle/tasks/TasksTestSupport.h"

#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/HeroicRushBuilder.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/control/PlayerUnitControl.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/tasks/UnitMoveTasks.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/MobUnitData.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/UnitAI.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/UnitSizeTestSupport.h"
#include "game/battle/tasks/MobKOTask.h"
#include "game/battle/tasks/NormalAttackTask.h"
#include "game/battle/tasks/PassiveSkillTask.h"
#include "game/battle/tasks/PlayerKOTask.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/battle/tasks/TerrainInfo.h"
#include "game/battle/tasks/UnitHittedTask.h"
#include "game/battle/tasks/UnitMoveTasks.h"
#include "game/data/meta/GameMetaManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using battle_actions_test::ClipAnimation;
using game::AI_CONDITION_TYPE;
using game::UNIT_SIDE;
using objrt::Ref;
using UlviBase::Task;
namespace VE = VantaEngine;
using VantaEngine::Vector3;

using BattleUnitControlUnits = game::BattleUnitControl::Units;

bool NearWithin(Vector3 a, Vector3 b, float tolerance = 1e-3f) { return (a - b).get_magnitude() < tolerance; }

class BattleActionsAttackTest : public game_test::TasksFixture
{
protected:
    void SetUp() override
    {
        TasksFixture::SetUp();
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        ::ReseedScriptRandomForTests(165);
        Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        UlviBase::GameLoader::set_Instance(loader);
        m_loader = objrt::Handle<UlviBase::GameLoader>(loader);
        UlviBase::Service::Init();
        Ref<VE::GameObject> manager = Unit("manager", Vector3::get_zero());
        manager->AddComponent<game::BattleUnitHandler>();
        manager->AddComponent<game::BattleControl>();
        Ref<game::TerrainHandler> terrain = manager->AddComponent<game::TerrainHandler>();
        terrain->set_TerrainPrefab(Field());
        UlviBase::Service::Get<game::BattleService>()->set_battleManager(manager);
        m_manager = objrt::Handle<VE::GameObject>(manager);
        Step();
        terrain->initTerrains(0);
    }
    void TearDown() override
    {
        UlviBase::Service::Get<game::BattleService>()->set_battleManager(nullptr);
        m_manager.Reset();
        UlviBase::GameLoader::set_Instance(nullptr);
        m_loader.Reset();
        m_log.reset();
        TasksFixture::TearDown();
    }
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_log->Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }

    // One stop point at x 0: player slot f at x -2 - f, opponent slot f at x 2 + f.
    static Ref<VE::GameObject> Field()
    {
        Ref<VE::GameObject> root = Unit("Field", Vector3::get_zero());
        Ref<game::TerrainInfo> info = root->AddComponent<game::TerrainInfo>();
        info->init();
        Ref<VE::GameObject> stop = Unit("stop0", Vector3::get_zero());
        stop->get_transform()->SetParent(root->get_transform(), true);
        Ref<game::TerrainStopPoint> points = stop->AddComponent<game::TerrainStopPoint>();
        points->m_playerActionPoints = objrt::New<game::GameObjects>();
        points->m_opponentActionPoints = objrt::New<game::GameObjects>();
        auto point = [&](const std::string& name, float x) {
            Ref<VE::GameObject> object = Unit(name.c_str(), Vector3(x, 0, 0));
            object->get_transform()->SetParent(stop->get_transform(), true);
            object->AddComponent<game::UnitStopPoint>()->m_actionPointList = objrt::New<game::GameObjects>();
            return object;
        };
        for (int f = 0; f < 6; ++f)
        {
            points->m_playerActionPoints->Add(point("p" + std::to_string(f), -2.0f - static_cast<float>(f)));
            points->m_opponentActionPoints->Add(point("o" + std::to_string(f), 2.0f + static_cast<float>(f)));
        }
        points->m_cameraActionPoints = point("cam", 0);
        info->addUnitStopPoints(stop);
        return root;
    }

    Ref<VE::GameObject> Manager() { return m_manager.Target(); }
    Ref<game::TerrainHandler> Terrain() { return Manager()->GetComponent<game::TerrainHandler>(); }

    // A unit's battle state of the class given, initialised from the stats.
    template <class Data> static Ref<Data> Build(const battle_units_test::Stats& stats, const std::string& name)
    {
        Ref<VE::GameObject> object = objrt::New<VE::GameObject>(System::String::NewUtf8(name));
        Ref<Data> unit = object->AddComponent<Data>();
        unit->game::BattleUnitData::init(battle_units_test::Definition(stats));
        for (Ref<game::UnitAttribute> attribute :
             {Ref<game::UnitAttribute>(unit->MaxHP), Ref<game::UnitAttribute>(unit->MaxMP),
              Ref<game::UnitAttribute>(unit->ATK), Ref<game::UnitAttribute>(unit->DEF),
              Ref<game::UnitAttribute>(unit->DEX), Ref<game::UnitAttribute>(unit->REC),
              Ref<game::UnitAttribute>(unit->Speed), unit->HitAccuracy, unit->Dodge, unit->CriticalChance,
              unit->CriticalDmg, unit->ElementWeaknessBonus, unit->ComboCoolDownReduction})
            attribute->initBaseValue();
        unit->initDynamicStates();
        return unit;
    }
    // A unit of the side in the slot, at its place on the terrain, with the
    // side's control, a task pool and the clip double.
    Ref<VE::GameObject> Add(UNIT_SIDE side, int slot, game::Attack_Type type = game::Attack_Type::Melee,
                        battle_units_test::Stats stats = {.accuracy = 100, .speed = 1})
    {
        const std::string name = (side == UNIT_SIDE::PLAYER ? "P" : "E") + std::to_string(slot);
        Ref<game::BattleUnitData> data =
            side == UNIT_SIDE::PLAYER ? Ref<game::BattleUnitData>(Build<game::PlayerUnitData>(stats, name))
                                      : Ref<game::BattleUnitData>(Build<game::MobUnitData>(stats, name));
        data->m_unitData->get_unitBaseData()->m_attackType = type;
        data->set_unitSide(side);
        data->set_formationIndex(slot);
        data->set_isMob(side == UNIT_SIDE::OPPONENT);
        Ref<VE::GameObject> unit = data->get_gameObject();
        Ref<game::BattleUnitControl> control =
            side == UNIT_SIDE::PLAYER ? Ref<game::BattleUnitControl>(unit->AddComponent<game::PVEPlayerUnitControl>())
                                      : Ref<game::BattleUnitControl>(unit->AddComponent<game::PVEMobUnitControl>());
        control->set_battleManager(Manager());
        unit->AddComponent<game::TaskPool>();
        unit->AddComponent<ClipAnimation>();
        Manager()->GetComponent<game::BattleUnitHandler>()->getUnitMap(side)->set_Item(slot, unit);
        unit->get_transform()->set_position(Terrain()->getCurrentUnitStopPos(unit));
        return unit;
    }
    static Ref<game::BattleUnitControl> Control(const Ref<VE::GameObject>& unit)
    {
        return unit->GetComponent<game::BattleUnitControl>();
    }
    static Ref<game::BattleUnitData> Data(const Ref<VE::GameObject>& unit) { return unit->GetComponent<game::BattleUnitData>(); }
    static Ref<ClipAnimation> Clips(const Ref<VE::GameObject>& unit) { return unit->GetComponent<ClipAnimation>(); }
    // Frames until the unit stands at the point, then on until the task ends.
    int FramesToReach(const Ref<Task>& task, const Ref<VE::GameObject>& unit, Vector3 point)
    {
        int frames = 0;
        int reached = -1;
        while (task->get_Running() && frames < 400)
        {
            Step();
            ++frames;
            if (reached < 0 && NearWithin(unit->get_transform()->get_position(), point, 1e-2f))
                reached = frames;
        }
        return reached;
    }
    // Frames until the task ends (at most `limit`).
    int RunOut(const Ref<Task>& task, int limit = 200)
    {
        int frames = 0;
        while (task->get_Running() && frames < limit)
        {
            Step();
            ++frames;
        }
        return frames;
    }
    static void Stun(const Ref<VE::GameObject>& unit)
    {
        Ref<game::SkillProcess> parent = battle_units_test::Process(game::Skill_Type::TRIGGERED);
        Data(unit)->addStatusOverTime<game::StunGroup>(objrt::New<game::OverTimeEffectData>(parent, 0.0f, 1, false, 1.0f));
    }
    static void Silence(const Ref<VE::GameObject>& unit)
    {
        Ref<game::SkillProcess> parent = battle_units_test::Process(game::Skill_Type::TRIGGERED);
        Data(unit)->addStatusOverTime<game::SilenceGroup>(
            objrt::New<game::OverTimeEffectData>(parent, 0.0f, 3, false, 1.0f));
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    objrt::Handle<VE::GameObject> m_manager;
    objrt::Handle<UlviBase::GameLoader> m_loader;
};

// A melee attack: the run in to the nearer side of the front enemy, hits settled
// at entry, the target's reaction, and the walk back on the unit's own task
// while the next unit already acts.
TEST_F(BattleActionsAttackTest, AMeleeAttackRunsInStrikesAndWalksBackDetached)
{
    Ref<VE::GameObject> p0 = Add(UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> e0 = Add(UNIT_SIDE::OPPONENT, 0);
    Add(UNIT_SIDE::OPPONENT, 1);
    Step();
    const Vector3 home = p0->get_transform()->get_position();
    ASSERT_TRUE(NearWithin(home, Vector3(-2, 100, 0)));

    Ref<Task> action = Control(p0)->generateAction();
    Ref<game::NormalAttackTask> attack = action.As<game::NormalAttackTask>();
    ASSERT_TRUE(attack);
    action->Start();
    Step();
    ASSERT_TRUE(objrt::ReferenceEquals(attack->get_target(), e0));
    EXPECT_EQ(Control(p0)->get_currentActionIndex(), 2);
    // Every hit was decided at entry: a target that would now dodge everything
    // is still struck.
    Data(e0)->Dodge->m_baseValue = 5.0f;
    const int32_t hp = Data(e0)->get_HP();

    float nearest = 1e9f;
    Vector3 whenStruck;
    bool struck = false;
    int frames = 0;
    while (action->get_Running() && frames < 200)
    {
        Step();
        ++frames;
        nearest = std::min(nearest, (p0->get_transform()->get_position() - Vector3(1.5f, 100, 0)).get_magnitude());
        if (!struck && Data(e0)->get_HP() < hp)
        {
            struck = true;
            whenStruck = p0->get_transform()->get_position();
        }
    }
    ASSERT_FALSE(action->get_Running());
    ASSERT_TRUE(struck);
    // On e0's lower-x side at the contact distance (half-widths 0 without views, plus 0.5).
    EXPECT_TRUE(NearWithin(whenStruck, Vector3(1.5f, 100, 0))) << whenStruck.x;
    EXPECT_LT(nearest, 1e-3f);
    EXPECT_GE(Clips(e0)->Count(game::UnitAnimName::HIT), 1);
    EXPECT_GE(Clips(p0)->Count(game::UnitAnimName::ATTACK), 1);
    EXPECT_TRUE(Control(e0)->m_unitHitTask);

    // The action is over while the attacker still walks back.
    Ref<Task> back = Control(p0)->get_moveBackTask();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->get_Running());
    EXPECT_FALSE(NearWithin(p0->get_transform()->get_position(), home));
    Ref<Task> answer = Control(e0)->generateAction();
    answer->Start();
    Step();
    EXPECT_TRUE(answer->get_Running());
    RunOut(back);
    EXPECT_TRUE(NearWithin(p0->get_transform()->get_position(), home));
    RunOut(answer);
    EXPECT_LT(Data(p0)->get_HP(), Data(p0)->get_maxHp());
}

// A caster strikes from where it stands; without a projectile its hits land
// when its cast animation ends.
TEST_F(BattleActionsAttackTest, ACasterFiresFromItsPlace)
{
    Ref<VE::GameObject> p1 = Add(UNIT_SIDE::PLAYER, 1, game::Attack_Type::Caster);
    Add(UNIT_SIDE::OPPONENT, 0);
    Ref<VE::GameObject> e1 = Add(UNIT_SIDE::OPPONENT, 1);
    Step();
    const Vector3 home = p1->get_transform()->get_position();
    const int32_t hp = Data(e1)->get_HP();
    Ref<Task> action = Control(p1)->generateAction();
    action->Start();
    int frames = 0;
    int struckAt = -1;
    bool moved = false;
    while (action->get_Running() && frames < 200)
    {
        Step();
        ++frames;
        moved |= !NearWithin(p1->get_transform()->get_position(), home);
        if (struckAt < 0 && Data(e1)->get_HP() < hp)
            struckAt = frames;
    }
    EXPECT_FALSE(moved);
    // The odd slot strikes the odd enemy first; the 1 s cast comes first.
    ASSERT_GT(struckAt, 0);
    EXPECT_GE(struckAt, 4);
    RunOut(Control(p1)->get_moveBackTask());
    EXPECT_TRUE(NearWithin(p1->get_transform()->get_position(), home));
}

// The refusals of the attack: each logs its line and plays nothing.
TEST_F(BattleActionsAttackTest, StunnedMissingKnockedOutAndTargetlessAttackers)
{
    Ref<VE::GameObject> p0 = Add(UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> e0 = Add(UNIT_SIDE::OPPONENT, 0);
    Step();
    const Vector3 home = p0->get_transform()->get_position();

    // Stunned: the turn is spent on the status updates; the one-turn stun wears off.
    Stun(p0);
    Ref<Task> stunned = objrt::New<game::NormalAttackTask>(Manager(), p0).As<Task>();
    stunned->Start();
    int frames = 0;
    bool moved = false;
    while (stunned->get_Running() && frames < 100)
    {
        Step();
        ++frames;
        moved |= !NearWithin(p0->get_transform()->get_position(), home);
    }
    EXPECT_FALSE(moved);
    EXPECT_EQ(Control(p0)->get_currentActionIndex(), 2);
    EXPECT_EQ(Logged("[WARNINIG]NormalAttackTask->onEnterFlow: attacker is Stunned"), 1);
    EXPECT_FALSE(Data(p0)->get_isStunned());
    EXPECT_EQ(Data(e0)->get_HP(), Data(e0)->get_maxHp());

    // No enemy standing: the index stays.
    Data(e0)->setHP(int32_t{0});
    Ref<Task> targetless = objrt::New<game::NormalAttackTask>(Manager(), p0).As<Task>();
    targetless->Start();
    RunOut(targetless);
    EXPECT_EQ(Control(p0)->get_currentActionIndex(), 2);
    EXPECT_EQ(Logged("[WARNING]NormalAttackTask->onEnterFlow: no valid target."), 1);

    Data(p0)->setHP(int32_t{0});
    Ref<Task> knockedOut = objrt::New<game::NormalAttackTask>(Manager(), p0).As<Task>();
    knockedOut->Start();
    RunOut(knockedOut);
    EXPECT_EQ(Logged("[WARNINIG]NormalAttackTask->onEnterFlow: attacker is KO"), 1);

    Ref<Task> nobody = objrt::New<game::NormalAttackTask>(Manager(), Unit("bare", Vector3::get_zero())).As<Task>();
    nobody->Start();
    RunOut(nobody);
    EXPECT_EQ(Logged("[WARNINIG]NormalAttackTask->onEnterFlow: attacker is null"), 1);
    EXPECT_TRUE(NearWithin(p0->get_transform()->get_position(), home));
}

// One hit reaction per unit: later hits restart it, a normal hit clears the red
// of a critical one, and the last hit on a unit that dies turns into its
// knock-out of the unit's kind, once.
TEST_F(BattleActionsAttackTest, HitReactionsRestartAndEndInOneKnockOut)
{
    Ref<VE::GameObject> p0 = Add(UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> e0 = Add(UNIT_SIDE::OPPONENT, 0);
    Step();

    Control(e0)->doHittedAnimation(false, true);
    Ref<game::UnitHittedTask> reaction = Control(e0)->m_unitHitTask;
    ASSERT_TRUE(reaction);
    Step();
    Control(e0)->doHittedAnimation(false, false);
    EXPECT_TRUE(objrt::ReferenceEquals(Control(e0)->m_unitHitTask, reaction));
    Step();
    EXPECT_EQ(Clips(e0)->Count(game::UnitAnimName::HIT), 2);
    RunOut(reaction.As<Task>());
    EXPECT_EQ(Clips(e0)->Count(game::UnitAnimName::IDLE), 1);

    // A knocked-out unit hit by a hit that is not the last still reacts.
    Data(e0)->setHP(int32_t{0});
    Control(e0)->doHittedAnimation(false, false);
    Step();
    EXPECT_EQ(Clips(e0)->Count(game::UnitAnimName::HIT), 3);
    RunOut(Control(e0)->m_unitHitTask.As<Task>());

    struct Case
    {
        Ref<VE::GameObject> unit;
        bool mob;
    };
    for (const Case& c : {Case{e0, true}, Case{p0, false}})
    {
        Data(c.unit)->setHP(int32_t{0});
        Control(c.unit)->doHittedAnimation(true, false);
        Ref<game::UnitHittedTask> last = Control(c.unit)->m_unitHitTask;
        // Every knock-out task seen in the reaction's list while it runs; a later
        // last hit on the same reaction adds none.
        Ref<System::Collections::Generic::List<Ref<Task>>> seen = objrt::New<System::Collections::Generic::List<Ref<Task>>>();
        auto look = [&] {
            for (Ref<UlviBase::LinkTask> node = last->get_current(); node; node = node->get_next())
            {
                Ref<Task> task = node->get_task();
                if (!task.As<game::MobKOTask>() && !task.As<game::PlayerKOTask>())
                    continue;
                bool known = false;
                for (Ref<Task> other : *seen)
                    known |= objrt::ReferenceEquals(other, task);
                if (!known)
                    seen->Add(task);
            }
        };
        look();
        for (int frame = 0; frame < 6 && last->get_Running(); ++frame)
        {
            if (frame == 0)
                last->onHitted(true, false);
            Step();
            look();
        }
        EXPECT_FALSE(last->get_Running());
        ASSERT_EQ(seen->get_Count(), 1) << c.mob;
        EXPECT_EQ(static_cast<bool>(seen->get_Item(0).As<game::MobKOTask>()), c.mob);
        EXPECT_EQ(static_cast<bool>(seen->get_Item(0).As<game::PlayerKOTask>()), !c.mob);
    }
}

// Moves: the nearer side with ties on the + x side, a runner back three times
// as fast, a leaper as fast both ways, a caster only turning; each goes to the side of
// its target's place, here a place behind the squad's.
TEST_F(BattleActionsAttackTest, MovesPickTheSideAndTheirSpeed)
{
    Ref<VE::GameObject> runner = Add(UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> target = Add(UNIT_SIDE::OPPONENT, 0);
    Step();
    // The target's place, and the target, in a lane behind the squad's.
    const Vector3 runnerHome = Terrain()->getCurrentUnitStopPos(runner);
    Ref<VE::GameObject> stop = Terrain()->getStopPoint(0);
    ASSERT_TRUE(stop && stop->GetComponent<game::TerrainStopPoint>());
    Ref<VE::GameObject> targetPoint = stop->GetComponent<game::TerrainStopPoint>()->getOpponentStopPoint(0);
    ASSERT_TRUE(targetPoint);
    targetPoint->get_transform()->set_position(targetPoint->get_transform()->get_position() + Vector3(0, 0, 3));
    const Vector3 place = Terrain()->getCurrentUnitStopPos(target);
    target->get_transform()->set_position(place);
    ASSERT_NEAR(place.z - runnerHome.z, 3.0f, 1e-4f);
    // Equally far from both sides of the target: the + x side, beside the target.
    runner->get_transform()->set_position(place + Vector3(0, 0, 3));
    Ref<Task> tie = objrt::New<game::UnitRunTask>(runner, target).As<Task>();
    tie->Start();
    RunOut(tie);
    EXPECT_TRUE(NearWithin(runner->get_transform()->get_position(), place + Vector3(0.5f, 0, 0)));
    runner->SetActive(false);

    struct Case
    {
        game::Attack_Type type;
        int slot;
        float backShare; // return time over approach time
    };
    for (const Case& c : {Case{game::Attack_Type::Melee, 2, 1.0f / 3.0f}, Case{game::Attack_Type::Leapt, 4, 1.0f}})
    {
        Ref<VE::GameObject> mover = Add(UNIT_SIDE::PLAYER, c.slot, c.type, {.accuracy = 100, .speed = 0.5f});
        Step();
        const Vector3 home = mover->get_transform()->get_position();
        Ref<BattleUnitControlUnits> targets = objrt::New<BattleUnitControlUnits>();
        targets->Add(target);
        Ref<Task> in = Control(mover)->generateMoveInTask(targets);
        in->Start();
        const int approach = FramesToReach(in, mover, place - Vector3(0.5f, 0, 0));
        ASSERT_GT(approach, 0);
        Ref<Task> back = Control(mover)->generateMoveBackTask();
        back->Start();
        const int ret = FramesToReach(back, mover, home);
        ASSERT_GT(ret, 0);
        EXPECT_NEAR(static_cast<float>(ret), static_cast<float>(approach) * c.backShare, 2.0f)
            << static_cast<int>(c.type) << " " << approach << " " << ret;
        mover->SetActive(false);
    }

    Ref<VE::GameObject> caster = Add(UNIT_SIDE::PLAYER, 1, game::Attack_Type::Caster);
    Step();
    const Vector3 stand = caster->get_transform()->get_position();
    Ref<BattleUnitControlUnits> one = objrt::New<BattleUnitControlUnits>();
    one->Add(target);
    Ref<Task> cast = Control(caster)->generateMoveInTask(one);
    cast->Start();
    RunOut(cast);
    EXPECT_TRUE(NearWithin(caster->get_transform()->get_position(), stand));
}

// The approach of a runner or a leaper to one target: the target's place moved along x by
// the contact distance (half of each unit's width plus 0.5) to the side nearer the mover, a
// tie on the + x side, whatever stands between; an approach to a point goes to the point.
class UnitApproachTest : public BattleActionsAttackTest
{
protected:
    static void Sized(const Ref<VE::GameObject>& unit, float width)
    {
        unit->AddComponent<game::BattleUnitView>();
        battle_unit_size_test::GiveSize(unit, Vector3(width, 1.4f, 0));
    }
    void MovePlace(int slot, Vector3 to)
    {
        Terrain()->getStopPoint(0)->GetComponent<game::TerrainStopPoint>()->getOpponentStopPoint(slot)
            ->get_transform()->set_position(to);
    }
};

TEST_F(UnitApproachTest, ARunnerOrLeaperStandsAtTheContactDistanceOnTheNearerSideOfItsTargetsPlace)
{
    struct Case
    {
        const char* what;
        game::Attack_Type type;
        Vector3 start;     // the mover's position as it sets off
        Vector3 place;     // the target's place; the target itself stands elsewhere
        float moverWidth, targetWidth;
        float side;        // +1 the target's + x side, -1 its - x side
    };
    const Case cases[] = {
        {"a runner from the left", game::Attack_Type::Melee, {-2, 100, 0}, {2, 100, 0}, 1.25f, 1.25f, -1},
        {"a runner from behind its target", game::Attack_Type::Melee, {7, 100, 0}, {2, 100, 0}, 1.0f, 2.2f, +1},
        {"a runner to a place higher and deeper", game::Attack_Type::Melee, {-2, 100, 0}, {3, 101.1f, 0.6f}, 1.25f, 1.0f, -1},
        {"a tie", game::Attack_Type::Melee, {2, 100, 3}, {2, 100, 0}, 1.0f, 1.5f, +1},
        {"a leaper from the left", game::Attack_Type::Leapt, {-3, 100, 0.6f}, {2.5f, 100, 0}, 1.25f, 1.25f, -1},
        {"a leaper's tie", game::Attack_Type::Leapt, {4, 100, -2}, {4, 100, 0}, 1.25f, 0.75f, +1},
    };
    int slot = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<VE::GameObject> mover = Add(UNIT_SIDE::PLAYER, slot, c.type);
        Ref<VE::GameObject> target = Add(UNIT_SIDE::OPPONENT, slot);
        ++slot;
        Sized(mover, c.moverWidth);
        Sized(target, c.targetWidth);
        MovePlace(Data(target)->get_formationIndex(), c.place);
        // The target stands off its place: the place is what counts.
        target->get_transform()->set_position(c.place + Vector3(0.3f, 0, 0));
        mover->get_transform()->set_position(c.start);
        Step();
        const float contact = c.moverWidth / 2 + c.targetWidth / 2 + 0.5f;
        const Vector3 expected = c.place + Vector3(c.side * contact, 0, 0);
        Ref<Task> move = c.type == game::Attack_Type::Leapt ? objrt::New<game::UnitLeapTask>(mover, target).As<Task>()
                                                           : objrt::New<game::UnitRunTask>(mover, target).As<Task>();
        move->Start();
        EXPECT_LT(RunOut(move, 400), 400);
        const Vector3 at = mover->get_transform()->get_position();
        EXPECT_TRUE(NearWithin(at, expected)) << at.x << " " << at.y << " " << at.z << " for " << expected.x << " "
                                              << expected.y << " " << expected.z;
        mover->SetActive(false);
        target->SetActive(false);
    }
}

// Nothing in the way shortens the approach: a unit standing between the mover and its
// target, in the same row, is passed; an approach to a point ends on the point.
TEST_F(UnitApproachTest, AUnitInTheWayDoesNotShortenTheApproachAndAPointApproachEndsOnThePoint)
{
    Ref<VE::GameObject> mover = Add(UNIT_SIDE::PLAYER, 0);
    Add(UNIT_SIDE::OPPONENT, 0);                           // at x 2, in the mover's row
    Ref<VE::GameObject> target = Add(UNIT_SIDE::OPPONENT, 1); // at x 3
    Step();
    Ref<Task> run = objrt::New<game::UnitRunTask>(mover, target).As<Task>();
    run->Start();
    RunOut(run, 400);
    EXPECT_TRUE(NearWithin(mover->get_transform()->get_position(), Vector3(2.5f, 100, 0)))
        << mover->get_transform()->get_position().x;

    const Vector3 point(1.0f, 100.5f, 2.0f);
    Ref<Task> toPoint = objrt::New<game::UnitRunTask>(mover, point, false).As<Task>();
    toPoint->Start();
    RunOut(toPoint, 400);
    EXPECT_TRUE(NearWithin(mover->get_transform()->get_position(), point));
}

// A skill's ranged damage step without any projectile logs its error and plays nothing.
TEST_F(BattleActionsAttackTest, ARangedSkillStepNeedsAProjectile)
{
    Ref<VE::GameObject> caster = Add(UNIT_SIDE::PLAYER, 1, game::Attack_Type::Caster);
    Add(UNIT_SIDE::OPPONENT, 0);
    Step();
    Ref<game::DefaultRangeSkillTask> step =
        objrt::New<game::DefaultRangeSkillTask>(caster, Ref<game::DamageProcess>(nullptr), true, false, 0.0f);
    EXPECT_EQ(step->get_taskCnt(), 0);
    EXPECT_EQ(Logged("[ERROR]DefaultRangeSkillTask: no valid projectile."), 1);
}

// A rule casting skill number `skillNo` (1-based) whenever asked: an ordinary
// one while the unit has HP, an out-of-turn one on every turn.
Ref<game::UnitAI> EveryTurn(int32_t skillNo, bool insert = false)
{
    Ref<game::UnitAIConditionData> condition = objrt::New<game::UnitAIConditionData>();
    condition->set_type(insert ? AI_CONDITION_TYPE::EVERY_X_TURN : AI_CONDITION_TYPE::HP_HIGHER_THAN_X);
    condition->set_valueX(System::String::NewUtf8(insert ? "1" : "0"));
    Ref<game::UnitAIData> data = objrt::New<game::UnitAIData>();
    data->m_name = System::String::NewUtf8("rule");
    data->set_castSkillNo(skillNo);
    data->set_occurance(9999);
    Ref<game::UnitAIData::Conditions> conditions = objrt::New<game::UnitAIData::Conditions>();
    conditions->Add(condition);
    data->set_conditionList(conditions);
    Ref<game::UnitAI> rule = objrt::New<game::UnitAI>(data);
    rule->m_isInsertActionAI = insert;
    return rule;
}

// An ordinary rule that passes at a wave start (turn 0) only.
Ref<game::UnitAI> AtWaveStart(int32_t skillNo)
{
    Ref<game::UnitAI> rule = EveryTurn(skillNo);
    Ref<game::UnitAIConditionData> condition = objrt::New<game::UnitAIConditionData>();
    condition->set_type(AI_CONDITION_TYPE::TURN_X);
    condition->set_valueX(System::String::NewUtf8("0"));
    rule->m_data->get_conditionList()->set_Item(0, condition);
    return objrt::New<game::UnitAI>(rule->m_data);
}

// A skill with one process, or none.
Ref<game::NewSkill> Skill(bool withProcess = true)
{
    Ref<game::NewSkill> skill = objrt::New<game::NewSkill>(battle_units_test::Process(game::Skill_Type::PASSIVE));
    if (!withProcess)
        skill->set_processList(objrt::New<game::NewSkill::Processes>());
    return skill;
}

template <class DataT>
void Equip(const Ref<VE::GameObject>& unit, std::initializer_list<Ref<game::UnitAI>> rules,
           std::initializer_list<Ref<game::NewSkill>> skills)
{
    Ref<DataT> data = unit->GetComponent<DataT>();
    data->m_AIList = objrt::New<typename DataT::Rules>();
    for (const Ref<game::UnitAI>& rule : rules)
        data->m_AIList->Add(rule);
    data->m_passiveSkills = objrt::New<typename DataT::Skills>();
    for (const Ref<game::NewSkill>& skill : skills)
        data->m_passiveSkills->Add(skill);
}

// The skill index of a one-skill task; -1 for a normal attack.
int32_t Chosen(const Ref<Task>& action)
{
    if (action.As<game::NormalAttackTask>())
        return -1;
    Ref<game::PassiveSkillTask> skill = action.As<game::PassiveSkillTask>();
    return skill ? skill->m_skillIndex : -2;
}

// The action choices of a player's unit and of an enemy from their rules.
TEST_F(BattleActionsAttackTest, ChoicesFollowTheRules)
{
    Ref<VE::GameObject> p0 = Add(UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> e0 = Add(UNIT_SIDE::OPPONENT, 0);
    Step();
    struct Side
    {
        Ref<VE::GameObject> unit;
        bool player;
    };
    for (const Side& side : {Side{p0, true}, Side{e0, false}})
    {
        Ref<game::BattleUnitControl> control = Control(side.unit);
        auto equip = [&](std::initializer_list<Ref<game::UnitAI>> rules,
                         std::initializer_list<Ref<game::NewSkill>> skills) {
            if (side.player)
                Equip<game::PlayerUnitData>(side.unit, rules, skills);
            else
                Equip<game::MobUnitData>(side.unit, rules, skills);
        };
        // No rules, no skills: a normal attack, nothing at a wave start.
        equip({}, {});
        EXPECT_EQ(Chosen(control->generateAction()), -1);
        EXPECT_FALSE(control->generateWaveStartAction());
        equip({EveryTurn(1)}, {});
        EXPECT_EQ(Chosen(control->generateAction()), -1);

        // Skill numbers 0 and past the end never fire; a skill without processes
        // fires only for an enemy.
        equip({EveryTurn(0), EveryTurn(3)}, {Skill(), Skill()});
        EXPECT_EQ(Chosen(control->generateAction()), -1);
        equip({EveryTurn(1)}, {Skill(false)});
        EXPECT_EQ(Chosen(control->generateAction()), side.player ? -1 : 0);

        // Two passing rules, each about half of the draws; a failing third
        // rule and an out-of-turn rule change nothing.
        equip({EveryTurn(1), EveryTurn(0), EveryTurn(2), EveryTurn(1, true)}, {Skill(), Skill()});
        std::map<int32_t, int> draws;
        for (int i = 0; i < 1000; ++i)
            ++draws[Chosen(control->generateAction())];
        EXPECT_EQ(draws.size(), 2u);
        EXPECT_NEAR(draws[0], 500, 60);
        EXPECT_NEAR(draws[1], 500, 60);

        // A wave start fires every passing ordinary rule in one task, at turn 0.
        equip({AtWaveStart(1), EveryTurn(1), AtWaveStart(2), EveryTurn(2, true)}, {Skill(), Skill()});
        Ref<game::PassiveSkillTask> wave = control->generateWaveStartAction();
        ASSERT_TRUE(wave);
        EXPECT_EQ(wave->m_skillList->get_Count(), 2);
        EXPECT_EQ(wave->m_aiList->get_Count(), 2);

        // Out of turn only the out-of-turn rules fire, with the knock-out given.
        Ref<Task> ko = objrt::New<game::MobKOTask>(Manager(), side.unit).As<Task>();
        Ref<game::PassiveSkillTask> insert =
            control->generateInsertAction(1, AI_CONDITION_TYPE::TARGET_IS_KILLED, ko, p0);
        ASSERT_TRUE(insert);
        EXPECT_EQ(insert->m_skillList->get_Count(), 1);
        EXPECT_TRUE(objrt::ReferenceEquals(insert->m_koTask, ko));

        // Silenced: a normal attack, while wave-start and out-of-turn skills still fire.
        Silence(side.unit);
        EXPECT_EQ(Chosen(control->generateAction()), -1);
        EXPECT_TRUE(control->generateWaveStartAction());
        EXPECT_TRUE(control->generateInsertAction(1, AI_CONDITION_TYPE::DODGE_AN_ATTACK, nullptr, nullptr));

        // A knocked-out unit does not answer a dodge; it still answers a knock-out.
        Data(side.unit)->setHP(int32_t{0});
        EXPECT_FALSE(control->generateInsertAction(1, AI_CONDITION_TYPE::DODGE_AN_ATTACK, nullptr, nullptr));
        EXPECT_TRUE(control->generateInsertAction(1, AI_CONDITION_TYPE::TARGET_IS_KILLED, nullptr, p0));
    }
    // A unit without its rule data answers nothing out of turn.
    Ref<VE::GameObject> bare = Unit("bare", Vector3::get_zero());
    Ref<game::PVEMobUnitControl> control = bare->AddComponent<game::PVEMobUnitControl>();
    EXPECT_FALSE(control->generateInsertAction(1, AI_CONDITION_TYPE::TARGET_IS_KILLED, nullptr, nullptr));
}

// The player's drains and gains between waves; an enemy has none.
TEST_F(BattleActionsAttackTest, PlayerUnitsGainBetweenWaves)
{
    Ref<VE::GameObject> p0 = Add(UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> e0 = Add(UNIT_SIDE::OPPONENT, 0);
    Step();
    Data(p0)->HPGainOnBattleEnd->m_baseValue = 7.0f;
    Data(p0)->MPGainOnBattleEnd->m_baseValue = 5.0f;
    Data(p0)->setHP(int32_t{50});
    Data(p0)->setMP(int32_t{0});
    ASSERT_EQ(Data(p0)->get_HP(), 50);
    const int32_t hpGain = Data(p0)->getHPGainOnBattleEnd(nullptr);
    const int32_t mpGain = Data(p0)->getMPGainOnBattleEnd(nullptr);
    ASSERT_GT(hpGain, 0);
    ASSERT_GT(mpGain, 0);
    Ref<UlviBase::ParallelTasks> both = objrt::New<UlviBase::ParallelTasks>(Task::Host(Control(p0)));
    both->addTask(Control(p0)->generateHpGainOnBattleEndTask());
    both->addTask(Control(p0)->generateMpGainOnBattleEndTask());
    both->Start();
    RunOut(both.As<Task>());
    EXPECT_EQ(Data(p0)->get_HP(), std::min(50 + hpGain, Data(p0)->get_maxHp()));
    EXPECT_EQ(Data(p0)->get_MP(), std::min(mpGain, Data(p0)->get_maxMP()));
    EXPECT_FALSE(Control(e0)->generateHpGainOnBattleEndTask());

    // Continuing a lost battle: full HP and MP, standing idle.
    Data(p0)->setHP(int32_t{0});
    Control(p0)->doContinue();
    EXPECT_EQ(Data(p0)->get_HP(), Data(p0)->get_maxHp());
    EXPECT_GE(Clips(p0)->Count(game::UnitAnimName::IDLE), 1);
}

// The quest controller with nothing started, recording the actions passed to it.
class RecordingQuestControl : public game::PVEControl
{
    OBJRT_CLASS(RecordingQuestControl, game::PVEControl)

public:
    using Tasks = System::Collections::Generic::List<Ref<Task>>;
    Ref<Tasks> m_inserted;
    void ctor()
    {
        game::PVEControl::ctor();
        m_inserted = objrt::New<Tasks>();
    }
    void init() override {}
    void onPassiveSkillTriggered(Ref<Task> task) override { m_inserted->Add(task); }
};

// A HUD that records the units' knock-outs (+slot) and revivals (-1 - slot).
class RecordingHud : public game::BattleMenuHandler
{
    OBJRT_CLASS(RecordingHud, game::BattleMenuHandler)

public:
    using Events = System::Collections::Generic::List<int32_t>;
    Ref<Events> m_events;
    void ctor()
    {
        game::BattleMenuHandler::ctor();
        m_events = objrt::New<Events>();
    }
    void onPlayerKO(Ref<VE::GameObject> unit) override
    {
        m_events->Add(unit->GetComponent<game::BattleUnitData>()->get_formationIndex());
    }
    void onPlayerRevive(Ref<VE::GameObject> unit) override
    {
        m_events->Add(-1 - unit->GetComponent<game::BattleUnitData>()->get_formationIndex());
    }
};

class BattleActionsSkillTest : public BattleActionsAttackTest
{
protected:
    void SetUp() override
    {
        BattleActionsAttackTest::SetUp();
        VantaEngine::Object::DestroyImmediate(Manager()->GetComponent<game::BattleControl>());
        Manager()->AddComponent<RecordingQuestControl>();
        // Inactive: the HUD's own start-up needs its layout.
        Ref<VE::GameObject> hud = Unit("hud", Vector3::get_zero());
        hud->SetActive(false);
        UlviBase::Service::Get<game::BattleService>()->set_battleUI(hud->AddComponent<RecordingHud>());
        m_hud = objrt::Handle<RecordingHud>(hud->GetComponent<RecordingHud>());
    }
    void TearDown() override
    {
        UlviBase::Service::Get<game::BattleService>()->set_battleUI(nullptr);
        m_hud.Reset();
        BattleActionsAttackTest::TearDown();
    }
    Ref<RecordingQuestControl> Quest() { return Manager()->GetComponent<RecordingQuestControl>(); }
    std::vector<int32_t> HudEvents()
    {
        std::vector<int32_t> events;
        for (int32_t event : *m_hud.Target()->m_events)
            events.push_back(event);
        return events;
    }
    // A damage process on the front enemy.
    static Ref<game::DamageProcess> FrontDamage()
    {
        Ref<game::ProcessData> record = objrt::New<game::ProcessData>();
        record->set_type(game::PROC_TYPE::DAMAGE_FX);
        record->set_TargetType(static_cast<int32_t>(game::PROC_TARGET_TYPE::ENEMY_FRONT));
        Ref<game::ProcessData::Texts> list = objrt::New<game::ProcessData::Texts>();
        for (const char* variable : {"one", "100;0", "100", "", ""})
            list->Add(System::String::NewUtf8(variable));
        record->set_varList(list);
        return objrt::New<game::DamageProcess>(record, game::Skill_Type::PASSIVE, 0);
    }
    static Ref<game::HeroicTaskFactory> Step(game::HeroicTaskFactory::TASK_TYPE type, float delay = 0,
                                            bool wait = true)
    {
        Ref<game::HeroicTaskFactory> step = objrt::New<game::HeroicTaskFactory>();
        step->m_type = type;
        step->m_delay = delay;
        step->m_waitUntilFinish = wait;
        return step;
    }
    static Ref<game::ParallelHeroicFactories> Group(std::initializer_list<Ref<game::HeroicTaskFactory>> steps)
    {
        Ref<game::ParallelHeroicFactories> group = objrt::New<game::ParallelHeroicFactories>();
        group->m_factoryList = objrt::New<game::ParallelHeroicFactories::Factories>();
        for (const auto& step : steps)
            group->m_factoryList->Add(step);
        return group;
    }
    template <class B>
    static Ref<B> Author(const Ref<VE::GameObject>& unit, std::initializer_list<Ref<game::ParallelHeroicFactories>> groups)
    {
        Ref<B> builder = unit->AddComponent<B>();
        builder->m_parallelHeroicFactories = objrt::New<game::HeroicRushBuilder::Groups>();
        for (const auto& group : groups)
            builder->m_parallelHeroicFactories->Add(group);
        return builder;
    }
    using BattleActionsAttackTest::Step;
    objrt::Handle<RecordingHud> m_hud;
};

// A player unit's knock-out: the controller and the HUD hear of it as its death
// starts, its bar is hidden and its action index reset; the killers gain MP and
// nothing is counted; its revival is told to the HUD.
TEST_F(BattleActionsSkillTest, APlayerKnockOutIsReportedAndPlaysItsDeath)
{
    Ref<VE::GameObject> p0 = Add(UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> e0 = Add(UNIT_SIDE::OPPONENT, 0);
    Ref<VE::GameObject> e1 = Add(UNIT_SIDE::OPPONENT, 1);
    Ref<VE::GameObject> bar = Unit("bar", Vector3::get_zero());
    p0->AddComponent<game::BattleUnitView>()->set_hpBar(bar);
    Step();
    Control(p0)->set_currentActionIndex(5);
    Data(p0)->get_myKillerList()->Add(e0);
    Data(p0)->get_myKillerList()->Add(e1);
    Data(p0)->setHP(int32_t{0});
    Ref<game::PlayerKOTask> ko = objrt::New<game::PlayerKOTask>(Manager(), p0);
    EXPECT_TRUE(HudEvents().empty());
    ko->Start();
    Step();
    EXPECT_EQ(HudEvents(), std::vector<int32_t>{0});
    EXPECT_FALSE(bar->get_activeSelf());
    EXPECT_EQ(Control(p0)->get_currentActionIndex(), 1);
    EXPECT_LT(RunOut(ko.As<Task>()), 200);
    EXPECT_TRUE(Quest()->m_inserted->get_Count() == 0);
    EXPECT_EQ(HudEvents(), std::vector<int32_t>{0});

    Control(p0)->doContinue();
    EXPECT_EQ(HudEvents(), (std::vector<int32_t>{0, -1}));

    // A unit gone before its death starts: the warning, nothing else.
    Ref<VE::GameObject> gone = Add(UNIT_SIDE::PLAYER, 1);
    Ref<game::PlayerKOTask> late = objrt::New<game::PlayerKOTask>(Manager(), gone);
    VantaEngine::Object::DestroyImmediate(gone);
    late->Start();
    RunOut(late.As<Task>());
    EXPECT_EQ(Logged("[WARNING]PlayerKOTask->onEnterFLow: KO unit is null"), 1);
    EXPECT_EQ(HudEvents().size(), 2u);
}

// The fallen unit's own knock-out skill plays the death inside itself: the
// knock-out task has nothing left to run, the skill carries the death, and the
// controller hears of the knock-out when the skill gets to it.
TEST_F(BattleActionsSkillTest, AKnockOutSkillOfTheFallenUnitCarriesItsDeath)
{
    Ref<VE::GameObject> p0 = Add(UNIT_SIDE::PLAYER, 0);
    Add(UNIT_SIDE::OPPONENT, 0);
    Ref<VE::GameObject> p1 = Add(UNIT_SIDE::PLAYER, 1);
    Equip<game::PlayerUnitData>(p0, {EveryTurn(1, true)}, {Skill()});
    Step();
    Data(p0)->setHP(int32_t{0});
    Ref<game::PlayerKOTask> ko = objrt::New<game::PlayerKOTask>(Manager(), p0);
    ASSERT_EQ(Quest()->m_inserted->get_Count(), 1);
    Ref<game::PassiveSkillTask> skill = Quest()->m_inserted->get_Item(0).As<game::PassiveSkillTask>();
    ASSERT_TRUE(skill);
    EXPECT_TRUE(objrt::ReferenceEquals(skill->m_actionUnit, p0));
    ASSERT_TRUE(skill->m_koTask);
    ko->Start();
    Step();
    EXPECT_FALSE(ko->get_Running());
    EXPECT_TRUE(HudEvents().empty());
    skill->Start();
    EXPECT_LT(RunOut(skill.As<Task>()), 200);
    EXPECT_EQ(HudEvents(), std::vector<int32_t>{0});
    (void)p1;
}

// What a cast does before it plays: the refusals with their lines, a stunned
// turn spent on its statuses, a knocked-out unit without a revive, and an
// inserted action that never touches the turn's index.
TEST_F(BattleActionsSkillTest, ACastIsRefusedOrSpentAsTheUnitsStateSays)
{
    Ref<VE::GameObject> p0 = Add(UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> e0 = Add(UNIT_SIDE::OPPONENT, 0);
    Step();
    auto run = [&](const Ref<game::PassiveSkillTask>& task) {
        task->Start();
        return RunOut(task.As<Task>());
    };
    Ref<game::PassiveSkillTask::Rules> rules = objrt::New<game::PassiveSkillTask::Rules>();
    Ref<game::UnitAI> rule = EveryTurn(1);
    rules->Add(rule);
    const int32_t uses = rule->m_occurance;

    // No processes: refused, the rule's uses kept.
    run(objrt::New<game::PassiveSkillTask>(Manager(), p0, Skill(false), rules, 0));
    EXPECT_EQ(Logged("[WARINIG]PassiveSkillTask->onEnterFlow: no passive skill processes."), 1);
    EXPECT_EQ(Control(p0)->get_currentActionIndex(), 1);
    EXPECT_EQ(rule->m_occurance, uses);

    // Stunned in its turn: the index moves on, nothing is cast.
    Stun(p0);
    Clips(p0)->m_played->Clear();
    run(objrt::New<game::PassiveSkillTask>(Manager(), p0, Skill(), rules, 0));
    EXPECT_EQ(Control(p0)->get_currentActionIndex(), 2);
    EXPECT_EQ(Clips(p0)->Count(game::UnitAnimName::SPECIAL), 0);
    EXPECT_EQ(rule->m_occurance, uses);
    Data(p0)->removeAllStatus();

    // A cast: the index moves on, the rule counts a use, the cast animation plays.
    run(objrt::New<game::PassiveSkillTask>(Manager(), p0, Skill(), rules, 0));
    EXPECT_EQ(Control(p0)->get_currentActionIndex(), 3);
    EXPECT_EQ(rule->m_occurance, uses - 1);
    EXPECT_EQ(Clips(p0)->Count(game::UnitAnimName::SPECIAL), 1);

    // Inserted: cast, the index untouched.
    Ref<game::PassiveSkillTask::Skills> skills = objrt::New<game::PassiveSkillTask::Skills>();
    skills->Add(Skill());
    run(objrt::New<game::PassiveSkillTask>(Manager(), p0, skills, rules, Ref<Task>(nullptr)));
    EXPECT_EQ(Control(p0)->get_currentActionIndex(), 3);
    EXPECT_EQ(Clips(p0)->Count(game::UnitAnimName::SPECIAL), 2);

    // Knocked out, no revive, no knock-out task: nothing.
    Data(p0)->setHP(int32_t{0});
    run(objrt::New<game::PassiveSkillTask>(Manager(), p0, Skill(), rules, 0));
    EXPECT_EQ(Control(p0)->get_currentActionIndex(), 3);
    EXPECT_EQ(Clips(p0)->Count(game::UnitAnimName::SPECIAL), 2);
    Data(p0)->setHP(Data(p0)->get_maxHp());

    // No opponent left.
    Data(e0)->setHP(int32_t{0});
    run(objrt::New<game::PassiveSkillTask>(Manager(), p0, Skill(), rules, 0));
    EXPECT_EQ(Logged("[INFO]PassiveSkillTask->onEnterFlow: no opponent left."), 1);
}

// A damaging skill runs in to the front enemy, strikes and is back in its place
// when the skill ends; the same skill authored on the unit for its index plays
// only the authored steps, framed by the turn's start and end.
TEST_F(BattleActionsSkillTest, ADamagingSkillAttacksAndAnAuthoredOnePlaysItsSteps)
{
    Ref<VE::GameObject> p0 = Add(UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> e0 = Add(UNIT_SIDE::OPPONENT, 0);
    Step();
    const Vector3 home = p0->get_transform()->get_position();
    Ref<game::NewSkill> skill = objrt::New<game::NewSkill>(Ref<game::SkillProcess>(FrontDamage()));
    Ref<game::PassiveSkillTask::Rules> rules = objrt::New<game::PassiveSkillTask::Rules>();
    const int32_t hp = Data(e0)->get_HP();
    Ref<game::PassiveSkillTask> cast = objrt::New<game::PassiveSkillTask>(Manager(), p0, skill, rules, 0);
    cast->Start();
    bool left = false;
    for (int i = 0; i < 200 && cast->get_Running(); ++i)
    {
        Step();
        left = left || !NearWithin(p0->get_transform()->get_position(), home, 0.1f);
    }
    EXPECT_FALSE(cast->get_Running());
    EXPECT_TRUE(left);
    EXPECT_TRUE(NearWithin(p0->get_transform()->get_position(), home, 1e-2f));
    EXPECT_LT(Data(e0)->get_HP(), hp);

    // Authored for skill index 0: an idle step only; the unit stays, no cast animation.
    Author<game::PassiveSkillBuilder>(p0, {Group({Step(game::HeroicTaskFactory::TASK_TYPE::IDLE_ANIMATION)})})
        ->m_passiveSkillID = 0;
    Clips(p0)->m_played->Clear();
    Data(e0)->setHP(Data(e0)->get_maxHp());
    const int32_t hpBefore = Data(e0)->get_HP();
    cast = objrt::New<game::PassiveSkillTask>(Manager(), p0, skill, rules, 0);
    cast->Start();
    left = false;
    for (int i = 0; i < 200 && cast->get_Running(); ++i)
    {
        Step();
        left = left || !NearWithin(p0->get_transform()->get_position(), home, 0.1f);
    }
    EXPECT_FALSE(cast->get_Running());
    EXPECT_FALSE(left);
    EXPECT_EQ(Clips(p0)->Count(game::UnitAnimName::SPECIAL), 0);
    EXPECT_GE(Clips(p0)->Count(game::UnitAnimName::IDLE), 1);
    EXPECT_EQ(Data(e0)->get_HP(), hpBefore) << "no damage step, no damage";
}

// The authored sequence: a detached step starts at once, a waiting one after its
// delay, and the group ends with the waiting one; unknown kinds make no task; two
// damage processes under one damage step are two lists, each with its pause.
TEST_F(BattleActionsSkillTest, AnAuthoredSequenceStartsItsStepsAsWrittenAndLeavesOutUnknownOnes)
{
    using TT = game::HeroicTaskFactory::TASK_TYPE;
    Ref<VE::GameObject> p0 = Add(UNIT_SIDE::PLAYER, 0);
    Add(UNIT_SIDE::OPPONENT, 0);
    Step();
    Ref<game::HeroicRushBuilder> builder = Author<game::HeroicRushBuilder>(
        p0, {Group({Step(TT::ATTACK_ANIMATION, 0.5f, true), Step(TT::IDLE_ANIMATION, 0, false)}),
             Group({Step(static_cast<TT>(38))}), Group({Step(static_cast<TT>(-1), 0.5f)})});
    Ref<game::NewSkill> skill = objrt::New<game::NewSkill>(Ref<game::SkillProcess>(FrontDamage()));
    Ref<Task> series = builder->buildTask(p0, skill, 7.0f, 0.15f, true);
    // The unknown kind's group is left out; the delayed unknown one keeps its delay.
    EXPECT_EQ(series.As<UlviBase::SeriesTasks>()->get_taskCnt(), 2);
    series->Start();
    Step();
    EXPECT_EQ(Clips(p0)->Count(game::UnitAnimName::IDLE), 1);
    EXPECT_EQ(Clips(p0)->Count(game::UnitAnimName::ATTACK), 0);
    Step();
    Step();
    EXPECT_EQ(Clips(p0)->Count(game::UnitAnimName::ATTACK), 1);
    // The attack's 1 s, then the delay of the second group.
    const int frames = RunOut(series);
    EXPECT_GE(frames, 4);
    EXPECT_LT(frames, 12);

    // Not inserted: the turn's start and end frame the groups.
    EXPECT_EQ(builder->buildTask(p0, skill, 7.0f, 0.15f, false).As<UlviBase::SeriesTasks>()->get_taskCnt(), 4);

    // Two damage processes: list, pause, list, pause, then the processes after the damage.
    skill->get_processList()->Add(FrontDamage());
    Ref<game::HeroicTaskFactory> damage = Step(TT::DAMAGE_FLOW);
    damage->init(p0, skill->get_processList(), 7.0f, 0.15f);
    EXPECT_EQ(damage->createTask().As<UlviBase::SeriesTasks>()->get_taskCnt(), 5);
    EXPECT_TRUE(objrt::ReferenceEquals(damage->m_damageProcess, skill->get_processList()->get_Item(0)));
    ASSERT_TRUE(damage->m_targetList);
    EXPECT_EQ(damage->m_targetList->get_Count(), 1);
    // Every kind from 0 to 37 is known; a move back needs no target.
    for (int32_t kind = 0; kind <= 37; ++kind)
        Step(static_cast<TT>(kind))->createTask();
    EXPECT_TRUE(Step(TT::MOVE_BACK_RUN)->createTask() == nullptr) << "no owner before init";
}

// A teleport lands on the enemy's lower-x side, vanishing first and reappearing
// at the end; back home it lands on its stop point.
TEST_F(BattleActionsSkillTest, ATeleportLandsBesideTheTargetAndComesBack)
{
    Ref<VE::GameObject> p0 = Add(UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> e0 = Add(UNIT_SIDE::OPPONENT, 0);
    Step();
    const Vector3 home = p0->get_transform()->get_position();
    const Vector3 enemy = e0->get_transform()->get_position();
    Ref<Task> in = objrt::New<game::UnitTeleportTask>(p0, e0).As<Task>();
    in->Start();
    RunOut(in);
    const Vector3 landed = p0->get_transform()->get_position();
    EXPECT_LT(landed.x, enemy.x);
    EXPECT_GT(landed.x, home.x);
    EXPECT_GE(Clips(p0)->Count(game::UnitAnimName::IDLE), 1);
    Ref<Task> back = objrt::New<game::UnitTeleportTask>(p0, home, true).As<Task>();
    back->Start();
    RunOut(back);
    EXPECT_TRUE(NearWithin(p0->get_transform()->get_position(), home, 1e-2f));
}

// An enemy whose knock-out skill deals damage explodes: it runs in, its explosion
// hurts the front player unit while its death plays beside it, and it does not walk
// back. Without a target only the death plays.
TEST_F(BattleActionsSkillTest, AKnockedOutEnemysDamagingAnswerIsASelfExplosion)
{
    Ref<VE::GameObject> p0 = Add(UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> e0 = Add(UNIT_SIDE::OPPONENT, 0);
    Add(UNIT_SIDE::OPPONENT, 1);
    Ref<game::NewSkill> blast = objrt::New<game::NewSkill>(Ref<game::SkillProcess>(FrontDamage()));
    Equip<game::MobUnitData>(e0, {EveryTurn(1, true)}, {blast});
    Step();
    const Vector3 home = e0->get_transform()->get_position();
    const int32_t hp = Data(p0)->get_HP();
    Data(e0)->setHP(int32_t{0});
    [[maybe_unused]] Ref<game::MobKOTask> ko = objrt::New<game::MobKOTask>(Manager(), e0);
    ASSERT_EQ(Quest()->m_inserted->get_Count(), 1);
    Ref<game::PassiveSkillTask> skill = Quest()->m_inserted->get_Item(0).As<game::PassiveSkillTask>();
    ASSERT_TRUE(skill && skill->m_koTask);
    skill->Start();
    EXPECT_LT(RunOut(skill.As<Task>(), 400), 400);
    EXPECT_LT(Data(p0)->get_HP(), hp);
    EXPECT_FALSE(NearWithin(e0->get_transform()->get_position(), home, 0.1f)) << "no walk back";
    EXPECT_FALSE(skill->m_koTask->get_Running());

    // No target left: the knock-out task alone, no move.
    for (Ref<VE::GameObject> enemy : {e0, Manager()->GetComponent<game::BattleUnitHandler>()->getUnitMap(UNIT_SIDE::OPPONENT)->get_Item(1)})
        Data(enemy)->setHP(int32_t{0});
    const Vector3 place = p0->get_transform()->get_position();
    Clips(p0)->m_played->Clear();
    Ref<Task> death = objrt::New<Task>(Task::Host(Control(p0)), Task::Enumerator(Control(p0)->idleFlow()), false);
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(Task::Host(Control(p0)));
    list->addTask(Task::Enumerator(Control(p0)->oneAttackFlow(FrontDamage(), list, death)));
    list->Start();
    RunOut(list.As<Task>());
    EXPECT_EQ(Clips(p0)->Count(game::UnitAnimName::IDLE), 1);
    EXPECT_TRUE(NearWithin(p0->get_transform()->get_position(), place, 1e-3f));
}

// A battle controller before its battle starts pauses, resumes and changes speed
// without a battle list or a task pool.
TEST_F(BattleActionsSkillTest, AControllerWithoutItsBattleListPausesAndChangesSpeed)
{
    Ref<game::BattleControl> control = Manager()->GetComponent<game::BattleControl>();
    ASSERT_FALSE(control->get_battleTask());
    control->pause();
    control->unPause();
    control->setSpeed(2.0f);
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(Task::Host(control));
    control->set_battleTask(list);
    control->pause();
    EXPECT_TRUE(list->get_Paused());
    control->unPause();
    EXPECT_FALSE(list->get_Paused());
}
}

OBJRT_REGISTER(RecordingQuestControl, "GameTests", "RecordingQuestControl")
{
    c.Ctor(&RecordingQuestControl::ctor);
    c.Method("init", &RecordingQuestControl::init, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("onPassiveSkillTriggered", &RecordingQuestControl::onPassiveSkillTriggered,
             objrt::attrs::Public | objrt::attrs::Virtual);
}

OBJRT_REGISTER(RecordingHud, "GameTests", "RecordingHud")
{
    c.Ctor(&RecordingHud::ctor);
    c.Method("onPlayerKO", &RecordingHud::onPlayerKO, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("onPlayerRevive", &RecordingHud::onPlayerRevive, objrt::attrs::Public | objrt::attrs::Virtual);
}

OBJRT_REGISTER(battle_actions_test::ClipAnimation, "GameTests", "ClipAnimation")
{
    c.Ctor(&battle_actions_test::ClipAnimation::ctor);
}
