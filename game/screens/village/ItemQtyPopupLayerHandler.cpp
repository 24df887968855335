/*
 * Lets the player choose how many of one item to use, with a slider and step buttons.
 * setItemMetaData stores the item and Init fills the labels, icon, maximum and starting quantity.
 * From then on the slider is the source of the quantity: Update recomputes m_value from its
 * position at each call, and the buttons merely move it. ManageItemHandler can replace the maximum
 * through an event while the popup is enabled. Confirm and remove raise static events carrying the
 * item, and leave acting on them to the listeners.
 */
#include "game/screens/village/ItemQtyPopupLayerHandler.h"

#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/PlayerRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/battle/ManageItemHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITexture.h"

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

std::string Localized(const char* key)
{
    // A missing translation becomes an empty string, so the callers can join it to a number
    // without a null test.
    Ref<String> text = LocalizationService::GetLocalizedText(Str(key), nullptr);
    return text ? objrt::ToUtf8(text) : std::string();
}
} // namespace

void ItemQtyPopupLayerHandler::setItemMetaData(Ref<Item> item, bool isFill)
{
    m_item = item;
    Init(isFill);
}

void ItemQtyPopupLayerHandler::SetSteps(int32_t amount)
{
    // OnSliderDecrease and OnSliderIncrease move by 1 / numberOfSteps. For an amount of 2 the step
    // count is 1, so one press takes the slider from end to end; an amount of 4 gives steps of
    // 0.25.
    if (Alive(m_qtySlider))
        m_qtySlider->numberOfSteps = amount == 2 ? 1 : amount;
}

void ItemQtyPopupLayerHandler::ShowChosen(bool withColon)
{
    if (!Alive(m_valueCount))
        return;
    m_valueCount->set_text(
        Str(Localized("VILLAGE_SELL_ITEM_QTY_TEXT") + (withColon ? ": " : "") + std::to_string(m_value)));
}

void ItemQtyPopupLayerHandler::ShowOwned(int32_t amount)
{
    if (!Alive(m_valueTotalCount))
        return;
    // The colour tag stands after the caption, so it applies to the number and not to the words
    // before it.
    m_valueTotalCount->set_text(Str(Localized("ITEM_OWNED_TEXT") + ": [FFFFFF]" + std::to_string(amount)));
    VantaExtensions::GeneralExtensions::ConstraintSize(m_valueTotalCount, 0, 0);
}

