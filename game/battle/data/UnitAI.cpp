/*
 * Decides whether a unit's AI rule applies and which skill it then casts. UnitAI turns the rule's
 * condition data into condition objects once, at construction, and getSkill later asks them all to
 * agree for the current turn. Conditions parse their text parameter in their constructors, so a
 * check only compares numbers or looks up live battle state through the battle service. A target
 * position below 0 means the owner itself, otherwise it is a slot index. Some conditions gather
 * progress between checks, which resetConditions clears.
 */
#include "game/battle/data/UnitAI.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MorvaUtility.h"
#include "objrt/fmt.h"

#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{

// Gives null for missing data, so the condition constructors can pass the result straight to their
// parsers without a check of their own.
Ref<String> Parameter(const Ref<UnitAIConditionData>& data)
{
    return data ? data->get_valueX() : nullptr;
}

// Looks the manager up on each call instead of caching it, and gives null when there is no battle
// service.
Ref<VantaEngine::GameObject> BattleManager()
{
    Ref<BattleService> service = UlviBase::Service::Get<BattleService>();
    return service ? service->get_battleManager() : nullptr;
}

Ref<BattleControl> Control()
{
    Ref<VantaEngine::GameObject> manager = BattleManager();
    return manager ? manager->GetComponent<BattleControl>() : nullptr;
}

// Null for a missing unit as well as for one without battle data; the checks below treat both as a
// failed condition.
Ref<BattleUnitData> DataOf(const Ref<VantaEngine::GameObject>& unit)
{
    return unit ? unit->GetComponent<BattleUnitData>() : nullptr;
}

// One word that a TARGET_ON_STATUS_X parameter may contain, and the debuff it stands for.
struct StatusWord
{
    const char* word;
    Debuff_Type type;
};
// Words are compared exactly, so the parameter must use the spelling and lower case given here.
// The word "all" maps to COUNT, which is no debuff of its own: hasStatus reads it as any debuff at
// all.
const StatusWord kStatusWords[] = {
    {"poison", Debuff_Type::POISON},       {"weakness", Debuff_Type::WEAKNESS}, {"stun", Debuff_Type::STUN},
    {"silence", Debuff_Type::SILENCE},     {"injuray", Debuff_Type::INJURY},    {"confusion", Debuff_Type::CONFUSION},
    {"slow", Debuff_Type::SLOW},           {"sickness", Debuff_Type::SICKNESS}, {"blind", Debuff_Type::BLIND},
    {"burn", Debuff_Type::BURN},           {"cripple", Debuff_Type::CRIPPLE},   {"all", Debuff_Type::COUNT},
};
}

// Marks the condition valid, so derived constructors must call this before they parse; called
// afterwards, it would wipe out the result of Invalid.
void AICondition::ctor(Ref<UnitAIConditionData> data, bool willInsertAction)
{
    System::Object::ctor();
    m_data = data;
    m_willInsertAction = willInsertAction;
    m_isValid = true;
}

// Clears the valid flag and logs a warning with the condition's id, or 0 without data. The flag
// has no effect by itself: each isConditionPass whose constructor may call this has to test it.
void AICondition::Invalid(const char* kind)
{
    m_isValid = false;
    D::Warn(String::NewUtf8(std::string("[WARNING]UnitAI->createCondition: ") + kind + " condition " +
                            std::to_string(m_data ? m_data->get_id() : 0) + " has an invalid value " +
                            Utf8(Parameter(m_data)) + "; it never passes"),
            false);
}

// Finds the unit a condition is about. A negative position gives the owner; otherwise the position
// is the key in the map the handler returns for the owner's side. Null means that the owner has no
// battle data, the battle handler or its map is missing, or the slot is not in the map.
AICondition::Unit AICondition::Subject(const Unit& owner, int32_t targetPos)
{
    if (targetPos < 0)
        return owner;
    Ref<BattleUnitData> data = DataOf(owner);
    Ref<VantaEngine::GameObject> manager = BattleManager();
    Ref<BattleUnitHandler> handler = manager ? manager->GetComponent<BattleUnitHandler>() : nullptr;
    if (!data || !handler)
        return nullptr;
    Ref<BattleUnitHandler::UnitMap> map = handler->getUnitMap(data->get_unitSide());
    Unit unit = nullptr;
    if (!map || !map->TryGetValue(targetPos, unit))
        return nullptr;
    return unit;
}

