#include "game/ui/lists/ListRecycling.h"

#include "api/VantaObject.h"

#include <string>

namespace game::ListRecycling
{
namespace VE = VantaEngine;
using objrt::Ref;

Ref<VE::GameObject> Place(Ref<VE::Transform> list, Ref<Items> items, Ref<VE::GameObject> itemTemplate, int32_t i,
                          VE::Vector3 offset)
{
    Ref<VE::GameObject> item = nullptr;
    if (i < items->get_Count())
        item = items->get_Item(i);
    else
    {
        if (!VE::Object::op_Implicit(itemTemplate))
            return nullptr;
        item = VE::Object::Instantiate(itemTemplate).As<VE::GameObject>();
        items->Add(item);
    }
    Ref<VE::Transform> t = item->get_transform();
    // A cell already in the list keeps its parent: moving it to the same parent
    // recomputed its world placement and sent the parent-change messages for nothing.
    if (t->get_parent() != list)
        t->set_parent(list);
    t->set_localPosition(VE::Vector3(0.0f, 0.0f, 0.0f) + offset);
    t->set_localScale(VE::Vector3(1.0f, 1.0f, 1.0f));
    item->SetActive(true);
    item->set_name(System::String::NewUtf8(std::to_string(i)));
    return item;
}

void DeactivateFrom(Ref<Items> items, int32_t count)
{
    for (int32_t i = std::max<int32_t>(0, count); i < items->get_Count(); ++i)
        items->get_Item(i)->SetActive(false);
}

Ref<VE::GameObject> At(Ref<Items> items, int32_t index)
{
    if (index < 0 || index >= items->get_Count())
        return nullptr;
    return items->get_Item(index);
}
}
