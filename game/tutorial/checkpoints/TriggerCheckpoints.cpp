/*
 * Drives the tutorial checkpoints started by trigger points through one shared state class,
 * steered by a small table of rules for each member. Entering a checkpoint subscribes to the
 * service's trigger event and, where the rules ask for it, to scene loads; whichever arrives can
 * pick a sequence through ChangeSeq. Both paths work on the handlers kept in m_onTrigger and
 * m_onSceneLoaded, and a resume drops the trigger handler before it picks. Ending enters the exit
 * sequence, saves the trigger point and moves the machine on. Sequence numbers in a member's rules
 * must be ones its defineSequence adds. The last part registers the classes and their enumerations
 * with the object runtime.
 */
#include "game/tutorial/checkpoints/TriggerCheckpoints.h"

#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/CheckpointSupport.h"
#include "game/tutorial/sequences/ArenaSeqState.h"
#include "game/tutorial/sequences/BattleRewardSeqState.h"
#include "game/tutorial/sequences/GemConverterSeqState.h"
#include "game/tutorial/sequences/OldharthEndSeqState.h"
#include "game/tutorial/sequences/SkillUpgradeSeqState.h"
#include "game/tutorial/sequences/UnitDetailSeqState.h"
#include "game/tutorial/sequences/UnitEnhanceSeqState.h"
#include "game/tutorial/sequences/UnitEquipSeqState.h"
#include "game/tutorial/sequences/UnitEvolveSeqState.h"
#include "game/tutorial/sequences/UnitPromotionSeqState.h"
#include "game/tutorial/sequences/UnitSummonSeqState.h"
#include "game/tutorial/sequences/VortexSeqState.h"
#include "game/ui/SceneService.h"

