/*
 * Forwards clip playback to an animator component and turns that animator's callbacks into this
 * sprite's own. The animator is obtained on first need and cached in _animator, which the playback
 * and enable code relies on, so CheckAddAnimatorInternal has to run before _animator is used.
 * Enabling the sprite hooks two proxy handlers onto the animator and disabling it unhooks them; in
 * between, a finished clip or a frame event passes from the animator through a proxy to the
 * delegate set on this sprite. The registration at the end exposes the fields and methods to the
 * object runtime.
 */
#include "game/sprites/sk2dAnimatedSprite.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

// Tries the cached reference, then a component already on the object, and adds one last. Only an
// animator added here receives the stored library, clip id and autoplay flag; one that was found
// keeps its own settings. A destroyed animator tests false like a null one, so it is looked up
// again.
void sk2dAnimatedSprite::CheckAddAnimatorInternal()
{
    if (static_cast<bool>(_animator))
        return;
    _animator = GetComponent<sk2dSpriteAnimator>();
    if (static_cast<bool>(_animator))
        return;
    _animator = get_gameObject()->AddComponent<sk2dSpriteAnimator>();
    _animator->library = anim;
    _animator->defaultClipId = clipId;
    _animator->playAutomatically = playAutomatically;
}

Ref<sk2dSpriteAnimator> sk2dAnimatedSprite::get_Animator()
{
    CheckAddAnimatorInternal();
    return _animator;
}

// The frame is looked up before the component is added, so the library, the clip at that index and
// its frame 0 must exist. That frame gives the sprite its first image; the call itself does not
// start the clip.
Ref<sk2dAnimatedSprite> sk2dAnimatedSprite::AddComponent(Ref<VE::GameObject> go, Ref<sk2dSpriteAnimation> library,
                                                         int32_t clip)
{
    Ref<sk2dSpriteAnimationClip> c = (*library->clips)[clip];
    Ref<sk2dSpriteAnimationFrame> f = (*c->frames)[0];
    Ref<sk2dAnimatedSprite> s = go->AddComponent<sk2dAnimatedSprite>();
    s->SetSprite(f->spriteCollection, f->spriteId);
    s->anim = library;
    return s;
}

void sk2dAnimatedSprite::Play()
{
    // The default clip id is read from the animator, not from clipId, so a later set_DefaultClipId
    // takes effect. get_Animator() must run before _animator is read, as it fills that field;
    // C++17 evaluates it before the call's arguments. With no clip for the id, nothing is played.
    Ref<Clip> c = get_Animator()->GetClipById(_animator->defaultClipId);
    if (c)
        _animator->Play(c);
}

void sk2dAnimatedSprite::Play(float clipStartTime)
{
    Ref<Clip> c = get_Animator()->GetClipById(_animator->defaultClipId);
    if (c)
        _animator->PlayFrom(c, clipStartTime);
}

void sk2dAnimatedSprite::PlayFromFrame(int32_t frame)
{
    Ref<Clip> c = get_Animator()->GetClipById(_animator->defaultClipId);
    if (c)
        _animator->PlayFromFrame(c, frame);
}

void sk2dAnimatedSprite::OnEnable()
{
    CheckAddAnimatorInternal();
    // Assignment replaces whatever handler the animator held, so enabling the sprite again does
    // not make it report twice. Listeners belong on this sprite's delegates, not on the
    // animator's.
    _animator->AnimationCompleted =
        objrt::NewDelegate<sk2dAnimationCompleted>(this, &sk2dAnimatedSprite::ProxyCompletedHandler);
    _animator->AnimationEventTriggered =
        objrt::NewDelegate<sk2dAnimationEventTriggered>(this, &sk2dAnimatedSprite::ProxyEventTriggeredHandler);
}

void sk2dAnimatedSprite::OnDisable()
{
    // The animator must exist before its handlers are cleared. From then on its completions and
    // events no longer reach this sprite's delegates.
    CheckAddAnimatorInternal();
    _animator->AnimationCompleted = nullptr;
    _animator->AnimationEventTriggered = nullptr;
}

void sk2dAnimatedSprite::Start()
{
    CheckAddAnimatorInternal();
}

