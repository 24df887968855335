#pragma once
// The mouse messages of script components: once a frame, for each camera under
// the pointer, finds the GUI element, the 3D collider and the 2D collider under
// it and sends "OnMouseDown", "OnMouseDrag", "OnMouseUpAsButton", "OnMouseUp",
// "OnMouseExit", "OnMouseEnter" and "OnMouseOver" to their objects. Nothing is
// allocated in a steady frame.
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Physics2D.h"
#include "objrt/array.h"
#include "objrt/register.h"

namespace VantaEngine
{
class SendMouseEvents : public System::Object
{
    OBJRT_CLASS(SendMouseEvents, System::Object)

public:
    struct HitInfo
    {
        objrt::Ref<GameObject> target;
        objrt::Ref<Camera> camera;

        void SendMessage(objrt::Ref<System::String> name);
        static bool Compare(const HitInfo& lhs, const HitInfo& rhs);
        explicit operator bool() const;
    };
    static constexpr int32_t m_HitIndexGUI = 0;
    static constexpr int32_t m_HitIndexPhysics3D = 1;
    static constexpr int32_t m_HitIndexPhysics2D = 2;

    struct Statics
    {
        objrt::Ref<objrt::Array<HitInfo>> m_LastHit;
        objrt::Ref<objrt::Array<HitInfo>> m_MouseDownHit;
        objrt::Ref<objrt::Array<HitInfo>> m_CurrentHit;
        objrt::Ref<objrt::Array<objrt::Ref<Camera>>> m_Cameras;
        // The message names, made once.
        objrt::Ref<objrt::Array<objrt::Ref<System::String>>> m_Names;
        // The 2D query's one-hit buffer.
        objrt::Ref<objrt::Array<RaycastHit2D>> m_MouseRayHits2D;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<SendMouseEvents>(); }

    static void DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras);
    static void SendEvents(int32_t i, HitInfo hit);
};
}
