// VantaEngine.Animation, AnimationState, AnimationClip and AnimationEvent over their
// internal calls (the component, its states and the events live in the engine).
#include "api/Animation.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

// ---- AnimationClip ----

float AnimationClip::get_length()
{
    // The static local is initialised on the first call and then shared by every clip, so the
    // object itself has to travel as the argument. The other wrappers in this file follow the same
    // pattern.
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.AnimationClip::get_length()");
    return call(this);
}

void AnimationClip::set_wrapMode(WrapMode value)
{
    // The text spells the script-side signature, with the enum type by name, while the C++
    // function type carries the enum as a plain int32_t. The two halves have to be changed
    // together, because the compiler cannot compare the text with the type.
    static auto call =
        OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.AnimationClip::set_wrapMode(VantaEngine.WrapMode)");
    // Only the number crosses. Once and Clamp are both 1, so the receiver cannot tell which of the
    // two names the caller wrote.
    call(this, static_cast<int32_t>(value));
}

// ---- AnimationState ----

void AnimationState::set_wrapMode(WrapMode value)
{
    // This is a different internal call from the clip's setter of the same name: it gets the state
    // object, not the clip that the state plays.
    static auto call =
        OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.AnimationState::set_wrapMode(VantaEngine.WrapMode)");
    call(this, static_cast<int32_t>(value));
}

float AnimationState::get_time()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.AnimationState::get_time()");
    return call(this);
}

void AnimationState::set_time(float value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, float), "VantaEngine.AnimationState::set_time(System.Single)");
    call(this, value);
}

float AnimationState::get_speed()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.AnimationState::get_speed()");
    return call(this);
}

void AnimationState::set_speed(float value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, float), "VantaEngine.AnimationState::set_speed(System.Single)");
    call(this, value);
}

float AnimationState::get_length()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.AnimationState::get_length()");
    return call(this);
}

void AnimationState::set_layer(int32_t value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.AnimationState::set_layer(System.Int32)");
    call(this, value);
}

Ref<AnimationClip> AnimationState::get_clip()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.AnimationState::get_clip()");
    // The downcast is unchecked, so it relies on the call returning an AnimationClip or null. A
    // null pointer stays null through static_cast.
    return Ref<AnimationClip>(static_cast<AnimationClip*>(call(this)));
}

Ref<String> AnimationState::get_name()
{
    static auto call = OBJRT_ICALL(String*(System::Object*), "VantaEngine.AnimationState::get_name()");
    return Ref<String>(call(this));
}

// ---- AnimationEvent ----

void AnimationEvent::ctor()
{
    // The base part is constructed first because ctor is an ordinary method, and C++ does not
    // chain it by itself.
    System::Object::ctor();
    // Ownership is marked before Create runs. Finalize reads this flag later, and any nonzero
    // value there leads to Destroy.
    m_OwnsData = 1;
    Create();
}

void AnimationEvent::Finalize()
{
    // C++ has no finally block, so the base Finalize call is written twice: once in the handler
    // and once after the try. Exactly one of the two is reached on either path, and a new cleanup
    // step has to go inside the try to keep that true.
    try
    {
        // An event whose flag is 0 does not own its native data, so finalizing it must leave that
        // data to its owner.
        if (m_OwnsData != 0)
            Destroy();
    }
    catch (...)
    {
        // The base class is finalized before the rethrow, so a failing Destroy does not skip it.
        // The bare throw then passes the same exception on to the caller.
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

// The call receives just the object and returns nothing. None of the methods in this class assigns
// m_Ptr, so do not expect to find its value set on the C++ side.
void AnimationEvent::Create()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.AnimationEvent::Create()");
    call(this);
}

// The ownership test is made in Finalize, not here; a direct call goes to the engine whatever
// m_OwnsData holds.
void AnimationEvent::Destroy()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.AnimationEvent::Destroy()");
    call(this);
}

