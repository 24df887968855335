#pragma once
// The tutorial service as far as its callers reach it: no tutorial step runs yet,
// so it is always idle; trigger points asked for are remembered, in order, until
// the steps that play them exist.
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "System/Collections/Generic/List.h"

namespace game
{
// How a queued tutorial point starts.
enum class TutorialTriggerType : int32_t
{
    TRIGGER = 2,
};

class TutorialService : public UlviBase::CSingleton
{
    OBJRT_CLASS(TutorialService, UlviBase::CSingleton)

public:
    static constexpr int32_t kSummonTriggerPoint = 22;
    static constexpr int32_t kEvolveTriggerPoint = 23;
    using IntList = System::Collections::Generic::List<int32_t>;

    // Queued points and their start types, not yet started.
    objrt::Ref<IntList> m_queuedPoints;
    objrt::Ref<IntList> m_queuedTypes;

    // The tutorial's summoning stage: 0 none, 1 the regular gacha's, 2 the premium
    // gacha's; set by the tutorial's steps.
    struct Statics
    {
        int32_t gachaStage;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<TutorialService>(); }

    bool IsIdle() { return true; }
    static bool IsRegularGacha_TutorialStage() { return S().gachaStage == 1; }
    static bool IsPremiumGacha_TutorialStage() { return S().gachaStage == 2; }
    static bool IsGacha_TutorialStage() { return IsRegularGacha_TutorialStage() || IsPremiumGacha_TutorialStage(); }
    // No tutorial step runs yet, so the player counts as past the tutorial.
    static bool isTutorialCompleted() { return true; }
    // The battle of the tutorial's first stage runs (never while no step runs),
    // and the task of the step that runs (none).
    static bool IsOldharth_1_Battle_TutorialStage() { return false; }
    static objrt::Ref<UlviBase::Task> getCurrentTask() { return nullptr; }
    // Starts the first pending trigger point, if any, and tells whether one started;
    // none is pending while no tutorial step runs.
    static bool CheckAllTrigger() { return false; }
    // The trigger point's tutorial is behind the player (so far every one is).
    static bool IsTriggerPointCompleted(int32_t /*point*/) { return true; }
    // The tutorial's stages of the first battle's set-up; no step runs, so the
    // player is never in one.
    static bool IsOldharth_BattleConfirmation_Stage() { return false; }
    static bool IsOldharth_EnterBattle_Stage() { return false; }
    // Unless the summon point is already completed: the unit's kind is saved in the
    // player's settings and the point queued.
    void InitSummonTrigger(uint32_t unitId);
    // The same for the evolve point.
    void InitEvolveTrigger(uint32_t unitId);
    // The tutorials of features a level-up unlocked: their points queued with the
    // start type (the first of a level-up's features would start at once).
    void InitArenaTrigger(int32_t type, bool first) { QueuePoint(24, type, first); }
    void InitVortexTrigger(int32_t type, bool first) { QueuePoint(25, type, first); }
    void InitGemConverterTrigger(int32_t type, bool first) { QueuePoint(27, type, first); }
    void InitSkillUpgradeTrigger(int32_t type, bool first) { QueuePoint(28, type, first); }
    // The player's completed tutorial points hold the point.
    static bool IsTriggerCompleted(int32_t point);
    // Where the boot goes once its content is in: logs the saved checkpoint (the
    // player's last completed tutorial step) and, the tutorial counting as completed,
    // enters the main screen.
    static void InitTutorialCheckpoint();
    // Ends the boot scene's first-run sequence (terms, login, name), which moves the
    // tutorial on to its opening battle; with no sequence running it only logs.
    static void EndStartSceneSequence();
    // The running tutorial sequence as the given state type, or null when another
    // kind runs (only the boot's first-run sequence exists so far).
    template <class T> static objrt::Ref<T> getCurSeqAs()
    {
        if constexpr (requires { T::Current(); })
            return T::Current();
        else
            return nullptr;
    }

private:
    void InitTrigger(int32_t point, const char* settingKey, uint32_t unitId);
    void QueuePoint(int32_t point, int32_t type, bool first);
};
}