void EveryXTurnCondition::ctor(Ref<UnitAIConditionData> data)
{
    AICondition::ctor(data, false);
    // Values below 1 are refused because the check divides by m_turn; 0 would be a division by
    // zero.
    if (!objrt::fmt::TryParseInt32(Parameter(data), m_turn) || m_turn < 1)
        Invalid("EVERY_X_TURN");
}

bool EveryXTurnCondition::isConditionPass(Unit, int32_t turn, int32_t, Unit)
{
    // With m_turn 3 this passes on turns 3, 6 and 9. Turn 0 needs the explicit test, since 0 % 3
    // is 0 too. The valid flag comes first so that the modulo is never reached with a refused
    // m_turn.
    return m_isValid && turn >= 1 && turn % m_turn == 0;
}

void TurnXCondition::ctor(Ref<UnitAIConditionData> data)
{
    AICondition::ctor(data, false);
    // Any integer is accepted, as the value is only compared with the turn and never divides.
    if (!objrt::fmt::TryParseInt32(Parameter(data), m_turn))
        Invalid("TURN_X");
}

bool TurnXCondition::isConditionPass(Unit, int32_t turn, int32_t, Unit)
{
    return m_isValid && turn == m_turn;
}

namespace
{
// Turns a percentage text into a fraction, so "30" becomes 0.3, the scale the conditions compare
// with get_HPPercent. On failure it returns false and leaves percent untouched.
bool ReadPercent(const Ref<UnitAIConditionData>& data, float& percent)
{
    float value = 0.0f;
    if (!objrt::fmt::TryParseSingle(Parameter(data), value))
        return false;
    percent = value / 100.0f;
    return true;
}
}

void HPLowerThanXCondition::ctor(Ref<UnitAIConditionData> data)
{
    AICondition::ctor(data, false);
    if (!ReadPercent(data, m_hpPercent))
        Invalid("HP_LOWER_THAN_X");
}

bool HPLowerThanXCondition::isConditionPass(Unit owner, int32_t turn, int32_t targetPos, Unit)
{
    if (!m_isValid || turn < 1)
        return false;
    Ref<BattleUnitData> subject = DataOf(Subject(owner, targetPos));
    // The limit itself counts as lower: with a parameter of 30, a unit at exactly 0.3 passes. A
    // subject that cannot be found fails.
    return subject && subject->get_HPPercent() <= m_hpPercent;
}

void HPHigherThanXCondition::ctor(Ref<UnitAIConditionData> data)
{
    AICondition::ctor(data, false);
    if (!ReadPercent(data, m_hpPercent))
        Invalid("HP_HIGHER_THAN_X");
}

bool HPHigherThanXCondition::isConditionPass(Unit owner, int32_t turn, int32_t targetPos, Unit)
{
    if (!m_isValid || turn < 1)
        return false;
    Ref<BattleUnitData> subject = DataOf(Subject(owner, targetPos));
    // Also inclusive, so a unit exactly at the limit satisfies both this condition and its
    // counterpart with the same parameter.
    return subject && subject->get_HPPercent() >= m_hpPercent;
}

// Reads the list of skill ids that must all be cast. One part that is not a number makes the whole
// condition invalid; ids read before it stay in the list but are not used, because the check stops
// at the valid flag.
void CastedSkillXCondition::ctor(Ref<UnitAIConditionData> data)
{
    AICondition::ctor(data, false);
    m_skillIDList = objrt::New<Ids>();
    Ref<MorvaUtility::Texts> parts = MorvaUtility::splitParam(Parameter(data));
    bool valid = parts != nullptr;
    for (int32_t i = 0; parts && i < parts->Length(); ++i)
    {
        int32_t id = 0;
        if (!objrt::fmt::TryParseInt32((*parts)[i], id))
        {
            valid = false;
            break;
        }
        m_skillIDList->Add(id);
    }
    if (!valid)
        Invalid("CASTED_SKILL_X");
    // Runs for invalid parameters as well, so m_cloneList always exists after construction.
    reset();
}

