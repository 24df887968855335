/*
 * Fills the popup that confirms one shop purchase and reports the answer. Init stores the entry
 * and its slot, then passes the popup's widgets to Fill, which reads no member fields and so can
 * serve another popup's widgets too. Fill picks unit or item texts by the kind of goods and
 * stretches the backgrounds to the description's height. Yes raises a static event carrying the
 * stored entry and slot, so Init has to run before that button is used; the purchase itself is
 * left to the listener.
 */
#include "game/screens/pvp/UIPVPShopConfirm.h"

#include "api/services/Debug.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/formulas/SkillDataParser.h"
#include "game/content/LocalizationService.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/screens/pvp/UIPVPShop.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/ui/UnitSkillObject.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/WidgetMath.h"
#include "objrt/fmt.h"

#include <string>

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

void UIPVPShopConfirm::ctor()
{
    VE::RiziBehaviour::ctor();
    // Background height added for each description line after the first.
    m_targetSize = 20.0f;
}

Ref<System::String> UIPVPShopConfirm::UltimateSkillText(uint32_t unitId, const Ref<VE::GameObject>& owner)
{
    Ref<System::String> caption = LocalizationService::GetLocalizedText(System::String::NewUtf8("ULTIMATE_SKILL_TEXT"), owner);
    // A missing translation becomes an empty string, so both returns below work with a non-null
    // caption.
    if (!caption)
        caption = System::String::Empty();
    Ref<MPlayerUnitData> record = records::LookUp(unitId, "unit_data").As<MPlayerUnitData>();
    if (!record)
    {
        VE::Debug::LogWarning(System::String::NewUtf8("Shop goods: no unit record for unit " + std::to_string(unitId)));
        return caption;
    }
    Ref<Unit> unit = objrt::New<Unit>(unitId);
    Ref<UnitSkillObject> skill = objrt::New<UnitSkillObject>(record->get_TriggerSkill(), unit->m_triggeredSkillLevel,
                                                             unit->GetLevelCostForTriggerSkill(), true, false, unit,
                                                             false, false, false);
    Ref<SkillDataParser> parser = objrt::New<SkillDataParser>(skill, owner);
    return objrt::fmt::Format("{0}:\n{1}", caption, parser->GetProcessedValue());
}

void UIPVPShopConfirm::Fill(const Ref<MPVPShopItem>& item, const Ref<UILabel>& title, const Ref<UILabel>& description,
                            const Ref<UITexture>& icon, const Ref<UISlicedSprite>& background,
                            const Ref<UISlicedSprite>& frame, float targetSize, bool merchant,
                            const Ref<VE::GameObject>& owner)
{
    Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>();
    // Without an entry or the text service the widgets keep what they showed before.
    if (!item || !texts)
        return;
    const auto kind = static_cast<ShopItemType>(item->get_ItemTableType());
    const uint32_t id = item->get_ShopItemId();
    bool grow = true;
    // A shard's id is used as a unit id, so both kinds share the unit's name, skill text and icon.
    if (kind == ShopItemType::Unit || kind == ShopItemType::Shard)
    {
        if (Alive(title))
            texts->SetLocalizedUnitName(title, id, merchant);
        if (Alive(description))
        {
            description->set_text(UltimateSkillText(id, owner));
            VantaExtensions::GeneralExtensions::ConstraintSize(description, 0, description->get_maxLineCount());
        }
        MorvaCommon::SetUnitIconTexture(icon, id, false);
    }
    else
    {
        if (Alive(title))
            texts->SetLocalizedItemName(title, id, merchant);
        if (Alive(description))
        {
            if (kind == ShopItemType::Equipment && !merchant)
            {
                texts->SetLocalizedEquipmentDescription(description, id, true);
                // Arena equipment leaves the backgrounds at their layout size.
                grow = false;
            }
            else
                texts->SetLocalizedItemDescription(description, id, true);
        }
        MorvaCommon::SetItemIconTexture(icon, id, false);
    }
    if (!grow || !Alive(description))
        return;
    // One line of the description is one unit of the label's own height.
    const int32_t lines = static_cast<int32_t>(
        WidgetMath::CalculateRelativeWidgetBounds(description->get_transform(), description->get_transform(), true)
            .get_size()
            .y);
    if (lines < 2)
        return;
    for (const Ref<UISlicedSprite>& sprite : {background, frame})
        if (Alive(sprite))
        {
            Ref<VE::Transform> t = sprite->get_transform();
            VE::Vector3 scale = t->get_localScale();
            // With 3 lines and a target size of 20 the y scale gains (3 - 1) * 20 = 40. The gain
            // adds to the current scale, so Fill expects sprites it has not stretched yet.
            scale.y += static_cast<float>(lines - 1) * targetSize;
            t->set_localScale(scale);
        }
}

void UIPVPShopConfirm::Init(Ref<MPVPShopItem> item, int32_t slotId)
{
    m_item = item;
    m_slotId = slotId;
    Fill(item, m_labelTitle, m_labelItemDesc, m_imgItem, m_slicedBackground, m_frameBackground, m_targetSize, false,
         get_gameObject());
    if (item && Alive(m_labelCostValue))
        m_labelCostValue->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(item->get_ShopItemCost())));
}

void UIPVPShopConfirm::OnYesClicked()
{
    // Both values are copied before the close, so the event's arguments do not depend on this
    // popup's fields outliving it.
    Ref<MPVPShopItem> item = m_item;
    const int32_t slot = m_slotId;
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
    // Listeners get an untyped array, so the positions are the contract: the entry at 0, the boxed
    // slot at 1.
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = item;
    (*args)[1] = objrt::Box(slot);
    // Raised after the close, because a popup opened by a listener would otherwise be the topmost
    // one and be closed instead of this one.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPVPShopConfirmOK, args);
}

void UIPVPShopConfirm::OnNoClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPShopConfirm, "", "UIPVPShopConfirm")
{
    using T = game::UIPVPShopConfirm;
    c.StaticField("OnPVPShopConfirmOK", &T::Statics::OnPVPShopConfirmOK, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelItemDesc", &T::m_labelItemDesc, Public);
    c.Field("m_labelCostDesc", &T::m_labelCostDesc, Public);
    c.Field("m_labelCostValue", &T::m_labelCostValue, Public);
    c.Field("m_imgItem", &T::m_imgItem, Public);
    c.Field("m_slicedBackground", &T::m_slicedBackground, Public);
    c.Field("m_frameBackground", &T::m_frameBackground, Public);
    c.Field("m_targetSize", &T::m_targetSize, Public);
    // The entry and slot are run-time state from Init, so they stay out of serialization.
    c.Field("m_item", &T::m_item, Private | NotSerialized);
    c.Field("m_slotId", &T::m_slotId, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnYesClicked", &T::OnYesClicked, Public);
    c.Method("OnNoClicked", &T::OnNoClicked, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitText", &T::InitText, Public);
}
