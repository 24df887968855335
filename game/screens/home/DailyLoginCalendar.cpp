/*
 * Fills the cells of the daily login calendar and handles their tooltip events. The layer first
 * hands the reward map and the day counter to SetData and then creates the list; InitItem and
 * UpdateItem both end in PopulateData, which draws one day. List positions count from 0 and days
 * from 1. The static MorvaPopupTooltip events reach every enabled cell, so the hide handler
 * compares the pressed object with its own.
 */
#include "game/screens/home/DailyLoginCalendar.h"

#include "api/Behaviours.h"
#include "api/services/Debug.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/home/DailyLoginLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/base/Service.h"
#include "game/widgets/UIEventListener.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

namespace
{
void SetActive(const Ref<VantaEngine::GameObject>& go, bool active)
{
    if (Alive(go))
        go->SetActive(active);
}

// ConstraintSize runs after set_text so that it works on the new text.
void Show(const Ref<UILabel>& label, const std::string& text)
{
    if (!Alive(label))
        return;
    label->set_text(String::NewUtf8(text));
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

// Gives null when the object itself is gone, so PopulateData tests the icon before using it.
Ref<UITexture> IconOf(const Ref<VantaEngine::GameObject>& go)
{
    return Alive(go) ? go->GetComponent<UITexture>() : Ref<UITexture>(nullptr);
}

void Reward(const Ref<UITexture>& icon, int32_t kind)
{
    if (Alive(icon))
        MorvaCommon::SetRewardIconTexture(icon, static_cast<REWARD_TYPE>(kind), false);
}
}

// Cells per row and gaps come from the registered fields of the component. The layer passes 0 when
// there is no reward table.
void DailyLoginListHandler::CreateList(int32_t dayCount)
{
    MultiDimensionList::CreateList(dayCount, dayCount, m_menuItemPerRow, m_menuWidthGap, m_menuHeightGap,
                                   static_cast<ListType>(0), false);
}

// Null or short data leaves the earlier map and day in place.
void DailyLoginItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    if (!data || data->Length() < 2)
        return;
    m_dailyLoginDict = (*data)[0].As<RewardMap>();
    // The class is checked before unboxing, so a second element that is not a boxed int32_t leaves
    // m_currentDay unchanged.
    if (Ref<System::Object> day = (*data)[1]; day && day->klass() == objrt::ClassOf<int32_t>())
        m_currentDay = objrt::Unbox<int32_t>(day);
}

void DailyLoginItemHandler::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                     int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                     bool loop)
{
    get_gameObject()->set_name(String::NewUtf8(std::to_string(index)));
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap,
                                     listType, loop);
    // Index 0 is day 1. SetData must have run by now, because PopulateData reads the map and
    // current day it stored.
    PopulateData(index + 1);
}

// A cell given a new index redraws through the same path as InitItem; the object's name keeps the
// index it was first given.
void DailyLoginItemHandler::UpdateItem(int32_t index)
{
    MultiDimensionListItem::UpdateItem(index);
    PopulateData(index + 1);
}

