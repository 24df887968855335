/*
 * Implements and registers the components and scriptable objects that the game-object tests look
 * up, message and destroy. Methods report through RecordScriptCall, while LightTinter also keeps
 * what it found in its fields. Several classes have empty bodies and matter only for their place
 * in the hierarchy or for the interfaces and attributes declared at registration.
 */
#include "api/tests/GameObjectTestScripts.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/tests/BehaviourTestScripts.h"
#include "objrt/type.h"

#include <string>

namespace api_test
{
void Mover::Ping()
{
    RecordScriptCall(this, "Ping");
}

void Mover::Tick()
{
    RecordScriptCall(this, "Tick");
}

void Mover::TickWith(int32_t)
{
    RecordScriptCall(this, "TickWith");
}

void Mover::TakesDouble(double value)
{
    // A message argument of 2 arrives as a double and is recorded as "Mover.TakesDouble 2.000000".
    RecordScriptCall(this, ("TakesDouble " + std::to_string(value)).c_str());
}

// Each route to the camera and light fills its own field, so the results can be compared
// afterwards.
void LightTinter::Start()
{
    m_CameraByType = GetComponent<VantaEngine::Camera>();
    m_Camera = get_camera();
    m_GameObjectCamera = get_gameObject()->get_camera();
    m_Light = get_light();
    m_GameObjectLight = get_gameObject()->get_light();
    // Colour and intensity must be read before the setters below, or the "before" fields would
    // hold the new values.
    m_ColorBefore = m_GameObjectLight->get_color();
    m_IntensityBefore = m_GameObjectLight->get_intensity();
    m_GameObjectLight->set_color(VantaEngine::Color(1.0f, 0.5f, 0.25f, 1.0f));
    m_GameObjectLight->set_intensity(m_IntensityBefore * 2.0f);
    // Recorded last: the entry means that every lookup and setter above completed without
    // throwing.
    RecordScriptCall(this, "Start");
}

void Health::Damage()
{
    RecordScriptCall(this, "Damage");
}

void Health::Ping()
{
    RecordScriptCall(this, "Ping");
}

void Armor::Damage()
{
    RecordScriptCall(this, "Damage");
}

void Settings::ctor()
{
    // ctor is an ordinary method, so the base one must be called explicitly; the entry follows
    // once the base part is set up.
    VantaEngine::ScriptableObject::ctor();
    RecordScriptCall(this, "ctor");
}

void SelfDestroyingReceiver::Ping()
{
    RecordScriptCall(this, "Ping");
    // The receiver goes away while its message is still being delivered, so nothing after this
    // line may use the component.
    VantaEngine::Object::DestroyImmediate(get_gameObject());
}

void ChildDestroyingReceiver::Ping()
{
    RecordScriptCall(this, "Ping");
    // Needs at least one child. The sender may be walking the same hierarchy while that child
    // disappears.
    VantaEngine::Object::DestroyImmediate(get_transform()->GetChild(0)->get_gameObject());
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(api_test::IDamageable, "ApiTests", "IDamageable")
{
    c.Method("Damage", &api_test::IDamageable::Damage, Public | Virtual | Abstract);
}

OBJRT_REGISTER(api_test::Mover, "ApiTests", "Mover")
{
    using T = api_test::Mover;
    c.Method("Ping", &T::Ping, Public);
    c.Method("Tick", &T::Tick, Private);
    c.Method("TickWith", &T::TickWith, Private);
    c.Method("TakesDouble", &T::TakesDouble, Public);
}

OBJRT_REGISTER(api_test::LightTinter, "ApiTests", "LightTinter")
{
    c.Method("Start", &api_test::LightTinter::Start, Private);
}

OBJRT_REGISTER(api_test::FastMover, "ApiTests", "FastMover") {}

OBJRT_REGISTER(api_test::Health, "ApiTests", "Health")
{
    using T = api_test::Health;
    // The C++ base class is not enough for the runtime: this call makes Health found by a search
    // for IDamageable.
    c.Implements<api_test::IDamageable>();
    c.Method("Damage", &T::Damage, Public | Virtual);
    c.Method("Ping", &T::Ping, Public);
}

OBJRT_REGISTER(api_test::Armor, "ApiTests", "Armor")
{
    using T = api_test::Armor;
    c.Implements<api_test::IDamageable>();
    c.Method("Damage", &T::Damage, Public | Virtual);
}

OBJRT_REGISTER(api_test::SelfDestroyingReceiver, "ApiTests", "SelfDestroyingReceiver")
{
    c.Method("Ping", &api_test::SelfDestroyingReceiver::Ping, Public);
}

OBJRT_REGISTER(api_test::ChildDestroyingReceiver, "ApiTests", "ChildDestroyingReceiver")
{
    c.Method("Ping", &api_test::ChildDestroyingReceiver::Ping, Public);
}

OBJRT_REGISTER(api_test::Settings, "ApiTests", "Settings")
{
    c.Ctor(&api_test::Settings::ctor);
}

OBJRT_REGISTER(api_test::NeedsHealth, "ApiTests", "NeedsHealth")
{
    // The lambda builds the attribute, naming Health by its type object.
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<api_test::Health>()); });
}

OBJRT_REGISTER(api_test::NeedsArmorToo, "ApiTests", "NeedsArmorToo")
{
    // Names Armor only; the need for Health is declared on the base class.
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<api_test::Armor>()); });
}

OBJRT_REGISTER(api_test::Unique, "ApiTests", "Unique")
{
    c.ClassAttr<VantaEngine::DisallowMultipleComponent>();
}

// Carries no attribute itself, so the limit has to come from Unique.
OBJRT_REGISTER(api_test::UniqueChild, "ApiTests", "UniqueChild") {}

OBJRT_REGISTER(api_test::SearchedBase, "ApiTests", "SearchedBase") {}
OBJRT_REGISTER(api_test::SearchedChild, "ApiTests", "SearchedChild") {}
OBJRT_REGISTER(api_test::SearchedSettings, "ApiTests", "SearchedSettings") {}
OBJRT_REGISTER(api_test::LateEngineClass, "ApiTests", "LateEngineClass") {}
OBJRT_REGISTER(api_test::LateEngineChild, "ApiTests", "LateEngineChild") {}
