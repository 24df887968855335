#pragma once
// The full-screen fade layer that covers the screen while scenes and layers change.
// It switches its own camera and event camera on only while covering, so that it
// draws and blocks touches only then. Callers run its coroutines as tasks and wait
// for them: fade out (cover), change, fade in (uncover). The frame-stepped pair moves
// the cover through the alpha holder; the timed pair tweens the layer's alpha.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "objrt/coro.h"

namespace game
{
class ChangeAlpha;
class TweenAlpha;
class UICamera;
class UIPanel;

class FadePopup : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FadePopup, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<ChangeAlpha> m_alphaControl;
    objrt::Ref<TweenAlpha> m_alphaTween;
    objrt::Ref<VantaEngine::Camera> m_camera;
    objrt::Ref<UIPanel> m_TutorialFadePanel;
    float m_duration;
    objrt::Ref<UICamera> m_uiCamera;
    float m_alpha;
    float m_fadeSpeed;

    void ctor();
    // Uncovered, not drawn and not catching touches.
    void Awake();
    void SetCameraDepth(int32_t depth);
    // Covers the screen at the fade speed, then waits one more frame.
    objrt::Coro FadeOutCoroutine();
    // Uncovers it at the fade speed, then switches the cameras off.
    objrt::Coro FadeInCoroutine();
    // The same with an alpha tween over the duration.
    objrt::Coro FadeOutCoroutine(float duration);
    objrt::Coro FadeInCoroutine(float duration);

private:
    void SetCamerasEnabled(bool enabled);
};
}