// Looks the day up by its decimal text, so day 7 has the key "7". Without a record it logs a
// warning and returns before touching the cell, which keeps its earlier look and m_reward.
void DailyLoginItemHandler::PopulateData(int32_t day)
{
    Ref<MDailyLoginReward> record = nullptr;
    if (m_dailyLoginDict)
        m_dailyLoginDict->TryGetValue(String::NewUtf8(std::to_string(day)), record);
    if (!record)
    {
        VantaEngine::Debug::LogWarning(String::NewUtf8("DATA IS NULL!!"));
        return;
    }
    // m_currentDay is the next day to claim. With 5, days 1 to 4 are ticked; once day 5 is claimed
    // the counter is 6, so day 5 gets its tick and day 6 has no highlight while the claim is
    // closed.
    const bool claimed = day < m_currentDay;
    SetActive(m_darkOverlay, claimed);
    SetActive(m_tickIconObject, claimed);
    // ClaimOpen reads the player's present state, while m_currentDay is the value taken in
    // SetData; both conditions must hold for the highlight and the tap message.
    const bool open = DailyLoginLayerHandler::ClaimOpen() && day == m_currentDay;
    SetActive(m_claimHightlight, open);
    if (Ref<UIButtonMessage> message = GetComponent<UIButtonMessage>(); Alive(message))
        message->set_enabled(open);
    // OnCollectButtonClicked reads this through get_Reward to show the tapped day's reward in the
    // confirmation.
    m_reward = record;
    const uint32_t id = record->GetRewardID();
    Ref<UITexture> icon = IconOf(m_iconSpriteTexture);
    // Currencies have fixed reward icons, item kinds are looked up by id, and a shard day shows
    // the icon of its unit.
    switch (record->get_RewardType())
    {
    case DailyLoginRewardType::Gold: Reward(icon, 11); break;
    case DailyLoginRewardType::Diamonds: Reward(icon, 12); break;
    case DailyLoginRewardType::Energy: Reward(icon, 8); break;
    case DailyLoginRewardType::ArenaCoin: Reward(icon, 15); break;
    case DailyLoginRewardType::Item:
    case DailyLoginRewardType::Material:
    case DailyLoginRewardType::EvolutionMaterial:
        if (Alive(icon))
            MorvaCommon::SetItemIconTexture(icon, id, false);
        break;
    case DailyLoginRewardType::MorvaPass:
        // A pass has no item of its own: its reward icon.
        if (Alive(icon) && !MorvaCommon::SetItemIconTexture(icon, id, false))
            MorvaCommon::SetRewardIconTexture(icon, REWARD_TYPE::MORVA_PASS, false);
        break;
    case DailyLoginRewardType::Unit:
    case DailyLoginRewardType::Shard:
        if (Alive(icon))
            MorvaCommon::SetUnitIconTexture(icon, id, false);
        break;
    default: break;
    }
    if (Alive(m_iconSpriteTexture))
    {
        const char* name = nullptr;
        // Declared outside the switch because name may point into its buffer until set_name has
        // run.
        std::string unit;
        switch (record->get_RewardType())
        {
        case DailyLoginRewardType::Item:
        case DailyLoginRewardType::MorvaPass: name = "ITEM"; break;
        case DailyLoginRewardType::Material:
        case DailyLoginRewardType::EvolutionMaterial: name = "EVO"; break;
        case DailyLoginRewardType::Unit:
            unit = "UNIT: " + std::to_string(id);
            name = unit.c_str();
            break;
        default: break;
        }
        if (name)
            m_iconSpriteTexture->set_name(String::NewUtf8(name));
    }
    Show(m_titleLabel, "Day " + std::to_string(day));
    const std::string amount = objrt::ToUtf8(DailyLoginLayerHandler::DailyAmountFormat(record->GetQuantity()));
    // A shard quantity gets the "{S}" suffix, so 5 becomes "5{S}", and its label moves to x = 0. A
    // unit day shows an empty quantity.
    if (record->get_RewardType() == DailyLoginRewardType::Shard)
    {
        Show(m_qtyLabel, amount + "{S}");
        if (Alive(m_qtyLabel))
        {
            m_qtyLabel->set_pivot(UIWidget::Pivot::Bottom);
            Ref<VantaEngine::Transform> t = m_qtyLabel->get_transform();
            VantaEngine::Vector3 at = t->get_localPosition();
            // The vector is a local copy: y and z are kept, and the change takes effect when it is
            // written back.
            at.x = 0;
            t->set_localPosition(at);
        }
    }
    else if (record->get_RewardType() == DailyLoginRewardType::Unit)
        Show(m_qtyLabel, "");
    else
        Show(m_qtyLabel, amount);
    // A vb of 3 gives the label "VIP3x2".
    if (record->vb >= 1)
    {
        SetActive(m_vipBonusObject, true);
        Show(m_vipBonusLabel, "VIP" + std::to_string(record->vb) + "x2");
    }
}

// Drag shares the release handler, so starting to drag also takes the tooltip away.
void DailyLoginItemHandler::OnEnable()
{
    MultiDimensionListItem::OnEnable();
    auto& tooltip = MorvaPopupTooltip::S();
    objrt::AddHandler(tooltip.OnTooltipPressEvent,
                      objrt::NewDelegate<UlviAction>(this, &DailyLoginItemHandler::OnShowItemTooltip));
    objrt::AddHandler(tooltip.OnTooltipReleaseEvent,
                      objrt::NewDelegate<UlviAction>(this, &DailyLoginItemHandler::OnHideItemTooltip));
    objrt::AddHandler(tooltip.OnTooltipDragEvent,
                      objrt::NewDelegate<UlviAction>(this, &DailyLoginItemHandler::OnHideItemTooltip));
}

