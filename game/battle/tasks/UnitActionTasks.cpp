// The unit action tasks the battle's controls build: moves, the hit reaction, the
// skill task and the heroic rush, each with the part of its work the battle's
// actions need now.
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "game/battle/tasks/PassiveSkillTask.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "game/battle/tasks/UnitHittedTask.h"
#include "game/battle/tasks/UnitMoveTasks.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/tasks/MoveTasks.h"
#include "game/battle/tasks/MobKOTask.h"
#include "game/battle/tasks/PlayerKOTask.h"
#include "api/services/Time.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
Task::Host BattleServiceHost()
{
    return Task::Host(UlviBase::Service::Get<BattleService>());
}

int32_t Direction(Vector3 from, Vector3 to)
{
    return to.x <= from.x ? 1 : -1;
}

bool HasProcess(const Ref<PassiveSkillTask::Processes>& processes, PROC_TYPE type)
{
    if (!processes)
        return false;
    for (Ref<SkillProcess> process : *processes)
        if (process && process->get_data() && process->get_data()->get_type() == type)
            return true;
    return false;
}
}

void UnitRunTask::ctor(Ref<GameObject> owner, Ref<GameObject> target)
{
    UlviBase::LinkListTask::ctor(BattleServiceHost());
    m_isMovingBack = false;
    addTask(Task::Enumerator(onEnterFlow(owner, target)));
}

void UnitRunTask::ctor(Ref<GameObject> owner, Vector3 position, bool isMovingBack)
{
    UlviBase::LinkListTask::ctor(BattleServiceHost());
    m_isMovingBack = isMovingBack;
    addTask(Task::Enumerator(onEnterFlow(owner, position)));
}

static Vector3 TargetPlace(const Ref<GameObject>& target)
{
    Ref<GameObject> manager = UlviBase::Service::Get<BattleService>()->get_battleManager();
    Ref<TerrainHandler> terrain = manager ? manager->GetComponent<TerrainHandler>() : nullptr;
    return terrain ? terrain->getCurrentUnitStopPos(target) : target->get_transform()->get_position();
}

// Half of each unit's width plus 0.5.
static float ContactDistance(const Ref<GameObject>& owner, const Ref<GameObject>& target)
{
    Ref<BattleUnitView> mover = owner->GetComponent<BattleUnitView>();
    Ref<BattleUnitView> other = target->GetComponent<BattleUnitView>();
    return (mover ? mover->getSize().x * 0.5f : 0.0f) + (other ? other->getSize().x * 0.5f : 0.0f) + 0.5f;
}

static float MoveSpeed(const Ref<GameObject>& owner)
{
    Ref<BattleUnitData> data = owner->GetComponent<BattleUnitData>();
    return data && data->Speed ? data->getAttackMoveInSpeed(nullptr) : 1.0f;
}

Coro UnitRunTask::onEnterFlow(Ref<GameObject> owner, Ref<GameObject> target)
{
    const Vector3 place = TargetPlace(target);
    const Vector3 start = owner->get_transform()->get_position();
    const float contact = ContactDistance(owner, target);
    const MorvaConstant::Statics& k = MorvaConstant::S();
    const Vector3 plus = place + Vector3(1, 0, 0) * (contact * static_cast<float>(k.OPPONENT_FACING_DIRECTION));
    const Vector3 minus = place + Vector3(1, 0, 0) * (contact * static_cast<float>(k.PLAYER_FACING_DIRECTION));
    // The nearer side; a tie takes the + x side.
    const float toPlus = (plus - start).get_magnitude();
    const float toMinus = (minus - start).get_magnitude();
    const Vector3 chosen = toMinus < toPlus ? minus : plus;
    addTask(Task::Enumerator(moveFlow(owner, chosen, Direction(start, chosen), Direction(chosen, place))));
    co_yield nullptr;
}

Coro UnitRunTask::onEnterFlow(Ref<GameObject> owner, Vector3 position)
{
    const int32_t direction = Direction(owner->get_transform()->get_position(), position);
    addTask(Task::Enumerator(moveFlow(owner, position, direction, direction)));
    co_yield nullptr;
}

