/*
 * Plays one heroic rush as a chain of queued coroutines and tasks. Init stores the skill and
 * queues onEnterFLow, which either cancels the rush or sets the battle's speed to 1 and queues one
 * of two sequences: the one authored on the caster or the default one. Both open with
 * changeCutinSceneLayerFlow and close with changeBackLayerFlow and then onExistFlow, so a change
 * made to the layers, cameras or health bars in the first has to be matched in the second.
 * m_originalLayerMap carries the old layers between those two. The sequences use the skill and its
 * process list untested, relying on hasTarget having passed on entry.
 */
#include "game/battle/tasks/TriggeredSkillTask.h"

#include "api/Camera.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/HeroicRushBuilder.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/CharactorSilhouette.h"
#include "game/battle/presentation/HeroicRushCameraHandler.h"
#include "game/battle/tasks/CameraTasks.h"
#include "game/battle/tasks/MediaTasks.h"

#include <cmath>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
// The zoom, its rotation and its time of the heroic rush's camera.
constexpr float kZoomDistance = 7.0f;
constexpr float kZoomRotation = 0.0f;
constexpr float kZoomTime = 0.15f;

// Looked up again at each use and null while there is no BattleService, so each caller tests the
// result and goes on without the HUD.
Ref<BattleMenuHandler> Hud()
{
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    return battle ? battle->get_battleUI() : nullptr;
}

// Null for a missing manager as well as for a manager without the component; callers then leave
// the camera work out and still play the rush.
Ref<CameraHandler> Cameras(const Ref<GameObject>& manager)
{
    return manager ? manager->GetComponent<CameraHandler>() : nullptr;
}
}

// Shared by both constructors. Nothing is checked here, because the unit's state can change
// between queuing the rush and its turn; the checks belong to onEnterFLow.
void TriggeredSkillTask::Init(Ref<GameObject> battleManager, Ref<GameObject> actionUnit, Ref<NewSkill> triggeredSkill)
{
    UnitActionTask::ctor(battleManager, actionUnit);
    m_battleManager = battleManager;
    m_actionUnit = actionUnit;
    m_triggeredSkill = triggeredSkill;
    m_zoomInTime = kZoomTime;
    m_zoomDistance = kZoomDistance;
    m_zoomRotation = kZoomRotation;
    Ref<CameraHandler> cameras = Cameras(battleManager);
    // Stays null when there is no handler or no 3D camera. The default sequence then leaves out
    // its zoom and follow tasks but still switches layers.
    m_dynamicCamera = cameras && cameras->get_camera3D() ? cameras->get_camera3D()->get_gameObject() : nullptr;
    addTask(Task::Enumerator(onEnterFLow()));
}

void TriggeredSkillTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> actionUnit)
{
    // A missing unit or a unit without PlayerUnitData gives a null skill. That is no error yet:
    // hasTarget answers false for a null skill, so the rush is cancelled when it is entered.
    Ref<PlayerUnitData> data = actionUnit ? actionUnit->GetComponent<PlayerUnitData>() : nullptr;
    Init(battleManager, actionUnit, data ? data->get_triggeredSkill() : nullptr);
}

void TriggeredSkillTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> actionUnit, Ref<NewSkill> triggeredSkill)
{
    Init(battleManager, actionUnit, triggeredSkill);
}

// Stops at the first process with at least one target. A null skill, a null process list and null
// processes count as having no target, which is what lets the later flows use the skill directly.
bool TriggeredSkillTask::hasTarget(Ref<GameObject> actionUnit)
{
    if (!m_triggeredSkill || !m_triggeredSkill->get_processList())
        return false;
    for (Ref<SkillProcess> process : *m_triggeredSkill->get_processList())
    {
        Ref<SkillProcess::Targets> targets = process ? process->getTargetList(actionUnit) : nullptr;
        if (targets && targets->get_Count() >= 1)
            return true;
    }
    return false;
}

