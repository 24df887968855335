#include "game/demo/JointsDemo.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"

#include <cstdio>
#include <string>

namespace game
{
using System::String;

void JointsDemo::Update()
{
    const float step = VantaEngine::Time::get_deltaTime();
    m_Elapsed += step;
    objrt::Ref<VantaEngine::CharacterController> controller =
        get_gameObject()->GetComponent<VantaEngine::CharacterController>();
    if (VantaEngine::Object::op_Implicit(controller))
    {
        m_FallSpeed = controller->get_isGrounded() ? -1.0f : m_FallSpeed - 9.81f * step;
        controller->Move(VantaEngine::Vector3{2.0f * step, m_FallSpeed * step, 0.0f});
        if (!m_Grounded && controller->get_isGrounded())
        {
            m_Grounded = true;
            VantaEngine::Debug::Log(String::NewUtf8("Grounded True"));
        }
        return;
    }
    if (m_Reported || m_Elapsed < 4.0f)
        return;
    // One look at the name: only the cart reports its height.
    m_Reported = true;
    if (get_gameObject()->get_name()->ToUtf8() != "Cart")
        return;
    char text[64];
    std::snprintf(text, sizeof(text), "Cart height %.3f", get_transform()->get_position().y);
    VantaEngine::Debug::Log(String::NewUtf8(text));
}

void JointsDemo::OnControllerColliderHit(objrt::Ref<VantaEngine::ControllerColliderHit> hit)
{
    objrt::Ref<VantaEngine::GameObject> other = hit ? hit->get_gameObject() : nullptr;
    if (m_HitWall || !VantaEngine::Object::op_Implicit(other) || other->get_name()->ToUtf8() != "Wall")
        return;
    m_HitWall = true;
    VantaEngine::Debug::Log(String::NewUtf8("OnControllerColliderHit Wall"));
}

void JointsDemo::OnJointBreak(float)
{
    VantaEngine::Debug::Log(String::NewUtf8("OnJointBreak"));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::JointsDemo, "", "JointsDemo")
{
    using T = game::JointsDemo;
    c.Field("m_FallSpeed", &T::m_FallSpeed, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Elapsed", &T::m_Elapsed, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Grounded", &T::m_Grounded, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_HitWall", &T::m_HitWall, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Reported", &T::m_Reported, static_cast<uint16_t>(Private | NotSerialized));
    c.Method("Update", &T::Update, Private);
    c.Method("OnControllerColliderHit", &T::OnControllerColliderHit, Private);
    c.Method("OnJointBreak", &T::OnJointBreak, Private);
}
