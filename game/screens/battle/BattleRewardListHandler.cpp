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
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
const char* KindName(ItemType type)
{
    switch (type)
    {
    case ItemType::SHARD: return "Shard";
    case ItemType::ITEM: return "Item";
    case ItemType::EQUIPMENT: return "Equip";
    default: return "Reward";
    }
}

const char* KindSprite(ItemType type)
{
    switch (type)
    {
    case ItemType::SHARD: return "symS";
    case ItemType::ITEM: return "symC";
    case ItemType::EQUIPMENT: return "symA";
    default: return "symG";
    }
}
}

void BattleRewardListItem::SetReward(Ref<String> key, Ref<BattleReward> reward)
{
    m_key = key;
    m_reward = reward;
    if (!reward)
        return;
    if (Alive(m_labelName))
        m_labelName->set_text(String::NewUtf8(std::string(KindName(reward->m_rewardType)) + " " +
                                              std::to_string(reward->m_ID)));
    if (Alive(m_labelQty))
        m_labelQty->set_text(String::NewUtf8("x" + std::to_string(reward->m_itemQty)));
    if (Alive(m_icon))
        m_icon->set_spriteName(String::NewUtf8(KindSprite(reward->m_rewardType)));
}

void BattleRewardListHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_itemSize = 64.0f;
    m_createdItems = objrt::New<Rows>();
}

void BattleRewardListHandler::ClearAllItems()
{
    if (m_createdItems)
        for (const Ref<VE::GameObject>& row : *m_createdItems)
            if (Alive(row))
                VE::Object::Destroy(row);
    m_createdItems = objrt::New<Rows>();
}

void BattleRewardListHandler::CreateList(int32_t createCount, int32_t realCount, Ref<System::Object>, int32_t)
{
    if (!m_createdItems)
        m_createdItems = objrt::New<Rows>();
    if (!Alive(m_listItemTemplate) || !m_data || m_data->Length() < 1)
        return;
    Ref<BattleRewardTable> table = (*m_data)[0].As<BattleRewardTable>();
    if (!table)
        return;
    const int32_t count = std::min(std::min(createCount, realCount), table->get_Count());
    const VE::Vector3 home = m_listItemTemplate->get_transform()->get_localPosition();
    int32_t n = 0;
    for (auto entry : *table)
    {
        if (n >= count)
            break;
        Ref<VE::GameObject> row = VE::Object::Instantiate(m_listItemTemplate).As<VE::GameObject>();
        row->get_transform()->set_parent(m_listItemTemplate->get_transform()->get_parent());
        row->get_transform()->set_localPosition(VE::Vector3(home.x + m_itemSize * static_cast<float>(n), home.y, home.z));
        row->get_transform()->set_localScale(m_listItemTemplate->get_transform()->get_localScale());
        row->set_name(entry.key);
        row->SetActive(true);
        if (Ref<BattleRewardListItem> item = row->GetComponent<BattleRewardListItem>())
            item->SetReward(entry.key, entry.value);
        m_createdItems->Add(row);
        ++n;
    }
}

void BattleRewardListHandler::CenterList()
{
    if (!Alive(m_listItemTemplate) || !m_createdItems || m_createdItems->get_Count() == 0)
        return;
    // The line is centred on the list's own origin.
    const float shift = m_listItemTemplate->get_transform()->get_localPosition().x +
                        0.5f * m_itemSize * static_cast<float>(m_createdItems->get_Count() - 1);
    for (const Ref<VE::GameObject>& row : *m_createdItems)
        if (Alive(row))
        {
            VE::Vector3 at = row->get_transform()->get_localPosition();
            row->get_transform()->set_localPosition(VE::Vector3(at.x - shift, at.y, at.z));
        }
}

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

void BattleResultUnitItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    m_playerUnitData = nullptr;
    if (!data || data->Length() < 2)
        return;
    m_playerUnitData = (*data)[0].As<SquadTable>();
    Ref<System::Object> gained = (*data)[1];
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
    PopulateDataToIndex(index);
}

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
    const float gained = need > 0.0f ? static_cast<float>(m_expGainedInBattle) / need : 0.0f;
    const float now = unit->GetCurrentExpPercent();
    const float from = now - gained;
    if (Alive(m_sliderBar))
        m_sliderBar->StartAnimateSlider(from, now);
    if (from < 0.0f && Alive(m_levelupLabel))
    {
        m_levelupLabel->get_gameObject()->SetActive(true);
        m_levelupLabel->set_text(SqlText::LoadSqlText(String::NewUtf8("BATTLERESULT_LEVELUP_TEXT"), get_gameObject()));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_levelupLabel, 0, 0);
        if (Ref<TweenAlpha> alpha = m_levelupLabel->GetComponent<TweenAlpha>())
            alpha->set_enabled(true);
        if (Ref<TweenPosition> position = m_levelupLabel->GetComponent<TweenPosition>())
            position->set_enabled(true);
    }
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

OBJRT_REGISTER(game::BattleRewardListItem, "", "BattleRewardListItem")
{
    using T = game::BattleRewardListItem;
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_labelQty", &T::m_labelQty, Public);
    c.Field("m_icon", &T::m_icon, Public);
    c.Field("m_key", &T::m_key, Private | NotSerialized);
    c.Field("m_reward", &T::m_reward, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetReward", &T::SetReward, Public);
}

OBJRT_REGISTER(game::BattleRewardListHandler, "", "BattleRewardListHandler")
{
    using T = game::BattleRewardListHandler;
    c.Field("m_listItemTemplate", &T::m_listItemTemplate, Public);
    c.Field("m_itemSize", &T::m_itemSize, Public);
    c.Field("m_data", &T::m_data, Private | NotSerialized);
    c.Field("m_createdItems", &T::m_createdItems, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("ClearAllItems", &T::ClearAllItems, Public);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("CenterList", &T::CenterList, Public);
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
    c.Field("m_playerUnitData", &T::m_playerUnitData, Private | NotSerialized);
    c.Field("m_expGainedInBattle", &T::m_expGainedInBattle, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateDataToIndex", &T::PopulateDataToIndex, Private);
}
