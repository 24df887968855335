/*
 * Plays clips by choosing, for the current time, which sprite of a collection the attached sprite
 * shows. Play picks the clip and the rate and shows a first frame; LateUpdate then advances
 * clipTime, which counts frames and not seconds, and UpdateAnimation maps it to a frame by the
 * clip's wrap mode. SetFrameInternal changes the sprite when that frame is new, and ProcessEvents
 * fires the triggers of the frames passed since previousFrame. Those two fields, currentClip and
 * the state bits link the calls, so the old previousFrame must be read before a frame is set.
 */
#include "game/sprites/sk2dSpriteAnimator.h"

#include "api/GameObject.h"
#include "api/services/Debug.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

#include <algorithm>
#include <cmath>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Clip = sk2dSpriteAnimationClip;

namespace
{
bool Bound(const Ref<VE::Object>& o)
{
    return static_cast<bool>(o); // bound wrappers answer without asking the engine
}

bool SameName(const Ref<String>& a, const Ref<String>& b)
{
    return objrt::text::CompareOrdinal(a.Get(), b.Get()) == 0;
}

// The clip position truncated toward zero, in frames; positions too large for
// an integer (a clip left playing for ages) stay at the largest one.
int64_t WholeFrames(float time)
{
    // Written as a negation so that NaN ends up at frame 0 as well, along with zero and negative
    // times.
    if (!(time > 0.0f))
        return 0;
    // The limit lies below the largest 64-bit integer, about 9.2e18, so the conversion cannot
    // overflow; infinity lands on it too.
    return time < 4.0e18f ? static_cast<int64_t>(time) : static_cast<int64_t>(4.0e18);
}

// Expects x to be 0 or more, since the remainder of a negative number would be negative and no
// valid index. A count of 0 gives 0 instead of a division by zero.
int32_t Mod(int64_t x, int32_t m)
{
    return m > 0 ? static_cast<int32_t>(x % m) : 0;
}
} // namespace

void sk2dSpriteAnimationFrame::ctor()
{
    System::Object::ctor();
    // Starts as an empty string rather than null, the same value that ClearTrigger restores.
    eventInfo = String::Empty();
}

// Needs a source. Without full, just the picture is taken and this frame keeps its own trigger and
// event values.
void sk2dSpriteAnimationFrame::CopyFrom(Ref<sk2dSpriteAnimationFrame> source, bool full)
{
    spriteCollection = source->spriteCollection;
    spriteId = source->spriteId;
    if (full)
        CopyTriggerFrom(source);
}

void sk2dSpriteAnimationFrame::CopyTriggerFrom(Ref<sk2dSpriteAnimationFrame> source)
{
    triggerEvent = source->triggerEvent;
    eventInfo = source->eventInfo;
    eventInt = source->eventInt;
    eventFloat = source->eventFloat;
}

void sk2dSpriteAnimationFrame::ClearTrigger()
{
    triggerEvent = false;
    eventInt = 0;
    eventFloat = 0.0f;
    eventInfo = String::Empty();
}

// The defaults are a looping clip at 30 frames per second, with frames left unset, so it counts as
// empty until some are given.
void Clip::ctor()
{
    System::Object::ctor();
    name = OBJRT_STR("Default");
    fps = 30.0f;
    wrapMode = WrapMode::Loop;
}

// Runs the plain constructor first so that the base object is set up before the source's values
// replace the defaults.
void Clip::ctor(Ref<Clip> source)
{
    ctor();
    CopyFrom(source);
}

// Copies the frames one by one into new objects, so editing a frame of the copy leaves the source
// alone. A missing array stays missing, and an empty slot stays empty.
void Clip::CopyFrom(Ref<Clip> source)
{
    name = source->name;
    if (!source->frames)
        frames = nullptr;
    else
    {
        frames = Frames::New(source->frames->Length());
        for (int32_t i = 0; i < frames->Length(); ++i)
            if (Ref<sk2dSpriteAnimationFrame> from = (*source->frames)[i])
            {
                Ref<sk2dSpriteAnimationFrame> copy = objrt::New<sk2dSpriteAnimationFrame>();
                copy->CopyFrom(from, true);
                (*frames)[i] = copy;
            }
    }
    fps = source->fps;
    loopStart = source->loopStart;
    wrapMode = source->wrapMode;
    // A clip of this mode may hold one frame: a copy of a clip with five keeps the first and
    // reports the change. The source keeps all five.
    if (wrapMode == WrapMode::Single && frames && frames->Length() > 1)
    {
        Ref<Frames> one = Frames::New(1);
        (*one)[0] = (*frames)[0];
        frames = one;
        Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = name;
        VE::Debug::LogError(objrt::fmt::Format(OBJRT_STR("Clip: '{0}' Fixed up frames for WrapMode.Single"), args));
    }
}