static Task::Enumerator TurnAtTheEnd(const Ref<BattleUnitView>& view, bool movingBack, int32_t facing)
{
    return Task::Enumerator(movingBack ? view->turnToOriginDirectionFlow() : view->turnToDirectionFlow(facing));
}

// A straight run at the unit's speed, three times as fast on the way back.
Coro UnitRunTask::moveFlow(Ref<GameObject> owner, Vector3 destination, int32_t movingDirection,
                           int32_t facingDirection)
{
    const float speed = MoveSpeed(owner) * (m_isMovingBack ? 3.0f : 1.0f);
    Ref<BattleUnitView> view = owner->GetComponent<BattleUnitView>();
    if (view)
        addTask(Task::Enumerator(view->turnToDirectionFlow(movingDirection)));
    Ref<UlviBase::ParallelTasks> run = objrt::New<UlviBase::ParallelTasks>(BattleServiceHost());
    run->addTask(objrt::New<LinearMoveToTask>(owner, speed, destination).As<Task>());
    if (Ref<AnimationPlayer> player = owner->GetComponent<AnimationPlayer>())
        run->addTask(Task::Enumerator(player->playAnimationFlow(UnitAnimName::RUN)));
    addTask(run.As<Task>());
    if (view)
        addTask(TurnAtTheEnd(view, m_isMovingBack, facingDirection));
    co_return;
}

Coro UnitLeapTask::moveFlow(Ref<GameObject> owner, Vector3 destination, int32_t movingDirection,
                            int32_t facingDirection)
{
    const float speed = MoveSpeed(owner);
    Ref<BattleUnitView> view = owner->GetComponent<BattleUnitView>();
    if (view)
        addTask(Task::Enumerator(view->turnToDirectionFlow(movingDirection)));
    Ref<UlviBase::ParallelTasks> jump = objrt::New<UlviBase::ParallelTasks>(BattleServiceHost());
    if (Ref<AnimationPlayer> player = owner->GetComponent<AnimationPlayer>())
        jump->addTask(Task::Enumerator(player->playAnimationFlow(UnitAnimName::JUMP)));
    jump->addTask(objrt::New<ParabolaToTask>(owner, 100.0f, speed, destination, Vector3(0, 0, 0), false).As<Task>());
    addTask(jump.As<Task>());
    if (view)
        addTask(TurnAtTheEnd(view, m_isMovingBack, facingDirection));
    co_return;
}

Coro UnitCastTask::onEnterFlow(Ref<GameObject> owner, Ref<GameObject> target)
{
    const Vector3 place = TargetPlace(target);
    addTask(Task::Enumerator(moveFlow(owner, place, 1, Direction(owner->get_transform()->get_position(), place))));
    co_yield nullptr;
}

// The caster only turns.
Coro UnitCastTask::moveFlow(Ref<GameObject> owner, Vector3, int32_t, int32_t facingDirection)
{
    if (Ref<BattleUnitView> view = owner->GetComponent<BattleUnitView>())
        addTask(TurnAtTheEnd(view, m_isMovingBack, facingDirection));
    co_return;
}

void UnitHittedTask::ctor(Ref<GameObject> owner, bool isLastDamage, bool isCritical)
{
    UlviBase::LinkListTask::ctor(BattleServiceHost());
    m_owner = owner;
    m_isLastDamage = isLastDamage;
    m_isCritical = isCritical;
    addTask(Task::Enumerator(onEnterFlow()));
}

void UnitHittedTask::onHitted(bool isLastDamage, bool isCritical)
{
    m_isLastDamage = isLastDamage;
    m_isCritical = isCritical;
    m_isHitted = true;
}

// The knock-out of the unit: an enemy's or a player unit's.
static Ref<Task> KnockOutTask(const Ref<GameObject>& manager, const Ref<GameObject>& owner,
                              const Ref<BattleUnitData>& data)
{
    if (data->get_isMob())
        return objrt::New<MobKOTask>(manager, owner).As<Task>();
    return objrt::New<PlayerKOTask>(manager, owner).As<Task>();
}