// Joins the target lists of all processes. With a first process hitting A and B and a second
// hitting B and C, the result is A, B, C. The list may be empty but is never null, so
// changeCutinSceneLayerFlow can loop over it without a test.
Ref<TriggeredSkillTask::Units> TriggeredSkillTask::getAffectedUnit(Ref<GameObject> actionUnit)
{
    Ref<Units> affected = objrt::New<Units>();
    if (!m_triggeredSkill || !m_triggeredSkill->get_processList())
        return affected;
    for (Ref<SkillProcess> process : *m_triggeredSkill->get_processList())
    {
        Ref<SkillProcess::Targets> targets = process ? process->getTargetList(actionUnit) : nullptr;
        if (!targets)
            continue;
        for (Ref<GameObject> unit : *targets)
            if (!affected->Contains(unit))
                affected->Add(unit);
    }
    return affected;
}

// Only logs and tells the HUD; it does not stop the coroutine, so each caller has to co_return
// right after it. The unit passed on can be null, as the first check in onEnterFLow cancels for
// exactly that case.
void TriggeredSkillTask::Cancel(const char* warning)
{
    D::Warn(String::NewUtf8(warning), false);
    if (Ref<BattleMenuHandler> hud = Hud())
        hud->onCancelHeroicRush(m_actionUnit);
}

Coro TriggeredSkillTask::onEnterFLow()
{
    // Done before any check, so a rush that is cancelled below has also left the PVEControl's list
    // of waiting rushes.
    if (Ref<PVEControl> pve = m_battleManager ? m_battleManager->GetComponent<PVEControl>() : nullptr)
        pve->removeTriggerSkillTask(Ref<TriggeredSkillTask>(this));
    Ref<BattleUnitData> data = VE::Object::op_Implicit(m_actionUnit) ? m_actionUnit->GetComponent<BattleUnitData>() : nullptr;
    Ref<BattleUnitControl> control =
        VE::Object::op_Implicit(m_actionUnit) ? m_actionUnit->GetComponent<BattleUnitControl>() : nullptr;
    if (!data || !control)
    {
        Cancel("[WARNINIG]PlayerHeroicRushTask->onEnterFlow: attacker is null");
        co_return;
    }
    // Cleared ahead of the remaining checks, so the unit does not stay marked as triggered when
    // one of them cancels the rush.
    data->set_isHeroicRushTriggered(false);
    // A unit without an opponents' list (a side not loaded) has no one to rush at.
    auto opponents = control->getAllOpponents(true);
    if (!opponents || opponents->get_Count() < 1)
    {
        Cancel("[INFO]PlayerHeroicRushTask->onEnterFlow: all opponent KO");
        co_return;
    }
    if (control->isKO())
    {
        Cancel("[WARNINIG]PlayerHeroicRushTask->onEnterFlow: attacker is KO");
        co_return;
    }
    if (data->get_isStunned() || data->get_isSilenced())
    {
        Cancel("[WARNINIG]PlayerHeroicRushTask->onEnterFlow: attacker is Stunned or silenced");
        co_return;
    }
    // The last check. Everything below it changes the battle (speed, HUD, cast list, MP), so a new
    // reason to cancel has to be tested above this point; otherwise a cancelled rush would leave
    // the battle at speed 1.
    if (!hasTarget(m_actionUnit))
    {
        Cancel("[WARNINIG]PlayerHeroicRushTask->onEnterFlow: no availabe target");
        co_return;
    }
    Ref<BattleControl> battle = m_battleManager->GetComponent<BattleControl>();
    // The rush plays at normal speed; the battle's speed comes back at its end.
    m_originSpeed = static_cast<int32_t>(std::floor(VE::Time::get_timeScale()));
    if (battle)
        battle->setBattleSpeed(1);
    // The HUD hears of one outcome for each rush that is entered: the release here or the
    // cancellation in Cancel.
    if (Ref<BattleMenuHandler> hud = Hud())
        hud->onHeroicRushReleased(m_actionUnit);
    if (battle)
        battle->addSkillToSkillCastedList(m_triggeredSkill->get_id());
    // Queued ahead of the sequence, so a caster still on its way back from an earlier move is home
    // before the cut-in starts.
    addTask(Task::Enumerator(control->waitForMoveBackFinishFlow()));
    // Runs at once, not after the queued wait. A cancelled rush never gets here and keeps its MP.
    data->resetMP();
    // The component on the caster decides the sequence: with a HeroicRushBuilder its authored one
    // plays, without it the default one.
    if (Ref<HeroicRushBuilder> builder = m_actionUnit->GetComponent<HeroicRushBuilder>())
        addTask(Task::Enumerator(artistDefineFlow(builder)));
    else
        addTask(Task::Enumerator(defaultFlow()));
    co_yield nullptr;
}