namespace game
{
using namespace tutorial_detail;

// ---- shared behaviour

const TriggerCheckpointState::Rules& TriggerCheckpointState::GetRules() const
{
    // The neutral set: with -1 for each sequence, no event, resume or exit changes anything, and
    // 30 is the idle checkpoint. The initialiser is positional, so a field inserted in the middle
    // of Rules shifts the values of every member below. The static lives until the program ends,
    // which keeps the returned reference valid.
    static const Rules r{"[TriggerCheckpointState]", nullptr, -1, false, false, -1, -1, false, false, -1, 30, false, false};
    return r;
}

// The handler is passed by reference because the delegate is created once and kept in the caller's
// member; later removals need that same object. Once it exists, the method argument is no longer
// looked at, so one handler member must always be paired with one method.
void TriggerCheckpointState::Subscribe(objrt::Ref<UlviAction>& event, objrt::Ref<UlviAction>& handler,
                                       void (TriggerCheckpointState::*method)(Args))
{
    if (!handler)
        handler = objrt::NewDelegate<UlviAction>(objrt::Ref<TriggerCheckpointState>(this), method);
    // One subscription at most, however often it is asked for.
    objrt::RemoveHandler(event, handler);
    objrt::AddHandler(event, handler);
}

void TriggerCheckpointState::WatchSceneLoads()
{
    // Same create-once pattern as Subscribe, written out because SceneService offers add and
    // remove functions instead of an event field that could be passed in.
    if (!m_onSceneLoaded)
        m_onSceneLoaded = objrt::NewDelegate<UlviAction>(objrt::Ref<TriggerCheckpointState>(this),
                                                         &TriggerCheckpointState::OnMainSceneLoadFinish);
    // Removing first keeps repeated calls down to one subscription. Oldharth5CPState relies on
    // this: it watches from entry and asks again when its own event arrives, yet must complete
    // once per load.
    SceneService::remove_OnPostSceneLoaded(m_onSceneLoaded);
    SceneService::add_OnPostSceneLoaded(m_onSceneLoaded);
}

void TriggerCheckpointState::StopWatchingSceneLoads()
{
    // The handler is null for a checkpoint that never watched scene loads, so this can be called
    // whatever the rules say.
    if (m_onSceneLoaded)
        SceneService::remove_OnPostSceneLoaded(m_onSceneLoaded);
}

void TriggerCheckpointState::onEnterState()
{
    const Rules& rules = GetRules();
    TutorialCPstate::onEnterState();
    if (rules.entryLine)
        Warn(rules.entryLine);
    // The hook runs before the trigger subscription below, so a member can prepare the service
    // before this class can receive an event.
    AfterEntryLine();
    Subscribe(TutorialService::S().OnTriggerNextSequenceEvent, m_onTrigger, &TriggerCheckpointState::ActivateTriggerPoint);
    if (rules.watchesSceneLoads)
        WatchSceneLoads();
}

// Turns one trigger event into a sequence. The work is done in a fixed order: drop handlers, log,
// compare the id, then choose by type. The handlers therefore go on the first event received,
// whatever id it carries, and a new entry is what subscribes to the event again.
void TriggerCheckpointState::ActivateTriggerPoint(Args args)
{
    const Rules& rules = GetRules();
    objrt::RemoveHandler(TutorialService::S().OnTriggerNextSequenceEvent, m_onTrigger);
    // For members with this rule, a later scene load can no longer resume over the sequence chosen
    // here. For the others the load handler stays: if Oldharth4CPState runs 0 while SubStep gives
    // 1, the next load moves it to 1.
    if (rules.eventDropsResume)
        StopWatchingSceneLoads();
    const auto [type, id] = TypeAndId(args);
    if (rules.logsActivation)
        Error("Activitating trigger point!");
    if (id != m_iId)
        return;
    if (rules.eventWatchesSceneLoads)
    {
        // No sequence is chosen now; the next scene load carries on in OnMainSceneLoadFinish. The
        // return also means that the event's type plays no part for such a member.
        WatchSceneLoads();
        return;
    }
    const bool trigger = type == static_cast<int32_t>(TriggerPointType::TRIGGER);
    const bool debug = type == static_cast<int32_t>(TriggerPointType::DEBUG_CONSOLE);
    if (trigger || debug)
    {
        // Both ways out leave the current sequence alone: a member without a sequence for these
        // types, or a debug event sent to a member that accepts TRIGGER only.
        if (rules.onDebugOrTrigger < 0 || (debug && rules.onTriggerOnly))
            return;
        // Normally a sequence that is already current is not entered again, so its progress is
        // kept. With restartIfRunning it is entered afresh.
        if (rules.restartIfRunning || CurrentSeqId() != rules.onDebugOrTrigger)
            ChangeSeq(rules.onDebugOrTrigger);
        return;
    }
    // Any type other than TRIGGER and DEBUG_CONSOLE ends up here; BATTLE_REWARD is not compared by
    // name. A new trigger type would start the reward sequence unless it gets its own branch
    // above.
    if (rules.onBattleReward >= 0)
        ChangeSeq(rules.onBattleReward);
}

void TriggerCheckpointState::OnMainSceneLoadFinish(Args)
{
    // Only the first load after subscribing counts. The exit code of this class does not
    // unsubscribe, so a load can still arrive after the machine has moved on, which is why the
    // current state is compared below.
    StopWatchingSceneLoads();
    // A checkpoint that is no longer current has nothing to resume.
    if (!m_FSM || m_FSM->GetCurrentState().Raw() != this)
        return;
    EnterLastSubCheckpoint();
}

// Not a pure query: when it returns true the trigger handler is already gone, so the caller must
// go on to resume or complete, or the checkpoint is left without its event.
bool TriggerCheckpointState::ResumeApplies()
{
    // -1 means that there is no sub-step to resume, as on a first visit; the checkpoint then keeps
    // waiting for its trigger event.
    const int32_t last = SubStep();
    if (last == -1)
        return false;
    // The current sequence is tested for existence before its id is read. When it is already the
    // saved one, resuming would only restart it.
    if (get_getCurSeq() && CurrentSeqId() == last)
        return false;
    if (TutorialService::IsTriggerPointCompleted(m_iId))
        return false;
    objrt::RemoveHandler(TutorialService::S().OnTriggerNextSequenceEvent, m_onTrigger);
    return true;
}

// The saved sub-step decides whether to resume, not where: the target is the fixed number from the
// rules. In Oldharth2CPState a saved 3 with nothing running goes back to 2, the sequence before
// the enhancement lesson. The target is tested first because ResumeApplies would otherwise drop
// the trigger handler for nothing.
void TriggerCheckpointState::EnterLastSubCheckpoint()
{
    const Rules& rules = GetRules();
    if (rules.resumeTarget < 0 || !ResumeApplies())
        return;
    if (rules.logsResume)
        Warn(std::string(rules.name) + " EnterLastSubCheckPoint: " + std::to_string(rules.resumeTarget));
    ChangeSeq(rules.resumeTarget);
}

void TriggerCheckpointState::onExitState()
{
    if (GetRules().exitSeq >= 0)
        ChangeSeq(GetRules().exitSeq);
}

// The exit sequence is entered first, then the trigger point is saved, then the BeforeSaving hook
// runs. ChangeState comes last, so all of this happens while the checkpoint is still the machine's
// state. Without a registered service the save is skipped and the machine still moves on.
void TriggerCheckpointState::EndState()
{
    onExitState();
    if (objrt::Ref<TutorialService> service = TutorialService::Registered())
        service->SaveTriggerPointState(m_iId);
    BeforeSaving();
    m_FSM->ChangeState(GetRules().nextCheckpoint);
}

// ---- the members
//                     name, entry line, D/T, TRIGGER only, restart, BATTLE_REWARD, resume, scene loads,
//                     event drops resume, exit, next, event waits for a load, logs events

void Oldharth1CPState::defineSequence()
{
    // The machine has to exist before sequences are added to it. The ids are plain integers
    // repeated in the rules and in SeqStateID, so the compiler does not notice when one of the
    // three is changed alone.
    NewSequenceMachine();
    AddSeq<BattleRewardSeqState>(0);
    AddSeq<OldharthEndSeqState>(1);
    AddSeq<TutorialSeqState>(2);
}
const TriggerCheckpointState::Rules& Oldharth1CPState::GetRules() const
{
    // Read against the column list above: TRIGGER or DEBUG_CONSOLE starts 1, a battle reward
    // starts 0, a resume goes to 1, and leaving enters 2. The omitted last field, logsResume,
    // defaults to true.
    static const Rules r{"[Oldharth1CPState]", "[Oldharth1CPState] OnEnterState()", 1, false, false, 0, 1, true,
                         false, 2, 40, false, false};
    return r;
}
// Called on every entry, ahead of the trigger subscription, so saving is switched off before an
// event can start the reward sequence.
void Oldharth1CPState::AfterEntryLine()
{
    if (objrt::Ref<TutorialService> service = TutorialService::Registered())
        service->DisableSaving();
}
// Replaces the shared ending instead of extending it. The BeforeSaving hook and the nextCheckpoint
// rule are not used on this path; the destination is set in GoNextTutorialCheckPoint, so changing
// the rule alone does not redirect this checkpoint.
void Oldharth1CPState::EndState()
{
    Progress("[Oldharth1CPState] Completed Oldharth 1 CP State CheckPoint!!!");
    onExitState();
    if (objrt::Ref<TutorialService> service = TutorialService::Registered())
        service->SaveTriggerPointState(m_iId);
    GoNextTutorialCheckPoint();
}
void Oldharth1CPState::GoNextTutorialCheckPoint()
{
    m_FSM->ChangeState(static_cast<int32_t>(TutorialCPStateID::EndTutorial));
}

void Oldharth2CPState::defineSequence()
{
    NewSequenceMachine();
    // Ids start at 1 here, so each number in the rules is one higher than in the similar chapters:
    // reward 1, resume 2, exit 4.
    AddSeq<BattleRewardSeqState>(1);
    AddSeq<OldharthEndSeqState>(2);
    AddSeq<UnitEnhanceSeqState>(3);
    AddSeq<TutorialSeqState>(4);
}
const TriggerCheckpointState::Rules& Oldharth2CPState::GetRules() const
{
    static const Rules r{"[Oldharth2CPState]", "[Oldharth2CPState] -  Oldharth 2 checkpoint state!", 2, false, false,
                         1, 2, true, true, 4, 30, false, false};
    return r;
}

void Oldharth4CPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<BattleRewardSeqState>(0);
    AddSeq<OldharthEndSeqState>(1);
    AddSeq<UnitPromotionSeqState>(2);
    AddSeq<TutorialSeqState>(3);
}
const TriggerCheckpointState::Rules& Oldharth4CPState::GetRules() const
{
    static const Rules r{"[Oldharth4CPState]", "[Oldharth4CPState] -  Oldharth 4 checkpoint state!", 1, false, false,
                         0, 1, true, false, 3, 30, false, false};
    return r;
}

