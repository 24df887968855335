#pragma once
// The arena battle's HUD: the battle menu with both fighters' names, arena points and
// league names, one avatar button per unit of the player (positions 0 to 5, in a
// centred row), the countdown of the arena's time limit, started once both squads are
// loaded and ending the battle on the arena controller when it runs out; it stops when
// the battle's result is shown. Auto battle and fast forward stay off; pause opens the
// battle's quit menu.
#include "game/battle/hud/BattleMenuHandler.h"

namespace game
{
class BattleUnitHandler;
class PVPControl;
class UILabel;

class UIPVPStatus : public BattleMenuHandler
{
    OBJRT_CLASS(UIPVPStatus, BattleMenuHandler)

public:
    static constexpr int32_t PVP_DURATION_SEC = 99;

    objrt::Ref<PVPControl> m_pvpControl;
    objrt::Ref<BattleUnitHandler> m_unitHandler;
    objrt::Ref<UILabel> m_labelPlayerName;
    objrt::Ref<UILabel> m_labelPlayerABP;
    objrt::Ref<UILabel> m_labelPlayerRank;
    objrt::Ref<UILabel> m_labelEnemyName;
    objrt::Ref<UILabel> m_labelEnemyABP;
    objrt::Ref<UILabel> m_labelEnemyRank;
    objrt::Ref<UILabel> m_labelTimer;
    int32_t m_duration;
    objrt::Bool m_battleEnd;
    objrt::Bool m_counting;
    objrt::Ref<UlviAction> m_onBattleEnd;
    objrt::Ref<UlviAction> m_onUnitsReady;

    void ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    // Fills the fighters' labels and the avatar row and starts the countdown.
    void Init();
    // One second of the time limit off; at zero the arena controller's time-out, once.
    void PVPTimerCountdown();
    objrt::Coro countdownFlow();
    void OnBattleEnd(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void OnUnitInitComplete(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void OnPauseButtonClicked();
    // The arena's HUD slides only its two bars; the quest HUD's menu and combo buttons stay.
    void hideUI() override;
    void showUI() override;
    int32_t get_duration() { return m_duration; }
};
}
