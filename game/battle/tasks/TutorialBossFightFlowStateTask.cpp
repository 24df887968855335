/*
 * Plays a fully scripted boss fight. onEnterFlow looks up the eight units of the script, hands the
 * battle's objects to the tutorial's sequence and lets a Script turn each numbered step into a
 * task of one series, m_tutorialActionTasks. Call order matters twice there: tasks play in the
 * order they are added, and fetching a tutorial step moves the tutorial on. The numbers beside
 * targets are health shares fixed in advance, given to an attack directly or set on the attacker
 * before its skill. TutBossSkillAttack is the boss's own step, with cast, flight and volleys.
 * endFlow takes back the handler that ctor registered.
 */
#include "game/battle/tasks/TutorialBossFightFlowStateTask.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/BossFightAttacks.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/OneAttack.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/data/skills/RecoveryProcesses.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/Projectiles.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "game/content/MorvaSoundService.h"
#include "game/tutorial/TutorialService.h"
#include "objrt/delegate.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
using Shares = BossFightUnitData::Shares;

// The units of the script by label: players 0, 1, 2, 4, 5, enemies 2, 3, 5.
enum Label
{
    // Used as indexes into the unit array and kLabelNames, so the order here, in kLabelNames and
    // in the array built by onEnterFlow has to be the same. kLabels comes last because it serves
    // as the count, 8.
    P0,
    P1,
    P2,
    P4,
    P5,
    E2,
    E3,
    E5,
    kLabels
};

const char* const kLabelNames[kLabels] = {"P0", "P1", "P2", "P4", "P5", "E2", "E3", "E5"};

// One skill of the script: a process of the data given, in a skill of its own.
Ref<NewSkill> ScriptSkill(PROC_TYPE type, int32_t targetType, std::initializer_list<const char*> vars)
{
    // The data is filled completely before a process is created from it, and the process then goes
    // into a skill that holds nothing else.
    Ref<ProcessData> data = objrt::New<ProcessData>();
    data->set_type(type);
    data->set_TargetType(targetType);
    Ref<ProcessData::Texts> list = objrt::New<ProcessData::Texts>();
    for (const char* var : vars)
        list->Add(System::String::NewUtf8(var));
    data->set_varList(list);
    Ref<SkillProcess> process{};
    // RECOVER_FX is the one type with a class of its own here; every other type passed in becomes
    // a DamageProcess.
    if (type == PROC_TYPE::RECOVER_FX)
        process = objrt::New<RecoverFxProcess>(data, Skill_Type::TRIGGERED, 0);
    else
        process = objrt::New<DamageProcess>(data, Skill_Type::TRIGGERED, 0);
    return objrt::New<NewSkill>(process);
}

// The three rows are joined by adding their values, which equals a bitwise or only as long as the
// values share no bits.
constexpr int32_t kAllEnemyRows = static_cast<int32_t>(PROC_TARGET_TYPE::ENEMY_FRONT) +
                                  static_cast<int32_t>(PROC_TARGET_TYPE::ENEMY_MID) +
                                  static_cast<int32_t>(PROC_TARGET_TYPE::ENEMY_BACK);
constexpr int32_t kAllAllyRows = static_cast<int32_t>(PROC_TARGET_TYPE::ALLY_FRONT) +
                                 static_cast<int32_t>(PROC_TARGET_TYPE::ALLY_MID) +
                                 static_cast<int32_t>(PROC_TARGET_TYPE::ALLY_BACK);

Ref<NewSkill> DamageAllRows()
{
    return ScriptSkill(PROC_TYPE::DAMAGE_FX, kAllEnemyRows, {"Multiple", "100;0", "100", "100;100;100"});
}

Ref<NewSkill> DamageFrontRow()
{
    return ScriptSkill(PROC_TYPE::DAMAGE_FX, static_cast<int32_t>(PROC_TARGET_TYPE::ENEMY_FRONT),
                       {"Multiple", "100;0", "100", "100;100;100"});
}

Ref<NewSkill> RecoverAllRows()
{
    // The texts are read by position, so the empty ones hold their places and must not be dropped.
    return ScriptSkill(PROC_TYPE::RECOVER_FX, kAllAllyRows, {"0;0", "0;0", "40;0", "", "", "", "0;0"});
}

