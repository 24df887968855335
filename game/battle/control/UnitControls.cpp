/*
 * Decides what a unit does in battle and which units count as its friends or opponents. The player
 * and mob controls wrap their data in a RuleBook, which matches AI rules with passive skills, and
 * hand it to the same two helpers. ChooseAction always answers with a task, falling back to a
 * normal attack, while FireTogether may answer none. Both build tasks around the control's battle
 * manager and game object. Other methods pay out HP and MP gains or revive a unit, and the
 * registrations at the end name the classes for the runtime.
 */
#include "api/services/Random.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PlayerUnitControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MobUnitData.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/UnitAI.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/NormalAttackTask.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/tasks/PassiveSkillTask.h"
#include "game/battle/tasks/TaskPool.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
using Rules = PassiveSkillTask::Rules;
using Skills = PassiveSkillTask::Skills;

// The units of one side's map in map order; only those not knocked out when asked.
Ref<BattleUnitControl::Units> SideList(BattleUnitControl* self, UNIT_SIDE side, bool onlyAliveUnit)
{
    // The control's own handler comes first, then the one on the battle manager. With neither, or
    // with no map for the side, the answer is an empty list and not none, so callers can loop over
    // it at once.
    Ref<BattleUnitHandler> handler = self->m_unitHandler;
    if (!handler && self->m_battleManager)
        handler = self->m_battleManager->GetComponent<BattleUnitHandler>();
    Ref<BattleUnitHandler::UnitMap> map = handler ? handler->getUnitMap(side) : nullptr;
    if (!map)
        return objrt::New<BattleUnitControl::Units>();
    // Room for the whole side at once: one storage instead of a growth every few units.
    Ref<BattleUnitControl::Units> list = objrt::New<BattleUnitControl::Units>(map->get_Count());
    for (auto entry : *map)
    {
        Ref<GameObject> unit = entry.value;
        if (!unit)
            continue;
        // A unit without a BattleUnitControl can't be asked and stays in the list. Of four units
        // with one knocked out, three come back when onlyAliveUnit is set and four when it isn't.
        if (onlyAliveUnit)
        {
            Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>();
            if (control && control->isKO())
                continue;
        }
        list->Add(unit);
    }
    return list;
}

UNIT_SIDE Other(UNIT_SIDE side)
{
    return side == UNIT_SIDE::PLAYER ? UNIT_SIDE::OPPONENT : UNIT_SIDE::PLAYER;
}

// A unit's rules and passive skills, and whether a chosen skill must have
// processes (the player's units) or not (enemies).
struct RuleBook
{
    Ref<Rules> rules;
    Ref<Skills> skills;
    bool needsProcesses;

    // Both lists have to hold something: a rule only names a skill by its index, so rules without
    // skills can't lead to an action.
    bool usable() const { return rules && rules->get_Count() > 0 && skills && skills->get_Count() > 0; }
    // The skill index the rule names when it passes; -1 otherwise.
    int32_t pick(const Ref<UnitAI>& rule, bool insertRules, const Ref<GameObject>& owner, int32_t turn,
                 const Ref<GameObject>& target) const
    {
        // Ordinary and insert rules share one list, and each caller wants one kind. The test comes
        // before getSkill, so a rule of the other kind isn't asked at all.
        if (!rule || rule->get_isInsertActionAI() != insertRules)
            return -1;
        const int32_t index = rule->getSkill(owner, turn, target);
        // The index is checked against the skill list before the lookup: with three skills, 0 to 2
        // go on, while 3 or -1 count as a rule that doesn't pass.
        if (index < 0 || index >= skills->get_Count())
            return -1;
        Ref<NewSkill> skill = skills->get_Item(index);
        if (!skill)
            return -1;
        // A player's skill with no process list, or an empty one, makes its rule drop out like one
        // that fails. For enemies the check is skipped and such a skill can be chosen.
        if (needsProcesses && (!skill->get_processList() || skill->get_processList()->get_Count() == 0))
            return -1;
        return index;
    }
};

