/*
 * Builds item strips that run in one direction from a fixed pool of item objects, and gives access
 * to the crafting item on a pooled object. Both Init methods pass the same pool size and step to
 * the base's CreateList and differ just in direction. Each item then records its own size and
 * index in InitItem. The registrations bind the list, its item base and the draggable panel to the
 * runtime.
 */
#include "game/screens/menus/InventoryListHandler.h"

#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/screens/village/CraftingInventoryMenuItem.h"

namespace game
{
using objrt::Ref;

void InventoryListHandler::ctor()
{
    UIObjectList::ctor();
    // With these defaults the step from one item to the next is 90 + 50 = 140 units.
    m_displaySize = 90;
    m_gapSize = 50;
}

void InventoryListHandler::InitVertical(int32_t count)
{
    // The first argument is the pool, the second the number of entries: with m_inventorySize at 5,
    // six objects are asked for however large count is.
    CreateList(m_inventorySize + 1, count, m_displaySize + m_gapSize, ListType::Vertical, false);
}

void InventoryListHandler::InitHorizontal(int32_t count)
{
    CreateList(m_inventorySize + 1, count, m_displaySize + m_gapSize, ListType::Horizontal, false);
}

Ref<CraftingInventoryMenuItem> InventoryListHandler::GetCraftInventoryAtIndex(int32_t index)
{
    Ref<VantaEngine::GameObject> item;
    // The index is a position among the created objects, not a data index. One out of range leaves
    // item null, so it takes the same error path as an object that is no longer alive.
    if (index >= 0 && index < m_createdItemCnt)
        item = ListRecycling::At(m_createdItems, index);
    if (!Alive(item))
    {
        D::Error(System::String::NewUtf8("Craft Inventory List Handler, index out of bounds!"), false);
        return nullptr;
    }
    return item->GetComponent<CraftingInventoryMenuItem>();
}

void InventoryMenuItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                 int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // These fields belong to this class and are set after the base has done its own setup, so
    // derived items find the size and starting index here.
    m_itemDist = itemSize;
    m_currID = index;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::InventoryListHandler, "", "InventoryListHandler")
{
    using T = game::InventoryListHandler;
    c.Field("m_displaySize", &T::m_displaySize, Public);
    c.Field("m_gapSize", &T::m_gapSize, Public);
    c.Field("m_inventorySize", &T::m_inventorySize, Public);
    c.Field("m_defaultPosition", &T::m_defaultPosition, Public);
    c.Field("m_defaultClipRange", &T::m_defaultClipRange, Public);
    c.Ctor(&T::ctor);
    c.Method("InitVertical", &T::InitVertical, Public);
    c.Method("InitHorizontal", &T::InitHorizontal, Public);
    c.Method("GetCraftInventoryAtIndex", &T::GetCraftInventoryAtIndex, Public);
}

OBJRT_REGISTER(game::InventoryMenuItem, "", "InventoryMenuItem")
{
    using T = game::InventoryMenuItem;
    // Static fields belong to the class, so the items of all strips share these two delegates.
    c.StaticField("OnInventoryMenuGrabbed", &T::Statics::OnInventoryMenuGrabbed, Public);
    c.StaticField("OnInventoryMenuItemScroll", &T::Statics::OnInventoryMenuItemScroll, Public);
    c.Field("m_itemDist", &T::m_itemDist, Public);
    c.Field("m_currID", &T::m_currID, Public);
    c.Field("m_grabbedID", &T::m_grabbedID, Public);
    c.Field("m_worldPos", &T::m_worldPos, Public);
    c.Field("m_grabObj", &T::m_grabObj, Public);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
}

OBJRT_REGISTER(game::InventoryMenuDraggablePanel, "", "InventoryMenuDraggablePanel")
{
    using T = game::InventoryMenuDraggablePanel;
    c.Field("m_initPos", &T::m_initPos, Public);
    c.Field("m_constraint", &T::m_constraint, Public);
    c.Ctor(&T::ctor);
    c.Method("DisableDrag", &T::DisableDrag, Public);
    c.Method("EnableDrag", &T::EnableDrag, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
}
