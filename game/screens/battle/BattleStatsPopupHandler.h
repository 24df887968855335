#pragma once
// The battle summary over the reward scene: the squad's units with the damage each
// dealt in the battle just fought, a bar filling relative to the unit that dealt the
// most and a number counting up; a tap finishes every bar and number at once.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "objrt/coro.h"

namespace game
{
class SocialPlayer;
class UILabel;
class UIPVPUnitStatsListHandler;
class UnitData;

class BattleStatsPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleStatsPopupHandler, VantaEngine::RiziBehaviour)

public:
    using DamageMap = System::Collections::Generic::Dictionary<objrt::Ref<UnitData>, int32_t>;
    using Ids = System::Collections::Generic::List<int32_t>;
    using Items = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_squadLabel;
    objrt::Ref<UILabel> m_enemiesLabel;
    objrt::Ref<UILabel> m_okBtnTextLabel;
    objrt::Ref<UIPVPUnitStatsListHandler> m_friendlyUnitList;
    objrt::Ref<UIPVPUnitStatsListHandler> m_enemyUnitList;
    int32_t m_tapCount;
    objrt::Ref<Ids> m_playerUnitIDList;
    objrt::Ref<Ids> m_enemyUnitIDList;
    objrt::Ref<DamageMap> m_playerStatsDictionaryData;
    objrt::Ref<DamageMap> m_enemyStatsDictionaryData;
    objrt::Ref<DamageMap> m_allStatsDictionaryData;
    objrt::Ref<Items> m_unitStatsMenuItems;
    int32_t m_highestDamageDealt;

    void ctor();
    // The ally is not shown here.
    void InitPopupData(objrt::Ref<SocialPlayer> ally);
    void OnTapAnywhereClicked();
    void OnOkClicked();
    // Every row shows its final number and its bar (where it has one) arrived.
    bool IsDamageAnimationComplete();
    void CompleteTextAnimation();

    objrt::Coro InitUnitAnimation();
    objrt::Coro StartAllAnimation();
    objrt::Coro DoStatsSummaryAnimation();
    void InitUnitStatsList();
    void DoStatSliderAnimation(objrt::Ref<UIPVPUnitStatsListHandler> list);
};
}
