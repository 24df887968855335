/*
 * Fills a result card from one summoned item and answers the tooltip events for it. SetData stores
 * the item and the map of shard counts, then PopulateData picks a branch by item kind, looks up
 * the matching record and writes to the widgets. The fields left behind by that pass, above all
 * the unit record, are what the tooltip handler reads later. Tooltip events are static and reach
 * each enabled card, so the handlers first check that the pressed object is their own. Helpers
 * skip widgets that are not alive, so a card can lack some of them.
 */
#include "game/screens/gacha/GachaChestItem.h"

#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/GachaRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/ui/UIEquipTooltipHandler.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const std::string& text)
{
    return String::NewUtf8(text);
}

void SetActive(const Ref<VE::GameObject>& object, bool on)
{
    if (Alive(object))
        object->SetActive(on);
}

void ShowLabel(const Ref<UILabel>& label, bool on)
{
    if (Alive(label))
        label->get_gameObject()->SetActive(on);
}

void SetStars(const Ref<UnitRarityControlNew>& stars, int32_t rarity)
{
    if (Alive(stars))
        stars->SetRarity(rarity, true);
}

// A missing manager and a managed exception during the lookup both come back as null, so the
// caller has a single failure to test. Other C++ exceptions still pass through.
Ref<MPlayerUnitData> UnitRecord(uint32_t id)
{
    try
    {
        Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
        return manager ? manager->GetMetaObject(id, Text("unit_data")).As<MPlayerUnitData>() : nullptr;
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}


// Turns a managed exception into null; the equipment tooltip then stays closed instead of the
// press handler failing.
Ref<GamePlayer> CurrentPlayer()
{
    try
    {
        return GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}
}

void GachaChestItem::OnEnable()
{
    using Self = GachaChestItem;
    // Builds a delegate bound to this card from a pointer to one of its handlers.
    auto make = [this](void (Self::*handler)(Args)) { return objrt::NewDelegate<UlviAction>(Ref<Self>(this), handler); };
    // The delegates are kept because OnDisable must hand the same ones to RemoveHandler. The slots
    // are fixed: 0 press, 1 release, 2 drag.
    m_subscriptions = objrt::Array<Ref<UlviAction>>::New(3);
    auto& s = *m_subscriptions;
    s[0] = make(&Self::OnShowTooltip);
    s[1] = make(&Self::OnHideTooltip);
    // Drag shares the release handler, so moving the finger off closes the tooltip just as lifting
    // it does.
    s[2] = make(&Self::OnHideTooltip);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, s[0]);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, s[1]);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, s[2]);
}

void GachaChestItem::OnDisable()
{
    // Null means nothing is subscribed, either because OnEnable has not run or because an earlier
    // OnDisable already cleaned up. This makes a repeated call harmless.
    if (!m_subscriptions)
        return;
    auto& s = *m_subscriptions;
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, s[0]);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, s[1]);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, s[2]);
    m_subscriptions = nullptr;
}

// The fields have to be set before PopulateData, which reads the item from its member and asks
// IsUnitShard about the map. A null item gives kind 0, and a null map means that no unit counts as
// a duplicate.
void GachaChestItem::SetData(Ref<GachaItem> gachaItem, Ref<ShardMap> duplicateShardDict)
{
    m_gachaItem = gachaItem;
    m_gachaItemType = gachaItem ? gachaItem->get_Type() : 0;
    m_shardUnitDictionary = duplicateShardDict;
    PopulateData();
}

// Tests for the key alone, so an id stored with a count of 0 still counts. ApplyGachaResult fills
// such a map with the units whose summon was turned into shards and with plain shard items.
bool GachaChestItem::IsUnitShard(uint32_t unitID)
{
    return m_shardUnitDictionary && m_shardUnitDictionary->ContainsKey(unitID);
}

