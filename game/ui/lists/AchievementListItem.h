#pragma once
// A row of the achievement list: title, description, progress, up to as many reward
// slots as the row holds and one button. Tapping the button of a complete, unclaimed
// achievement claims it from the game server and applies its reward; tapping it on an
// achievement in progress raises `onOngoingClicked` with [the row's AchievementData],
// which the screen, the navigation bar and the home screen's dial hear.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

namespace game
{
class AchievementData;
class AchievementListHandler;
class MAchievementData;
class UILabel;
class UITexture;
enum class ACHIEVEMENT_LIST_TYPE : int32_t;

class AchievementListItem : public UIObjectListItem
{
    OBJRT_CLASS(AchievementListItem, UIObjectListItem)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GameObjects = objrt::Array<objrt::Ref<VantaEngine::GameObject>>;
    struct Statics
    {
        // [the AchievementData, the row's ACHIEVEMENT_LIST_TYPE boxed].
        objrt::Ref<UlviAction> onClaimClicked;
        // [the AchievementData].
        objrt::Ref<UlviAction> onOngoingClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<AchievementListItem>(); }

    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelDescription;
    objrt::Ref<UILabel> m_labelProgress;
    objrt::Ref<UILabel> m_labelTimeLeft;
    objrt::Ref<UILabel> m_claimBtnLabel;
    objrt::Ref<UILabel> m_rewardLabel;
    objrt::Ref<VantaEngine::GameObject> m_spriteClaimButton;
    objrt::Ref<VantaEngine::GameObject> m_spriteClaimed;
    objrt::Ref<UITexture> m_completeIcon;
    objrt::Ref<VantaEngine::GameObject> m_doneImage;
    objrt::Ref<VantaEngine::GameObject> m_claimButton;
    objrt::Ref<GameObjects> m_rewardItems;
    objrt::Ref<VantaEngine::GameObject> frameBackground;
    objrt::Ref<AchievementListHandler> m_ListHandler;
    objrt::Ref<AchievementData> m_achievementData;
    ACHIEVEMENT_LIST_TYPE m_achievementListType;

    void ctor() { UIObjectListItem::ctor(); }
    void Start() {}
    void InitLocalizedText() {}
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t dataIndex) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void Init(ACHIEVEMENT_LIST_TYPE listType) { m_achievementListType = listType; }
    void PopulateData(int32_t dataIndex);
    void PopulateRewardItems(objrt::Ref<MAchievementData> record);
    void HideRewards();
    void OnAchievementButtonClicked();
    objrt::Coro AchievementButtonClick();
    objrt::Coro LoadUnitAndSetTexture(objrt::Ref<UITexture> texture, uint32_t unitId);
    // The reward of the achievement applied to the player (gems excepted: the server
    // holds them).
    static void ProcessReward(objrt::Ref<AchievementData> achievement);

    // The claim button is live only for a complete achievement not yet claimed.
    bool get_IsClaimButtonAvailable();
    bool IsClaimButtonAvailable() { return get_IsClaimButtonAvailable(); }
    objrt::Ref<VantaEngine::GameObject> get_GetClaimButton() { return m_claimButton; }

    static void add_onOngoingClicked(objrt::Ref<UlviAction> handler) { objrt::AddHandler(S().onOngoingClicked, handler); }
    static void remove_onOngoingClicked(objrt::Ref<UlviAction> handler)
    {
        objrt::RemoveHandler(S().onOngoingClicked, handler);
    }

private:
    // The button and icon of the row's state (claimed, complete, in progress).
    void ShowState(bool withIcon);
    void SetButtonCollider(bool enabled);
    void RaiseClaimed();
};
}
