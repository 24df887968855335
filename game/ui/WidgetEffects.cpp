/*
 * Implements a set of independent components that look up their targets in Awake and then act on
 * them. The aspect-ratio ones do their work once, at start, by comparing the screen's proportions
 * with the design size. The others reapply a texture offset, alpha, colour or rotation in each
 * frame's update, so a changed public field takes effect on the next one. The blinking and
 * spinning components run on their own clock, which advances only while they are started and which
 * Reset sets back to zero.
 */
#include "game/ui/WidgetEffects.h"

#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Renderer.h"
#include "api/Screen.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "api/values/Quaternion.h"
#include "game/base/Wire.h"
#include "game/widgets/UIWidget.h"

#include <cmath>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector2;
using VE::Vector3;

namespace
{
constexpr float kPi = 3.14159274f;


// (screen height / width) over (design height / width).
float TallerRatio(float designWidth, float designHeight)
{
    // The casts avoid an integer division. For a 960 x 640 design, a 1024 x 768 screen gives 0.75
    // / 0.667 = 1.125, and a 1136 x 640 screen about 0.845. Above 1 means taller than the design.
    const float screen = static_cast<float>(VE::Screen::get_height()) / static_cast<float>(VE::Screen::get_width());
    return screen / (designHeight / designWidth);
}

// Accepts a null array and skips widgets that are no longer alive, since callers keep the array
// they fetched in Awake.
void SetAlpha(const Ref<objrt::Array<Ref<UIWidget>>>& widgets, float alpha)
{
    for (int32_t i = 0; widgets && i < widgets->Length(); ++i)
        if (Alive((*widgets)[i]))
            (*widgets)[i]->set_alpha(alpha);
}
}

// The default rate moves the texture by one full width a second along u. Scrolling is switched on
// by StartAnimation, not here.
void AnimatedUVs::ctor()
{
    VE::RiziBehaviour::ctor();
    m_uvAnimationRate = Vector2(1.0f, 0.0f);
    m_textureName = System::String::NewUtf8("_MainTex");
}

// Replaces the rate but not the offset, so the scroll goes on from where it last stood.
void AnimatedUVs::StartAnimation(Vector2 animateRate)
{
    m_uvAnimationRate = animateRate;
    m_started = true;
}

void AnimatedUVs::StopAnimation()
{
    m_started = false;
    // The rate is cleared too, so a rate set in the prefab does not survive a stop; the next
    // StartAnimation supplies a new one.
    m_uvAnimationRate = Vector2(0.0f, 0.0f);
}

void AnimatedUVs::LateUpdate()
{
    if (!m_started)
        return;
    // Scaling by the frame time keeps the speed independent of the frame rate: a rate of 1 adds
    // 0.02 in a 0.02 s frame. The offset advances before the renderer is checked, so it keeps
    // moving while the renderer is disabled.
    m_uvOffset = m_uvOffset + m_uvAnimationRate * VE::Time::get_deltaTime();
    Ref<VE::Renderer> renderer = GetComponent<VE::Renderer>();
    if (!Alive(renderer) || !renderer->get_enabled())
        return;
    Ref<objrt::Array<Ref<VE::Material>>> materials = renderer->get_materials();
    // The index is a public field, so one outside the renderer's materials is ignored rather than
    // read.
    if (!materials || m_materialIndex < 0 || m_materialIndex >= materials->Length())
        return;
    (*materials)[m_materialIndex]->SetTextureOffset(m_textureName, m_uvOffset);
}

void AspectRatio::ctor()
{
    VE::RiziBehaviour::ctor();
    defaultScreenWidth = 960.0f;
    defaultScreenHeight = 640.0f;
}

// The camera must be found first, because AdjustAspect does nothing without one.
void AspectRatio::Awake()
{
    m_camera = GetComponentInChildren<VE::Camera>();
    AdjustAspect();
}

float AspectRatio::GetScaleAmount()
{
    return TallerRatio(defaultScreenWidth, defaultScreenHeight);
}

