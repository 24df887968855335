/*
 * Runs the splash as one timed coroutine and tells the boot when it is over. Start launches
 * SplashFlow, which paces itself with waits while separate alpha tweens do the fading, then
 * invokes the static OnSplashDone and destroys its own object. Listeners are kept in the statics,
 * not in the object, so they must be added before the last wait ends; a later one is not called by
 * that run.
 */
#include "game/online/SplashHandler.h"

#include "api/Resources.h"
#include "api/YieldInstructions.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "objrt/delegate.h"

namespace game
{
using objrt::Ref;

void SplashHandler::add_OnSplashDone(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnSplashDone, handler);
}

void SplashHandler::remove_OnSplashDone(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnSplashDone, handler);
}

void SplashHandler::Awake()
{
    // showSplash only decides whether the panel is switched on here; SplashFlow runs in either
    // case, so the end is still announced.
    if (S().showSplash && m_panel)
        m_panel->SetActive(true);
}

void SplashHandler::Start()
{
    StartCoroutine(Ref<System::Collections::IEnumerator>(SplashFlow()));
}

void SplashHandler::OnDestroy()
{
    VantaEngine::Resources::UnloadUnusedAssets();
}

void SplashHandler::FadeUlvi()
{
    TweenAlpha::Begin(get_gameObject(), _fadeDuration, 0.0f);
}

void SplashHandler::SetActive(const Ref<UITexture>& texture, bool active)
{
    if (texture)
        texture->get_gameObject()->SetActive(active);
}

void SplashHandler::FadeOut(const Ref<UITexture>& texture, float duration)
{
    // A texture left unset skips only its fade: SplashFlow still waits the full duration.
    if (!texture)
        return;
    Ref<TweenAlpha> tween = TweenAlpha::Begin(texture->get_gameObject(), duration, 0.0f);
    if (tween)
        tween->method = UITweener::Method::EaseOut;
}

// The waits add up: with 2 s of logo and 0.5 s of fade the end comes after 2 + 0.5 + 0.3 = 2.8 s.
// Each fade is followed by a wait of the same length, so one picture is gone before the next step.
objrt::Coro SplashHandler::SplashFlow()
{
    co_yield objrt::New<VantaEngine::WaitForSeconds>(_UlviSplashDuration);
    FadeOut(_UlviSplashBG, _fadeDuration);
    co_yield objrt::New<VantaEngine::WaitForSeconds>(_fadeDuration);
    FadeOut(_imgBackground, kBackgroundFade);
    co_yield objrt::New<VantaEngine::WaitForSeconds>(kBackgroundFade);
    // Nobody listening is no error: the sequence still ends.
    if (Ref<UlviAction> done = S().OnSplashDone)
        done->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    VantaEngine::Object::Destroy(Ref<VantaEngine::Object>(get_gameObject()));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SplashHandler, "", "SplashHandler")
{
    using T = game::SplashHandler;
    c.Field("_TessikSplashBG", &T::_TessikSplashBG, Public);
    c.Field("_UlviSplashBG", &T::_UlviSplashBG, Public);
    c.Field("_imgBackground", &T::_imgBackground, Public);
    c.Field("m_panel", &T::m_panel, Public);
    c.Field("_TessikSplashDuration", &T::_TessikSplashDuration, Public);
    c.Field("_UlviSplashDuration", &T::_UlviSplashDuration, Public);
    c.Field("_fadeDuration", &T::_fadeDuration, Public);
    c.StaticField("OnSplashDone", &T::Statics::OnSplashDone, Private);
    c.StaticField("showSplash", &T::Statics::showSplash, Public);
    c.Method("add_OnSplashDone", &T::add_OnSplashDone, Public);
    c.Method("remove_OnSplashDone", &T::remove_OnSplashDone, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("ShowTessik", &T::ShowTessik, Public);
    c.Method("HideTessik", &T::HideTessik, Public);
    c.Method("ShowUlvi", &T::ShowUlvi, Public);
    c.Method("FadeUlvi", &T::FadeUlvi, Public);
    c.Method("SplashFlow", &T::SplashFlow, Private);
}
