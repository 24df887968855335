#pragma once
// A list of the achievements screen, as far as the tutorial reaches it: the rows it
// has made, in order. The screen itself fills the list.
#include "api/Behaviours.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class AchievementListHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AchievementListHandler, VantaEngine::RiziBehaviour)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<Items> m_createdItems;

    // The made row at that index, or null at or beyond the number of rows.
    objrt::Ref<VantaEngine::GameObject> GetAchievementListItemByIndex(int32_t index)
    {
        if (!m_createdItems || index < 0 || index >= m_createdItems->get_Count())
            return nullptr;
        return m_createdItems->get_Item(index);
    }
};
}
