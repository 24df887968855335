#pragma once
// The arena battle's HUD: the battle menu with the countdown of the arena's time
// limit, started once both squads are loaded and ending the battle on the arena
// controller when it runs out; it stops when the battle's result is shown.
#include "game/battle/hud/BattleMenuHandler.h"

namespace game
{
class UILabel;

class UIPVPStatus : public BattleMenuHandler
{
    OBJRT_CLASS(UIPVPStatus, BattleMenuHandler)

public:
    static constexpr int32_t kTimeLimit = 99;

    int32_t m_duration;
    objrt::Ref<UILabel> m_timerLabel;
    objrt::Bool m_timedOut;
    objrt::Bool m_counting;
    objrt::Ref<UlviAction> m_onBattleEnd;
    objrt::Ref<UlviAction> m_onUnitsReady;

    void ctor();
    void OnEnable();
    void OnDisable();
    // One second of the time limit off; at zero the arena controller's time-out, once.
    void PVPTimerCountdown();
    objrt::Coro countdownFlow();
    void OnBattleEnd(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void OnUnitsReady(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    int32_t get_duration() { return m_duration; }
};
}