// Without data the book holds no lists, so usable() is false: ChooseAction then gives a normal
// attack and FireTogether gives none.
RuleBook BookOf(const Ref<PlayerUnitData>& data)
{
    return data ? RuleBook{data->get_AIList(), data->get_passiveSkills(), true} : RuleBook{nullptr, nullptr, true};
}

RuleBook BookOf(const Ref<MobUnitData>& data)
{
    return data ? RuleBook{data->get_AIList(), data->get_passiveSkills(), false} : RuleBook{nullptr, nullptr, false};
}

// One of the passing ordinary rules, each equally likely; else a normal attack.
Ref<Task> ChooseAction(BattleUnitControl* self, const RuleBook& book, bool silenced)
{
    Ref<GameObject> owner = self->get_gameObject();
    // Silence shuts out the skills but doesn't cost the unit its action: it attacks normally, like
    // a unit with no rules or no skills.
    if (!book.usable() || silenced)
        return objrt::New<NormalAttackTask>(self->m_battleManager, owner).As<Task>();
    // A managed list: the candidates stay reachable for the collector.
    Ref<System::Collections::Generic::List<Ref<PassiveSkillTask>>> candidates =
        objrt::New<System::Collections::Generic::List<Ref<PassiveSkillTask>>>();
    for (Ref<UnitAI> rule : *book.rules)
    {
        // No target is passed here, and the control's current action index stands for the turn.
        const int32_t index = book.pick(rule, false, owner, self->m_currentActionIndex, nullptr);
        if (index < 0)
            continue;
        // Each candidate is a complete task with a rule list of one entry, so the draw only has to
        // pick. If rules 0 and 2 of three pass, two tasks are built, each with one chance in two,
        // and the other is dropped.
        Ref<Rules> chosen = objrt::New<Rules>();
        chosen->Add(rule);
        candidates->Add(
            objrt::New<PassiveSkillTask>(self->m_battleManager, owner, book.skills->get_Item(index), chosen, index));
    }
    if (candidates->get_Count() == 0)
        return objrt::New<NormalAttackTask>(self->m_battleManager, owner).As<Task>();
    // The empty list was answered above, so there is at least one candidate to draw.
    const int32_t drawn = VantaEngine::Random::Range(0, candidates->get_Count());
    return candidates->get_Item(drawn).As<Task>();
}

// Every passing rule of the kind, in rule order, in one task; none when none passes.
Ref<PassiveSkillTask> FireTogether(BattleUnitControl* self, const RuleBook& book, bool insertRules, int32_t turn,
                                   const Ref<Task>& koTask, const Ref<GameObject>& target)
{
    if (!book.usable())
        return nullptr;
    Ref<GameObject> owner = self->get_gameObject();
    // The two lists run side by side: entry i of rules is the rule that chose entry i of skills,
    // so both have to grow in the same pass. Two rules that name the same skill put it in twice.
    Ref<Skills> skills = objrt::New<Skills>();
    Ref<Rules> rules = objrt::New<Rules>();
    for (Ref<UnitAI> rule : *book.rules)
    {
        const int32_t index = book.pick(rule, insertRules, owner, turn, target);
        if (index < 0)
            continue;
        skills->Add(book.skills->get_Item(index));
        rules->Add(rule);
    }
    // None instead of an empty task, so the caller can tell that nothing fires.
    if (skills->get_Count() == 0)
        return nullptr;
    return objrt::New<PassiveSkillTask>(self->m_battleManager, owner, skills, rules, koTask);
}

// A knocked out unit is refused only the answer to a dodge; for other conditions its insert rules
// are still tried.
bool DodgeAnswerRefused(const Ref<BattleUnitData>& data, AI_CONDITION_TYPE type)
{
    return type == AI_CONDITION_TYPE::DODGE_AN_ATTACK && data->get_isKOed();
}
}

Ref<Task> PlayerUnitControl::generateAction()
{
    Ref<PlayerUnitData> data = GetComponent<PlayerUnitData>();
    // Missing data counts as not silenced, which changes nothing: the empty book leads to the
    // normal attack anyway.
    return ChooseAction(this, BookOf(data), data && data->get_isSilenced());
}