void Clip::Clear()
{
    // The empty name alone already makes get_Empty true, whereas a newly constructed clip is
    // called "Default".
    name = String::Empty();
    frames = Frames::New(0);
    fps = 30.0f;
    loopStart = 0;
    wrapMode = WrapMode::Loop;
}

// A clip without a name counts as empty even when it has frames.
bool Clip::get_Empty()
{
    return objrt::text::IsNullOrEmpty(name) || !frames || frames->Length() == 0;
}

// Does no check of its own: the caller must make sure that frames exists and the index lies within
// it.
Ref<sk2dSpriteAnimationFrame> Clip::GetFrame(int32_t frame)
{
    return (*frames)[frame];
}

// Returns the clip even if it has no frames, unlike GetClipById, so callers have to be ready for
// that.
Ref<Clip> sk2dSpriteAnimation::GetClipByName(Ref<String> name)
{
    const int32_t id = GetClipIdByName(name);
    return id < 0 ? nullptr : (*clips)[id];
}

Ref<Clip> sk2dSpriteAnimation::GetClipById(int32_t id)
{
    if (!clips || id < 0 || id >= clips->Length())
        return nullptr;
    Ref<Clip> clip = (*clips)[id];
    // Nameless clips and clips without frames are treated like an index that does not exist.
    return clip && !clip->get_Empty() ? clip : nullptr;
}

int32_t sk2dSpriteAnimation::GetClipIdByName(Ref<String> name)
{
    // The first match wins, so a later clip with the same name cannot be reached by name. Empty
    // slots are skipped.
    for (int32_t i = 0; clips && i < clips->Length(); ++i)
        if ((*clips)[i] && SameName((*clips)[i]->name, name))
            return i;
    return -1;
}

// Compares identity, not content: a copy of a clip in the list is not found.
int32_t sk2dSpriteAnimation::GetClipIdByName(Ref<Clip> clip)
{
    for (int32_t i = 0; clips && i < clips->Length(); ++i)
        if ((*clips)[i].Get() == clip.Get())
            return i;
    return -1;
}

Ref<Clip> sk2dSpriteAnimation::get_FirstValidClip()
{
    for (int32_t i = 0; clips && i < clips->Length(); ++i)
    {
        Ref<Clip> clip = (*clips)[i];
        if (!clip || clip->get_Empty())
            continue;
        // Having frames is not enough: the first one must also name a live collection and a sprite
        // index other than -1.
        Ref<sk2dSpriteAnimationFrame> first = (*clip->frames)[0];
        if (first && Bound(first->spriteCollection) && first->spriteId != -1)
            return clip;
    }
    return nullptr;
}

void sk2dSpriteAnimator::ctor()
{
    VE::RiziBehaviour::ctor();
    // A negative rate means that none has been set, so get_ClipTimeSeconds falls back to the
    // clip's own.
    clipFps = -1.0f;
    // No frame has this index, so the first frame to be set always counts as a change.
    previousFrame = -1;
}

void sk2dSpriteAnimator::set_Paused(bool value)
{
    if (value)
        Pause();
    else
        Resume();
}

// Looks the component up on first use and keeps it. A lost sprite is looked up again, and a failed
// search is not remembered, so it logs an error at each call.
Ref<sk2dBaseSprite> sk2dSpriteAnimator::get_Sprite()
{
    if (!Bound(_sprite))
    {
        _sprite = get_gameObject()->GetComponent<sk2dBaseSprite>();
        if (!Bound(_sprite))
        {
            VE::Debug::LogError(OBJRT_STR("Sprite not found attached to sk2dSpriteAnimator."));
            return nullptr;
        }
    }
    return _sprite;
}

