/*
 * Fills the two row lists of the battle result: the rewards won and the units with their
 * experience. For rewards, the stage result is first merged into a keyed table with one line per
 * distinct reward, then each row picks the line at its own index and writes icon and quantity.
 * Unit rows work the same way on the squad table, adding a level bar that runs from the old to the
 * new standing. In both, SetData has to run before InitItem, because InitItem fills the row from
 * the data stored there. Reward rows also listen to shared tooltip events while enabled and react
 * only to presses on themselves.
 */
#include "game/screens/battle/BattleRewardListHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/hud/MorvaAnimatedSlider.h"
#include "game/content/SqlText.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/UIPanel.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/ui/UIEquipTooltipHandler.h"
#include "game/ui/Extensions.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/data/player/GamePlayer.h"
#include "objrt/delegate.h"
#include "objrt/text.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// ---- a reward

void BattleRewardMenuItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // Element 0 is the whole reward table, shared by all rows, not this row's own line. Missing
    // data or another type gives null, and PopulateData then leaves the row as it is.
    m_rewardDict = data && data->Length() > 0 ? (*data)[0].As<BattleRewardTable>() : nullptr;
}

// The index serves as the row's name at first; PopulateData replaces it with an id text for
// shards, items and equipment, so code that looks rows up by name cannot count on the index.
void BattleRewardMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                           int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    m_dataIndex = index;
    get_gameObject()->set_name(objrt::Box(index)->ToString());
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // The row is activated before it is filled, since a shard row starts its icon coroutine on
    // this component.
    get_gameObject()->SetActive(true);
    PopulateData(index);
}

void BattleRewardMenuItemHandler::UpdateItem(int32_t index)
{
    m_dataIndex = index;
    get_gameObject()->set_name(objrt::Box(index)->ToString());
}

// The table is keyed by text, so the row finds its line by counting entries in iteration order:
// index 2 takes the third one. Rows therefore match the table only as long as it is not changed
// between filling one row and the next.
void BattleRewardMenuItemHandler::PopulateData(int32_t index)
{
    if (!m_rewardDict)
        return;
    // Cleared first, so an index past the end of the table leaves null here, and the tooltip
    // handlers then ignore the row instead of showing an earlier reward.
    m_rewardData = nullptr;
    int32_t at = 0;
    for (auto entry : *m_rewardDict)
        if (at++ == index)
        {
            m_rewardData = entry.value;
            break;
        }
    if (!m_rewardData)
        return;
    auto show = [](const Ref<UILabel>& label, bool shown) {
        if (Alive(label))
            label->get_gameObject()->SetActive(shown);
    };
    // Formatted once for all cases. The shard case appends the shard icon text to it, and the
    // others write it alone through writeQuantity.
    Ref<String> quantity = VantaExtensions::GeneralExtensions::Format(objrt::Box(m_rewardData->m_itemQty));
    auto writeQuantity = [&] {
        if (!Alive(m_qtyLabel))
            return;
        // A null text from the formatter is written as an empty one, which also removes whatever
        // the label held before.
        m_qtyLabel->set_text(quantity ? quantity : String::Empty());
        VantaExtensions::GeneralExtensions::ConstraintSize(m_qtyLabel, 0, 0);
    };
    const int32_t id = m_rewardData->m_ID;
    switch (m_rewardData->m_rewardType)
    {
    case ItemType::DIAMOND:
        // Each case sets both quantity labels, one on and one off, so the row never depends on
        // which of them the prefab or an earlier fill left visible.
        show(m_shardQtyLabel, false);
        show(m_qtyLabel, true);
        if (Alive(m_textureObj))
            MorvaCommon::SetRewardIconTexture(m_textureObj, REWARD_TYPE::DIAMOND, false);
        writeQuantity();
        break;
    case ItemType::SHARD:
        get_gameObject()->set_name(String::NewUtf8("Unit ID: " + std::to_string(id)));
        show(m_shardQtyLabel, true);
        show(m_qtyLabel, false);
        // The unit icon is set by a coroutine run on this row, so it may appear later than the
        // quantity; the item and diamond icons are set by direct calls.
        if (Alive(m_textureObj))
            VantaExtensions::CoroutineExtensions::StartTask(this,
                                                            MorvaCommon::SetUnitIconTextureCoroutine(m_textureObj, id));
        if (Alive(m_shardQtyLabel))
            m_shardQtyLabel->set_text(objrt::text::Concat(quantity, MorvaConstant::S().SHARD_ICON_TEXT));
        break;
    case ItemType::ITEM:
    case ItemType::EQUIPMENT:
        get_gameObject()->set_name(String::NewUtf8(
            (m_rewardData->m_rewardType == ItemType::ITEM ? "ItemOrEvo ID: " : "Equipment ID: ") + std::to_string(id)));
        show(m_shardQtyLabel, false);
        show(m_qtyLabel, true);
        if (Alive(m_textureObj))
            MorvaCommon::SetItemIconTexture(m_textureObj, id, false);
        writeQuantity();
        break;
    default:
        // Gold has no row of its own: nothing is written.
        break;
    }
}

