#pragma once
// Components of effect objects and prefabs: ending an effect when its particles are
// done (destroyed, or only deactivated for a pool), stopping looping effects after a
// time, spinning, a flickering or fading light, and emission held back one frame after
// an effect is enabled. Each re-arms its timer when its object is enabled again.
#include "api/Behaviours.h"
#include "api/ParticleSystem.h"
#include "api/Transform.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"

namespace effect_pack
{
class EFX_AutoDestructParticles : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_AutoDestructParticles, VantaEngine::RiziBehaviour)

public:
    objrt::Bool OnlyDeactivate;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnEnable();
    objrt::Coro CheckIfAlive();
};

class EFX_AutodestructWhenNoChildren : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_AutodestructWhenNoChildren, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Update();
};

class EFX_AutoStopLoopedEffect : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_AutoStopLoopedEffect, VantaEngine::RiziBehaviour)

public:
    float effectDuration;
    float d;

    void ctor();
    void OnEnable();
    void Update();
};

class EFX_AutoRotate : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_AutoRotate, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Vector3 rotation;
    VantaEngine::Space space;

    void ctor();
    void Update();
};

class EFX2_AutoRotate : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX2_AutoRotate, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Vector3 speed;

    void ctor();
    void Update();
};

class EFX_LightFlicker : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_LightFlicker, VantaEngine::RiziBehaviour)

public:
    objrt::Bool loop;
    float smoothFactor;
    float addIntensity;
    float minIntensity;
    float maxIntensity;
    float baseIntensity;

    void ctor();
    void Awake();
    void OnEnable();
    void Update();
};

class EFX_LightIntensityFade : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_LightIntensityFade, VantaEngine::RiziBehaviour)

public:
    float duration;
    float delay;
    float finalIntensity;
    objrt::Bool autodestruct;
    float baseIntensity;
    float p_lifetime;
    float p_delay;

    void ctor();
    void Start();
    void OnEnable();
    void Update();
};

class EFX_ParticleThreadFix : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_ParticleThreadFix, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::ParticleSystem>>> systems;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnEnable();
    objrt::Coro WaitFrame();
};

// A help note for the tools; nothing at run time.
class EFX_InspectorHelp : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_InspectorHelp, VantaEngine::RiziBehaviour)

public:
    objrt::Bool Locked;
    objrt::Ref<System::String> Title;
    objrt::Ref<System::String> HelpText;
    int32_t MsgType;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Unlock() { Locked = false; }
};
} // namespace effect_pack
