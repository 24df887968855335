// VantaEngine.Animator, its controller classes and its state, transition and clip
// records over the animator's internal calls.
#include "api/Animator.h"

#include "objrt/icalls.h"
#include "runtime/animation/Animator.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

// Two types share this name: the script record in this namespace and the engine's own in the
// global one. Equal sizes are required by the memcpy in GetCurrentAnimatorStateInfo. The check
// does not notice two fields of equal size being swapped, so keep the field order the same by
// hand.
static_assert(sizeof(AnimatorStateInfo) == sizeof(::AnimatorStateInfo));

// ---- records ----

bool AnimatorStateInfo::IsName(Ref<String> name)
{
    // The name is hashed once and compared with both stored hashes, so a state answers to its name
    // and to its path alike.
    int32_t hash = Animator::StringToHash(name);
    return hash == m_Name || hash == m_Path;
}

bool AnimatorStateInfo::IsTag(Ref<String> tag)
{
    // Hashes are compared, not text, so two different tags with the same hash would both match.
    return Animator::StringToHash(tag) == m_Tag;
}

bool AnimatorTransitionInfo::IsName(Ref<String> name)
{
    return Animator::StringToHash(name) == m_Name;
}

bool AnimatorTransitionInfo::IsUserName(Ref<String> name)
{
    // The user name has its own hash, separate from the one that IsName tests, so a transition can
    // match one and not the other.
    return Animator::StringToHash(name) == m_UserName;
}

Ref<AnimationClip> AnimationInfo::get_clip()
{
    // Instance ID 0 means that there is no clip, and the lookup is skipped. Any other ID, negative
    // ones included, is passed to the engine.
    return m_ClipInstanceID != 0 ? ClipInstanceToScriptingObject(m_ClipInstanceID) : Ref<AnimationClip>(nullptr);
}

// ---- humanoid bone records ----

static_assert(sizeof(HumanLimit) == sizeof(NativeHumanLimit));
// The limit sits behind the two names, so this also fails if a script string reference and a
// native char pointer stop having the same size.
static_assert(offsetof(HumanBone, limit) == offsetof(NativeHumanBone, limit));
static_assert(sizeof(HumanBone) == sizeof(NativeHumanBone));
// The offsets are checked as well as the total size because swapping two fields of equal size
// would leave the size unchanged.
static_assert(offsetof(SkeletonBone, position) == offsetof(NativeSkeletonBone, position));
static_assert(offsetof(SkeletonBone, rotation) == offsetof(NativeSkeletonBone, rotation));
static_assert(offsetof(SkeletonBone, scale) == offsetof(NativeSkeletonBone, scale));
static_assert(offsetof(SkeletonBone, transformModified) == offsetof(NativeSkeletonBone, transformModified));
static_assert(sizeof(SkeletonBone) == sizeof(NativeSkeletonBone));

// Returns a pointer into a buffer that m_Strings owns. The caller must not free it and may use it
// only while this object still holds that buffer.
const char* NativeBoneRecords::Copy(Ref<String> text)
{
    // A null string stays null and takes no buffer. An empty string is different: it gets a
    // one-byte buffer holding just the terminator.
    if (!text)
        return nullptr;
    const std::string utf8 = objrt::ToUtf8(text);
    // The extra byte is for the terminating zero: "Hips" is 4 bytes of UTF-8 and gets a 5-byte
    // buffer.
    auto copy = std::make_unique<char[]>(utf8.size() + 1);
    // c_str() guarantees a zero after the last character, so copying size() + 1 bytes stays in
    // bounds and brings the terminator along.
    std::memcpy(copy.get(), utf8.c_str(), utf8.size() + 1);
    // The container takes ownership of the buffer. If it grows later, the owning pointers move but
    // the characters do not, so addresses returned earlier remain valid.
    m_Strings.push_back(std::move(copy));
    return m_Strings.back().get();
}

// The result is returned by value, but its two names point into m_Strings, so it must not outlive
// this object.
NativeHumanBone NativeBoneRecords::Convert(const HumanBone& bone)
{
    NativeHumanBone native;
    native.m_BoneName = Copy(bone.m_BoneName);
    native.m_HumanName = Copy(bone.m_HumanName);
    // The two limit types are unrelated in C++, so the bytes are copied. The size assertion above
    // keeps this from reading past the source.
    std::memcpy(&native.limit, &bone.limit, sizeof native.limit);
    return native;
}