// Listeners get an index, so the clip object is searched for in the library the animator now uses,
// which set_Library may have changed since anim was stored. Clips are compared by identity, not
// name: in a library of A, B and C, finishing B reports 1.
void sk2dAnimatedSprite::ProxyCompletedHandler(Ref<sk2dSpriteAnimator> animator, Ref<Clip> clip)
{
    if (!animationCompleteDelegate)
        return;
    // Stays -1 when there is no library or the clip is not in it, as can happen with a clip object
    // passed straight to Play.
    int32_t id = -1;
    Ref<sk2dSpriteAnimation> lib = animator ? animator->library : nullptr;
    if (lib && lib->clips)
        for (int32_t i = 0; i < lib->clips->Length(); ++i)
            if ((*lib->clips)[i].Get() == clip.Get())
            {
                id = i;
                break;
            }
    animationCompleteDelegate->Invoke(this, id);
}

// The frame record is looked up only when someone listens; then the clip must be set and the frame
// number must be within its frames.
void sk2dAnimatedSprite::ProxyEventTriggeredHandler(Ref<sk2dSpriteAnimator>, Ref<Clip> clip, int32_t frame)
{
    if (animationEventDelegate)
        animationEventDelegate->Invoke(this, clip, (*clip->frames)[frame], frame);
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dAnimatedSprite, "", "sk2dAnimatedSprite")
{
    using T = game::sk2dAnimatedSprite;
    using Clip = objrt::Ref<game::sk2dSpriteAnimationClip>;
    using Str = objrt::Ref<System::String>;
    // The private fields carry SerializeField so that they are stored with the object although
    // scripts cannot reach them.
    c.Field("_animator", &T::_animator, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("anim", &T::anim, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("clipId", &T::clipId, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("playAutomatically", &T::playAutomatically, Public);
    c.Field("createCollider", &T::createCollider, Public);
    // The delegates are run-time callbacks and are not saved, so listeners must be attached again
    // after loading.
    c.Field("animationCompleteDelegate", &T::animationCompleteDelegate, Public | NotSerialized);
    c.Field("animationEventDelegate", &T::animationEventDelegate, Public | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("NeedBoxCollider", &T::NeedBoxCollider, Family | Virtual);
    c.Method("get_Animator", &T::get_Animator);
    c.Method<objrt::Ref<T>(objrt::Ref<VantaEngine::GameObject>, objrt::Ref<game::sk2dSpriteAnimation>, int32_t)>(
        "AddComponent", &T::AddComponent);
    c.Method("get_g_paused", &T::get_g_paused);
    c.Method("set_g_paused", &T::set_g_paused);
    c.Method("get_DefaultFps", &T::get_DefaultFps);
    c.Method("get_Library", &T::get_Library);
    c.Method("set_Library", &T::set_Library);
    c.Method("get_DefaultClipId", &T::get_DefaultClipId);
    c.Method("set_DefaultClipId", &T::set_DefaultClipId);
    c.Method("get_Paused", &T::get_Paused);
    c.Method("set_Paused", &T::set_Paused);
    c.Method("get_CurrentClip", &T::get_CurrentClip);
    c.Method("get_ClipTimeSeconds", &T::get_ClipTimeSeconds);
    c.Method("get_Playing", &T::get_Playing);
    c.Method("isPlaying", &T::isPlaying);
    c.Method("get_ClipFps", &T::get_ClipFps);
    c.Method("set_ClipFps", &T::set_ClipFps);
    // Overloaded names need the signature spelled out, since &T::Play alone does not say which
    // function is meant. A new overload needs its own line here.
    c.Method<void()>("Play", &T::Play);
    c.Method<void(float)>("Play", &T::Play);
    c.Method<void(int32_t)>("PlayFromFrame", &T::PlayFromFrame);
    c.Method<void(Str)>("Play", &T::Play);
    c.Method<void(Str, int32_t)>("PlayFromFrame", &T::PlayFromFrame);
    c.Method<void(Str, float)>("Play", &T::Play);
    c.Method<void(Clip, float)>("Play", &T::Play);
    c.Method<void(Clip, float, float)>("Play", &T::Play);
    c.Method("Stop", &T::Stop);
    c.Method("StopAndResetFrame", &T::StopAndResetFrame);
    c.Method("Pause", &T::Pause);
    c.Method("Resume", &T::Resume);
    c.Method<bool(Clip)>("IsPlaying", &T::IsPlaying);
    c.Method<bool(Str)>("IsPlaying", &T::IsPlaying);
    c.Method("GetClipIdByName", &T::GetClipIdByName);
    c.Method("GetClipByName", &T::GetClipByName);
    c.Method<void(int32_t)>("SetFrame", &T::SetFrame);
    c.Method<void(int32_t, bool)>("SetFrame", &T::SetFrame);
    c.Method("UpdateAnimation", &T::UpdateAnimation);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
}
