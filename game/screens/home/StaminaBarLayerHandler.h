#pragma once
// The energy bar: the player's current and maximum energy, a progress bar and a
// countdown to the next point or "Full Energy". Its plus button offers a refill;
// other screens ask it whether there is energy for a battle and let it deduct it.
// One refill timer runs at a time: each refresh replaces the previous one.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class TimeBasedResource;
class UILabel;

class StaminaBarLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StaminaBarLayerHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Raised with no arguments after energy was deducted.
        objrt::Ref<UlviAction> OnBattleDeductStaminaSuccess;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<StaminaBarLayerHandler>(); }

    objrt::Ref<UILabel> m_playerStaminaValueLabel;
    objrt::Ref<UILabel> m_playerStaminaRefillTimeLabel;
    objrt::Ref<VantaEngine::GameObject> m_staminaProgressBarObj;
    objrt::Ref<TimeBasedResource> m_energyTable;
    objrt::Ref<System::String> restoreEnergyText;
    // The running refill timer.
    objrt::Ref<UlviBase::Task> m_refillTask;
    // OnEnergyRestored as a handler of the shop's event while the layer is enabled.
    objrt::Ref<UlviAction> m_energyRestored;

    void Awake();
    void OnEnable();
    void OnDisable();
    // Value, bar and countdown; nothing without a player or an energy resource.
    void UpdateStamina();
    // Enough energy, or the refill offer and false.
    bool IsSufficientStamina(int32_t amount);
    // Deducts when sufficient, refreshes and raises OnBattleDeductStaminaSuccess.
    void DeductStaminaBy(int32_t amount);
    // A purchase refilled the energy: the bar shows it.
    void OnEnergyRestored(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args) { (void)args, UpdateStamina(); }
    // The plus button: the refill offer, or a notice when energy is full.
    void OnIncreaseStaminaClicked();
    objrt::Coro RefillTimer();
    // The countdown text for that many seconds left: " +1 in hh:mm:ss", or " +1 in
    // mm:ss" under an hour (whole days are dropped).
    static objrt::Ref<System::String> CountdownText(int32_t remaining);

private:
    void OfferRefill(const char* titleKey);
};
}
