#pragma once
// The row of unit slots of a squad before a battle: filled from the current squad,
// marked full at five units, with a leader-choice mode that puts arrows over the
// squad's own units.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class PlayerSquadData;
class Unit;

class BattleSetupSquadListHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleSetupSquadListHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Slots = System::Collections::Generic::List<GO>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    static constexpr int32_t kFullSquad = 5;

    objrt::Ref<Slots> m_squadUnitList;
    int32_t m_currentSquadIndex;
    objrt::Ref<PlayerSquadData> m_squadData;
    bool m_isStarCreated;
    bool m_bLeaderMode;
    objrt::Ref<UlviAction> m_onSetLeader;

    void ctor();
    void OnEnable();
    void OnDisable();

    void SetPlayerSquadData(objrt::Ref<PlayerSquadData> squadData) { m_squadData = squadData; }
    objrt::Ref<PlayerSquadData> GetCurrentSquadData() { return m_squadData; }
    bool IsLeaderMode() { return m_bLeaderMode; }

    void PopulateCurrentSquadData();
    void SetUnitData(int32_t index, objrt::Ref<Unit> unit);
    void HideUnitData(int32_t index);
    void CheckIfMaxedOnSquad();
    void ShowSetLeaderArrowIcon();
    void HideLeaderArrowIcon();
    void DisableLevelLabel();
    void OnSetLeaderUnitClicked(Args) { HideLeaderArrowIcon(); }
};
}
