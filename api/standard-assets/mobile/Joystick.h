#pragma once
// The on-screen joystick: a GUITexture that works as a thumb stick whose knob follows
// the finger, or, as a touch pad, as an invisible area that measures the finger's travel
// from where it went down. Each joystick owns at most one finger; the one that takes a
// finger tells every other joystick to let go of it.
#include "api/Behaviours.h"
#include "api/GUIElements.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "objrt/array.h"
#include "objrt/prelude.h"

namespace standard_assets
{
// How far the knob's lower-left corner may travel.
class Boundary : public System::Object
{
    OBJRT_CLASS(Boundary, System::Object)

public:
    VantaEngine::Vector2 min;
    VantaEngine::Vector2 max;

    void ctor()
    {
        System::Object::ctor();
        min = VantaEngine::Vector2(0.0f, 0.0f);
        max = VantaEngine::Vector2(0.0f, 0.0f);
    }
};

class Joystick : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Joystick, VantaEngine::RiziBehaviour)

public:
    static constexpr float kTapTimeDelta = 0.3f;
    struct Statics
    {
        objrt::Ref<objrt::Array<objrt::Ref<Joystick>>> joysticks;
        bool enumeratedJoysticks = false;
        float tapTimeDelta = kTapTimeDelta;
        static void Init(Statics& s) { s.tapTimeDelta = kTapTimeDelta; }
    };
    static Statics& S() { return objrt::StaticsOf<Joystick>(); }

    bool touchPad;
    VantaEngine::Rect touchZone;
    VantaEngine::Vector2 deadZone;
    bool normalize;
    VantaEngine::Vector2 position;
    int32_t tapCount;

    int32_t lastFingerId;
    float tapTimeWindow;
    VantaEngine::Vector2 fingerDownPos;
    objrt::Ref<VantaEngine::GUITexture> gui;
    VantaEngine::Rect defaultRect;
    objrt::Ref<Boundary> guiBoundary;
    VantaEngine::Vector2 guiTouchOffset;
    VantaEngine::Vector2 guiCenter;

    void ctor();
    // The virtual operations, in slot order.
    virtual void Start();
    virtual void Disable();
    virtual void ResetJoystick();
    virtual bool IsFingerDown();
    virtual void LatchedFinger(int32_t fingerId);
    virtual void Update();

    // Forgets the shared list of joysticks (tests start from a clean scene).
    static void ForgetJoysticks();
};
} // namespace standard_assets
