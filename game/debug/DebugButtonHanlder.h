#pragma once
// The debug button and the global debug-mode flag the boot scene reads. Every click
// shows the frame-rate and memory overlay and opens or closes the cheat menu; while
// debug mode is off the clicks also count, and the m_maxClickCount-th sets the flag and
// raises OnDebugModeOn. The cheat menu's "disable debug" entry switches it off again
// (OnDebugModeOff).
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class UILabel;

class DebugButtonHanlder : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DebugButtonHanlder, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        objrt::Bool m_isDebugMode;
        objrt::Ref<UlviAction> OnDebugModeOn;
        objrt::Ref<UlviAction> OnDebugModeOff;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DebugButtonHanlder>(); }

    int32_t m_maxClickCount;
    int32_t m_clickCount;

    void ctor();
    static bool get_IsDebugMode() { return S().m_isDebugMode; }
    static void add_OnDebugModeOn(objrt::Ref<UlviAction> handler);
    static void remove_OnDebugModeOn(objrt::Ref<UlviAction> handler);
    static void add_OnDebugModeOff(objrt::Ref<UlviAction> handler);
    static void remove_OnDebugModeOff(objrt::Ref<UlviAction> handler);

    void Awake() {}
    void OnEnable();
    void OnDisable();
    void DebugButtonClicked();
    // Clears the counter and the flag, destroys the overlay and raises OnDebugModeOff.
    void OnDisableDebug(Args);

    // Not for callers: kept for the registration.
    objrt::Ref<UlviAction> m_disableHandler;
};

// The overlay "Persistent/UIDebugInfo": while debug mode is on, the process's memory
// and the mean frame rate over m_updateInterval seconds of scaled time.
class UIDebugInfo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIDebugInfo, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_labelMem;
    objrt::Ref<UILabel> m_labelFPS;
    float m_updateInterval;
    float m_accum;
    int32_t m_frames;
    float m_timeLeft;

    void ctor();
    void Update();
    void ShowMemory();
    void ShowFPS();
    static float GetUsedMemMB();
};
}