// Gives 0 for a missing clip as well as for missing frames, which lets callers test one number.
int32_t sk2dSpriteAnimator::FrameCount()
{
    return currentClip && currentClip->frames ? currentClip->frames->Length() : 0;
}

// Turns frames back into seconds: position 15 at 30 frames per second is 0.5. Without a positive
// rate the answer is 0.
float sk2dSpriteAnimator::get_ClipTimeSeconds()
{
    const float fps = clipFps > 0.0f ? clipFps : (currentClip ? currentClip->fps : 0.0f);
    return fps > 0.0f ? clipTime / fps : 0.0f;
}

void sk2dSpriteAnimator::set_ClipFps(float value)
{
    if (!currentClip)
        return;
    // Zero or less restores the clip's own rate. The position is held in frames, so a new rate
    // changes the speed without a jump in the picture.
    clipFps = value > 0.0f ? value : currentClip->fps;
}

// Works the frame out from clipTime and does not read previousFrame, so the answer follows the
// clock and not a frame set by hand.
int32_t sk2dSpriteAnimator::get_CurrentFrame()
{
    const int32_t n = FrameCount();
    if (n == 0)
        return 0;
    const int64_t t = WholeFrames(clipTime);
    switch (currentClip->wrapMode)
    {
    case Clip::WrapMode::Loop:
    case Clip::WrapMode::RandomLoop:
        return Mod(t, n);
    case Clip::WrapMode::LoopSection:
    {
        // Clamped so that at least one frame is left to loop. With 6 frames and loopStart 2,
        // position 7 gives 2 + (7 - 2) % 4 = 3.
        const int32_t l = std::clamp(currentClip->loopStart, 0, n - 1);
        return t < l ? static_cast<int32_t>(t) : l + Mod(t - l, n - l);
    }
    case Clip::WrapMode::Once:
        // Positions past the end stay on the last frame.
        return static_cast<int32_t>(std::min<int64_t>(t, n - 1));
    case Clip::WrapMode::PingPong:
    {
        // One round trip shows both end frames once, so 4 frames take 2 * 4 - 2 = 6 steps: 0 1 2 3
        // 2 1. Position 5 folds back to 6 - 5 = 1. A single frame would make the period 0 and is
        // handled apart.
        const int32_t q = n < 2 ? 0 : Mod(t, 2 * n - 2);
        return q < n ? q : 2 * n - 2 - q;
    }
    default:
        VE::Debug::LogError(OBJRT_STR("Unhandled clip wrap mode"));
        return Mod(t, n);
    }
}

// The same search as GetClipByName, but it logs whether the library or the clip is what is
// missing.
Ref<Clip> sk2dSpriteAnimator::GetClipByNameVerbose(Ref<String> name)
{
    if (!Bound(library))
    {
        VE::Debug::LogError(OBJRT_STR("Library not set"));
        return nullptr;
    }
    Ref<Clip> clip = library->GetClipByName(name);
    if (!clip)
        VE::Debug::LogError(objrt::text::Concat(OBJRT_STR("Unable to find clip '"), name ? name : String::Empty(),
                                                OBJRT_STR("' in library")));
    return clip;
}

Ref<Clip> sk2dSpriteAnimator::GetClipByName(Ref<String> name)
{
    return Bound(library) ? library->GetClipByName(name) : nullptr;
}

int32_t sk2dSpriteAnimator::GetClipIdByName(Ref<String> name)
{
    return Bound(library) ? library->GetClipIdByName(name) : -1;
}

Ref<Clip> sk2dSpriteAnimator::GetClipById(int32_t id)
{
    return Bound(library) ? library->GetClipById(id) : nullptr;
}

// Without a sprite nothing happens beyond the error that get_Sprite logs.
void sk2dSpriteAnimator::SetSprite(Ref<sk2dSpriteCollectionData> spriteCollection, int32_t spriteId)
{
    if (Ref<sk2dBaseSprite> sprite = get_Sprite())
        sprite->SetSprite(spriteCollection, spriteId);
}

