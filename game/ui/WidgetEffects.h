#pragma once
// Small components that prefabs carry to animate or adapt themselves: a scrolling
// texture offset, aspect-ratio compensation for 2D and 3D cameras and for particle
// effects, a blinking group of widgets, a fixed alpha and a fixed colour for a group,
// a fixed facing direction and a continuous spin. Each works on its own object (and,
// where said, its children) in the engine's per-frame messages.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/ParticleSystem.h"
#include "api/Transform.h"
#include "api/values/Vector.h"

namespace game
{
class UIWidget;

// Scrolls the texture offset of one of the renderer's materials while started.
class AnimatedUVs : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AnimatedUVs, VantaEngine::RiziBehaviour)

public:
    int32_t m_materialIndex;
    VantaEngine::Vector2 m_uvAnimationRate;
    objrt::Ref<System::String> m_textureName;
    objrt::Bool m_started;
    VantaEngine::Vector2 m_uvOffset;

    void ctor();
    void StartAnimation(VantaEngine::Vector2 animateRate);
    // Stops; the offset reached stays.
    void StopAnimation();
    void LateUpdate();
};

// Widens a 2D screen on displays taller than the design ratio: camera field of view,
// orthographic size and the background's scale grow by the ratio.
class AspectRatio : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AspectRatio, VantaEngine::RiziBehaviour)

public:
    float defaultScreenWidth;
    float defaultScreenHeight;
    objrt::Ref<VantaEngine::Transform> m_background;
    objrt::Ref<VantaEngine::Camera> m_camera;

    void ctor();
    void Awake();
    void AdjustAspect();
    // (screen height / width) over (design height / width).
    float GetScaleAmount();
};

// The same for 3D cameras: every camera under the object widens its field of view.
class AspectRatio3D : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AspectRatio3D, VantaEngine::RiziBehaviour)

public:
    using CameraList = System::Collections::Generic::List<objrt::Ref<VantaEngine::Camera>>;

    float defaultScreenWidth;
    float defaultScreenHeight;
    objrt::Ref<VantaEngine::Camera> m_camera;
    objrt::Ref<CameraList> m_cameraList;

    void ctor();
    void Awake();
    void AdjustAspect();
    // (screen width / height) over (design width / height): the inverse ratio.
    float GetScaleAmount();
};

// Scales the start size of the particle systems under the object for taller or
// wider screens (the wider test wins).
class FxAspectRatio : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FxAspectRatio, VantaEngine::RiziBehaviour)

public:
    float m_Iphone5Ratio;
    float m_IpadRatio;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake();
};

// Pulses the alpha of every widget under the object between 1 and a target.
class BlinkWidget : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BlinkWidget, VantaEngine::RiziBehaviour)

public:
    float m_blinkPeriod;
    objrt::Bool m_playOnAwake;
    float m_targetAlpha;
    objrt::Ref<objrt::Array<objrt::Ref<UIWidget>>> m_widgets;
    float m_alpha;
    float m_time;
    objrt::Bool m_start;

    void ctor();
    void Awake();
    void Update();
    void StartBlinking() { m_start = true; }
    void Stop() { m_start = false; }
    // Stops and shows every widget opaque again.
    void Reset();
};

// Holds the widgets under the object (or the object's own) at a fixed alpha.
class ChangeAlpha : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ChangeAlpha, VantaEngine::RiziBehaviour)

public:
    float m_alpha;
    objrt::Bool m_changeChildren;
    objrt::Ref<objrt::Array<objrt::Ref<UIWidget>>> m_widgets;
    objrt::Ref<UIWidget> m_widget;

    void ctor();
    void Awake();
    void Update();
};

// Holds the widgets under the object at a fixed colour (red, green, blue on 0..255,
// alpha on 0..1).
class ChangeColor : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ChangeColor, VantaEngine::RiziBehaviour)

public:
    float m_r;
    float m_g;
    float m_b;
    float m_a;
    objrt::Ref<objrt::Array<objrt::Ref<UIWidget>>> m_widgets;

    void ctor();
    void Awake();
    void Update();
};

// Keeps the object's forward axis along a fixed direction, whatever its parents do.
class MaintainRotation : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MaintainRotation, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Vector3 m_faceDirection;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Update();
};

// Spins the object about an axis at 360 × |sin(π × speed / 720)| degrees a second.
class RotateWidget : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(RotateWidget, VantaEngine::RiziBehaviour)

public:
    float m_rotateSpeed;
    objrt::Bool m_playOnAwake;
    VantaEngine::Vector3 m_roateAxis;
    float m_angle;
    float m_time;
    objrt::Bool m_start;

    void ctor();
    void Awake();
    void Update();
    void StartRotation() { m_start = true; }
    void Stop() { m_start = false; }
    // Stops and turns the object back; the angle keeps its value until the next update.
    void Reset();
};
}
