/*
 * Builds the tasks that carry an attack from caster to target: preparation, flight and damage,
 * each handed out separately for the caller to run in that order. initFactory must come first,
 * since it stores the owner, the attacks and the targets that later steps read without checking.
 * Arrow, MagicOrb and Meteor fill the three steps with a parabola, a straight flight and a direct
 * placement, while MultiArrows drives a set of Arrow objects. Projectile objects are reused, so
 * the preparation steps also undo what an earlier flight left behind.
 */
#include "game/battle/presentation/Projectiles.h"

#include "api/Camera.h"
#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "api/values/Quaternion.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BossFightAttacks.h"
#include "game/battle/presentation/CameraVibration.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/OneAttack.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/battle/tasks/MoveTasks.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/MorvaSoundService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/AnimationExtensions.h"
#include "game/widgets/UITweener.h"
#include "api/Animation.h"

#include <cmath>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
// The battle service component that hosts the projectiles' tasks.
Task::Host BattleHost()
{
    return Task::Host(UlviBase::Service::Get<BattleService>());
}

// A missing unit or view gives a zero size, so offsets derived from it shrink to nothing and the
// effect sits at the unit's own point.
Vector3 SizeOf(const Ref<GameObject>& unit)
{
    Ref<BattleUnitView> view = unit ? unit->GetComponent<BattleUnitView>() : nullptr;
    return view ? view->getSize() : Vector3::get_zero();
}

// The camera a unit's 2D parts face; none without one.
Ref<GameObject> FacedCamera(const Ref<GameObject>& unit)
{
    Ref<AnimationPlayer> player = unit ? unit->GetComponent<AnimationPlayer>() : nullptr;
    Ref<GameObject> parts = player ? player->get_2dParts() : nullptr;
    Ref<alwaysFacingCamera> facing = parts ? parts->GetComponent<alwaysFacingCamera>() : nullptr;
    return facing ? facing->getCamera() : nullptr;
}

// The unit's launch point: its animation player's projectile transform.
Ref<VantaEngine::Transform> LaunchPoint(const Ref<GameObject>& unit)
{
    Ref<AnimationPlayer> player = unit ? unit->GetComponent<AnimationPlayer>() : nullptr;
    return player ? player->get_projectileTransform() : nullptr;
}

// Without a camera the offset is simply added on world axes: (1, 0, 2) with (0, 1, 0) gives (1, 1,
// 2).
Vector3 InFrame(const Ref<GameObject>& camera, Vector3 position, Vector3 offset)
{
    return camera ? MorvaUtility::calculatePosIn2D(camera, position, offset) : position + offset;
}

// Prefers the stop position the terrain handler gives for the unit and falls back to where the
// unit stands now. The unit itself must not be null.
Vector3 StopPoint(const Ref<GameObject>& unit)
{
    Ref<GameObject> manager = UlviBase::Service::Get<BattleService>()->get_battleManager();
    Ref<TerrainHandler> terrain = manager ? manager->GetComponent<TerrainHandler>() : nullptr;
    return terrain ? terrain->getCurrentUnitStopPos(unit) : unit->get_transform()->get_position();
}

}

// ---- Projectile ----------------------------------------------------------------

void Projectile::initFactory(Ref<GameObject> owner, Ref<Attacks> attacks)
{
    m_owner = owner;
    m_attackList = attacks;
    // The target list follows the attack list one to one, repeats included, so a unit attacked
    // twice also counts twice when AimPoint averages. No list is built from null or empty attacks,
    // and AimPoint needs one.
    if (attacks && attacks->get_Count() > 0)
    {
        m_targetList = objrt::New<Units>();
        for (Ref<OneAttack> attack : *attacks)
            m_targetList->Add(attack->get_target());
    }
}

void Projectile::initFactory(Ref<GameObject> owner, Ref<OneAttack> attack)
{
    // A null attack sets only the owner and does not touch the attack and target lists.
    if (!attack)
    {
        m_owner = owner;
        return;
    }
    Ref<Attacks> attacks = objrt::New<Attacks>();
    attacks->Add(attack);
    initFactory(owner, attacks);
}

Ref<Task> Projectile::generateAttackTask(Ref<VantaEngine::AudioClip> clip, Ref<GameObject> impactEffect)
{
    // Null means there is nothing to hit, so callers test the result before adding it to their own
    // groups.
    if (!m_attackList || m_attackList->get_Count() == 0)
        return nullptr;
    // Hosted by the owner's unit control, not by the battle service that hosts most of the
    // projectile's other tasks. The attacks run side by side, so the targets are hit together.
    Ref<UlviBase::ParallelTasks> hits =
        objrt::New<UlviBase::ParallelTasks>(Task::Host(m_owner->GetComponent<BattleUnitControl>()));
    for (Ref<OneAttack> attack : *m_attackList)
        hits->addTask(Task::Enumerator(attack->playFlow(clip, impactEffect)));
    return hits->get_taskCnt() > 0 ? Ref<Task>(hits) : nullptr;
}