void sk2dSpriteAnimator::SetFrameInternal(int32_t frame)
{
    // Saves rebuilding the sprite when several updates fall within one frame.
    if (frame == previousFrame)
        return;
    // The index must be valid for currentClip. An empty slot leaves the old picture in place but
    // still counts as shown.
    Ref<sk2dSpriteAnimationFrame> f = (*currentClip->frames)[frame];
    if (f)
        SetSprite(f->spriteCollection, f->spriteId);
    previousFrame = frame;
}

// Jumps straight to a position, without the test for an unchanged frame, so the sprite is set even
// if the index is the same as in the clip before. Needs a clip with at least one frame.
void sk2dSpriteAnimator::WarpClipToLocalTime(Ref<Clip> clip, float time)
{
    clipTime = time;
    const int32_t n = clip->frames->Length();
    const int32_t f = Mod(WholeFrames(time), n);
    Ref<sk2dSpriteAnimationFrame> frame = (*clip->frames)[f];
    if (frame)
    {
        SetSprite(frame->spriteCollection, frame->spriteId);
        // Just the frame landed on fires; frames skipped by the jump do not.
        if (frame->triggerEvent && AnimationEventTriggered)
            AnimationEventTriggered->Invoke(this, clip, f);
    }
    previousFrame = f;
}

// Fires the triggers after start up to and including last, since start was handled when it was
// shown. Going from 2 to 5 fires 3, 4 and 5, and a start of -1 includes frame 0.
void sk2dSpriteAnimator::ProcessEvents(int32_t start, int32_t last, int32_t direction)
{
    if (!AnimationEventTriggered || start == last)
        return;
    // Stepping from 5 towards 2 with direction 1 would never meet last, and the loop below would
    // not end.
    if (VE::Mathf::Sign(static_cast<float>(last - start)) != VE::Mathf::Sign(static_cast<float>(direction)))
        return;
    const int32_t n = FrameCount();
    for (int32_t i = start + direction;; i += direction)
    {
        if (i >= 0 && i < n)
        {
            Ref<sk2dSpriteAnimationFrame> frame = (*currentClip->frames)[i];
            if (frame && frame->triggerEvent)
                AnimationEventTriggered->Invoke(this, currentClip, i);
        }
        // Tested after the event, which is what includes last in the range.
        if (i == last)
            break;
    }
}

void sk2dSpriteAnimator::OnAnimationCompleted()
{
    // Forgets the shown frame before the listeners run, so that a frame one of them sets is
    // applied even if it is the one already shown.
    previousFrame = -1;
    if (AnimationCompleted)
        AnimationCompleted->Invoke(this, currentClip);
}

void sk2dSpriteAnimator::Play(Ref<Clip> clip, float clipStartTime, float overrideFps)
{
    // A clip without frames has nothing to show: it plays as no clip.
    if (!clip || !clip->frames || clip->frames->Length() == 0)
    {
        VE::Debug::LogError(OBJRT_STR("Calling clip.Play() with a null clip"));
        OnAnimationCompleted();
        state = static_cast<State>(state & ~Playing);
        return;
    }
    const float fps = overrideFps > 0.0f ? overrideFps : clip->fps;
    // Asking for the clip that is already playing, from its start, must not restart it, or a
    // caller that does so repeatedly would hold it on the first frame. The rate is still taken
    // over.
    if (clipStartTime == 0.0f && get_Playing() && currentClip.Get() == clip.Get())
    {
        clipFps = fps;
        return;
    }
    // Adds the bit and keeps the others, so an animator that is paused stays paused with the new
    // clip.
    state = static_cast<State>(state | Playing);
    currentClip = clip;
    clipFps = fps;
    const int32_t n = clip->frames->Length();
    switch (clip->wrapMode)
    {
    // A still picture: it shows its one frame and needs no further updates.
    case Clip::WrapMode::Single:
        WarpClipToLocalTime(clip, 0.0f);
        state = static_cast<State>(state & ~Playing);
        return;
    case Clip::WrapMode::RandomFrame:
    case Clip::WrapMode::RandomLoop:
    {
        const int32_t r = VE::Random::Range(0, n);
        // The random index becomes the clip position, so a looping clip goes on from there.
        WarpClipToLocalTime(clip, static_cast<float>(r));
        // This mode stops on the chosen frame, while the looping one keeps the Playing bit.
        if (clip->wrapMode == Clip::WrapMode::RandomFrame)
        {
            previousFrame = -1;
            state = static_cast<State>(state & ~Playing);
        }
        return;
    }
    default:
        break;
    }
    // From here on the start is in frames: 0.5 seconds at 30 per second is 15. A negative start
    // begins at 0.
    const float s = std::max(0.0f, clipStartTime * fps);
    // A clip that plays once and starts at or past its last frame's end is
    // finished: it shows its last frame and stops without a completion.
    if (clip->wrapMode == Clip::WrapMode::Once && s >= static_cast<float>(n))
    {
        WarpClipToLocalTime(clip, static_cast<float>(n - 1));
        state = static_cast<State>(state & ~Playing);
        return;
    }
    WarpClipToLocalTime(clip, s);
}