// Writes the number and shows the label, which PopulateData has hidden beforehand. A count of 3
// gives "3", and with shard set it gives "3" followed by the shard icon text.
void GachaChestItem::SetQuantity(int32_t count, bool shard)
{
    if (!Alive(m_quantityLabel))
        return;
    std::string text = std::to_string(count);
    if (shard)
        text += objrt::ToUtf8(MorvaConstant::S().SHARD_ICON_TEXT);
    m_quantityLabel->set_text(Text(text));
    VantaExtensions::GeneralExtensions::ConstraintSize(m_quantityLabel, 0, 0);
    if (shard)
    {
        m_quantityLabel->set_pivot(UIWidget::Pivot::Bottom);
        // The position is read after the pivot change, and only x is replaced: (12, -40, 0)
        // becomes (0, -40, 0), which centres the number and its icon while height and depth stay.
        Ref<VE::Transform> t = m_quantityLabel->get_transform();
        VE::Vector3 p = t->get_localPosition();
        t->set_localPosition(VE::Vector3(0, p.y, p.z));
    }
    ShowLabel(m_quantityLabel, true);
}

void GachaChestItem::PopulateData()
{
    // Without an item the widgets keep what they showed before; only the error is logged.
    if (!m_gachaItem)
    {
        D::Error(Text("Gacha item is null!"), false);
        return;
    }
    // Both are switched off before a kind is chosen, so an early return for a missing record
    // cannot leave the previous item's quantity or sunburst on the card. SetQuantity shows the
    // label again.
    ShowLabel(m_quantityLabel, false);
    SetActive(m_sunburstObject, false);
    const int32_t id = m_gachaItem->get_ID();
    // Renames the icon's game object after its content, for example "Unit: 42". Nothing in this
    // class reads the name back.
    auto nameIcon = [&](const std::string& prefix, int32_t number) {
        if (Alive(m_gachaTexture))
            m_gachaTexture->get_gameObject()->set_name(Text(prefix + std::to_string(number)));
    };
    switch (m_gachaItem->get_Type())
    {
    case kUnit:
    case kShard:
    {
        const bool shardItem = m_gachaItem->get_Type() == kShard;
        // Only this branch writes the unit id and the unit record, so their values mean something
        // only while the item is a unit or a shard. The id is stored before the lookup and is
        // therefore set even when no record is found.
        m_gachaUnitID = static_cast<uint32_t>(id);
        m_gachaUnitData = UnitRecord(m_gachaUnitID);
        if (!m_gachaUnitData)
        {
            D::Error(Text("[GachaChestItem] No Meta Unit data available for " + std::to_string(id)), false);
            return;
        }
        if (Alive(m_gachaItemNameLabel))
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_gachaItemNameLabel, m_gachaUnitData->get_ID(), true);
        // A unit whose id is in the map is a duplicate, and a unit whose id is not there is new. A
        // shard item is neither, even though its id is usually in the map too.
        const bool duplicate = !shardItem && IsUnitShard(m_gachaUnitID);
        m_isnewUnit = !shardItem && !duplicate;
        if (m_isnewUnit)
        {
            SetStars(m_gachaItemRarity, m_gachaUnitData->get_BaseRarity());
            SetQuantity(m_gachaItem->get_Quantity(), false);
            SetActive(m_newItemIconObject, true);
            SetActive(m_sunburstObject, true);
        }
        else
        {
            if (duplicate)
                SetStars(m_gachaItemRarity, m_gachaUnitData->get_BaseRarity());
            SetStars(m_gachaItemRarity, 0);
            // Starts from the item's own quantity, which is right for a shard item. For a
            // duplicate unit the map's count replaces it: quantity 1 with a map entry of 10 shows
            // 10 and the shard icon.
            int32_t count = m_gachaItem->get_Quantity();
            if (duplicate)
                m_shardUnitDictionary->TryGetValue(m_gachaUnitID, count);
            SetQuantity(count, true);
            // The badge follows the item's flag here, which ApplyGachaResult also sets for the
            // first shards of a unit. A card can thus carry the badge without the sunburst.
            SetActive(m_newItemIconObject, m_gachaItem->get_IsNewItem());
        }
        MorvaCommon::SetUnitIconTexture(m_gachaTexture, id, false);
        nameIcon(shardItem ? "Unit/Shard: " : "Unit: ", id);
        break;
    }
    case kItem:
    case kEquipment:
    {
        m_isnewUnit = false;
        const bool equipment = m_gachaItem->get_Type() == kEquipment;
        // Equipment and material records are different types, so the id and rarity are copied out
        // here and the display steps below serve both.
        uint32_t recordId = 0;
        int32_t rarity = 0;
        if (equipment)
        {
            Ref<MItemEquipment> record = GameUtility::GetEquipmentData(id);
            if (!record)
            {
                D::Error(Text("[GachaChestItem] No equipment data is available"), false);
                return;
            }
            recordId = record->get_ID();
            rarity = record->get_Rarity();
        }
        else
        {
            Ref<MItemMaterial> record = GameUtility::GetItemData(id);
            if (!record)
            {
                D::Error(Text("[GachaChestItem] No material data is null!"), false);
                return;
            }
            recordId = record->get_ID();
            rarity = record->get_Rarity();
        }
        if (Alive(m_gachaItemNameLabel))
        {
            // Without the localization service the label keeps its old text, and the rest of the
            // card is still filled.
            if (Ref<LocalizationService> names = UlviBase::Service::Get<LocalizationService>())
                names->SetLocalizedItemName(m_gachaItemNameLabel, recordId, true);
            VantaExtensions::GeneralExtensions::ConstraintSize(m_gachaItemNameLabel, 0, 0);
        }
        SetStars(m_gachaItemRarity, rarity);
        SetQuantity(m_gachaItem->get_Quantity(), false);
        SetActive(m_newItemIconObject, m_gachaItem->get_IsNewItem());
        MorvaCommon::SetItemIconTexture(m_gachaTexture, recordId, false);
        nameIcon(equipment ? "Gacha Equipment: " : "Gacha Item: ", equipment ? static_cast<int32_t>(recordId) : id);
        break;
    }
    // Gold has no record to look up: the name comes from a text key, the stars are set to 0, and
    // the object name carries the amount because there is no id worth showing.
    case kGold:
        m_isnewUnit = false;
        if (Alive(m_gachaItemNameLabel))
        {
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_gachaItemNameLabel, Text("GOLD_TEXT"), true,
                                                                  nullptr);
            VantaExtensions::GeneralExtensions::ConstraintSize(m_gachaItemNameLabel, 0, 0);
        }
        SetStars(m_gachaItemRarity, 0);
        SetQuantity(m_gachaItem->get_Quantity(), false);
        SetActive(m_newItemIconObject, false);
        MorvaCommon::SetRewardIconTexture(m_gachaTexture, REWARD_TYPE::ICON_GOLD, false);
        nameIcon("Gold: ", m_gachaItem->get_Quantity());
        break;
    // An empty slot (kind 0) or an unknown kind changes nothing beyond the quantity label and
    // sunburst switched off above.
    default:
        break;
    }
}

