#pragma once
// Single-row or single-column item strips that do not reposition their items every
// frame: the list, its item base and the draggable panel the crafting strips and the
// language popup build on. Derived items grab and drag with the fields kept here.
#include "game/plugins/UlviAction.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class CraftingInventoryMenuItem;

class InventoryListHandler : public UIObjectList
{
    OBJRT_CLASS(InventoryListHandler, UIObjectList)

public:
    int32_t m_displaySize;
    int32_t m_gapSize;
    // The number of item objects minus one.
    int32_t m_inventorySize;
    Vector3 m_defaultPosition;
    Vector4 m_defaultClipRange;

    void ctor();
    void InitVertical(int32_t count);
    void InitHorizontal(int32_t count);
    // The crafting item of the item object at `index` (0 up to the created count), or
    // none with an error.
    objrt::Ref<CraftingInventoryMenuItem> GetCraftInventoryAtIndex(int32_t index);
};

class InventoryMenuItem : public UIObjectListItem
{
    OBJRT_CLASS(InventoryMenuItem, UIObjectListItem)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnInventoryMenuGrabbed;
        objrt::Ref<UlviAction> OnInventoryMenuItemScroll;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<InventoryMenuItem>(); }

    int32_t m_itemDist;
    // The data index the item shows now.
    int32_t m_currID;
    int32_t m_grabbedID;
    Vector3 m_worldPos;
    objrt::Ref<VantaEngine::GameObject> m_grabObj;

    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    // Only the shown index follows a scroll; the base's current index keeps its value.
    void UpdateItem(int32_t index) override { m_currID = index; }
    // These strips keep their clipping range: no per-frame update.
    void LateUpdate() override {}
};

class InventoryMenuDraggablePanel : public MXDraggablePanel
{
    OBJRT_CLASS(InventoryMenuDraggablePanel, MXDraggablePanel)

public:
    VantaEngine::Vector2 m_initPos;
    Vector3 m_constraint;

    void ctor() { MXDraggablePanel::ctor(); }
    void DisableDrag() { set_enabled(false); }
    void EnableDrag() { set_enabled(true); }
    // The panel's start-up scroll-bar update does not run for these strips.
    void Start() {}
    void OnEnable() override {}
    void OnDisable() override {}
};
}
