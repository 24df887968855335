#pragma once
// The particle test level's controller: three groups of effect prefabs from the
// resource folders "Explosions", "Flares" and "Directional" (the flames), chosen with
// three toggles that act as radio buttons; an explosion button fires its prefab for
// 10 seconds, a flare or flame toggle switches its one effect on (and the others off).
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/values/Vector.h"

namespace VantaEngine
{
class ParticleSystem;
}

namespace game
{
enum class SystemType : int32_t
{
    None = 0,
    Explosions = 1,
    Flares = 2,
    Flames = 3,
};

// One switchable effect, instantiated once, inactive, under the tester.
class FlareSystem : public System::Object
{
    OBJRT_CLASS(FlareSystem, System::Object)

public:
    objrt::Ref<System::String> name;
    objrt::Ref<VantaEngine::GameObject> particleObject;
    objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::ParticleSystem>>> particleSystems;
    objrt::Bool toggleFlag;
    objrt::Bool savedToggleFlag;

    void ctor() { System::Object::ctor(); }
};

class ParticleTester : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ParticleTester, VantaEngine::RiziBehaviour)

public:
    using Objects = objrt::Array<objrt::Ref<VantaEngine::Object>>;
    using Systems = System::Collections::Generic::List<objrt::Ref<FlareSystem>>;

    SystemType systemType;
    objrt::Ref<Objects> particleSystems;
    objrt::Ref<Objects> loadFlareSystems;
    objrt::Ref<Objects> loadDirectionalSystems;
    objrt::Ref<Systems> flareSystems;
    objrt::Ref<Systems> directionalSystems;
    objrt::Bool expBool;
    objrt::Bool flrBool;
    objrt::Bool flmBool;
    VantaEngine::Vector2 scrollPosition;
    SystemType savedSystemType;

    void Awake();
    void Update();
    void OnGUI();
    void SetNoFlares();
    bool SetBool();
    bool SetFlareBool();
    bool SetDirBool();

    // One explosion at the origin, destroyed after 10 seconds.
    void FireExplosion(int32_t index);
    // A flare or flame toggle's new state, as the GUI applies it.
    void ApplyToggle(const objrt::Ref<Systems>& systems, int32_t index, bool value);
    // One group toggle as it reads in a GUI event: on makes its group the only one on.
    void ApplyGroupToggle(SystemType group, bool value);
};
}