// Builds the script's steps over the units found; a step naming a missing unit
// is left out with an error line.
class Script
{
public:
    // Keeps a reference to the caller's array, not a copy, so the array has to live as long as the
    // Script. In onEnterFlow both are locals of the same coroutine and survive its yields
    // together.
    Script(TutorialBossFightFlowStateTask* state, Ref<UlviBase::SeriesTasks> series, Ref<GameObject> (&units)[kLabels])
        : m_state(state), m_series(std::move(series)), m_units(units)
    {
    }

    // The tutorial's current step, asked for now (each request moves the
    // tutorial's sequence on by one).
    Ref<Task> TutorialStep() { return TutorialService::getCurrentTask(); }
    void Tutorial()
    {
        // Without a current task nothing is added, and the script goes on with its next step.
        if (Ref<Task> step = TutorialStep())
            m_series->addTask(step);
    }
    void Attack(Label attacker, std::initializer_list<std::pair<Label, float>> targets)
    {
        // Tested before Map is called, because Map uses the units as keys and expects all of them
        // to exist.
        if (!Have(attacker, targets))
            return;
        m_series->addTask(objrt::New<BossFightNormalAttackTask>(m_state->m_battleManager, m_units[attacker],
                                                                Map(targets))
                              .As<Task>());
    }
    void Combo(std::initializer_list<Label> attackers, std::initializer_list<std::pair<Label, float>> targets)
    {
        Ref<OneComboTask::Units> members = objrt::New<OneComboTask::Units>();
        for (Label label : attackers)
        {
            // One missing member drops the whole combo; it is not played with fewer attackers.
            if (!Have(label, {}))
                return;
            members->Add(m_units[label]);
        }
        // The attackers have all been found by now, so this call is about the targets. It reads
        // the first attacker, so the list must not be empty.
        if (!Have(*attackers.begin(), targets))
            return;
        m_series->addTask(objrt::New<BossFightComboAttackTask>(m_state->m_battleManager, members,
                                                               COMBO_BUFF_TYPE::DEX_BUFF, Map(targets))
                              .As<Task>());
    }
    // A tutorial step beside filling the unit's MP.
    void TutorialWithFullMP(Label unit)
    {
        // Fetched before the unit is checked. If a missing unit made this return first, the
        // tutorial would not move on and every later step would receive the wrong task.
        Ref<Task> step = TutorialStep();
        if (!Have(unit, {}))
        {
            if (step)
                m_series->addTask(step);
            return;
        }
        // The text and the MP filling run side by side, so the MP is already full while the
        // tutorial step is still waiting for the player.
        Ref<UlviBase::ParallelTasks> both = objrt::New<UlviBase::ParallelTasks>(Task::Host(m_state->m_battleControl));
        if (step)
            both->addTask(step);
        both->addTask(Task::Enumerator(m_state->fullMPFlow(m_units[unit])));
        m_series->addTask(both.As<Task>());
    }
    void Prepare(Label unit, std::initializer_list<std::pair<Label, float>> targets)
    {
        if (!Have(unit, targets))
            return;
        // Puts the shares on the attacker ahead of its skill, since the TriggeredSkillTask made by
        // Skill takes no shares itself. In the script each damage skill therefore has its Prepare
        // directly before it, as in steps 15 and 16; the recovery in step 27 needs none.
        m_series->addTask(
            Task::Enumerator(m_units[unit]->GetComponent<BossFightUnitData>()->setDamageFlow(Map(targets))));
    }
    void Skill(Label unit, Ref<NewSkill> skill)
    {
        if (!Have(unit, {}))
            return;
        m_series->addTask(
            objrt::New<TriggeredSkillTask>(m_state->m_battleManager, m_units[unit], skill).As<Task>());
    }
    // Follows every Skill step of the script, because the rush hides the HUD in its
    // changeCutinSceneLayerFlow.
    void ShowUI() { m_series->addTask(Task::Enumerator(m_state->showUIFlow(true))); }
    void BossSkill(int32_t volleys, std::initializer_list<std::pair<Label, std::initializer_list<float>>> targets)
    {
        if (!Have(E5, {}))
            return;
        Ref<TutBossSkillAttack::ShareMap> map = objrt::New<TutBossSkillAttack::ShareMap>();
        // Each target has a list with one share per volley. A missing target drops the whole
        // attack, and the map built so far is thrown away.
        for (const auto& [label, shares] : targets)
        {
            if (!Have(label, {}))
                return;
            Ref<TutBossSkillAttack::Shares> list = objrt::New<TutBossSkillAttack::Shares>();
            for (float share : shares)
                list->Add(share);
            map->set_Item(m_units[label], list);
        }
        m_series->addTask(
            objrt::New<TutBossSkillAttack>(m_state->m_battleManager, m_units[E5], map, volleys).As<Task>());
    }
    void End() { m_series->addTask(Task::Enumerator(m_state->endFlow())); }

private:
    // Collects all missing units first and logs a line for each, so one run shows everything a
    // step lacks. With an empty target list it checks the acting unit alone.
    bool Have(Label unit, std::initializer_list<std::pair<Label, float>> targets)
    {
        std::vector<Label> missing;
        if (!m_units[unit])
            missing.push_back(unit);
        for (const auto& [label, share] : targets)
            if (!m_units[label])
                missing.push_back(label);
        if (missing.empty())
            return true;
        for (Label label : missing)
            D::Error(System::String::NewUtf8(std::string("[ERROR]TutorialBossFightFlowStateTask->onEnterFlow: no unit ") +
                                             kLabelNames[label] + " for a step of the script"),
                     false);
        return false;
    }
    Ref<Shares> Map(std::initializer_list<std::pair<Label, float>> targets)
    {
        Ref<Shares> map = objrt::New<Shares>();
        // A label given twice keeps its last share, as set_Item replaces the earlier one.
        for (const auto& [label, share] : targets)
            map->set_Item(m_units[label], share);
        return map;
    }