// The hit animation for the length of its first clip, restarted by every hit
// that arrives meanwhile; red while the hit shown is critical. The last hit on
// a knocked-out unit turns into its knock-out instead.
Coro UnitHittedTask::onEnterFlow()
{
    Ref<GameObject> manager = UlviBase::Service::Get<BattleService>()->get_battleManager();
    Ref<BattleUnitData> data = m_owner->GetComponent<BattleUnitData>();
    Ref<AnimationPlayer> player = m_owner->GetComponent<AnimationPlayer>();
    if (data->get_isKOed() && m_isLastDamage)
    {
        addTask(KnockOutTask(manager, m_owner, data));
        co_yield nullptr;
        co_return;
    }
    float duration = 0;
    bool showingCritical = m_isCritical;
    if (!data->get_isStunned() && player)
    {
        duration = player->play(UnitAnimName::HIT, true);
        if (showingCritical)
            player->setColor(VantaEngine::Color::get_red());
        else
            player->onNormalHit();
    }
    float elapsed = 0;
    while (elapsed < duration)
    {
        if (m_isHitted)
        {
            m_isHitted = false;
            if (data->get_isKOed() && m_isLastDamage)
            {
                addTask(KnockOutTask(manager, m_owner, data));
                co_return;
            }
            elapsed = 0;
            player->play(UnitAnimName::HIT, true);
            if (showingCritical && !m_isCritical)
                player->onNormalHit();
            else if (!showingCritical && m_isCritical)
            {
                player->clearEffect();
                player->setColor(VantaEngine::Color::get_red());
            }
            showingCritical = m_isCritical;
        }
        elapsed += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    if (!data->get_isStunned() && player)
    {
        player->clearEffect();
        player->play(UnitAnimName::IDLE, true);
        if (data->get_isPoisoned())
            player->updateUnitPoisionColor(true);
    }
    co_yield nullptr;
}

void PassiveSkillTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> actionUnit, Ref<NewSkill> skill,
                            Ref<Rules> aiList, int32_t skillIndex)
{
    UlviBase::LinkListTask::ctor(Host(actionUnit->GetComponent<BattleUnitControl>()));
    m_battleManager = battleManager;
    m_actionUnit = actionUnit;
    m_aiList = aiList;
    m_skillIndex = skillIndex;
    m_processList = objrt::New<Processes>();
    if (skill)
    {
        m_skillList = objrt::New<Skills>();
        m_skillList->Add(skill);
        if (Ref<Processes> processes = skill->get_processList())
            m_processList->AddRange(processes);
    }
    m_getFirst = HasProcess(m_processList, PROC_TYPE::REVIVE_FX);
    m_isInsert = false;
    addTask(Task::Enumerator(onEnterFlow()));
}

void PassiveSkillTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> actionUnit, Ref<Skills> skills,
                            Ref<Rules> aiList, Ref<Task> koTask)
{
    UlviBase::LinkListTask::ctor(Host(actionUnit->GetComponent<BattleUnitControl>()));
    m_battleManager = battleManager;
    m_actionUnit = actionUnit;
    m_koTask = koTask;
    m_aiList = aiList;
    m_skillIndex = -1;
    m_processList = objrt::New<Processes>();
    if (skills)
        for (Ref<NewSkill> skill : *skills)
            if (skill && skill->get_processList())
                m_processList->AddRange(skill->get_processList());
    m_skillList = skills;
    m_isInsert = true;
    addTask(Task::Enumerator(onEnterFlow()));
}

bool PassiveSkillTask::get_hasDmgProcess()
{
    return HasProcess(m_processList, PROC_TYPE::DAMAGE_FX);
}

bool PassiveSkillTask::get_hasReviveProcess()
{
    return HasProcess(m_processList, PROC_TYPE::REVIVE_FX);
}