// Gives the point a projectile flies to. Several targets are averaged over their stop points:
// stops at x 2 and x 4 aim at x 3. The flag matters only for a single target, where it chooses the
// unit's present position over its stop point. The target list must hold at least one unit.
Vector3 Projectile::AimPoint(bool ownPosition)
{
    if (m_targetList->get_Count() >= 2)
    {
        Vector3 sum = Vector3::get_zero();
        for (Ref<GameObject> unit : *m_targetList)
            sum = sum + StopPoint(unit);
        return sum / static_cast<float>(m_targetList->get_Count());
    }
    Ref<GameObject> first = m_targetList->get_Item(0);
    return ownPosition ? first->get_transform()->get_position() : StopPoint(first);
}

// ---- Arrow -----------------------------------------------------------------------

void Arrow::ctor()
{
    Projectile::ctor();
    m_jumpOffset = 5.0f;
    m_speed = 20.0f;
    m_fadeDuration = 0.3f;
    m_offsetDuration = 0.3f;
}

Ref<Task> Arrow::generatePreMovementTask()
{
    return objrt::New<Task>(BattleHost(), Task::Enumerator(preMovementFlow(m_owner)), false);
}

Coro Arrow::preMovementFlow(Ref<GameObject> owner)
{
    // A fade from the previous flight would go on lowering the alpha that is restored below, so it
    // is killed first and given a frame to end.
    if (m_fadeTask && m_fadeTask->get_Running())
    {
        m_fadeTask->Kill();
        co_yield nullptr;
    }
    // Hidden while alpha, position and rotation are reset; enableFlow shows the arrow again once
    // the flight starts.
    get_gameObject()->SetActive(false);
    if (m_sprite)
        VantaExtensions::GeneralExtensions::setAlpha(m_sprite, 1.0f);
    // Every ranged unit names its launch point; without one the arrow leaves
    // from where the owner stands.
    Ref<VantaEngine::Transform> launch = LaunchPoint(owner);
    get_transform()->set_position(launch ? launch->get_position() : owner->get_transform()->get_position());
    Ref<BattleUnitData> data = owner->GetComponent<BattleUnitData>();
    // An owner without unit data is treated like an opponent and its arrow faces right.
    const bool player = data && data->get_unitSide() == UNIT_SIDE::PLAYER;
    get_transform()->set_rotation(
        VantaEngine::Quaternion::LookRotation(player ? Vector3::get_left() : Vector3::get_right()));
    co_yield nullptr;
}

Ref<Task> Arrow::generateMovementTask()
{
    // The aim is worked out when the task is built, not when it runs, so targets that move in
    // between are not followed.
    return generateMoveTask(AimPoint(false));
}

// The flight itself, also used by MultiArrows with its own scattered points. The parabola and the
// step that shows the arrow run in parallel, so the arrow becomes visible as it leaves. Jump
// offset and speed are read here, so they must be set before this call.
Ref<UlviBase::ParallelTasks> Arrow::generateMoveTask(Vector3 aim)
{
    Ref<UlviBase::ParallelTasks> move = objrt::New<UlviBase::ParallelTasks>(BattleHost());
    move->addTask(Ref<Task>(objrt::New<ParabolaToTask>(get_gameObject(), aim, m_jumpOffset, m_speed, true)));
    move->addTask(Task::Enumerator(enableFlow()));
    return move;
}

Coro Arrow::enableFlow()
{
    get_gameObject()->SetActive(true);
    co_yield nullptr;
}

Ref<Task> Arrow::generateDamageTask(Ref<VantaEngine::AudioClip> clip, Ref<GameObject> impactEffect)
{
    // In series, so the fade begins only after the hits have finished. The fade is added even
    // without attacks, which means the result is never null.
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(BattleHost());
    if (Ref<Task> hits = generateAttackTask(clip, impactEffect))
        series->addTask(hits);
    series->addTask(Task::Enumerator(fadeFlow(m_owner)));
    return series;
}

// Starts the sprite's fade-out as a task of its own and ends after one frame, so a series
// containing this flow is not held up for the whole fade. The task is kept in m_fadeTask for
// preMovementFlow to kill if the arrow is used again too soon. An arrow without a sprite ends at
// once.
Coro Arrow::fadeFlow(Ref<GameObject> owner)
{
    if (!m_sprite)
        co_return;
    m_fadeTask = Task::Create(VantaExtensions::GeneralExtensions::fadeFlow(m_sprite, 1.0f, 0.0f, m_fadeDuration));
    if (Ref<TaskPool> pool = owner ? owner->GetComponent<TaskPool>() : nullptr)
        pool->addTask(m_fadeTask);
    co_yield nullptr;
}

// ---- MagicOrb --------------------------------------------------------------------

void MagicOrb::ctor()
{
    Projectile::ctor();
    m_speed = 5.0f;
}

