/*
 * Fades a popup's cover in and out in one of two ways and keeps its cameras on only while it is
 * needed. The overloads without a duration step m_alpha each frame and copy it to m_alphaControl;
 * those with one leave the work to TweenAlpha and wait. Both ways switch the cameras on before
 * covering and off after uncovering. The timed pair does not touch m_alpha, so a fade-out should
 * be followed by the fade-in of the same kind.
 */
#include "game/ui/FadePopup.h"

#include "api/GameObject.h"
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "game/ui/WidgetEffects.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITweener.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
}

void FadePopup::ctor()
{
    VE::RiziBehaviour::ctor();
    m_duration = 0.3f;
    m_alpha = 0.0f;
    // Alpha per second: at 20, a full fade takes about 0.05 seconds.
    m_fadeSpeed = 20.0f;
}

void FadePopup::Awake()
{
    // A layer without its alpha holder or camera stays inert rather than failing here.
    if (Alive(m_alphaControl))
        m_alphaControl->m_alpha = 0.0f;
    // The UI camera is found before SetCamerasEnabled runs, so that both are switched off
    // together.
    if (Alive(m_camera))
        m_uiCamera = m_camera->get_gameObject()->GetComponentInChildren<UICamera>();
    SetCamerasEnabled(false);
    m_alpha = Alive(m_alphaControl) ? m_alphaControl->m_alpha : 0.0f;
    m_TutorialFadePanel = GetComponent<UIPanel>();
}

void FadePopup::SetCamerasEnabled(bool enabled)
{
    if (Alive(m_uiCamera))
        m_uiCamera->set_enabled(enabled);
    if (Alive(m_camera))
        m_camera->set_enabled(enabled);
}

void FadePopup::SetCameraDepth(int32_t depth)
{
    if (Alive(m_camera))
        m_camera->set_depth(static_cast<float>(depth));
}

// Needs m_alphaControl to be set. The fade starts from the present m_alpha, so one begun partway
// takes less time.
Coro FadePopup::FadeOutCoroutine()
{
    SetCamerasEnabled(true);
    while (m_alphaControl->m_alpha < 1.0f)
    {
        m_alpha += m_fadeSpeed * VE::Time::get_deltaTime();
        m_alphaControl->m_alpha = m_alpha;
        co_yield nullptr;
    }
    // The last step can pass 1, so both copies are set to exactly 1; the fade-in counts down from
    // there.
    m_alpha = 1.0f;
    m_alphaControl->m_alpha = 1.0f;
    co_yield nullptr;
}

Coro FadePopup::FadeInCoroutine()
{
    // The cover must be drawn while it fades.
    if (Alive(m_TutorialFadePanel) && m_TutorialFadePanel->get_alpha() == 0.0f)
        m_TutorialFadePanel->set_alpha(1.0f);
    // With m_alpha already at 0 the loop is skipped, and the cameras go off at once.
    while (m_alpha > 0.0f)
    {
        m_alpha -= m_fadeSpeed * VE::Time::get_deltaTime();
        m_alphaControl->m_alpha = m_alpha;
        co_yield nullptr;
    }
    m_alpha = 0.0f;
    m_alphaControl->m_alpha = 0.0f;
    SetCamerasEnabled(false);
}

Coro FadePopup::FadeOutCoroutine(float duration)
{
    SetCamerasEnabled(true);
    TweenAlpha::Begin(get_gameObject(), duration, 1.0f);
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    co_yield nullptr;
}

Coro FadePopup::FadeInCoroutine(float duration)
{
    TweenAlpha::Begin(get_gameObject(), duration, 0.0f);
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    SetCamerasEnabled(false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::FadePopup, "", "FadePopup")
{
    using T = game::FadePopup;
    c.Field("m_alphaControl", &T::m_alphaControl, Public);
    c.Field("m_alphaTween", &T::m_alphaTween, Public);
    c.Field("m_camera", &T::m_camera, Public);
    // The fields marked NotSerialized are filled in by Awake.
    c.Field("m_TutorialFadePanel", &T::m_TutorialFadePanel, Private | NotSerialized);
    c.Field("m_duration", &T::m_duration, Public);
    c.Field("m_uiCamera", &T::m_uiCamera, Private | NotSerialized);
    c.Field("m_alpha", &T::m_alpha, Private | NotSerialized);
    c.Field("m_fadeSpeed", &T::m_fadeSpeed, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("SetCameraDepth", &T::SetCameraDepth, Public);
    c.Method<objrt::Coro()>("FadeOutCoroutine", &T::FadeOutCoroutine, Public);
    c.Method<objrt::Coro()>("FadeInCoroutine", &T::FadeInCoroutine, Public);
    c.Method<objrt::Coro(float)>("FadeOutCoroutine", &T::FadeOutCoroutine, Public);
    c.Method<objrt::Coro(float)>("FadeInCoroutine", &T::FadeInCoroutine, Public);
}