    TutorialBossFightFlowStateTask* m_state;
    Ref<UlviBase::SeriesTasks> m_series;
    Ref<GameObject> (&m_units)[kLabels];
};

// Null for a missing map as well as for an unknown key. The script accepts such nulls and leaves
// out the steps that need the unit.
Ref<GameObject> Entry(const Ref<BattleUnitHandler::UnitMap>& map, int32_t key)
{
    Ref<GameObject> unit{};
    if (map)
        map->TryGetValue(key, unit);
    return unit;
}
}

void TutorialBossFightFlowStateTask::ctor(Ref<GameObject> battleManager)
{
    StateTask::ctor(battleManager);
    // The delegate is kept in a field because endFlow has to remove the very one that was added
    // here.
    m_onAssignUiHandler =
        objrt::NewDelegate<UlviAction>(Ref<TutorialBossFightFlowStateTask>(this), &TutorialBossFightFlowStateTask::onAssignUiHandler);
    objrt::AddHandler(TutorialSeqState::S().onAssignUIHandler, m_onAssignUiHandler);
    // Only queues the flow; units and tutorial steps are looked up when it runs.
    addTask(Task::Enumerator(onEnterFlow()));
}

// Called by the tutorial's event and directly by onEnterFlow, which passes null; the argument is
// not used. It does nothing once the tutorial is completed or while another kind of sequence is
// current.
void TutorialBossFightFlowStateTask::onAssignUiHandler(Ref<objrt::Array<Ref<System::Object>>>)
{
    if (TutorialService::isTutorialCompleted())
        return;
    Ref<TutorialSeqState> sequence = TutorialService::getCurSeqAs<TutorialSeqState>();
    if (!sequence)
        return;
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    // The receiver gets the objects by position: HUD, battle control, battle manager. Without a
    // BattleService the first place stays null and the others are still handed over.
    Ref<objrt::Array<Ref<System::Object>>> handlers = objrt::Array<Ref<System::Object>>::New(3);
    (*handlers)[0] = battle ? Ref<System::Object>(battle->get_battleUI()) : nullptr;
    (*handlers)[1] = Ref<System::Object>(m_battleControl);
    (*handlers)[2] = Ref<System::Object>(m_battleManager);
    sequence->assignMainUIHandler(handlers);
}

