#pragma once
// The tutorial's one owner: the checkpoint machine (whose states each own a machine
// of sequences), the progress kept in the player's settings, the trigger points
// that start single checkpoints later in the game with their pending list, and the
// stage queries that screens ask to switch between tutorial and normal behaviour.
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/plugins/StateMachines.h"
#include "game/plugins/UlviAction.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/TutorialSeqState.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class GamePlayer;

// How a trigger point was raised; the starting checkpoint may choose its first
// sequence by it.
enum class TriggerPointType : int32_t
{
    BATTLE_REWARD = 0,
    DEBUG_CONSOLE = 1,
    TRIGGER = 2,
};

class TutorialService : public UlviBase::CSingleton
{
    OBJRT_CLASS(TutorialService, UlviBase::CSingleton)

public:
    using IntList = System::Collections::Generic::List<int32_t>;
    using DungeonMap = System::Collections::Generic::Dictionary<uint32_t, int32_t>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    static constexpr int32_t kSummonTriggerPoint = 22;
    static constexpr int32_t kEvolveTriggerPoint = 23;
    static constexpr int32_t COMPLETED_TRIGGER_STATE = 1;
    static constexpr int32_t UNCOMPLETE_TRIGGER_STATE = -1;
    static constexpr int32_t AVAILABLE_TRIGGER_STATE = 1;
    static constexpr int32_t UNAVAILABLE_TRIGGER_STATE = -1;
    static constexpr int32_t MAX_QUEUE_TRIGGER_SIZE = 20;
    // The tutorial zone's fifteen dungeons: number n is 10000 + n.
    static constexpr uint32_t OLDHARTH_1_DUNGEON_ID = 10001;
    static constexpr uint32_t OLDHARTH_2_DUNGEON_ID = 10002;
    static constexpr uint32_t OLDHARTH_3_DUNGEON_ID = 10003;
    static constexpr uint32_t OLDHARTH_4_DUNGEON_ID = 10004;
    static constexpr uint32_t OLDHARTH_5_DUNGEON_ID = 10005;
    static constexpr uint32_t OLDHARTH_6_DUNGEON_ID = 10006;
    static constexpr uint32_t OLDHARTH_7_DUNGEON_ID = 10007;
    static constexpr uint32_t OLDHARTH_8_DUNGEON_ID = 10008;
    static constexpr uint32_t OLDHARTH_9_DUNGEON_ID = 10009;
    static constexpr uint32_t OLDHARTH_10_DUNGEON_ID = 10010;
    static constexpr uint32_t OLDHARTH_11_DUNGEON_ID = 10011;
    static constexpr uint32_t OLDHARTH_12_DUNGEON_ID = 10012;
    static constexpr uint32_t OLDHARTH_13_DUNGEON_ID = 10013;
    static constexpr uint32_t OLDHARTH_14_DUNGEON_ID = 10014;
    static constexpr uint32_t OLDHARTH_15_DUNGEON_ID = 10015;

    struct Statics
    {
        objrt::Ref<UlviAction> OnTriggerNextSequenceEvent;
        objrt::Ref<UlviAction> OnTriggerDebugConsoleEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<TutorialService>(); }

    objrt::Bool m_isTutorialCompleted;
    objrt::Ref<InstFSMManager> m_tutorialFSM;
    int32_t m_lastTutorialStep;
    int32_t m_lastSubSeqStep;
    objrt::Bool m_oldharth2BossWave;
    objrt::Ref<DungeonMap> m_triggerPointDict;
    TriggerPointType m_triggerType;

    void ctor();
    // Fills the dungeon map, checks the pending list, builds the checkpoint machine.
    void Awake();
    void defineTutorial();

    // The registered service, or null when none was made (nothing is made here).
    static objrt::Ref<TutorialService> Registered();

    // Starts or resumes the tutorial after login.
    static void InitTutorialCheckpoint();
    void changeCPState(int32_t checkpoint);
    static void SetStartSceneFinishState();
    static void CompleteTutorial();
    void CompleteVillageTutorial() {}
    void InitTutorialCharacterData();
    void DisableSaving();

    // Queries.
    static bool isTutorialCompleted();
    static bool IsTriggerPointCompleted(int32_t point);
    static bool IsStartBossTutorialCompleted();
    static bool IsEventTutorialCompleted();
    objrt::Ref<TutorialCPstate> get_getCurrTutoCP();
    int32_t get_getPrevTutoCPID();
    static objrt::Ref<UlviBase::Task> getCurrentTask();
    static objrt::Ref<UlviBase::Task> getActionTask();
    bool IsIdle();
    bool get_Oldharth2BossWave() { return m_oldharth2BossWave; }
    void set_Oldharth2BossWave(bool value) { m_oldharth2BossWave = value; }