NativeSkeletonBone NativeBoneRecords::Convert(const SkeletonBone& bone)
{
    NativeSkeletonBone native;
    native.name = Copy(bone.name);
    // Each vector is copied by itself, using the size of the destination field, so the name in
    // front of them is never overwritten with a script reference.
    std::memcpy(&native.position, &bone.position, sizeof native.position);
    std::memcpy(&native.rotation, &bone.rotation, sizeof native.rotation);
    std::memcpy(&native.scale, &bone.scale, sizeof native.scale);
    native.transformModified = bone.transformModified;
    return native;
}

const std::vector<NativeHumanBone>& NativeBoneRecords::ConvertHumanBones(Ref<objrt::Array<HumanBone>> bones)
{
    // The vector is reused, so a second call replaces the records that the reference from the
    // first call shows. Name buffers made for earlier calls remain in m_Strings.
    m_HumanBones.clear();
    // A null array counts as length 0, and the caller gets an empty vector instead of a failure.
    const int32_t count = bones ? bones->Length() : 0;
    // Reserving the full length first means that the loop fills the vector without reallocating.
    m_HumanBones.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        m_HumanBones.push_back(Convert((*bones)[i]));
    return m_HumanBones;
}

const std::vector<NativeSkeletonBone>& NativeBoneRecords::ConvertSkeletonBones(
    Ref<objrt::Array<SkeletonBone>> bones)
{
    // Skeleton records have a vector of their own, so converting them leaves an earlier result of
    // ConvertHumanBones intact.
    m_SkeletonBones.clear();
    const int32_t count = bones ? bones->Length() : 0;
    m_SkeletonBones.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        m_SkeletonBones.push_back(Convert((*bones)[i]));
    return m_SkeletonBones;
}

static Ref<String> StringFromNative(const char* text)
{
    // This mirrors Copy in the other direction: null comes back as null, while an empty text
    // becomes an empty string object, so the difference survives a round trip.
    return text ? String::NewUtf8(text) : Ref<String>(nullptr);
}

// The names become new script strings, so the result does not depend on the lifetime of the native
// record or its buffers.
HumanBone HumanBoneFromNative(const NativeHumanBone& native)
{
    HumanBone bone;
    bone.m_BoneName = StringFromNative(native.m_BoneName);
    bone.m_HumanName = StringFromNative(native.m_HumanName);
    std::memcpy(&bone.limit, &native.limit, sizeof bone.limit);
    return bone;
}

SkeletonBone SkeletonBoneFromNative(const NativeSkeletonBone& native)
{
    SkeletonBone bone;
    bone.name = StringFromNative(native.name);
    std::memcpy(&bone.position, &native.position, sizeof bone.position);
    std::memcpy(&bone.rotation, &native.rotation, sizeof bone.rotation);
    std::memcpy(&bone.scale, &native.scale, sizeof bone.scale);
    // A plain assignment is enough here, whereas the three vectors above have different types on
    // the two sides.
    bone.transformModified = native.transformModified;
    return bone;
}

// get_clip calls this only for a nonzero ID. The call is static, so no object is passed, only the
// number.
Ref<AnimationClip> AnimationInfo::ClipInstanceToScriptingObject(int32_t instanceID)
{
    static auto call = OBJRT_ICALL(System::Object*(int32_t),
                                   "VantaEngine.AnimationInfo::ClipInstanceToScriptingObject(System.Int32)");
    return Ref<AnimationClip>(static_cast<AnimationClip*>(call(instanceID)));
}

// ---- Animator ----

int32_t Animator::StringToHash(Ref<String> name)
{
    // The name and tag tests of the records above all use this same hash, so their results agree
    // with the hashes that scripts compute through it.
    static auto call = OBJRT_ICALL(int32_t(String*), "VantaEngine.Animator::StringToHash(System.String)");
    return call(name.Get());
}

// Registered as private below; the public entry for scripts is SetBool. The trigger setters that
// follow are split in the same way.
void Animator::SetBoolString(Ref<String> name, bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*, bool),
                                   "VantaEngine.Animator::SetBoolString(System.String,System.Boolean)");
    call(this, name.Get(), value);
}

void Animator::SetTriggerString(Ref<String> name)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, String*), "VantaEngine.Animator::SetTriggerString(System.String)");
    call(this, name.Get());
}

