/*
 * Turns the pointer's position and the left button's state into mouse messages for the objects
 * under it. DoSendMouseEvents fills three slots, one each for GUI, 3D and 2D hits, by going
 * through the cameras, then hands each slot to SendEvents. SendEvents compares the slot with two
 * static arrays that outlive the frame, the last hit and the object pressed on, to decide which
 * messages are due. The three slots are independent, so one frame can send messages to a GUI
 * element, a 3D object and a 2D object.
 */
#include "api/SendMouseEvents.h"

#include "api/GUIElements.h"
#include "api/Physics.h"
#include "api/services/Input.h"
#include "api/values/Mathf.h"
#include "objrt/exceptions.h"

#include <cmath>
#include <limits>

namespace VantaEngine
{
using objrt::Ref;

namespace
{
// These values index both kMessageNames and the m_Names array built from it, so the order here and
// in the table must match.
enum Message
{
    kDown,
    kDrag,
    kUpAsButton,
    kUp,
    kExit,
    kEnter,
    kOver,
    kMessageCount
};
constexpr const char* kMessageNames[kMessageCount] = {"OnMouseDown", "OnMouseDrag",  "OnMouseUpAsButton", "OnMouseUp",
                                                      "OnMouseExit", "OnMouseEnter", "OnMouseOver"};
// Layer 2, "Ignore Raycast", is never hit.
constexpr int32_t kIgnoreRaycastBit = 4;

bool Same(const Ref<Object>& a, const Ref<Object>& b)
{
    return VantaEngine::Object::op_Equality(a, b);
}
}

// The hit arrays have one element per m_HitIndex constant. m_Cameras stays null here, and
// DoSendMouseEvents creates it once the camera count is known.
void SendMouseEvents::Statics::Init(Statics& s)
{
    s.m_LastHit = objrt::Array<HitInfo>::New(3);
    s.m_MouseDownHit = objrt::Array<HitInfo>::New(3);
    s.m_CurrentHit = objrt::Array<HitInfo>::New(3);
    s.m_Names = objrt::Array<Ref<System::String>>::New(kMessageCount);
    s.m_MouseRayHits2D = objrt::Array<RaycastHit2D>::New(1);
    for (int32_t i = 0; i < kMessageCount; ++i)
        (*s.m_Names)[i] = System::String::NewUtf8(kMessageNames[i]);
}

void SendMouseEvents::HitInfo::SendMessage(Ref<System::String> name)
{
    // Callers test the hit with operator bool first, so this only fires for a HitInfo used without
    // that test.
    if (!target)
        objrt::ThrowNullReference();
    target->SendMessage(name, nullptr, SendMessageOptions::DontRequireReceiver);
}

// The camera counts too: the same object seen through another camera is a different hit, and the
// change produces an exit and an enter.
bool SendMouseEvents::HitInfo::Compare(const HitInfo& lhs, const HitInfo& rhs)
{
    return Same(lhs.target, rhs.target) && Same(lhs.camera, rhs.camera);
}

// A hit needs both parts, so a slot whose target or camera tests false counts as empty and gets no
// messages.
SendMouseEvents::HitInfo::operator bool() const
{
    return VantaEngine::Object::op_Implicit(target) && VantaEngine::Object::op_Implicit(camera);
}

void SendMouseEvents::DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras)
{
    Statics& s = S();
    const Vector3 p = Input::get_mousePosition();
    const int32_t n = Camera::get_allCamerasCount();
    // The array is replaced only when the number of cameras changes, and is otherwise refilled in
    // place.
    if (!s.m_Cameras || s.m_Cameras->Length() != n)
        s.m_Cameras = objrt::Array<Ref<Camera>>::New(n);
    const int32_t count = Camera::GetAllCameras(s.m_Cameras);
    HitInfo* current = s.m_CurrentHit->Data();
    for (int32_t i = 0; i < 3; ++i)
        current[i] = HitInfo();

    // When the mouse is already used, no camera is searched and the slots stay empty. SendEvents
    // still runs below, so objects that were hovered get their OnMouseExit and a release still
    // reaches the pressed object.
    if (mouseUsed == 0)
    {
        for (int32_t k = 0; k < count && k < s.m_Cameras->Length(); ++k)
        {
            Ref<Camera> c = (*s.m_Cameras)[k];
            if (!VantaEngine::Object::op_Implicit(c))
                continue;
            if (skipRTCameras != 0 && VantaEngine::Object::op_Implicit(c->get_targetTexture()))
                continue;
            if (!c->get_pixelRect().Contains(p))
                continue;
            Ref<GUILayer> layer = c->GetComponent<GUILayer>();
            if (VantaEngine::Object::op_Implicit(layer))
            {
                // Later cameras overwrite earlier ones. A camera with a GUI layer but no element
                // under the pointer empties the slot, while one without a layer leaves it alone.
                Ref<GUIElement> e = layer->HitTest(p);
                if (VantaEngine::Object::op_Implicit(e))
                    current[m_HitIndexGUI] = HitInfo{e->get_gameObject(), c};
                else
                    current[m_HitIndexGUI] = HitInfo();
            }
            // Placed after the GUI test, so an event mask of zero turns off only the collider
            // queries for this camera.
            if (c->get_eventMask() == 0)
                continue;
            const Ray ray = c->ScreenPointToRay(p);
            // Stretches the clip range along the ray: with planes at 0.5 and 100.5 and a z of
            // -0.5, 100 / -0.5 gives 200 after fabs. A z near zero would blow up the division, so
            // the distance becomes infinite instead.
            const float dz = ray.get_direction().z;
            const float distance = Mathf::Approximately(0.0f, dz)
                                       ? std::numeric_limits<float>::infinity()
                                       : std::fabs((c->get_farClipPlane() - c->get_nearClipPlane()) / dz);
            const int32_t mask = c->get_cullingMask() & c->get_eventMask() & ~kIgnoreRaycastBit;
            const CameraClearFlags flags = c->get_clearFlags();
            // A camera that clears to a skybox or colour paints over what earlier cameras drew, so
            // its miss drops their hit. With other clear flags the earlier hit stays.
            const bool clears = flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor;
            RaycastHit hit{};
            if (Physics::Raycast(ray, hit, distance + 1.0f, mask))
            {
                // The rigid body's object takes the messages of its colliders.
                Ref<Rigidbody> body = hit.get_rigidbody();
                Ref<Component> owner = VantaEngine::Object::op_Implicit(body) ? Ref<Component>(body)
                                                                               : Ref<Component>(hit.get_collider());
                current[m_HitIndexPhysics3D] = HitInfo{owner->get_gameObject(), c};
            }
            else if (clears)
                current[m_HitIndexPhysics3D] = HitInfo();
            // The buffer holds one element, so the result is 0 or 1 and the first hit is the only
            // one seen.
            const int32_t k2 = Physics2D::GetRayIntersectionNonAlloc(ray, s.m_MouseRayHits2D, distance, mask);
            if (k2 == 1)
            {
                RaycastHit2D& h = (*s.m_MouseRayHits2D)[0];
                Ref<Rigidbody2D> body = h.get_rigidbody();
                Ref<Component> owner = VantaEngine::Object::op_Implicit(body) ? Ref<Component>(body)
                                                                               : Ref<Component>(h.get_collider());
                current[m_HitIndexPhysics2D] = HitInfo{owner->get_gameObject(), c};
            }
            else if (clears)
            {
                current[m_HitIndexPhysics2D] = HitInfo();
            }
        }
    }
    for (int32_t i = 0; i < 3; ++i)
        SendEvents(i, current[i]);
}