// Multiplies the current values instead of setting them from a stored base. Awake already calls it
// once, and a further call would enlarge the view again: at a ratio of 1.125, two calls give about
// 1.27.
void AspectRatio::AdjustAspect()
{
    if (!Alive(m_camera))
        return;
    const float r = GetScaleAmount();
    // Screens of the design ratio or wider keep the camera as it was set up.
    if (r <= 1.0f)
        return;
    // Field of view matters to a perspective camera and orthographic size to an orthographic one;
    // scaling both serves either kind. The background grows by the same factor to go on filling
    // the enlarged view.
    m_camera->set_fieldOfView(m_camera->get_fieldOfView() * r);
    m_camera->set_orthographicSize(m_camera->get_orthographicSize() * r);
    if (Alive(m_background))
        m_background->set_localScale(m_background->get_localScale() * r);
}

void AspectRatio3D::ctor()
{
    VE::RiziBehaviour::ctor();
    defaultScreenWidth = 960.0f;
    defaultScreenHeight = 640.0f;
}

void AspectRatio3D::Awake()
{
    m_cameraList = objrt::New<CameraList>();
    // Passing true includes inactive objects, so a camera that is switched on later has already
    // been adjusted.
    Ref<objrt::Array<Ref<VE::Camera>>> cameras = GetComponentsInChildren<VE::Camera>(true);
    for (int32_t i = 0; cameras && i < cameras->Length(); ++i)
        m_cameraList->Add((*cameras)[i]);
    AdjustAspect();
}

// Changes only the field of view, not the orthographic size. As in the 2D version the factor
// multiplies the current value, so repeated calls add up.
void AspectRatio3D::AdjustAspect()
{
    if (!m_cameraList || m_cameraList->get_Count() < 1)
        return;
    const float r = TallerRatio(defaultScreenWidth, defaultScreenHeight);
    if (r <= 1.0f)
        return;
    for (int32_t i = 0; i < m_cameraList->get_Count(); ++i)
    {
        Ref<VE::Camera> cam = m_cameraList->get_Item(i);
        cam->set_fieldOfView(cam->get_fieldOfView() * r);
    }
}

// Not the factor AdjustAspect uses: on a 1024 x 768 screen this returns 1.333 / 1.5 = 0.889, where
// AdjustAspect scales by 1.125.
float AspectRatio3D::GetScaleAmount()
{
    const float screen = static_cast<float>(VE::Screen::get_width()) / static_cast<float>(VE::Screen::get_height());
    return screen / (defaultScreenWidth / defaultScreenHeight);
}

// The first system's start size is the base for all of them, so systems with different sizes end
// up equal, even when neither screen test holds.
void FxAspectRatio::Awake()
{
    Ref<objrt::Array<Ref<VE::ParticleSystem>>> systems = GetComponentsInChildren<VE::ParticleSystem>();
    if (!systems || systems->Length() == 0)
        return;
    const float start = (*systems)[0]->get_startSize();
    float size = start;
    if (UlviBase::UlviBaseUtilities::get_IsHigherScreen())
        size = start * m_Iphone5Ratio;
    // Computed from the original size again, so the two ratios never multiply. With a start size
    // of 2 and ratios of 1.2 and 0.8, a screen that passes both tests gets 1.6.
    if (UlviBase::UlviBaseUtilities::get_IsWiderScreen())
        size = start * m_IpadRatio;
    for (int32_t i = 0; i < systems->Length(); ++i)
        (*systems)[i]->set_startSize(size);
}

void BlinkWidget::ctor()
{
    VE::RiziBehaviour::ctor();
    m_blinkPeriod = 0.5f;
    m_playOnAwake = true;
}

void BlinkWidget::Awake()
{
    // Fetched once; widgets added under the object later do not blink.
    m_widgets = GetComponentsInChildren<UIWidget>();
    m_alpha = 1.0f;
    m_time = 0.0f;
    m_start = m_playOnAwake;
}

// A cosine eases the alpha from 1 to the target in one m_blinkPeriod and back in the next, so a
// full cycle lasts two periods. With a period of 0.5 and a target of 0.2, the alpha is 1 at 0 s,
// 0.6 at 0.25 s, 0.2 at 0.5 s and 1 again at 1 s. The period is a divisor and must not be 0.
void BlinkWidget::Update()
{
    if (!m_start)
        return;
    m_alpha = m_targetAlpha +
              (1.0f - m_targetAlpha) * (std::cos(m_time * kPi / m_blinkPeriod) + 1.0f) * 0.5f;
    SetAlpha(m_widgets, m_alpha);
    // Advanced after the alpha is applied, so the first frame shows exactly 1. Stop leaves the
    // time alone, and StartBlinking then resumes at the same point of the cycle.
    m_time += VE::Time::get_deltaTime();
}

