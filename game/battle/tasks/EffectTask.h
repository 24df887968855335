#pragma once
// A pooled visual effect shown at a place relative to a battle unit: its sound
// and particles play, then it goes back to the battle's resource pool
// (EffectTask). The large background effect of a heroic rush, at the middle of
// the targets or at a follow object (BackgroundEffectTask).
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class FloatRange;

class EffectTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(EffectTask, UlviBase::LinkListTask)

public:
    objrt::Ref<FloatRange> m_effectOffsetRange;

    // An empty list on the battle service.
    void ctor();
    // The same with the placing step appended.
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<VantaEngine::GameObject> effectPrefab,
              VantaEngine::Vector3 position, bool isRandomPos);

    objrt::Coro onEnterFlow(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<VantaEngine::GameObject> effectPrefab,
                            VantaEngine::Vector3 position, bool isRandomPos, bool hasRightSideEffect);

protected:
    // The placing step both effect kinds share: takes an instance from the pool,
    // plays its sound, places, mirrors and layers it, and appends its particle
    // task and its return to the pool. The base position is read when placing.
    // False (after the message) when there is nothing to place.
    struct Placing
    {
        const char* level;  // "[WARNING]" or "[ERROR]"
        bool error;         // messages through the error log
        bool followObject;  // the base position is the follow object's
    };
    bool placeEffect(const Placing& kind, objrt::Ref<VantaEngine::GameObject> owner,
                     objrt::Ref<VantaEngine::GameObject> effectPrefab, VantaEngine::Vector3 position,
                     objrt::Ref<VantaEngine::GameObject> followObj, bool isRandomPos, bool rightSide);
};

class BackgroundEffectTask : public EffectTask
{
    OBJRT_CLASS(BackgroundEffectTask, EffectTask)

public:
    using Targets = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    // At the middle of the targets; without an effect, the owner's own one.
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<Targets> targetList,
              objrt::Ref<VantaEngine::GameObject> effect);
    // At the follow object's position when placed.
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<VantaEngine::GameObject> followObject,
              objrt::Ref<VantaEngine::GameObject> effect);

    objrt::Coro onEnterFlow(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<VantaEngine::GameObject> effectPrefab,
                            objrt::Ref<VantaEngine::GameObject> followObj, bool hasRighSideEffect);
};
}
