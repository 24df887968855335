#pragma once
// The achievement column of the achievements screen: the pooled list laid out as one
// column of `m_displayItemCnt` rows, `m_itemHeight` + `m_itemGap` apart, over the
// screen's achievement list (element 0 of the list's data).
#include "api/Behaviours.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class AchievementData;
enum class ACHIEVEMENT_LIST_TYPE : int32_t;

class AchievementListHandler : public MultiDimensionList
{
    OBJRT_CLASS(AchievementListHandler, MultiDimensionList)

public:
    using Achievements = System::Collections::Generic::List<objrt::Ref<AchievementData>>;

    int32_t m_itemHeight;
    int32_t m_itemGap;
    int32_t m_displayItemCnt;
    objrt::Ref<Achievements> m_achievementList;
    ACHIEVEMENT_LIST_TYPE m_achievementListType;

    void ctor();
    // Builds `count` rows (the list type and loop flag of the pooled list) and hands each
    // row the screen's list type.
    void InitList(int32_t count, int32_t listType, int32_t loop, ACHIEVEMENT_LIST_TYPE achievementListType);
    void RefreshListContent(int32_t index) override;
    bool IsListEmpty();
    // The made row at that index, or null at or beyond the number of rows.
    objrt::Ref<VantaEngine::GameObject> GetAchievementListItemByIndex(int32_t index);
    objrt::Ref<Achievements> get_AchievementList() { return m_achievementList; }
};
}
