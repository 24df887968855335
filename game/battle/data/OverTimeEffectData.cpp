/*
 * Keeps the numbers of a status effect, counts its turns down and works out what it is worth for
 * one use. The longer constructors all run the parent-only one first and then fill in their own
 * fields. Copies are made in the same layered way: get_clone creates an object of its own class,
 * CopyTo fills the shared fields and the subclass adds the rest. getValue rolls the apply chance
 * as it goes, so two calls for the same hit can disagree. Admit and HasRoom guard the length of a
 * status list, and the blocks at the end register the classes with the runtime by name.
 */
#include "game/battle/data/OverTimeEffectData.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "game/battle/data/skills/StatusFxProcess.h"
#include "game/battle/formulas/BattleStrategy.h"

namespace game
{
using objrt::Ref;

// Differs from the next constructor only in the type of the last argument, bool for stacking and
// float for a chance. An int or double there converts equally well to both and does not compile,
// so write true or 0.5f.
void OverTimeEffectData::ctor(Ref<SkillProcess> parent, float value, int32_t turn, bool isPercent, bool isStack)
{
    // Has to come first: it sets the chance to 1, which would overwrite a chance assigned before
    // it.
    ctor(parent);
    m_value = value;
    m_turn = turn;
    m_isPercent = isPercent;
    m_isStack = isStack;
    // The starting count is kept beside the running one so that getValue can tell how many turns
    // have passed.
    m_initTurn = turn;
}

void OverTimeEffectData::ctor(Ref<SkillProcess> parent, float value, int32_t turn, bool isPercent, float chance)
{
    ctor(parent);
    m_value = value;
    m_turn = turn;
    m_isPercent = isPercent;
    m_applyChance = chance;
    m_initTurn = turn;
}

void OverTimeEffectData::ctor(Ref<SkillProcess> parent, float min, float max, int32_t turn)
{
    ctor(parent);
    m_min = min;
    m_max = max;
    m_turn = turn;
    // With a range the value is only a neutral 1; the base getValue returns it and does not look
    // at m_min or m_max.
    m_value = 1.0f;
    m_initTurn = turn;
}

void OverTimeEffectData::ctor(Ref<SkillProcess> parent, int32_t turn)
{
    ctor(parent);
    m_turn = turn;
    m_initTurn = turn;
}

void OverTimeEffectData::ctor(Ref<SkillProcess> parent)
{
    System::Object::ctor();
    // The default for the constructors that take no chance.
    m_applyChance = 1.0f;
    m_parentProcess = parent;
}

bool OverTimeEffectData::get_isFromTriggerdProc()
{
    return m_parentProcess && m_parentProcess->get_skillType() == Skill_Type::TRIGGERED;
}

bool OverTimeEffectData::get_canApply()
{
    return MorvaUtility::isChanceHit(m_applyChance);
}

// A field added to the base class must be added here too, or clones lose it. Both turn counts are
// copied, so a clone of a half-spent stacking record goes on from the same step.
void OverTimeEffectData::CopyTo(OverTimeEffectData& copy)
{
    copy.m_parentProcess = m_parentProcess;
    copy.m_turn = m_turn;
    copy.m_applyChance = m_applyChance;
    copy.m_value = m_value;
    copy.m_isPercent = m_isPercent;
    copy.m_min = m_min;
    copy.m_max = m_max;
    copy.m_initTurn = m_initTurn;
    copy.m_isStack = m_isStack;
}

// Each subclass with fields of its own overrides this; without the override its clone would be a
// plain base record, lacking those fields and the subclass's getValue.
Ref<OverTimeEffectData> OverTimeEffectData::get_clone()
{
    Ref<OverTimeEffectData> copy = objrt::New<OverTimeEffectData>(m_parentProcess);
    CopyTo(*copy);
    return copy;
}

void OverTimeEffectData::updateTurn()
{
    // A count of 0 stays at 0 and never turns negative; removing the spent record is left to its
    // holder.
    if (m_turn != kPermanentTurn && m_turn >= 1)
        --m_turn;
}

float OverTimeEffectData::getValue(Ref<DamageInfo>)
{
    if (!get_canApply())
        return 0.0f;
    // With value 10 and 3 starting turns the results are 10, 20 and 30 as m_turn goes 3, 2, 1. A
    // permanent record stays at one step, and set_turn shifts the factor because it leaves
    // m_initTurn alone.
    if (m_isStack)
        return m_value * static_cast<float>(m_initTurn + 1 - m_turn);
    return m_value;
}

Ref<OverTimeEffectData::Records> OverTimeEffectData::CloneList(Ref<Records> list)
{
    Ref<Records> copies = objrt::New<Records>();
    // A null list gives an empty one, so callers always get a list they can add to.
    if (!list)
        return copies;
    // Null entries stay null in their places, which keeps count and positions equal. get_clone is
    // virtual, so each copy keeps its subclass.
    for (Ref<OverTimeEffectData> record : *list)
        copies->Add(record ? record->get_clone() : nullptr);
    return copies;
}

bool OverTimeEffectData::Admit(const Ref<OverTimeEffectData>& record, int32_t count, bool& warned, const char* where)
{
    // A record of any turn count is kept: one of 0 turns acts until the next count-down
    // removes it, and only the number of records is bounded.
    if (!record)
        return false;
    return HasRoom(count, warned, where);
}

// `warned` belongs to the caller and should be kept per list. At 63 records there is room and the
// flag is cleared; at 64 the first refusal warns and later ones are silent.
bool OverTimeEffectData::HasRoom(int32_t count, bool& warned, const char* where)
{
    if (count < kMaxStatusRecords)
    {
        warned = false;
        return true;
    }
    if (!warned)
        D::Warn(System::String::NewUtf8(std::string("[WARNING]") + where + ": " + std::to_string(count) +
                                        " statuses stacked already; further ones are refused"),
                false);
    warned = true;
    return false;
}

Ref<OverTimeEffectData> DmgReductionData::get_clone()
{
    Ref<DmgReductionData> copy = objrt::New<DmgReductionData>(m_parentProcess);
    CopyTo(*copy);
    copy->m_opponentElementType = m_opponentElementType;
    copy->m_allyElementType = m_allyElementType;
    return copy;
}

// Without a parent process the plain value is returned before `info` is touched, with no roll and
// no element check. With a parent, `info` must not be null.
float DmgReductionData::getValue(Ref<DamageInfo> info)
{
    if (!m_parentProcess)
        return m_value;
    Ref<UnitGroup> attackers = info->m_attackerGroup;
    // Two or more attackers are settled entirely in this branch: the ally element, the energy
    // field rules and the apply chance are not consulted.
    if (attackers && attackers->get_unitCount() >= 2)
    {
        int32_t count = 0;
        for (Ref<VantaEngine::GameObject> unit : *attackers->get_unitList())
        {
            Ref<BattleUnitData> data = unit ? unit->GetComponent<BattleUnitData>() : nullptr;
            // With ALL_ELEMENT every entry counts, even one without unit data; otherwise the unit
            // needs data and the same element.
            if (m_opponentElementType == ELEMENT_TYPE::ALL_ELEMENT ||
                (data && data->get_elementType() == m_opponentElementType))
                ++count;
        }
        // Divided by three even for a pair: a value of 0.3 with two matching attackers removes
        // 0.2.
        return m_value * static_cast<float>(count) / 3.0f;
    }
    // A combo's record carries no hit: its lone unit's element is the element it strikes with.
    const ELEMENT_TYPE element = info->m_data ? info->m_data->m_elementType
                                 : attackers   ? attackers->get_elementType()
                                               : ELEMENT_TYPE::NONE;
    const bool energyField = m_parentProcess.Is<EnergyFieldFxProcess>();
    float reduction = m_value;
    // An energy field's value is scaled by how the striking element relates to the field's own.
    // The checks below can still turn the result into 0.
    if (energyField)
        reduction = m_value *
                    UlviBase::Service::Get<BattleStrategy>()->calculateElementCorrelation(element, m_allyElementType);
    if (m_opponentElementType != ELEMENT_TYPE::ALL_ELEMENT && element != m_opponentElementType)
        return 0.0f;
    // The victim group is read only when the reduction is limited to one ally element, so it must
    // be set in that case.
    if (m_allyElementType != ELEMENT_TYPE::ALL_ELEMENT && info->m_vitimGroup->get_elementType() != m_allyElementType)
        return 0.0f;
    if (energyField && attackers && attackers->get_isEnergyFieldIgnored())
        return 0.0f;
    // Rolled last, unlike in the base class, so a hit already ruled out by its elements uses up no
    // roll. The stacking factor is not applied here.
    if (!get_canApply())
        return 0.0f;
    return reduction;
}

Ref<OverTimeEffectData> LeechMPData::get_clone()
{
    Ref<LeechMPData> copy = objrt::New<LeechMPData>(m_parentProcess);
    CopyTo(*copy);
    copy->m_mpBurn = m_mpBurn;
    copy->m_mpBurnPercent = m_mpBurnPercent;
    copy->m_mpGainPercent = m_mpGainPercent;
    return copy;
}

// The shield's HP is copied as it stands now, and from then on a change to one record's HP does
// not reach the other.
Ref<OverTimeEffectData> ShieldEffectData::get_clone()
{
    Ref<ShieldEffectData> copy = objrt::New<ShieldEffectData>(m_parentProcess);
    CopyTo(*copy);
    copy->m_hp = m_hp;
    copy->m_def = m_def;
    copy->m_elementType = m_elementType;
    return copy;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::OverTimeEffectData, "", "OverTimeEffectData")
{
    using T = game::OverTimeEffectData;
    using Parent = objrt::Ref<game::SkillProcess>;
    c.Field("m_parentProcess", &T::m_parentProcess, Family);
    c.Field("m_turn", &T::m_turn, Family);
    c.Field("m_applyChance", &T::m_applyChance, Family);
    c.Field("m_value", &T::m_value, Family);
    c.Field("m_isPercent", &T::m_isPercent, Family);
    c.Field("m_min", &T::m_min, Family);
    c.Field("m_max", &T::m_max, Family);
    c.Field("m_initTurn", &T::m_initTurn, Family);
    c.Field("m_isStack", &T::m_isStack, Family);
    // The signatures are spelled out because `ctor` is overloaded and its address alone would be
    // ambiguous.
    c.Ctor<void(Parent, float, int32_t, bool, bool)>(&T::ctor);
    c.Ctor<void(Parent, float, int32_t, bool, float)>(&T::ctor);
    c.Ctor<void(Parent, float, float, int32_t)>(&T::ctor);
    c.Ctor<void(Parent, int32_t)>(&T::ctor);
    c.Ctor<void(Parent)>(&T::ctor);
    c.Property("parentProc", &T::get_parentProc, nullptr, Public);
    c.Property("turn", &T::get_turn, &T::set_turn, Public);
    c.Property("chance", &T::get_chance, &T::set_chance, Public);
    c.Property("effectValue", &T::get_effectValue, &T::set_effectValue, Public);
    c.Property("isPercent", &T::get_isPercent, &T::set_isPercent, Public);
    c.Property("min", &T::get_min, &T::set_min, Public);
    c.Property("max", &T::get_max, &T::set_max, Public);
    c.Property("isTurnBase", &T::get_isTurnBase, nullptr, Public);
    c.Property("isFromTriggerdProc", &T::get_isFromTriggerdProc, nullptr, Public);
    // The Virtual flag goes with the members declared virtual in the header; keep the two in step.
    c.Property("canApply", &T::get_canApply, nullptr, Public | Virtual);
    c.Property("isBuff", &T::get_isBuff, nullptr, Public | Virtual);
    c.Property("clone", &T::get_clone, nullptr, Public | Virtual);
    c.Method("updateTurn", &T::updateTurn, Public | Virtual);
    c.Method("getValue", &T::getValue, Public | Virtual);
    c.Method("CloneList", &T::CloneList, Public);
}

// Only the class's own members are listed; the overridden getValue and get_clone are registered on
// the base. The single `ctor` here hides the base overloads, so no signature is needed.
OBJRT_REGISTER(game::DmgReductionData, "", "DmgReductionData")
{
    using T = game::DmgReductionData;
    c.Field("m_opponentElementType", &T::m_opponentElementType, Private);
    c.Field("m_allyElementType", &T::m_allyElementType, Private);
    c.Ctor(&T::ctor);
    c.Property("opponentElementType", &T::get_opponentElementType, &T::set_opponentElementType, Public);
    c.Property("allyElementType", &T::get_allyElementType, &T::set_allyElementType, Public);
}

OBJRT_REGISTER(game::LeechMPData, "", "LeechMPData")
{
    using T = game::LeechMPData;
    c.Field("m_mpBurn", &T::m_mpBurn, Private);
    c.Field("m_mpBurnPercent", &T::m_mpBurnPercent, Private);
    c.Field("m_mpGainPercent", &T::m_mpGainPercent, Private);
    c.Ctor(&T::ctor);
    c.Property("mpBurn", &T::get_mpBurn, &T::set_mpBurn, Public);
    c.Property("mpBurnPercent", &T::get_mpBurnPercent, &T::set_mpBurnPercent, Public);
    c.Property("mpGainPercent", &T::get_mpGainPercent, &T::set_mpGainPercent, Public);
}

OBJRT_REGISTER(game::ShieldEffectData, "", "ShieldEffectData")
{
    using T = game::ShieldEffectData;
    c.Field("m_hp", &T::m_hp, Private);
    c.Field("m_def", &T::m_def, Private);
    // Held as a plain int32_t, unlike the ELEMENT_TYPE fields of the damage reduction.
    c.Field("m_elementType", &T::m_elementType, Private);
    c.Ctor(&T::ctor);
    c.Property("hp", &T::get_hp, &T::set_hp, Public);
    c.Property("def", &T::get_def, &T::set_def, Public);
    c.Property("elementType", &T::get_elementType, &T::set_elementType, Public);
}