// Mirrors OnEnable. The events are static and outlive the cell, so a handler left behind would
// still be called on a disabled cell. New delegates are built here, so removal relies on equal
// target and method, not on the same delegate object.
void DailyLoginItemHandler::OnDisable()
{
    MultiDimensionListItem::OnDisable();
    auto& tooltip = MorvaPopupTooltip::S();
    objrt::RemoveHandler(tooltip.OnTooltipPressEvent,
                         objrt::NewDelegate<UlviAction>(this, &DailyLoginItemHandler::OnShowItemTooltip));
    objrt::RemoveHandler(tooltip.OnTooltipReleaseEvent,
                         objrt::NewDelegate<UlviAction>(this, &DailyLoginItemHandler::OnHideItemTooltip));
    objrt::RemoveHandler(tooltip.OnTooltipDragEvent,
                         objrt::NewDelegate<UlviAction>(this, &DailyLoginItemHandler::OnHideItemTooltip));
}

void DailyLoginItemHandler::OnShowItemTooltip(Args)
{
    isToolTipShown = true;
}

void DailyLoginItemHandler::OnHideItemTooltip(Args args)
{
    if (!args || args->Length() < 1 || !TutorialService::isTutorialCompleted())
        return;
    Ref<VantaEngine::GameObject> pressed = (*args)[0].As<VantaEngine::GameObject>();
    // Compares object identity: the other subscribed cells stop here.
    if (!pressed || pressed.Get() != get_gameObject().Get())
        return;
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        if (Ref<VantaEngine::GameObject> tip = popups->get_TooltipPopupObject(); Alive(tip))
            VantaEngine::Object::Destroy(tip);
    // Cleared even when no tooltip object was found to destroy.
    isToolTipShown = false;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DailyLoginListHandler, "", "DailyLoginListHandler")
{
    using T = game::DailyLoginListHandler;
    c.Field("m_itemListSize", &T::m_itemListSize, Public);
    c.Field("m_itemDragPanelCount", &T::m_itemDragPanelCount, Public);
    c.Field("m_menuItemPerRow", &T::m_menuItemPerRow, Public);
    c.Field("m_menuVisibleRow", &T::m_menuVisibleRow, Public);
    c.Field("m_menuWidthGap", &T::m_menuWidthGap, Public);
    c.Field("m_menuHeightGap", &T::m_menuHeightGap, Public);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}

OBJRT_REGISTER(game::DailyLoginItemHandler, "", "DailyLoginItemHandler")
{
    using T = game::DailyLoginItemHandler;
    c.StaticField("onItemIsSelected", &T::Statics::onItemIsSelected, Public);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_qtyLabel", &T::m_qtyLabel, Public);
    c.Field("m_iconSpriteAtlas", &T::m_iconSpriteAtlas, Public);
    c.Field("m_iconSpriteTexture", &T::m_iconSpriteTexture, Public);
    c.Field("m_darkOverlay", &T::m_darkOverlay, Public);
    c.Field("m_tickIconObject", &T::m_tickIconObject, Public);
    c.Field("m_claimHightlight", &T::m_claimHightlight, Public);
    c.Field("m_vipBonusObject", &T::m_vipBonusObject, Public);
    c.Field("m_vipBonusLabel", &T::m_vipBonusLabel, Public);
    c.Field("m_dailyListHandler", &T::m_dailyListHandler, Public);
    // These values are filled at run time by SetData and PopulateData and are not serialized.
    c.Field("m_dailyLoginDict", &T::m_dailyLoginDict, Private | NotSerialized);
    c.Field("m_reward", &T::m_reward, Private | NotSerialized);
    c.Field("m_currentDay", &T::m_currentDay, Private | NotSerialized);
    c.Field("isToolTipShown", &T::isToolTipShown, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // The null setter makes the property read-only for reflection.
    c.Property("Reward", &T::get_Reward, nullptr, Public);
    c.Method("SetData", &T::SetData, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnThisItemSelected", &T::OnThisItemSelected, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}