void Oldharth5CPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<TutorialSeqState>(3);
}
const TriggerCheckpointState::Rules& Oldharth5CPState::GetRules() const
{
    // No event or resume picks a sequence. Its own event only makes it wait for the next scene
    // load, and the override below then completes it; 3 is entered on leaving.
    static const Rules r{"[Oldharth5CPState]", "[Oldharth5CPState] -  Oldharth checkpoint state!", -1, false, false,
                         -1, -1, true, false, 3, 30, true, false};
    return r;
}
// Completes without calling ResumeApplies, so neither a missing sub-step nor a finished trigger
// point holds it back. Any scene load that arrives while this checkpoint is current is enough.
void Oldharth5CPState::EnterLastSubCheckpoint()
{
    compCheckPoint();
}

void Oldharth13CPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<BattleRewardSeqState>(0);
    AddSeq<OldharthEndSeqState>(1);
    AddSeq<UnitEquipSeqState>(2);
    AddSeq<TutorialSeqState>(3);
}
const TriggerCheckpointState::Rules& Oldharth13CPState::GetRules() const
{
    // Leaving keeps the sequence that ran: its end sequence is never entered.
    static const Rules r{"[Oldharth13CPState]", "[Oldharth13CPState] -  Oldharth checkpoint state!", 1, false, false,
                         0, 1, true, true, -1, 30, false, false};
    return r;
}

void TriggerSummonCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<UnitSummonSeqState>(2);
    AddSeq<TutorialSeqState>(3);
}
const TriggerCheckpointState::Rules& TriggerSummonCPState::GetRules() const
{
    // The log prefix differs from the class name, so search the log for UnitSummonCPstate. A
    // matching event enters 2 even if it is already running, and each event received is logged
    // before its id is compared.
    static const Rules r{"[UnitSummonCPstate]", "[UnitSummonCPstate] -  UnitSummonCPstate checkpoint state!", 2, false,
                         true, -1, -1, false, false, 3, 30, false, true};
    return r;
}

void TriggerEvolveCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<UnitEvolveSeqState>(0);
    AddSeq<TutorialSeqState>(1);
}
const TriggerCheckpointState::Rules& TriggerEvolveCPState::GetRules() const
{
    // The only member that ignores DEBUG_CONSOLE. A TRIGGER event enters 0 again even while it
    // runs, and a battle reward does nothing because its column is -1.
    static const Rules r{"[TriggerEvolveCPState]", "[TriggerEvolveCPState] - Trigger Evolution!", 0, true, true, -1,
                         -1, false, false, 1, 30, false, false};
    return r;
}

void ArenaTriggerCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<BattleRewardSeqState>(0);
    AddSeq<ArenaSeqState>(1);
    AddSeq<TutorialSeqState>(2);
}
const TriggerCheckpointState::Rules& ArenaTriggerCPState::GetRules() const
{
    static const Rules r{"[ArenaTriggerCPState]", "[ArenaTriggerCPState] -  Arena checkpoint state!", 1, false, false,
                         0, 1, true, false, 2, 30, false, false};
    return r;
}
// Reached through the shared EndState, so the service's coroutines are stopped just before the
// machine changes state. The call covers all coroutines of the service, not just those started for
// the arena.
void ArenaTriggerCPState::BeforeSaving()
{
    if (objrt::Ref<TutorialService> service = TutorialService::Registered())
        service->StopAllCoroutines();
}

void VortexTriggerCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<BattleRewardSeqState>(0);
    AddSeq<VortexSeqState>(1);
    AddSeq<TutorialSeqState>(2);
}
const TriggerCheckpointState::Rules& VortexTriggerCPState::GetRules() const
{
    static const Rules r{"[VortexTriggerCPState]", "[VortexTriggerCPState] -  Vortex checkpoint state!", 1, false,
                         false, 0, 1, true, true, 2, 30, false, false};
    return r;
}

void HeroicDungeonTriggerCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<BattleRewardSeqState>(0);
    AddSeq<TutorialSeqState>(1);
}
const TriggerCheckpointState::Rules& HeroicDungeonTriggerCPState::GetRules() const
{
    // There is no lesson sequence: a battle reward starts 0, while TRIGGER and DEBUG_CONSOLE start
    // nothing. The event also drops the scene-load handler, so a load during the reward sequence
    // cannot reach the completing override below. That override does not read the resume target,
    // hence -1.
    static const Rules r{"[HeroicDungeonTriggerCPState]", nullptr, -1, false, false, 0, -1, true, true, 1, 30, false, false};
    return r;
}
// Unlike Oldharth5CPState, this completes only when the resume checks pass: a saved sub-step that
// is not already running, and a trigger point still open.
void HeroicDungeonTriggerCPState::EnterLastSubCheckpoint()
{
    if (ResumeApplies())
        compCheckPoint();
}

void GemConverterTriggerCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<BattleRewardSeqState>(0);
    AddSeq<GemConverterSeqState>(1);
    AddSeq<TutorialSeqState>(2);
}
const TriggerCheckpointState::Rules& GemConverterTriggerCPState::GetRules() const
{
    static const Rules r{"[GemConverterTriggerCPState]", nullptr, 1, false, false, 0, 1, true, true, 2, 30, false, false};
    return r;
}

void SkillUpgradeTriggerCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<BattleRewardSeqState>(0);
    AddSeq<SkillUpgradeSeqState>(1);
    AddSeq<TutorialSeqState>(2);
}
const TriggerCheckpointState::Rules& SkillUpgradeTriggerCPState::GetRules() const
{
    // Its resume writes no line.
    static const Rules r{"[SkillUpgradeTriggerCPState]", nullptr, 1, false, false, 0, 1, true, false, 2, 30, false, false,
                         false};
    return r;
}

void UnitDetailTriggerCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<UnitDetailSeqState>(0);
    AddSeq<TutorialSeqState>(1);
}
const TriggerCheckpointState::Rules& UnitDetailTriggerCPState::GetRules() const
{
    // No scene loads are watched and there is no resume target, so only a TRIGGER or DEBUG_CONSOLE
    // event with this id starts the lesson.
    static const Rules r{"[UnitDetailTriggerCPState]", "[UnitDetailTriggerCPState] - Unit detail checkpoint state!", 0,
                         false, false, -1, -1, false, false, 1, 30, false, false};
    return r;
}
}

using namespace objrt::attrs;