void GachaChestItem::OnShowTooltip(Args args)
{
    if (!args || args->Length() < 1 || !m_gachaItem)
        return;
    Ref<VE::GameObject> pressed = (*args)[0].As<VE::GameObject>();
    // Compares the raw pointers, so only the very object this card sits on matches, not a child or
    // another card with the same item.
    if (!Alive(pressed) || pressed.Raw() != get_gameObject().Raw())
        return;
    Ref<PopupService> popups = Popups();
    switch (m_gachaItem->get_Type())
    {
    case kItem:
        if (Ref<TooltipPopupHandler> tooltip = popups->get_TooltipPopup(); Alive(tooltip))
            tooltip->ShowItemToolTip(static_cast<uint32_t>(m_gachaItem->get_ID()), 40.0f);
        break;
    case kEquipment:
    {
        // The equipment tooltip needs the player's own stack, not just the record. GachaFlowTask
        // applies the summon before it opens the result layer, so the new piece is already in the
        // inventory by then.
        Ref<GamePlayer> player = CurrentPlayer();
        Ref<Equipment> stack =
            player ? player->GetEquipmentFromInventory(static_cast<uint32_t>(m_gachaItem->get_ID())) : nullptr;
        if (!stack)
            break;
        if (Ref<UIEquipTooltipHandler> equip = popups->get_UIEquipTooltipPopup(); Alive(equip))
            equip->ShowTooltip(stack);
        break;
    }
    case kUnit:
    case kShard:
        // The record is null when PopulateData could not find the unit, and then there is nothing
        // to show.
        if (!m_gachaUnitData)
            break;
        if (Ref<TooltipPopupHandler> tooltip = popups->get_TooltipPopup(); Alive(tooltip))
            tooltip->ShowGachaUnitToolTip(m_gachaUnitData->get_ID(), 40.0f);
        break;
    default:
        break;
    }
}

