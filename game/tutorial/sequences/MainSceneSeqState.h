#pragma once
// The home-screen step of the summon checkpoints (3 and 2) and of the first zone
// battle's checkpoint (4): the guide explains what comes next and the arrow points
// at the one control that leads on (the summon button; the first map node, then the
// dungeon confirmation's next button). The tap, passed on to the control, hands over
// to sequence 1 of the checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class MainSceneSeqState : public TutorialSeqState
{
    OBJRT_CLASS(MainSceneSeqState, TutorialSeqState)

public:
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onSceneLoaded;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;

    void LoadMainScene();
    void onSceneLoadFinished(Args args);
    void OnEnterMainScreen();
    void OnExitMainScreen();
    void GoBattleConfirmSeqState();
    void CleanUpPreviousAction();

    void ExplainSummonButton();
    void DoIndicateGachaButton();
    void ExplainGachaFinish();
    void DoIndicateOldharthNode1();
    void DoIndicateDungeonConfirmNextButton();
    void doIndicateQuestButton(objrt::Ref<System::String> instruction);
    void ExplainSquadButton();
    void ExplainSquadOldharthButton();
    void ExplainUnitButton();
    void doIndicateUnitButton();

    // The arrow's offset over the first map node for the map's scale.
    static VantaEngine::Vector3 NodeArrowOffset(float scale);

private:
    int32_t CheckpointId();
    void Story(const char* key, int32_t id);
    void Arrow(objrt::Ref<VantaEngine::GameObject> target, int32_t direction, int32_t id);
    void EnsureHandlers();
};
}
