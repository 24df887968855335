/*
 * Serves two kinds of object with one script, and the Camera component tells them apart. The start
 * and per-frame methods do their work only where that component is found, while the collision and
 * trigger callbacks log for whatever object they are called on. A tap passes through a chain of
 * tests, each of which ends the method when it fails.
 */
#include "game/demo/PhysicsDemo.h"

#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Renderer.h"
#include "api/services/Debug.h"
#include "api/services/Input.h"

#include <limits>
#include <string>

namespace game
{
using System::String;

void PhysicsDemo::Start()
{
    if (!VantaEngine::Object::op_Implicit(get_gameObject()->GetComponent<VantaEngine::Camera>()))
        return;
    objrt::Ref<VantaEngine::Physics::Colliders> found =
        VantaEngine::Physics::OverlapSphere(VantaEngine::Vector3{0.0f, 0.0f, 0.0f}, 3.0f, -1);
    // A null result counts as 0, so the line is logged even when no array comes back.
    const int count = found ? found->Length() : 0;
    VantaEngine::Debug::Log(String::NewUtf8(("OverlapSphere found " + std::to_string(count)).c_str()));
}

void PhysicsDemo::OnCollisionEnter(objrt::Ref<VantaEngine::Collision> collision)
{
    // A null collision and a collision without a live object both end up as "nothing".
    objrt::Ref<VantaEngine::GameObject> other = collision ? collision->get_gameObject() : nullptr;
    const std::string name = VantaEngine::Object::op_Implicit(other) ? other->get_name()->ToUtf8() : "nothing";
    VantaEngine::Debug::Log(String::NewUtf8(("OnCollisionEnter " + name).c_str()));
}

void PhysicsDemo::OnTriggerEnter(objrt::Ref<VantaEngine::Collider> other)
{
    const std::string name =
        VantaEngine::Object::op_Implicit(other) ? other->get_gameObject()->get_name()->ToUtf8() : "nothing";
    VantaEngine::Debug::Log(String::NewUtf8(("OnTriggerEnter " + name).c_str()));
}

void PhysicsDemo::Update()
{
    // Tested first, so the camera is looked up only on frames where button 0 goes down.
    if (!VantaEngine::Input::GetMouseButtonDown(0))
        return;
    objrt::Ref<VantaEngine::Camera> camera = get_gameObject()->GetComponent<VantaEngine::Camera>();
    if (!VantaEngine::Object::op_Implicit(camera))
        return;
    VantaEngine::Ray ray = camera->ScreenPointToRay(VantaEngine::Input::get_mousePosition());
    VantaEngine::RaycastHit hit{};
    // Bits 0 and 8 make 1 + 256 = 257. A collider on another layer, say 3, does not stop the ray,
    // even when it is nearer than the one tapped.
    constexpr int32_t kGroundAndRed = (1 << 0) | (1 << 8);
    if (!VantaEngine::Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(), kGroundAndRed))
        return;
    objrt::Ref<VantaEngine::Collider> collider = hit.get_collider();
    if (!VantaEngine::Object::op_Implicit(collider))
        return;
    const std::string name = collider->get_gameObject()->get_name()->ToUtf8();
    VantaEngine::Debug::Log(String::NewUtf8(("Tapped " + name).c_str()));
    // The tap has been logged by now whatever was hit; the exact, case-sensitive name decides only
    // whether the colour changes.
    if (name != "Red")
        return;
    objrt::Ref<VantaEngine::Renderer> renderer = collider->get_renderer();
    if (VantaEngine::Object::op_Implicit(renderer))
        renderer->get_material()->set_color(VantaEngine::Color{1.0f, 1.0f, 0.0f, 1.0f});
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PhysicsDemo, "", "PhysicsDemo")
{
    using T = game::PhysicsDemo;
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnCollisionEnter", &T::OnCollisionEnter, Private);
    c.Method("OnTriggerEnter", &T::OnTriggerEnter, Private);
}