void Animator::ResetTriggerString(Ref<String> name)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, String*), "VantaEngine.Animator::ResetTriggerString(System.String)");
    call(this, name.Get());
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    // The call returns the engine's struct by value, so its declared return type must be the
    // global type and not the script record of the same name.
    static auto call = OBJRT_ICALL(::AnimatorStateInfo(System::Object*, int32_t),
                                   "VantaEngine.Animator::GetCurrentAnimatorStateInfo(System.Int32)");
    const ::AnimatorStateInfo engine = call(this, layerIndex);
    AnimatorStateInfo info;
    // The bytes are copied because the two structs are unrelated types with no conversion between
    // them; the assertion at the top guarantees that the sizes match.
    std::memcpy(&info, &engine, sizeof info);
    return info;
}

void Animator::set_speed(float value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, float), "VantaEngine.Animator::set_speed(System.Single)");
    call(this, value);
}

// This form takes the state as a hash, as StringToHash gives it, and sends all four values. The
// argument order differs from Play: the transition duration comes before the layer.
void Animator::CrossFade(int32_t stateNameHash, float transitionDuration, int32_t layer, float normalizedTime)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, int32_t, float, int32_t, float),
                    "VantaEngine.Animator::CrossFade(System.Int32,System.Single,System.Int32,System.Single)");
    call(this, stateNameHash, transitionDuration, layer, normalizedTime);
}

// Play has no duration, so the layer follows the hash directly. Swapping the layer and the time
// would still compile, because int32_t and float convert into each other.
void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t, int32_t, float),
                                   "VantaEngine.Animator::Play(System.Int32,System.Int32,System.Single)");
    call(this, stateNameHash, layer, normalizedTime);
}

void Animator::StopPlayback()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Animator::StopPlayback()");
    call(this);
}

Ref<RuntimeAnimatorController> Animator::get_runtimeAnimatorController()
{
    static auto call =
        OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Animator::get_runtimeAnimatorController()");
    // The cast goes to the base controller type, so an override controller would also arrive as a
    // RuntimeAnimatorController reference.
    return Ref<RuntimeAnimatorController>(static_cast<RuntimeAnimatorController*>(call(this)));
}

void Animator::set_runtimeAnimatorController(Ref<RuntimeAnimatorController> value)
{
    static auto call = OBJRT_ICALL(
        void(System::Object*, System::Object*),
        "VantaEngine.Animator::set_runtimeAnimatorController(VantaEngine.RuntimeAnimatorController)");
    call(this, value.Get());
}
} // namespace VantaEngine

// The type has no members of its own to expose, but the runtimeAnimatorController property needs
// it as its type.
OBJRT_REGISTER(VantaEngine::RuntimeAnimatorController, "VantaEngine", "RuntimeAnimatorController")
{
}

OBJRT_REGISTER(VantaEngine::AnimatorOverrideController, "VantaEngine", "AnimatorOverrideController")
{
    c.Sealed();
}