void sk2dSpriteAnimator::PlayFromFrame(Ref<Clip> clip, int32_t frame)
{
    const float fps = clip ? clip->fps : 0.0f;
    // The small addition guards against rounding: frame 3 at 30 per second becomes 3.001 / 30
    // seconds, which returns as about 3.001 and truncates to 3, not 2. It also makes the start
    // time for frame 0 differ from zero, so a clip that is playing does restart.
    PlayFrom(clip, fps > 0.0f ? (static_cast<float>(frame) + 0.001f) / fps : 0.0f);
}

// An unknown name leaves whatever is playing untouched.
void sk2dSpriteAnimator::PlayFrom(Ref<String> name, float clipStartTime)
{
    Ref<Clip> clip = Bound(library) ? library->GetClipByName(name) : nullptr;
    if (!clip)
    {
        VE::Debug::LogError(objrt::text::Concat(OBJRT_STR("Unable to find clip named '"), name ? name : String::Empty(),
                                                OBJRT_STR("' in library")));
        return;
    }
    PlayFrom(clip, clipStartTime);
}

// Replays the last clip, or takes the default one if none has been chosen. If there is no default
// either, the overload called here reports it.
void sk2dSpriteAnimator::Play()
{
    if (!currentClip)
        currentClip = get_DefaultClip();
    Play(currentClip);
}

void sk2dSpriteAnimator::PlayFrom(float clipStartTime)
{
    if (!currentClip)
        currentClip = get_DefaultClip();
    PlayFrom(currentClip, clipStartTime);
}

void sk2dSpriteAnimator::PlayFromFrame(int32_t frame)
{
    if (!currentClip)
        currentClip = get_DefaultClip();
    PlayFromFrame(currentClip, frame);
}

// Sets the first picture directly, so a trigger on that frame does not fire.
void sk2dSpriteAnimator::StopAndResetFrame()
{
    if (FrameCount() > 0)
        if (Ref<sk2dSpriteAnimationFrame> first = (*currentClip->frames)[0])
            SetSprite(first->spriteCollection, first->spriteId);
    state = static_cast<State>(state & ~Playing);
}

// Goes by identity, whereas the overload below accepts another clip object of the same name.
bool sk2dSpriteAnimator::IsPlaying(Ref<Clip> clip)
{
    return get_Playing() && clip && currentClip.Get() == clip.Get();
}

bool sk2dSpriteAnimator::IsPlaying(Ref<String> name)
{
    return get_Playing() && currentClip && SameName(currentClip->name, name);
}

// Changes the picture but not clipTime, so a playing clip returns to its own frame at the next
// update.
void sk2dSpriteAnimator::SetFrame(int32_t currFrame, bool triggerEvent)
{
    if (!currentClip)
        currentClip = get_DefaultClip();
    const int32_t n = FrameCount();
    if (n == 0)
        return;
    // Too large an index wraps: 7 in a clip of 5 shows frame 2. A negative one shows frame 0,
    // without its event.
    const int32_t f = Mod(std::max(currFrame, 0), n);
    SetFrameInternal(f);
    if (triggerEvent && currFrame >= 0)
        ProcessEvents(f - 1, f, 1);
}