// Strikes the skills cast so far off m_cloneList and passes once none is left. Progress carries
// over between calls: with ids 5 and 7, a call that sees 5 leaves 7 open, and a later call that
// sees 7 passes. It then keeps passing until reset.
bool CastedSkillXCondition::isConditionPass(Unit, int32_t turn, int32_t, Unit)
{
    if (!m_isValid || turn < 1)
        return false;
    Ref<BattleControl> control = Control();
    Ref<BattleControl::SkillIds> casted = control ? control->get_skillsCastedWithinOneTurn() : nullptr;
    if (casted)
        for (int32_t i = m_cloneList->get_Count() - 1; i >= 0; --i)
            if (casted->Contains(m_cloneList->get_Item(i)))
                m_cloneList->RemoveAt(i);
    return m_cloneList->get_Count() == 0;
}

// Refills the open skills from m_skillIDList, which the checks never change, so the full set must
// be cast again.
void CastedSkillXCondition::reset()
{
    m_cloneList = objrt::New<Ids>();
    for (int32_t id : *m_skillIDList)
        m_cloneList->Add(id);
}

// Turns the parameter's words into debuff types. A missing parameter or an unknown word is stored
// as NONE, which hasStatus never reports, so it adds no match and the other words still work. No
// warning is logged here.
void TargetOnStatusXCondition::ctor(Ref<UnitAIConditionData> data)
{
    AICondition::ctor(data, false);
    m_statusList = objrt::New<Statuses>();
    Ref<MorvaUtility::Texts> words = MorvaUtility::splitParam(Parameter(data));
    if (!words)
        m_statusList->Add(Debuff_Type::NONE);
    for (int32_t i = 0; words && i < words->Length(); ++i)
    {
        const std::string word = Utf8((*words)[i]);
        Debuff_Type type = Debuff_Type::NONE;
        for (const StatusWord& known : kStatusWords)
            if (word == known.word)
                type = known.type;
        // Repeated words, and several unknown ones, are kept as one entry.
        if (!m_statusList->Contains(type))
            m_statusList->Add(type);
    }
}

// Some debuffs have a state of their own on the unit, while others show as a debuff on a stat:
// weakness on DEF, injury on ATK, slow on DEX, sickness on REC, blind on HitAccuracy and cripple
// on Dodge. The unit is used without a null check, so the caller must have made one.
bool TargetOnStatusXCondition::hasStatus(Ref<BattleUnitData> unit, Debuff_Type status)
{
    switch (status)
    {
    case Debuff_Type::POISON:
        return unit->get_isPoisoned();
    case Debuff_Type::WEAKNESS:
        return unit->DEF->get_hasDebuff();
    case Debuff_Type::STUN:
        return unit->get_isStunned();
    case Debuff_Type::SILENCE:
        return unit->get_isSilenced();
    case Debuff_Type::INJURY:
        return unit->ATK->get_hasDebuff();
    case Debuff_Type::CONFUSION:
        return unit->get_isConfused();
    case Debuff_Type::SLOW:
        return unit->DEX->get_hasDebuff();
    case Debuff_Type::SICKNESS:
        return unit->REC->get_hasDebuff();
    case Debuff_Type::BLIND:
        return unit->HitAccuracy->get_hasDebuff();
    case Debuff_Type::BURN:
        return unit->get_isBurn();
    case Debuff_Type::CRIPPLE:
        return unit->Dodge->get_hasDebuff();
    case Debuff_Type::COUNT:
        // Tries each type from 0 up to but not including COUNT, so the recursion goes one level
        // deep. A new debuff type must be numbered below COUNT and get its own case to be found
        // here.
        for (int32_t i = 0; i < static_cast<int32_t>(Debuff_Type::COUNT); ++i)
            if (hasStatus(unit, static_cast<Debuff_Type>(i)))
                return true;
        return false;
    default:
        return false;
    }
}