Coro TutorialBossFightFlowStateTask::onEnterFlow()
{
    D::Warn(System::String::NewUtf8("[INFO]ComBatFlowStateTask->onEnterFlow: on enter task"), false);
    Ref<Units> players = m_unitHandler->get_playerUnitsList();
    // Clears rush marks left from before, so that rushes start only where the script puts them.
    for (Ref<GameObject> unit : *players)
    {
        Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
        data->increaseMP(0);
        data->set_isHeroicRushTriggered(false);
    }
    Ref<BattleUnitHandler::UnitMap> playerMap = m_unitHandler->get_playerUnitsMap();
    Ref<BattleUnitHandler::UnitMap> mobMap = m_unitHandler->get_opponentUnitsMap();
    // In the order of Label: RED is P0, PINK P1, BLUE P2, YELLOW P4 and GREEN P5, then the
    // enemies. Place 3 is written as a plain number because MOB_POS registers only 1, 2 and 5. A
    // unit not found leaves a null, which Have reports later.
    Ref<GameObject> units[kLabels] = {
        Entry(playerMap, static_cast<int32_t>(PLAYER_ELEMENT::RED)),
        Entry(playerMap, static_cast<int32_t>(PLAYER_ELEMENT::PINK)),
        Entry(playerMap, static_cast<int32_t>(PLAYER_ELEMENT::BLUE)),
        Entry(playerMap, static_cast<int32_t>(PLAYER_ELEMENT::YELLOW)),
        Entry(playerMap, static_cast<int32_t>(PLAYER_ELEMENT::GREEN)),
        Entry(mobMap, static_cast<int32_t>(MOB_POS::BOTTOM)),
        Entry(mobMap, 3),
        Entry(mobMap, static_cast<int32_t>(MOB_POS::MIDDLE)),
    };
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    // Queued before the script's series, so the HUD's opening is over before step 1. Without a HUD
    // the script starts at once.
    if (Ref<BattleMenuHandler> hud = battle ? battle->get_battleUI() : nullptr)
        addTask(Task::Enumerator(hud->onEnterBattleFlow(players)));
    // The sequence asked for the battle's objects when the level loaded, before this
    // state existed: they are handed over now, before its steps are fetched.
    onAssignUiHandler(nullptr);

    // One series takes all steps, also those added after the yield below. Within the script a
    // target's shares fall from step to step and rise only across the recovery of step 27: P0
    // stands at 0.26 in step 24 and at 0.61 in step 29. A changed number should keep to this
    // order.
    m_tutorialActionTasks = objrt::New<UlviBase::SeriesTasks>(Task::Host(m_battleControl));
    Script script(this, m_tutorialActionTasks, units);
    script.Tutorial();                                      // 1
    script.Attack(E2, {{P0, 0.9f}, {P1, 0.85f}});           // 2
    script.Attack(E3, {{P0, 0.77f}, {P1, 0.72f}});          // 3
    script.Attack(P4, {{E2, 0.93f}});                       // 4
    script.Attack(E2, {{P0, 0.65f}, {P1, 0.58f}});          // 5
    script.Attack(E3, {{P0, 0.52f}, {P1, 0.46f}});          // 6
    // Four separate fetches, as each one returns the next tutorial step; one task added four times
    // would not do.
    for (int i = 0; i < 4; ++i)                             // 7-10
        script.Tutorial();
    script.Combo({P4, P1, P2}, {{E2, 0.81f}, {E3, 0.88f}, {E5, 0.94f}}); // 11
    script.Attack(P2, {{E3, 0.8f}});                        // 12
    script.Tutorial();                                      // 13
    script.TutorialWithFullMP(P0);                          // 14
    // These shares belong to the skill in the next line: after it E2 is meant to stand at 0.63, E3
    // at 0.62 and E5 at 0.85.
    script.Prepare(P0, {{E2, 0.63f}, {E3, 0.62f}, {E5, 0.85f}}); // 15
    script.Skill(P0, DamageAllRows());                      // 16
    script.ShowUI();                                        // 17
    script.Attack(P5, {{E2, 0.58f}});                       // 18
    script.Tutorial();                                      // 19
    script.TutorialWithFullMP(P1);                          // 20
    script.Prepare(P1, {{E2, 0.38f}, {E3, 0.42f}});         // 21
    script.Skill(P1, DamageFrontRow());                     // 22
    script.ShowUI();                                        // 23
    // A single volley, so each list holds one share.
    script.BossSkill(1, {{P5, {0.62f}}, {P4, {0.64f}}, {P2, {0.67f}}, {P1, {0.1f}}, {P0, {0.26f}}}); // 24
    script.Tutorial();                                      // 25
    script.TutorialWithFullMP(P5);                          // 26
    // The series is queued with steps 1 to 26 in it. The yield then lets it start, and the
    // remaining steps are added to the same series when this coroutine resumes.
    addTask(m_tutorialActionTasks.As<Task>());
    co_yield nullptr;

    // The tutorial steps from here on are fetched only after the yield, so the tutorial is asked
    // for them later than for the first part.
    script.Skill(P5, RecoverAllRows());                     // 27
    script.ShowUI();                                        // 28
    script.Attack(E2, {{P0, 0.61f}, {P1, 0.44f}});          // 29
    script.Attack(E3, {{P0, 0.56f}, {P1, 0.38f}});          // 30
    script.Tutorial();                                      // 31
    script.TutorialWithFullMP(P4);                          // 32
    script.Prepare(P4, {{E2, 0.2f}, {E3, 0.22f}, {E5, 0.76f}}); // 33
    script.Skill(P4, DamageAllRows());                      // 34
    script.ShowUI();                                        // 35
    script.Tutorial();                                      // 36
    script.TutorialWithFullMP(P2);                          // 37
    script.Prepare(P2, {{E2, -0.05f}, {E3, -0.03f}, {E5, 0.67f}}); // 38
    script.Skill(P2, DamageAllRows());                      // 39
    script.ShowUI();                                        // 40
    script.Tutorial();                                      // 41
    // Four volleys with lists of different lengths. The first hits all five players; the second
    // leaves out P1, whose list is used up; the third hits P5, P4 and P2; the fourth hits P4 at
    // -0.1 and P2 at 0.2. P2 is the only one whose last share is above zero.
    script.BossSkill(4, {{P5, {0.66f, 0.33f, -0.1f}},       // 42
                         {P4, {0.75f, 0.5f, 0.25f, -0.1f}},
                         {P2, {0.8f, 0.6f, 0.4f, 0.2f}},
                         {P1, {-0.1f}},
                         {P0, {0.28f, -0.1f}}});
    // Plays before the last two tutorial steps, so the battle music has stopped when they appear.
    // Their tasks are fetched here during building and do not depend on the handler that endFlow
    // removes.
    script.End();                                           // 43
    script.Tutorial();                                      // 44
    script.Tutorial();                                      // 45
    co_yield nullptr;
}

