#pragma once
// The arena's rankings: three tabs over what the arena menu stored — the overall top
// 100, the ranking among the player's friends, and the league rewards (highest league
// first, each with its point band and its daily and season rewards) — and the
// player's own rank. Nothing is sent from here.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

#include <cstdint>
#include <string>

namespace UlviBase
{
class Task;
}

namespace game
{
class ArenaRankingReward;
class ArenaRewardItem;
class PVPArenaPlayerData;
class UILabel;
class UISprite;
class UITexture;
class UnitRarityControlNew;

class UIPVPRankingListHandler : public UIObjectList
{
    OBJRT_CLASS(UIPVPRankingListHandler, UIObjectList)

public:
    using Rows = System::Collections::Generic::List<objrt::Ref<PVPArenaPlayerData>>;

    int32_t m_itemHeight;
    int32_t m_itemGap;
    int32_t m_displayItemCnt;
    objrt::Ref<Rows> rankDataList;

    void ctor();
    void Awake() {}
    void InitList(int32_t dataCount, ListType listType, bool isLoop);
    void RefreshListContent(int32_t index) override;
    objrt::Ref<Rows> get_RankDataList() { return rankDataList; }
};

class UIPVPRankingItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(UIPVPRankingItemHandler, UIObjectListItem)

public:
    objrt::Ref<UILabel> m_labelNumber;
    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UILabel> m_labelLeagueInfo;
    objrt::Ref<UILabel> m_labelAPPoint;
    objrt::Ref<UILabel> m_labelPlayerLevel;
    objrt::Ref<UITexture> m_textureUnit;
    objrt::Ref<UISprite> m_imgBackground;
    objrt::Ref<UnitRarityControlNew> m_starHandler;
    objrt::Ref<UIPVPRankingListHandler> m_rankingListHandler;
    objrt::Ref<PVPArenaPlayerData> rankData;
    // The load of the shown player's leader thumbnail, stopped when the row moves on.
    objrt::Ref<UlviBase::Task> m_thumbLoad;
    // What the running load loads (the unit and whether it turns the icon on).
    uint64_t m_thumbLoadKey;

    void ctor() { UIObjectListItem::ctor(); }
    void Awake() {}
    void InitLocalizedText() {}
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t index);
    // The unit's thumbnail on the texture, loaded first when it is not.
    objrt::Coro LoadUnitAndSetTexture(objrt::Ref<UITexture> texture, uint32_t id);
};

class UIPVPRankingRewardListHandler : public UIObjectList
{
    OBJRT_CLASS(UIPVPRankingRewardListHandler, UIObjectList)

public:
    using Leagues = System::Collections::Generic::List<objrt::Ref<ArenaRankingReward>>;

    int32_t m_itemHeight;
    int32_t m_itemGap;
    int32_t m_displayItemCnt;
    objrt::Ref<Leagues> m_leagueRewardList;

    void ctor();
    void Awake() {}
    void InitList(int32_t dataCount, ListType listType, bool isLoop);
    void RefreshListContent(int32_t index) override;
    objrt::Ref<Leagues> get_LeagueRewardList() { return m_leagueRewardList; }
};

class UIPVPRankingRewardItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(UIPVPRankingRewardItemHandler, UIObjectListItem)

public:
    using Slots = objrt::Array<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<UILabel> m_labelLeagueInfo;
    objrt::Ref<UILabel> m_labelAP;
    objrt::Ref<Slots> m_dailyRewardItems;
    objrt::Ref<Slots> m_seasonRewardItems;
    objrt::Ref<UISprite> m_imgBackground;
    objrt::Ref<UIPVPRankingRewardListHandler> m_LeagueListHandler;
    objrt::Ref<ArenaRankingReward> m_leagueReward;
    int32_t m_curSeasonRewardIndex;
    int32_t m_curDailyRewardIndex;

    void ctor() { UIObjectListItem::ctor(); }
    void Awake() {}
    void InitLocalizedText() {}
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t index);
    void PopulateDailyReward(objrt::Ref<ArenaRewardItem> reward);
    void PopulateSeasonReward(objrt::Ref<ArenaRewardItem> reward);
    // The unit's icon on the texture, then one frame (the rows do not use it).
    objrt::Coro LoadUnitAndSetTexture(objrt::Ref<UITexture> texture, uint32_t id);

    // "{min} - {max} AP", or "{min} AP+" for a league without a maximum.
    static std::string BandText(int32_t apMin, int32_t apMax);

private:
    void Fill(const objrt::Ref<Slots>& slots, const objrt::Ref<ArenaRewardItem>& reward, bool season);
};

class UIPVPRanking : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPRanking, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_btnOverallRank;
    objrt::Ref<VantaEngine::GameObject> m_btnFriendRank;
    objrt::Ref<VantaEngine::GameObject> m_btnLeagueRewards;
    objrt::Ref<VantaEngine::GameObject> m_panelOverallRank;
    objrt::Ref<VantaEngine::GameObject> m_panelFriendRank;
    objrt::Ref<VantaEngine::GameObject> m_panelLeagueRewards;
    objrt::Ref<VantaEngine::GameObject> m_playerRank;
    objrt::Ref<UILabel> m_labelPlayerRank;
    objrt::Ref<UILabel> m_labelOverallRankInactive;
    objrt::Ref<UILabel> m_labelFriendRankInactive;
    objrt::Ref<UILabel> m_labelLeagueRewardInactive;
    objrt::Ref<UILabel> m_labelOverallRankActive;
    objrt::Ref<UILabel> m_labelFriendRankActive;
    objrt::Ref<UILabel> m_labelLeagueRewardActive;
    objrt::Ref<UILabel> m_labelNoFriend;
    objrt::Ref<UILabel> m_labelOverallRanking;
    objrt::Ref<UILabel> m_labelRewardSendTime;
    objrt::Ref<UILabel> m_labelRank;
    objrt::Ref<UILabel> m_labelLeague1;
    objrt::Ref<UILabel> m_labelLeague2;
    objrt::Ref<UILabel> m_labelDailyRewards;
    objrt::Ref<UILabel> m_labelSeasonRewards;
    objrt::Ref<UIPVPRankingListHandler> m_overallRankListHandler;
    objrt::Ref<UIPVPRankingListHandler> m_friendRankListHandler;
    objrt::Ref<UIPVPRankingRewardListHandler> m_rewardListHandler;
    int32_t index;
    objrt::Ref<System::Action<>> m_onBack;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void OnEnable();
    void OnDisable();
    void Init();
    void InitPlayerRank();
    void InitOverallRank();
    void InitFriendRank();
    void InitLeagueReward();
    void InitLocalizedText();
    // Fills a row object by its children's names: "LabelNumber", "LabelName" and
    // "LabelPoint" show the number, name and point, fitted; the rank, wins and
    // losses are not shown. Rows but "CurrentRank" alternate their background.
    void SetRankInfo(objrt::Ref<VantaEngine::GameObject> objRank, objrt::Ref<System::String> number,
                     objrt::Ref<System::String> name, objrt::Ref<System::String> rank, objrt::Ref<System::String> win,
                     objrt::Ref<System::String> lose, objrt::Ref<System::String> point);
    void OnOverallRankButtonClicked();
    void OnFriendRankButtonClicked();
    void OnLeagueRewardsButtonClicked();
    void OnCloseButtonClicked();

private:
    // Shows the tab of that button (its panel and lit caption) and hides the others.
    void Select(const objrt::Ref<VantaEngine::GameObject>& button);
};
}
