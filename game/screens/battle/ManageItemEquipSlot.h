#pragma once
// One battle-item slot of a battle setup screen: the index of the battle-inventory
// entry it shows and the item slot that draws it. A tap on the slot and on its remove
// button are announced with [slot index, item slot].
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class ItemSlot;
class UIButton;
class UILabel;

class ManageItemEquipSlot : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ManageItemEquipSlot, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // [slot index, item slot]
        objrt::Ref<UlviAction> OnManageItemEquipClicked;
        objrt::Ref<UlviAction> OnManageItemSlotRemoveClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ManageItemEquipSlot>(); }

    // The slot number (serialized under this name by the screens that hold the slots).
    int32_t slotIndex;
    objrt::Ref<ItemSlot> m_itemSlot;
    // The slot's button and the caption it shows; no code writes the caption. The screens'
    // prefabs carry no values for the two, so they are not serialized.
    objrt::Ref<UIButton> m_button;
    objrt::Ref<UILabel> m_defaultEquipLabel;

    // The item slot is the component's own, as a serialized plain field always is.
    void ctor();
    objrt::Ref<ItemSlot> get_ItemSlot() { return m_itemSlot; }
    void set_ItemSlot(objrt::Ref<ItemSlot> value) { m_itemSlot = value; }
    objrt::Ref<UIButton> get_getSlotButton() { return m_button; }
    int32_t get_slotIndex() { return slotIndex; }
    void set_slotIndex(int32_t value) { slotIndex = value; }
    void onEquipSlotClicked() { Announce(S().OnManageItemEquipClicked); }
    void OnRemoveSlotClicked() { Announce(S().OnManageItemSlotRemoveClicked); }

private:
    void Announce(const objrt::Ref<UlviAction>& event);
};
}