Ref<VantaEngine::AudioClip> MagicOrb::PickClip(const Ref<Clips>& clips)
{
    if (!clips || clips->get_Count() == 0)
        return nullptr;
    // Relies on the integer range leaving out its upper bound: with three clips the index is 0, 1
    // or 2.
    return clips->get_Item(VantaEngine::Random::Range(0, clips->get_Count()));
}

// Half the owner's width to the side and half its height up: a size of 2 by 3 gives the offset
// (-1, 1.5, 0), which is then converted to the owner's 2D frame.
Vector3 MagicOrb::calculateStartPos(Ref<GameObject> owner)
{
    const Vector3 size = SizeOf(owner);
    return MorvaUtility::calculatePosIn2D(owner, Vector3(-0.5f * size.x, 0.5f * size.y, 0.0f));
}

// The unit passed in supplies the height and the camera, while the point comes separately. The
// flight to a point passes the caster, the flight to an object passes the target. With a height of
// 2 the end lies 1 up and 0.2 along z in the camera's frame.
Vector3 MagicOrb::calculateEndPos(Ref<GameObject> owner, Vector3 target)
{
    return InFrame(FacedCamera(owner), target, Vector3(0.0f, 0.5f * SizeOf(owner).y, 0.2f));
}

Ref<Task> MagicOrb::generatePreMovementTask()
{
    // The preparation flow is the same either way; with a casting effect it is wrapped in a
    // particle task bound to that effect.
    if (m_castingEffect)
        return objrt::New<ParticleTask>(BattleHost(), m_castingEffect, Task::Enumerator(preMovementFlow(m_owner)));
    return objrt::New<Task>(BattleHost(), Task::Enumerator(preMovementFlow(m_owner)), false);
}

Coro MagicOrb::preMovementFlow(Ref<GameObject> owner)
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBattleSound(get_castingClip(), SoundOpt::None, 1.0f, 1.0f, 12);
    Ref<VantaEngine::Transform> launch = LaunchPoint(owner);
    get_transform()->set_position(launch ? launch->get_position() : calculateStartPos(owner));
    Ref<BattleUnitData> data = owner->GetComponent<BattleUnitData>();
    // Only a known opponent is turned around. For any other owner the rotation stays as it was.
    if (data && data->get_unitSide() == UNIT_SIDE::OPPONENT)
        get_transform()->set_localEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    get_gameObject()->SetActive(true);
    // Without an effect there is no duration to wait for, so the preparation lasts a single frame.
    if (!m_castingEffect)
    {
        co_yield nullptr;
        co_return;
    }
    // The tweeners around the effect are rewound and enabled again, inactive ones included, so a
    // reused orb plays its casting from the beginning.
    if (Ref<VantaEngine::Transform> parent = m_castingEffect->get_transform()->get_parent())
        for (Ref<UITweener> tweener : *parent->get_gameObject()->GetComponentsInChildren<UITweener>(true))
        {
            tweener->Reset();
            tweener->set_enabled(true);
        }
    m_castingEffect->Play();
    float time = 0.0f;
    // Frame times are added up until they reach the effect's duration. With frames of 0.02 and a
    // duration of 0.05 the flow waits three frames, and a duration of zero waits none.
    while (time < m_castingEffect->get_duration())
    {
        time += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    m_castingEffect->Stop();
}

Ref<Task> MagicOrb::generateMovementTask()
{
    return generateMoveTask(m_owner, AimPoint(false));
}

// Flies the orb in a straight line to a point. The duration is the distance divided by the speed,
// and that distance runs from the computed start beside the owner, not from the orb's present
// position, which may be the launch point. A distance of 20 at speed 10 takes 2 seconds.
Ref<UlviBase::ParallelTasks> MagicOrb::generateMoveTask(Ref<GameObject> owner, Vector3 target)
{
    const Vector3 start = calculateStartPos(owner);
    const Vector3 end = calculateEndPos(owner, target);
    Ref<BattleUnitData> data = owner->GetComponent<BattleUnitData>();
    // The unit's move-in speed scales the orb's own speed: 2 times the default 5 gives 10. An
    // owner without unit data gets a flat 10, whatever m_speed holds.
    const float speed = data ? data->getAttackMoveInSpeed(nullptr) * m_speed : 10.0f;
    const float duration = Vector3::Distance(start, end) / speed;
    Ref<UlviBase::ParallelTasks> move = objrt::New<UlviBase::ParallelTasks>(BattleHost());
    // Held in a variable because the moving effect has to watch this same task to know when to
    // stop.
    Ref<Task> line = objrt::New<LinearMoveToTask>(get_gameObject(), end, duration);
    move->addTask(line);
    move->addTask(Task::Enumerator(movingEffectFlow(line)));
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        move->addTask(Task::Enumerator(sound->playBattleSoundFlow(get_flyingClip(), SoundOpt::None, 1.0f, 1.0f, 12)));
    return move;
}

