#include "game/screens/battle/ManageItemEquipSlot.h"

#include "game/ui/lists/ItemSlot.h"

void game::ManageItemEquipSlot::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_itemSlot = objrt::New<ItemSlot>();
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ManageItemEquipSlot, "", "ManageItemEquipSlot")
{
    using T = game::ManageItemEquipSlot;
    c.Ctor(&T::ctor);
    c.StaticField("OnManageItemSlotRemoveClicked", &T::Statics::OnManageItemSlotRemoveClicked, Public);
    c.Field("slotIndex", &T::slotIndex, Public);
    c.Field("m_itemSlot", &T::m_itemSlot, Public);
}
