/*
 * Prices and carries out the sale of part of an item or equipment stack. One of the two init
 * methods must run first: it sets the unit price, the id and the kind flag that everything later
 * relies on. Each Update lets the base class work on the chosen count, then derives the total from
 * it, so the sale uses the count and total stored by the latest ChangeSaleAmount. A sale checks
 * the stack, adds the gold, removes the units, raises OnSellItemSuccess and then replaces this
 * popup with a success popup.
 */
#include "game/screens/village/ItemSellPopupLayerHandler.h"

#include "game/base/Alive.h"
#include "game/base/Records.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/village/ItemHouseLayerHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
Ref<String> Str(const std::string& text)
{
    return String::NewUtf8(text);
}
} // namespace

// Each label is optional: one that is not alive is skipped and the other is still filled.
void ItemSellPopupLayerHandler::InitLocalizedText()
{
    if (Alive(m_btnSellLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_btnSellLabel, Str("VILLAGE_SELL_TEXT"), true, nullptr);
    if (Alive(m_totalLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_totalLabel, Str("TOTAL_TEXT"), true, nullptr);
}

void ItemSellPopupLayerHandler::initPopupWithData(Ref<Item> selectedItem)
{
    m_currentItem = selectedItem;
    // m_item comes from the base class and is set before Init, which is not handed the item as an
    // argument. m_currentItem is this class's own reference, kept for the success popup.
    m_item = selectedItem;
    Init(true);
    Ref<MItemMaterial> meta = selectedItem ? selectedItem->getMetaItem() : nullptr;
    // An item without a master record is priced at 0, so its total stays 0 whatever count is
    // chosen.
    m_itemSellPrice = meta ? meta->get_SellPrice() : 0;
    m_selectedItemID = selectedItem ? selectedItem->itemId : 0;
    m_isItem = true;
    // Sets the total at once from the base's count instead of leaving it to the next Update.
    ChangeSaleAmount(m_value);
}

// Unlike the item path, this one does not call Init: it fills the title, texts, icon and slider
// itself from the equipment record.
void ItemSellPopupLayerHandler::initPopupWithEquip(Ref<Equipment> equip)
{
    m_currentEqupment = equip;
    if (!equip)
        return;
    Ref<MItemEquipment> meta = equip->GetMetaEquipment();
    m_itemSellPrice = meta ? meta->get_SellPrice() : 0;
    m_selectedItemID = equip->equipmentId;
    m_isItem = false;
    if (Alive(m_confirmButtonLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_confirmButtonLabel, Str("VILLAGE_CONFIRM_TEXT"), true,
                                                              nullptr);
    if (Alive(m_cancelButtonLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_cancelButtonLabel, Str("VILLAGE_CANCEL_TEXT"), true,
                                                              nullptr);
    SetTitleText(Str("VILLAGE_SELECT_QUANTITY"));
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
    {
        texts->SetLocalizedItemName(m_labelName, equip->equipmentId, true);
        texts->SetLocalizedEquipmentDescription(m_labelDesc, equip->equipmentId, true);
    }
    MorvaCommon::SetItemIconTexture(m_textureIcon, equip->equipmentId, false);
    ShowOwned(equip->amount);
    m_maxSliderCount = static_cast<float>(equip->amount);
    SetSteps(equip->amount);
    // The popup opens with the whole stack chosen: for 7 units the slider stands at its full 1.0
    // and m_value becomes 7.
    if (Alive(m_qtySlider))
        m_qtySlider->set_sliderValue(1.0f);
    m_value = static_cast<int32_t>(std::ceil(m_maxSliderCount));
    ShowChosen(false);
}

void ItemSellPopupLayerHandler::Update()
{
    // The base goes first, so a count it changes is priced in the same call. The other order would
    // leave the total one Update behind.
    ItemQtyPopupLayerHandler::Update();
    ChangeSaleAmount(m_value);
}

void ItemSellPopupLayerHandler::ChangeSaleAmount(int32_t itemCount)
{
    // Kept for OnSellClicked, which checks, deducts and reports this count and does not read the
    // slider again.
    m_numberOfItemsSold = itemCount;
    // A stack's worth can pass what 32 bits hold; the gold a sale brings is held at
    // the most gold a player keeps.
    const int64_t total = std::clamp<int64_t>(int64_t{itemCount} * int64_t{m_itemSellPrice}, 0,
                                              int64_t{UlviBase::Player::kResourceCap});
    // Three units at 250 give 750. The lower bound of 0 matters as well, because OnSellClicked
    // casts this value to unsigned for AddGold. The narrowing is lossless as long as kResourceCap
    // fits in 32 signed bits.
    m_totalSellPrice = static_cast<int32_t>(total);
    if (Alive(m_labelValueSale))
    {
        m_labelValueSale->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(total)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelValueSale, 0, 0);
    }
}

// The checks come before any change, so a refused sale leaves gold and inventory as they were.
void ItemSellPopupLayerHandler::OnSellClicked()
{
    Ref<PopupService> popups = Popups();
    // Before chapter 1 is complete the click only explains the lock. Without a popup service it
    // does nothing.
    if (!GameUtility::IsChapterComplete(1))
    {
        if (popups)
            popups->ShowGeneralInfoPopup(Str("UNLOCK_AFTER_CHAPTER_ONE_COMPLETE_TITLE"),
                                         Str("UNLOCK_AFTER_CHAPTER_ONE_COMPLETE_TEXT"), nullptr, false, nullptr, true);
        return;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || m_numberOfItemsSold < 1)
        return;
    // The units must still be there: a stack sold elsewhere since the popup opened
    // earns nothing.
    const bool held = m_isItem ? player->GetItemFromInventory(m_selectedItemID) &&
                                     player->GetItemFromInventory(m_selectedItemID)->amount >= m_numberOfItemsSold
                               : player->GetEquipmentFromInventory(m_selectedItemID) &&
                                     player->GetEquipmentFromInventory(m_selectedItemID)->amount >= m_numberOfItemsSold;
    // The gold goes in before the units come out: when AddGold reports failure, the stack is still
    // whole. The short circuit also keeps AddGold from running for a stack that is no longer large
    // enough.
    if (!held || !player->AddGold(static_cast<uint32_t>(m_totalSellPrice)))
        return;
    AnalyticsManager::trackResourceEarning(EARN_EVENT::UNIT_SALE, AnalyticsManager::RESOURCE_TYPE::GOLD, m_totalSellPrice, false, false,
                                           nullptr);
    // m_selectedItemID holds an item id or an equipment id, and m_isItem alone tells which
    // inventory it belongs to.
    if (m_isItem)
        player->DeductItem(m_selectedItemID, m_numberOfItemsSold);
    else
        player->DeductEquipment(m_selectedItemID, m_numberOfItemsSold);
    player->set_IsDirty(true);
    // Raised after the deduction, so a listener that reads the inventory sees the reduced stack.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnSellItemSuccess, objrt::Array<Ref<System::Object>>::New(0));
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(Str("COIN_SPENT"), SoundOpt::None, true, 1.0f, 1.0f, 128);
    // The sale is already complete here; without a popup service only the closing and the success
    // popup are left out.
    if (!popups)
        return;
    // This popup is closed before the success popup opens. In the other order the success popup
    // would be on top and would be the one closed.
    popups->CloseTopestPopup(true);
    if (m_isItem)
        popups->ShowSellItemSuccessPopup(m_currentItem, m_numberOfItemsSold, m_totalSellPrice, nullptr);
    else
        popups->ShowSellEquipmentSuccessPopup(m_currentEqupment, m_numberOfItemsSold, m_totalSellPrice, nullptr);
}
}

using namespace objrt::attrs;

// Binds the members to the names they are looked up by, so renaming a C++ member does not change
// its registered name, but editing a string does.
OBJRT_REGISTER(game::ItemSellPopupLayerHandler, "", "ItemSellPopupLayerHandler")
{
    using T = game::ItemSellPopupLayerHandler;
    c.StaticField("OnSellItemSuccess", &T::Statics::OnSellItemSuccess, Public);
    c.Field("m_itemInventoryHandler", &T::m_itemInventoryHandler, Public);
    c.Field("m_labelLongDesc", &T::m_labelLongDesc, Public);
    c.Field("m_labelValueSale", &T::m_labelValueSale, Public);
    c.Field("m_btnSellLabel", &T::m_btnSellLabel, Public);
    c.Field("m_totalLabel", &T::m_totalLabel, Public);
    // The sale's working values are marked NotSerialized, since the init methods and
    // ChangeSaleAmount fill them at run time.
    c.Field("m_itemSellPrice", &T::m_itemSellPrice, Private | NotSerialized);
    c.Field("m_numberOfItemsSold", &T::m_numberOfItemsSold, Private | NotSerialized);
    c.Field("m_totalSellPrice", &T::m_totalSellPrice, Private | NotSerialized);
    c.Field("m_selectedItemID", &T::m_selectedItemID, Private | NotSerialized);
    c.Field("m_currentItem", &T::m_currentItem, Private | NotSerialized);
    c.Field("m_currentEqupment", &T::m_currentEqupment, Private | NotSerialized);
    c.Field("m_isItem", &T::m_isItem, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("initPopupWithData", &T::initPopupWithData, Public);
    c.Method("initPopupWithEquip", &T::initPopupWithEquip, Public);
    c.Method("Update", &T::Update, Public | Virtual);
    c.Method("ChangeSaleAmount", &T::ChangeSaleAmount, Public);
    c.Method("OnSellClicked", &T::OnSellClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
