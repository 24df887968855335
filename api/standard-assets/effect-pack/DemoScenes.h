#pragma once
// The controllers of the effect demo scenes: browse a list of effect prefabs, spawn the
// chosen one where the ground is clicked or at an interval, pause the orbiting camera,
// hide the ground and switch to slow motion. EFX_Demo and EFX2_Demo sit on the ground
// object; EFX3_Demo and EFX_Demo_New reach it through fields. EFX_Demo_New shows its
// state in two GUI texts and takes the demo buttons' messages instead of drawing.
#include "api/Behaviours.h"
#include "api/GUIElements.h"
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Physics.h"
#include "api/Renderer.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"

#include <System/Collections/Generic/Dictionary.h>
#include <System/Collections/Generic/List.h>

namespace effect_pack
{
using GameObjects = objrt::Array<objrt::Ref<VantaEngine::GameObject>>;
using GameObjectList = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

// The automatic-spawn delay as typed: every character but digits and "." removed; a
// text that is still no number ("" or "1.2.3") counts as 0.5 s.
objrt::Ref<System::String> FilterDelayText(objrt::Ref<System::String> text);
float ParseDelay(objrt::Ref<System::String> text);

class EFX3_Demo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX3_Demo, VantaEngine::RiziBehaviour)

public:
    objrt::Bool orderedSpawns;
    float step;
    float range;
    float order;
    objrt::Ref<VantaEngine::Renderer> groundRenderer;
    objrt::Ref<VantaEngine::Collider> groundCollider;
    objrt::Ref<GameObjects> ParticleExamples;
    int32_t exampleIndex;
    objrt::Ref<System::String> randomSpawnsDelay;
    objrt::Bool randomSpawns;
    objrt::Bool slowMo;
    objrt::Ref<GameObjectList> onScreenParticles;

    void ctor();
    void Awake();
    void Update();
    void OnGUI();
    objrt::Ref<VantaEngine::GameObject> spawnParticle();
    void prevParticle();
    void nextParticle();
    void destroyParticles();
    objrt::Coro RandomSpawnsCoroutine();
    objrt::Coro CheckForDeletedParticles();
};

class EFX_Demo_New : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_Demo_New, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GUIText> EffectLabel;
    objrt::Ref<VantaEngine::GUIText> EffectIndexLabel;
    objrt::Ref<VantaEngine::Renderer> groundRenderer;
    objrt::Ref<VantaEngine::Collider> groundCollider;
    objrt::Ref<GameObjects> ParticleExamples;
    int32_t exampleIndex;
    objrt::Bool slowMo;
    VantaEngine::Vector3 defaultCamPosition;
    VantaEngine::Quaternion defaultCamRotation;
    objrt::Ref<GameObjectList> onScreenParticles;

    void ctor();
    void Awake();
    void Update();
    void UpdateUI();
    objrt::Ref<VantaEngine::GameObject> spawnParticle();
    void prevParticle();
    void nextParticle();
    void destroyParticles();
    objrt::Coro CheckForDeletedParticles();
    void OnToggleGround();
    void OnToggleCamera();
    void OnToggleSlowMo();
    void OnPreviousEffect() { prevParticle(); }
    void OnNextEffect() { nextParticle(); }
};

class EFX_Demo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_Demo, VantaEngine::RiziBehaviour)

public:
    objrt::Bool orderedSpawns;
    float step;
    float range;
    float order;
    objrt::Ref<VantaEngine::Material> groundMat;
    objrt::Ref<VantaEngine::Material> waterMat;
    objrt::Ref<GameObjects> ParticleExamples;
    objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, float>> ParticlesYOffsetD;
    int32_t exampleIndex;
    objrt::Ref<System::String> randomSpawnsDelay;
    objrt::Bool randomSpawns;
    objrt::Bool slowMo;

    void ctor();
    void Update();
    void OnMouseDown();
    void OnGUI();
    objrt::Ref<VantaEngine::GameObject> spawnParticle();
    void prevParticle();
    void nextParticle();
    objrt::Coro RandomSpawnsCoroutine();
    // The spawn height of a prefab of that name: the first key that starts it, else 0.
    float HeightFor(objrt::Ref<System::String> name);
};

class EFX2_Demo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX2_Demo, VantaEngine::RiziBehaviour)

public:
    objrt::Bool orderedSpawns;
    float step;
    float range;
    float order;
    objrt::Ref<VantaEngine::Material> groundMat;
    objrt::Ref<VantaEngine::Material> waterMat;
    objrt::Ref<GameObjects> ParticleExamples;
    int32_t exampleIndex;
    objrt::Ref<System::String> randomSpawnsDelay;
    objrt::Bool randomSpawns;
    objrt::Bool slowMo;

    void ctor();
    void Update();
    void OnMouseDown();
    void OnGUI();
    objrt::Ref<VantaEngine::GameObject> spawnParticle();
    void prevParticle();
    void nextParticle();
    objrt::Coro RandomSpawnsCoroutine();
};
} // namespace effect_pack