// Needs a real target slot. Entries of a rule's condition list are checked with position -1, so
// this kind can pass only as the rule's condition with target.
bool TargetOnStatusXCondition::isConditionPass(Unit owner, int32_t turn, int32_t targetPos, Unit)
{
    if (turn < 1 || targetPos < 0)
        return false;
    Ref<BattleUnitData> target = DataOf(Subject(owner, targetPos));
    if (!target || target->get_isKOed())
        return false;
    // One matching status is enough; the words of the parameter are alternatives.
    for (Debuff_Type status : *m_statusList)
        if (hasStatus(target, status))
            return true;
    return false;
}

// Without a target it asks whether the owner is knocked out. With one it asks whether the unit in
// that slot is the event unit, and does not look at the knock-out state, so the caller must pass
// the unit that the kill concerns.
bool TargetIsKilledCondition::isConditionPass(Unit owner, int32_t, int32_t targetPos, Unit eventUnit)
{
    if (targetPos < 0)
    {
        Ref<BattleUnitData> self = DataOf(owner);
        return self && self->get_isKOed();
    }
    Unit unit = Subject(owner, targetPos);
    return unit && unit.Get() == eventUnit.Get();
}

// A target that is knocked out no longer counts, even if it dodged; for the owner that is not
// checked.
bool DodgedAnAttackCondition::isConditionPass(Unit owner, int32_t, int32_t targetPos, Unit)
{
    if (targetPos < 0)
    {
        Ref<BattleUnitData> self = DataOf(owner);
        return self && self->get_dodgedAnAttack();
    }
    Ref<BattleUnitData> target = DataOf(Subject(owner, targetPos));
    return target && !target->get_isKOed() && target->get_dodgedAnAttack();
}

void XTimeOfComboCastedCondition::ctor(Ref<UnitAIConditionData> data)
{
    AICondition::ctor(data, false);
    // An unreadable number becomes 0, which the check rejects, so the valid flag is not needed for
    // this kind.
    if (!objrt::fmt::TryParseInt32(Parameter(data), m_comboCount))
        m_comboCount = 0;
}

bool XTimeOfComboCastedCondition::isConditionPass(Unit, int32_t turn, int32_t, Unit)
{
    // A count below 1 has to stop here, before it is used as the divisor.
    if (turn < 1 || m_comboCount < 1)
        return false;
    Ref<BattleControl> control = Control();
    const int32_t casted = control ? control->get_comboCastedCount() : 0;
    // Passes on multiples: with m_comboCount 3 at 3 and 6 casts, but not at 4.
    return casted % m_comboCount == 0;
}

void UnitAI::ctor(Ref<UnitAIData> data)
{
    System::Object::ctor();
    m_data = data;
    // A rule without data gets 0 occurrences. checkCondition then returns false at once, and
    // m_data is not read on that path.
    m_occurance = data ? data->get_occurance() : 0;
    init();
}

void UnitAI::init()
{
    m_conditionList = objrt::New<Conditions>();
    m_isInsertActionAI = false;
    if (!m_data)
        return;
    Ref<UnitAIConditionData> withTarget = m_data->get_conditionWithTarget();
    // Type NONE means that the rule has no condition with target. Skipping it here keeps
    // createCondition from logging a warning for it.
    if (withTarget && withTarget->get_type() != AI_CONDITION_TYPE::NONE)
    {
        m_conditionWithTarget = createCondition(withTarget);
        if (m_conditionWithTarget)
            m_isInsertActionAI = m_conditionWithTarget->get_willInsertAction();
    }
    Ref<UnitAIData::Conditions> list = m_data->get_conditionList();
    // Entries for which no condition can be made are dropped, and the rule is judged by the rest.
    // A single condition that inserts an action marks the whole rule as one that does.
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
    {
        Ref<AICondition> condition = createCondition(list->get_Item(i));
        if (!condition)
            continue;
        m_conditionList->Add(condition);
        if (condition->get_willInsertAction())
            m_isInsertActionAI = true;
    }
}