// Flies to the average stop point of the given units instead of the attack's own targets. These
// units only steer the flight; the stored target list and the damage do not change. Null or empty
// input falls back to the normal flight.
Ref<Task> MagicOrb::generateMovementTask(Ref<Units> targets)
{
    if (!targets || targets->get_Count() == 0)
        return generateMovementTask();
    Vector3 sum = Vector3::get_zero();
    for (Ref<GameObject> unit : *targets)
        sum = sum + StopPoint(unit);
    return generateMoveTask(m_owner, sum / static_cast<float>(targets->get_Count()));
}

// Flies to one unit's stop point. The end is lifted by the target's height in the target's camera
// frame, where the point form uses the caster's, and no flying sound is added.
Ref<UlviBase::ParallelTasks> MagicOrb::generateMoveTask(Ref<GameObject> owner, Ref<GameObject> target)
{
    const Vector3 start = calculateStartPos(owner);
    const Vector3 end = calculateEndPos(target, StopPoint(target));
    // The owner's move-in speed; an owner without unit data flies at the plain speed
    // the point form uses.
    Ref<BattleUnitData> data = owner->GetComponent<BattleUnitData>();
    const float speed = data ? data->getAttackMoveInSpeed(nullptr) * m_speed : 10.0f;
    const float duration = Vector3::Distance(start, end) / speed;
    Ref<UlviBase::ParallelTasks> move = objrt::New<UlviBase::ParallelTasks>(BattleHost());
    Ref<Task> line = objrt::New<LinearMoveToTask>(get_gameObject(), end, duration);
    move->addTask(line);
    move->addTask(Task::Enumerator(movingEffectFlow(line)));
    return move;
}

Coro MagicOrb::movingEffectFlow(Ref<Task> move)
{
    if (m_movingEffect)
        m_movingEffect->Play();
    // One frame passes before the first check, so the move has had time to start; a task that is
    // not yet running would end the loop at once.
    co_yield nullptr;
    while (move->get_Running())
        co_yield nullptr;
    if (m_movingEffect)
        m_movingEffect->Stop();
}

// Hits and damage effect run side by side, so the group lasts as long as the longer one. The group
// itself is returned even when neither part exists.
Ref<Task> MagicOrb::generateDamageTask(Ref<VantaEngine::AudioClip> clip, Ref<GameObject> impactEffect)
{
    Ref<UlviBase::ParallelTasks> damage = objrt::New<UlviBase::ParallelTasks>(BattleHost());
    if (Ref<Task> hits = generateAttackTask(clip, impactEffect))
        damage->addTask(hits);
    if (Ref<Task> effect = generateDamageEffectTask())
        damage->addTask(effect);
    return damage;
}

Ref<Task> MagicOrb::generateDamageEffectTask()
{
    if (!m_damageEffect)
        return nullptr;
    return objrt::New<ParticleTask>(BattleHost(), m_damageEffect, Task::Enumerator(nullptr));
}

// The boss fight's form of generateDamageTask: the hits come from the damage map in several
// rounds, and the damage effect runs once beside the whole sequence.
Ref<Task> MagicOrb::generateBossDamageTask(Ref<DamageMap> damageMap, int32_t hitCount,
                                           Ref<VantaEngine::AudioClip> clip, Ref<GameObject> impactEffect)
{
    Ref<UlviBase::ParallelTasks> damage = objrt::New<UlviBase::ParallelTasks>(BattleHost());
    if (Ref<Task> hits = generateBossAttackTask(damageMap, hitCount, clip, impactEffect))
        damage->addTask(hits);
    if (Ref<Task> effect = generateDamageEffectTask())
        damage->addTask(effect);
    return damage;
}