    // Stage queries: false while no checkpoint (or, for those naming one, no
    // sequence) is current.
    static bool IsSettingUpCPStage() { return AtCheckpoint(0); }
    static bool IsOldharth_Boss_Battle_TutorialStage() { return AtCheckpoint(1); }
    static bool IsOldharth_1_Battle_TutorialStage() { return AtCheckpoint(4); }
    static bool IsOldharth_BattleConfirmation_Stage() { return AtSequence(4, 1); }
    static bool IsOldharth_1_TutorialStage() { return AtCheckpoint(5); }
    static bool IsOldharth_2_TutorialStage() { return AtCheckpoint(6); }
    static bool IsUnitEnhance_TutorialStage() { return AtSequence(6, 3); }
    static bool IsUnitPromotion_TutorialStage() { return AtCheckpoint(7); }
    static bool IsOldharth_BattleRewardTutorialStage()
    {
        return AtSequence(5, 0) || AtSequence(6, 1) || AtSequence(7, 0) || AtSequence(9, 0);
    }
    static bool IsGacha_TutorialStage() { return AtCheckpoint(3) || AtCheckpoint(2); }
    static bool IsRegularGacha_TutorialStage() { return AtCheckpoint(3); }
    static bool IsPremiumGacha_TutorialStage() { return AtCheckpoint(2); }
    static bool IsSummonTrigger_TutorialStage() { return AtCheckpoint(22); }
    static bool IsArena_TutorialStage() { return AtCheckpoint(24); }
    static bool IsVortex_TutorialStage() { return AtCheckpoint(25); }
    static bool IsOldharthStage_InProgress(int32_t checkpoint)
    {
        return AtCheckpoint(checkpoint) && !IsTriggerPointCompleted(checkpoint);
    }

    // Operations for the sequences.
    static void EnableTouch(bool enable);
    static void EnableTouchForBattleResult(bool enable);
    static void HideArrowInMainScreen();
    static void ShowArrowInMainScreen();
    // The current checkpoint's current sequence as a T, or null.
    template <class T> static objrt::Ref<T> getCurSeqAs()
    {
        objrt::Ref<TutorialSeqState> seq = CurrentSequence();
        if (!seq)
            return nullptr;
        return seq.template As<T>();
    }
    static objrt::Ref<TutorialSeqState> CurrentSequence();

    // Trigger points.
    void InitTriggerPointData();
    void TriggerCheckPoint(int32_t point, TriggerPointType type, bool startNow);
    void InitNextTutorialTriggerPoint(uint32_t dungeonId, TriggerPointType type, bool startNow);
    void InitBattleConfirmationTrigger(int32_t type, bool startNow) { Raise(4, type, startNow); }
    void InitArenaTrigger(int32_t type, bool startNow) { Raise(24, type, startNow); }
    void InitVortexTrigger(int32_t type, bool startNow) { Raise(25, type, startNow); }
    void InitHeroicDungeonTrigger(int32_t type, bool startNow) { Raise(26, type, startNow); }
    void InitGemConverterTrigger(int32_t type, bool startNow) { Raise(27, type, startNow); }
    void InitSkillUpgradeTrigger(int32_t type, bool startNow) { Raise(28, type, startNow); }
    void InitSummonTrigger(uint32_t unitId);
    void InitEvolveTrigger(uint32_t unitId);
    static int32_t get_GetSummonTriggerUnitID();
    static int32_t get_GetEvolveTriggerUnitID();
    bool IsOldharthCheckpointTutorialStage(uint32_t dungeonId);
    int32_t GetOldharthCheckpointId(uint32_t dungeonId);
    void AddTriggerToQueue(int32_t point);
    void RemoveTriggerFromQueue(int32_t point);
    int32_t Dequeue();
    bool get_IsTriggerListEmpty();
    bool IsTriggerInProgress(int32_t point);
    // Starts the first pending trigger point; true when one was started.
    static bool CheckAllTrigger();
    void CheckGachaTrigger();
    void SaveTriggerPointState(int32_t point);
    static TriggerPointType GetTriggerType(bool debug, bool battleReward);

private:
    static bool AtCheckpoint(int32_t checkpoint);
    static bool AtSequence(int32_t checkpoint, int32_t sequence);
    void Raise(int32_t point, int32_t type, bool startNow);
    bool DrainOne();
    static objrt::Ref<IntList> PendingList();
};
}