// Picks the condition class for a type. The plain and the TARGET_ forms of the HP conditions share
// a class, because the unit they look at is chosen by the position passed at check time. Missing
// data is handled like type NONE and ends in the default case.
Ref<AICondition> UnitAI::createCondition(Ref<UnitAIConditionData> data)
{
    switch (data ? data->get_type() : AI_CONDITION_TYPE::NONE)
    {
    case AI_CONDITION_TYPE::EVERY_X_TURN:
        return objrt::New<EveryXTurnCondition>(data);
    case AI_CONDITION_TYPE::TURN_X:
        return objrt::New<TurnXCondition>(data);
    case AI_CONDITION_TYPE::HP_LOWER_THAN_X:
    case AI_CONDITION_TYPE::TARGET_HP_LOWER_THAN_X:
        return objrt::New<HPLowerThanXCondition>(data);
    case AI_CONDITION_TYPE::HP_HIGHER_THAN_X:
    case AI_CONDITION_TYPE::TARGET_HP_HIGHER_THAN_X:
        return objrt::New<HPHigherThanXCondition>(data);
    case AI_CONDITION_TYPE::CASTED_SKILL_X:
        return objrt::New<CastedSkillXCondition>(data);
    case AI_CONDITION_TYPE::TARGET_ON_STATUS_X:
        return objrt::New<TargetOnStatusXCondition>(data);
    case AI_CONDITION_TYPE::TARGET_IS_KILLED:
        return objrt::New<TargetIsKilledCondition>(data);
    case AI_CONDITION_TYPE::DODGE_AN_ATTACK:
        return objrt::New<DodgedAnAttackCondition>(data);
    case AI_CONDITION_TYPE::X_TIME_OF_COMBO_CASTED:
        return objrt::New<XTimeOfComboCastedCondition>(data);
    default:
        // No condition kind exists for the type: the condition is left out.
        D::Warn(String::NewUtf8("[WARNING]UnitAI->createCondition: no condition of type " +
                                std::to_string(data ? static_cast<int32_t>(data->get_type()) : 0) + " in rule " +
                                Utf8(m_data ? m_data->get_name() : nullptr)),
                false);
        return nullptr;
    }
}

// The rule applies when it has occurrences left and all of its conditions pass. A rule with no
// conditions at all, perhaps because they were dropped in init, never applies.
bool UnitAI::checkCondition(Unit owner, int32_t turn, Unit eventUnit)
{
    if (m_occurance < 1)
        return false;
    if (!m_conditionWithTarget && m_conditionList->get_Count() == 0)
        return false;
    bool withTarget = true;
    // The data counts target positions from 1: position 1 becomes slot 0, and 0 becomes -1, which
    // means the owner. A failure is kept in withTarget instead of returned, so the list below is
    // still checked and conditions that gather progress, such as CastedSkillXCondition, see this
    // turn.
    if (m_conditionWithTarget && !m_conditionWithTarget->get_isEmptyType())
        withTarget = m_conditionWithTarget->isConditionPass(owner, turn, m_data->get_targetPos() - 1, eventUnit);
    // Stops at the first failure, so the order of the list matters: a condition that gathers
    // progress misses the turns in which an earlier entry fails.
    for (Ref<AICondition> condition : *m_conditionList)
        if (!condition->isConditionPass(owner, turn, -1, eventUnit))
            return false;
    return withTarget;
}

// Skill numbers in the data start at 1, so number 2 gives index 1. The result -1 means that no
// skill is cast by this rule.
int32_t UnitAI::getSkill(Unit owner, int32_t turn, Unit eventUnit)
{
    return checkCondition(owner, turn, eventUnit) ? m_data->get_castSkillNo() - 1 : -1;
}

