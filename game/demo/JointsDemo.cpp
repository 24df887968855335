/*
 * Update runs on each object that carries the script and picks a branch every frame: a character
 * controller on the object wins, then the name Tether, and what remains waits for a single timed
 * report. The branches share m_Elapsed as their clock and m_Reported as the mark that an object
 * has nothing more to say. Contact and joint messages come through the two callbacks, outside that
 * choice.
 */
#include "game/demo/JointsDemo.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"

#include <cmath>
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
        // On the ground a steady -1 keeps pressing the controller down, so the next Move still
        // meets the floor. In the air gravity adds up: from rest with a step of 0.02 the speed
        // becomes -0.196 and the move down about 0.004.
        m_FallSpeed = controller->get_isGrounded() ? -1.0f : m_FallSpeed - 9.81f * step;
        controller->Move(VantaEngine::Vector3{2.0f * step, m_FallSpeed * step, 0.0f});
        // Read again because Move has just changed the grounded state; the value used for the fall
        // speed belongs to the move before.
        if (!m_Grounded && controller->get_isGrounded())
        {
            m_Grounded = true;
            VantaEngine::Debug::Log(String::NewUtf8("Grounded True"));
        }
        return;
    }
    // Once the tether has reported, it falls through to the m_Reported test below and stops there.
    if (!m_Reported && get_gameObject()->get_name()->ToUtf8() == "Tether")
    {
        UpdateTether();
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

// Two seconds in the tether is moved 2 along +x; at the next frame (after a step) its
// joint's anchor, 1 above its centre in its own frame, is back within the projection
// distance of the pivot.
void JointsDemo::UpdateTether()
{
    objrt::Ref<VantaEngine::Transform> transform = get_transform();
    if (!m_Moved)
    {
        if (m_Elapsed < 2.0f)
            return;
        m_Moved = true;
        VantaEngine::Vector3 position = transform->get_position();
        position.x += 2.0f;
        transform->set_position(position);
        VantaEngine::Debug::Log(String::NewUtf8("Tether moved"));
        return;
    }
    m_Reported = true;
    // The joint's anchor: 2 above the centre in the cube's own (half-size) frame.
    const VantaEngine::Vector3 anchor = transform->TransformPoint(VantaEngine::Vector3{0.0f, 2.0f, 0.0f});
    // The distance is taken from the pivot at (4.5, 4, 1): an anchor at (4.5, 4.03, 1) logs 0.030.
    const float dx = anchor.x - 4.5f, dy = anchor.y - 4.0f, dz = anchor.z - 1.0f;
    char text[64];
    std::snprintf(text, sizeof(text), "Tether anchor off by %.3f", std::sqrt(dx * dx + dy * dy + dz * dz));
    VantaEngine::Debug::Log(String::NewUtf8(text));
}

// The order of the tests matters: the name is read only once the other object is known to exist.
// m_HitWall keeps later contacts with the wall out of the log.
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

// UpdateTether is not registered, since only Update calls it.
OBJRT_REGISTER(game::JointsDemo, "", "JointsDemo")
{
    using T = game::JointsDemo;
    c.Field("m_FallSpeed", &T::m_FallSpeed, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Elapsed", &T::m_Elapsed, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Grounded", &T::m_Grounded, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_HitWall", &T::m_HitWall, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Reported", &T::m_Reported, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Moved", &T::m_Moved, static_cast<uint16_t>(Private | NotSerialized));
    c.Method("Update", &T::Update, Private);
    c.Method("OnControllerColliderHit", &T::OnControllerColliderHit, Private);
    c.Method("OnJointBreak", &T::OnJointBreak, Private);
}
