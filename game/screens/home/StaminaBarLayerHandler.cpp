/*
 * Shows the player's energy and counts down to the next point. UpdateStamina reads the energy
 * resource, draws the value and bar, and starts RefillTimer; when a countdown ends, the timer
 * calls UpdateStamina, so the two keep each other going. Spending runs through DeductStaminaBy,
 * which relies on IsSufficientStamina to offer a refill when there is too little. While enabled,
 * the bar also listens for energy restored through the shop popup.
 */
#include "game/screens/home/StaminaBarLayerHandler.h"

#include "api/YieldInstructions.h"
#include "game/base/Service.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/home/HomeLookups.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <algorithm>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
using home::CurrentPlayer;

}

void StaminaBarLayerHandler::Awake()
{
    // Loaded once and kept, as OfferRefill passes this text to every refill popup; before Awake it
    // has not been loaded.
    restoreEnergyText =
        SqlText::LoadSqlText(String::NewUtf8(LocalizationConstant::REFILL_STAMINA_BATTLE_TEXT), get_gameObject());
}

void StaminaBarLayerHandler::OnEnable()
{
    // Kept across enable cycles so that OnDisable removes the very delegate that was added.
    if (!m_energyRestored)
        m_energyRestored = objrt::NewDelegate<UlviAction>(this, &StaminaBarLayerHandler::OnEnergyRestored);
    objrt::AddHandler(ShopPopupHandler::S().OnEnergyRestored, m_energyRestored);
}

void StaminaBarLayerHandler::OnDisable()
{
    objrt::RemoveHandler(ShopPopupHandler::S().OnEnergyRestored, m_energyRestored);
}


Ref<String> StaminaBarLayerHandler::CountdownText(int32_t remaining)
{
    // Splits seconds into clock parts: 3725 gives s = 5, m = 2, h = 1 and the text " +1 in
    // 01:02:05", while 125 gives " +1 in 02:05". Hours are taken modulo 24, so the text suits
    // waits shorter than a day.
    const int32_t s = remaining % 60, m = remaining / 60 % 60, h = remaining / 3600 % 24;
    if (h >= 1)
        return objrt::fmt::Format(" +1 in {0:00}:{1:00}:{2:00}", objrt::Box(h), objrt::Box(m), objrt::Box(s));
    return objrt::fmt::Format(" +1 in {0:00}:{1:00}", objrt::Box(m), objrt::Box(s));
}

void StaminaBarLayerHandler::UpdateStamina()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return;
    m_energyTable = player->GetTimeBasedResource(String::NewUtf8(GameConstant::KEY_ENERGY));
    if (!m_energyTable)
        return;
    const float value = static_cast<float>(m_energyTable->get_Value());
    const float maximum = static_cast<float>(m_energyTable->max_value);
    if (Alive(m_playerStaminaValueLabel))
        m_playerStaminaValueLabel->set_text(objrt::fmt::Format("{0}/{1}", objrt::Box(value), objrt::Box(maximum)));
    // The test on maximum prevents a division by zero. The clamp keeps a tenth of the bar filled
    // even at 0 energy, and holds it at full when the value exceeds the maximum, as with 75 of 60.
    if (maximum > 0.0f && Alive(m_staminaProgressBarObj))
        if (Ref<UISlider> bar = m_staminaProgressBarObj->GetComponent<UISlider>())
            bar->set_sliderValue(std::clamp(value / maximum, 0.1f, 1.0f));
    // One timer at a time: a refresh replaces the running one.
    if (m_refillTask && m_refillTask->get_Running())
        m_refillTask->Kill();
    // RefillTimer itself calls this method, so the task being replaced may be the caller; that is
    // why it returns straight after each call.
    m_refillTask = VantaExtensions::CoroutineExtensions::StartTask(this, RefillTimer());
}

objrt::Coro StaminaBarLayerHandler::RefillTimer()
{
    // Held locally so this run keeps counting on one resource even if UpdateStamina stores another
    // in the field.
    Ref<TimeBasedResource> energy = m_energyTable;
    if (!energy)
        co_return;
    int32_t remaining = energy->GetRemainingTime();
    if (Alive(m_playerStaminaRefillTimeLabel))
        m_playerStaminaRefillTimeLabel->get_gameObject()->SetActive(true);
    for (;;)
    {
        if (remaining <= 0)
        {
            // A remaining time of -1 stands for full energy and gets its own text; 0 leaves the
            // old text up for the frame until the refresh.
            if (remaining == -1 && Alive(m_playerStaminaRefillTimeLabel))
            {
                m_playerStaminaRefillTimeLabel->set_text(LocalizationService::GetLocalizedTextOr(
                    "FULL_ENERGY_TEXT", "Full Energy", m_playerStaminaRefillTimeLabel->get_gameObject()));
                VantaExtensions::GeneralExtensions::ConstraintSize(m_playerStaminaRefillTimeLabel, 0, 0);
            }
            // The one-frame wait is essential: UpdateStamina starts a new timer, and while the
            // time stays at or below 0 the two would otherwise restart each other with no pause.
            co_yield nullptr;
            UpdateStamina();
            co_return;
        }
        if (Alive(m_playerStaminaRefillTimeLabel))
        {
            m_playerStaminaRefillTimeLabel->set_text(CountdownText(remaining));
            VantaExtensions::GeneralExtensions::ConstraintSize(m_playerStaminaRefillTimeLabel, 0, 0);
        }
        // The check after this wait uses the time read before it: a reading of 1 has run out a
        // second later, so the bar is refreshed instead of showing zero.
        co_yield objrt::New<VE::WaitForSeconds>(1.0f);
        // A point has just arrived.
        if (remaining <= 1)
        {
            UpdateStamina();
            co_return;
        }
        // Read again from the resource rather than reduced by one, so late wake-ups do not add up
        // to a wrong countdown.
        remaining = energy->GetRemainingTime();
    }
}