void sk2dSpriteAnimator::UpdateAnimation(float deltaTime)
{
    // Holds only when Playing is the single bit set in both states together. One Paused bit, in
    // this animator or in the state all animators share, stops the advance.
    if ((state | S().globalState) != Playing)
        return;
    const int32_t n = FrameCount();
    // A clip at no positive rate does not advance.
    if (n == 0 || !(clipFps > 0.0f))
        return;
    // The clock runs in frames: 0.05 seconds at 30 per second adds 1.5.
    clipTime += deltaTime * clipFps;
    const int64_t t = WholeFrames(clipTime);
    // Taken before SetFrameInternal overwrites it; the events below need to know where this step
    // began.
    const int32_t p = previousFrame;
    switch (currentClip->wrapMode)
    {
    case Clip::WrapMode::Loop:
    case Clip::WrapMode::RandomLoop:
    {
        const int32_t f = Mod(t, n);
        SetFrameInternal(f);
        if (f >= p)
            ProcessEvents(p, f, 1);
        else
        {
            // The step passed the end, so the events come in two parts. In a clip of 5, going from
            // 3 to 1 fires 4, then 0 and 1.
            ProcessEvents(p, n - 1, 1);
            ProcessEvents(-1, f, 1);
        }
        break;
    }
    case Clip::WrapMode::LoopSection:
    {
        const int32_t l = std::clamp(currentClip->loopStart, 0, n - 1);
        // Before the looped part the clip runs straight through, and position and frame are the
        // same.
        if (t < l)
        {
            SetFrameInternal(static_cast<int32_t>(t));
            ProcessEvents(p, static_cast<int32_t>(t), 1);
            break;
        }
        const int32_t f = l + Mod(t - l, n - l);
        SetFrameInternal(f);
        if (p < l)
        {
            ProcessEvents(p, l - 1, 1);
            ProcessEvents(l - 1, f, 1);
        }
        else if (f >= p)
            ProcessEvents(p, f, 1);
        else
        {
            // The wrap returns to l and not to 0: with 6 frames and l = 2, going from 4 to 3 fires
            // 5, then 2 and 3.
            ProcessEvents(p, n - 1, 1);
            ProcessEvents(l - 1, f, 1);
        }
        break;
    }
    case Clip::WrapMode::Once:
        if (t < n)
        {
            SetFrameInternal(static_cast<int32_t>(t));
            ProcessEvents(p, static_cast<int32_t>(t), 1);
        }
        else
        {
            // A long step can pass the end. With 4 frames, going from 1 to position 9 shows frame
            // 3, fires 2 and 3, and then completes.
            SetFrameInternal(n - 1);
            // Cleared before the completion is announced, so a listener that starts another clip
            // there is not stopped afterwards.
            state = static_cast<State>(state & ~Playing);
            ProcessEvents(p, n - 1, 1);
            OnAnimationCompleted();
        }
        break;
    case Clip::WrapMode::PingPong:
    {
        const int32_t q = n < 2 ? 0 : Mod(t, 2 * n - 2);
        int32_t f = q, d = 1;
        if (q >= n)
        {
            // The second half of the round trip runs backwards: with 4 frames, q = 4 shows frame
            // 2.
            f = 2 * n - 2 - q;
            d = -1;
        }
        SetFrameInternal(f);
        // A step past the turn at frame 0 can end in the forward half on a lower index than
        // before, such as from 2 on the way down to 1 on the way up. The direction must match the
        // indices, or ProcessEvents would drop the range.
        if (f < p)
            d = -1;
        ProcessEvents(p, f, d);
        break;
    }
    // The remaining modes stop within Play and have nothing to advance.
    default:
        break;
    }
}

// Passes the frame's time on; UpdateAnimation takes the step as an argument so that it can also be
// driven by another clock.
void sk2dSpriteAnimator::LateUpdate()
{
    UpdateAnimation(VE::Time::get_deltaTime());
}

// Shows a picture without playing: currentClip stays unset. The object should already carry a
// sprite, because OnEnable switches off an animator that finds none.
Ref<sk2dSpriteAnimator> sk2dSpriteAnimator::AddComponent(Ref<VE::GameObject> go, Ref<sk2dSpriteAnimation> anim,
                                                         int32_t clipId)
{
    Ref<sk2dSpriteAnimator> animator = go->AddComponent<sk2dSpriteAnimator>();
    animator->library = anim;
    // The clip at that index shows its first frame, a clip without a name too; an index
    // outside the list or a clip without frames shows nothing.
    Ref<Clip> clip = Bound(anim) && anim->clips && clipId >= 0 && clipId < anim->clips->Length()
                         ? (*anim->clips)[clipId]
                         : nullptr;
    if (clip && clip->frames && clip->frames->Length() > 0)
        if (Ref<sk2dSpriteAnimationFrame> first = (*clip->frames)[0])
            animator->SetSprite(first->spriteCollection, first->spriteId);
    return animator;
}

