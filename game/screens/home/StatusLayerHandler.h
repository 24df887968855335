#pragma once
// The status bar at the top of the home screens: the player's name, level and
// experience, gems, gold and energy with its refill countdown, and the buttons of
// the refill offer, the gem shop and the converters. It refreshes itself on the
// events of the screens that change the player's currencies.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class PVPData;
class TimeBasedResource;
class UILabel;

class StatusLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StatusLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;
    using ObjectList = System::Collections::Generic::List<GameObjectRef>;

    GameObjectRef m_anchorObjTopCenter;
    GameObjectRef m_anchorObjTopLeft;
    GameObjectRef m_anchorObjTopRight;
    objrt::Ref<UILabel> m_playerNameLabel;
    objrt::Ref<UILabel> m_playerTitleLabel;
    objrt::Ref<UILabel> m_playerLevelValueLabel;
    objrt::Ref<UILabel> m_playerXpValueLabel;
    objrt::Ref<UILabel> m_playerStaminaValueLabel;
    objrt::Ref<UILabel> m_playerStaminaRefillTimeLabel;
    GameObjectRef m_staminaProgressBarObj;
    GameObjectRef m_diamondBarObj;
    GameObjectRef m_goldBarObj;
    GameObjectRef m_expProgressBarObj;
    objrt::Ref<TimeBasedResource> m_energyTable;
    objrt::Ref<TimeBasedResource> m_pvpEnergyTable;
    GameObjectRef m_shardBarObj;
    GameObjectRef m_goldPlusButton;
    objrt::Ref<ObjectList> m_pvpGemObjs;
    objrt::Ref<PVPData> m_pvpData;
    double m_currGold;
    int32_t m_currBattleEnergy;
    // The flags init was given.
    objrt::Bool m_isTopLeft;
    objrt::Bool m_isTopCenter;
    objrt::Bool m_isTopRight;
    // updateData calls that found a player.
    int32_t m_refreshes;
    // The running energy countdown, and the delegates OnEnable added.
    objrt::Ref<UlviBase::Task> m_countdownTask;
    objrt::Ref<objrt::Array<objrt::Ref<UlviAction>>> m_subscriptions;

    void ctor();
    void OnEnable();
    void OnDisable();
    void OnApplicationPause(bool paused);

    void init(bool isTopLeft, bool isTopCenter, bool isTopRight);
    // Name, gems, gold, level and experience, energy (restarting the countdown), shards.
    void updateData();
    GameObjectRef get_GetGoldConverterButton() { return m_goldPlusButton; }
    void SetGoldImmediately(int32_t gold);
    objrt::Ref<UlviBase::Task> SetGoldSmoothly(int32_t gold, bool offset);
    objrt::Ref<UlviBase::Task> SetGoldSmoothlySelectedLabel(objrt::Ref<UILabel> label, int32_t gold, bool offset,
                                                           objrt::Ref<UlviAction> callback);
    objrt::Coro GetPvpData();
    void UpdateArenaGems();

    // Buttons.
    void OnIncreaseStaminaClicked();
    void OnIncreaseDiamondClicked();
    // Without conversion data the VIP-requirement notice, with no conversions left
    // today the limit notice, else the converter.
    void OnConvertGoldClicked();
    void OnConvertShardClicked();
    void OnGemPressed();
    void OnGemReleased();

    // Event handlers; those that do not say otherwise run updateData.
    void OnClaimAchievement(Args) { updateData(); }
    void OnPlayerMaxLevel(Args) { updateData(); }
    void OnGiveResource(Args) { updateData(); }
    void OnInboxRewardClaim(Args) { updateData(); }
    void OnDailyLoginClaim(Args) { updateData(); }
    void OnEvolveUnitComplete(Args) { updateData(); }
    void OnUnitSkillLevelUp(Args) { updateData(); }
    void OnPVEEnergyRestored(Args) { updateData(); }
    // The refill offer's yes-action.
    void OnRefresh(Args args);
    void OnGoingAchievement(Args args);
    void OnUpdateGemData(Args args);
    void OnShowRefillTooltip(Args args);
    void OnHideRefillTooltip(Args args);

    // Refresh steps.
    void UpdateNameAndTitle();
    void UpdateGems();
    void UpdateGold();
    void UpdateLevelAndExp();
    void UpdateEnergy();
    void UpdateShards();
    objrt::Coro EnergyCountdown();
    objrt::Coro ShowGemTooltipLater();
    static objrt::Coro UpdateGoldToCoroutine(objrt::Ref<UILabel> TargetGoldLabel, double currentGold, int32_t gold,
                                             bool offset, objrt::Ref<UlviAction> callback);
    // The first label under an object.
    static objrt::Ref<UILabel> LabelUnder(GameObjectRef obj);

private:
    void ConvertOrRefuse(const char* titleKey, bool gold);
};
}
