#pragma once
// Looping effects that stay on until removed, keyed by name (LoopResourcePool),
// and the pool on each battle unit that shows its status effects
// (LoopStatusEffectPool): one instance per effect name.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "System/Collections/Generic/Dictionary.h"
#include "game/battle/hud/EffectPosition.h"
#include "objrt/coro.h"

namespace game
{
class LoopResourcePool : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LoopResourcePool, VantaEngine::RiziBehaviour)

public:
    using Running = System::Collections::Generic::Dictionary<objrt::Ref<System::String>,
                                                             objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<Running> m_runningResourcePool;
    objrt::Ref<System::String> m_prefabPath;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The effects that are on, by name; created empty on first use.
    objrt::Ref<Running> get_runningResourcePool();
    void set_runningResourcePool(objrt::Ref<Running> value) { m_runningResourcePool = value; }
};

class LoopStatusEffectPool : public LoopResourcePool
{
    OBJRT_CLASS(LoopStatusEffectPool, LoopResourcePool)

public:
    void ctor() { LoopResourcePool::ctor(); }
    // Shows the named looping effect on the target at its head, waist or feet,
    // mirrored for opponents; a unit shows each effect at most once.
    void addLoopSkillEffect(objrt::Ref<VantaEngine::GameObject> target, objrt::Ref<System::String> name,
                            Unit_Relate_Pos_Type posType, bool scaleWithTarget);
    // The same on its first step, then one frame.
    objrt::Coro addFlow(objrt::Ref<VantaEngine::GameObject> target, objrt::Ref<System::String> prefabName,
                        Unit_Relate_Pos_Type posType);
    // Removes and destroys the effect named by the array's first element; an
    // effect that is not on is left alone.
    void removeLoopingSkillEffect(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // The same for one name.
    void removeLoopingSkillEffect(const char* name);
};
}
