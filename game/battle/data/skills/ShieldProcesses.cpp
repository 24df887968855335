// Shields, shield breaks and revivals.
#include "game/battle/data/skills/ShieldProcesses.h"

#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/data/skills/ProcessParams.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/LoopResourcePool.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/BattleAssetServices.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/records/MonsterRecords.h"
#include "objrt/fmt.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using ProcessParams::ControlOf;
using ProcessParams::HasVariables;

namespace
{
// Turns skill records into shields, shield breaks and revivals. Each process reads its text
// variables once, in its ctor, and is then asked for a task per cast. Shields and revivals take
// effect when the coroutines of that task run, while a break is done as the task is built. Shields
// and breaks meet in the ShieldGroup of the target, the state they share. A revival runs in two
// stages: mainFlow picks the fallen, then a queued reviveFlow raises each one or opens a monster
// through the battle handler found here.
Ref<BattleUnitHandler> Handler()
{
    Ref<BattleService> service = UlviBase::Service::Get<BattleService>();
    // A missing service or manager ends in a null handler, so the caller tests the result before
    // using it.
    Ref<GameObject> manager = service ? service->get_battleManager() : nullptr;
    return manager ? manager->GetComponent<BattleUnitHandler>() : nullptr;
}
}

// ---- ShieldFxProcess

void ShieldFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    // Without variables m_dataList stays unset, which is why applyFlow tests it before adding
    // anything.
    if (HasVariables(data))
        parseData();
}

// Prepares the shield records once, for use by each later cast. A negative count gives no shields,
// and a count of 40 gives 16.
void ShieldFxProcess::parseData()
{
    m_dataList = objrt::New<Shields>();
    int32_t count = 0;
    Ref<String> countText = Variable(3);
    // A missing text and one that is no number end alike: the error is logged, the count is 0 and
    // the list stays empty but not null.
    if (!countText || !objrt::fmt::TryParseInt32(countText, count))
    {
        D::Error(String::NewUtf8("[ERROR]ShieldFxProcess->parseData: invalid shield count var " +
                                 (countText ? objrt::ToUtf8(countText) : std::string())),
                 false);
        count = 0;
    }
    // Each target gets the count, so it is kept to a handful.
    count = count < 0 ? 0 : (count > 16 ? 16 : count);
    const int32_t turn = parseTurnData(m_skillLevel, 4);
    // Both start at 0 so that they hold a defined number even if Flat can't read its variable.
    // With "500;50" at level 2, hp becomes 500 + 50 * 2 = 600.
    float hp = 0.0f;
    float def = 0.0f;
    ProcessParams::Flat(Variable(0), nullptr, m_skillLevel, hp);
    ProcessParams::Flat(Variable(1), nullptr, m_skillLevel, def);
    const ELEMENT_TYPE element = MorvaUtility::parseElementType(Variable(2));
    for (int32_t i = 0; i < count; ++i)
    {
        // Each shield is a record of its own, so a count of 2 adds two entries to the group and a
        // break can take one of them.
        Ref<ShieldEffectData> shield = objrt::New<ShieldEffectData>(Ref<SkillProcess>(this));
        // No variable sets a chance for shields, so it is fixed at 1.
        shield->m_applyChance = 1.0f;
        shield->m_elementType = static_cast<int32_t>(element);
        shield->m_hp = hp;
        shield->m_def = def;
        shield->m_turn = turn;
        shield->m_initTurn = turn;
        m_dataList->Add(shield);
    }
}

// The targets are chosen here, when the task is made, but the shields are added only once
// applyFlow runs.
Ref<UlviBase::Task> ShieldFxProcess::genereateTask(Ref<GameObject> owner)
{
    Ref<Targets> targets = getTargetList(owner);
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(ControlOf(owner));
    tasks->addTask(UlviBase::Task::Enumerator(emptyFlow()));
    tasks->addTask(UlviBase::Task::Enumerator(applyFlow(targets)));
    return tasks;
}

