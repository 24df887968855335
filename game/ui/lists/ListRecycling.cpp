#include "game/ui/lists/ListRecycling.h"

#include "api/VantaObject.h"

#include <string>

namespace game::ListRecycling
{
namespace VE = VantaEngine;
using objrt::Ref;

Ref<System::String> IndexName(int32_t index)
{
    // Interned strings are never collected, so plain pointers to them may be kept here;
    // lists are laid out on the main thread only.
    static System::String* made[512];
    if (index < 0 || index >= 512)
        return System::String::NewUtf8(std::to_string(index));
    System::String*& name = made[index];
    if (name == nullptr)
    {
        const std::string text = std::to_string(index);
        name = objrt::InternUtf8(text.data(), text.size());
    }
    return Ref<System::String>::FromRaw(name);
}

Ref<VE::GameObject> Place(Ref<VE::Transform> list, Ref<Items> items, Ref<VE::GameObject> itemTemplate, int32_t i,
                          VE::Vector3 offset, bool named)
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
    // A refill mostly puts cells back where they stood: setting an unchanged placement
    // would tell the cell's hierarchy it moved.
    auto same = [](VE::Vector3 a, VE::Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    const VE::Vector3 position = VE::Vector3(0.0f, 0.0f, 0.0f) + offset;
    if (!same(t->get_localPosition(), position))
        t->set_localPosition(position);
    const VE::Vector3 unit(1.0f, 1.0f, 1.0f);
    if (!same(t->get_localScale(), unit))
        t->set_localScale(unit);
    item->SetActive(true);
    if (named)
        item->set_name(IndexName(i));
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
