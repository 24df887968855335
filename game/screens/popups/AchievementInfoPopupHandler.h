#pragma once
// The popup that explains one achievement: its fixed title and message and as many
// reward slots as the prefab holds, filled in a fixed order (gold, experience, gems,
// shards, arena coins, items, materials, units) from the achievement's master
// record; OK closes it and then runs the caller's action.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class AchievementData;
class UILabel;
class UITexture;

class AchievementInfoPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AchievementInfoPopupHandler, VantaEngine::RiziBehaviour)

public:
    using GameObjects = objrt::Array<objrt::Ref<VantaEngine::GameObject>>;
    using Labels = objrt::Array<objrt::Ref<UILabel>>;

    objrt::Ref<UILabel> m_okBtnLabel;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<GameObjects> m_rewardItems;
    objrt::Ref<Labels> m_rewardNames;
    objrt::Ref<Labels> m_rewardQuantities;
    objrt::Ref<VantaEngine::GameObject> m_achievementOkButton;
    objrt::Ref<UlviAction> m_okAction;
    objrt::Ref<AchievementData> m_achievementData;

    void Start();
    void Init(objrt::Ref<AchievementData> achievementData, objrt::Ref<UlviAction> okAction);
    objrt::Ref<VantaEngine::GameObject> get_GetOkButton() { return m_achievementOkButton; }
    void SetRewardDetails(int32_t curRewardCount, objrt::Ref<System::String> amountText,
                          objrt::Ref<System::String> rewardName, REWARD_TYPE rewardType);
    void HideRewards();
    // The unit icon on the texture, then one frame.
    objrt::Coro LoadUnitAndSetTexture(objrt::Ref<UITexture> texture, uint32_t id);
    // The first texture widget of the slot, or none.
    objrt::Ref<UITexture> SlotTexture(int32_t index);
    void OnOkClicked();
    void OnCloseClicked();
};
}