// Subscribes the row to the static tooltip events. Since these are shared by all rows, every
// enabled row hears every press and has to compare the pressed object with its own.
void BattleRewardMenuItemHandler::OnEnable()
{
    UIObjectListItem::OnEnable();
    // Both delegates are made once and kept, so that OnDisable removes the same instances that
    // were added, however often the row is switched off and on.
    if (!m_onShowTooltip)
    {
        Ref<BattleRewardMenuItemHandler> self(this);
        m_onShowTooltip = objrt::NewDelegate<UlviAction>(self, &BattleRewardMenuItemHandler::OnShowItemTooltip);
        m_onHideTooltip = objrt::NewDelegate<UlviAction>(self, &BattleRewardMenuItemHandler::OnHideItemTooltip);
    }
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_onShowTooltip);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, m_onHideTooltip);
    // A drag hides the tooltip just as a release does, so scrolling the line does not carry an
    // open tooltip along.
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, m_onHideTooltip);
}

// Must mirror OnEnable event for event. A handler left behind would keep the static event calling
// into a row that is disabled or gone.
void BattleRewardMenuItemHandler::OnDisable()
{
    UIObjectListItem::OnDisable();
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_onShowTooltip);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, m_onHideTooltip);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, m_onHideTooltip);
}

void BattleRewardMenuItemHandler::OnShowItemTooltip(Args args)
{
    Ref<VE::GameObject> pressed = args && args->Length() > 0 ? (*args)[0].As<VE::GameObject>() : nullptr;
    Ref<PopupService> popups = Popups();
    // Rows without a reward are skipped along with foreign presses. Diamond rows pass this test
    // but fall to the default case, as they have no tooltip.
    if (pressed != get_gameObject() || !m_rewardData || !popups)
        return;
    const uint32_t id = static_cast<uint32_t>(m_rewardData->m_ID);
    switch (m_rewardData->m_rewardType)
    {
    case ItemType::SHARD:
        if (Ref<TooltipPopupHandler> tooltip = popups->get_TooltipPopup(); Alive(tooltip))
            tooltip->ShowUnitToolTip(id, 40.0f);
        break;
    case ItemType::ITEM:
        if (Ref<TooltipPopupHandler> tooltip = popups->get_TooltipPopup(); Alive(tooltip))
            tooltip->ShowItemToolTip(id, 40.0f);
        break;
    case ItemType::EQUIPMENT:
        // Equipment is looked up in the player's inventory by the reward's id, so this tooltip
        // describes the piece the player holds and needs a loaded player; shard and item tooltips
        // work from the id alone.
        if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
            if (Ref<UIEquipTooltipHandler> tooltip = popups->get_UIEquipTooltipPopup(); Alive(tooltip))
                tooltip->ShowTooltip(player->GetEquipmentFromInventory(id));
        break;
    default:
        break;
    }
}