// 1.0 stands for a full bar. The script runs it before the unit's rush, which empties the MP again
// through resetMP.
Coro TutorialBossFightFlowStateTask::fullMPFlow(Ref<GameObject> unit)
{
    unit->GetComponent<BattleUnitData>()->setMP(1.0f);
    co_yield nullptr;
}

Coro TutorialBossFightFlowStateTask::showUIFlow(bool show)
{
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    if (Ref<BattleMenuHandler> hud = battle ? battle->get_battleUI() : nullptr)
    {
        if (show)
            hud->showUI();
        else
            hud->hideUI();
    }
    co_yield nullptr;
}

// Needs the delegate stored by ctor. Without the removal the tutorial's event would go on calling
// this state after the fight.
Coro TutorialBossFightFlowStateTask::endFlow()
{
    objrt::RemoveHandler(TutorialSeqState::S().onAssignUIHandler, m_onAssignUiHandler);
    if (Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>())
        sounds->stopBattleBGM();
    co_yield nullptr;
}

// Null when the unit is not in the battle, so callers have to test the result; the same goes for
// getMob.
Ref<GameObject> TutorialBossFightFlowStateTask::getPlayer(PLAYER_ELEMENT type)
{
    return Entry(m_unitHandler->get_playerUnitsMap(), static_cast<int32_t>(type));
}

Ref<GameObject> TutorialBossFightFlowStateTask::getMob(MOB_POS mobPos)
{
    return Entry(m_unitHandler->get_opponentUnitsMap(), static_cast<int32_t>(mobPos));
}

// Expects an existing unit, as its components are read at once; BossSkill checks E5 before
// creating this task. The map gives each target its shares in volley order, and maxCount limits
// the number of volleys.
void TutBossSkillAttack::ctor(Ref<GameObject> battleManager, Ref<GameObject> actionUnit, Ref<ShareMap> targetHPPercentMap,
                              int32_t maxCount)
{
    NormalAttackTask::ctor(battleManager, actionUnit);
    m_targetHPPercentMap = targetHPPercentMap;
    m_maxCount = maxCount;
    m_attackerControl = actionUnit->GetComponent<BattleUnitControl>();
    m_attackerData = actionUnit->GetComponent<BossFightUnitData>();
}

