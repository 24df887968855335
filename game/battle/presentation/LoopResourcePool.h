#pragma once
// Looping effects that stay on until removed, keyed by name (LoopResourcePool),
// and the pool on each battle unit that shows its status effects
// (LoopStatusEffectPool): one instance per effect name, mirrored for opponents.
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
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Running = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, GO>;
    using Args = objrt::Array<objrt::Ref<System::Object>>;

    objrt::Ref<Running> m_runningResourcePool;
    objrt::Ref<System::String> m_prefabPath;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Builds the running map, then init.
    void Start();
    void Update() {}
    virtual void init() {}
    // An instance of the built-in resource at the prefab path plus the name.
    virtual GO createResource(objrt::Ref<System::String> name);
    // True when the object has no camera-facing billboard.
    static bool is3D(GO target);
    // The effects that are on, by name; created empty on first use.
    objrt::Ref<Running> get_runningResourcePool();
    void set_runningResourcePool(objrt::Ref<Running> value) { m_runningResourcePool = value; }
};

class LoopStatusEffectPool : public LoopResourcePool
{
    OBJRT_CLASS(LoopStatusEffectPool, LoopResourcePool)

public:
    void ctor() { LoopResourcePool::ctor(); }
    void init() override {}
    // An instance of the effect asset service's prefab of the name, or none.
    GO createResource(objrt::Ref<System::String> name) override;
    // Shows the named looping effect on the target at its head, waist or feet,
    // mirrored for opponents; a unit shows each effect at most once.
    void addLoopSkillEffect(GO target, objrt::Ref<System::String> name, Unit_Relate_Pos_Type posType,
                            bool scaleWithTarget);
    // The same from (target, name, position type as an integer).
    void addLoopSkillEffect(objrt::Ref<Args> args);
    // The same on its first step, then one frame.
    objrt::Coro addFlow(GO target, objrt::Ref<System::String> prefabName, Unit_Relate_Pos_Type posType);
    // Removes and destroys the effect named by the array's first element; an
    // effect that is not on is left alone.
    void removeLoopingSkillEffect(objrt::Ref<Args> args);
    // The same for one name.
    void removeLoopingSkillEffect(const char* name);
    // A boss's energy field: as a looping effect, but placed exactly at the point
    // (the feet at the origin) and not scaled.
    void addBossEnergyFeild(GO target, objrt::Ref<System::String> name, Unit_Relate_Pos_Type posType);
    void addBossEnergyField(objrt::Ref<Args> args);
    void removeBossEnergyField(objrt::Ref<Args> args) { removeLoopingSkillEffect(args); }

private:
    void Add(GO target, objrt::Ref<System::String> name, Unit_Relate_Pos_Type posType, bool bossField);
};
}