// Unlike the press handler it does not ask for an item, so a tooltip can still be closed after the
// card's item has been cleared.
void GachaChestItem::OnHideTooltip(Args args)
{
    if (!args || args->Length() < 1)
        return;
    Ref<VE::GameObject> pressed = (*args)[0].As<VE::GameObject>();
    if (!Alive(pressed) || pressed.Raw() != get_gameObject().Raw())
        return;
    Ref<PopupService> popups = Popups();
    popups->HideTooltip();
}
}

using namespace objrt::attrs;

// The strings are the names the runtime knows the members by, so renaming a C++ member does not
// change them. NotSerialized marks state filled at run time; the widget references lack that mark,
// and no method here assigns them.
OBJRT_REGISTER(game::GachaChestItem, "", "GachaChestItem")
{
    using T = game::GachaChestItem;
    c.Field("m_gachaItem", &T::m_gachaItem, Private | NotSerialized);
    c.Field("m_gachaItemType", &T::m_gachaItemType, Private | NotSerialized);
    c.Field("m_shardUnitDictionary", &T::m_shardUnitDictionary, Private | NotSerialized);
    c.Field("m_gachaTexture", &T::m_gachaTexture, Public);
    c.Field("m_quantityLabel", &T::m_quantityLabel, Public);
    c.Field("m_gachaItemNameLabel", &T::m_gachaItemNameLabel, Public);
    c.Field("m_sunburstObject", &T::m_sunburstObject, Public);
    c.Field("m_gachaItemRarity", &T::m_gachaItemRarity, Public);
    c.Field("m_newItemIconObject", &T::m_newItemIconObject, Public);
    c.Field("m_gachaUnitData", &T::m_gachaUnitData, Private | NotSerialized);
    c.Field("m_isnewUnit", &T::m_isnewUnit, Private | NotSerialized);
    c.Field("m_dataIndex", &T::m_dataIndex, Private | NotSerialized);
    c.Field("m_gachaUnitID", &T::m_gachaUnitID, Private | NotSerialized);
    c.Field("m_subscriptions", &T::m_subscriptions, Private | NotSerialized);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("SetData", &T::SetData, Public);
    c.Method("IsUnitShard", &T::IsUnitShard, Public);
    c.Property("GetCurrentGachaType", &T::get_GetCurrentGachaType, nullptr, Public);
    c.Property("GetCurrentGachaItem", &T::get_GetCurrentGachaItem, nullptr, Public);
    c.Property("IsNewUnit", &T::get_IsNewUnit, nullptr, Public);
    c.Property("GachaUnitID", &T::get_GachaUnitID, nullptr, Public);
    c.Property("ItemIndex", &T::get_ItemIndex, &T::set_ItemIndex, Public);
    c.Method("OnShowTooltip", &T::OnShowTooltip, Public);
    c.Method("OnHideTooltip", &T::OnHideTooltip, Public);
}