// Starts the progress of the conditions afresh, for instance the skills CastedSkillXCondition
// still waits for. The number of occurrences is not touched.
void UnitAI::resetConditions()
{
    if (m_conditionWithTarget)
        m_conditionWithTarget->reset();
    for (Ref<AICondition> condition : *m_conditionList)
        condition->reset();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::AICondition, "", "AICondition")
{
    using T = game::AICondition;
    c.Field("m_data", &T::m_data, Family);
    c.Field("m_willInsertAction", &T::m_willInsertAction, Family);
    c.Field("m_isValid", &T::m_isValid, Family);
    c.Ctor(&T::ctor);
    c.Property("willInsertAction", &T::get_willInsertAction, nullptr, Public);
    c.Property("isEmptyType", &T::get_isEmptyType, nullptr, Public);
    // Both methods are registered on the base class as virtual; the registrations of the derived
    // conditions below do not repeat them.
    c.Method("isConditionPass", &T::isConditionPass, Public | Virtual);
    c.Method("reset", &T::reset, Public | Virtual);
}

// Short form for conditions that register a constructor and no fields. A kind with parsed state
// needs a full registration, like those that follow.
#define MORVA_REGISTER_CONDITION(Name)                                                                                 \
    OBJRT_REGISTER(game::Name, "", #Name)                                                                              \
    {                                                                                                                  \
        c.Ctor(&game::Name::ctor);                                                                                     \
    }
MORVA_REGISTER_CONDITION(TargetIsKilledCondition)
MORVA_REGISTER_CONDITION(DodgedAnAttackCondition)
#undef MORVA_REGISTER_CONDITION

OBJRT_REGISTER(game::EveryXTurnCondition, "", "EveryXTurnCondition")
{
    c.Field("m_turn", &game::EveryXTurnCondition::m_turn, Private);
    c.Ctor(&game::EveryXTurnCondition::ctor);
}

OBJRT_REGISTER(game::TurnXCondition, "", "TurnXCondition")
{
    c.Field("m_turn", &game::TurnXCondition::m_turn, Private);
    c.Ctor(&game::TurnXCondition::ctor);
}

OBJRT_REGISTER(game::HPLowerThanXCondition, "", "HPLowerThanXCondition")
{
    c.Field("m_hpPercent", &game::HPLowerThanXCondition::m_hpPercent, Private);
    c.Ctor(&game::HPLowerThanXCondition::ctor);
}

OBJRT_REGISTER(game::HPHigherThanXCondition, "", "HPHigherThanXCondition")
{
    c.Field("m_hpPercent", &game::HPHigherThanXCondition::m_hpPercent, Private);
    c.Ctor(&game::HPHigherThanXCondition::ctor);
}

OBJRT_REGISTER(game::CastedSkillXCondition, "", "CastedSkillXCondition")
{
    using T = game::CastedSkillXCondition;
    // Both lists are registered: the ids from the parameter and the ones still waiting to be cast.
    c.Field("m_skillIDList", &T::m_skillIDList, Private);
    c.Field("m_cloneList", &T::m_cloneList, Private);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::TargetOnStatusXCondition, "", "TargetOnStatusXCondition")
{
    using T = game::TargetOnStatusXCondition;
    c.Field("m_statusList", &T::m_statusList, Private);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::XTimeOfComboCastedCondition, "", "XTimeOfComboCastedCondition")
{
    c.Field("m_comboCount", &game::XTimeOfComboCastedCondition::m_comboCount, Private);
    c.Ctor(&game::XTimeOfComboCastedCondition::ctor);
}

OBJRT_REGISTER(game::UnitAI, "", "UnitAI")
{
    using T = game::UnitAI;
    c.Field("m_data", &T::m_data, Private);
    c.Field("m_conditionWithTarget", &T::m_conditionWithTarget, Private);
    c.Field("m_conditionList", &T::m_conditionList, Private);
    c.Field("m_occurance", &T::m_occurance, Private);
    c.Field("m_isInsertActionAI", &T::m_isInsertActionAI, Private);
    c.Ctor(&T::ctor);
    c.Property("isInsertActionAI", &T::get_isInsertActionAI, nullptr, Public);
    c.Method("getSkill", &T::getSkill, Public);
    c.Method("checkCondition", &T::checkCondition, Public);
    c.Method("onSkillCasted", &T::onSkillCasted, Public);
    c.Method("resetConditions", &T::resetConditions, Public);
    // Registered as private, since conditions are created only from init.
    c.Method("createCondition", &T::createCondition, Private);
}