// Each use defines a getter and a setter for one string property. The name is pasted into the
// method names and also turned into text for the signature: data gives get_data and
// "VantaEngine.AnimationEvent::get_data()". Since each expansion defines separate functions, each
// also has its own static call. The argument must therefore be spelled exactly as the script
// property is.
#define VANTA_EVENT_STRING(Name)                                                                                   \
    Ref<String> AnimationEvent::get_##Name()                                                                       \
    {                                                                                                              \
        static auto call = OBJRT_ICALL(String*(System::Object*), "VantaEngine.AnimationEvent::get_" #Name "()"); \
        return Ref<String>(call(this));                                                                            \
    }                                                                                                              \
    void AnimationEvent::set_##Name(Ref<String> value)                                                             \
    {                                                                                                              \
        static auto call = OBJRT_ICALL(void(System::Object*, String*),                                             \
                                       "VantaEngine.AnimationEvent::set_" #Name "(System.String)");               \
        call(this, value.Get());                                                                                   \
    }
// The three properties use separate internal calls, so nothing on this side links data with
// stringParameter. A name added here also needs its two declarations in the class and a Property
// line in the registration below.
VANTA_EVENT_STRING(data)
VANTA_EVENT_STRING(stringParameter)
VANTA_EVENT_STRING(functionName)
#undef VANTA_EVENT_STRING

float AnimationEvent::get_floatParameter()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.AnimationEvent::get_floatParameter()");
    return call(this);
}

void AnimationEvent::set_floatParameter(float value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, float), "VantaEngine.AnimationEvent::set_floatParameter(System.Single)");
    call(this, value);
}

int32_t AnimationEvent::get_intParameter()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.AnimationEvent::get_intParameter()");
    return call(this);
}

void AnimationEvent::set_intParameter(int32_t value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.AnimationEvent::set_intParameter(System.Int32)");
    call(this, value);
}

Ref<VantaEngine::Object> AnimationEvent::get_objectReferenceParameter()
{
    static auto call =
        OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.AnimationEvent::get_objectReferenceParameter()");
    // The object comes back untyped and is cast without a check; callers wanting a more derived
    // type must test for it themselves.
    return Ref<VantaEngine::Object>(static_cast<VantaEngine::Object*>(call(this)));
}

void AnimationEvent::set_objectReferenceParameter(Ref<VantaEngine::Object> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.AnimationEvent::set_objectReferenceParameter(VantaEngine.Object)");
    // No null test is made here, so a null reference is not turned into an error or a no-op by
    // this wrapper.
    call(this, value.Raw());
}

float AnimationEvent::get_time()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.AnimationEvent::get_time()");
    return call(this);
}

void AnimationEvent::set_time(float value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, float), "VantaEngine.AnimationEvent::set_time(System.Single)");
    call(this, value);
}

SendMessageOptions AnimationEvent::get_messageOptions()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.AnimationEvent::get_messageOptions()");
    // The cast accepts whatever number comes back and does not check that it names an enumerator.
    return static_cast<SendMessageOptions>(call(this));
}

void AnimationEvent::set_messageOptions(SendMessageOptions value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t),
                                   "VantaEngine.AnimationEvent::set_messageOptions(VantaEngine.SendMessageOptions)");
    call(this, static_cast<int32_t>(value));
}

Ref<AnimationState> AnimationEvent::get_animationState()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.AnimationEvent::get_animationState()");
    // There is no setter for this property. A null result comes out as a null reference, so a
    // handler should test it before use.
    return Ref<AnimationState>(static_cast<AnimationState*>(call(this)));
}

// ---- Animation ----

Ref<AnimationClip> Animation::get_clip()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Animation::get_clip()");
    return Ref<AnimationClip>(static_cast<AnimationClip*>(call(this)));
}

void Animation::set_clip(Ref<AnimationClip> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Animation::set_clip(VantaEngine.AnimationClip)");
    call(this, value.Raw());
}