// Builds the attack as one series and queues it whole. With an orb, the cast comes first and the
// flight with its volleys after it. Without one, the animation is followed directly by the volleys
// from addVolleys.
Coro TutBossSkillAttack::onEnterFlow()
{
    const Task::Host host = get_riziClass();
    Ref<AnimationPlayer> player = m_actionUnit->GetComponent<AnimationPlayer>();
    Ref<GameObject> projectile = m_attackerData ? m_attackerData->get_normalProjectile() : nullptr;
    Ref<MagicOrb> orb = projectile ? projectile->GetComponent<MagicOrb>() : nullptr;
    // The keys alone are needed for the flight; the shares go to the damage task through the map
    // itself.
    Ref<MagicOrb::Units> targets = objrt::New<MagicOrb::Units>();
    if (m_targetHPPercentMap)
        for (auto entry : *m_targetHPPercentMap)
            targets->Add(entry.key);

    Ref<UlviBase::SeriesTasks> outer = objrt::New<UlviBase::SeriesTasks>(host);
    Ref<UlviBase::SeriesTasks> animation = objrt::New<UlviBase::SeriesTasks>(host);
    if (player)
        animation->addTask(objrt::New<UnitAnimationTask>(host, player, UnitAnimName::ATTACK,
                                                         Task::Enumerator(player->playAttackAnimationFlow(true)))
                               .As<Task>());
    // In series after the attack animation, so the boss returns to its idle pose only when the
    // attack has played out, or at once if it has no player.
    animation->addTask(Task::Enumerator(m_attackerControl->idleFlow()));
    if (!orb)
    {
        // A boss without its orb lands the volleys once its animation is over.
        outer->addTask(animation.As<Task>());
        addVolleys(outer, host);
        addTask(outer.As<Task>());
        co_yield nullptr;
        co_return;
    }
    // The orb is prepared for its caster before it is asked for the offset and for its tasks.
    orb->initFactory(m_actionUnit);
    const float offset = orb->getAnimationOffset();
    // The wait before the orb appears. An animation of 1.0 with an offset of 0.4 gives 0.6, which
    // leaves the orb the last 0.4 of the animation.
    const float d = m_attackerData->get_attackAnimationDuration() - offset;

    // The attack animation beside the orb's appearance (after the wait for the
    // release point when the orb has one).
    Ref<UlviBase::ParallelTasks> cast = objrt::New<UlviBase::ParallelTasks>(host);
    cast->addTask(animation.As<Task>());
    Ref<Task> pre = orb->generatePreMovementTask();
    // An offset of 0 means no release point, and an offset longer than the animation gives a
    // negative wait; in both cases the orb appears together with the start of the animation.
    if (d > 0.0f && offset > 0.0f)
    {
        Ref<UlviBase::SeriesTasks> delayed = objrt::New<UlviBase::SeriesTasks>(host);
        delayed->addTask(objrt::New<DelayTask>(host, d).As<Task>());
        if (pre)
            delayed->addTask(pre);
        cast->addTask(delayed.As<Task>());
    }
    else if (pre)
        cast->addTask(pre);
    outer->addTask(cast.As<Task>());

    // The flight to the targets, then the volleys.
    Ref<UlviBase::SeriesTasks> strike = objrt::New<UlviBase::SeriesTasks>(host);
    // Flight and volleys are separate steps of a series, so no damage lands before the orb
    // arrives. If the orb supplies no movement, the flight is an empty group and the volleys
    // follow at once.
    Ref<UlviBase::ParallelTasks> flight = objrt::New<UlviBase::ParallelTasks>(host);
    if (Ref<Task> move = orb->generateMovementTask(targets))
        flight->addTask(move);
    strike->addTask(flight.As<Task>());
    Ref<UlviBase::ParallelTasks> volleys = objrt::New<UlviBase::ParallelTasks>(host);
    // Here the orb makes all the volleys from the full map and the count; addVolleys serves only
    // the case without an orb.
    if (Ref<Task> damage = orb->generateBossDamageTask(m_targetHPPercentMap, m_maxCount, nullptr, nullptr))
        volleys->addTask(damage);
    strike->addTask(volleys.As<Task>());
    Ref<UlviBase::ParallelTasks> second = objrt::New<UlviBase::ParallelTasks>(host);
    second->addTask(strike.As<Task>());
    outer->addTask(second.As<Task>());
    addTask(outer.As<Task>());
    co_yield nullptr;
}

