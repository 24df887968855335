#pragma once
// The vertical list of a unit's skills, one row per skill record (UnitSkillObject)
// it is given as its single data element.
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class UnitSkillListHandler : public UIObjectList
{
    OBJRT_CLASS(UnitSkillListHandler, UIObjectList)

public:
    int32_t m_displayHeight;
    int32_t m_gapHeight;

    void ctor()
    {
        UIObjectList::ctor();
        m_displayHeight = 130;
        m_gapHeight = 10;
    }
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
    void CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool isloop)
    {
        UIObjectList::CreateList(displayCount, realCount, m_displayHeight + m_gapHeight, listType, isloop);
    }
};
}
