#pragma once
// The splash panel of the boot scene: the publisher's logo over a background
// picture stays for a while, fades, the background fades after it, and the end is
// announced through OnSplashDone (the boot scene starts its work there); then the
// splash removes itself and the logo textures are released.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class UITexture;

class SplashHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SplashHandler, VantaEngine::RiziBehaviour)

public:
    // Seconds of the background's fade after the logo's.
    static constexpr float kBackgroundFade = 0.3f;

    struct Statics
    {
        objrt::Ref<UlviAction> OnSplashDone;
        objrt::Bool showSplash;
        static void Init(Statics& s) { s.showSplash = true; }
    };
    static Statics& S() { return objrt::StaticsOf<SplashHandler>(); }

    objrt::Ref<UITexture> _TessikSplashBG;
    objrt::Ref<UITexture> _UlviSplashBG;
    objrt::Ref<UITexture> _imgBackground;
    objrt::Ref<VantaEngine::GameObject> m_panel;
    float _TessikSplashDuration;
    float _UlviSplashDuration;
    float _fadeDuration;

    static void add_OnSplashDone(objrt::Ref<UlviAction> handler);
    static void remove_OnSplashDone(objrt::Ref<UlviAction> handler);

    void Awake();
    void Start();
    void Update() {}
    void OnDestroy();
    void ShowTessik() { SetActive(_TessikSplashBG, true); }
    void HideTessik() { SetActive(_TessikSplashBG, false); }
    void ShowUlvi() { SetActive(_UlviSplashBG, true); }
    void FadeUlvi();
    objrt::Coro SplashFlow();

private:
    static void SetActive(const objrt::Ref<UITexture>& texture, bool active);
    static void FadeOut(const objrt::Ref<UITexture>& texture, float duration);
};
}
