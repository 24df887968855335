/*
 * A library holds clips and a clip holds frames. The animator finds a clip by name or index, turns
 * elapsed time and the current rate into a frame number according to the clip's wrap mode, and
 * puts that frame's collection and sprite id on the sprite. The inline Play and PlayFrom overloads
 * funnel into the three-argument Play, and UpdateAnimation carries the clip on from there. The
 * animator reports back through two delegates, one for completion and one for event frames. The
 * object needs its sprite before the animator is enabled, because an animator that finds none
 * disables itself.
 */
#pragma once
// Sprite-sheet animation: a library of clips (each a list of frames naming a
// collection and sprite id, with an optional event), and the animator that
// plays them on the sprite of its object in the late update, reporting every
// event frame it passes so that none is lost when several frames elapse in one
// game frame. A global pause stops every animator at once.
#include "api/Behaviours.h"
#include "game/sprites/sk2dBaseSprite.h"
#include "game/sprites/sk2dSpriteCollectionData.h"

namespace game
{
class sk2dSpriteAnimationFrame : public System::Object
{
    OBJRT_CLASS(sk2dSpriteAnimationFrame, System::Object)

public:
    // The collection belongs to the frame, not to the clip, so one clip may mix collections;
    // spriteId means nothing without it.
    objrt::Ref<sk2dSpriteCollectionData> spriteCollection;
    int32_t spriteId;
    objrt::Bool triggerEvent;
    // The event delegate passes only the animator, the clip and a frame index, so a handler that
    // wants these values reads them from the clip's frame.
    objrt::Ref<System::String> eventInfo;
    int32_t eventInt;
    float eventFloat;

    void ctor();
    void CopyFrom(objrt::Ref<sk2dSpriteAnimationFrame> source) { CopyFrom(source, true); }
    void CopyFrom(objrt::Ref<sk2dSpriteAnimationFrame> source, bool full);
    void CopyTriggerFrom(objrt::Ref<sk2dSpriteAnimationFrame> source);
    void ClearTrigger();
};

class sk2dSpriteAnimationClip : public System::Object
{
    OBJRT_CLASS(sk2dSpriteAnimationClip, System::Object)

public:
    enum class WrapMode : int32_t
    {
        Loop = 0,
        // Plays from frame 0 once, then repeats from loopStart: 8 frames with loopStart 3 give 0
        // to 7, then 3 to 7 again and again.
        LoopSection = 1,
        Once = 2,
        // The end frames are not doubled at the turns: 4 frames run 0, 1, 2, 3, 2, 1, 0, a cycle
        // of 2 * (4 - 1) = 6 steps.
        PingPong = 3,
        RandomFrame = 4,
        RandomLoop = 5,
        Single = 6,
    };
    using Frames = objrt::Array<objrt::Ref<sk2dSpriteAnimationFrame>>;

    objrt::Ref<System::String> name;
    objrt::Ref<Frames> frames;
    float fps;
    // An index at or past the frame count is treated as the last frame, so a bad value holds that
    // frame and does not read outside the array.
    int32_t loopStart;
    WrapMode wrapMode;

    void ctor();
    void ctor(objrt::Ref<sk2dSpriteAnimationClip> source);
    void CopyFrom(objrt::Ref<sk2dSpriteAnimationClip> source);
    void Clear();
    bool get_Empty();
    objrt::Ref<sk2dSpriteAnimationFrame> GetFrame(int32_t frame);
};

class sk2dSpriteAnimation : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dSpriteAnimation, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<objrt::Array<objrt::Ref<sk2dSpriteAnimationClip>>> clips;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<sk2dSpriteAnimationClip> GetClipByName(objrt::Ref<System::String> name);
    // Gives null for an index outside the array and also for a clip that is empty, so a valid
    // index alone does not guarantee a clip.
    objrt::Ref<sk2dSpriteAnimationClip> GetClipById(int32_t id);
    int32_t GetClipIdByName(objrt::Ref<System::String> name);
    int32_t GetClipIdByName(objrt::Ref<sk2dSpriteAnimationClip> clip);
    objrt::Ref<sk2dSpriteAnimationClip> get_FirstValidClip();
};

// Declared early because the delegate types below name the animator, and the animator in turn has
// fields of those types.
class sk2dSpriteAnimator;
using sk2dAnimationCompleted = System::Action<objrt::Ref<sk2dSpriteAnimator>, objrt::Ref<sk2dSpriteAnimationClip>>;
using sk2dAnimationEventTriggered =
    System::Action<objrt::Ref<sk2dSpriteAnimator>, objrt::Ref<sk2dSpriteAnimationClip>, int32_t>;

class sk2dSpriteAnimator : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dSpriteAnimator, VantaEngine::RiziBehaviour)