void Animation::set_playAutomatically(bool value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.Animation::set_playAutomatically(System.Boolean)");
    call(this, value);
}

void Animation::INTERNAL_CALL_Stop(Ref<Animation> self)
{
    // Here the component is a declared parameter, so its type appears inside the parentheses of
    // the signature. The instance calls leave them empty when there are no further arguments.
    static auto call =
        OBJRT_ICALL(void(System::Object*), "VantaEngine.Animation::INTERNAL_CALL_Stop(VantaEngine.Animation)");
    call(self.Raw());
}

void Animation::INTERNAL_CALL_Sample(Ref<Animation> self)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*), "VantaEngine.Animation::INTERNAL_CALL_Sample(VantaEngine.Animation)");
    // As with Stop, the object comes from the self parameter because a static method has no this.
    call(self.Raw());
}

// This differs from IsPlaying(name) below in more than letter case: it takes no name and uses its
// own internal call.
bool Animation::get_isPlaying()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Animation::get_isPlaying()");
    return call(this);
}

bool Animation::IsPlaying(Ref<String> name)
{
    static auto call = OBJRT_ICALL(bool(System::Object*, String*), "VantaEngine.Animation::IsPlaying(System.String)");
    return call(this, name.Get());
}

// Both overloads that take a name end here; the one without a mode supplies StopSameLayer. The
// overloads without a name never reach this call and go to PlayDefaultAnimation instead.
bool Animation::Play(Ref<String> animation, PlayMode mode)
{
    static auto call = OBJRT_ICALL(bool(System::Object*, String*, int32_t),
                                   "VantaEngine.Animation::Play(System.String,VantaEngine.PlayMode)");
    return call(this, animation.Get(), static_cast<int32_t>(mode));
}

// All three overloads end here with their defaults already filled in. For example,
// CrossFade("run") arrives as "run", 0.3 and StopSameLayer, and the mode is sent as 0.
void Animation::CrossFade(Ref<String> animation, float fadeLength, PlayMode mode)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*, float, int32_t),
                                   "VantaEngine.Animation::CrossFade(System.String,System.Single,VantaEngine.PlayMode)");
    call(this, animation.Get(), fadeLength, static_cast<int32_t>(mode));
}

// This serves the overloads of Play that take no name. Play() sends mode 0 and
// Play(PlayMode::StopAll) sends 4.
bool Animation::PlayDefaultAnimation(PlayMode mode)
{
    static auto call = OBJRT_ICALL(bool(System::Object*, int32_t),
                                   "VantaEngine.Animation::PlayDefaultAnimation(VantaEngine.PlayMode)");
    return call(this, static_cast<int32_t>(mode));
}

// The script indexer resolves to this method, so a change to its result also changes what indexing
// by name returns.
Ref<AnimationState> Animation::GetState(Ref<String> name)
{
    static auto call =
        OBJRT_ICALL(System::Object*(System::Object*, String*), "VantaEngine.Animation::GetState(System.String)");
    return Ref<AnimationState>(static_cast<AnimationState*>(call(this, name.Get())));
}

// The index is forwarded without a range check. The enumerator passes its position as it stands,
// which is -1 until MoveNext has been called.
Ref<AnimationState> Animation::GetStateAtIndex(int32_t index)
{
    static auto call =
        OBJRT_ICALL(System::Object*(System::Object*, int32_t), "VantaEngine.Animation::GetStateAtIndex(System.Int32)");
    return Ref<AnimationState>(static_cast<AnimationState*>(call(this, index)));
}

int32_t Animation::GetStateCount()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Animation::GetStateCount()");
    return call(this);
}

Ref<System::Collections::IEnumerator> Animation::GetEnumerator()
{
    // Each call makes a new enumerator with its own position, so nested loops over one component
    // do not disturb each other.
    return objrt::New<Enumerator>(Ref<Animation>(this));
}

