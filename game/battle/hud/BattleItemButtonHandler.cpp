/*
 * Shows one slot of the player's battle inventory as a button with an icon and an amount.
 * UpdateItemButton reads the slot at m_index and either hands the item to UpdateUI or clears the
 * slot through EmptyItemFromSlot. It records the outcome in m_isEmpty, which enableButton
 * consults, so the slot should be updated before it is enabled. A click goes out through a static
 * event shared by all the slots. A second small behaviour at the end copies one object's scale to
 * another.
 */
#include "game/battle/hud/BattleItemButtonHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/fmt.h"

#include <algorithm>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
}

// The slot counts as empty until the first UpdateItemButton, so an earlier enableButton(true)
// leaves it off.
void BattleItemButtonHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_isEmpty = true;
}

// The handler list is static: a handler hears the clicks of all slots and stays until
// remove_onItemSelected takes it out.
void BattleItemButtonHandler::add_onItemSelected(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().onItemSelected, handler);
}

void BattleItemButtonHandler::remove_onItemSelected(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().onItemSelected, handler);
}

// Without a player the slot keeps its present look and state. Filling a slot does not enable its
// button; that takes a separate enableButton(true).
void BattleItemButtonHandler::UpdateItemButton()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    Ref<Item> item = player->GetItemFromBattleInventoryAtIndex(m_index);
    Ref<MItemMaterial> data = item ? GameUtility::GetItemData(static_cast<int32_t>(item->itemId)) : nullptr;
    // The amount shown is kept between 0 and the stack size: 12 of a stack of 10 shows 10, and -3
    // counts as 0. The inner max keeps the upper bound from falling below 0, since std::clamp
    // requires ordered bounds. An item without a data record counts as 0 and empties the slot.
    const int32_t amount = data ? std::clamp(item->amount, 0, std::max(0, data->get_StackCount())) : 0;
    if (data && amount > 0)
    {
        m_isEmpty = false;
        UpdateUI(data, amount);
        return;
    }
    m_isEmpty = true;
    EmptyItemFromSlot();
}

void BattleItemButtonHandler::UpdateUI(Ref<MItemMaterial> item, int32_t amount)
{
    if (Alive(m_itemTexture))
    {
        // The icon is set only when the texture goes from hidden to shown, so this test has to
        // come before SetActive(true). While the icon is visible, an update changes just the
        // amount.
        if (!m_itemTexture->get_gameObject()->get_activeSelf() && item)
            MorvaCommon::SetItemIconTexture(m_itemTexture, item->get_ID(), false);
        m_itemTexture->get_gameObject()->SetActive(true);
    }
    if (Alive(m_amountLabel))
    {
        m_amountLabel->get_gameObject()->SetActive(true);
        m_amountLabel->set_text(objrt::fmt::ToString(amount));
    }
}

// Hides icon and amount and turns the button off. It leaves m_isEmpty alone, so the caller sets
// that flag, as UpdateItemButton does.
void BattleItemButtonHandler::EmptyItemFromSlot()
{
    if (Alive(m_itemTexture))
        m_itemTexture->get_gameObject()->SetActive(false);
    if (Alive(m_amountLabel))
        m_amountLabel->get_gameObject()->SetActive(false);
    enableButton(false);
}

void BattleItemButtonHandler::enableButton(bool enable)
{
    // The argument is a request: an empty slot stays off even when true is passed.
    const bool on = enable && !m_isEmpty;
    if (Ref<UIButton> button = GetComponent<UIButton>())
        VantaExtensions::GeneralExtensions::SetButtonEnable(button, on, true, VE::Color(1, 1, 1, 1),
                                                            VE::Color(100.0f / 255.0f, 100.0f / 255.0f,
                                                                      100.0f / 255.0f, 1.0f));
    // The icon gets the same tint as the button, white when on and a grey of 100 / 255, about
    // 0.39, when off. It is set apart from the button, so it changes even where the object has no
    // UIButton.
    if (Alive(m_itemTexture))
        m_itemTexture->set_color(on ? VE::Color(1, 1, 1, 1)
                                    : VE::Color(100.0f / 255.0f, 100.0f / 255.0f, 100.0f / 255.0f, 1.0f));
}

void BattleItemButtonHandler::onEquipSlotClicked()
{
    if (!S().onItemSelected)
        return;
    // The one argument is this slot's game object, by which a handler of the shared event can tell
    // which slot was clicked.
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = get_gameObject();
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onItemSelected, args);
}

void AnimateObjectOutsideParent::Update()
{
    // Copied in each update, so Slave1 follows a running scale animation of Master1 without being
    // its child. The scales are local, so the sizes on screen match only if the parents of both
    // are scaled alike.
    if (Alive(Master1) && Alive(Slave1))
        Slave1->get_transform()->set_localScale(Master1->get_transform()->get_localScale());
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleItemButtonHandler, "", "BattleItemButtonHandler")
{
    using T = game::BattleItemButtonHandler;
    c.StaticField("onItemSelected", &T::Statics::onItemSelected, Private);
    c.Field("m_amountLabel", &T::m_amountLabel, Public);
    c.Field("m_itemTexture", &T::m_itemTexture, Public);
    // The flag is not serialized, so its starting value comes from the constructor, while m_index
    // carries no such mark. The two properties below have no setter and can only be read.
    c.Field("m_isEmpty", &T::m_isEmpty, Private | NotSerialized);
    c.Field("m_index", &T::m_index, Public);
    c.Ctor(&T::ctor);
    c.Method("add_onItemSelected", &T::add_onItemSelected, Public | Static);
    c.Method("remove_onItemSelected", &T::remove_onItemSelected, Public | Static);
    c.Property("isEmpty", &T::get_isEmpty, nullptr, Public);
    c.Property("index", &T::get_index, nullptr, Public);
    c.Method("UpdateItemButton", &T::UpdateItemButton, Public);
    c.Method("UpdateUI", &T::UpdateUI, Public);
    c.Method("EmptyItemFromSlot", &T::EmptyItemFromSlot, Public);
    c.Method("enableButton", &T::enableButton, Public);
    c.Method("onEquipSlotClicked", &T::onEquipSlotClicked, Private);
}

// Fields and methods are bound by the names given here, the private Start and Update among them.
OBJRT_REGISTER(game::AnimateObjectOutsideParent, "", "AnimateObjectOutsideParent")
{
    using T = game::AnimateObjectOutsideParent;
    c.Field("Master1", &T::Master1, Public);
    c.Field("Master2", &T::Master2, Public);
    c.Field("Master3", &T::Master3, Public);
    c.Field("Slave1", &T::Slave1, Public);
    c.Field("Slave2", &T::Slave2, Public);
    c.Field("Slave3", &T::Slave3, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