public:
    // The values are bits that combine: a clip paused while playing has state 1 | 2 = 3, and both
    // getters then return true.
    enum State : int32_t
    {
        Init = 0,
        Playing = 1,
        Paused = 2,
    };
    struct Statics
    {
        State globalState;
    };
    static Statics& S() { return objrt::StaticsOf<sk2dSpriteAnimator>(); }
    using Clip = sk2dSpriteAnimationClip;

    objrt::Ref<sk2dSpriteAnimation> library;
    int32_t defaultClipId;
    objrt::Bool playAutomatically;
    objrt::Ref<Clip> currentClip;
    float clipTime;
    float clipFps;
    int32_t previousFrame;
    objrt::Ref<sk2dAnimationCompleted> AnimationCompleted;
    objrt::Ref<sk2dAnimationEventTriggered> AnimationEventTriggered;
    State state;
    objrt::Ref<sk2dBaseSprite> _sprite;

    void ctor();

    objrt::Ref<sk2dSpriteAnimation> get_Library() { return library; }
    void set_Library(objrt::Ref<sk2dSpriteAnimation> value) { library = value; }
    int32_t get_DefaultClipId() { return defaultClipId; }
    void set_DefaultClipId(int32_t value) { defaultClipId = value; }
    objrt::Ref<Clip> get_DefaultClip() { return GetClipById(defaultClipId); }
    bool get_Playing() { return (state & Playing) != 0; }
    bool get_Paused() { return (state & Paused) != 0; }
    void set_Paused(bool value);
    static bool get_g_Paused() { return (S().globalState & Paused) != 0; }
    static void set_g_Paused(bool value) { S().globalState = value ? Paused : Init; }
    objrt::Ref<Clip> get_CurrentClip() { return currentClip; }
    int32_t get_CurrentFrame();
    float get_ClipTimeSeconds();
    float get_ClipFps() { return clipFps; }
    void set_ClipFps(float value);
    // Zero stands for "no override": a rate of 0 passed to Play or set_ClipFps falls back to the
    // clip's own fps.
    static float get_DefaultFps() { return 0.0f; }
    virtual objrt::Ref<sk2dBaseSprite> get_Sprite();

    void Play(objrt::Ref<Clip> clip, float clipStartTime, float overrideFps);
    void Play(objrt::Ref<Clip> clip) { Play(clip, 0.0f, 0.0f); }
    void PlayFrom(objrt::Ref<Clip> clip, float clipStartTime) { Play(clip, clipStartTime, 0.0f); }
    void PlayFromFrame(objrt::Ref<Clip> clip, int32_t frame);
    void Play(objrt::Ref<System::String> name) { Play(GetClipByNameVerbose(name)); }
    void PlayFromFrame(objrt::Ref<System::String> name, int32_t frame)
    {
        PlayFromFrame(GetClipByNameVerbose(name), frame);
    }
    void PlayFrom(objrt::Ref<System::String> name, float clipStartTime);
    void Play();
    void PlayFrom(float clipStartTime);
    void PlayFromFrame(int32_t frame);
    // Clears only the Playing bit, so a paused animator (3) becomes 2 and still counts as paused.
    void Stop() { state = static_cast<State>(state & ~Playing); }
    void StopAndResetFrame();
    void Pause() { state = static_cast<State>(state | Paused); }
    void Resume() { state = static_cast<State>(state & ~Paused); }
    bool IsPlaying(objrt::Ref<Clip> clip);
    bool IsPlaying(objrt::Ref<System::String> name);
    objrt::Ref<Clip> GetClipByName(objrt::Ref<System::String> name);
    int32_t GetClipIdByName(objrt::Ref<System::String> name);
    objrt::Ref<Clip> GetClipById(int32_t id);
    void SetFrame(int32_t currFrame) { SetFrame(currFrame, true); }
    void SetFrame(int32_t currFrame, bool triggerEvent);
    void UpdateAnimation(float deltaTime);
    virtual void LateUpdate();
    virtual void SetSprite(objrt::Ref<sk2dSpriteCollectionData> spriteCollection, int32_t spriteId);
    static objrt::Ref<sk2dSpriteAnimator> AddComponent(objrt::Ref<VantaEngine::GameObject> go,
                                                       objrt::Ref<sk2dSpriteAnimation> anim, int32_t clipId);

    void OnEnable();
    void Start();

private:
    objrt::Ref<Clip> GetClipByNameVerbose(objrt::Ref<System::String> name);
    int32_t FrameCount();
    void SetFrameInternal(int32_t frame);
    void WarpClipToLocalTime(objrt::Ref<Clip> clip, float time);
    void ProcessEvents(int32_t start, int32_t last, int32_t direction);
    void OnAnimationCompleted();
};
} // namespace game
