#pragma once
// The first state of a quest battle that does not resume a saved wave: stage
// music, terrain, the player's units marched in, the first wave loaded, the HUD
// set up, both sides' passive buffs, the battle statistics; then the combat
// state of the first wave (or the tutorial boss fight).
#include "game/battle/tasks/StateTask.h"

namespace game
{
class EnteringQuestStateTask : public StateTask
{
    OBJRT_CLASS(EnteringQuestStateTask, StateTask)

public:
    objrt::Bool m_proceedToNext;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager);

    objrt::Coro onEnterFlow();
    objrt::Coro postPlayerLoadingFlow();
    objrt::Coro initUIFlow();
    objrt::Coro onExitFlow();
    objrt::Coro waitForUserInputFlow();

    void onProceedButtonClicked() override { m_proceedToNext = true; }

    // The tutorial's first battle: not completed, at checkpoint 1.
    static bool IsFirstTutorialBattle();
};

// Between two waves: boss music before a final-boss wave, the next wave loaded
// while the party marches on, the new opponents' passive buffs, then a new
// combat state.
class GoToNextStageStateTask : public StateTask
{
    OBJRT_CLASS(GoToNextStageStateTask, StateTask)

public:
    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager);

    objrt::Coro onEnterFlow();
    objrt::Coro onExitFlow();
    bool isFinalBoss();

    void Pause() override;
    void UnPause() override;
};
}
