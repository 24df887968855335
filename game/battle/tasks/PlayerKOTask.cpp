/*
 * Plays out a unit's knock-out and a unit's self-explosion as lists of tasks. The knock-out
 * constructor first offers the event to the fallen unit and its living friends, and their answers
 * go to the battle controller as inserted skills. The death coroutine then runs in one of two
 * places: inside the fallen unit's own answer, if it has one, or else as this task's first step.
 * Both coroutines do their immediate work themselves and queue the longer steps on a task list, so
 * those steps follow in the order they were added.
 */
#include "game/battle/tasks/PlayerKOTask.h"

#include "api/Transform.h"
#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraVibration.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/PassiveSkillTask.h"
#include "game/content/BattleAssetServices.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;

// Decides who plays the death. Say the friends are the fallen unit A, a living B and an already
// fallen C: A is asked with a death sequence attached, B is asked without one, and C is skipped.
// If A gets no skill back, takenOver stays false and the death is queued here instead.
void PlayerKOTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> koUnit)
{
    Ref<BattleControl> control = battleManager ? battleManager->GetComponent<BattleControl>() : nullptr;
    Host host(control);
    // Without a battle controller the battle service hosts the task, so the list still has a host.
    UlviBase::LinkListTask::ctor(host ? host : Host(UlviBase::Service::Get<BattleService>()));
    m_battleManager = battleManager;
    m_koUnit = koUnit;
    Ref<BattleUnitControl> own = koUnit ? koUnit->GetComponent<BattleUnitControl>() : nullptr;
    Ref<BattleUnitControl::Units> friends = own ? own->getAllFriendUnits(false) : nullptr;
    bool takenOver = false;
    if (friends)
        for (Ref<GameObject> unit : *friends)
        {
            Ref<BattleUnitControl> friendControl = unit ? unit->GetComponent<BattleUnitControl>() : nullptr;
            if (!friendControl)
                continue;
            Ref<PassiveSkillTask> skill = nullptr;
            if (unit == koUnit)
            {
                // The fallen unit's own answer plays the death inside itself.
                Ref<UlviBase::LinkListTask> sequence = objrt::New<UlviBase::LinkListTask>(get_riziClass());
                // The sequence is passed to its own first step as the parent, so the death's later
                // steps are added to that same sequence and not to this task.
                sequence->addTask(Task::Enumerator(onEnterFlow(sequence)));
                skill = friendControl->generateInsertAction(friendControl->get_currentActionIndex(),
                                                            AI_CONDITION_TYPE::TARGET_IS_KILLED, Ref<Task>(sequence),
                                                            koUnit);
                // Only the fallen unit's own answer counts here; a friend's skill never replaces
                // the death.
                takenOver = takenOver || skill;
            }
            else if (friendControl->isKO())
            {
                continue;
            }
            else
            {
                skill = friendControl->generateInsertAction(friendControl->get_currentActionIndex(),
                                                            AI_CONDITION_TYPE::TARGET_IS_KILLED, nullptr, koUnit);
            }
            if (skill && control)
                control->onPassiveSkillTriggered(Ref<Task>(skill));
        }
    if (!takenOver)
        addTask(Task::Enumerator(onEnterFlow(nullptr)));
}