// Takes the same ordinary rules as generateAction, but asks them about turn 0 and fires all that
// pass together instead of drawing one. The answer is none when no rule passes.
Ref<PassiveSkillTask> PlayerUnitControl::generateWaveStartAction()
{
    return FireTogether(this, BookOf(GetComponent<PlayerUnitData>()), false, 0, nullptr, nullptr);
}

// The condition type matters only for the dodge check; which rules fire depends on their insert
// flag and on what they make of the turn and the target. The koTask is handed on to the new task.
Ref<PassiveSkillTask> PlayerUnitControl::generateInsertAction(int32_t turn, AI_CONDITION_TYPE type,
                                                              Ref<Task> koTask, Ref<GameObject> target)
{
    Ref<PlayerUnitData> data = GetComponent<PlayerUnitData>();
    if (!data || DodgeAnswerRefused(data, type))
        return nullptr;
    return FireTogether(this, BookOf(data), true, turn, koTask, target);
}

// The side is fixed: PLAYER counts as friends whatever side the unit's data names. PVPUnitControl
// goes by the data instead.
Ref<BattleUnitControl::Units> PlayerUnitControl::getAllFriendUnits(bool onlyAliveUnit)
{
    return SideList(this, UNIT_SIDE::PLAYER, onlyAliveUnit);
}

Ref<BattleUnitControl::Units> PlayerUnitControl::getAllOpponents(bool onlyAliveUnit)
{
    return SideList(this, UNIT_SIDE::OPPONENT, onlyAliveUnit);
}

// The unit's data works out the amount. Data() is used directly here and in the gains below, so
// the unit needs its data in place first.
void PlayerUnitControl::mpDrain()
{
    updateUnitMp(Data()->getMPDrainPerAttack(nullptr));
}

// Drained HP reaches this unit through the same call as a heal.
void PlayerUnitControl::hpDrain()
{
    updateUnitHpWithHeal(Data()->getHPdrainPerAttack(nullptr));
}

void PlayerUnitControl::gainMPWhenHitted()
{
    updateUnitMp(Data()->getMPGainWhenHitted(nullptr));
}

void PlayerUnitControl::gainMpOnTargetKO()
{
    const int32_t gain = Data()->getMPGainOnTargetKO(nullptr);
    updateUnitMp(gain);
    // MP is updated before this test, so a gain of 0 still goes through updateUnitMp. Only the
    // jumping number needs at least 1: a gain of 5 shows one, 0 shows none.
    if (gain < 1)
        return;
    Ref<JumpingNumberTask> number = objrt::New<JumpingNumberTask>(get_gameObject(), JumpingNumType::RECOVER_MP, gain);
    // Started here and only then handed to the pool, so a unit without a pool still has its number
    // started.
    number->Start();
    if (Ref<TaskPool> pool = GetComponent<TaskPool>())
        pool->addTask(number.As<Task>());
}

// The gain is asked for twice: here for the number, when the task is built, and again in the flow
// that changes the HP. Data that changes in between would make the two differ.
Ref<Task> PlayerUnitControl::generateHpGainOnBattleEndTask()
{
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    group->addTask(Task::Enumerator(hpGainOnBattleEndFlow()));
    group->addTask(objrt::New<JumpingNumberTask>(get_gameObject(), JumpingNumType::RECOVER_HP,
                                                 Data()->getHPGainOnBattleEnd(nullptr))
                       .As<Task>());
    return group.As<Task>();
}

Ref<Task> PlayerUnitControl::generateMpGainOnBattleEndTask()
{
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    // The delay stands in series before the parallel group, so the MP change and its number wait
    // for it together. The HP task has no such delay and goes first when both start at once.
    series->addTask(objrt::New<DelayTask>(Task::Host(this), 0.3f).As<Task>());
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    group->addTask(Task::Enumerator(mpGainOnBattleEndFlow()));
    group->addTask(objrt::New<JumpingNumberTask>(get_gameObject(), JumpingNumType::RECOVER_MP,
                                                 Data()->getMPGainOnBattleEnd(nullptr))
                       .As<Task>());
    series->addTask(group.As<Task>());
    return series.As<Task>();
}

