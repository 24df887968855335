#pragma once
// The daily login calendar: a grid of one cell per day of the reward table. Claimed
// days are dark with a tick; the day to claim next is highlighted and is the only
// cell that sends its message while a claim is open.
#include "game/data/records/PlayerLevelRecords.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class UILabel;

class DailyLoginListHandler : public MultiDimensionList
{
    OBJRT_CLASS(DailyLoginListHandler, MultiDimensionList)

public:
    int32_t m_itemListSize;
    int32_t m_itemDragPanelCount;
    int32_t m_menuItemPerRow;
    int32_t m_menuVisibleRow;
    int32_t m_menuWidthGap;
    int32_t m_menuHeightGap;

    void ctor() { MultiDimensionList::ctor(); }
    // One cell per day, the data count twice.
    // The list's own CreateList stands beside the base list's, which it does not replace.
    using Base::CreateList;
    void CreateList(int32_t dayCount);
    void OnEnable() override {}
    void OnDisable() override {}
};

class DailyLoginItemHandler : public MultiDimensionListItem
{
    OBJRT_CLASS(DailyLoginItemHandler, MultiDimensionListItem)

public:
    using RewardMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<MDailyLoginReward>>;
    struct Statics
    {
        objrt::Ref<UlviAction> onItemIsSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DailyLoginItemHandler>(); }

    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_qtyLabel;
    objrt::Ref<VantaEngine::GameObject> m_iconSpriteAtlas;
    objrt::Ref<VantaEngine::GameObject> m_iconSpriteTexture;
    objrt::Ref<VantaEngine::GameObject> m_darkOverlay;
    objrt::Ref<VantaEngine::GameObject> m_tickIconObject;
    objrt::Ref<VantaEngine::GameObject> m_claimHightlight;
    objrt::Ref<VantaEngine::GameObject> m_vipBonusObject;
    objrt::Ref<UILabel> m_vipBonusLabel;
    objrt::Ref<DailyLoginListHandler> m_dailyListHandler;
    objrt::Ref<RewardMap> m_dailyLoginDict;
    objrt::Ref<MDailyLoginReward> m_reward;
    int32_t m_currentDay;
    objrt::Bool isToolTipShown;

    void ctor() { MultiDimensionListItem::ctor(); }
    objrt::Ref<MDailyLoginReward> get_Reward() { return m_reward; }
    // Element 0 the reward map, element 1 the day to claim next.
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    using MultiDimensionListItem::InitItem;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    // Shows day `day` of the map: overlay and tick, highlight, icon, title, quantity,
    // the VIP badge.
    void PopulateData(int32_t day);
    void OnEnable() override;
    void OnDisable() override;
    // The cell has nothing to set up on waking: its day comes with InitItem.
    void Awake() {}
    // A day's cell answers its tap through the tooltip events, not here.
    void OnThisItemSelected() {}
    void OnShowItemTooltip(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void OnHideItemTooltip(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
};
}