// Applies the same test as the show handler, so only the row that was pressed closes the tooltip.
// The reward type then selects which of the two popups to close: shards and items share one,
// equipment has its own.
void BattleRewardMenuItemHandler::OnHideItemTooltip(Args args)
{
    Ref<VE::GameObject> pressed = args && args->Length() > 0 ? (*args)[0].As<VE::GameObject>() : nullptr;
    Ref<PopupService> popups = Popups();
    if (pressed != get_gameObject() || !m_rewardData || !popups)
        return;
    switch (m_rewardData->m_rewardType)
    {
    case ItemType::SHARD:
    case ItemType::ITEM:
        if (Ref<TooltipPopupHandler> tooltip = popups->get_TooltipPopup(); Alive(tooltip))
        {
            tooltip->HideToolTip();
            // The popup object is asked for only after the handler has hidden it, and is destroyed
            // rather than kept for the next press.
            if (Ref<VE::GameObject> tip = popups->get_TooltipPopupObject(); Alive(tip))
                VE::Object::Destroy(tip);
        }
        break;
    case ItemType::EQUIPMENT:
        if (Ref<UIEquipTooltipHandler> tooltip = popups->get_UIEquipTooltipPopup(); Alive(tooltip))
        {
            tooltip->HideToolTip();
            if (Ref<VE::GameObject> tip = popups->get_UIEquipTooltipObject(); Alive(tip))
                VE::Object::Destroy(tip);
        }
        break;
    default:
        break;
    }
}

// ---- the reward line

void BattleRewardListHandler::ctor()
{
    UIObjectList::ctor();
    // Starting values only: both are public registered fields. Together they give a step of 120
    // from one row to the next.
    m_displayWidthSize = 110;
    m_gapWidthSize = 10;
}

// Destroys the rows before emptying the list, because the list holds the references needed to
// reach them. Rows already destroyed elsewhere are skipped, and a list that was never created is
// left alone.
void BattleRewardListHandler::ClearAllItems()
{
    if (m_createdItems)
    {
        for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
            if (Ref<VE::GameObject> row = m_createdItems->get_Item(i); Alive(row))
                VE::Object::DestroyImmediate(row);
        m_createdItems->Clear();
    }
}

// The base list takes one size per row, so width and gap are added here. CenterList computes with
// the same sum and has to change along with it. Any loop value other than 0 counts as true.
void BattleRewardListHandler::CreateList(int32_t createCount, int32_t dataCount, int32_t listType, int32_t loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displayWidthSize + m_gapWidthSize,
                             static_cast<ListType>(listType), loop != 0);
}

namespace
{
// Adds to the line for this kind and id, or starts one. The prefix keeps equal ids of different
// kinds apart: unit 5, item 5 and equipment 5 become "u_5", "i_5" and "w_5".
void AddToLine(const Ref<BattleRewardTable>& dictionary, const std::string& key, int32_t id, ItemType type,
               int32_t quantity)
{
    Ref<String> name = String::NewUtf8(key + std::to_string(id));
    Ref<BattleReward> line = nullptr;
    if (dictionary->TryGetValue(name, line) && line)
        line->m_itemQty += quantity;
    else
        dictionary->set_Item(name, objrt::New<BattleReward>(id, type, quantity));
}
}

// Merges into whatever the table already holds, so passing the same result twice doubles its
// quantities. Only shards, materials and equipment are read here; any diamond line has to be added
// by the caller. Kinds are added in that order, and a null collection is skipped.
void BattleRewardListHandler::AddStandardRewardToDictionary(Ref<StageResult> result, Ref<BattleRewardTable> dictionary)
{
    if (!result || !dictionary)
        return;
    if (result->unit_shards)
        for (auto entry : *result->unit_shards)
            AddToLine(dictionary, "u_", static_cast<int32_t>(entry.key), ItemType::SHARD, entry.value);
    // Materials come as a plain list of ids with repeats, one piece each: 7, 7, 9 gives "i_7" with
    // quantity 2 and "i_9" with quantity 1. Equipment below is counted the same way, while shards
    // arrive already counted per unit.
    if (result->material_ids)
        for (int32_t id : *result->material_ids)
            AddToLine(dictionary, "i_", id, ItemType::ITEM, 1);
    if (result->equipments)
        for (int32_t id : *result->equipments)
            AddToLine(dictionary, "w_", id, ItemType::EQUIPMENT, 1);
}