// An animator without a sprite disables itself, which spares it an error at each frame change.
void sk2dSpriteAnimator::OnEnable()
{
    if (!get_Sprite())
        set_enabled(false);
}

void sk2dSpriteAnimator::Start()
{
    // A missing default clip is reported by Play.
    if (playAutomatically)
        Play(get_DefaultClip());
}
} // namespace game

using namespace objrt::attrs;

// The values are bits and not a sequence: playing and paused together give 3.
OBJRT_REGISTER(game::sk2dSpriteAnimator::State, "", "State")
{
    c.Nested<game::sk2dSpriteAnimator>();
    c.Enum({{"Init", 0}, {"Playing", 1}, {"Paused", 2}});
}

// Serialized clips carry wrapMode, so a name must keep its number or existing clips would play in
// another mode.
OBJRT_REGISTER(game::sk2dSpriteAnimationClip::WrapMode, "", "WrapMode")
{
    c.Nested<game::sk2dSpriteAnimationClip>();
    c.Enum({{"Loop", 0},
            {"LoopSection", 1},
            {"Once", 2},
            {"PingPong", 3},
            {"RandomFrame", 4},
            {"RandomLoop", 5},
            {"Single", 6}});
}

OBJRT_REGISTER(game::sk2dSpriteAnimationFrame, "", "sk2dSpriteAnimationFrame")
{
    using T = game::sk2dSpriteAnimationFrame;
    c.Serializable();
    c.Field("spriteCollection", &T::spriteCollection, Public);
    c.Field("spriteId", &T::spriteId, Public);
    c.Field("triggerEvent", &T::triggerEvent, Public);
    c.Field("eventInfo", &T::eventInfo, Public);
    c.Field("eventInt", &T::eventInt, Public);
    c.Field("eventFloat", &T::eventFloat, Public);
    c.Ctor(&T::ctor);
    c.Method<void(objrt::Ref<T>)>("CopyFrom", &T::CopyFrom);
    // Two forms share the name, and the explicit signature tells them apart.
    c.Method<void(objrt::Ref<T>, bool)>("CopyFrom", &T::CopyFrom);
    c.Method("CopyTriggerFrom", &T::CopyTriggerFrom);
    c.Method("ClearTrigger", &T::ClearTrigger);
}

OBJRT_REGISTER(game::sk2dSpriteAnimationClip, "", "sk2dSpriteAnimationClip")
{
    using T = game::sk2dSpriteAnimationClip;
    c.Serializable();
    c.Field("name", &T::name, Public);
    c.Field("frames", &T::frames, Public);
    c.Field("fps", &T::fps, Public);
    c.Field("loopStart", &T::loopStart, Public);
    c.Field("wrapMode", &T::wrapMode, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<T>)>(&T::ctor);
    c.Method("CopyFrom", &T::CopyFrom);
    c.Method("Clear", &T::Clear);
    c.Property("Empty", &T::get_Empty, nullptr);
    c.Method("GetFrame", &T::GetFrame);
}

OBJRT_REGISTER(game::sk2dSpriteAnimation, "", "sk2dSpriteAnimation")
{
    using T = game::sk2dSpriteAnimation;
    c.Field("clips", &T::clips, Public);
    c.Ctor(&T::ctor);
    c.Method("GetClipByName", &T::GetClipByName);
    c.Method("GetClipById", &T::GetClipById);
    c.Method<int32_t(objrt::Ref<System::String>)>("GetClipIdByName", &T::GetClipIdByName);
    c.Method<int32_t(objrt::Ref<game::sk2dSpriteAnimationClip>)>("GetClipIdByName", &T::GetClipIdByName);
    c.Property("FirstValidClip", &T::get_FirstValidClip, nullptr);
}