// Turns a map from unit to a list of damage shares into a series of rounds, where round n uses the
// share at index n of each list. With three rounds, a unit with three shares is hit in each of
// them and a unit with one share only in the first. A null map, or one without usable shares,
// gives null.
Ref<Task> MagicOrb::generateBossAttackTask(Ref<DamageMap> damageMap, int32_t hitCount,
                                           Ref<VantaEngine::AudioClip> clip, Ref<GameObject> impactEffect)
{
    const Task::Host host(m_owner->GetComponent<BattleUnitControl>());
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(host);
    Ref<BossFightUnitData> boss = m_owner->GetComponent<BossFightUnitData>();
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    for (int32_t hit = 0; damageMap && hit < hitCount; ++hit)
    {
        Ref<UlviBase::ParallelTasks> hits = objrt::New<UlviBase::ParallelTasks>(host);
        // A fresh map for each round, because the flow it is handed to runs only later, after this
        // loop has moved on to the next rounds.
        Ref<BossFightUnitData::Shares> hitMap = objrt::New<BossFightUnitData::Shares>();
        for (auto entry : *damageMap)
        {
            // A unit whose list has run out sits this round out, while the others go on.
            if (!entry.key || !entry.value || entry.value->get_Count() <= hit)
                continue;
            hitMap->set_Item(entry.key, entry.value->get_Item(hit));
            Ref<OneAttack> attack = objrt::New<OneAttack>(m_owner, entry.key);
            // The attack's damage is calculated while the tasks are built, ahead of the first
            // round. The share from the map goes only into the round's own map for the boss data.
            attack->calculateBossFightDamage(false);
            hits->addTask(Task::Enumerator(attack->playFlow(clip, impactEffect)));
        }
        // A round without any shares adds no step and no pause.
        if (hitMap->get_Count() == 0)
            continue;
        // Placed in the series ahead of the hits, so the boss data receives the round's shares
        // before the attacks play.
        if (boss)
            series->addTask(Task::Enumerator(boss->setDamageFlow(hitMap)));
        // The camera shake joins the parallel hits, so it starts with the round and does not delay
        // the hits.
        if (Ref<CameraVibration> vibration = battle ? battle->get_cameraVibrationControl() : nullptr)
            if (Ref<Task> shake = vibration->generateSingleVibrationTask())
                hits->addTask(shake);
        series->addTask(hits.As<Task>());
        // The pause separates rounds and is left out after the last index: three rounds that all
        // have shares get two pauses.
        if (hit < hitCount - 1)
            series->addTask(objrt::New<DelayTask>(host, 0.1f).As<Task>());
    }
    return series->get_taskCnt() > 0 ? Ref<Task>(series) : nullptr;
}

// The combo steps read the combo attack in place of the owner and attack list, so it must have
// been set through initFactory before any of them is called.
Ref<Task> MagicOrb::generateComboPreMovementTask()
{
    if (m_castingEffect)
        return objrt::New<ParticleTask>(BattleHost(), m_castingEffect, Task::Enumerator(comboPreMovementFlow()));
    return objrt::New<Task>(BattleHost(), Task::Enumerator(comboPreMovementFlow()), false);
}

