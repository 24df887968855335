#pragma once
// The squad shown on the home map: one unit model per member of the current
// formation, each at its anchor of the map; every few seconds a member plays its
// special move.
#include "game/battle/presentation/UnitItem.h"
#include "objrt/coro.h"

namespace game
{
class MainScreenUnitListHandler : public UnitListHandler
{
    OBJRT_CLASS(MainScreenUnitListHandler, UnitListHandler)

public:
    using Anchors = objrt::Array<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<Anchors> m_unitPositionArr;
    // The squad shown, the special moves started so far and the member of the last one.
    objrt::Ref<Squad> m_squad;
    int32_t m_specialAnimations;
    int32_t m_lastAnimated;

    void ctor() { UnitListHandler::ctor(); }
    // squads[0] is the squad shown.
    void createListWithData(objrt::Ref<objrt::Array<objrt::Ref<Squad>>> squads);
    void InitializeList(int32_t count, int32_t itemsPerRow) override;
    void RefreshListContent(int32_t index) override;
    // The members of the squad shown (its empty slots left out).
    int32_t get_CurrentSquadSize();
    objrt::Coro PlaySpecialAnimation(int32_t index);
};
}
