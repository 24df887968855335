/*
 * Shows a pooled effect next to a battle unit by means of a task list that grows while it runs.
 * The constructors queue only a placing step; when that step runs it borrows an instance from the
 * battle's pool, sets it up and appends the particle playback and the return to the pool behind
 * itself. The background kind chooses its prefab while being built, from the argument or from the
 * owner's collections, and then uses the same placing code. Bad input is logged and leaves the
 * list without the steps that would have followed.
 */
#include "game/battle/tasks/EffectTask.h"

#include "api/ParticleSystem.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/hud/EffectPosition.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/content/MorvaSoundService.h"
#include "objrt/text.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
// The flag alone picks the log; the level is just text at the front of the line, so a caller has
// to keep the two in step.
void Say(bool error, const char* level, const char* where, const char* message)
{
    Ref<String> line = String::NewUtf8((std::string(level) + where + message).c_str());
    if (error)
        D::Error(line, false);
    else
        D::Warn(line, false);
}

void Warn(const char* message)
{
    D::Warn(String::NewUtf8((std::string("[WARINING]BackgroundEffectTask->BackgroundEffectTask: ") + message).c_str()),
            false);
}
}

// The other constructors call this before their first addTask, and placeEffect draws its random
// offset from the range made here.
void EffectTask::ctor()
{
    m_effectOffsetRange = objrt::New<FloatRange>(-1.0f, 1.0f);
    LinkListTask::ctor(UlviBase::Service::Get<BattleService>());
}

void EffectTask::ctor(Ref<GameObject> owner, Ref<GameObject> effectPrefab, Vector3 position, bool isRandomPos)
{
    ctor();
    // The last argument says the prefab is not right-side art, so an opponent's effect will be
    // mirrored.
    addTask(onEnterFlow(owner, effectPrefab, position, isRandomPos, false));
}

// Has to run as a step of the list, not from a constructor: it reads positions at that moment and
// appends its follow-up tasks behind the running step. The three failure returns come before
// anything is appended, so no playback or pool return is queued without an instance.
bool EffectTask::placeEffect(const Placing& kind, Ref<GameObject> owner, Ref<GameObject> effectPrefab, Vector3 position,
                             Ref<GameObject> followObj, bool isRandomPos, bool rightSide)
{
    const char* where = "EffectTask->onEnterFlow: ";
    if (!owner)
    {
        Say(kind.error, kind.level, where, "owner of the task is null.");
        return false;
    }
    if (!effectPrefab)
    {
        Say(kind.error, kind.level, where, "effect prefab is null.");
        return false;
    }
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    Ref<NonLoopResourcePool> resourcePool = battle->get_resourcePool();
    Ref<GameObject> effect = resourcePool->getResource(effectPrefab);
    if (!effect)
    {
        Say(kind.error, kind.level, where, "effect is null.");
        return false;
    }
    // The sound is optional; an effect without the collection is placed in silence.
    if (Ref<EffectSoundCollection> soundCollection = effect->GetComponent<EffectSoundCollection>())
        UlviBase::Service::Get<MorvaSoundService>()->playBattleSound(soundCollection->get_effectClip(), SoundOpt::None,
                                                                     1.0f, 1.0f, 12);
    // Feet is the default and adds no height. For a unit of height 2, HEAD raises the effect by 2
    // and WAIST by 1.
    Unit_Relate_Pos_Type posType = Unit_Relate_Pos_Type::FEET;
    if (Ref<EffectPosition> effectPos = effect->GetComponent<EffectPosition>())
        posType = effectPos->get_effectRelativePosType();
    Vector3 offset = Vector3::get_zero();
    if (isRandomPos)
        offset.x = m_effectOffsetRange->getRandom();
    // The owner needs a BattleUnitView for its height and, further down, a BattleUnitData for its
    // side.
    Ref<BattleUnitView> ownerView = owner->GetComponent<BattleUnitView>();
    const float height = ownerView->getSize().y;
    if (posType == Unit_Relate_Pos_Type::HEAD)
        offset.y = height;
    else if (posType == Unit_Relate_Pos_Type::WAIST)
        offset.y = height * 0.5f;
    // Replaces the position passed in. It is read once here, so later movement of the follow
    // object does not change where this step puts the effect.
    if (kind.followObject)
        position = followObj->get_transform()->get_position();
    effect->get_transform()->set_position(MorvaUtility::calculatePosIn2D(battle->get_battleCamera(), position, offset));
    // An opponent's effect is flipped on x unless its art is already made for the right side. The
    // scale is written in both cases because a reused instance could still carry the -1 of an
    // earlier owner.
    const bool mirrored = owner->GetComponent<BattleUnitData>()->get_unitSide() == UNIT_SIDE::OPPONENT && !rightSide;
    effect->get_transform()->set_localScale(mirrored ? Vector3(-1.0f, 1.0f, 1.0f) : Vector3(1.0f, 1.0f, 1.0f));
    MorvaUtility::SetLayerRecursively(effect, owner->get_layer());
    // Playback is queued ahead of the return to the pool; in the other order the instance could be
    // handed out again while its particles still play.
    addTask(objrt::New<ParticleTask>(m_riziClass, effect->GetComponentInChildren<VantaEngine::ParticleSystem>(),
                                     Enumerator(nullptr)));
    addTask(resourcePool->enqueueIdleResourceFlow(effect, effectPrefab->get_name()));
    return true;
}

