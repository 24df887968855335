#pragma once
// What the screens' tests of this program share: a component's references checked
// against its prefab (every public reference to an engine object bound and alive), and
// a layer's buttons found and pressed by their handler's method name.
#include "game/ui/UIButtonAction.h"
#include "objrt/class.h"
#include "tests/popups/PopupsTestSupport.h"

#include <string>
#include <vector>

namespace parts8_test
{
using namespace popups_test;

// The public instance fields of the component's class and its bases (below the engine's
// behaviour) that refer to an engine object and are null or destroyed in it.
inline std::vector<std::string> UnboundFields(const Ref<VE::Object>& component)
{
    std::vector<std::string> unbound;
    const objrt::ClassInfo* engineObject = objrt::ClassOf<VE::Object>();
    const objrt::ClassInfo* behaviour = objrt::ClassOf<VE::RiziBehaviour>();
    System::Object* self = component.Raw();
    for (const objrt::ClassInfo* k = self->klass(); k && k != behaviour; k = k->parent)
        for (const objrt::FieldInfo* f : k->fields)
        {
            if (f->IsStatic() || !f->IsPublic() || (f->attrs & objrt::attrs::NotSerialized) != 0 || !f->type.klass ||
                !f->type.klass->IsSubclassOf(engineObject))
                continue;
            auto* value = *static_cast<System::Object**>(f->Address(self));
            Ref<VE::Object> object = Ref<System::Object>::FromRaw(value).As<VE::Object>();
            if (!VE::Object::op_Implicit(object))
                unbound.push_back(f->name);
        }
    return unbound;
}

// The buttons under a layer (active or not) that call `function`.
inline objrt::RootedVector<Ref<game::UIButtonAction>> Buttons(const Ref<VE::GameObject>& layer, const std::string& function)
{
    objrt::RootedVector<Ref<game::UIButtonAction>> found;
    Ref<objrt::Array<Ref<game::UIButtonAction>>> all = layer->GetComponentsInChildren<game::UIButtonAction>(true);
    for (int32_t i = 0; all && i < all->Length(); ++i)
        if ((*all)[i]->m_functionName && objrt::ToUtf8((*all)[i]->m_functionName) == function)
            found.push_back((*all)[i]);
    return found;
}

// The method names of every button under the layer, in order.
inline std::vector<std::string> ButtonFunctions(const Ref<VE::GameObject>& layer)
{
    std::vector<std::string> names;
    Ref<objrt::Array<Ref<game::UIButtonAction>>> all = layer->GetComponentsInChildren<game::UIButtonAction>(true);
    for (int32_t i = 0; all && i < all->Length(); ++i)
        names.push_back((*all)[i]->m_functionName ? objrt::ToUtf8((*all)[i]->m_functionName) : std::string());
    return names;
}

// Presses the one button of the layer that calls `function`.
inline bool Press(const Ref<VE::GameObject>& layer, const std::string& function)
{
    objrt::RootedVector<Ref<game::UIButtonAction>> buttons = Buttons(layer, function);
    if (buttons.size() != 1)
        return false;
    buttons[0]->OnClick();
    return true;
}
}
