#pragma once
// The combat state of the tutorial's boss fight: a fixed script of attacks,
// skills and tutorial steps in which every hit leaves its target at a scripted
// share of its maximum HP. Input events reach nothing; the player takes part
// only through the tutorial's steps.
#include "game/battle/tasks/NormalAttackTask.h"
#include "game/battle/tasks/StateTask.h"
#include "game/plugins/UlviAction.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class BattleUnitControl;
class BossFightUnitData;

enum class PLAYER_ELEMENT : int32_t
{
    RED = 0,
    PINK = 1,
    BLUE = 2,
    PURPLE = 3,
    YELLOW = 4,
    GREEN = 5,
};

enum class MOB_POS : int32_t
{
    TOP = 1,
    BOTTOM = 2,
    MIDDLE = 5,
};

class TutorialBossFightFlowStateTask : public StateTask
{
    OBJRT_CLASS(TutorialBossFightFlowStateTask, StateTask)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<UlviBase::SeriesTasks> m_tutorialActionTasks;
    objrt::Ref<VantaEngine::GameObject> m_bossUnit;
    objrt::Ref<Units> m_mobList;
    objrt::Ref<UlviAction> m_onAssignUiHandler;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager);
    // Hands the HUD, the battle control and the battle manager to the running
    // tutorial sequence (nothing once the tutorial is completed).
    void onAssignUiHandler(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    objrt::Coro onEnterFlow();
    objrt::Coro fullMPFlow(objrt::Ref<VantaEngine::GameObject> unit);
    objrt::Coro showUIFlow(bool show);
    objrt::Coro endFlow();
    objrt::Ref<VantaEngine::GameObject> getPlayer(PLAYER_ELEMENT type);
    objrt::Ref<VantaEngine::GameObject> getMob(MOB_POS mobPos);
};

// The boss's special attack: volleys on several targets, each hit taking its
// target to the next share of its list.
class TutBossSkillAttack : public NormalAttackTask
{
    OBJRT_CLASS(TutBossSkillAttack, NormalAttackTask)

public:
    using Shares = System::Collections::Generic::List<float>;
    using ShareMap = System::Collections::Generic::Dictionary<objrt::Ref<VantaEngine::GameObject>, objrt::Ref<Shares>>;

    objrt::Ref<ShareMap> m_targetHPPercentMap;
    objrt::Ref<BattleUnitControl> m_attackerControl;
    objrt::Ref<BossFightUnitData> m_attackerData;
    int32_t m_maxCount;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> actionUnit,
              objrt::Ref<ShareMap> targetHPPercentMap, int32_t maxCount);
    objrt::Coro onEnterFlow() override;

private:
    void addVolleys(objrt::Ref<UlviBase::SeriesTasks> outer, Task::Host host);
};
}
