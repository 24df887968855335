/*
 * Turns 2D physics results into log lines by two routes: contacts arrive through the collision
 * callback, while the ray cast is made from the per-frame update. Both get their text from one
 * name helper, which puts a word in place of a missing object. A flag shared between frames keeps
 * the cast to a single run.
 */
#include "game/demo/Physics2DDemo.h"

#include "api/GameObject.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"

#include <limits>
#include <string>

namespace game
{
using System::String;

namespace
{
std::string NameOf(const objrt::Ref<VantaEngine::GameObject>& gameObject)
{
    return VantaEngine::Object::op_Implicit(gameObject) ? gameObject->get_name()->ToUtf8() : "nothing";
}
}

void Physics2DDemo::OnCollisionEnter2D(objrt::Ref<VantaEngine::Collision2D> collision)
{
    if (!collision)
        return;
    VantaEngine::Debug::Log(String::NewUtf8(("OnCollisionEnter2D " + NameOf(collision->get_gameObject())).c_str()));
}

void Physics2DDemo::Update()
{
    if (m_RayCast || VantaEngine::Time::get_time() < 3.0f)
        return;
    // Set before the cast, so a miss uses up the one attempt too.
    m_RayCast = true;
    // Infinite distance and mask -1, with all bits set, limit neither range nor layers.
    VantaEngine::RaycastHit2D hit = VantaEngine::Physics2D::Raycast(
        VantaEngine::Vector2{0.0f, 5.0f}, VantaEngine::Vector2{0.0f, -1.0f}, std::numeric_limits<float>::infinity(), -1);
    objrt::Ref<VantaEngine::Collider2D> collider = hit.get_collider();
    const std::string name = VantaEngine::Object::op_Implicit(collider) ? NameOf(collider->get_gameObject()) : "nothing";
    VantaEngine::Debug::Log(String::NewUtf8(("Raycast hit " + name).c_str()));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Physics2DDemo, "", "Physics2DDemo")
{
    using T = game::Physics2DDemo;
    c.Field("m_RayCast", &T::m_RayCast, Private | NotSerialized);
    c.Method("OnCollisionEnter2D", &T::OnCollisionEnter2D, Private);
    c.Method("Update", &T::Update, Private);
}
