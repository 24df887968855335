#pragma once
// The village's resource collection lesson: after the guide's story the arrow goes,
// in a fixed order, to each resource building (farm, forest, mine, river) that has
// something to collect, its tap passed on so that the building collects; buildings
// with nothing are passed over; then the checkpoint's next sequence.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class ResourceCollectionSeqState : public TutorialSeqState
{
    OBJRT_CLASS(ResourceCollectionSeqState, TutorialSeqState)

public:
    objrt::Ref<UlviAction> m_onActionFin;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;

    void DoResourceCollectionExplain();
    void DoFarmCollectionAction();
    void DoForestCollectionAction();
    void DoMineCollectionAction();
    void DoRiverCollectionAction();

private:
    // The building steps in order: 0 farm, 1 forest, 2 mine, 3 river.
    void DoBuildingStep(int32_t building);
    void CleanUpPreviousAction();
    const objrt::Ref<UlviAction>& ActionFin();
};
}
