#pragma once
// VantaEngine.Animator and what it hands back: the controller classes, the state,
// transition and clip records of a layer. Members that touch the engine forward to
// the animator's internal calls; the script side hashes state names and supplies the
// overloads' default layer and time.
#include "api/Animation.h"
#include "api/Behaviours.h"
#include "api/VantaObject.h"
#include "objrt/prelude.h"

#include <cstdint>
#include <limits>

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
