#pragma once
// A unit's AI rules: when the rule's conditions hold, cast the unit's skill
// number N, at most K times (UnitAI). Each condition is an object of a subclass
// of AICondition built from a condition record: turn counts, HP shares of the
// unit or of an ally, skills or combos cast, statuses, knock-outs and dodges.
// A condition whose parameter is no number never passes, and says so once.
#include "api/GameObject.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/SkillDefinitions.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class AICondition : public System::Object
{
    OBJRT_CLASS(AICondition, System::Object)

public:
    using Unit = objrt::Ref<VantaEngine::GameObject>;

    objrt::Ref<UnitAIConditionData> m_data;
    objrt::Bool m_willInsertAction;
    // False when the parameter could not be read: the condition never passes.
    objrt::Bool m_isValid;

    void ctor(objrt::Ref<UnitAIConditionData> data, bool willInsertAction);
    bool get_willInsertAction() { return m_willInsertAction; }
    bool get_isEmptyType() { return !m_data || m_data->get_type() == AI_CONDITION_TYPE::NONE; }
    virtual bool isConditionPass(Unit, int32_t, int32_t, Unit) { return false; }
    virtual void reset() {}

protected:
    // Marks the condition unusable and logs the parameter it could not read.
    void Invalid(const char* kind);
    // The own-side unit at the formation position, the owner itself for a
    // position below 0; null when the position holds no unit.
    static Unit Subject(const Unit& owner, int32_t targetPos);
};

class EveryXTurnCondition : public AICondition
{
    OBJRT_CLASS(EveryXTurnCondition, AICondition)

public:
    int32_t m_turn;

    void ctor(objrt::Ref<UnitAIConditionData> data);
    bool isConditionPass(Unit owner, int32_t turn, int32_t targetPos, Unit eventUnit) override;
};

class TurnXCondition : public AICondition
{
    OBJRT_CLASS(TurnXCondition, AICondition)

public:
    int32_t m_turn;

    void ctor(objrt::Ref<UnitAIConditionData> data);
    bool isConditionPass(Unit owner, int32_t turn, int32_t targetPos, Unit eventUnit) override;
};

class HPLowerThanXCondition : public AICondition
{
    OBJRT_CLASS(HPLowerThanXCondition, AICondition)

public:
    float m_hpPercent;

    void ctor(objrt::Ref<UnitAIConditionData> data);
    bool isConditionPass(Unit owner, int32_t turn, int32_t targetPos, Unit eventUnit) override;
};

class HPHigherThanXCondition : public AICondition
{
    OBJRT_CLASS(HPHigherThanXCondition, AICondition)

public:
    float m_hpPercent;

    void ctor(objrt::Ref<UnitAIConditionData> data);
    bool isConditionPass(Unit owner, int32_t turn, int32_t targetPos, Unit eventUnit) override;
};

class CastedSkillXCondition : public AICondition
{
    OBJRT_CLASS(CastedSkillXCondition, AICondition)

public:
    using Ids = System::Collections::Generic::List<int32_t>;

    objrt::Ref<Ids> m_skillIDList;
    objrt::Ref<Ids> m_cloneList;

    void ctor(objrt::Ref<UnitAIConditionData> data);
    // Passes once every listed skill was seen cast within a turn, at one
    // evaluation or across several.
    bool isConditionPass(Unit owner, int32_t turn, int32_t targetPos, Unit eventUnit) override;
    void reset() override;
};

class TargetOnStatusXCondition : public AICondition
{
    OBJRT_CLASS(TargetOnStatusXCondition, AICondition)

public:
    using Statuses = System::Collections::Generic::List<Debuff_Type>;

    objrt::Ref<Statuses> m_statusList;

    void ctor(objrt::Ref<UnitAIConditionData> data);
    bool isConditionPass(Unit owner, int32_t turn, int32_t targetPos, Unit eventUnit) override;
    // Whether the unit shows the status ("all": any of the eleven).
    static bool hasStatus(objrt::Ref<BattleUnitData> unit, Debuff_Type status);
};

class TargetIsKilledCondition : public AICondition
{
    OBJRT_CLASS(TargetIsKilledCondition, AICondition)

public:
    void ctor(objrt::Ref<UnitAIConditionData> data) { AICondition::ctor(data, true); }
    bool isConditionPass(Unit owner, int32_t turn, int32_t targetPos, Unit eventUnit) override;
};

class DodgedAnAttackCondition : public AICondition
{
    OBJRT_CLASS(DodgedAnAttackCondition, AICondition)

public:
    void ctor(objrt::Ref<UnitAIConditionData> data) { AICondition::ctor(data, true); }
    bool isConditionPass(Unit owner, int32_t turn, int32_t targetPos, Unit eventUnit) override;
};

class XTimeOfComboCastedCondition : public AICondition
{
    OBJRT_CLASS(XTimeOfComboCastedCondition, AICondition)

public:
    int32_t m_comboCount;

    void ctor(objrt::Ref<UnitAIConditionData> data);
    bool isConditionPass(Unit owner, int32_t turn, int32_t targetPos, Unit eventUnit) override;
};

class UnitAI : public System::Object
{
    OBJRT_CLASS(UnitAI, System::Object)

public:
    using Unit = objrt::Ref<VantaEngine::GameObject>;
    using Conditions = System::Collections::Generic::List<objrt::Ref<AICondition>>;

    objrt::Ref<UnitAIData> m_data;
    objrt::Ref<AICondition> m_conditionWithTarget;
    objrt::Ref<Conditions> m_conditionList;
    int32_t m_occurance;
    objrt::Bool m_isInsertActionAI;

    void ctor(objrt::Ref<UnitAIData> data);
    bool get_isInsertActionAI() { return m_isInsertActionAI; }
    // The 0-based index of the skill to cast when the rule holds, else -1.
    int32_t getSkill(Unit owner, int32_t turn, Unit eventUnit);
    bool checkCondition(Unit owner, int32_t turn, Unit eventUnit);
    void onSkillCasted() { --m_occurance; }
    void resetConditions();
    // The condition of the record's type; none for a type outside 1 to 11.
    objrt::Ref<AICondition> createCondition(objrt::Ref<UnitAIConditionData> data);

private:
    void init();
};
}