OBJRT_REGISTER(VantaEngine::AnimatorStateInfo, "VantaEngine", "AnimatorStateInfo")
{
    using T = VantaEngine::AnimatorStateInfo;
    // The stored fields are registered as private, and scripts read them through the properties
    // and the two test methods below.
    c.Field("m_Name", &T::m_Name, Private);
    c.Field("m_Path", &T::m_Path, Private);
    c.Field("m_NormalizedTime", &T::m_NormalizedTime, Private);
    c.Field("m_Length", &T::m_Length, Private);
    c.Field("m_Tag", &T::m_Tag, Private);
    c.Field("m_Loop", &T::m_Loop, Private);
    c.Method("IsName", &T::IsName, Public);
    // The accessors for this record are read-only, so a script cannot alter the snapshot through
    // its properties.
    c.Property("nameHash", &T::get_nameHash, nullptr, Public);
    c.Property("normalizedTime", &T::get_normalizedTime, nullptr, Public);
    c.Property("length", &T::get_length, nullptr, Public);
    c.Property("tagHash", &T::get_tagHash, nullptr, Public);
    c.Method("IsTag", &T::IsTag, Public);
    c.Property("loop", &T::get_loop, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::AnimatorTransitionInfo, "VantaEngine", "AnimatorTransitionInfo")
{
    using T = VantaEngine::AnimatorTransitionInfo;
    c.Field("m_Name", &T::m_Name, Private);
    c.Field("m_UserName", &T::m_UserName, Private);
    c.Field("m_NormalizedTime", &T::m_NormalizedTime, Private);
    c.Method("IsName", &T::IsName, Public);
    c.Method("IsUserName", &T::IsUserName, Public);
    c.Property("nameHash", &T::get_nameHash, nullptr, Public);
    c.Property("userNameHash", &T::get_userNameHash, nullptr, Public);
    c.Property("normalizedTime", &T::get_normalizedTime, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::AnimationInfo, "VantaEngine", "AnimationInfo")
{
    using T = VantaEngine::AnimationInfo;
    // The record stores an instance ID instead of a clip reference; the clip property looks the
    // object up whenever it is read.
    c.Field("m_ClipInstanceID", &T::m_ClipInstanceID, Private);
    c.Field("m_Weight", &T::m_Weight, Private);
    c.Property("clip", &T::get_clip, nullptr, Public);
    c.Property("weight", &T::get_weight, nullptr, Public);
    // The lookup is private and static, and scripts reach it through the clip property, which
    // handles ID 0 first.
    c.Method("ClipInstanceToScriptingObject", &T::ClipInstanceToScriptingObject, Private | Static);
}

OBJRT_REGISTER(VantaEngine::HumanLimit, "VantaEngine", "HumanLimit")
{
    using T = VantaEngine::HumanLimit;
    // All the fields are private and no property is registered beside them, so scripts have no
    // public member for the single values here.
    c.Field("m_Min", &T::m_Min, Private);
    c.Field("m_Max", &T::m_Max, Private);
    c.Field("m_Center", &T::m_Center, Private);
    c.Field("m_AxisLength", &T::m_AxisLength, Private);
    c.Field("m_UseDefaultValues", &T::m_UseDefaultValues, Private);
}

OBJRT_REGISTER(VantaEngine::HumanBone, "VantaEngine", "HumanBone")
{
    using T = VantaEngine::HumanBone;
    c.Field("m_BoneName", &T::m_BoneName, Private);
    c.Field("m_HumanName", &T::m_HumanName, Private);
    // The limit is a public field, while the two names above are private and exposed through
    // properties.
    c.Field("limit", &T::limit, Public);
    c.Property("boneName", &T::get_boneName, &T::set_boneName, Public);
    c.Property("humanName", &T::get_humanName, &T::set_humanName, Public);
}

OBJRT_REGISTER(VantaEngine::SkeletonBone, "VantaEngine", "SkeletonBone")
{
    using T = VantaEngine::SkeletonBone;
    c.Field("name", &T::name, Public);
    c.Field("position", &T::position, Public);
    c.Field("rotation", &T::rotation, Public);
    c.Field("scale", &T::scale, Public);
    c.Field("transformModified", &T::transformModified, Public);
}

OBJRT_REGISTER(VantaEngine::Animator, "VantaEngine", "Animator")
{
    using T = VantaEngine::Animator;
    using objrt::Ref;
    using System::String;
    c.Sealed();
    c.Method("StringToHash", &T::StringToHash, Public | Static);
    c.Method("SetBool", &T::SetBool, Public);
    c.Method("SetTrigger", &T::SetTrigger, Public);
    c.Method("ResetTrigger", &T::ResetTrigger, Public);
    c.Method("SetBoolString", &T::SetBoolString, Private);
    c.Method("SetTriggerString", &T::SetTriggerString, Private);
    c.Method("ResetTriggerString", &T::ResetTriggerString, Private);
    c.Method("GetCurrentAnimatorStateInfo", &T::GetCurrentAnimatorStateInfo, Public);
    // The getter is nullptr, so scripts can set the speed but not read it.
    c.Property("speed", nullptr, &T::set_speed, Public);
    // CrossFade has four overloads: three take the state as text and one takes its hash. The casts
    // pick one for each line, and without them the member pointer would be ambiguous.
    c.Method("CrossFade", static_cast<void (T::*)(Ref<String>, float)>(&T::CrossFade), Public);
    c.Method("CrossFade", static_cast<void (T::*)(Ref<String>, float, int32_t)>(&T::CrossFade), Public);
    c.Method("CrossFade", static_cast<void (T::*)(Ref<String>, float, int32_t, float)>(&T::CrossFade), Public);
    c.Method("CrossFade", static_cast<void (T::*)(int32_t, float, int32_t, float)>(&T::CrossFade), Public);
    // The two forms of Play differ only in the first parameter, text or hash, so the casts must
    // spell it out.
    c.Method("Play", static_cast<void (T::*)(Ref<String>, int32_t, float)>(&T::Play), Public);
    c.Method("Play", static_cast<void (T::*)(int32_t, int32_t, float)>(&T::Play), Public);
    c.Method("StopPlayback", &T::StopPlayback, Public);
    // Unlike speed, this property has both accessors, so a script can read the controller and put
    // it back later.
    c.Property("runtimeAnimatorController", &T::get_runtimeAnimatorController, &T::set_runtimeAnimatorController,
               Public);
}