// Registers the shared members once for all the checkpoints. EndState and the other virtual
// methods are given as member pointers, which dispatch on the object, so a call on
// Oldharth1CPState reaches its own override without a second entry.
OBJRT_REGISTER(game::TriggerCheckpointState, "", "TriggerCheckpointState")
{
    using T = game::TriggerCheckpointState;
    c.Field("m_onTrigger", &T::m_onTrigger, Private);
    c.Field("m_onSceneLoaded", &T::m_onSceneLoaded, Private);
    c.Ctor<void(int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("ActivateTriggerPoint", &T::ActivateTriggerPoint, Public);
    c.Method("OnMainSceneLoadFinish", &T::OnMainSceneLoadFinish, Public);
    c.Method("EnterLastSubCheckpoint", &T::EnterLastSubCheckpoint, Public | Virtual);
}

// T::ctor is each class's own, declared by its class macro, so the base registration does not
// cover it. The registered name is the class name as spelled in the argument.
#define REGISTER_TRIGGER_CHECKPOINT(Name)                                                                              \
    OBJRT_REGISTER(game::Name, "", #Name)                                                                              \
    {                                                                                                                  \
        using T = game::Name;                                                                                          \
        c.Ctor<void(int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);                                             \
        c.Method("defineSequence", &T::defineSequence, Public | Virtual);                                              \
    }

// A new checkpoint class needs its own line here; its SeqStateID is registered separately below.
REGISTER_TRIGGER_CHECKPOINT(Oldharth1CPState)
REGISTER_TRIGGER_CHECKPOINT(Oldharth2CPState)
REGISTER_TRIGGER_CHECKPOINT(Oldharth4CPState)
REGISTER_TRIGGER_CHECKPOINT(Oldharth5CPState)
REGISTER_TRIGGER_CHECKPOINT(Oldharth13CPState)
REGISTER_TRIGGER_CHECKPOINT(TriggerSummonCPState)
REGISTER_TRIGGER_CHECKPOINT(TriggerEvolveCPState)
REGISTER_TRIGGER_CHECKPOINT(ArenaTriggerCPState)
REGISTER_TRIGGER_CHECKPOINT(VortexTriggerCPState)
REGISTER_TRIGGER_CHECKPOINT(HeroicDungeonTriggerCPState)
REGISTER_TRIGGER_CHECKPOINT(GemConverterTriggerCPState)
REGISTER_TRIGGER_CHECKPOINT(SkillUpgradeTriggerCPState)
REGISTER_TRIGGER_CHECKPOINT(UnitDetailTriggerCPState)

// The script enumerations this source's classes declare, with their value names.
OBJRT_REGISTER(game::Oldharth1CPState::SeqStateID, "", "SeqStateID")
{
    // All these enumerations carry the same name, SeqStateID, so the owning class is what tells
    // them apart. The pairs are typed by hand and must follow the header when a value changes.
    c.Nested<game::Oldharth1CPState>();
    c.Enum({{"BattleReward", 0}, {"OldharthEndSeqState", 1}, {"EndSeq", 2}, {"MAX", 3}});
}

OBJRT_REGISTER(game::Oldharth2CPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::Oldharth2CPState>();
    // Starts at 1 and has no MAX, just like its declaration, so code that walks these enumerations
    // cannot count on either.
    c.Enum({{"BattleReward", 1}, {"OldharthEndSeqState", 2}, {"UnitEnhance", 3}, {"EndSeq", 4}});
}

OBJRT_REGISTER(game::Oldharth4CPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::Oldharth4CPState>();
    c.Enum({{"BattleReward", 0}, {"OldharthEndSeqState", 1}, {"UnitPromotion", 2}, {"EndSeq", 3}, {"MAX", 4}});
}

OBJRT_REGISTER(game::Oldharth5CPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::Oldharth5CPState>();
    c.Enum({{"BattleReward", 0}, {"OldharthEndSeqState", 1}, {"UnitEnhance", 2}, {"EndSeq", 3}, {"MAX", 4}});
}

OBJRT_REGISTER(game::Oldharth13CPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::Oldharth13CPState>();
    c.Enum({{"BattleReward", 0}, {"OldharthEndSeqState", 1}, {"UnitEquip", 2}, {"EndSeq", 3}, {"MAX", 4}});
}

OBJRT_REGISTER(game::TriggerSummonCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::TriggerSummonCPState>();
    // Lists the declared values, not the contents of the machine: defineSequence adds only 2 and
    // 3, so 0 and 1 are names without a sequence here.
    c.Enum({{"BattleReward", 0}, {"OldharthEndSeqState", 1}, {"UnitSummon", 2}, {"EndSeq", 3}, {"MAX", 4}});
}

OBJRT_REGISTER(game::TriggerEvolveCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::TriggerEvolveCPState>();
    c.Enum({{"UnitEvolve", 0}, {"EndSeq", 1}, {"MAX", 2}});
}

OBJRT_REGISTER(game::ArenaTriggerCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::ArenaTriggerCPState>();
    c.Enum({{"BattleReward", 0}, {"ArenaTrigger", 1}, {"EndSeq", 2}, {"MAX", 3}});
}

OBJRT_REGISTER(game::VortexTriggerCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::VortexTriggerCPState>();
    c.Enum({{"BattleReward", 0}, {"TriggerVortex", 1}, {"EndSeq", 2}, {"MAX", 3}});
}

OBJRT_REGISTER(game::HeroicDungeonTriggerCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::HeroicDungeonTriggerCPState>();
    c.Enum({{"BattleReward", 0}, {"EndSeq", 1}, {"MAX", 2}});
}

OBJRT_REGISTER(game::GemConverterTriggerCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::GemConverterTriggerCPState>();
    c.Enum({{"BattleReward", 0}, {"TriggerGemConverter", 1}, {"EndSeq", 2}, {"MAX", 3}});
}

OBJRT_REGISTER(game::SkillUpgradeTriggerCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::SkillUpgradeTriggerCPState>();
    c.Enum({{"BattleReward", 0}, {"TriggerSkillUpgrade", 1}, {"EndSeq", 2}, {"MAX", 3}});
}

OBJRT_REGISTER(game::UnitDetailTriggerCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::UnitDetailTriggerCPState>();
    c.Enum({{"UnitDetail", 0}, {"EndSeq", 1}, {"MAX", 2}});
}
