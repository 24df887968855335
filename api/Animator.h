#pragma once
// VantaEngine.Animator and what it hands back: the controller classes, the state,
// transition and clip records of a layer. Members that touch the engine forward to
// the animator's internal calls; the script side hashes state names and supplies the
// overloads' default layer and time.
#include "api/Animation.h"
#include "api/Behaviours.h"
#include "api/VantaObject.h"
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"
#include "objrt/prelude.h"
#include "runtime/animation/HumanBoneRecords.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace VantaEngine
{
class RuntimeAnimatorController : public Object
{
    OBJRT_CLASS(RuntimeAnimatorController, Object)
};

class AnimatorOverrideController : public RuntimeAnimatorController
{
    OBJRT_CLASS(AnimatorOverrideController, RuntimeAnimatorController)
};

// The current (or next) state of a layer: hashes of its name, path and tag, the time
// as a fraction of the state's length, the length in seconds and the loop flag.
struct AnimatorStateInfo
{
    int32_t m_Name;
    int32_t m_Path;
    float m_NormalizedTime;
    float m_Length;
    int32_t m_Tag;
    int32_t m_Loop;

    // True when the name's hash is the state's name or its path.
    bool IsName(objrt::Ref<System::String> name);
    int32_t get_nameHash() { return m_Path; }
    float get_normalizedTime() { return m_NormalizedTime; }
    float get_length() { return m_Length; }
    int32_t get_tagHash() { return m_Tag; }
    bool IsTag(objrt::Ref<System::String> tag);
    bool get_loop() { return m_Loop != 0; }
};
static_assert(sizeof(AnimatorStateInfo) == 24, "AnimatorStateInfo is the engine's 24-byte record");

struct AnimatorTransitionInfo
{
    int32_t m_Name;
    int32_t m_UserName;
    float m_NormalizedTime;

    bool IsName(objrt::Ref<System::String> name);
    bool IsUserName(objrt::Ref<System::String> name);
    int32_t get_nameHash() { return m_Name; }
    int32_t get_userNameHash() { return m_UserName; }
    float get_normalizedTime() { return m_NormalizedTime; }
};
static_assert(sizeof(AnimatorTransitionInfo) == 12, "AnimatorTransitionInfo is the engine's 12-byte record");

struct AnimationInfo
{
    int32_t m_ClipInstanceID;
    float m_Weight;

    // The clip, null for instance id 0.
    objrt::Ref<AnimationClip> get_clip();
    float get_weight() { return m_Weight; }
    static objrt::Ref<AnimationClip> ClipInstanceToScriptingObject(int32_t instanceID);
};
static_assert(sizeof(AnimationInfo) == 8, "AnimationInfo is the engine's 8-byte record");

// The muscle range of a human bone: minimum, maximum and centre angles per axis, the
// bone's length along its axis, and whether the avatar's defaults apply instead.
struct HumanLimit
{
    Vector3 m_Min;
    Vector3 m_Max;
    Vector3 m_Center;
    float m_AxisLength;
    int32_t m_UseDefaultValues;
};
static_assert(sizeof(HumanLimit) == 44, "HumanLimit is the engine's 44-byte record");

// One entry of a humanoid mapping: the skeleton bone that plays the human body part.
struct HumanBone
{
    objrt::Ref<System::String> m_BoneName;
    objrt::Ref<System::String> m_HumanName;
    HumanLimit limit;

    objrt::Ref<System::String> get_boneName() { return m_BoneName; }
    void set_boneName(objrt::Ref<System::String> value) { m_BoneName = value; }
    objrt::Ref<System::String> get_humanName() { return m_HumanName; }
    void set_humanName(objrt::Ref<System::String> value) { m_HumanName = value; }
};
// Two references, then the limit; the record is sized for the platform's pointers.
static_assert(offsetof(HumanBone, m_HumanName) == sizeof(void*));
static_assert(offsetof(HumanBone, limit) == 2 * sizeof(void*));
static_assert(sizeof(HumanBone) == (2 * sizeof(void*) + sizeof(HumanLimit) + alignof(void*) - 1) / alignof(void*) *
                                       alignof(void*));

// A bone of the skeleton with its rest pose.
struct SkeletonBone
{
    objrt::Ref<System::String> name;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int32_t transformModified;
};
static_assert(offsetof(SkeletonBone, position) == sizeof(void*));
static_assert(offsetof(SkeletonBone, transformModified) == sizeof(void*) + 40);
static_assert(sizeof(SkeletonBone) == (sizeof(void*) + 44 + alignof(void*) - 1) / alignof(void*) * alignof(void*));

// The bones of a call into the engine: every string becomes a NUL-terminated UTF-8
// copy (a null string a null pointer), every other field is copied unchanged. The
// copies belong to this object and are freed with it, after the call.
class NativeBoneRecords
{
public:
    NativeHumanBone Convert(const HumanBone& bone);
    NativeSkeletonBone Convert(const SkeletonBone& bone);
    // A whole array, kept here until this object goes; a null array gives none.
    const std::vector<NativeHumanBone>& ConvertHumanBones(objrt::Ref<objrt::Array<HumanBone>> bones);
    const std::vector<NativeSkeletonBone>& ConvertSkeletonBones(objrt::Ref<objrt::Array<SkeletonBone>> bones);

private:
    const char* Copy(objrt::Ref<System::String> text);

    std::vector<std::unique_ptr<char[]>> m_Strings;
    std::vector<NativeHumanBone> m_HumanBones;
    std::vector<NativeSkeletonBone> m_SkeletonBones;
};

// Back from the engine: new strings from the records' text (null for a null pointer).
HumanBone HumanBoneFromNative(const NativeHumanBone& bone);
SkeletonBone SkeletonBoneFromNative(const NativeSkeletonBone& bone);

class Animator : public Behaviour
{
    OBJRT_CLASS(Animator, Behaviour)

public:
    // The CRC-32 of the name's UTF-8 bytes as a signed integer; null and "" hash to 0.
    static int32_t StringToHash(objrt::Ref<System::String> name);

    void SetBool(objrt::Ref<System::String> name, bool value) { SetBoolString(name, value); }
    void SetTrigger(objrt::Ref<System::String> name) { SetTriggerString(name); }
    void ResetTrigger(objrt::Ref<System::String> name) { ResetTriggerString(name); }
    void SetBoolString(objrt::Ref<System::String> name, bool value);
    void SetTriggerString(objrt::Ref<System::String> name);
    void ResetTriggerString(objrt::Ref<System::String> name);

    // All zeros when the layer does not exist.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);

    void set_speed(float value);

    // Layer -1 is the first layer holding the state; time -infinity leaves a current
    // state untouched and starts any other at 0.
    void CrossFade(objrt::Ref<System::String> stateName, float transitionDuration)
    {
        CrossFade(stateName, transitionDuration, -1, -std::numeric_limits<float>::infinity());
    }
    void CrossFade(objrt::Ref<System::String> stateName, float transitionDuration, int32_t layer)
    {
        CrossFade(stateName, transitionDuration, layer, -std::numeric_limits<float>::infinity());
    }
    void CrossFade(objrt::Ref<System::String> stateName, float transitionDuration, int32_t layer,
                   float normalizedTime)
    {
        CrossFade(StringToHash(stateName), transitionDuration, layer, normalizedTime);
    }
    void CrossFade(int32_t stateNameHash, float transitionDuration, int32_t layer, float normalizedTime);

    void Play(objrt::Ref<System::String> stateName, int32_t layer, float normalizedTime)
    {
        Play(StringToHash(stateName), layer, normalizedTime);
    }
    void Play(int32_t stateNameHash, int32_t layer, float normalizedTime);

    void StopPlayback();

    objrt::Ref<RuntimeAnimatorController> get_runtimeAnimatorController();
    void set_runtimeAnimatorController(objrt::Ref<RuntimeAnimatorController> value);
};
} // namespace VantaEngine
