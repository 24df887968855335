#pragma once
// The checkpoints of the first run that follow each other without trigger points,
// the resting checkpoint, and two chapters that are built but not registered.
#include "game/tutorial/checkpoints/TutorialCPstate.h"

#define TUTORIAL_CHECKPOINT_CTOR(Name)                                                                                 \
    void ctor(int32_t id, objrt::Ref<InstFSMManager> fsm) { TutorialCPstate::ctor(id, fsm); }

namespace game
{
// 0: the boot-scene steps, and after the prologue the starting-character choice.
class SettingUpCPState : public TutorialCPstate
{
    OBJRT_CLASS(SettingUpCPState, TutorialCPstate)

public:
    enum class SeqStateID : int32_t { StartScene = 0, BossFight = 1, SelectCharacter = 2, EndSeq = 3, MAX = 4 };
    TUTORIAL_CHECKPOINT_CTOR(SettingUpCPState)
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void defineSequence() override;
};

// 1: the scripted prologue boss fight.
class BossBattleCPState : public TutorialCPstate
{
    OBJRT_CLASS(BossBattleCPState, TutorialCPstate)

public:
    enum class SeqStateID : int32_t { BattleScene = 0, EndSeq = 1, MAX = 2 };
    TUTORIAL_CHECKPOINT_CTOR(BossBattleCPState)
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void defineSequence() override;
    void GoNextTutorialCheckPoint();
};

// 3: the first regular summon.
class RegGachaCPState : public TutorialCPstate
{
    OBJRT_CLASS(RegGachaCPState, TutorialCPstate)

public:
    enum class SeqStateID : int32_t { MainScene = 0, RegGachaScene = 1, EndSeq = 2, MAX = 3 };
    TUTORIAL_CHECKPOINT_CTOR(RegGachaCPState)
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void defineSequence() override;
    void GoNextTutorialCheckPoint();
};

// 2: the first premium summon.
class GachaCPState : public TutorialCPstate
{
    OBJRT_CLASS(GachaCPState, TutorialCPstate)

public:
    enum class SeqStateID : int32_t { MainScene = 0, GachaScene = 1, EndSeq = 2, MAX = 3 };
    TUTORIAL_CHECKPOINT_CTOR(GachaCPState)
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void defineSequence() override;
    void GoNextTutorialCheckPoint();
};

// 4: the squad confirmation and the first tutorial-zone battle; the battle's
// result raises the next checkpoint as a trigger point.
class Oldharth1BattleCPState : public TutorialCPstate
{
    OBJRT_CLASS(Oldharth1BattleCPState, TutorialCPstate)

public:
    enum class SeqStateID : int32_t { MainScene = 0, BattleConfirm = 1, BattleScene = 2, EndSeq = 3, MAX = 4 };
    TUTORIAL_CHECKPOINT_CTOR(Oldharth1BattleCPState)
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void defineSequence() override;
    void ActivateTriggerPoint(Args args);

    objrt::Ref<UlviAction> m_onTrigger;
};

// 40: the closing story of the first run.
class EndTutorialCPState : public TutorialCPstate
{
    OBJRT_CLASS(EndTutorialCPState, TutorialCPstate)

public:
    enum class SeqStateID : int32_t { EndTutoSeq = 0, MAX = 1 };
    TUTORIAL_CHECKPOINT_CTOR(EndTutorialCPState)
    void onEnterState() override;
    void EndState() override;
    void defineSequence() override;
    void LoadEndTutorialStoryTelling();
    void HandleOnPostSceneLoaded(Args args);
    void onActionFin(Args args);

    objrt::Ref<UlviAction> m_onLoaded;
    objrt::Ref<UlviAction> m_onStoryFin;
};

// 50: marks the whole tutorial complete, at once, and rests in 30.
class CompleteTutorialCPState : public TutorialCPstate
{
    OBJRT_CLASS(CompleteTutorialCPState, TutorialCPstate)

public:
    TUTORIAL_CHECKPOINT_CTOR(CompleteTutorialCPState)
    void onEnterState() override;
    void EndState() override;
    void defineSequence() override;
    void DoInitDailyLogin();
    void onActionFin(Args) {}
};

// 30: no tutorial running.
class IdleCPState : public TutorialCPstate
{
    OBJRT_CLASS(IdleCPState, TutorialCPstate)

public:
    TUTORIAL_CHECKPOINT_CTOR(IdleCPState)
    void onEnterState() override;
    void defineSequence() override;
    void onActionFin(Args) {}
};

// Built with an empty sequence machine; no id of the checkpoint machine leads here.
class Oldharth3CPState : public TutorialCPstate
{
    OBJRT_CLASS(Oldharth3CPState, TutorialCPstate)

public:
    TUTORIAL_CHECKPOINT_CTOR(Oldharth3CPState)
    void defineSequence() override;
};

// The village lessons; no id of the checkpoint machine leads here.
class VillageCPState : public TutorialCPstate
{
    OBJRT_CLASS(VillageCPState, TutorialCPstate)

public:
    enum class SeqStateID : int32_t { ResourceCollection = 0, Apothecary = 1, EndSeq = 2, MAX = 3 };
    TUTORIAL_CHECKPOINT_CTOR(VillageCPState)
    void defineSequence() override;
};
}