// The sequence authored on the caster's prefab, between the cut-in's start and end.
Coro TriggeredSkillTask::artistDefineFlow(Ref<HeroicRushBuilder> builder)
{
    // The order counts: units must be on the cut-in layer before the authored part plays, and go
    // back to their own layers before the speed is restored. The builder's task is created here,
    // when this flow runs, although it plays only after the layer change.
    addTask(Task::Enumerator(changeCutinSceneLayerFlow()));
    addTask(builder->buildTask(m_actionUnit, m_triggeredSkill, m_zoomDistance, m_zoomInTime, true));
    addTask(Task::Enumerator(changeBackLayerFlow()));
    addTask(Task::Enumerator(onExistFlow()));
    co_yield nullptr;
}

// Builds the whole default sequence in one go and queues it in playing order: zoom in, pose,
// pre-damage effects, one attack per damage process, post-damage effects, clean-up, return, speed.
// Groups of tasks that should overlap go into a ParallelTasks, and each addTask on this object is
// one step.
Coro TriggeredSkillTask::defaultFlow()
{
    Task::Host host = get_riziClass();
    Ref<CameraHandler> cameras = Cameras(m_battleManager);
    Ref<BattleUnitView> view = m_actionUnit->GetComponent<BattleUnitView>();
    const float height = view ? view->getSize().y : 0.0f;
    // The camera aims at the middle of the unit: a view 2 units high moves the point up by 1.
    // Without a view the height is 0 and the point is the unit's own position.
    const Vector3 point = MorvaUtility::calculatePosIn2D(m_actionUnit, Vector3(0, height * 0.5f, 0));
    // The layer change runs beside the zoom, so the scene is already in cut-in mode while the
    // camera moves. Without a 3D camera the layer change is the group's only task.
    Ref<UlviBase::ParallelTasks> zoomIn = objrt::New<UlviBase::ParallelTasks>(host);
    zoomIn->addTask(Task::Enumerator(changeCutinSceneLayerFlow()));
    if (m_dynamicCamera)
        zoomIn->addTask(Ref<Task>(
            objrt::New<CameraZoomTask>(m_dynamicCamera, point, m_zoomDistance, m_zoomRotation, m_zoomInTime)));
    addTask(Ref<Task>(zoomIn));

    Ref<CharactorSilhouette> silhouette = m_actionUnit->GetComponent<CharactorSilhouette>();
    Ref<BattleUnitData> data = m_actionUnit->GetComponent<BattleUnitData>();
    // Animation, aura and silhouette start together, and the step ends when the longest of them is
    // done. Each is optional; with none of them the group is simply empty.
    Ref<UlviBase::ParallelTasks> pose = objrt::New<UlviBase::ParallelTasks>(host);
    if (Ref<AnimationPlayer> player = m_actionUnit->GetComponent<AnimationPlayer>())
        pose->addTask(Ref<Task>(objrt::New<UnitAnimationTask>(host, player, UnitAnimName::SPECIAL,
                                                              Task::Enumerator(heroicUnitAnimationFlow(m_actionUnit)))));
    Ref<HeroicRushCameraHandler> rushCamera =
        m_battleManager ? m_battleManager->GetComponent<HeroicRushCameraHandler>() : nullptr;
    if (rushCamera)
        if (Ref<Task> aura = rushCamera->generateSayaEffectTask(m_actionUnit, true))
            pose->addTask(aura);
    // Casters attack from where they stand, through the ranged branch of defaultOneAttackFlow, and
    // get no silhouette at the start.
    if (silhouette && data->get_attackType() != Attack_Type::Caster)
        pose->addTask(Task::Enumerator(silhouette->startFlow()));
    addTask(Ref<Task>(pose));

    if (Ref<UlviBase::ParallelTasks> pre = m_triggeredSkill->generatePreDamageSkillTask(m_actionUnit))
        addTask(Ref<Task>(pre));
    // Only processes of type DAMAGE_FX get an attack step. The list needs no null test, as
    // hasTarget has already found a target in it.
    for (Ref<SkillProcess> process : *m_triggeredSkill->get_processList())
    {
        if (!process || !process->get_data() || process->get_data()->get_type() != PROC_TYPE::DAMAGE_FX)
            continue;
        // Each attack is a list that starts with one coroutine, and that coroutine appends the
        // real attack tasks to the same list. This keeps one process's move and strike together
        // before the next process begins, and its targets are read only when its turn comes.
        Ref<UlviBase::LinkListTask> attack = objrt::New<UlviBase::LinkListTask>(host);
        attack->addTask(Task::Enumerator(defaultOneAttackFlow(process, attack)));
        addTask(Ref<Task>(attack));
    }
    if (Ref<UlviBase::ParallelTasks> post = m_triggeredSkill->generatePostDamageSkillTask(m_actionUnit))
        addTask(Ref<Task>(post));
    if (rushCamera)
        addTask(Task::Enumerator(rushCamera->stopSpeedLineFlow()));
    if (silhouette)
        addTask(Task::Enumerator(silhouette->stopFlow()));

    // The walk home and the camera's return run side by side, and the step ends when both are
    // done.
    Ref<UlviBase::ParallelTasks> back = objrt::New<UlviBase::ParallelTasks>(host);
    if (Ref<BattleUnitControl> control = m_actionUnit->GetComponent<BattleUnitControl>())
        if (Ref<Task> move = control->generateMoveBackTask())
            back->addTask(move);
    // A series, because the layers and the static camera may only come back once the zoom has
    // reached the static camera's position; earlier, the normal scene would appear in the middle
    // of the movement. Without the cameras only the layer change is left, and it must still run.
    Ref<UlviBase::SeriesTasks> zoomBack = objrt::New<UlviBase::SeriesTasks>(host);
    if (m_dynamicCamera && cameras && cameras->get_staticCamera())
        zoomBack->addTask(Ref<Task>(objrt::New<CameraZoomTask>(m_dynamicCamera,
                                                               cameras->get_staticCamera()->get_transform(),
                                                               m_zoomDistance, m_zoomRotation, m_zoomInTime)));
    zoomBack->addTask(Task::Enumerator(changeBackLayerFlow()));
    back->addTask(Ref<Task>(zoomBack));
    addTask(Ref<Task>(back));
    // Comes after the whole return group, so the walk home and the zoom back still play at speed
    // 1.
    addTask(Task::Enumerator(onExistFlow()));
    co_yield nullptr;
}