// Moves a line that is shorter than its panel to the middle and stops it from being dragged. The
// offset is added to each row's current position, so this should run once after a list is built; a
// second run would shift the rows again.
void BattleRewardListHandler::CenterList()
{
    const int32_t count = m_createdItems ? m_createdItems->get_Count() : 0;
    // The last row has no gap after it, hence the subtraction. With the default sizes three rows
    // take 120 * 3 - 10 = 350, and in a panel 600 wide each moves right by (600 - 350) / 2 = 125.
    const float content = static_cast<float>(m_displayWidthSize + m_gapWidthSize) * static_cast<float>(count) -
                          static_cast<float>(m_gapWidthSize);
    Ref<UIPanel> panel = GetComponent<UIPanel>();
    const float width = Alive(panel) ? panel->get_clipRange().z : 0.0f;
    const float offset = (width - content) * 0.5f;
    // A line as wide as the panel or wider stays where it is and remains draggable. A missing
    // panel counts as width 0, so existing rows are not moved then either.
    if (!(offset > 0.0f))
        return;
    if (Ref<MXDraggablePanel> drag = GetComponent<MXDraggablePanel>(); Alive(drag))
        drag->set_enabled(false);
    for (int32_t i = 0; i < count; ++i)
        if (Ref<VE::GameObject> row = m_createdItems->get_Item(i); Alive(row))
        {
            VE::Vector3 at = row->get_transform()->get_localPosition();
            row->get_transform()->set_localPosition(VE::Vector3(at.x + offset, at.y, at.z));
        }
}

// Unit rows have their own defaults, a width of 100 and a gap of 10, which makes a step of 110.
void BattleResultUnitListHandler::ctor()
{
    UIObjectList::ctor();
    m_displaySizeWidth = 100;
    m_gapSizeWidth = 10;
}

void BattleResultUnitListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displaySizeWidth + m_gapSizeWidth, listType, loop);
}

// Expects two elements: the squad table and the boxed experience gained, one figure that each row
// shows for its unit. Shorter or missing data leaves the table null, which PopulateDataToIndex
// reports as an error.
void BattleResultUnitItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    m_playerUnitData = nullptr;
    if (!data || data->Length() < 2)
        return;
    m_playerUnitData = (*data)[0].As<SquadTable>();
    Ref<System::Object> gained = (*data)[1];
    // The box must hold exactly an int32_t; null or any other number type throws the invalid cast.
    // The squad table has already been stored by then, but the experience keeps its former value.
    if (!gained || gained->klass() != objrt::ClassOf<int32_t>())
        objrt::ThrowInvalidCast("Specified cast is not valid.");
    m_expGainedInBattle = objrt::Unbox<int32_t>(gained);
}

void BattleResultUnitItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                           int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    m_dataIndex = index;
    m_currentIndex = index;
    get_gameObject()->set_name(objrt::fmt::ToString(index));
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // Comes last, as it needs the table and experience that SetData stored beforehand.
    PopulateDataToIndex(index);
}

// Levels up the player's own unit with the same unit id, six steps per call, not the record passed
// in. The unit is looked up again for every step, and nothing happens when the player does not
// have it.
void BattleResultUnitItemHandler::ForceUnitLevelup(Ref<UnitData> unitData)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<Unit> kind = unitData ? unitData->get_unit() : nullptr;
    if (!player || !kind)
        return;
    for (int32_t i = 0; i < 6; ++i)
        if (Ref<Unit> unit = player->GetUnitByMetaId(kind->unit_id))
            unit->LevelUpUnit();
}