// The processes of the skills play side by side; the skills' cast sequence comes
// with the battle's passive skills.
Coro PassiveSkillTask::onEnterFlow()
{
    Ref<BattleUnitControl> control = m_actionUnit->GetComponent<BattleUnitControl>();
    co_yield Ref<System::Object>(control->passiveSkillFlow(m_processList, Ref<UlviBase::LinkListTask>(this)).Enumerator());
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitRunTask, "", "UnitRunTask")
{
    using T = game::UnitRunTask;
    using objrt::Ref;
    using GO = Ref<VantaEngine::GameObject>;
    using V = VantaEngine::Vector3;
    c.Field("m_isMovingBack", &T::m_isMovingBack, Family);
    c.Ctor<void(GO, GO)>(&T::ctor);
    c.Ctor<void(GO, V, bool)>(&T::ctor);
    c.Method<objrt::Coro(GO, GO)>("onEnterFlow", &T::onEnterFlow, Family | Virtual);
    c.Method<objrt::Coro(GO, V)>("onEnterFlow", &T::onEnterFlow, Family | Virtual);
    c.Method("moveFlow", &T::moveFlow, Family | Virtual);
}

OBJRT_REGISTER(game::UnitLeapTask, "", "UnitLeapTask")
{
    using T = game::UnitLeapTask;
    using GO = objrt::Ref<VantaEngine::GameObject>;
    c.Ctor<void(GO, GO)>(&T::ctor);
    c.Ctor<void(GO, VantaEngine::Vector3, bool)>(&T::ctor);
    c.Method("moveFlow", &T::moveFlow, Family | Virtual);
}

OBJRT_REGISTER(game::UnitCastTask, "", "UnitCastTask")
{
    using T = game::UnitCastTask;
    using GO = objrt::Ref<VantaEngine::GameObject>;
    c.Ctor<void(GO, GO)>(&T::ctor);
    c.Ctor<void(GO, VantaEngine::Vector3, bool)>(&T::ctor);
    c.Method<objrt::Coro(GO, GO)>("onEnterFlow", &T::onEnterFlow, Family | Virtual);
    c.Method("moveFlow", &T::moveFlow, Family | Virtual);
}

OBJRT_REGISTER(game::UnitHittedTask, "", "UnitHittedTask")
{
    using T = game::UnitHittedTask;
    c.Field("m_owner", &T::m_owner, Private);
    c.Field("m_isHitted", &T::m_isHitted, Private);
    c.Field("m_isLastDamage", &T::m_isLastDamage, Private);
    c.Field("m_isCritical", &T::m_isCritical, Private);
    c.Ctor(&T::ctor);
    c.Method("onHitted", &T::onHitted, Public);
    c.Method("onEnterFlow", &T::onEnterFlow, Private);
}

OBJRT_REGISTER(game::PassiveSkillTask, "", "PassiveSkillTask")
{
    using T = game::PassiveSkillTask;
    using objrt::Ref;
    using GO = Ref<VantaEngine::GameObject>;
    c.Field("m_battleManager", &T::m_battleManager, Family);
    c.Field("m_actionUnit", &T::m_actionUnit, Family);
    c.Field("m_getFirst", &T::m_getFirst, Family);
    c.Field("m_processList", &T::m_processList, Private);
    c.Field("m_aiList", &T::m_aiList, Private);
    c.Field("m_skillList", &T::m_skillList, Private);
    c.Field("m_koTask", &T::m_koTask, Private);
    c.Field("m_skillIndex", &T::m_skillIndex, Private);
    c.Field("m_isInsert", &T::m_isInsert, Private);
    c.Ctor<void(GO, GO, Ref<game::NewSkill>, Ref<T::Rules>, int32_t)>(&T::ctor);
    c.Ctor<void(GO, GO, Ref<T::Skills>, Ref<T::Rules>, Ref<UlviBase::Task>)>(&T::ctor);
    c.Property("hasDmgProcess", &T::get_hasDmgProcess, nullptr, Public);
    c.Property("hasReviveProcess", &T::get_hasReviveProcess, nullptr, Public);
    c.Property("koTask", nullptr, &T::set_koTask, Public);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
}
