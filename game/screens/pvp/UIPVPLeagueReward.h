#pragma once
// The rewards of an arena league as a scrolling list, one row per reward: its icon (by the
// reward's kind) and its quantity. The owner hands the list [the reward list] and builds
// it with InitList.
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UILabel;
class UITexture;

// One reward of a league: its kind ("arena_coin", "gold", "gem", "shard") and quantity.
class LeagueReward : public System::Object
{
    OBJRT_CLASS(LeagueReward, System::Object)

public:
    objrt::Ref<System::String> m_name;
    int32_t m_quantity;

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<System::String> name, int32_t quantity)
    {
        System::Object::ctor();
        m_name = name;
        m_quantity = quantity;
    }
};

class UIPVPLeagueRewardListHandler : public UIObjectList
{
    OBJRT_CLASS(UIPVPLeagueRewardListHandler, UIObjectList)

public:
    using Rewards = System::Collections::Generic::List<objrt::Ref<LeagueReward>>;

    int32_t m_itemHeight;
    int32_t m_itemGap;
    int32_t m_displayItemCnt;
    objrt::Ref<Rewards> m_leagueRewardList;

    void ctor() { UIObjectList::ctor(); }
    void Awake() {}
    // `m_displayItemCnt` rows for `count` rewards, `m_itemHeight` + `m_itemGap` apart,
    // the list back at its start.
    void InitList(int32_t count, ListType listType, bool loop);
    void RefreshListContent(int32_t index) override;
    objrt::Ref<Rewards> get_LeagueRewardList() { return m_leagueRewardList; }
};

class UIPVPLeagueRewardItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(UIPVPLeagueRewardItemHandler, UIObjectListItem)

public:
    objrt::Ref<UITexture> m_rewardTexture;
    objrt::Ref<UILabel> m_rewardCount;
    objrt::Ref<UIPVPLeagueRewardListHandler> m_leagueRewardListHandler;
    objrt::Ref<LeagueReward> m_leagueReward;

    void ctor() { UIObjectListItem::ctor(); }
    void Awake() {}
    void InitLocalizedText() {}
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    // The owning list's reward at that index: "<quantity>x" and the kind's icon (the
    // prefab's for the arena coin and unknown kinds).
    void PopulateData(int32_t index);
};
}
