#pragma once
// The flow state that restarts an interrupted quest battle at the wave it had
// reached: music, stage index and terrain place, the player's units with their
// stored HP and MP, the HUD, the wave's enemies, the units' poses and the
// enter-quest statuses; then the combat state fights the wave.
#include "game/battle/tasks/StateTask.h"

namespace game
{
class BattleResumeData;

class ResumeQuestStateTask : public StateTask
{
    OBJRT_CLASS(ResumeQuestStateTask, StateTask)

public:
    objrt::Ref<BattleResumeData> m_resumeData;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<BattleResumeData> resumeData);

    // The terrain's stop point of the resumed wave: the quest's start node (none
    // below 0), plus the wave, plus 1.
    static int32_t StartNode(int32_t levelStartNode, int32_t currentWave);

    objrt::Coro onEnterFlow();
    objrt::Coro resumePlayerUnitFlow();
    objrt::Coro initUIFlow();
    objrt::Coro postUnitLoadingFlow();
    objrt::Coro onExitFlow();
};
}