// Adds two steps per volley to the series: one that sets the shares on the boss, then the hits.
// The hits of one volley run together, and the next volley waits for them.
void TutBossSkillAttack::addVolleys(Ref<UlviBase::SeriesTasks> outer, Task::Host host)
{
    // Volley i hits every target whose list has an i-th share down to it.
    for (int32_t volley = 0; m_targetHPPercentMap && volley < m_maxCount; ++volley)
    {
        // New for each volley. With one shared map, a target whose list has run out would keep its
        // share from the volley before.
        Ref<BossFightUnitData::Shares> shares = objrt::New<BossFightUnitData::Shares>();
        Ref<UlviBase::ParallelTasks> hits = objrt::New<UlviBase::ParallelTasks>(host);
        for (auto entry : *m_targetHPPercentMap)
        {
            // A list with two shares takes part in volleys 0 and 1 only: at volley 2 its count of
            // 2 is no longer greater than the index.
            if (!entry.key || !entry.value || entry.value->get_Count() <= volley)
                continue;
            shares->set_Item(entry.key, entry.value->get_Item(volley));
            Ref<OneAttack> attack = objrt::New<OneAttack>(m_actionUnit, entry.key);
            attack->calculateBossFightDamage(false);
            hits->addTask(Task::Create(host, Task::Enumerator(attack->playFlow(nullptr, nullptr)), false));
        }
        // No list reaches this far, so the volley adds no steps. This happens when the count is
        // higher than the longest list.
        if (shares->get_Count() == 0)
            continue;
        outer->addTask(Task::Enumerator(m_attackerData->setDamageFlow(shares)));
        outer->addTask(hits.As<Task>());
    }
}
}

using namespace objrt::attrs;

// The nested Script helper and the labels stay internal to C++; only the state's own members can
// be reached by name.
OBJRT_REGISTER(game::TutorialBossFightFlowStateTask, "", "TutorialBossFightFlowStateTask")
{
    using T = game::TutorialBossFightFlowStateTask;
    c.Field("m_tutorialActionTasks", &T::m_tutorialActionTasks, Private);
    c.Field("m_bossUnit", &T::m_bossUnit, Private);
    c.Field("m_mobList", &T::m_mobList, Private);
    c.Field("m_onAssignUiHandler", &T::m_onAssignUiHandler, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
    c.Method("fullMPFlow", &T::fullMPFlow, Public);
    c.Method("showUIFlow", &T::showUIFlow, Public);
    c.Method("endFlow", &T::endFlow, Public);
    c.Method("getPlayer", &T::getPlayer, Public);
    c.Method("getMob", &T::getMob, Public);
    c.Method("onAssignUiHandler", &T::onAssignUiHandler, Public);
}

OBJRT_REGISTER(game::TutBossSkillAttack, "", "TutBossSkillAttack")
{
    using T = game::TutBossSkillAttack;
    c.Field("m_targetHPPercentMap", &T::m_targetHPPercentMap, Private);
    c.Field("m_attackerControl", &T::m_attackerControl, Private);
    c.Field("m_attackerData", &T::m_attackerData, Private);
    c.Field("m_maxCount", &T::m_maxCount, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public | Virtual);
}

// The script enumerations this source's classes declare, with their value names.
OBJRT_REGISTER(game::PLAYER_ELEMENT, "", "PLAYER_ELEMENT")
{
    // The values double as keys of the player map: P4 is found under YELLOW, which is 4. PURPLE,
    // 3, has no part in the script.
    c.Enum({{"RED", 0}, {"PINK", 1}, {"BLUE", 2}, {"PURPLE", 3}, {"YELLOW", 4}, {"GREEN", 5}});
}

OBJRT_REGISTER(game::MOB_POS, "", "MOB_POS")
{
    // Keys of the enemy map. There is no name for 3, although the script uses an enemy in that
    // place.
    c.Enum({{"TOP", 1}, {"BOTTOM", 2}, {"MIDDLE", 5}});
}
