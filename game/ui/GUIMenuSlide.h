#pragma once
// A menu part that slides into its place from one side of the screen, with a small
// overshoot and settle, or out to that side, through linear local moves of the
// tweening library. The extension slides every menu part below an object at once.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "objrt/coro.h"

namespace System::Collections
{
class Hashtable;
}

namespace game
{
class GUIMenuSlide : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GUIMenuSlide, VantaEngine::RiziBehaviour)

public:
    enum class SlideType : int32_t
    {
        NONE = 0,
        SLIDE_IN = 1,
        SLIDE_OUT = 2,
    };
    enum class Direction : int32_t
    {
        TOP = 0,
        BOTTOM = 1,
        LEFT = 2,
        RIGHT = 3,
    };

    static constexpr float SLIDE_DURATION = 0.25f;
    static constexpr int32_t EASE_TYPE = 21; // linear
    static constexpr float BOUNCE_AMOUNT = 10.0f;

    SlideType m_slideOnStart;
    objrt::Bool m_useWidgetBound;
    VantaEngine::Vector3 m_offset;
    Direction m_directionFrom;
    float m_delay;
    objrt::Bool m_playSound;
    VantaEngine::Vector3 m_localPos;
    objrt::Ref<System::Collections::Hashtable> m_hash;
    objrt::Bool m_initDone;
    SlideType m_slideState;
    objrt::Bool m_isSliding;

    void ctor();
    // Records home and runs the start slide.
    void Start();
    // Ignored before Start and for NONE.
    void DoSlide(SlideType type, float delay);
    void DoSlideIn(float delay) { DoSlide(SlideType::SLIDE_IN, delay); }
    void DoSlideOut(float delay) { DoSlide(SlideType::SLIDE_OUT, delay); }
    // Away from home (the engine's vector inequality).
    bool IsHiding();
    bool IsSliding() { return m_isSliding; }
    // The last move's completion message.
    void OnComplete() { m_isSliding = false; }
    bool CheckCenterInScreen() { return false; }
    Direction get_direction() { return m_directionFrom; }
    void set_direction(Direction value) { m_directionFrom = value; }
};

class GUIMenuSlideExtension : public System::Object
{
    OBJRT_CLASS(GUIMenuSlideExtension, System::Object)

public:
    // Every active slide below the object slides in; the object is activated.
    static void DoSlideIn(objrt::Ref<VantaEngine::GameObject> obj, float delay);
    // Every active slide below the object slides out; with disable the object is
    // deactivated 0.25 s later.
    static void DoSlideOut(objrt::Ref<VantaEngine::GameObject> obj, float delay, bool disable);
    static objrt::Coro DisableObject(objrt::Ref<VantaEngine::GameObject> obj);
    // The first slide found in the object or below it; false without one.
    static bool IsSlideIn(objrt::Ref<VantaEngine::GameObject> obj);
    static bool IsSlideOut(objrt::Ref<VantaEngine::GameObject> obj);
    static bool IsSliding(objrt::Ref<VantaEngine::GameObject> obj);
};
}