OBJRT_REGISTER(game::sk2dSpriteAnimator, "", "sk2dSpriteAnimator")
{
    using T = game::sk2dSpriteAnimator;
    using Clip = game::sk2dSpriteAnimationClip;
    using Str = objrt::Ref<System::String>;
    // Private, yet part of the saved data through the SerializeField attribute that follows it;
    // defaultClipId works the same way.
    c.Field("library", &T::library, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("defaultClipId", &T::defaultClipId, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("playAutomatically", &T::playAutomatically, Public);
    // The playback position and rate are not saved, so a loaded animator begins without a clip.
    c.Field("currentClip", &T::currentClip, Private | NotSerialized);
    c.Field("clipTime", &T::clipTime, Private | NotSerialized);
    c.Field("clipFps", &T::clipFps, Private | NotSerialized);
    c.Field("previousFrame", &T::previousFrame, Private | NotSerialized);
    c.Field("AnimationCompleted", &T::AnimationCompleted, Public | NotSerialized);
    c.Field("AnimationEventTriggered", &T::AnimationEventTriggered, Public | NotSerialized);
    c.Field("state", &T::state, Private | NotSerialized);
    // One value for all animators, which lets a single switch pause them together.
    c.StaticField("globalState", &T::Statics::globalState, Private);
    c.Field("_sprite", &T::_sprite, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("Library", &T::get_Library, &T::set_Library);
    c.Property("DefaultClipId", &T::get_DefaultClipId, &T::set_DefaultClipId);
    c.Property("DefaultClip", &T::get_DefaultClip, nullptr);
    c.Property("Playing", &T::get_Playing, nullptr);
    c.Property("Paused", &T::get_Paused, &T::set_Paused);
    c.Property("g_Paused", &T::get_g_Paused, &T::set_g_Paused);
    c.Property("CurrentClip", &T::get_CurrentClip, nullptr);
    c.Property("CurrentFrame", &T::get_CurrentFrame, nullptr);
    c.Property("ClipTimeSeconds", &T::get_ClipTimeSeconds, nullptr);
    c.Property("ClipFps", &T::get_ClipFps, &T::set_ClipFps);
    c.Property("DefaultFps", &T::get_DefaultFps, nullptr);
    c.Property("Sprite", &T::get_Sprite, nullptr, Public | Virtual);
    // The form without arguments first: a message "Play" sent by name finds it.
    c.Method<void()>("Play", &T::Play);
    c.Method<void(objrt::Ref<Clip>, float, float)>("Play", &T::Play);
    c.Method<void(objrt::Ref<Clip>)>("Play", &T::Play);
    c.Method<void(Str)>("Play", &T::Play);
    c.Method<void(objrt::Ref<Clip>, float)>("PlayFrom", &T::PlayFrom);
    c.Method<void(Str, float)>("PlayFrom", &T::PlayFrom);
    c.Method<void(float)>("PlayFrom", &T::PlayFrom);
    c.Method<void(objrt::Ref<Clip>, int32_t)>("PlayFromFrame", &T::PlayFromFrame);
    c.Method<void(Str, int32_t)>("PlayFromFrame", &T::PlayFromFrame);
    c.Method<void(int32_t)>("PlayFromFrame", &T::PlayFromFrame);
    c.Method("Stop", &T::Stop);
    c.Method("StopAndResetFrame", &T::StopAndResetFrame);
    c.Method("Pause", &T::Pause);
    c.Method("Resume", &T::Resume);
    c.Method<bool(objrt::Ref<Clip>)>("IsPlaying", &T::IsPlaying);
    c.Method<bool(Str)>("IsPlaying", &T::IsPlaying);
    c.Method("GetClipByName", &T::GetClipByName);
    c.Method("GetClipIdByName", &T::GetClipIdByName);
    c.Method("GetClipById", &T::GetClipById);
    c.Method<void(int32_t)>("SetFrame", &T::SetFrame);
    c.Method<void(int32_t, bool)>("SetFrame", &T::SetFrame);
    c.Method("UpdateAnimation", &T::UpdateAnimation);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
    c.Method("SetSprite", &T::SetSprite, Public | Virtual);
    c.Method("AddComponent", &T::AddComponent);
    // OnEnable and Start are private in the class and are registered so that the runtime can find
    // them by name.
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Start", &T::Start, Private);
}