// Fills parentTask, the list this coroutine is itself running in. Targets are asked for again here
// because an earlier process of the same skill may have changed them; with none left, nothing is
// added and the list ends.
Coro TriggeredSkillTask::defaultOneAttackFlow(Ref<SkillProcess> process, Ref<UlviBase::LinkListTask> parentTask)
{
    Ref<SkillProcess::Targets> targets = process->getTargetList(m_actionUnit);
    if (!targets || targets->get_Count() == 0)
        co_return;
    // Null when the process is of another class; neither branch then adds anything.
    Ref<DamageProcess> damage = process.As<DamageProcess>();
    Ref<BattleUnitData> data = m_actionUnit->GetComponent<BattleUnitData>();
    if (damage && data->get_attackType() == Attack_Type::Caster)
    {
        parentTask->addTask(
            Ref<Task>(objrt::New<DefaultRangeSkillTask>(m_actionUnit, damage, true, true, m_zoomDistance)));
    }
    else if (damage)
    {
        // The move in and the camera following it form one step and the strike is the next, so the
        // blow lands after the caster has arrived.
        Ref<UlviBase::ParallelTasks> moveIn = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
        Ref<Task> move = m_actionUnit->GetComponent<BattleUnitControl>()->generateMoveInTask(targets);
        // The follow task is given the move itself, so it makes sense only beside one. Without a
        // move the group stays empty and the strike follows directly.
        if (move)
        {
            moveIn->addTask(move);
            if (m_dynamicCamera)
                moveIn->addTask(Ref<Task>(
                    objrt::New<CameraFollowTask>(m_dynamicCamera, m_actionUnit, move, m_zoomDistance, false)));
        }
        parentTask->addTask(Ref<Task>(moveIn));
        parentTask->addTask(Ref<Task>(objrt::New<DefaultMeleeSkillTask>(m_actionUnit, damage)));
    }
    co_yield nullptr;
}

