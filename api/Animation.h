/*
 * Declares script-visible animation classes as typed wrappers that keep very little state of their
 * own. The shorter Play and CrossFade overloads fill in defaults inline and lead to a few methods
 * that make the engine call. Looping over an Animation creates an Enumerator, which holds the
 * component and fetches each state by index, while the indexer fetches one by name. AnimationEvent
 * carries an ownership flag: its constructor sets the flag and creates the native data, and its
 * finalizer destroys that data only while the flag is nonzero.
 */
#pragma once
// VantaEngine.Animation and what it plays: the legacy Animation component (its states
// by name, index or enumeration), AnimationState, AnimationClip, AnimationEvent and
// the WrapMode and PlayMode enumerations. Everything forwards to the engine's
// component through internal calls.
#include "api/Attributes.h"
#include "api/Behaviours.h"
#include "api/VantaObject.h"
#include "objrt/prelude.h"

namespace VantaEngine
{
// Once and Clamp are two names for 1, so they compare equal and a switch cannot have a case for
// both.
enum class WrapMode : int32_t
{
    Default = 0,
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};

// The numeric values are sent to the engine as they are, so they must not be renumbered.
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};

class Motion : public Object
{
    OBJRT_CLASS(Motion, Object)
};

class AnimationClip : public Motion
{
    OBJRT_CLASS(AnimationClip, Motion)

public:
    float get_length();
    void set_wrapMode(WrapMode value);
};

// Only time and speed can be both read and written; wrapMode and layer have no getter, and length,
// clip and name have no setter.
class AnimationState : public TrackedReference
{
    OBJRT_CLASS(AnimationState, TrackedReference)

public:
    void set_wrapMode(WrapMode value);
    float get_time();
    void set_time(float value);
    float get_speed();
    void set_speed(float value);
    float get_length();
    void set_layer(int32_t value);
    objrt::Ref<AnimationClip> get_clip();
    objrt::Ref<System::String> get_name();
};

// An event of a clip; the one handed to a handler reaches the firing state while the
// handler runs.
class AnimationEvent : public System::Object
{
    OBJRT_CLASS(AnimationEvent, System::Object)

public:
    intptr_t m_Ptr;
    // Nonzero means that Finalize must call Destroy; ctor sets it to 1.
    int32_t m_OwnsData;

    // This is an ordinary method rather than a C++ constructor, so it has to call the base ctor
    // itself.
    void ctor();
    void Finalize() override;
    void Create();
    void Destroy();
    objrt::Ref<System::String> get_data();
    void set_data(objrt::Ref<System::String> value);
    objrt::Ref<System::String> get_stringParameter();
    void set_stringParameter(objrt::Ref<System::String> value);
    float get_floatParameter();
    void set_floatParameter(float value);
    int32_t get_intParameter();
    void set_intParameter(int32_t value);
    objrt::Ref<VantaEngine::Object> get_objectReferenceParameter();
    void set_objectReferenceParameter(objrt::Ref<VantaEngine::Object> value);
    objrt::Ref<System::String> get_functionName();
    void set_functionName(objrt::Ref<System::String> value);
    float get_time();
    void set_time(float value);
    SendMessageOptions get_messageOptions();
    void set_messageOptions(SendMessageOptions value);
    objrt::Ref<AnimationState> get_animationState();
};

class Animation : public Behaviour, public System::Collections::IEnumerable
{
    OBJRT_CLASS(Animation, Behaviour)

public:
    // The enumerator over the states, by index (the count read on every MoveNext).
    class Enumerator : public System::Object, public System::Collections::IEnumerator
    {
        OBJRT_CLASS(Enumerator, System::Object)

    public:
        // The enumerator holds its own reference to the component for as long as it exists, and
        // both get_Current and MoveNext go through it.
        objrt::Ref<Animation> m_Outer;
        int32_t m_CurrentIndex;

        void ctor(objrt::Ref<Animation> outer);
        objrt::Ref<System::Object> get_Current() override;
        bool MoveNext() override;
        // Only the position is reset; the component stays, so the next MoveNext starts again at
        // index 0.
        void Reset() override { m_CurrentIndex = -1; }
    };

    objrt::Ref<AnimationClip> get_clip();
    void set_clip(objrt::Ref<AnimationClip> value);
    void set_playAutomatically(bool value);
    // The static form needs the object as an argument, so this is wrapped in a reference first.
    void Stop() { INTERNAL_CALL_Stop(objrt::Ref<Animation>(this)); }
    static void INTERNAL_CALL_Stop(objrt::Ref<Animation> self);
    void Sample() { INTERNAL_CALL_Sample(objrt::Ref<Animation>(this)); }
    static void INTERNAL_CALL_Sample(objrt::Ref<Animation> self);
    bool get_isPlaying();
    bool IsPlaying(objrt::Ref<System::String> name);
    // The state of that name, null when none.
    objrt::Ref<AnimationState> get_Item(objrt::Ref<System::String> name) { return GetState(name); }
    bool Play() { return Play(PlayMode::StopSameLayer); }
    // A call without a name plays the default animation, so this does not lead to the overload
    // below that takes one.
    bool Play(PlayMode mode) { return PlayDefaultAnimation(mode); }
    bool Play(objrt::Ref<System::String> animation, PlayMode mode);
    bool Play(objrt::Ref<System::String> animation) { return Play(animation, PlayMode::StopSameLayer); }
    void CrossFade(objrt::Ref<System::String> animation, float fadeLength, PlayMode mode);
    void CrossFade(objrt::Ref<System::String> animation, float fadeLength)
    {
        CrossFade(animation, fadeLength, PlayMode::StopSameLayer);
    }
    // The default fade length of 0.3 lives only in this overload; the one above requires the
    // caller to give it.
    void CrossFade(objrt::Ref<System::String> animation) { CrossFade(animation, 0.3f, PlayMode::StopSameLayer); }
    bool PlayDefaultAnimation(PlayMode mode);
    objrt::Ref<System::Collections::IEnumerator> GetEnumerator() override;
    objrt::Ref<AnimationState> GetState(objrt::Ref<System::String> name);
    objrt::Ref<AnimationState> GetStateAtIndex(int32_t index);
    int32_t GetStateCount();
};
} // namespace VantaEngine