// Takes the hit by value, so the caller's slot stays unchanged. Button messages go out before the
// hover messages.
void SendMouseEvents::SendEvents(int32_t i, HitInfo hit)
{
    Statics& s = S();
    const bool down = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    Ref<System::String>* names = s.m_Names->Data();
    HitInfo& downHit = s.m_MouseDownHit->Data()[i];
    // Tested before held, so the frame of the press sends OnMouseDown without an OnMouseDrag.
    if (down)
    {
        if (hit)
        {
            downHit = hit;
            downHit.SendMessage(names[kDown]);
        }
    }
    else if (held)
    {
        // Drag goes to the object pressed on, even when the pointer has since moved off it.
        if (downHit)
            downHit.SendMessage(names[kDrag]);
    }
    else if (downHit)
    {
        // OnMouseUpAsButton needs the release over the same object and camera as the press, and
        // comes before OnMouseUp, which is sent either way.
        if (HitInfo::Compare(hit, downHit))
            downHit.SendMessage(names[kUpAsButton]);
        downHit.SendMessage(names[kUp]);
        downHit = HitInfo();
    }
    HitInfo& lastHit = s.m_LastHit->Data()[i];
    // Moving from A to B sends A OnMouseExit, then B OnMouseEnter and OnMouseOver. Next frame the
    // hits match and B gets only OnMouseOver. Two empty hits compare equal and send nothing.
    if (!HitInfo::Compare(hit, lastHit))
    {
        if (lastHit)
            lastHit.SendMessage(names[kExit]);
        if (hit)
        {
            hit.SendMessage(names[kEnter]);
            hit.SendMessage(names[kOver]);
        }
    }
    else if (hit)
    {
        hit.SendMessage(names[kOver]);
    }
    // Stored last, because lastHit above refers to this same element and must keep the old value
    // until the exit is sent.
    s.m_LastHit->Data()[i] = hit;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::SendMouseEvents::HitInfo, "", "HitInfo")
{
    using T = VantaEngine::SendMouseEvents::HitInfo;
    c.Nested<VantaEngine::SendMouseEvents>();
    c.Field("target", &T::target, Public);
    c.Field("camera", &T::camera, Public);
}

// The strings are the names the object runtime looks members up by, so renaming a C++ member does
// not change them.
OBJRT_REGISTER(VantaEngine::SendMouseEvents, "VantaEngine", "SendMouseEvents")
{
    using T = VantaEngine::SendMouseEvents;
    c.StaticField("m_LastHit", &T::Statics::m_LastHit, Private);
    c.StaticField("m_MouseDownHit", &T::Statics::m_MouseDownHit, Private);
    c.StaticField("m_CurrentHit", &T::Statics::m_CurrentHit, Private);
    c.StaticField("m_Cameras", &T::Statics::m_Cameras, Private);
    c.StaticField("m_Names", &T::Statics::m_Names, Private);
    c.Method("DoSendMouseEvents", &T::DoSendMouseEvents, Private);
    c.Method("SendEvents", &T::SendEvents, Private);
}
