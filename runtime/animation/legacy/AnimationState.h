#pragma once
// One clip played by a legacy Animation component: its time and wrapped time, speed,
// weight and weight fade, layer, wrap mode and the flags saying whether it plays, fades,
// stops or is removed. The component owns its states; main thread only.
#include "runtime/animation/AnimationClip.h"
#include "runtime/objects/ScriptingHandles.h"

#include <cstdint>
#include <string>

class Animation;

// Wrap modes as scripts name them; any other value is invalid.
enum AnimationWrapMode
{
    kWrapDefault = 0,
    kWrapOnce = 1, // also Clamp
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,
};

// The time mapped into [start, end) by the wrap mode, in single precision.
float WrapAnimationTime(float t, float start, float end, int mode);

class AnimationState
{
public:
    enum Flags : uint32_t
    {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFaded = 0x4,
        kRemoveWhenStopped = 0x8,
        kOwnsCurves = 0x10,
        kEndFadeStarted = 0x20,
        kRemoveNow = 0x40,
        kHasEvents = 0x80,
        kIsClone = 0x100,
        kCursorResync = 0x200,
        kCursorNotFound = 0x400,
        kCursorParked = 0x600,
        kCursorMask = 0x600,
    };
    enum DirtyBits
    {
        kDirtyRebind = 1,
        kDirtyResort = 2,
    };

    AnimationState() = default;
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double currentTime, int wrapMode, bool isClone);

    // Enabling a state that did not play takes the current game time as its last update
    // time, so that its time does not jump.
    void SetEnabled(bool on);
    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    void SetWeightImmediate(float weight, bool stopWhenFaded);
    void SetEndFadeLength(float length) { m_EndFadeLength = length; }
    void SetTime(float t);
    void SetSpeed(float s);
    void SetWrapMode(int mode);
    void SetLayer(int layer)
    {
        m_Layer = layer;
        m_Dirty |= kDirtyResort;
    }
    void Stop();
    // Moves the weight by the fade; 1 when the fade ended and stopped the state.
    int UpdateFading(float dt, bool forceEnd);
    // The per-frame advance; 1 when a fade stopped the state in this call.
    int UpdateAnimationState(double gameTime, Animation& owner);

    // Fires the clip's events up to the limit (Algorithms of the event dispatch); 1 when
    // the limit (or the last event) was reached, 0 when a handler interrupted.
    int FireEvents(float limit, bool forward, Animation& owner, float lapBase, double lapStart, bool reversed);

    // The clip changed (true) or went away (false).
    void OnClipChanged(bool present);

    const std::string& GetName() const { return m_Name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }
    float GetWeight() const { return m_Weight; }
    void SetWeightRaw(float weight) { m_Weight = weight; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrappedTimeRaw(float t) { m_WrappedTime = t; }
    float& WrappedTimeRef() { return m_WrappedTime; }
    double GetTime() const { return m_Time; }
    float GetSpeed() const { return m_Speed; }
    int GetLayer() const { return m_Layer; }
    int GetWrapMode() const { return m_WrapMode; }
    float GetStopTime() const { return m_StopTime; }
    float GetClipStart() const { return m_ClipStart; }
    float GetClipEnd() const { return m_ClipEnd; }
    float GetLength() const { return m_ClipEnd; }
    uint32_t GetFlags() const { return m_Flags; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) == flag; }
    void SetFlag(uint32_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    int TakeDirty()
    {
        const int dirty = m_Dirty;
        m_Dirty = 0;
        return dirty;
    }
    void ClearDirty() { m_Dirty = 0; }
    int GetEventCursor() const { return m_EventCursor; }
    float& StopWrappedTime() { return m_StopWrappedTime; }
    float& SavedWeight() { return m_SavedWeight; }
    double GetLastUpdateTime() const { return m_LastUpdateTime; }

    // This state's curve for each bound curve of the component (null entries where the
    // clip has none); owned unless the state is a fresh clone.
    void** GetCurveTable() const { return m_Curves; }
    void SetCurveTable(void** table, bool owned);

    // The script wrapper kept while the state lives; its native pointer is cleared when
    // the state goes away (through the hook the scripting layer installs).
    ScriptingGCHandle GetScriptHandle() const { return m_ScriptHandle; }
    void SetScriptHandle(ScriptingGCHandle handle) { m_ScriptHandle = handle; }
    using WrapperReleaser = void (*)(ScriptingGCHandle handle);
    static void SetWrapperReleaser(WrapperReleaser releaser);

private:
    void RequestResync() { m_Flags = (m_Flags & ~kCursorMask) | kCursorResync; }
    void ReadClipRange();
    void FreeCurveTable();
    void ReleaseScriptWrapper();

    ScriptingGCHandle m_ScriptHandle = 0;
    void** m_Curves = nullptr;
    float m_Weight = 0;
    float m_WrappedTime = 0;
    double m_Time = 0;
    double m_LastUpdateTime = 0;
    int m_Layer = 0;
    float m_Speed = 1;
    float m_StopTime = 0;
    float m_EndFadeLength = 0;
    float m_TargetWeight = 0;
    uint32_t m_Flags = 0;
    int m_EventCursor = -1;
    int m_Dirty = 0;
    int m_WrapMode = 0;
    float m_FadeSpeed = 0;
    float m_StopWrappedTime = 0;
    float m_SavedWeight = 0;
    float m_ClipStart = 0;
    float m_ClipEnd = 0;
    AnimationClip* m_Clip = nullptr;
    ClipUserNode m_ClipUser;
    std::string m_Name;
    std::string m_ParentName;
};
