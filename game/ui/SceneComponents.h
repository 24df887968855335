#pragma once
// Small components that screens and scene prefabs carry: a tween along a path taken
// relative to where the object wakes, a scrolling texture (a texture widget's
// rectangle or a mesh renderer's material offset), a cloud parallax following a
// platform, and a burst of particle copies a fixed delay apart.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Renderer.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"
#include "game/tween/HashTween.h"
#include "game/tween/HashTweenPath.h"
#include "objrt/coro.h"

namespace game
{
class UITexture;

class ITweenPathLocal : public HashTweenPath
{
    OBJRT_CLASS(ITweenPathLocal, HashTweenPath)

public:
    float m_duration;
    HashTween::EaseType m_easeType;
    objrt::Bool m_isLocal;
    objrt::Ref<VantaEngine::Camera> m_camera;
    float m_delay;

    void ctor();
    void Awake() { startITween(); }
    // Moves the object along the path once: shifted to its position when m_isLocal.
    void startITween();
};

class KinectTextureScrolling : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(KinectTextureScrolling, VantaEngine::RiziBehaviour)

public:
    objrt::Bool m_isTexture;
    VantaEngine::Vector2 uvAnimationRate;
    objrt::Bool m_moveX;
    objrt::Bool m_moveY;
    float m_speed;
    float m_alpha;
    float m_width;
    float m_height;
    VantaEngine::Color m_color;
    objrt::Ref<UITexture> m_texture;
    objrt::Ref<VantaEngine::MeshRenderer> m_renderer;
    VantaEngine::Vector2 m_offset;
    float m_speedX;
    float m_speedY;
    objrt::Bool m_scroll;

    void ctor();
    void Start();
    void Update();
};

class ObjectMoveTogetherScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ObjectMoveTogetherScript, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> platform;
    objrt::Ref<VantaEngine::GameObject> Backcloud;
    objrt::Ref<VantaEngine::GameObject> Midcloud;
    objrt::Ref<VantaEngine::GameObject> Frontcloud;
    objrt::Ref<VantaEngine::GameObject> Aurora;
    float m_Aurora;
    float m_parallexBehind;
    float m_parallexMid;
    float m_parallexFront;

    void ctor();
    void Start() {}
    // Each cloud layer at the platform's x scaled by its factor / 100 (y and z 0).
    void Update();
};

class ParticleTrailController : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ParticleTrailController, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_particleFX;
    int32_t m_ParticleMin;
    int32_t m_ParticleMax;
    float m_delay;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    // Draws a count in [min, max) and makes that many copies, m_delay apart.
    void OnEnable();
    objrt::Coro CreateParticleAfterTime(int32_t count);
    void CreateParticle();
};
}
