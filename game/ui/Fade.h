#pragma once
// The loading screen: a full-screen layer with its own camera that covers the game
// while scenes change or content downloads. Covering fades the layer in and dresses
// it as a plain black cover or as the full loading screen (background art, a tip,
// the progress bar and an animated loading text); uncovering waits for a shown bar
// to fill, fades the layer out, switches its cameras off and resets it.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "objrt/coro.h"

namespace game
{
class ChangeAlpha;
class MPlayerUnitData;
class TweenPosition;
class UICamera;
class UILabel;
class UISlider;
class UISprite;
class UITexture;
class sk2dAnimatedSprite;

class Fade : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Fade, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UITexture> m_imgBackground;
    objrt::Ref<ChangeAlpha> m_alphaControl;
    objrt::Ref<sk2dAnimatedSprite> m_sprLoading;
    objrt::Ref<TweenPosition> m_tweenPos;
    objrt::Ref<VantaEngine::Camera> m_camera;
    objrt::Ref<UISlider> m_progress;
    objrt::Ref<UILabel> m_labelLoading;
    objrt::Ref<UILabel> m_progressText;
    objrt::Ref<UILabel> m_hint;
    objrt::Ref<VantaEngine::GameObject> m_hintRoot;
    objrt::Ref<VantaEngine::GameObject> m_progressBar;
    objrt::Ref<VantaEngine::GameObject> m_unitRoot;
    objrt::Ref<VantaEngine::GameObject> m_unitModel;
    objrt::Ref<UISprite> m_imgElement;
    objrt::Ref<UITexture> m_imgBackgroundElement;
    objrt::Ref<UICamera> m_uiCamera;
    objrt::Bool m_bFadeDone;
    float m_duration;
    float m_targetProgress;
    int32_t m_hintLength;
    objrt::Ref<System::String> m_loadingText;
    objrt::Bool m_isblack;
    objrt::Ref<VantaEngine::GameObject> m_unitObj;

    void ctor();
    void Awake();
    void Update();

    // Covers the game; a negative duration is the configured one.
    objrt::Coro FadeOutCoroutine(bool isBlack, float duration);
    // Uncovers it; a shown bar below full is filled first.
    objrt::Coro FadeInCoroutine(float duration);
    void SetProgress(float progress) { m_targetProgress = progress; }
    // True while the cover shows (between a fade-out and the end of its fade-in).
    bool get_isCovering();
    void SetProgressBarActive(bool isEnable);
    void SetLoadingText(objrt::Ref<System::String> loadingText);
    // "{text} ({completed}/{total})".
    void SetLoadingText(objrt::Ref<System::String> loadingText, int32_t completedCount, int32_t totalCount);
    void RemoveLoadingText();
    void Reset();
    // A random tip "LOADING_TIP_nn" of those the basic text table holds.
    void SetHint();
    void SetElementImage(objrt::Ref<MPlayerUnitData> unit);
    // Shows the unit's model from the unit asset service, loading it first if needed.
    objrt::Coro loadUnitCoroutine(uint32_t unitID);
    objrt::Coro LoadingTextAnimCoroutine();

private:
    void SetBackground(const char* path);
};
}
