#pragma once
// The squad shown on the home map: one item per unit of the current formation.
// As far as the home screen uses it: the squad it was given, its size and the
// special animation of one member.
#include "api/Behaviours.h"
#include "game/battle/data/Squad.h"
#include "objrt/coro.h"

namespace game
{
class MainScreenUnitListHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MainScreenUnitListHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<Squad> m_squad;
    // Special animations started so far, and the member of the last one.
    int32_t m_specialAnimations;
    int32_t m_lastAnimated;

    void createListWithData(objrt::Ref<objrt::Array<objrt::Ref<Squad>>> squads)
    {
        m_squad = squads && squads->Length() > 0 ? (*squads)[0] : nullptr;
    }
    // The units of the squad shown.
    int32_t get_CurrentSquadSize();
    objrt::Coro PlaySpecialAnimation(int32_t index);
};
}