Coro ShieldFxProcess::applyFlow(Ref<Targets> targetList)
{
    if (targetList && m_dataList)
        for (Ref<GameObject> target : *targetList)
        {
            // Empty entries and objects without unit data are skipped, and the rest of the list
            // still gets its shields.
            Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr;
            if (!unit)
                continue;
            Ref<ShieldGroup> group = unit->getStatusOverTimeGroup<ShieldGroup>();
            // This must be read before the shields are added. The looping effect starts only when
            // the group goes from empty to filled, so a second cast on a shielded unit adds
            // shields without a second effect.
            const bool wasEmpty = group->get_isEmpty();
            for (Ref<ShieldEffectData> shield : *m_dataList)
                unit->addStatusOverTime<ShieldGroup>(shield);
            // The second half of the test covers an empty m_dataList: no shield was added, so no
            // effect may start.
            if (wasEmpty && !group->get_isEmpty())
                if (Ref<LoopStatusEffectPool> pool = target->GetComponent<LoopStatusEffectPool>())
                    pool->addLoopSkillEffect(target, String::NewUtf8("FXw_Generic_ShieldFx"), Unit_Relate_Pos_Type::WAIST,
                                             true);
        }
    // All the work is done in the first step; the one yield makes this a coroutine the task can
    // run.
    co_yield nullptr;
}

// ---- ShieldBreakFxProcess

void ShieldBreakFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    if (HasVariables(data))
        parseData();
}

void ShieldBreakFxProcess::parseData()
{
    // The variable is a percentage and m_chance a fraction: 100 becomes 1. The division is made
    // only when a value was read.
    if (ProcessParams::Flat(Variable(0), nullptr, m_skillLevel, m_chance))
        m_chance /= 100.0f;
}

// The rolls and the breaks happen during this call, so building the task twice breaks twice, even
// if neither task is run. The task returned holds only the empty flow, which gives the caller
// something to run.
Ref<UlviBase::Task> ShieldBreakFxProcess::genereateTask(Ref<GameObject> owner)
{
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(ControlOf(owner));
    tasks->addTask(UlviBase::Task::Enumerator(emptyFlow()));
    Ref<Targets> targets = getTargetList(owner);
    if (targets)
        for (Ref<GameObject> target : *targets)
            if (Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr)
                if (MorvaUtility::isChanceHit(m_chance))
                    unit->getStatusOverTimeGroup<ShieldGroup>()->removeAShield();
    return tasks;
}

// ---- ReviveFxProcess

void ReviveFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    // Coming after the attack lets the revival find units that the same attack has knocked out.
    m_castPoint = SkillCastPoint::POST_ATTACK;
    if (HasVariables(data))
        parseData();
}

void ReviveFxProcess::parseData()
{
    if (ProcessParams::Flat(Variable(0), nullptr, m_skillLevel, m_hpPercent))
        m_hpPercent /= 100.0f;
    // An id that is missing or no number becomes 0, which reviveFlow takes to mean the fallen unit
    // itself.
    Ref<String> id = Variable(2);
    if (!id || !objrt::fmt::TryParseInt32(id, m_reviveUnitID))
        m_reviveUnitID = 0;
    if (ProcessParams::Flat(Variable(3), nullptr, m_skillLevel, m_chance))
        m_chance /= 100.0f;
}

// The list is handed to its own first step, so that mainFlow can add effects and revivals to it
// while it runs. Nothing is chosen or rolled before then.
Ref<UlviBase::Task> ReviveFxProcess::genereateTask(Ref<GameObject> owner)
{
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(ControlOf(owner));
    list->addTask(UlviBase::Task::Enumerator(mainFlow(owner, list)));
    list->addTask(UlviBase::Task::Enumerator(emptyFlow()));
    return list;
}