// Must run at most once per unit and cut-in. A second call would read layer 25 as the original and
// overwrite the true one, leaving the unit on the cut-in layer for good; the callers therefore
// test ContainsKey first.
void TriggeredSkillTask::ToCutIn(const Ref<GameObject>& unit, bool hideBar)
{
    // Saved before the layer is changed in the next step. A unit on layer 8 is stored as 8, moved
    // to 25 and put back on 8 by changeBackLayerFlow.
    m_originalLayerMap->set_Item(unit, unit->get_layer());
    MorvaUtility::SetLayerRecursively(unit, kCutInLayer);
    if (hideBar)
        if (Ref<BattleUnitView> view = unit->GetComponent<BattleUnitView>())
            view->enableHPBar(false);
}

Coro TriggeredSkillTask::changeCutinSceneLayerFlow()
{
    if (Ref<BattleMenuHandler> hud = Hud())
        hud->hideUI();
    // A new map for each cut-in, so no entries of an earlier one can be restored by mistake.
    m_originalLayerMap = objrt::New<Layers>();
    Ref<BattleUnitData> data = m_actionUnit->GetComponent<BattleUnitData>();
    // The heroic projectile is preferred and the normal one is the fallback; both may be missing.
    // It has no health bar to hide, hence the false passed below.
    Ref<GameObject> projectile = data->get_heroicProjectile() ? data->get_heroicProjectile() : data->get_normalProjectile();
    if (VE::Object::op_Implicit(projectile))
        ToCutIn(projectile, false);
    for (Ref<GameObject> unit : *getAffectedUnit(m_actionUnit))
        if (VE::Object::op_Implicit(unit) && !m_originalLayerMap->ContainsKey(unit))
            ToCutIn(unit, true);
    // The caster may already be among the affected units, for instance when the skill also targets
    // its own side, so it is added only if it is not in the map yet.
    if (!m_originalLayerMap->ContainsKey(m_actionUnit))
        ToCutIn(m_actionUnit, true);
    Ref<CameraHandler> cameras = Cameras(m_battleManager);
    // With the static camera off, the 3D camera has to clear the picture itself, so it is switched
    // to a solid black background. Both changes are taken back in changeBackLayerFlow.
    if (cameras && cameras->get_staticCamera())
        cameras->get_staticCamera()->set_enabled(false);
    if (cameras && cameras->get_camera3D())
    {
        cameras->get_camera3D()->set_clearFlags(VE::CameraClearFlags::SolidColor);
        cameras->get_camera3D()->set_backgroundColor(VE::Color::get_black());
    }
    co_yield nullptr;
}