// Fills the row from the squad entry at this index. The icon and level-up label are hidden before
// the lookup, so a row whose unit cannot be found shows neither of them.
void BattleResultUnitItemHandler::PopulateDataToIndex(int32_t index)
{
    if (!m_playerUnitData)
    {
        D::Error(String::NewUtf8("No Damage data available!"), false);
        return;
    }
    if (Alive(m_unitIconTexture))
        m_unitIconTexture->get_gameObject()->SetActive(false);
    if (Alive(m_levelupLabel))
        m_levelupLabel->get_gameObject()->SetActive(false);
    Ref<UnitData> record = nullptr;
    int32_t k = 0;
    // The squad table is keyed by the unit records themselves, so the entry is found by counting
    // in iteration order, and only its key is used. An index past the end leaves the record null
    // and ends in the error below.
    for (const auto& entry : *m_playerUnitData)
        if (k++ == index)
        {
            record = entry.key;
            break;
        }
    Ref<Unit> unit = record ? record->get_unit() : nullptr;
    if (!unit)
    {
        D::Error(String::NewUtf8("[BattleResultUnitItemHandler] Unit is null!"), false);
        return;
    }
    if (Alive(m_unitIconTexture))
    {
        MorvaCommon::SetUnitIconTexture(m_unitIconTexture, unit->unit_id, false);
        m_unitIconTexture->get_gameObject()->SetActive(true);
    }
    if (Alive(m_spriteLevelThumb))
        MorvaCommon::SetUnitLevelThumb(m_spriteLevelThumb, unit->unit_id);
    if (Alive(m_levelLabel))
        m_levelLabel->set_text(objrt::fmt::ToString(unit->GetCurrentLevel()));
    if (Alive(m_unitStarControl))
        m_unitStarControl->SetRarity(unit->GetRarity(), true);
    if (Alive(m_expValueLabel))
    {
        m_expValueLabel->set_text(String::NewUtf8("+ " + std::to_string(m_expGainedInBattle) + " Exp"));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_expValueLabel, 0, 0);
    }
    // The bar starts where the unit stood before the battle: below empty when the
    // battle's experience crossed a level.
    const float need = static_cast<float>(unit->GetLevelXP(unit->GetCurrentLevel()));
    // Turns the experience into a share of the current level's need, the same scale as
    // GetCurrentExpPercent. A need of 0 counts as no gain, which avoids the division and leaves
    // the bar standing still.
    const float gained = need > 0.0f ? static_cast<float>(m_expGainedInBattle) / need : 0.0f;
    const float now = unit->GetCurrentExpPercent();
    // With a need of 200, a gain of 50 and the unit now at 0.4, the bar runs from 0.15 to 0.4.
    // With the unit now at 0.1 it starts at -0.15, and the negative start is what marks a
    // level-up.
    const float from = now - gained;
    if (Alive(m_sliderBar))
        m_sliderBar->StartAnimateSlider(from, now);
    // The start value alone decides this, so a gain that ends exactly at the beginning of a level,
    // with a start of 0, shows no label.
    if (from < 0.0f && Alive(m_levelupLabel))
    {
        m_levelupLabel->get_gameObject()->SetActive(true);
        m_levelupLabel->set_text(SqlText::LoadSqlText(String::NewUtf8("BATTLERESULT_LEVELUP_TEXT"), get_gameObject()));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_levelupLabel, 0, 0);
        // The tweens are switched on only now, once the label is active and has its text. Either
        // one may be missing from the label.
        if (Ref<TweenAlpha> alpha = m_levelupLabel->GetComponent<TweenAlpha>())
            alpha->set_enabled(true);
        if (Ref<TweenPosition> position = m_levelupLabel->GetComponent<TweenPosition>())
            position->set_enabled(true);
    }
    // Promotion is shown from rank 2 on and as one less than the rank: rank 2 reads "+1" and rank
    // 4 reads "+3", after the promotion colour's text. Both branches set background and label, so
    // no earlier state shows through.
    if (unit->rank < 2)
    {
        if (Alive(m_unitPromoteRankBackground))
            m_unitPromoteRankBackground->SetActive(false);
        if (Alive(m_unitPromoteRankLabel))
            m_unitPromoteRankLabel->set_text(String::Empty());
    }
    else
    {
        if (Alive(m_unitPromoteRankBackground))
            m_unitPromoteRankBackground->SetActive(true);
        if (Alive(m_unitPromoteRankLabel))
            m_unitPromoteRankLabel->set_text(
                String::NewUtf8(objrt::ToUtf8(unit->GetPromoRankColor()) + "+" + std::to_string(unit->rank - 1)));
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleRewardMenuItemHandler, "", "BattleRewardMenuItemHandler")
{
    using T = game::BattleRewardMenuItemHandler;
    c.Ctor(&T::ctor);
    c.StaticField("OnItemIsSelected", &T::Statics::OnItemIsSelected, Public);
    c.Field("m_textureObj", &T::m_textureObj, Public);
    c.Field("m_qtyLabel", &T::m_qtyLabel, Public);
    c.Field("m_shardQtyLabel", &T::m_shardQtyLabel, Public);
    // The table, the chosen line and the two delegates are filled at run time by SetData,
    // PopulateData and OnEnable, so they are kept out of serialization.
    c.Field("m_rewardDict", &T::m_rewardDict, Private | NotSerialized);
    c.Field("m_rewardData", &T::m_rewardData, Private | NotSerialized);
    c.Field("m_rewardType", &T::m_rewardType, Private | NotSerialized);
    c.Field("m_onShowTooltip", &T::m_onShowTooltip, Private | NotSerialized);
    c.Field("m_onHideTooltip", &T::m_onHideTooltip, Private | NotSerialized);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Private);
    c.Method("OnEnable", &T::OnEnable, Private | Virtual);
    c.Method("OnDisable", &T::OnDisable, Private | Virtual);
    c.Method("OnShowItemTooltip", &T::OnShowItemTooltip, Private);
    c.Method("OnHideItemTooltip", &T::OnHideItemTooltip, Private);
}

