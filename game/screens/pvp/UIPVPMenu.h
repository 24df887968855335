#pragma once
// The arena's main screen on "PVPArenaScene": the player's arena squad and points,
// the arena energy with its countdown and paid refill, the season and daily timers,
// up to three opponents drawn from the server's matching list, the checks before a
// fight, the battle start, and the doors to the rankings, records, shop and squad.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

#include <string>

namespace UlviBase
{
class ResponseStatus;
}

namespace game
{
class BattleSetupSquadListHandler;
class PVPData;
class PlayerSquadData;
class UIButton;
class UILabel;
class UIPVPPlayerInfo;
class UISlider;
class Unit;
class UnitListHandler;

class UIPVPMenu : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPMenu, VantaEngine::RiziBehaviour)

public:
    using GOArray = objrt::Array<objrt::Ref<VantaEngine::GameObject>>;
    using GOList = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    int32_t MAX_OPPONENT;
    objrt::Ref<GOArray> m_gemList;
    objrt::Ref<VantaEngine::GameObject> m_opponentTemplate;
    objrt::Ref<PlayerSquadData> m_squadData;
    objrt::Ref<BattleSetupSquadListHandler> m_battleSetupSquadListHandler;
    objrt::Ref<UILabel> m_labelSeasonDesc;
    objrt::Ref<UILabel> m_labelTimer;
    objrt::Ref<UILabel> m_labelPlayerAttackTitle;
    objrt::Ref<UILabel> m_labelPlayerAttackValue;
    objrt::Ref<UILabel> m_labelPlayerAPTitle;
    objrt::Ref<UILabel> m_labelPlayerAPValue;
    objrt::Ref<UISlider> m_sliderAP;
    objrt::Ref<UILabel> m_labelHonorRewardsTitle;
    objrt::Ref<UILabel> m_labelRecord;
    objrt::Ref<UILabel> m_labelRankInfo;
    objrt::Ref<UILabel> m_labelRanking;
    objrt::Ref<UILabel> m_labelSquadSetup;
    objrt::Ref<UILabel> m_labelOpponents;
    objrt::Ref<UILabel> m_labelTeam;
    objrt::Ref<UILabel> m_labelEdit;
    objrt::Ref<UILabel> m_labelShop;
    objrt::Ref<UILabel> m_labelArenaEnergy;
    objrt::Ref<UILabel> m_labelRecharge;
    objrt::Ref<UILabel> m_labelBack;
    objrt::Ref<UILabel> m_labelMid;
    objrt::Ref<UILabel> m_labelFront;
    objrt::Ref<UILabel> m_labelBonusBack;
    objrt::Ref<UILabel> m_labelBonusMid;
    objrt::Ref<UILabel> m_labelBonusFront;
    // The slot of the last tapped squad position (-1 before any).
    int32_t m_selectedUnitFormationPos;
    objrt::Ref<UnitListHandler> m_unitListHandler;
    objrt::Ref<VantaEngine::GameObject> m_btnAddEnergy;
    objrt::Ref<UIButton> m_btnRefresh;
    objrt::Ref<VantaEngine::GameObject> m_objOpponentList;
    objrt::Ref<UILabel> m_labelSeasonEnd;
    objrt::Ref<UILabel> m_labelTeamPower;
    objrt::Ref<UILabel> m_teamPowerValue;
    objrt::Ref<UILabel> m_labelLeader;
    objrt::Bool m_isClickedOnBatttleConfirm;
    // The unit at the last tapped position, and whether it leads the squad.
    objrt::Bool m_isLeaderClicked;
    objrt::Ref<Unit> m_selectedUnit;
    objrt::Ref<PVPData> m_pvpData;
    objrt::Ref<GOList> m_opponentList;
    // When the next energy point arrives, in UTC seconds.
    int64_t m_dtNextEnergy;
    int64_t m_tNextDailyStart;
    int64_t m_tNextDailynEnd;
    int64_t m_tNextSeasonStart;
    int64_t m_tNextSeasonEnd;
    objrt::Bool m_isPVPEnable;
    objrt::Bool m_popupShown;
    // A battle start is running: further fight taps are ignored.
    objrt::Bool m_isStarting;
    objrt::Ref<System::Action<>> m_onBack;
    objrt::Ref<UlviAction> m_onEnergyRestored;
    objrt::Ref<UlviAction> m_onSquadEdited;
    objrt::Ref<UlviAction> m_onLeaderSet;
    objrt::Ref<UlviAction> m_onEmptyUnitClicked;
    objrt::Ref<UlviAction> m_onSlotUnitClicked;
    objrt::Ref<UlviAction> m_onCellUnitClicked;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();
    void Init();
    void InitPlayerSquad();
    // Reloads the arena squads and selects the first; a leader that left the squad
    // is replaced by the squad's first unit, and the squad is saved.
    void CheckLeaderUnit();
    void SetTeamPower();
    // A unit of the squad widget picked in its leader mode ({unit}) leads the squad.
    void OnLeaderSet(Args args);
    // The leader button: the squad widget's leader mode on or off.
    void OnSetLeaderClicked();
    void InitText();
    // The attack of the arena squad (its first formation) in its label.
    void SetPlayerAttack();
    void InitLocalizedText();
    void InitPVPOpponent();
    void ClearOpponentList();
    void InitGem();
    void InitTimer();
    void CheckSeason();
    void CheckDaily();
    void CheckExistPVPBattle();
    void CheckPVPDefenseData();
    void SetPVPEnable(bool enable);
    int32_t GetRefreshCost();

    void OnTimerArenaEnergy();
    // The energy countdown stopped and its label blank ("--:--").
    void StopEnergyTimer();
    void OnTimerSeasonStart();
    void OnTimerSeasonEnd();
    void OnTimerDailyEnd();

    bool IsArenaFightValidated(objrt::Ref<VantaEngine::GameObject> obj);
    void OnShowOpponentSquad(objrt::Ref<VantaEngine::GameObject> obj);
    void OnBattleButtonClicked(objrt::Ref<VantaEngine::GameObject> obj);
    objrt::Coro StartPVPBattleCoroutine(objrt::Ref<UIPVPPlayerInfo> info);
    void OnRefreshButtonClicked();
    objrt::Coro RefreshPVPOpponent();
    objrt::Coro CheckResources();
    void OnRefreshClicked();
    void OnAddPVPEnergyClicked();
    void OnPVPEnergyRestored(Args args);
    void OnSquadEditComplete(Args args);
    void OnRankButtonClicked();
    void OnRankInfoButtonClicked() { OnRankButtonClicked(); }
    objrt::Coro GetArenaFriendRanking();
    objrt::Coro GetArenaOverallRanking();
    objrt::Coro GetArenaRankingRewardList();
    void OnCloseButtonClicked();
    // The player's points panel: the standing's summary.
    void OnRankPanelClicked();
    void OnRecordButtonClicked();
    void OnSquadButtonClicked();
    void OnSquadSetupClicked();
    void OnArenaShopButtonClicked();
    void OnSquadDone() { InitPlayerSquad(); }
    // A squad slot's tap ({slot index, is-friend flag}) on an empty or the friend's slot:
    // the slot is recorded and, unless it is the friend's or the ally's, the arena's unit
    // selection opens.
    void onEmptyUnitClicked(Args param);
    // A squad slot holding a unit ({slot index}): recorded; the unit selection opens unless
    // it is the ally's position.
    void onUnitClicked(Args param);
    // A unit cell of the squad widget ({unit, slot index}): the arena's unit selection.
    void OnUnitClicked(Args param);
    // The position, the unit at that slot of the arena formation, and whether it leads.
    void setClickedUnit(int32_t selectPosIndex);

    // "{0:HH:mm:ss}" of a duration in seconds: "-" when negative, whole days and "."
    // from one day on, then two-digit hours, minutes and seconds.
    static std::string PlainDuration(int64_t seconds);

    // The ranking fetches' shared failure step.
    // A ranking that failed: `refused` when its answer came and could not be read.
    void RankingFailed(objrt::Ref<UlviBase::ResponseStatus> status, bool refused = false);

private:
    // The unit selection popup for the arena, unless the arena's squad selection is open
    // over the menu: that screen answers its own slots' taps.
    void ShowArenaUnitSelection();
    bool IsAllyPosition(int32_t slot);
    objrt::Ref<UIPVPPlayerInfo> CardOf(const objrt::Ref<VantaEngine::GameObject>& button);
};
}