void BlinkWidget::Reset()
{
    Stop();
    m_time = 0.0f;
    SetAlpha(m_widgets, 1.0f);
    m_alpha = 1.0f;
}

void ChangeAlpha::ctor()
{
    VE::RiziBehaviour::ctor();
    m_alpha = 1.0f;
    m_changeChildren = true;
}

// Both the own widget and the whole group are fetched, so m_changeChildren can be switched at run
// time.
void ChangeAlpha::Awake()
{
    m_widget = GetComponent<UIWidget>();
    m_widgets = GetComponentsInChildren<UIWidget>();
}

// Writes the alpha on each update, which overrides values set on these widgets in between.
void ChangeAlpha::Update()
{
    if (!get_enabled())
        return;
    if (m_changeChildren)
        SetAlpha(m_widgets, m_alpha);
    else if (Alive(m_widget))
        m_widget->set_alpha(m_alpha);
}

// The defaults are opaque white.
void ChangeColor::ctor()
{
    VE::RiziBehaviour::ctor();
    m_r = m_g = m_b = 255.0f;
    m_a = 1.0f;
}

void ChangeColor::Awake()
{
    m_widgets = GetComponentsInChildren<UIWidget>();
}

void ChangeColor::Update()
{
    // Colour channels are scaled down to 0..1, so 128 becomes about 0.502, while alpha is passed
    // on unscaled.
    const VE::Color color(m_r / 255.0f, m_g / 255.0f, m_b / 255.0f, m_a);
    for (int32_t i = 0; m_widgets && i < m_widgets->Length(); ++i)
        if (Alive((*m_widgets)[i]))
            (*m_widgets)[i]->set_color(color);
}

// Reapplied on each update, because a turn of a parent would otherwise carry the object with it.
void MaintainRotation::Update()
{
    if (get_enabled())
        get_transform()->set_forward(m_faceDirection);
}

void RotateWidget::ctor()
{
    VE::RiziBehaviour::ctor();
    m_rotateSpeed = 360.0f;
    m_playOnAwake = true;
    m_roateAxis = Vector3(0.0f, 0.0f, -1.0f);
}

void RotateWidget::Awake()
{
    m_angle = 0.0f;
    m_time = 0.0f;
    m_start = m_playOnAwake;
}

// The angle is computed from the total time rather than added up, and it replaces the local
// rotation, including the one set in the prefab. At the default speed of 360 the sine is 1, so
// 0.25 s gives 90 degrees. The absolute value drops the sign of the speed; the direction comes
// from the axis.
void RotateWidget::Update()
{
    if (!m_start)
        return;
    m_angle = std::fabs(m_time * std::sin(0.5f * kPi / (360.0f / m_rotateSpeed))) * 360.0f;
    // The axis is multiplied into Euler angles, so its length counts: (0, 0, -1) at 90 degrees
    // gives -90 about z, and (0, 0, -2) would turn twice as far.
    get_transform()->set_localRotation(VE::Quaternion::Euler(m_roateAxis * m_angle));
    m_time += VE::Time::get_deltaTime();
}

// Clearing the time makes the next StartRotation begin from the identity rotation.
void RotateWidget::Reset()
{
    Stop();
    m_time = 0.0f;
    get_transform()->set_localRotation(VE::Quaternion::get_identity());
}
}

using namespace objrt::attrs;

// Awake, Update and LateUpdate are registered by name in these blocks like the public methods,
// although they are marked private.
OBJRT_REGISTER(game::AnimatedUVs, "", "AnimatedUVs")
{
    using T = game::AnimatedUVs;
    c.Field("m_materialIndex", &T::m_materialIndex, Public);
    c.Field("m_uvAnimationRate", &T::m_uvAnimationRate, Public);
    c.Field("m_textureName", &T::m_textureName, Public);
    c.Field("m_started", &T::m_started, Private);
    c.Field("m_uvOffset", &T::m_uvOffset, Private);
    c.Ctor(&T::ctor);
    c.Method("StartAnimation", &T::StartAnimation, Public);
    c.Method("StopAnimation", &T::StopAnimation, Public);
    c.Method("LateUpdate", &T::LateUpdate, Private);
}