Coro PlayerUnitControl::hpGainOnBattleEndFlow()
{
    updateUnitHpWithHeal(Data()->getHPGainOnBattleEnd(nullptr));
    // The yield makes this a coroutine, the form Task::Enumerator is given above. The HP is
    // already updated when it pauses.
    co_yield nullptr;
}

Coro PlayerUnitControl::mpGainOnBattleEndFlow()
{
    updateUnitMp(Data()->getMPGainOnBattleEnd(nullptr));
    co_yield nullptr;
}

// HP and MP are set first, so the new values are in place before the bar, the animation and the
// HUD are dealt with.
void PVEPlayerUnitControl::doContinue()
{
    Ref<BattleUnitData> data = Data();
    data->setHP(1.0f);
    data->setMP(1.0f);
    Ref<BattleUnitView> view = m_battleUnitView ? m_battleUnitView : GetComponent<BattleUnitView>();
    if (view && view->get_hpBar())
        view->get_hpBar()->SetActive(true);
    if (Ref<AnimationPlayer> player = GetComponent<AnimationPlayer>())
        player->play(UnitAnimName::IDLE, true);
    // The service itself has to be there; only the HUD it holds may be missing.
    if (Ref<BattleMenuHandler> hud = UlviBase::Service::Get<BattleService>()->get_battleUI())
        hud->onPlayerRevive(get_gameObject());
}

Ref<BattleUnitControl::Units> PVEPlayerUnitControl::getAllFriendUnits(bool onlyAliveUnit)
{
    return SideList(this, UNIT_SIDE::PLAYER, onlyAliveUnit);
}

Ref<BattleUnitControl::Units> PVEPlayerUnitControl::getAllOpponents(bool onlyAliveUnit)
{
    return SideList(this, UNIT_SIDE::OPPONENT, onlyAliveUnit);
}

// A control without unit data counts as the player's side, so there is always a side to list.
static UNIT_SIDE SideOf(BattleUnitControl* control)
{
    Ref<BattleUnitData> data = control->GetComponent<BattleUnitData>();
    return data ? data->get_unitSide() : UNIT_SIDE::PLAYER;
}

// Friends are seen from the unit itself: for a unit on the OPPONENT side this lists the OPPONENT
// map, and getAllOpponents lists the PLAYER map.
Ref<BattleUnitControl::Units> PVPUnitControl::getAllFriendUnits(bool onlyAliveUnit)
{
    return SideList(this, SideOf(this), onlyAliveUnit);
}

Ref<BattleUnitControl::Units> PVPUnitControl::getAllOpponents(bool onlyAliveUnit)
{
    return SideList(this, Other(SideOf(this)), onlyAliveUnit);
}

// Takes the same path as the player's units, but with the MobUnitData book, which accepts skills
// without processes.
Ref<Task> PVEMobUnitControl::generateAction()
{
    Ref<MobUnitData> data = GetComponent<MobUnitData>();
    return ChooseAction(this, BookOf(data), data && data->get_isSilenced());
}

Ref<PassiveSkillTask> PVEMobUnitControl::generateWaveStartAction()
{
    return FireTogether(this, BookOf(GetComponent<MobUnitData>()), false, 0, nullptr, nullptr);
}

Ref<PassiveSkillTask> PVEMobUnitControl::generateInsertAction(int32_t turn, AI_CONDITION_TYPE type,
                                                              Ref<Task> koTask, Ref<GameObject> target)
{
    Ref<MobUnitData> data = GetComponent<MobUnitData>();
    if (!data || DodgeAnswerRefused(data, type))
        return nullptr;
    return FireTogether(this, BookOf(data), true, turn, koTask, target);
}

// The mirror of the player's control: an enemy's friends are on the OPPONENT side and its
// opponents on the PLAYER side.
Ref<BattleUnitControl::Units> PVEMobUnitControl::getAllFriendUnits(bool onlyAliveUnit)
{
    return SideList(this, UNIT_SIDE::OPPONENT, onlyAliveUnit);
}

