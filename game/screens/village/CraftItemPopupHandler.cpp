/*
 * Runs a crafting confirmation popup in which a slider picks how many units of one recipe to make.
 * InitItemRecipePopup must run first: it stores the recipe and the upper limit and fills the
 * widgets. From then on Update turns the slider position into a whole count, and the plus and
 * minus handlers only move the slider, leaving the count to Update. Confirming makes one create
 * call per counted unit, raises the static event, closes the popup and refreshes the status bar.
 */
#include "game/screens/village/CraftItemPopupHandler.h"

#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/UnitRarityControlNew.h"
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

// A label that is missing or destroyed is skipped, so a popup layout without it still fills the
// rest.
void Put(const Ref<UILabel>& label, const std::string& text)
{
    if (!Alive(label))
        return;
    label->set_text(Str(text));
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}
} // namespace

// The counts here are placeholders until InitItemRecipePopup replaces the maximum and the current
// count. The minimum of 1 is not changed afterwards, and the request list made here is reused for
// every recipe.
void CraftItemPopupHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_maxSliderCount = 10;
    m_minSliderCount = 1;
    m_currentSlideCount = 5;
    m_reqResourceList = objrt::New<Requests>();
}

// Null arguments are tolerated: without item data the name, icon and rarity stay as they were, and
// without a recipe the request list ends empty, Update does nothing and confirming creates
// nothing.
void CraftItemPopupHandler::InitItemRecipePopup(Ref<MItemRecipe> recipe, Ref<MItemEquipment> itemData, int32_t quantity,
                                                int32_t maxCraftAmount)
{
    m_currentRecipe = recipe;
    m_currentItemData = itemData;
    if (itemData)
        if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
            texts->SetLocalizedItemName(m_itemNameLabel, itemData->get_ID(), true);
    Put(m_itemQtyLabel, std::to_string(quantity));
    m_maxSliderCount = m_currentSlideCount = static_cast<float>(maxCraftAmount);
    if (Alive(m_selectQuantityTitle))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_selectQuantityTitle, Str("VILLAGE_CRAFT_TEXT"), true,
                                                              nullptr);
    if (Alive(m_requiredMaterialsTitle))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_requiredMaterialsTitle, Str("VILLAGE_CRAFT_PROCEED_TEXT"),
                                                              true, nullptr);
    if (Alive(m_qtySlider))
    {
        // A maximum of 2 gets a single step, so the buttons move the slider by 1/1: decrease takes
        // it from 1 to 0, which Update lifts to a count of 1, and increase brings back 2. Other
        // maximums get one step per unit, so 5 gives moves of 0.2.
        m_qtySlider->numberOfSteps = maxCraftAmount == 2 ? 1 : maxCraftAmount;
        m_qtySlider->set_sliderValue(1.0f);
    }
    // Cleared before refilling, as the list still holds the requests of the recipe shown before.
    m_reqResourceList->Clear();
    if (recipe && recipe->materialRequest)
        for (auto entry : *recipe->materialRequest)
            if (entry.value)
                m_reqResourceList->Add(entry.value);
    if (itemData && Alive(m_unitRarityControl))
        m_unitRarityControl->SetRarity(itemData->get_Rarity(), true);
    // Shows the maximum at once, matching the slider set to 1 above; Update rewrites the label
    // from the slider afterwards.
    if (Alive(m_qtyLabel))
        m_qtyLabel->set_text(Str(std::to_string(static_cast<int32_t>(m_currentSlideCount))));
    if (itemData)
        MorvaCommon::SetItemIconTexture(m_itemTexture, itemData->get_ID(), false);
}

// Polls the slider instead of listening to it, so dragging and the two buttons share one path to
// the count.
void CraftItemPopupHandler::Update()
{
    if (!Alive(m_qtySlider) || !m_currentRecipe)
        return;
    // The upper bound never falls below the minimum, so the clamp stays in order. Rounding up
    // turns a partial position into the next whole unit: with a maximum of 10, a slider at 0.25
    // gives 2.5 and a count of 3, while 0 gives the minimum, 1.
    const float hi = std::max(m_maxSliderCount, m_minSliderCount);
    m_currentSlideCount =
        std::ceil(std::min(std::max(m_qtySlider->get_sliderValue() * m_maxSliderCount, m_minSliderCount), hi));
    if (Alive(m_qtyLabel))
        m_qtyLabel->set_text(Str(std::to_string(static_cast<int32_t>(m_currentSlideCount))));
}

