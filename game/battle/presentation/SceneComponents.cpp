/*
 * Logs the material of a component's renderer once at start, then registers three scene component
 * classes with the object runtime, giving each its constructor and, for two of them, private
 * methods listed by name.
 */
#include "game/battle/presentation/SceneComponents.h"

#include "api/Material.h"
#include "api/Renderer.h"
#include "game/base/D.h"
#include "objrt/text.h"

#include <string>

namespace game
{
using objrt::Ref;

void UserTest::Start()
{
    Ref<VantaEngine::Renderer> renderer = GetComponent<VantaEngine::Renderer>();
    // A missing renderer gives a null material here, so the line below logs "null" instead of
    // dereferencing it.
    Ref<VantaEngine::Material> material = renderer ? renderer->get_material() : nullptr;
    const std::string shown = material ? objrt::ToUtf8(material->ToString()) : std::string("null");
    D::Warn(System::String::NewUtf8(("~~~~~~renderer.material is " + shown).c_str()), false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UserTest, "", "UserTest")
{
    using T = game::UserTest;
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::CustomGizmos, "", "CustomGizmos")
{
    using T = game::CustomGizmos;
    c.Ctor(&T::ctor);
    c.Method("OnDrawGizmos", &T::OnDrawGizmos, Private);
    c.Method("OnDrawGizmosSelected", &T::OnDrawGizmosSelected, Private);
}

OBJRT_REGISTER(game::ImmersiveModeEnabler, "", "ImmersiveModeEnabler")
{
    // Only the constructor is registered, so this table lists no methods by name.
    c.Ctor(&game::ImmersiveModeEnabler::ctor);
}
