/*
 * Runs a popup that turns pieces of one evolution material into pieces of another.
 * InitIteMItemRecipePopup stores the pair, works out how many pieces can be made and puts the
 * slider at its top. Update turns the slider position into a count and writes it to m_qtyLabel,
 * and onConfirmClicked reads the count back from that label before it touches the inventory. A
 * completed craft and a cancel both ask the popup service to close the popup, and both clear
 * m_isFromUIUnitSquad, a static flag shared by all instances.
 */
#include "game/screens/village/EvoMaterialCraftPopupHandler.h"

#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// ConstraintSize comes after set_text so that it works on the new text and not on the old one.
void Put(const Ref<UILabel>& label, const std::string& text)
{
    if (!Alive(label))
        return;
    label->set_text(Str(text));
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

// Turns the slider's fraction into a whole count between lo and hi, rounded up. With lo 1 and hi
// 7, a value of 0.5 gives 3.5 and so 4, while 0 gives 1. With hi 0 the upper bound is raised to lo
// and the result is 1, which onConfirmClicked refuses because it exceeds m_maxCraftQuantity.
int32_t Chosen(const Ref<UISlider>& slider, float lo, float hi)
{
    return static_cast<int32_t>(std::ceil(std::min(std::max(slider->get_sliderValue() * hi, lo), std::max(hi, lo))));
}
} // namespace

// A null material, no player and an empty inventory also count as 0, so callers can print or
// divide the result without checks of their own.
int32_t EvoMaterialCraftPopupHandler::GetCurrentItemAmount(Ref<MEvolutionMaterial> material)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!material || !player || !player->evolve_item_inventory || player->evolve_item_inventory->get_Count() == 0)
        return 0;
    Ref<EvolutionItem> held = player->GetEvolutionItemFromInventory(material->get_ID());
    return held ? held->amount : 0;
}

void EvoMaterialCraftPopupHandler::InitIteMItemRecipePopup(Ref<MEvolutionMaterial> evoMat,
                                                           Ref<MEvolutionMaterial> requiredEvoMat)
{
    // Both fields are stored before the null check, so a call with a missing material replaces the
    // earlier pair, and onConfirmClicked then refuses to craft.
    m_currentEvoMaterial = evoMat;
    m_requiredEvoMaterial = requiredEvoMat;
    if (!evoMat || !requiredEvoMat)
        return;
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
        texts->SetLocalizedEvolutionMaterialName(m_itemNameLabel, evoMat->get_ID(), true);
    MorvaCommon::SetItemIconTexture(m_itemTexture, evoMat->get_ID(), false);
    MorvaCommon::SetItemIconTexture(m_requiredEvoItemTexture, requiredEvoMat->get_ID(), false);
    Put(m_itemQtyLabel, std::to_string(GetCurrentItemAmount(evoMat)));
    const int32_t owned = GetCurrentItemAmount(requiredEvoMat);
    // The bracketed codes colour the label text: with 37 owned and 10 asked, it reads 37/10 with
    // the 37 in green and the rest in white.
    Put(m_requiredEvoItemQtyLabel,
        "[2AFF00]" + std::to_string(owned) + "[FFFFFF]/" + std::to_string(m_evoRequestQuantity));
    // Integer division drops the pieces that don't fill a whole request: 37 owned at 10 each allow
    // 3. The inner max keeps the divisor at 1 or more.
    m_maxCraftQuantity = std::clamp(owned / std::max(1, m_evoRequestQuantity), 0, m_maxCraftQuantity);
    m_maxSliderCount = m_currentSlideCount = static_cast<float>(m_maxCraftQuantity);
    if (Alive(m_selectQuantityTitle))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_selectQuantityTitle,
                                                              Str("VILLAGE_COMBINE_MATERIALS_TEXT"), true, nullptr);
    if (Alive(m_qtySlider))
    {
        // OnSliderIncrease and OnSliderDecrease move by 1 / numberOfSteps. A maximum of 2 uses one
        // step, so a decrease from 1.0 lands on 0, which Chosen still turns into 1, and an
        // increase returns to 2. A maximum of 0 gives no steps and the two buttons do nothing.
        m_qtySlider->numberOfSteps = m_maxCraftQuantity == 2 ? 1 : m_maxCraftQuantity;
        m_qtySlider->set_sliderValue(1.0f);
    }
    Put(m_qtyLabel, std::to_string(static_cast<int32_t>(m_currentSlideCount)));
}

void EvoMaterialCraftPopupHandler::Update()
{
    if (!Alive(m_qtySlider) || !m_currentEvoMaterial)
        return;
    // The count follows the slider on every call, so a drag and a button press both reach the
    // label this way.
    const int32_t n = Chosen(m_qtySlider, m_minSliderCount, m_maxSliderCount);
    m_currentSlideCount = static_cast<float>(n);
    if (Alive(m_qtyLabel))
        m_qtyLabel->set_text(Str(std::to_string(n)));
}