void Animation::Enumerator::ctor(Ref<Animation> outer)
{
    System::Object::ctor();
    // The position starts one before the first state, so the first MoveNext lands on index 0.
    m_CurrentIndex = -1;
    m_Outer = outer;
}

Ref<System::Object> Animation::Enumerator::get_Current()
{
    // Nothing is cached: each read asks for the state at the current index again, so two reads in
    // one step are two engine calls.
    return m_Outer->GetStateAtIndex(m_CurrentIndex);
}

bool Animation::Enumerator::MoveNext()
{
    // The count is fetched on each step, so the end of the walk follows states added or removed
    // during a loop.
    const int32_t count = m_Outer->GetStateCount();
    // The increment comes before the comparison and happens even when the result is false. With
    // two states the index goes -1, 0, 1, 2 and the results are true, true, false. With no states
    // the first call compares 0 < 0 and ends at once.
    return ++m_CurrentIndex < count;
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::WrapMode, "VantaEngine", "WrapMode")
{
    // These pairs repeat the values of the C++ enum by hand, so both lists must be edited
    // together. Once and Clamp both map to 1, as they do there.
    c.Enum({{"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"Default", 0}, {"ClampForever", 8}, {"Clamp", 1}});
}

OBJRT_REGISTER(VantaEngine::PlayMode, "VantaEngine", "PlayMode")
{
    // The numbers are not consecutive: nothing is named between 0 and 4.
    c.Enum({{"StopSameLayer", 0}, {"StopAll", 4}});
}

// The body is empty because Motion has no members to expose; the type itself is still registered,
// being the base of AnimationClip.
OBJRT_REGISTER(VantaEngine::Motion, "VantaEngine", "Motion")
{
}

OBJRT_REGISTER(VantaEngine::AnimationClip, "VantaEngine", "AnimationClip")
{
    using T = VantaEngine::AnimationClip;
    c.Sealed();
    // The second argument is the getter and the third the setter, so nullptr in the third place
    // makes the property read-only.
    c.Property("length", &T::get_length, nullptr, Public);
    // With nullptr in the getter's place, scripts can set the wrap mode of a clip but cannot read
    // it back.
    c.Property("wrapMode", nullptr, &T::set_wrapMode, Public);
}

OBJRT_REGISTER(VantaEngine::AnimationState, "VantaEngine", "AnimationState")
{
    using T = VantaEngine::AnimationState;
    c.Sealed();
    c.Property("wrapMode", nullptr, &T::set_wrapMode, Public);
    c.Property("time", &T::get_time, &T::set_time, Public);
    c.Property("speed", &T::get_speed, &T::set_speed, Public);
    c.Property("length", &T::get_length, nullptr, Public);
    // Like wrapMode above, the layer can only be written.
    c.Property("layer", nullptr, &T::set_layer, Public);
    c.Property("clip", &T::get_clip, nullptr, Public);
    c.Property("name", &T::get_name, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::AnimationEvent, "VantaEngine", "AnimationEvent")
{
    using T = VantaEngine::AnimationEvent;
    c.Sealed();
    // The text is the field name that the script runtime sees and the member pointer ties it to
    // the C++ field, so a rename has to touch both.
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Field("m_OwnsData", &T::m_OwnsData, Assembly);
    c.Ctor(&T::ctor);
    // Family is the script runtime's word for protected, and Virtual is needed because the method
    // overrides the one in System::Object.
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    c.Property("data", &T::get_data, &T::set_data, Public);
    c.Property("stringParameter", &T::get_stringParameter, &T::set_stringParameter, Public);
    c.Property("floatParameter", &T::get_floatParameter, &T::set_floatParameter, Public);
    c.Property("intParameter", &T::get_intParameter, &T::set_intParameter, Public);
    c.Property("objectReferenceParameter", &T::get_objectReferenceParameter, &T::set_objectReferenceParameter, Public);
    c.Property("functionName", &T::get_functionName, &T::set_functionName, Public);
    c.Property("time", &T::get_time, &T::set_time, Public);
    c.Property("messageOptions", &T::get_messageOptions, &T::set_messageOptions, Public);
    c.Property("animationState", &T::get_animationState, nullptr, Public);
    // This entry accompanies the Finalize method registered above. AnimationEvent is the one class
    // in this file that overrides Finalize.
    c.Finalizer();
}

OBJRT_REGISTER(VantaEngine::Animation, "VantaEngine", "Animation")
{
    using T = VantaEngine::Animation;
    using objrt::Ref;
    using System::String;
    using VantaEngine::PlayMode;
    c.Sealed();
    // Together with the virtual GetEnumerator entry below, this is what lets a script loop over
    // the component with foreach.
    c.Implements<System::Collections::IEnumerable>();
    c.Property("clip", &T::get_clip, &T::set_clip, Public);
    c.Property("playAutomatically", nullptr, &T::set_playAutomatically, Public);
    c.Method("Stop", &T::Stop, Public);
    // The static half of Stop is kept private, so scripts go through the instance method, which
    // supplies the component as self.
    c.Method("INTERNAL_CALL_Stop", &T::INTERNAL_CALL_Stop, Private);
    c.Method("Sample", &T::Sample, Public);
    c.Method("INTERNAL_CALL_Sample", &T::INTERNAL_CALL_Sample, Private);
    c.Property("isPlaying", &T::get_isPlaying, nullptr, Public);
    c.Method("IsPlaying", &T::IsPlaying, Public);
    // Item is the conventional name of an indexer, so scripts write animation["run"] to reach
    // get_Item.
    c.Property("Item", &T::get_Item, nullptr, Public);
    // Play is overloaded, so &T::Play alone would be ambiguous; the explicit signature selects the
    // overload that each line registers. CrossFade below needs the same.
    c.Method<bool()>("Play", &T::Play, Public);
    c.Method<bool(PlayMode)>("Play", &T::Play, Public);
    c.Method<bool(Ref<String>, PlayMode)>("Play", &T::Play, Public);
    c.Method<bool(Ref<String>)>("Play", &T::Play, Public);
    c.Method<void(Ref<String>, float, PlayMode)>("CrossFade", &T::CrossFade, Public);
    c.Method<void(Ref<String>, float)>("CrossFade", &T::CrossFade, Public);
    c.Method<void(Ref<String>)>("CrossFade", &T::CrossFade, Public);
    // This stays private because scripts reach it through the two Play overloads that take no
    // name.
    c.Method("PlayDefaultAnimation", &T::PlayDefaultAnimation, Private);
    c.Method("GetEnumerator", &T::GetEnumerator, Public | Virtual);
    // These three lookups are visible within the assembly only. Scripts outside it get the same
    // states through the indexer or by enumeration.
    c.Method("GetState", &T::GetState, Assembly);
    c.Method("GetStateAtIndex", &T::GetStateAtIndex, Assembly);
    c.Method("GetStateCount", &T::GetStateCount, Assembly);
}

// The namespace is empty because a nested type takes its place from the enclosing class, which the
// Nested line names.
OBJRT_REGISTER(VantaEngine::Animation::Enumerator, "", "Enumerator")
{
    using T = VantaEngine::Animation::Enumerator;
    c.Nested<VantaEngine::Animation>();
    c.Implements<System::Collections::IEnumerator>();
    c.Field("m_Outer", &T::m_Outer, Private);
    c.Field("m_CurrentIndex", &T::m_CurrentIndex, Private);
    c.Ctor(&T::ctor);
    // The accessor is registered as a method, with SpecialName marking it as a property accessor.
    // Virtual lets it serve the interface's Current.
    c.Method("get_Current", &T::get_Current, Public | Virtual | SpecialName);
    c.Method("MoveNext", &T::MoveNext, Public | Virtual);
    c.Method("Reset", &T::Reset, Public | Virtual);
}