Coro ReviveFxProcess::mainFlow(Ref<GameObject> owner, Ref<UlviBase::LinkListTask> parent)
{
    // Unlike the shields, the targets are looked up when the step runs and not when the task is
    // made.
    Ref<Targets> targets = getTargetList(owner);
    if (targets)
        for (Ref<GameObject> target : *targets)
        {
            Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr;
            // The order matters: the chance is rolled only for a unit that is knocked out, once
            // for each such unit.
            if (!unit || !unit->get_isKOed() || !MorvaUtility::isChanceHit(m_chance))
                continue;
            Ref<EffectAssetService> effects = UlviBase::Service::Get<EffectAssetService>();
            // The effect plays at the owner's position, not the target's, and is queued ahead of
            // the revival. Without an owner or the asset service the revival goes on without it.
            if (owner && effects)
                parent->addTask(Ref<UlviBase::Task>(objrt::New<EffectTask>(
                    owner, effects->get_reviveEffectPrefab(), owner->get_transform()->get_position(), false)));
            parent->addTask(UlviBase::Task::Enumerator(reviveFlow(target)));
        }
    co_yield nullptr;
}

// Runs as a later step than the choice in mainFlow, so it fetches the unit again and ends at once
// if there is none.
Coro ReviveFxProcess::reviveFlow(Ref<GameObject> target)
{
    Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr;
    if (!unit)
        co_return;
    Ref<BattleUnitView> view = target->GetComponent<BattleUnitView>();
    Ref<AnimationPlayer> animation = target->GetComponent<AnimationPlayer>();
    Ref<UnitData> own = unit->get_unitData();
    // The unit itself gets up when the id is 0 or equals its own unit id; any other id calls for a
    // monster.
    const bool itself = m_reviveUnitID == 0 ||
                        (own && own->get_unit() && static_cast<int64_t>(own->get_unit()->unit_id) == m_reviveUnitID);
    if (itself)
    {
        // The float is a share of the maximum, not an amount: 0.3 of 1000 gives 300 HP.
        unit->setHP(m_hpPercent);
        if (animation)
            animation->play(UnitAnimName::IDLE, false);
        if (view && view->get_hpBar())
            view->get_hpBar()->SetActive(true);
        // A player's unit back on its feet: the HUD brings its avatar back too.
        if (!unit->get_isMob())
            if (Ref<BattleService> service = UlviBase::Service::Get<BattleService>())
                if (Ref<BattleMenuHandler> hud = service->get_battleUI())
                    hud->onPlayerRevive(target);
    }
    else
    {
        // This branch leaves the fallen unit as it is, still knocked out. If the record, the
        // handler or the new object is missing, nothing happens.
        Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
        Ref<MMobUnitData> record =
            manager ? manager->GetMetaObject(m_reviveUnitID, String::NewUtf8("monster_data")).As<MMobUnitData>() : nullptr;
        Ref<BattleUnitHandler> handler = Handler();
        if (record && handler)
        {
            Ref<MobData> definition = objrt::New<MobData>(record);
            // The slot has to be set before initOpponent receives the definition, so that the
            // monster takes the fallen unit's place in the formation.
            definition->set_formationID(unit->get_formationIndex());
            if (Ref<GameObject> created = handler->initOpponent(definition, 0))
            {
                created->get_transform()->set_position(target->get_transform()->get_position());
                if (Ref<BattleUnitData> fresh = created->GetComponent<BattleUnitData>())
                    if (Ref<UlviBase::Task> buffs = fresh->generatePassiveBuffTask())
                    {
                        // The task is started first and then given to the new unit's own pool.
                        // When no task comes back, the pool gets nothing.
                        buffs->Start();
                        if (Ref<TaskPool> pool = created->GetComponent<TaskPool>())
                            pool->addTask(buffs);
                    }
                if (Ref<AnimationPlayer> player = created->GetComponent<AnimationPlayer>())
                    player->play(UnitAnimName::IDLE, false);
            }
        }
    }
    co_yield nullptr;
}
}