void EvoMaterialCraftPopupHandler::onConfirmClicked()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !m_currentEvoMaterial || !m_requiredEvoMaterial || !Alive(m_qtyLabel))
        return;
    // The label text is what counts here, not m_currentSlideCount. Text that doesn't start with a
    // number gives 0 and is refused below.
    const int32_t n = std::atoi(objrt::ToUtf8(m_qtyLabel->get_text()).c_str());
    // Only what the pieces owned can pay for is made.
    if (n < 1 || n > m_maxCraftQuantity ||
        !player->DeductEvolutionItem(m_requiredEvoMaterial->get_ID(), n * m_evoRequestQuantity))
        return;
    // Reached only once the deduction has succeeded, so a failed payment adds nothing. Making 3
    // pieces at 10 each takes 30 of the required material and adds 3 of the current one.
    player->AddEvolutionItem(m_currentEvoMaterial->get_ID(), n);
    player->set_IsDirty(true);
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(Str("V_CRAFT"), SoundOpt::None, true, 1.0f, 1.0f, 128);
    if (Ref<PopupService> popups = Popups())
    {
        // The close must come before the success popup is shown, or the success popup would be the
        // topmost one and be closed instead.
        popups->CloseTopestPopup(true);
        popups->ShowEvoCraftSuccessPopup(Str("VILLAGE_CRAFTING_SUCCESS"), Str("VILLAGE_YOU_SUCCESSFULLY_CRAFT"),
                                         m_currentEvoMaterial, n, false);
        if (S().m_isFromUIUnitSquad)
            popups->ShowNavigationLayer(true);
    }
    // Cleared after the check above has read it. The flag is static, so left set it would bring up
    // the navigation layer for a later popup opened from elsewhere.
    S().m_isFromUIUnitSquad = false;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnEvoMaterialCombineSuccess,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}

// Leaves the inventory alone and raises no event. The flag is cleared even when there is no popup
// service.
void EvoMaterialCraftPopupHandler::onCancelClicked()
{
    if (Ref<PopupService> popups = Popups())
    {
        popups->CloseTopestAnimatedPopup(true, false);
        if (S().m_isFromUIUnitSquad)
            popups->ShowNavigationLayer(true);
    }
    S().m_isFromUIUnitSquad = false;
}

void EvoMaterialCraftPopupHandler::OnSliderIncrease()
{
    // The step check also keeps the division below from dividing by zero.
    if (Alive(m_qtySlider) && m_qtySlider->numberOfSteps > 0)
        m_qtySlider->set_sliderValue(std::min(1.0f, m_qtySlider->get_sliderValue() +
                                                        1.0f / static_cast<float>(m_qtySlider->numberOfSteps)));
}

// The value stops at 0, yet the count shown doesn't fall below m_minSliderCount, because Chosen
// applies that limit.
void EvoMaterialCraftPopupHandler::OnSliderDecrease()
{
    if (Alive(m_qtySlider) && m_qtySlider->numberOfSteps > 0)
        m_qtySlider->set_sliderValue(std::max(0.0f, m_qtySlider->get_sliderValue() -
                                                        1.0f / static_cast<float>(m_qtySlider->numberOfSteps)));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::EvoMaterialCraftPopupHandler, "", "EvoMaterialCraftPopupHandler")
{
    using T = game::EvoMaterialCraftPopupHandler;
    c.StaticField("OnEvoMaterialCombineSuccess", &T::Statics::OnEvoMaterialCombineSuccess, Public);
    c.StaticField("m_isFromUIUnitSquad", &T::Statics::m_isFromUIUnitSquad, Private);
    c.Field("m_qtySlider", &T::m_qtySlider, Public);
    c.Field("m_qtyLabel", &T::m_qtyLabel, Public);
    c.Field("m_selectQuantityTitle", &T::m_selectQuantityTitle, Public);
    c.Field("m_itemNameLabel", &T::m_itemNameLabel, Public);
    c.Field("m_itemTexture", &T::m_itemTexture, Public);
    c.Field("m_itemQtyLabel", &T::m_itemQtyLabel, Public);
    c.Field("m_requiredEvoItemTexture", &T::m_requiredEvoItemTexture, Public);
    c.Field("m_requiredEvoItemNameLabel", &T::m_requiredEvoItemNameLabel, Public);
    c.Field("m_requiredEvoItemQtyLabel", &T::m_requiredEvoItemQtyLabel, Public);
    // The NotSerialized fields hold working state: ctor gives the limits their first values, and
    // InitIteMItemRecipePopup sets the materials and the craft maximum.
    c.Field("m_maxSliderCount", &T::m_maxSliderCount, Private | NotSerialized);
    c.Field("m_minSliderCount", &T::m_minSliderCount, Private | NotSerialized);
    c.Field("m_currentSlideCount", &T::m_currentSlideCount, Private | NotSerialized);
    c.Field("m_evoRequestQuantity", &T::m_evoRequestQuantity, Private | NotSerialized);
    c.Field("m_maxCraftQuantity", &T::m_maxCraftQuantity, Private | NotSerialized);
    c.Field("m_currentEvoMaterial", &T::m_currentEvoMaterial, Private | NotSerialized);
    c.Field("m_requiredEvoMaterial", &T::m_requiredEvoMaterial, Private | NotSerialized);
    c.Field("m_currentItemAmount", &T::m_currentItemAmount, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitIteMItemRecipePopup", &T::InitIteMItemRecipePopup, Public);
    c.Method("GetCurrentItemAmount", &T::GetCurrentItemAmount, Public | Static);
    c.Method("set_isFromUIUnitSquad", &T::set_isFromUIUnitSquad, Public | Static);
    c.Method("Update", &T::Update, Private);
    c.Method("onConfirmClicked", &T::onConfirmClicked, Public);
    c.Method("onCancelClicked", &T::onCancelClicked, Public);
    c.Method("OnSliderIncrease", &T::OnSliderIncrease, Public);
    c.Method("OnSliderDecrease", &T::OnSliderDecrease, Public);
}