Coro MagicOrb::comboPreMovementFlow()
{
    // The first acting unit stands for the whole group and decides which way the orb faces, so the
    // list must not be empty. Unlike preMovementFlow, this flow neither places the orb nor plays
    // the casting sound.
    Ref<GameObject> first = m_comboAttack->get_actionUnitList()->get_Item(0);
    Ref<BattleUnitData> data = first->GetComponent<BattleUnitData>();
    if (data && data->get_unitSide() == UNIT_SIDE::OPPONENT)
        get_transform()->set_localEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    get_gameObject()->SetActive(true);
    if (!m_castingEffect)
    {
        co_yield nullptr;
        co_return;
    }
    if (Ref<VantaEngine::Transform> parent = m_castingEffect->get_transform()->get_parent())
    {
        Ref<GameObject> holder = parent->get_gameObject();
        for (Ref<UITweener> tweener : *holder->GetComponentsInChildren<UITweener>(true))
        {
            tweener->Reset();
            tweener->set_enabled(true);
        }
        for (Ref<VantaEngine::Animation> animation : *holder->GetComponentsInChildren<VantaEngine::Animation>(true))
        {
            // Automatic play is switched off so that the animation runs from the explicit reset
            // and play here, in step with the casting effect.
            animation->set_playAutomatically(false);
            VantaExtensions::AnimationExtensions::Reset(animation);
            animation->Play();
        }
    }
    m_castingEffect->Play();
    float time = 0.0f;
    while (time < m_castingEffect->get_duration())
    {
        time += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

Ref<Task> MagicOrb::generateComboMovementTask()
{
    Ref<Units> targets = m_comboAttack->get_targetList();
    Vector3 aim = Vector3::get_zero();
    // Follows the rule of AimPoint with its flag set: several targets are averaged over their stop
    // points, a single one is aimed at where it stands. The flight is then timed from the first
    // acting unit.
    if (targets->get_Count() >= 2)
    {
        for (Ref<GameObject> unit : *targets)
            aim = aim + StopPoint(unit);
        aim = aim / static_cast<float>(targets->get_Count());
    }
    else
        aim = targets->get_Item(0)->get_transform()->get_position();
    return generateMoveTask(m_comboAttack->get_actionUnitList()->get_Item(0), aim);
}

Ref<Task> MagicOrb::generateComboDamageTask(Ref<VantaEngine::AudioClip> clip, Ref<GameObject> impactEffect)
{
    (void)impactEffect;
    Ref<UlviBase::ParallelTasks> damage = objrt::New<UlviBase::ParallelTasks>(BattleHost());
    // The combo's flow takes only the clip, so the impact effect passed in is not used.
    damage->addTask(Task::Enumerator(m_comboAttack->playFlow(clip)));
    if (Ref<Task> effect = generateDamageEffectTask())
        damage->addTask(effect);
    return damage;
}

// ---- Meteor ----------------------------------------------------------------------

Ref<Task> Meteor::generatePreMovementTask()
{
    // The meteor's tasks are hosted by the task manager, not by the battle service as for the
    // other projectiles.
    return objrt::New<Task>(Task::Host(UlviBase::Service::Get<UlviBase::TaskManager>()),
                            Task::Enumerator(preMoveFlow()), false);
}

Coro Meteor::preMoveFlow()
{
    get_gameObject()->SetActive(true);
    co_yield nullptr;
}

Ref<Task> Meteor::generateMovementTask()
{
    // A single target is aimed at where it stands, not at its stop point, and the point is fixed
    // when the task is built.
    return objrt::New<Task>(Task::Host(UlviBase::Service::Get<UlviBase::TaskManager>()),
                            Task::Enumerator(moveFlow(AimPoint(true))), false);
}

// Lifts the meteor to the configured body height of the unit, or of the owner when the unit is
// null. A height of 2 gives 2 for the head and 1 for the waist; any other position type adds
// nothing.
Vector3 Meteor::getOffset(Ref<GameObject> unit)
{
    const float height = SizeOf(unit ? unit : m_owner).y;
    switch (m_positionType)
    {
    case Unit_Relate_Pos_Type::HEAD:
        return Vector3(0.0f, height, 0.0f);
    case Unit_Relate_Pos_Type::WAIST:
        return Vector3(0.0f, height * 0.5f, 0.0f);
    default:
        return Vector3::get_zero();
    }
}

// Puts the meteor at its point in one step, with no travel. A bare point, perhaps the middle of
// several targets, has no height of its own, so the owner's is used.
Coro Meteor::moveFlow(Vector3 target)
{
    // Without the battle's camera the meteor stands at the plain point.
    get_transform()->set_position(
        InFrame(UlviBase::Service::Get<BattleService>()->get_battleCamera(), target, getOffset(nullptr)));
    co_yield nullptr;
}

// With a unit to land on, the offset uses that unit's height and the conversion uses that unit's
// frame.
Coro Meteor::moveFlow(Ref<GameObject> target)
{
    get_transform()->set_position(MorvaUtility::calculatePosIn2D(target, getOffset(target)));
    co_yield nullptr;
}

Ref<Task> Meteor::generateDamageTask(Ref<VantaEngine::AudioClip> clip, Ref<GameObject> impactEffect)
{
    const Task::Host host(UlviBase::Service::Get<UlviBase::TaskManager>());
    Ref<UlviBase::ParallelTasks> damage = objrt::New<UlviBase::ParallelTasks>(host);
    if (Ref<Task> hits = generateAttackTask(clip, impactEffect))
        damage->addTask(hits);
    // damageFlow uses the effect without a check, so it is created only when there is one.
    if (m_damageEffect)
        damage->addTask(Ref<Task>(objrt::New<ParticleTask>(host, m_damageEffect, Task::Enumerator(damageFlow()))));
    return damage;
}

Coro Meteor::damageFlow()
{
    get_gameObject()->SetActive(true);
    m_damageEffect->Play();
    float time = 0.0f;
    // The flow stays alive for the effect's whole duration, which also keeps the damage group from
    // ending before the effect has played.
    while (time < m_damageEffect->get_duration())
    {
        time += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

// ---- MultiArrows -----------------------------------------------------------------

void MultiArrows::ctor()
{
    Projectile::ctor();
    m_offsetDuration = 0.3f;
}

Ref<Task> MultiArrows::generatePreMovementTask()
{
    // One arrow is wanted for each damage entry of the first attack, so the attack list must not
    // be empty.
    const int32_t count = m_attackList->get_Item(0)->get_damageList()->get_Count();
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(BattleHost());
    // The flow receives the list it belongs to, because it can add the arrows' own preparation
    // only once the arrows exist.
    list->addTask(Task::Enumerator(preMovementFlow(count, m_owner, list)));
    return list;
}

Coro MultiArrows::preMovementFlow(int32_t count, Ref<GameObject> owner, Ref<UlviBase::LinkListTask> list)
{
    if (!m_arrows)
        m_arrows = objrt::New<Units>();
    // Arrows made for an earlier volley are flown again, however many hits come.
    if (m_arrows->get_Count() == 0)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<GameObject> arrow = VantaEngine::Object::Instantiate(m_arrowPrefab).As<GameObject>();
            // Each copy takes the owner's layer and starts hidden; its own flight shows it later.
            MorvaUtility::SetLayerRecursively(arrow, owner->get_layer());
            arrow->SetActive(false);
            m_arrows->Add(arrow);
        }
        if (m_arrows->get_Count() > 0)
        {
            // The volley's own object rides on the first arrow at its exact position. This is done
            // only when the arrows are created, and the link then holds for later volleys.
            get_transform()->set_parent(m_arrows->get_Item(0)->get_transform());
            get_transform()->set_localPosition(Vector3::get_zero());
        }
    }
    get_gameObject()->SetActive(true);
    Ref<UlviBase::ParallelTasks> prepare = objrt::New<UlviBase::ParallelTasks>(BattleHost());
    for (Ref<GameObject> arrow : *m_arrows)
    {
        Ref<Projectile> projectile = arrow->GetComponent<Projectile>();
        // Every arrow gets the same owner and attacks on each volley, so reused arrows do not keep
        // data from the last one. This must come before their preparation tasks, which read the
        // owner.
        projectile->initFactory(m_owner, m_attackList);
        if (Ref<Task> task = projectile->generatePreMovementTask())
            prepare->addTask(task);
    }
    // Added while this flow is still running, so the list has a next step to go on to when the
    // flow ends.
    list->addTask(Ref<Task>(prepare));
    co_yield nullptr;
}

Ref<Task> MultiArrows::generateMovementTask()
{
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(BattleHost());
    list->addTask(Task::Enumerator(moveFlow(list)));
    return list;
}

// Times the volley so that the arrows land one after another. The first keeps its own speed and
// sets the base time; each later arrow gets the speed that brings it in a number of intervals
// later equal to its index. The volley's task list waits only for the first arrow, so whatever
// follows the movement starts when that one is done while the rest are still flying.
Coro MultiArrows::moveFlow(Ref<UlviBase::LinkListTask> list)
{
    const Vector3 target = AimPoint(true);
    float first = 0.0f;
    const int32_t count = m_arrows->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Arrow> arrow = m_arrows->get_Item(i)->GetComponent<Arrow>();
        arrow->set_jumpOffset(m_jumpOffsetRange->getRandom());
        Vector3 aim = target;
        // Two or more arrows are scattered around the target, with x and z drawn separately from
        // one range. A lone arrow goes straight to the target.
        if (count >= 2)
        {
            const float x = m_targetPosRange->getRandom();
            const float z = m_targetPosRange->getRandom();
            aim = aim + Vector3(x, 0.0f, z);
        }
        const Vector3 from = arrow->get_transform()->get_position();
        // The distance is measured on the ground plane to the unscattered target, so neither
        // height nor scatter changes the timing.
        const float dx = target.x - from.x;
        const float dz = target.z - from.z;
        const float distance = std::sqrt(dx * dx + dz * dz);
        if (i == 0)
        {
            // Only later arrows have their speed replaced below, so the first arrow's speed, and
            // with it the base time, does not drift from volley to volley.
            first = distance / arrow->get_speed();
            list->addTask(Ref<Task>(arrow->generateMoveTask(aim)));
            list->addTask(Task::Enumerator(arrow->fadeFlow(m_owner)));
            continue;
        }
        // For a distance of 10 and a first speed of 20 the base time is 0.5. If the interval were
        // 0.1, the arrow at index 2 would need 0.7 and fly at about 14.3.
        arrow->set_speed(distance / (first + static_cast<float>(i) * MorvaConstant::S().DAMAGE_EFFECT_INTERVAL));
        Ref<UlviBase::SeriesTasks> later = objrt::New<UlviBase::SeriesTasks>(BattleHost());
        later->addTask(Ref<Task>(arrow->generateMoveTask(aim)));
        later->addTask(Task::Enumerator(arrow->fadeFlow(m_owner)));
        // Started here because no list runs these arrows; the owner's task pool then holds the
        // task.
        later->Start();
        if (Ref<TaskPool> pool = m_owner->GetComponent<TaskPool>())
            pool->addTask(later);
    }
    // The body never yields, and this statement is what makes it a coroutine: all arrows are set
    // up in a single step.
    co_return;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Projectile, "", "Projectile")
{
    using T = game::Projectile;
    // Owner, targets and attacks are filled in anew by initFactory, so none of them is serialized.
    c.Field("m_owner", &T::m_owner, Family | NotSerialized);
    c.Field("m_targetList", &T::m_targetList, Family | NotSerialized);
    c.Field("m_attackList", &T::m_attackList, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("generatePreMovementTask", &T::generatePreMovementTask, Public | Virtual);
    c.Method("generateDamageTask", &T::generateDamageTask, Public | Virtual);
    c.Method("generateMovementTask", &T::generateMovementTask, Public | Virtual);
    c.Method("getAnimationOffset", &T::getAnimationOffset, Public | Virtual);
    // Both forms share one registered name, so each signature is written out to pick the right
    // overload.
    c.Method<void(objrt::Ref<VantaEngine::GameObject>, objrt::Ref<T::Attacks>)>("initFactory", &T::initFactory,
                                                                                 Public);
    c.Method<void(objrt::Ref<VantaEngine::GameObject>, objrt::Ref<game::OneAttack>)>("initFactory", &T::initFactory,
                                                                                      Public);
    c.Method("generateAttackTask", &T::generateAttackTask, Public);
}

OBJRT_REGISTER(game::Arrow, "", "Arrow")
{
    using T = game::Arrow;
    c.Field("m_jumpOffset", &T::m_jumpOffset, Private);
    // The attribute belongs to the field registered just before it, so a field and its attribute
    // line have to be moved together. The fade task has none, being runtime state.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_speed", &T::m_speed, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_fadeDuration", &T::m_fadeDuration, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_offsetDuration", &T::m_offsetDuration, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_sprite", &T::m_sprite, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_fadeTask", &T::m_fadeTask, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("jumpOffset", &T::get_jumpOffset, &T::set_jumpOffset, Public);
    c.Property("speed", &T::get_speed, &T::set_speed, Public);
    c.Method("generatePreMovementTask", &T::generatePreMovementTask, Public | Virtual);
    c.Method("generateDamageTask", &T::generateDamageTask, Public | Virtual);
    c.Method("generateMovementTask", &T::generateMovementTask, Public | Virtual);
    c.Method("getAnimationOffset", &T::getAnimationOffset, Public | Virtual);
    c.Method("generateMoveTask", &T::generateMoveTask, Public);
    c.Method("fadeFlow", &T::fadeFlow, Public);
}

OBJRT_REGISTER(game::MagicOrb, "", "MagicOrb")
{
    using T = game::MagicOrb;
    c.Field("m_castingEffect", &T::m_castingEffect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_movingEffect", &T::m_movingEffect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_damageEffect", &T::m_damageEffect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_castingClipList", &T::m_castingClipList, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_flyingClipList", &T::m_flyingClipList, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_speed", &T::m_speed, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_comboAttack", &T::m_comboAttack, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method<void(objrt::Ref<game::OneComboAttack>)>("initFactory", &T::initFactory, Public);
    c.Method<void(objrt::Ref<VantaEngine::GameObject>)>("initFactory", &T::initFactory, Public);
    // Only the overload taking units is named here; the one without arguments is registered
    // separately below as the virtual step.
    c.Method<objrt::Ref<UlviBase::Task>(objrt::Ref<T::Units>)>("generateMovementTask", &T::generateMovementTask, Public);
    c.Method<objrt::Ref<UlviBase::ParallelTasks>(objrt::Ref<VantaEngine::GameObject>, objrt::Ref<VantaEngine::GameObject>)>(
        "generateMoveTask", &T::generateMoveTask, Public);
    c.Method<objrt::Ref<UlviBase::ParallelTasks>(objrt::Ref<VantaEngine::GameObject>, VantaEngine::Vector3)>(
        "generateMoveTask", &T::generateMoveTask, Public);
    c.Method("generateComboPreMovementTask", &T::generateComboPreMovementTask, Public);
    c.Method("generateComboMovementTask", &T::generateComboMovementTask, Public);
    c.Method("generateComboDamageTask", &T::generateComboDamageTask, Public);
    c.Method("generateBossDamageTask", &T::generateBossDamageTask, Public);
    c.Method("generateBossAttackTask", &T::generateBossAttackTask, Public);
    c.Property("castingEffect", &T::get_castingEffect, nullptr, Public);
    c.Property("movingEffect", &T::get_movingEffect, nullptr, Public);
    c.Property("damageEffect", &T::get_damageEffect, nullptr, Public);
    c.Property("castingClip", &T::get_castingClip, nullptr, Public);
    c.Property("flyingClip", &T::get_flyingClip, nullptr, Public);
    c.Method("generatePreMovementTask", &T::generatePreMovementTask, Public | Virtual);
    c.Method("generateDamageTask", &T::generateDamageTask, Public | Virtual);
    c.Method<objrt::Ref<UlviBase::Task>()>("generateMovementTask", &T::generateMovementTask, Public | Virtual);
}

OBJRT_REGISTER(game::Meteor, "", "Meteor")
{
    using T = game::Meteor;
    c.Field("m_damageEffect", &T::m_damageEffect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_positionType", &T::m_positionType, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("generatePreMovementTask", &T::generatePreMovementTask, Public | Virtual);
    c.Method("generateDamageTask", &T::generateDamageTask, Public | Virtual);
    c.Method("generateMovementTask", &T::generateMovementTask, Public | Virtual);
    c.Method("getOffset", &T::getOffset, Public);
}

OBJRT_REGISTER(game::MultiArrows, "", "MultiArrows")
{
    using T = game::MultiArrows;
    c.Field("m_arrowPrefab", &T::m_arrowPrefab, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_jumpOffsetRange", &T::m_jumpOffsetRange, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_targetPosRange", &T::m_targetPosRange, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_offsetDuration", &T::m_offsetDuration, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_arrows", &T::m_arrows, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("generatePreMovementTask", &T::generatePreMovementTask, Public | Virtual);
    c.Method("generateDamageTask", &T::generateDamageTask, Public | Virtual);
    c.Method("generateMovementTask", &T::generateMovementTask, Public | Virtual);
    c.Method("getAnimationOffset", &T::getAnimationOffset, Public | Virtual);
}
