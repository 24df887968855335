/*
 * Thin calls over the engine create, destroy, activate and parent objects, while an undo label and
 * flag live in the class statics. BeginGroup and EndGroup touch only those two values and record
 * nothing with the engine. The registrations at the end bind the methods and statics by name.
 */
#include "game/sprites/sk2dUtil.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

// The label starts as the empty string, the value EndGroup also puts back, so readers need not
// expect null before the first group.
void sk2dUtil::Statics::Init(Statics& s)
{
    s.label = System::String::Empty();
    s.undoEnabled = false;
}

void sk2dUtil::BeginGroup(Ref<System::String> name)
{
    S().undoEnabled = true;
    S().label = name;
}

// Only the label is reset; undoEnabled, which BeginGroup turned on, stays on until set_UndoEnabled
// changes it.
void sk2dUtil::EndGroup()
{
    S().label = System::String::Empty();
}

void sk2dUtil::DestroyImmediate(Ref<VE::Object> obj)
{
    if (static_cast<bool>(obj))
        VE::Object::DestroyImmediate(obj);
}

Ref<VE::GameObject> sk2dUtil::CreateGameObject(Ref<System::String> name)
{
    return objrt::New<VE::GameObject>(name);
}

Ref<VE::Mesh> sk2dUtil::CreateMesh()
{
    return objrt::New<VE::Mesh>();
}

void sk2dUtil::SetActive(Ref<VE::GameObject> go, bool active)
{
    if (go->get_activeSelf() != active)
        go->SetActive(active);
}

void sk2dUtil::SetTransformParent(Ref<VE::Transform> t, Ref<VE::Transform> parent)
{
    t->set_parent(parent);
}
} // namespace game

using namespace objrt::attrs;

// The AddComponent template is not bound, since a template has no single address to take.
OBJRT_REGISTER(game::sk2dUtil, "", "sk2dUtil")
{
    using T = game::sk2dUtil;
    c.Abstract();
    c.Sealed();
    c.Statics();
    c.StaticField("label", &T::Statics::label, Private);
    c.StaticField("undoEnabled", &T::Statics::undoEnabled, Private);
    c.Method("get_UndoEnabled", &T::get_UndoEnabled);
    c.Method("set_UndoEnabled", &T::set_UndoEnabled);
    c.Method("BeginGroup", &T::BeginGroup);
    c.Method("EndGroup", &T::EndGroup);
    c.Method("DestroyImmediate", &T::DestroyImmediate);
    c.Method("CreateGameObject", &T::CreateGameObject);
    c.Method("CreateMesh", &T::CreateMesh);
    c.Method("SetActive", &T::SetActive);
    c.Method("SetTransformParent", &T::SetTransformParent);
}

OBJRT_REGISTER(game::sk2dEditorSpriteDataUnloader, "", "sk2dEditorSpriteDataUnloader")
{
    using T = game::sk2dEditorSpriteDataUnloader;
    c.Method("Register", &T::Register);
    c.Method("Unregister", &T::Unregister);
}