OBJRT_REGISTER(game::BattleRewardListHandler, "", "BattleRewardListHandler")
{
    using T = game::BattleRewardListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_displayWidthSize", &T::m_displayWidthSize, Public);
    c.Field("m_gapWidthSize", &T::m_gapWidthSize, Public);
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private);
    c.Method("ClearAllItems", &T::ClearAllItems, Public);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("CenterList", &T::CenterList, Public);
    // Registered as static: it works only on its two arguments, so a reward table can be built
    // before any list object exists.
    c.Method("AddStandardRewardToDictionary", &T::AddStandardRewardToDictionary, Public | Static);
    c.Property("SelectedItemIndex", &T::get_SelectedItemIndex, nullptr, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public | Virtual);
}

OBJRT_REGISTER(game::BattleResultUnitListHandler, "", "BattleResultUnitListHandler")
{
    using T = game::BattleResultUnitListHandler;
    c.Field("m_displaySizeWidth", &T::m_displaySizeWidth, Public);
    c.Field("m_gapSizeWidth", &T::m_gapSizeWidth, Public);
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private);
    c.Ctor(&T::ctor);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("GetAllMenuItems", &T::GetAllMenuItems, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Property("SelectedItemIndex", &T::get_SelectedItemIndex, nullptr, Public);
}

OBJRT_REGISTER(game::BattleResultUnitItemHandler, "", "BattleResultUnitItemHandler")
{
    using T = game::BattleResultUnitItemHandler;
    c.Field("m_levelLabel", &T::m_levelLabel, Public);
    c.Field("m_expValueLabel", &T::m_expValueLabel, Public);
    c.Field("m_unitIconTexture", &T::m_unitIconTexture, Public);
    c.Field("m_sliderBar", &T::m_sliderBar, Public);
    c.Field("m_levelupLabel", &T::m_levelupLabel, Public);
    c.Field("m_unitStarControl", &T::m_unitStarControl, Public);
    c.Field("m_unitPromoteRankLabel", &T::m_unitPromoteRankLabel, Public);
    c.Field("m_unitPromoteRankBackground", &T::m_unitPromoteRankBackground, Public);
    c.Field("m_spriteLevelThumb", &T::m_spriteLevelThumb, Public);
    // Both values come from SetData for each battle and are not serialized, unlike the public
    // labels and sprites above.
    c.Field("m_playerUnitData", &T::m_playerUnitData, Private | NotSerialized);
    c.Field("m_expGainedInBattle", &T::m_expGainedInBattle, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateDataToIndex", &T::PopulateDataToIndex, Private);
    c.Method("ForceUnitLevelup", &T::ForceUnitLevelup, Public);
}
