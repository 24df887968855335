#pragma once
// The look of a heroic rush: an aura burst of the unit's element on the unit,
// with the element's sound and the unit's voice line, and speed lines streaming
// across the 3D camera while the rush runs (HeroicRushCameraHandler, on the
// battle manager). The endless scroll of the speed-line texture
// (TextureAnimation), and the one-shot flash of two white overlays beside a
// full MP bar each time it is enabled (FlashingAnimator).
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/ParticleSystem.h"
#include "api/values/Vector.h"
#include "game/base/Task.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UISprite;

class HeroicRushCameraHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HeroicRushCameraHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Prefabs = System::Collections::Generic::List<GO>;
    objrt::Ref<Prefabs> m_sayanEffectPrefabList;
    objrt::Ref<Prefabs> m_speedLineEffectPrefabList;
    objrt::Ref<UlviBase::Task> m_speedLineTask;
    GO m_speedLineEffect;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void Update() {}

    // The aura of the owner's element as an unstarted task, with the voice line
    // alongside when asked and the unit has one. An element outside the six has
    // no aura: the bare particle task of the unit's own heroic effect.
    objrt::Ref<UlviBase::Task> generateSayaEffectTask(GO owner, bool playVoice);
    objrt::Coro sayanFlow(objrt::Ref<VantaEngine::ParticleSystem> particle, GO owner);
    objrt::Coro startSpeedLineFlow(GO owner);
    void startSpeedLine(GO owner);
    objrt::Coro stopSpeedLineFlow();

private:
    // The list's entry for the owner's element, or none.
    GO ElementPrefab(const objrt::Ref<Prefabs>& list, GO owner);
};

class TextureAnimation : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TextureAnimation, VantaEngine::RiziBehaviour)

public:
    float m_scrollSpeed;
    float m_offset;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_scrollSpeed = 0.5f;
    }
    void Start() {}
    void Update() {}
    // Moves the main texture sideways by a tenth of the scroll speed a second.
    objrt::Coro animationFlow();
};

class FlashingAnimator : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FlashingAnimator, VantaEngine::RiziBehaviour)

public:
    float m_interval;
    objrt::Ref<UISprite> m_maxMPBarSprite;
    objrt::Ref<UISprite> m_whiteOverlay1;
    objrt::Ref<UISprite> m_whiteOverlay2;
    VantaEngine::Vector3 m_whiteOverlay1TargetScale;
    VantaEngine::Vector3 m_whiteOverlay2TargetScale;
    objrt::Ref<UlviBase::Task> m_mainTask;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void Update() {}
    void OnEnable();
    void OnDisable();
    objrt::Coro scaleFlow(objrt::Ref<UISprite> sprite, VantaEngine::Vector3 targetScale, float duration);
};
}