void ItemQtyPopupLayerHandler::Init(bool isFill)
{
    // Without an item nothing is filled in, and the widgets keep what they showed before.
    if (!m_item)
        return;
    if (Alive(m_confirmButtonLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_confirmButtonLabel, Str("VILLAGE_CONFIRM_TEXT"), true,
                                                              nullptr);
    if (Alive(m_cancelButtonLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_cancelButtonLabel, Str("VILLAGE_CANCEL_TEXT"), true,
                                                              nullptr);
    // The content of m_stringTitle is not displayed; it only decides which key is used. When it is
    // null or empty the title is the item's own name, for example ITEM_NAME_10014 for id 10014,
    // and otherwise the general prompt to select a quantity.
    const bool named = !m_stringTitle || m_stringTitle->Length() == 0;
    SetTitleText(named ? Str("ITEM_NAME_" + std::to_string(m_item->itemId)) : Str("VILLAGE_SELECT_QUANTITY"));
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
    {
        texts->SetLocalizedItemName(m_labelName, m_item->itemId, true);
        texts->SetLocalizedItemDescription(m_labelDesc, m_item->itemId, true);
    }
    ShowOwned(m_item->amount);
    // The maximum must be set before the slider counts for anything, as Update multiplies the
    // slider's position by it.
    m_maxSliderCount = static_cast<float>(m_item->amount);
    SetSteps(m_item->amount);
    MorvaCommon::SetItemIconTexture(m_textureIcon, m_item->itemId, false);
    if (Alive(m_qtySlider))
        m_qtySlider->set_sliderValue(isFill ? 1.0f : 0.0f);
    // Matches what Update will work out from the slider position just set: the full amount at 1,
    // the minimum at 0. It also provides the quantity when there is no slider, since Update then
    // leaves m_value alone.
    m_value = static_cast<int32_t>(std::ceil(isFill ? m_maxSliderCount : m_minSliderCount));
    ShowChosen(true);
}

void ItemQtyPopupLayerHandler::SetTitleText(Ref<String> enumKey)
{
    if (Alive(m_popupTitle))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_popupTitle, enumKey, true, nullptr);
}

void ItemQtyPopupLayerHandler::Update()
{
    if (!Alive(m_qtySlider))
        return;
    // Limits the scaled position to the range from minimum to maximum. The upper bound is the
    // larger of the two, so if the maximum drops below the minimum, the minimum wins.
    m_floatValue = std::min(std::max(m_qtySlider->get_sliderValue() * m_maxSliderCount, m_minSliderCount),
                            std::max(m_maxSliderCount, m_minSliderCount));
    // Rounds up, so a position between two quantities counts as the higher one: 0.5 of a maximum
    // of 5 is 2.5 and gives 3, provided the minimum is not above that.
    m_value = static_cast<int32_t>(std::ceil(m_floatValue));
    ShowChosen(true);
}

void ItemQtyPopupLayerHandler::UpdateMaxSliderCount(Args param)
{
    // An event without a boxed number as its first argument is ignored, and the present maximum
    // stays.
    if (!param || param->Length() < 1 || !(*param)[0])
        return;
    const int32_t n = objrt::Unbox<int32_t>((*param)[0]);
    // Maximum, steps, quantity and slider change together. If the slider stayed where it was, the
    // next Update would replace the new quantity with one worked out from the old position. The
    // owned label is not touched and goes on showing the item's amount.
    m_maxSliderCount = static_cast<float>(n);
    SetSteps(n);
    m_value = n;
    ShowChosen(true);
    if (Alive(m_qtySlider))
        m_qtySlider->set_sliderValue(1.0f);
}

void ItemQtyPopupLayerHandler::OnConfirmClicked()
{
    // Listeners read the arguments by position: the item first, then the chosen quantity as a
    // boxed int32_t. The popup is not closed here.
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = m_item;
    (*args)[1] = objrt::Box(m_value);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onConfirmButtonClicked, args);
}

void ItemQtyPopupLayerHandler::OnRemoveClicked()
{
    // Only the item is passed, because removing does not depend on the chosen quantity.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = m_item;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onRemoveButtonClicked, args);
}

void ItemQtyPopupLayerHandler::OnCancelClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

void ItemQtyPopupLayerHandler::OnSliderDecrease()
{
    // No steps means no step size, so the test also prevents a division by zero; an amount of 0
    // leads to this case. The result stops at 0, and the quantity itself follows in the next
    // Update.
    if (Alive(m_qtySlider) && m_qtySlider->numberOfSteps > 0)
        m_qtySlider->set_sliderValue(std::max(0.0f, m_qtySlider->get_sliderValue() -
                                                        1.0f / static_cast<float>(m_qtySlider->numberOfSteps)));
}

void ItemQtyPopupLayerHandler::OnSliderIncrease()
{
    // The counterpart of OnSliderDecrease, stopping at 1. With a maximum of 4, a press asks for
    // 0.25 more, which is one item.
    if (Alive(m_qtySlider) && m_qtySlider->numberOfSteps > 0)
        m_qtySlider->set_sliderValue(std::min(1.0f, m_qtySlider->get_sliderValue() +
                                                        1.0f / static_cast<float>(m_qtySlider->numberOfSteps)));
}

