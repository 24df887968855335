#pragma once
// One battle-item slot of the battle setup: the index of the battle-inventory entry
// it shows and the item slot that draws it. Its taps belong to the item-management
// screens, which fill the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class ItemSlot;

class ManageItemEquipSlot : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ManageItemEquipSlot, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // [slot index, item slot]
        objrt::Ref<UlviAction> OnManageItemSlotRemoveClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ManageItemEquipSlot>(); }

    int32_t slotIndex;
    objrt::Ref<ItemSlot> m_itemSlot;

    // The item slot is the component's own, as a serialized plain field always is.
    void ctor();
    objrt::Ref<ItemSlot> get_ItemSlot() { return m_itemSlot; }
};
}