Coro EffectTask::onEnterFlow(Ref<GameObject> owner, Ref<GameObject> effectPrefab, Vector3 position, bool isRandomPos,
                             bool hasRightSideEffect)
{
    // The frame's yield happens only after a successful placing; after a failure the flow ends at
    // once.
    if (placeEffect(Placing{"[WARNING]", false, false}, owner, effectPrefab, position, nullptr, isRandomPos,
                    hasRightSideEffect))
        co_yield nullptr;
}

void BackgroundEffectTask::ctor(Ref<GameObject> owner, Ref<Targets> targetList, Ref<GameObject> effect)
{
    // Comes before the checks, so an early return still leaves a constructed list, just without
    // steps.
    EffectTask::ctor();
    if (!owner)
    {
        Warn("owner is null");
        return;
    }
    if (!targetList || targetList->get_Count() == 0)
    {
        Warn("no target");
        return;
    }
    // The middle of the targets is worked out now, while building; targets that move before the
    // step runs do not shift the effect.
    Ref<GameObject> manager = UlviBase::Service::Get<BattleService>()->get_battleManager();
    const Vector3 position = manager->GetComponent<BattleControl>()->calculateAOEActionPos(targetList);
    // An effect passed in wins over the owner's own prefabs and counts as normal art, so it is
    // mirrored for an opponent.
    if (effect)
    {
        addTask(EffectTask::onEnterFlow(owner, effect, position, false, false));
        return;
    }
    Ref<UnitEffectRightSideCollection> rightSide = owner->GetComponent<UnitEffectRightSideCollection>();
    Ref<UnitEffectCollection> normal = owner->GetComponent<UnitEffectCollection>();
    // An opponent with a right-side prefab gets that one unmirrored. An opponent without it falls
    // back to the normal prefab, mirrored, and a player unit uses the normal prefab as it is.
    if (owner->GetComponent<BattleUnitData>()->get_unitSide() == UNIT_SIDE::OPPONENT && rightSide &&
        rightSide->get_heroicBgFXPrefab())
        addTask(EffectTask::onEnterFlow(owner, rightSide->get_heroicBgFXPrefab(), position, false, true));
    else if (normal && normal->get_heroicBgFXPrefab())
        addTask(EffectTask::onEnterFlow(owner, normal->get_heroicBgFXPrefab(), position, false, false));
    else
        Warn("has invalid input");
}

void BackgroundEffectTask::ctor(Ref<GameObject> owner, Ref<GameObject> followObject, Ref<GameObject> effect)
{
    EffectTask::ctor();
    if (!owner)
    {
        Warn("owner is null");
        return;
    }
    // Only the reference is checked here; the object's position is read when the step runs, so it
    // must still exist then.
    if (!followObject)
    {
        Warn("follow object is null");
        return;
    }
    if (effect)
    {
        addTask(onEnterFlow(owner, effect, followObject, false));
        return;
    }
    Ref<UnitEffectRightSideCollection> rightSide = owner->GetComponent<UnitEffectRightSideCollection>();
    Ref<UnitEffectCollection> normal = owner->GetComponent<UnitEffectCollection>();
    if (owner->GetComponent<BattleUnitData>()->get_unitSide() == UNIT_SIDE::OPPONENT && rightSide &&
        rightSide->get_heroicBgFXPrefab())
        addTask(onEnterFlow(owner, rightSide->get_heroicBgFXPrefab(), followObject, true));
    else if (normal && normal->get_heroicBgFXPrefab())
        addTask(onEnterFlow(owner, normal->get_heroicBgFXPrefab(), followObject, false));
    else
        Warn("has invalid input");
}

Coro BackgroundEffectTask::onEnterFlow(Ref<GameObject> owner, Ref<GameObject> effectPrefab, Ref<GameObject> followObj,
                                       bool hasRighSideEffect)
{
    // The zero vector is a filler, since the follow object's position replaces it. Failures in
    // this form go to the error log, those of the base form to the warning log.
    if (placeEffect(Placing{"[ERROR]", true, true}, owner, effectPrefab, Vector3::get_zero(), followObj, false,
                    hasRighSideEffect))
        co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::EffectTask, "", "EffectTask")
{
    using T = game::EffectTask;
    c.Field("m_effectOffsetRange", &T::m_effectOffsetRange, Private);
}

OBJRT_REGISTER(game::BackgroundEffectTask, "", "BackgroundEffectTask") {}