// Units are created before the event and the status bar refresh, so both come after the player's
// data has changed.
void CraftItemPopupHandler::onConfirmClicked()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (player && m_currentRecipe)
        for (int32_t i = 0; i < static_cast<int32_t>(std::floor(m_currentSlideCount)); ++i)
            player->CreateEquipmentFromRecipeID(m_currentRecipe->get_ID());
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnConfrimClickedAction, objrt::Array<Ref<System::Object>>::New(0));
    if (Ref<PopupService> popups = Popups())
    {
        popups->CloseTopestPopup(true);
        if (Ref<VantaEngine::GameObject> status = popups->GetShowStatusLayerObj(); Alive(status))
            if (Ref<StatusLayerHandler> bar = status->GetComponentInChildren<StatusLayerHandler>(); Alive(bar))
                bar->updateData();
    }
}

void CraftItemPopupHandler::onCancelClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

// One press moves the slider by one step and stops at 1. The check on numberOfSteps keeps a
// maximum of 0 from dividing by zero.
void CraftItemPopupHandler::OnSliderIncrease()
{
    if (Alive(m_qtySlider) && m_qtySlider->numberOfSteps > 0)
        m_qtySlider->set_sliderValue(std::min(1.0f, m_qtySlider->get_sliderValue() +
                                                        1.0f / static_cast<float>(m_qtySlider->numberOfSteps)));
}

// Mirrors OnSliderIncrease and stops at 0, which Update still reads as the minimum count.
void CraftItemPopupHandler::OnSliderDecrease()
{
    if (Alive(m_qtySlider) && m_qtySlider->numberOfSteps > 0)
        m_qtySlider->set_sliderValue(std::max(0.0f, m_qtySlider->get_sliderValue() -
                                                        1.0f / static_cast<float>(m_qtySlider->numberOfSteps)));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::CraftItemPopupHandler, "", "CraftItemPopupHandler")
{
    using T = game::CraftItemPopupHandler;
    c.StaticField("OnConfrimClickedAction", &T::Statics::OnConfrimClickedAction, Public);
    c.Field("m_qtySlider", &T::m_qtySlider, Public);
    c.Field("m_qtyLabel", &T::m_qtyLabel, Public);
    c.Field("m_selectQuantityTitle", &T::m_selectQuantityTitle, Public);
    c.Field("m_requiredMaterialsTitle", &T::m_requiredMaterialsTitle, Public);
    c.Field("m_itemNameLabel", &T::m_itemNameLabel, Public);
    c.Field("m_itemTexture", &T::m_itemTexture, Public);
    c.Field("m_itemQtyLabel", &T::m_itemQtyLabel, Public);
    c.Field("m_requiredResourceHandler", &T::m_requiredResourceHandler, Public);
    c.Field("m_craftConfirmBtn", &T::m_craftConfirmBtn, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    // Unlike the widget fields above, the state from here to the recipe and item is marked
    // NotSerialized; ctor and InitItemRecipePopup set it at run time.
    c.Field("m_maxSliderCount", &T::m_maxSliderCount, Private | NotSerialized);
    c.Field("m_minSliderCount", &T::m_minSliderCount, Private | NotSerialized);
    c.Field("m_currentSlideCount", &T::m_currentSlideCount, Private | NotSerialized);
    c.Field("m_reqResourceList", &T::m_reqResourceList, Private | NotSerialized);
    c.Field("m_currentRecipe", &T::m_currentRecipe, Private | NotSerialized);
    c.Field("m_currentItemData", &T::m_currentItemData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItemRecipePopup", &T::InitItemRecipePopup, Public);
    c.Method("Update", &T::Update, Private);
    c.Method("onConfirmClicked", &T::onConfirmClicked, Public);
    c.Method("onCancelClicked", &T::onCancelClicked, Public);
    c.Method("OnSliderIncrease", &T::OnSliderIncrease, Public);
    c.Method("OnSliderDecrease", &T::OnSliderDecrease, Public);
    c.Method("get_GetCraftConfirmButton", &T::get_GetCraftConfirmButton, Public);
}