void ItemQtyPopupLayerHandler::OnEnable()
{
    // Kept in a field so that OnDisable can remove this same delegate. The event is static, and a
    // handler left behind would go on changing a popup that is no longer enabled.
    m_onMaxCount = objrt::NewDelegate<UlviAction>(Ref<ItemQtyPopupLayerHandler>(this),
                                                  &ItemQtyPopupLayerHandler::UpdateMaxSliderCount);
    objrt::AddHandler(ManageItemHandler::S().OnManageItemMaxCountUpdated, m_onMaxCount);
}

void ItemQtyPopupLayerHandler::OnDisable()
{
    objrt::RemoveHandler(ManageItemHandler::S().OnManageItemMaxCountUpdated, m_onMaxCount);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ItemQtyPopupLayerHandler, "", "ItemQtyPopupLayerHandler")
{
    using T = game::ItemQtyPopupLayerHandler;
    // Both events are static, so a listener subscribes once for the class and not for a particular
    // popup, and tells the cases apart by the item it is given.
    c.StaticField("onConfirmButtonClicked", &T::Statics::onConfirmButtonClicked, Public);
    c.StaticField("onRemoveButtonClicked", &T::Statics::onRemoveButtonClicked, Public);
    c.Field("m_stringTitle", &T::m_stringTitle, Public);
    c.Field("m_popupTitle", &T::m_popupTitle, Public);
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_labelDesc", &T::m_labelDesc, Public);
    c.Field("m_valueTotalCount", &T::m_valueTotalCount, Public);
    c.Field("m_valueCount", &T::m_valueCount, Public);
    c.Field("m_confirmButtonObj", &T::m_confirmButtonObj, Public);
    c.Field("m_confirmButtonLabel", &T::m_confirmButtonLabel, Public);
    c.Field("m_cancelButtonLabel", &T::m_cancelButtonLabel, Public);
    // The quantity, item, limits and delegate are working state and not serialized, while the
    // widgets and m_stringTitle are public fields that can be set from outside.
    c.Field("m_value", &T::m_value, Private | NotSerialized);
    c.Field("m_floatValue", &T::m_floatValue, Private | NotSerialized);
    c.Field("m_qtySlider", &T::m_qtySlider, Public);
    c.Field("m_textureIcon", &T::m_textureIcon, Public);
    c.Field("m_item", &T::m_item, Private | NotSerialized);
    c.Field("m_maxSliderCount", &T::m_maxSliderCount, Private | NotSerialized);
    c.Field("m_minSliderCount", &T::m_minSliderCount, Private | NotSerialized);
    c.Field("m_onMaxCount", &T::m_onMaxCount, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("labelName", &T::get_labelName, &T::set_labelName, Public);
    c.Property("labelDesc", &T::get_labelDesc, &T::set_labelDesc, Public);
    c.Property("valueTotalCount", &T::get_valueTotalCount, &T::set_valueTotalCount, Public);
    c.Property("valueCount", &T::get_valueCount, &T::set_valueCount, Public);
    // This property and iconTexture are registered without a setter, so they can only be read
    // through their registered names.
    c.Property("getConfirmBtnObj", &T::get_getConfirmBtnObj, nullptr, Public);
    c.Property("qtySlider", &T::get_qtySlider, &T::set_qtySlider, Public);
    c.Property("iconTexture", &T::get_iconTexture, nullptr, Public);
    c.Method("setItemMetaData", &T::setItemMetaData, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("SetTitleText", &T::SetTitleText, Public);
    c.Method("Update", &T::Update, Public | Virtual);
    c.Method("UpdateMaxSliderCount", &T::UpdateMaxSliderCount, Public);
    c.Method("OnConfirmClicked", &T::OnConfirmClicked, Public);
    c.Method("OnRemoveClicked", &T::OnRemoveClicked, Public);
    c.Method("OnCancelClicked", &T::OnCancelClicked, Public);
    c.Method("OnSliderDecrease", &T::OnSliderDecrease, Public);
    c.Method("OnSliderIncrease", &T::OnSliderIncrease, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}
