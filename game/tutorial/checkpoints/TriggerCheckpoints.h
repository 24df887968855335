#pragma once
// The checkpoints that trigger points start: the tutorial-zone chapters after a
// zone battle and the feature introductions. Each waits for the trigger event (or,
// after a restart, for the first scene load) to choose its first sequence, and at
// its end saves its trigger point and returns the machine to idle.
#include "game/tutorial/checkpoints/OpeningCheckpoints.h"

namespace game
{
// The behaviour the members share; each member gives its rules.
class TriggerCheckpointState : public TutorialCPstate
{
    OBJRT_CLASS(TriggerCheckpointState, TutorialCPstate)

public:
    struct Rules
    {
        const char* name;         // the log prefix
        const char* entryLine;    // the entry warning
        int32_t onDebugOrTrigger; // sequence for DEBUG_CONSOLE / TRIGGER, -1 none
        bool onTriggerOnly;       // only TRIGGER starts it (DEBUG_CONSOLE does nothing)
        bool restartIfRunning;    // the D/T sequence is entered even while it runs
        int32_t onBattleReward;   // sequence for BATTLE_REWARD, -1 none
        int32_t resumeTarget;     // sequence the first scene load resumes, -1 none
        bool watchesSceneLoads;   // subscribes to the scene loads on entry
        bool eventDropsResume;    // the trigger event also removes the resume handler
        int32_t exitSeq;          // sequence on leaving, -1 none
        int32_t nextCheckpoint;
        bool eventWatchesSceneLoads; // its own event makes it wait for the next scene load
        bool logsActivation;         // logs every event it receives
        bool logsResume = true;      // logs the resume line
    };
    virtual const Rules& GetRules() const;

    TUTORIAL_CHECKPOINT_CTOR(TriggerCheckpointState)
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void ActivateTriggerPoint(Args args);
    void OnMainSceneLoadFinish(Args args);
    virtual void EnterLastSubCheckpoint();

    objrt::Ref<UlviAction> m_onTrigger;
    objrt::Ref<UlviAction> m_onSceneLoaded;

protected:
    void Subscribe(objrt::Ref<UlviAction>& event, objrt::Ref<UlviAction>& handler, void (TriggerCheckpointState::*method)(Args));
    void WatchSceneLoads();
    void StopWatchingSceneLoads();
    // The resume's checks (a saved sub-step, not the running sequence, the trigger
    // point open); true when it goes on, with the trigger handler removed.
    bool ResumeApplies();
    // Before the trigger point is saved (the arena stops the service's coroutines).
    virtual void BeforeSaving() {}
    virtual void AfterEntryLine() {}
};

#define TUTORIAL_TRIGGER_CHECKPOINT(Name)                                                                              \
    class Name : public TriggerCheckpointState                                                                         \
    {                                                                                                                  \
        OBJRT_CLASS(Name, TriggerCheckpointState)                                                                      \
                                                                                                                       \
    public:                                                                                                            \
        TUTORIAL_CHECKPOINT_CTOR(Name)                                                                                 \
        const Rules& GetRules() const override;                                                                        \
        void defineSequence() override;

// 5: after the first zone battle; goes on to the closing story.
TUTORIAL_TRIGGER_CHECKPOINT(Oldharth1CPState)
    enum class SeqStateID : int32_t { BattleReward = 0, OldharthEndSeqState = 1, EndSeq = 2, MAX = 3 };
    void EndState() override;
    void GoNextTutorialCheckPoint();

protected:
    void AfterEntryLine() override;
};

// 6: after the second zone battle: the enhancement lesson.
TUTORIAL_TRIGGER_CHECKPOINT(Oldharth2CPState)
    enum class SeqStateID : int32_t { BattleReward = 1, OldharthEndSeqState = 2, UnitEnhance = 3, EndSeq = 4 };
};

// 7: after the fourth zone battle: the promotion lesson.
TUTORIAL_TRIGGER_CHECKPOINT(Oldharth4CPState)
    enum class SeqStateID : int32_t { BattleReward = 0, OldharthEndSeqState = 1, UnitPromotion = 2, EndSeq = 3, MAX = 4 };
};

// 8: a zone chapter with only a closing sequence; completes at a scene load.
TUTORIAL_TRIGGER_CHECKPOINT(Oldharth5CPState)
    enum class SeqStateID : int32_t { BattleReward = 0, OldharthEndSeqState = 1, UnitEnhance = 2, EndSeq = 3, MAX = 4 };
    void EnterLastSubCheckpoint() override;
};

// 9: after the thirteenth zone battle: the equipment lesson.
TUTORIAL_TRIGGER_CHECKPOINT(Oldharth13CPState)
    enum class SeqStateID : int32_t { BattleReward = 0, OldharthEndSeqState = 1, UnitEquip = 2, EndSeq = 3, MAX = 4 };
};

// 22: the shard summon lesson.
TUTORIAL_TRIGGER_CHECKPOINT(TriggerSummonCPState)
    enum class SeqStateID : int32_t { BattleReward = 0, OldharthEndSeqState = 1, UnitSummon = 2, EndSeq = 3, MAX = 4 };
};

// 23: the evolution lesson.
TUTORIAL_TRIGGER_CHECKPOINT(TriggerEvolveCPState)
    enum class SeqStateID : int32_t { UnitEvolve = 0, EndSeq = 1, MAX = 2 };
};

// 24: the arena introduction.
TUTORIAL_TRIGGER_CHECKPOINT(ArenaTriggerCPState)
    enum class SeqStateID : int32_t { BattleReward = 0, ArenaTrigger = 1, EndSeq = 2, MAX = 3 };

protected:
    void BeforeSaving() override;
};

// 25: the vortex event introduction.
TUTORIAL_TRIGGER_CHECKPOINT(VortexTriggerCPState)
    enum class SeqStateID : int32_t { BattleReward = 0, TriggerVortex = 1, EndSeq = 2, MAX = 3 };
};

// 26: the heroic dungeon introduction; a restart completes it.
TUTORIAL_TRIGGER_CHECKPOINT(HeroicDungeonTriggerCPState)
    enum class SeqStateID : int32_t { BattleReward = 0, EndSeq = 1, MAX = 2 };
    void EnterLastSubCheckpoint() override;
};

// 27: the gem converter introduction.
TUTORIAL_TRIGGER_CHECKPOINT(GemConverterTriggerCPState)
    enum class SeqStateID : int32_t { BattleReward = 0, TriggerGemConverter = 1, EndSeq = 2, MAX = 3 };
};

// 28: the skill upgrade introduction.
TUTORIAL_TRIGGER_CHECKPOINT(SkillUpgradeTriggerCPState)
    enum class SeqStateID : int32_t { BattleReward = 0, TriggerSkillUpgrade = 1, EndSeq = 2, MAX = 3 };
};

// 41: the unit detail lesson (enhancement, evolution and equipment on the unit screen),
// started from the pending list like the feature introductions; its lesson waits for
// the unit screen, which the player opens, and its end completes this checkpoint.
TUTORIAL_TRIGGER_CHECKPOINT(UnitDetailTriggerCPState)
    enum class SeqStateID : int32_t { UnitDetail = 0, EndSeq = 1, MAX = 2 };
};
}