// Hides the HP bar, resets the action index and tells the controller before any wait, so these
// take effect at the coroutine's first step. A missing component only drops the steps that need
// it.
Coro PlayerKOTask::onEnterFlow(Ref<UlviBase::LinkListTask> parent)
{
    // The engine's own null test also catches a unit that was destroyed before this step ran.
    if (!VantaEngine::Object::op_Implicit(m_koUnit))
    {
        D::Warn(String::NewUtf8("[WARNING]PlayerKOTask->onEnterFLow: KO unit is null"), false);
        co_return;
    }
    Ref<BattleUnitData> data = m_koUnit->GetComponent<BattleUnitData>();
    Ref<BattleUnitControl> control = m_koUnit->GetComponent<BattleUnitControl>();
    Ref<AnimationPlayer> animation = m_koUnit->GetComponent<AnimationPlayer>();
    if (Ref<BattleUnitView> view = m_koUnit->GetComponent<BattleUnitView>())
        if (Ref<GameObject> bar = view->get_hpBar())
            bar->SetActive(false);
    if (control)
        control->resetUnitActionIndex();
    if (Ref<BattleControl> battle = m_battleManager ? m_battleManager->GetComponent<BattleControl>() : nullptr)
        battle->onPlayerKO(m_koUnit);
    // Only a death played by this task waits for the running animation to end; inside the unit's
    // own skill it goes on after a single frame.
    if (!parent && animation)
        while (animation->isRunning())
            co_yield nullptr;
    co_yield nullptr;
    Ref<Task> deathAnimation = animation ? Ref<Task>(animation->generateDeathTask(false)) : nullptr;
    // Killers are rewarded before the status removal is even queued. Each entry is handled on its
    // own, so a unit listed twice would gain twice.
    if (Ref<BattleUnitData::Units> killers = data ? data->get_myKillerList() : nullptr)
        for (Ref<GameObject> killer : *killers)
        {
            if (!VantaEngine::Object::op_Implicit(killer))
                continue;
            if (Ref<BattleUnitControl> killerControl = killer->GetComponent<BattleUnitControl>())
                killerControl->gainMpOnTargetKO();
            if (Ref<BattleUnitData> killerData = killer->GetComponent<BattleUnitData>())
                killerData->triggerStatusOverTime(Trigger_Point::ON_TARGET_KO, nullptr);
        }
    Ref<UlviBase::LinkListTask> target = parent ? parent : Ref<UlviBase::LinkListTask>(this);
    if (data)
        target->addTask(Task::Enumerator(data->removeAllStatusFlow()));
    if (deathAnimation)
        target->addTask(deathAnimation);
    if (data)
        target->addTask(Task::Enumerator(data->triggerStatusOverTimeFlow(Trigger_Point::ON_KO, nullptr)));
    co_yield nullptr;
}

void SelfExplosionTask::ctor(Ref<GameObject> owner, Ref<DamageProcess> damageProcess)
{
    Ref<BattleUnitControl> control = owner ? owner->GetComponent<BattleUnitControl>() : nullptr;
    Host host(control);
    UlviBase::LinkListTask::ctor(host ? host : Host(UlviBase::Service::Get<BattleService>()));
    m_owner = owner;
    m_process = damageProcess;
    addTask(Task::Enumerator(onEnterFlow()));
}

// Damage, effect and camera shake form one parallel group, queued behind this step. Without a
// damage process the explosion is only visual, and without a vibration control the shake is left
// out.
Coro SelfExplosionTask::onEnterFlow()
{
    if (!VantaEngine::Object::op_Implicit(m_owner))
        co_return;
    Ref<GameObject> prefab = UlviBase::Service::Get<EffectAssetService>()->get_explosionPrefab();
    // The position is read when this step runs, not when the task is built, so the effect appears
    // where the owner stands by then.
    Ref<EffectTask> effect =
        objrt::New<EffectTask>(m_owner, prefab, m_owner->get_transform()->get_position(), false);
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
    if (m_process)
        group->addTask(m_process->genereateTask(m_owner));
    group->addTask(Ref<Task>(effect));
    if (Ref<CameraVibration> vibration = UlviBase::Service::Get<BattleService>()->get_cameraVibrationControl())
        group->addTask(vibration->generateSingleVibrationTask());
    addTask(Ref<Task>(group));
    co_yield nullptr;
}
}

using namespace objrt::attrs;

// The registered names are plain strings apart from the member pointers, so renaming a member in
// C++ does not change the name the runtime knows.
OBJRT_REGISTER(game::PlayerKOTask, "", "PlayerKOTask")
{
    using T = game::PlayerKOTask;
    c.Field("m_battleManager", &T::m_battleManager, Private);
    c.Field("m_koUnit", &T::m_koUnit, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
}

OBJRT_REGISTER(game::SelfExplosionTask, "", "SelfExplosionTask")
{
    using T = game::SelfExplosionTask;
    c.Field("m_owner", &T::m_owner, Private);
    c.Field("m_process", &T::m_process, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
}
