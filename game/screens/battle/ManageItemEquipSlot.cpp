/*
 * Turns taps on a slot into events: both tap handlers go through Announce and differ only in the
 * event they pass. The inventory is not touched here, which leaves any change to the listeners.
 */
#include "game/screens/battle/ManageItemEquipSlot.h"

#include "game/ui/Extensions.h"
#include "game/ui/lists/ItemSlot.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"

void game::ManageItemEquipSlot::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    // Created here so that a tap on a fresh component already has an item slot to send.
    m_itemSlot = objrt::New<ItemSlot>();
}

void game::ManageItemEquipSlot::Announce(const objrt::Ref<UlviAction>& event)
{
    // Listeners read these by position, so the order has to stay: the boxed slot number at 0, the
    // item slot at 1.
    objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args = objrt::Array<objrt::Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(slotIndex);
    (*args)[1] = m_itemSlot;
    VantaExtensions::DelegateExtensions::InvokeEvent(event, args);
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ManageItemEquipSlot, "", "ManageItemEquipSlot")
{
    using T = game::ManageItemEquipSlot;
    c.Ctor(&T::ctor);
    c.StaticField("OnManageItemEquipClicked", &T::Statics::OnManageItemEquipClicked, Public);
    c.StaticField("OnManageItemSlotRemoveClicked", &T::Statics::OnManageItemSlotRemoveClicked, Public);
    c.Field("slotIndex", &T::slotIndex, Public);
    c.Field("m_itemSlot", &T::m_itemSlot, Public);
    c.Field("m_button", &T::m_button, Public | NotSerialized);
    c.Field("m_defaultEquipLabel", &T::m_defaultEquipLabel, Public | NotSerialized);
    c.Property("ItemSlot", &T::get_ItemSlot, &T::set_ItemSlot, Public);
    c.Property("getSlotButton", &T::get_getSlotButton, nullptr, Public);
    c.Method("onEquipSlotClicked", &T::onEquipSlotClicked, Public);
    c.Method("OnRemoveSlotClicked", &T::OnRemoveSlotClicked, Public);
}
