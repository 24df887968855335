/*
 * Keeps the older sprite interface alive as a thin layer over an animator component. Playback
 * state such as the current clip, its time and the pause flag lives in the animator, and the
 * accessors fetch it through get_Animator(), so even a read can add the component. The library,
 * clip id and autoplay flag stored here only seed an animator that this sprite adds itself.
 * Completion and frame events come back through the private proxy handlers, which are attached
 * while the sprite is enabled.
 */
#pragma once
// The older combined sprite: a plain sprite that plays clips by handing them to
// a sprite animator on its game object (found, or added with the library,
// default clip and autoplay flag stored here), and reports completion and
// events with itself, a clip id and the frame record. The loading overlay holds
// one for its spinner.
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteAnimator.h"

namespace game
{
class sk2dAnimatedSprite : public sk2dSprite
{
    OBJRT_CLASS(sk2dAnimatedSprite, sk2dSprite)

public:
    using Clip = sk2dSpriteAnimationClip;
    using AnimationCompleteDelegate = System::Action<objrt::Ref<sk2dAnimatedSprite>, int32_t>;
    using AnimationEventDelegate = System::Action<objrt::Ref<sk2dAnimatedSprite>, objrt::Ref<Clip>,
                                                  objrt::Ref<sk2dSpriteAnimationFrame>, int32_t>;

    // May be null until first needed; go through get_Animator() instead of reading it directly.
    objrt::Ref<sk2dSpriteAnimator> _animator;
    // Starting value for an added animator. Once there is one, get_Library and set_Library use the
    // animator's library and leave this field as it was.
    objrt::Ref<sk2dSpriteAnimation> anim;
    // Likewise a starting value, copied once when the animator is added; set_DefaultClipId does
    // not write it back.
    int32_t clipId;
    objrt::Bool playAutomatically;
    // Does not concern the animator: it is the answer NeedBoxCollider gives to the base sprite.
    objrt::Bool createCollider;
    // Receives this sprite and the clip's index in the animator's library, or -1 if it is not
    // there.
    objrt::Ref<AnimationCompleteDelegate> animationCompleteDelegate;
    // Receives this sprite, the clip, the record of the frame that fired and that frame's index.
    objrt::Ref<AnimationEventDelegate> animationEventDelegate;

    void ctor() { sk2dSprite::ctor(); }

    bool NeedBoxCollider() override { return createCollider; }
    objrt::Ref<sk2dSpriteAnimator> get_Animator();
    static objrt::Ref<sk2dAnimatedSprite> AddComponent(objrt::Ref<VantaEngine::GameObject> go,
                                                       objrt::Ref<sk2dSpriteAnimation> library, int32_t clip);
    // The pause flag is static in the animator class, so setting it here is not limited to this
    // sprite, and no animator is added for it.
    static bool get_g_paused() { return sk2dSpriteAnimator::get_g_Paused(); }
    static void set_g_paused(bool value) { sk2dSpriteAnimator::set_g_Paused(value); }
    // A constant, independent of the animator; the rate of the clip is read with get_ClipFps.
    static float get_DefaultFps() { return 0.0f; }

    objrt::Ref<sk2dSpriteAnimation> get_Library() { return get_Animator()->get_Library(); }
    void set_Library(objrt::Ref<sk2dSpriteAnimation> value) { get_Animator()->set_Library(value); }
    int32_t get_DefaultClipId() { return get_Animator()->get_DefaultClipId(); }
    void set_DefaultClipId(int32_t value) { get_Animator()->set_DefaultClipId(value); }
    bool get_Paused() { return get_Animator()->get_Paused(); }
    void set_Paused(bool value) { get_Animator()->set_Paused(value); }
    objrt::Ref<Clip> get_CurrentClip() { return get_Animator()->get_CurrentClip(); }
    float get_ClipTimeSeconds() { return get_Animator()->get_ClipTimeSeconds(); }
    bool get_Playing() { return get_Animator()->get_Playing(); }
    bool isPlaying() { return get_Playing(); }
    float get_ClipFps() { return get_Animator()->get_ClipFps(); }
    void set_ClipFps(float value) { get_Animator()->set_ClipFps(value); }

    void Play();
    // A whole number passed here converts to a time: Play(3) starts at time 3, not at frame 3, for
    // which there is PlayFromFrame.
    void Play(float clipStartTime);
    void PlayFromFrame(int32_t frame);
    void Play(objrt::Ref<System::String> name) { get_Animator()->Play(name); }
    void PlayFromFrame(objrt::Ref<System::String> name, int32_t frame) { get_Animator()->PlayFromFrame(name, frame); }
    void Play(objrt::Ref<System::String> name, float clipStartTime) { get_Animator()->PlayFrom(name, clipStartTime); }
    void Play(objrt::Ref<Clip> clip, float clipStartTime) { get_Animator()->PlayFrom(clip, clipStartTime); }
    void Play(objrt::Ref<Clip> clip, float clipStartTime, float overrideFps)
    {
        get_Animator()->Play(clip, clipStartTime, overrideFps);
    }
    void Stop() { get_Animator()->Stop(); }
    void StopAndResetFrame() { get_Animator()->StopAndResetFrame(); }
    void Pause() { get_Animator()->Pause(); }
    void Resume() { get_Animator()->Resume(); }
    bool IsPlaying(objrt::Ref<Clip> clip) { return get_Animator()->IsPlaying(clip); }
    // Any clip playing answers true: the name is not compared.
    bool IsPlaying(objrt::Ref<System::String>) { return get_Animator()->get_Playing(); }
    int32_t GetClipIdByName(objrt::Ref<System::String> name) { return get_Animator()->GetClipIdByName(name); }
    objrt::Ref<Clip> GetClipByName(objrt::Ref<System::String> name) { return get_Animator()->GetClipByName(name); }
    // The short form fires the frame's event; pass false to the other overload to change the frame
    // silently.
    void SetFrame(int32_t currFrame) { get_Animator()->SetFrame(currFrame, true); }
    void SetFrame(int32_t currFrame, bool triggerEvent) { get_Animator()->SetFrame(currFrame, triggerEvent); }
    void UpdateAnimation(float deltaTime) { get_Animator()->UpdateAnimation(deltaTime); }

    // Public in C++ but registered as private, so scripts see these three as private messages.
    void OnEnable();
    void OnDisable();
    void Start();

private:
    // Must run before any direct use of _animator; calling it again costs only a check once the
    // animator is cached.
    void CheckAddAnimatorInternal();
    void ProxyCompletedHandler(objrt::Ref<sk2dSpriteAnimator> animator, objrt::Ref<Clip> clip);
    void ProxyEventTriggeredHandler(objrt::Ref<sk2dSpriteAnimator> animator, objrt::Ref<Clip> clip, int32_t frame);
};
} // namespace game