OBJRT_REGISTER(game::AspectRatio, "", "AspectRatio")
{
    using T = game::AspectRatio;
    c.Field("defaultScreenWidth", &T::defaultScreenWidth, Public);
    c.Field("defaultScreenHeight", &T::defaultScreenHeight, Public);
    c.Field("m_background", &T::m_background, Public);
    c.Field("m_camera", &T::m_camera, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("AdjustAspect", &T::AdjustAspect, Public);
    c.Method("GetScaleAmount", &T::GetScaleAmount, Public);
}

OBJRT_REGISTER(game::AspectRatio3D, "", "AspectRatio3D")
{
    using T = game::AspectRatio3D;
    c.Field("defaultScreenWidth", &T::defaultScreenWidth, Public);
    c.Field("defaultScreenHeight", &T::defaultScreenHeight, Public);
    c.Field("m_camera", &T::m_camera, Public);
    c.Field("m_cameraList", &T::m_cameraList, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("AdjustAspect", &T::AdjustAspect, Public);
    c.Method("GetScaleAmount", &T::GetScaleAmount, Public);
}

OBJRT_REGISTER(game::FxAspectRatio, "", "FxAspectRatio")
{
    using T = game::FxAspectRatio;
    c.Field("m_Iphone5Ratio", &T::m_Iphone5Ratio, Public);
    c.Field("m_IpadRatio", &T::m_IpadRatio, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
}

OBJRT_REGISTER(game::BlinkWidget, "", "BlinkWidget")
{
    using T = game::BlinkWidget;
    c.Field("m_blinkPeriod", &T::m_blinkPeriod, Public);
    c.Field("m_playOnAwake", &T::m_playOnAwake, Public);
    c.Field("m_targetAlpha", &T::m_targetAlpha, Public);
    c.Field("m_widgets", &T::m_widgets, Private);
    c.Field("m_alpha", &T::m_alpha, Private);
    c.Field("m_time", &T::m_time, Private);
    c.Field("m_start", &T::m_start, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("StartBlinking", &T::StartBlinking, Public);
    c.Method("Stop", &T::Stop, Public);
    c.Method("Reset", &T::Reset, Public);
}

OBJRT_REGISTER(game::ChangeAlpha, "", "ChangeAlpha")
{
    using T = game::ChangeAlpha;
    c.Field("m_alpha", &T::m_alpha, Public);
    c.Field("m_changeChildren", &T::m_changeChildren, Public);
    c.Field("m_widgets", &T::m_widgets, Private);
    c.Field("m_widget", &T::m_widget, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::ChangeColor, "", "ChangeColor")
{
    using T = game::ChangeColor;
    c.Field("m_r", &T::m_r, Public);
    c.Field("m_g", &T::m_g, Public);
    c.Field("m_b", &T::m_b, Public);
    c.Field("m_a", &T::m_a, Public);
    c.Field("m_widgets", &T::m_widgets, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::MaintainRotation, "", "MaintainRotation")
{
    using T = game::MaintainRotation;
    c.Field("m_faceDirection", &T::m_faceDirection, Public);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
}

// The axis is registered with the member's own spelling, "m_roateAxis", which a lookup by name has
// to match.
OBJRT_REGISTER(game::RotateWidget, "", "RotateWidget")
{
    using T = game::RotateWidget;
    c.Field("m_rotateSpeed", &T::m_rotateSpeed, Public);
    c.Field("m_playOnAwake", &T::m_playOnAwake, Public);
    c.Field("m_roateAxis", &T::m_roateAxis, Public);
    c.Field("m_angle", &T::m_angle, Private);
    c.Field("m_time", &T::m_time, Private);
    c.Field("m_start", &T::m_start, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("StartRotation", &T::StartRotation, Public);
    c.Method("Stop", &T::Stop, Public);
    c.Method("Reset", &T::Reset, Public);
}