// Undoes changeCutinSceneLayerFlow. It also works when no layers were saved: the cameras are reset
// and the HUD is told in any case.
Coro TriggeredSkillTask::changeBackLayerFlow()
{
    Ref<CameraHandler> cameras = Cameras(m_battleManager);
    if (cameras && cameras->get_staticCamera())
        cameras->get_staticCamera()->set_enabled(true);
    if (cameras && cameras->get_camera3D())
        cameras->get_camera3D()->set_clearFlags(VE::CameraClearFlags::Depth);
    if (m_originalLayerMap)
    {
        for (auto entry : *m_originalLayerMap)
        {
            // A unit or projectile can disappear during the rush; its entry is skipped and the
            // others are still restored.
            if (!VE::Object::op_Implicit(entry.key))
                continue;
            MorvaUtility::SetLayerRecursively(entry.key, entry.value);
            Ref<BattleUnitControl> control = entry.key->GetComponent<BattleUnitControl>();
            // A unit knocked out by this rush gets its layer back but keeps its bar hidden. An
            // entry without a BattleUnitControl only gets its layer back.
            if (control && !control->isKO())
                if (Ref<BattleUnitView> view = entry.key->GetComponent<BattleUnitView>())
                    view->enableHPBar(true);
        }
        m_originalLayerMap->Clear();
    }
    if (Ref<BattleMenuHandler> hud = Hud())
        hud->onHeroicRushFinished(m_actionUnit);
    co_yield nullptr;
}

// Lasts as long as the time playHeroicAnimation returns. With 1.0 returned and frames of 0.25 it
// yields four times and ends. Without a player the time is 0 and it ends without yielding.
Coro TriggeredSkillTask::heroicUnitAnimationFlow(Ref<GameObject> actionUnit)
{
    Ref<AnimationPlayer> player = actionUnit->GetComponent<AnimationPlayer>();
    float remaining = player ? player->playHeroicAnimation() : 0.0f;
    while (remaining > 0)
    {
        remaining -= VE::Time::get_deltaTime();
        co_yield nullptr;
    }
}

// Last step of both sequences. It relies on m_originSpeed, which onEnterFLow sets only after its
// checks; a cancelled rush has not touched the speed and never queues this.
Coro TriggeredSkillTask::onExistFlow()
{
    if (Ref<BattleControl> battle = m_battleManager->GetComponent<BattleControl>())
        battle->setBattleSpeed(m_originSpeed);
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DefaultTriggeredSkillTask, "", "DefaultTriggeredSkillTask")
{
    using T = game::DefaultTriggeredSkillTask;
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

// Init, Cancel and ToCutIn are C++ helpers and are not registered, so they cannot be reached by
// name.
OBJRT_REGISTER(game::TriggeredSkillTask, "", "TriggeredSkillTask")
{
    using T = game::TriggeredSkillTask;
    using GO = objrt::Ref<VantaEngine::GameObject>;
    c.Field("m_dynamicCamera", &T::m_dynamicCamera, Private);
    c.Field("m_originalLayerMap", &T::m_originalLayerMap, Private);
    c.Field("m_zoomDistance", &T::m_zoomDistance, Private);
    c.Field("m_zoomRotation", &T::m_zoomRotation, Private);
    c.Field("m_zoomInTime", &T::m_zoomInTime, Private);
    c.Field("m_triggeredSkill", &T::m_triggeredSkill, Private);
    c.Field("m_originSpeed", &T::m_originSpeed, Private);
    // The constructor is overloaded, so the signature has to be spelled out to pick the right one.
    c.Ctor<void(GO, GO)>(&T::ctor);
    c.Ctor<void(GO, GO, objrt::Ref<game::NewSkill>)>(&T::ctor);
    // Registered without a setter: the acting unit is fixed at construction.
    c.Property("actionUnit", &T::get_actionUnit, nullptr, Public);
    c.Method("hasTarget", &T::hasTarget, Public);
    c.Method("getAffectedUnit", &T::getAffectedUnit, Public);
    c.Method("onEnterFLow", &T::onEnterFLow, Family | Virtual);
    c.Method("artistDefineFlow", &T::artistDefineFlow, Public);
    c.Method("defaultFlow", &T::defaultFlow, Public);
    c.Method("defaultOneAttackFlow", &T::defaultOneAttackFlow, Public);
    c.Method("changeCutinSceneLayerFlow", &T::changeCutinSceneLayerFlow, Public);
    c.Method("changeBackLayerFlow", &T::changeBackLayerFlow, Public);
    c.Method("onExistFlow", &T::onExistFlow, Public);
    c.Method("heroicUnitAnimationFlow", &T::heroicUnitAnimationFlow, Public | Static);
}