Ref<BattleUnitControl::Units> PVEMobUnitControl::getAllOpponents(bool onlyAliveUnit)
{
    return SideList(this, UNIT_SIDE::PLAYER, onlyAliveUnit);
}
}

using namespace objrt::attrs;

// The strings are the names the runtime knows the methods by, apart from the C++ names, so
// renaming a method here doesn't rename it there.
OBJRT_REGISTER(game::PlayerUnitControl, "", "PlayerUnitControl")
{
    using T = game::PlayerUnitControl;
    c.Ctor(&T::ctor);
    c.Method("generateWaveStartAction", &T::generateWaveStartAction, Public | Virtual);
    c.Method("generateAction", &T::generateAction, Public | Virtual);
    c.Method("generateInsertAction", &T::generateInsertAction, Public | Virtual);
    c.Method("getAllFriendUnits", &T::getAllFriendUnits, Public | Virtual);
    c.Method("getAllOpponents", &T::getAllOpponents, Public | Virtual);
    c.Method("mpDrain", &T::mpDrain, Public | Virtual);
    c.Method("hpDrain", &T::hpDrain, Public | Virtual);
    c.Method("gainMPWhenHitted", &T::gainMPWhenHitted, Public | Virtual);
    c.Method("gainMpOnTargetKO", &T::gainMpOnTargetKO, Public | Virtual);
    c.Method("generateHpGainOnBattleEndTask", &T::generateHpGainOnBattleEndTask, Public | Virtual);
    c.Method("generateMpGainOnBattleEndTask", &T::generateMpGainOnBattleEndTask, Public | Virtual);
    // Private, since the two flows are run through the tasks that the generate methods above
    // build.
    c.Method("hpGainOnBattleEndFlow", &T::hpGainOnBattleEndFlow, Private);
    c.Method("mpGainOnBattleEndFlow", &T::mpGainOnBattleEndFlow, Private);
}
OBJRT_REGISTER(game::PVEPlayerUnitControl, "", "PVEPlayerUnitControl")
{
    using T = game::PVEPlayerUnitControl;
    c.Ctor(&T::ctor);
    c.Method("doContinue", &T::doContinue, Public | Virtual);
    c.Method("getAllFriendUnits", &T::getAllFriendUnits, Public | Virtual);
    c.Method("getAllOpponents", &T::getAllOpponents, Public | Virtual);
}
OBJRT_REGISTER(game::PVPUnitControl, "", "PVPUnitControl")
{
    using T = game::PVPUnitControl;
    c.Ctor(&T::ctor);
    c.Method("updateUnitHPWithDamage", &T::updateUnitHPWithDamage, Public | Virtual);
    c.Method("updateUnitHPWithNonFatalDamage", &T::updateUnitHPWithNonFatalDamage, Public | Virtual);
    c.Method("updateUnitHpWithHeal", &T::updateUnitHpWithHeal, Public | Virtual);
    c.Method("updateUnitMp", &T::updateUnitMp, Public | Virtual);
    c.Method("updateUnitMPWithMPBurn", &T::updateUnitMPWithMPBurn, Public | Virtual);
    c.Method("getAllFriendUnits", &T::getAllFriendUnits, Public | Virtual);
    c.Method("getAllOpponents", &T::getAllOpponents, Public | Virtual);
}
OBJRT_REGISTER(game::PVEMobUnitControl, "", "PVEMobUnitControl")
{
    using T = game::PVEMobUnitControl;
    c.Field("m_turnCnt", &T::m_turnCnt, Private);
    c.Ctor(&T::ctor);
    c.Property("turnCnt", &T::get_turnCnt, &T::set_turnCnt, Public);
    // Family is the .NET word for protected: open to the class and to those derived from it.
    c.Method("init", &T::init, Family | Virtual);
    c.Method("generateWaveStartAction", &T::generateWaveStartAction, Public | Virtual);
    c.Method("generateAction", &T::generateAction, Public | Virtual);
    c.Method("generateInsertAction", &T::generateInsertAction, Public | Virtual);
    c.Method("getAllFriendUnits", &T::getAllFriendUnits, Public | Virtual);
    c.Method("getAllOpponents", &T::getAllOpponents, Public | Virtual);
}
