/*
 * Sets up the achievement column and answers questions about its rows. InitList builds the pooled
 * rows through the base list and then gives each live row its list type. RefreshListContent later
 * takes the achievements from the list's data and shows one entry. The rows read the same
 * achievement list back through get_AchievementList, so an index means the same entry on both
 * sides.
 */
#include "game/screens/achievements/AchievementListHandler.h"

#include "game/base/Alive.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/ui/lists/AchievementListItem.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

// The list starts empty rather than null, so a row that asks before the first refresh finds no
// entry.
void AchievementListHandler::ctor()
{
    MultiDimensionList::ctor();
    m_itemHeight = 60;
    m_itemGap = 4;
    m_displayItemCnt = 5;
    m_achievementList = objrt::New<Achievements>();
    m_achievementListType = ACHIEVEMENT_LIST_TYPE::DAILY;
}

void AchievementListHandler::InitList(int32_t count, int32_t listType, int32_t loop,
                                      ACHIEVEMENT_LIST_TYPE achievementListType)
{
    m_achievementListType = achievementListType;
    SetDefaultValues();
    // Rows are spaced by height plus gap: with the defaults, 60 + 4 = 64.
    UIObjectList::CreateList(m_displayItemCnt, count, m_itemHeight + m_itemGap, static_cast<ListType>(listType),
                             loop != 0);
    ResetPosition();
    // This runs after CreateList because it walks m_createdItems, and it tolerates a missing list.
    for (int32_t i = 0; m_createdItems && i < m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> row = m_createdItems->get_Item(i); Alive(row))
            if (Ref<AchievementListItem> item = row->GetComponent<AchievementListItem>(); Alive(item))
                item->Init(achievementListType);
}

void AchievementListHandler::RefreshListContent(int32_t index)
{
    // When the data holds no achievement list, the one taken earlier stays in use.
    if (Ref<Achievements> list = ListRecycling::FirstAs<Achievements>(m_data))
        m_achievementList = list;
    if (m_achievementList && index >= 0 && index < m_achievementList->get_Count())
        ShowEntryAt(index, m_achievementList->get_Item(index));
}

bool AchievementListHandler::IsListEmpty()
{
    // This counts the rows made, not the achievements behind them.
    return !m_createdItems || m_createdItems->get_Count() == 0;
}

Ref<VE::GameObject> AchievementListHandler::GetAchievementListItemByIndex(int32_t index)
{
    if (!m_createdItems || index < 0 || index >= m_createdItems->get_Count())
        return nullptr;
    // The index is a position among the made rows, which may differ from the achievement's index.
    return m_createdItems->get_Item(index);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::AchievementListHandler, "", "AchievementListHandler")
{
    using T = game::AchievementListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_itemHeight", &T::m_itemHeight, Public);
    c.Field("m_itemGap", &T::m_itemGap, Public);
    c.Field("m_displayItemCnt", &T::m_displayItemCnt, Public);
    c.Field("m_achievementList", &T::m_achievementList, Private | NotSerialized);
    c.Field("m_achievementListType", &T::m_achievementListType, Private | NotSerialized);
    c.Method("InitList", &T::InitList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("IsListEmpty", &T::IsListEmpty, Public);
    c.Method("GetAchievementListItemByIndex", &T::GetAchievementListItemByIndex, Public);
    c.Property("AchievementList", &T::get_AchievementList, nullptr, Public);
}