// More than a query: a false answer also opens the refill popup. Having exactly the amount is
// enough, and a missing player or energy record counts as too little.
bool StaminaBarLayerHandler::IsSufficientStamina(int32_t amount)
{
    Ref<GamePlayer> player = CurrentPlayer();
    Ref<TimeBasedResource> energy =
        player ? player->GetTimeBasedResource(String::NewUtf8(GameConstant::KEY_ENERGY)) : Ref<TimeBasedResource>(nullptr);
    if (energy && energy->get_Value() >= amount)
        return true;
    OfferRefill(LocalizationConstant::REFILL_STAMINA_TEXT);
    return false;
}

// Shared by the failed check and the plus button, which differ only in the title key. The popup's
// answers are given as method names, not as delegates.
void StaminaBarLayerHandler::OfferRefill(const char* titleKey)
{
    UlviBase::Service::Get<PopupService>()->ShowShopConfirmPopup(
        ShopPopupType::Energy, String::NewUtf8(titleKey), restoreEnergyText, String::NewUtf8("50"),
        String::NewUtf8("OnYesClicked"), nullptr, String::NewUtf8("OnNoClicked"), nullptr, 0, 0);
}

void StaminaBarLayerHandler::DeductStaminaBy(int32_t amount)
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return;
    // Nothing is deducted and no event is raised on failure; the popup has already been opened by
    // the check.
    if (!IsSufficientStamina(amount))
        return;
    player->DeductEnergy(amount);
    UpdateStamina();
    // Raised last, so listeners run after the energy is deducted and the bar redrawn. They receive
    // an empty argument array, not null.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnBattleDeductStaminaSuccess,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}

void StaminaBarLayerHandler::OnIncreaseStaminaClicked()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return;
    // At 59 of 60 the refill is offered; at 60 or above the player is told that energy is full.
    // Unlike IsSufficientStamina, a missing player opens no popup.
    if (player->GetCurrentEnergy() < player->GetMaxEnergy())
    {
        OfferRefill(LocalizationConstant::POPUP_PURCHASE_TEXT);
        return;
    }
    UlviBase::Service::Get<PopupService>()->ShowGeneralInfoPopup(
        String::NewUtf8(LocalizationConstant::POPUP_PURCHASE_UNSUCCESSFUL_TEXT), String::NewUtf8("SHOP_ENERGY_FULL_TEXT"),
        String::NewUtf8(""), true, nullptr, true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::StaminaBarLayerHandler, "", "StaminaBarLayerHandler")
{
    using T = game::StaminaBarLayerHandler;
    // The event is a static field, so listeners attach to the class and need no reference to the
    // bar.
    c.StaticField("OnBattleDeductStaminaSuccess", &T::Statics::OnBattleDeductStaminaSuccess, Public);
    c.Field("m_playerStaminaValueLabel", &T::m_playerStaminaValueLabel, Public);
    c.Field("m_playerStaminaRefillTimeLabel", &T::m_playerStaminaRefillTimeLabel, Public);
    c.Field("m_staminaProgressBarObj", &T::m_staminaProgressBarObj, Public);
    c.Field("m_energyTable", &T::m_energyTable, Private | NotSerialized);
    c.Field("restoreEnergyText", &T::restoreEnergyText, Private | NotSerialized);
    c.Field("m_refillTask", &T::m_refillTask, Private | NotSerialized);
    c.Field("m_energyRestored", &T::m_energyRestored, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("UpdateStamina", &T::UpdateStamina, Public);
    c.Method("IsSufficientStamina", &T::IsSufficientStamina, Public);
    c.Method("DeductStaminaBy", &T::DeductStaminaBy, Public);
    c.Method("OnEnergyRestored", &T::OnEnergyRestored, Public);
    c.Method("OnIncreaseStaminaClicked", &T::OnIncreaseStaminaClicked, Public);
    c.Method("RefillTimer", &T::RefillTimer, Private);
}
