// The constructors of the process classes and the registration of the base
// and every process class.
#include "game/battle/data/skills/BuffFxProcess.h"
#include "game/battle/data/skills/DamageModifierProcesses.h"
#include "game/battle/data/skills/ShieldProcesses.h"
#include "game/battle/data/skills/StatusFxProcess.h"
#include "game/data/player/PlayerRecords.h"

namespace game
{
using objrt::Ref;

}

using namespace objrt::attrs;

// The numbers are written by hand next to the names, so they have to be kept equal to those of the
// C++ enum whenever a member is added or moved. The constructors that take ProcessData receive one
// of these as their second argument.
OBJRT_REGISTER(game::Skill_Type, "", "Skill_Type")
{
    c.Enum({{"TRIGGERED", 0}, {"PASSIVE", 1}, {"BUFF", 2}});
}

// PRE_ATTACK is the point that the recovery processes store in m_castPoint, straight after the
// base constructor has run. As with Skill_Type, each name is paired with its number by hand.
OBJRT_REGISTER(game::SkillCastPoint, "", "SkillCastPoint")
{
    c.Enum({{"NONE", 0}, {"ENTER_BATTLE", 1}, {"ON_STRIKE", 2}, {"PRE_ATTACK", 3}, {"POST_ATTACK", 4}});
}

// The members common to the processes are entered here once. The blocks below list what a class
// adds and the virtual methods it brings its own version of.
OBJRT_REGISTER(game::SkillProcess, "", "SkillProcess")
{
    using T = game::SkillProcess;
    c.Field("m_processData", &T::m_processData, Private);
    c.Field("m_skillLevel", &T::m_skillLevel, Private);
    c.Field("m_skillType", &T::m_skillType, Private);
    c.Field("m_castPoint", &T::m_castPoint, Private);
    // Both constructors are called ctor, so the signature in the template argument picks the
    // overload whose address is taken. A new overload needs a line of its own with its exact
    // parameter types.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    // The last accessor is the setter. With nullptr there, data, skillType and castPoint can be
    // read through the registration but not assigned.
    c.Property("data", &T::get_data, nullptr, Public);
    c.Property("skillType", &T::get_skillType, nullptr, Public);
    c.Property("castPoint", &T::get_castPoint, nullptr, Public);
    // s_buffKeys is a member of the nested Statics struct and not of a single process, hence
    // StaticField and the longer path.
    c.StaticField("s_buffKeys", &T::Statics::s_buffKeys, Private);
    c.Method("getTargetList", &T::getTargetList, Public | Virtual);
    c.Method("runProcess", &T::runProcess, Public | Virtual);
    // genereateTask and generateTask are two separate methods whose names differ by one letter,
    // and both are entered. The process classes below bring their own genereateTask, so that is
    // the spelling an override has to use.
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
    c.Method("generateTask", &T::generateTask, Public | Virtual);
    c.Method("emptyFlow", &T::emptyFlow, Public);
    c.Method("parseTurnData", &T::parseTurnData, Public);
    c.Method("parseBuffData", &T::parseBuffData, Public);
    c.Method("applyBuffFlow", &T::applyBuffFlow, Public);
    c.Method("applyBuffs", &T::applyBuffs, Public);
    c.Method("applyBuff", &T::applyBuff, Public);
}

OBJRT_REGISTER(game::BuffFxProcess, "", "BuffFxProcess")
{
    using T = game::BuffFxProcess;
    c.Field("m_turn", &T::m_turn, Private);
    c.Field("m_buffMap", &T::m_buffMap, Private);
    // Besides skill data, this process can be built from an Equipment or from one or two integers.
    // The five overloads are told apart by their signatures alone.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::Equipment>)>(&T::ctor);
    c.Ctor<void(int32_t)>(&T::ctor);
    c.Ctor<void(int32_t, int32_t)>(&T::ctor);
    c.Property("buffMap", &T::get_buffMap, nullptr, Public);
    c.Method("parseData", &T::parseData, Public | Virtual);
    c.Method("parseEquipData", &T::parseEquipData, Public);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
}

OBJRT_REGISTER(game::StatusFxProcess, "", "StatusFxProcess")
{
    using T = game::StatusFxProcess;
    c.Field("m_turn", &T::m_turn, Private);
    c.Field("m_debuffList", &T::m_debuffList, Private);
    c.Field("m_isMultipleTarget", &T::m_isMultipleTarget, Private);
    // This property has a setter as well, unlike the others in these blocks, so the flag can still
    // be changed after construction.
    c.Property("isMultipleTarget", &T::get_isMultipleTarget, &T::set_isMultipleTarget, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::Equipment>)>(&T::ctor);
    c.StaticField("s_debuffKeys", &T::Statics::s_debuffKeys, Private);
    c.Property("debuffList", &T::get_debuffList, nullptr, Public);
    c.Method("parseData", &T::parseData, Public | Virtual);
    c.Method("parseDeBuff", &T::parseDeBuff, Public);
    // The class has its own getTargetList next to its own genereateTask, so a change to the base
    // version's choice of targets does not by itself reach this process.
    c.Method("getTargetList", &T::getTargetList, Public | Virtual);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
    c.Method("passiveBuffFlow", &T::passiveBuffFlow, Public);
}

OBJRT_REGISTER(game::StatusResistanceFxProcess, "", "StatusResistanceFxProcess")
{
    using T = game::StatusResistanceFxProcess;
    c.Field("m_turn", &T::m_turn, Private);
    c.Field("m_resistDataMap", &T::m_resistDataMap, Private);
    c.StaticField("s_resistKeys", &T::Statics::s_resistKeys, Private);
    c.Property("resistDataMap", &T::get_resistDataMap, nullptr, Public);
    // parseData has no Virtual flag here, though it has one in BuffFxProcess and StatusFxProcess.
    // The flags differ from class to class, so a line copied from another block has to be checked
    // against the class it is copied to.
    c.Method("parseData", &T::parseData, Public);
    c.Method("parseEquipData", &T::parseEquipData, Public);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
    c.Method("applyResistFlow", &T::applyResistFlow, Public);
    c.Method("applyResists", &T::applyResists, Public);
    c.Method("applyResist", &T::applyResist, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::Equipment>)>(&T::ctor);
}

// Damage reduction and reflection each have a data field and a flow of their own in this class.
// DmgReductionProcess and ReflectFxProcess below deal with one of the two each.
OBJRT_REGISTER(game::EnergyFieldFxProcess, "", "EnergyFieldFxProcess")
{
    using T = game::EnergyFieldFxProcess;
    c.Field("m_dmgReductionData", &T::m_dmgReductionData, Private);
    c.Field("m_reflectData", &T::m_reflectData, Private);
    c.Field("m_elementType", &T::m_elementType, Private);
    c.Method("parseData", &T::parseData, Public | Virtual);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
    c.Method("applyDmgReductionFlow", &T::applyDmgReductionFlow, Public);
    c.Method("applyReflectFlow", &T::applyReflectFlow, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
}

// No field and no genereateTask are entered for this class, just the data constructor and
// parseData.
OBJRT_REGISTER(game::StackFxProcess, "", "StackFxProcess")
{
    using T = game::StackFxProcess;
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Method("parseData", &T::parseData, Public | Virtual);
}

OBJRT_REGISTER(game::DmgReductionProcess, "", "DmgReductionProcess")
{
    using T = game::DmgReductionProcess;
    c.Field("m_data", &T::m_data, Private);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Method("parseData", &T::parseData, Public | Virtual);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
    c.Method("applyDmgReduction", &T::applyDmgReduction, Public);
}

// Percentage, amount, chance and turn count are separate fields of the process, where
// DmgReductionProcess keeps a single m_data.
OBJRT_REGISTER(game::ReflectFxProcess, "", "ReflectFxProcess")
{
    using T = game::ReflectFxProcess;
    c.Field("m_dmgPercent", &T::m_dmgPercent, Private);
    c.Field("m_dmg", &T::m_dmg, Private);
    c.Field("m_chance", &T::m_chance, Private);
    c.Field("m_turn", &T::m_turn, Private);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Method("parseData", &T::parseData, Public);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
    c.Method("applyReflectFlow", &T::applyReflectFlow, Public);
}

OBJRT_REGISTER(game::IgnoreDefFxProcess, "", "IgnoreDefFxProcess")
{
    using T = game::IgnoreDefFxProcess;
    c.Field("m_chance", &T::m_chance, Private);
    c.Field("m_turn", &T::m_turn, Private);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Method("parseData", &T::parseData, Public);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
    c.Method("applyIgnoreDefFlow", &T::applyIgnoreDefFlow, Public);
}

OBJRT_REGISTER(game::IgnoreEnergyFieldFxProcess, "", "IgnoreEnergyFieldFxProcess")
{
    using T = game::IgnoreEnergyFieldFxProcess;
    c.Field("m_chance", &T::m_chance, Private);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Method("parseData", &T::parseData, Public);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
    // The name is the same as in IgnoreDefFxProcess, but T stands for a different class in each
    // block, so this pointer is taken through IgnoreEnergyFieldFxProcess. There is no m_turn entry
    // here either.
    c.Method("applyIgnoreDefFlow", &T::applyIgnoreDefFlow, Public);
}

OBJRT_REGISTER(game::ElementWeaknessBonusFxProcess, "", "ElementWeaknessBonusFxProcess")
{
    using T = game::ElementWeaknessBonusFxProcess;
    c.Field("m_value", &T::m_value, Private);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Method("parseData", &T::parseData, Public);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
    c.Method("applyFlow", &T::applyFlow, Public);
}

// Like ShieldBreakFxProcess and ReviveFxProcess below, this class has no parseData entry, so the
// registration does not show how its fields are filled.
OBJRT_REGISTER(game::ShieldFxProcess, "", "ShieldFxProcess")
{
    using T = game::ShieldFxProcess;
    c.Field("m_dataList", &T::m_dataList, Private);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
    c.Method("applyFlow", &T::applyFlow, Public);
}

OBJRT_REGISTER(game::ShieldBreakFxProcess, "", "ShieldBreakFxProcess")
{
    using T = game::ShieldBreakFxProcess;
    c.Field("m_chance", &T::m_chance, Private);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
}

OBJRT_REGISTER(game::ReviveFxProcess, "", "ReviveFxProcess")
{
    using T = game::ReviveFxProcess;
    c.Field("m_hpPercent", &T::m_hpPercent, Private);
    c.Field("m_chance", &T::m_chance, Private);
    c.Field("m_limit", &T::m_limit, Private);
    c.Field("m_reviveUnitID", &T::m_reviveUnitID, Private);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
    c.Method("mainFlow", &T::mainFlow, Public);
    c.Method("reviveFlow", &T::reviveFlow, Public);
}

// Enters a class with its data constructor and nothing else. #Name turns the argument into the
// registered string, so the string cannot drift from the class name. The macro adds game:: itself,
// so the argument is given without a namespace.
#define MORVA_REGISTER_PROCESS(Name)                                                                                   \
    OBJRT_REGISTER(game::Name, "", #Name)                                                                              \
    {                                                                                                                  \
        c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&game::Name::ctor);                     \
    }
// Written out in full because it enters fields, a property and methods, which the macro above has
// no place for.
OBJRT_REGISTER(game::TauntFxProcess, "", "TauntFxProcess")
{
    using T = game::TauntFxProcess;
    c.Field("m_turn", &T::m_turn, Private);
    c.Field("m_buffMap", &T::m_buffMap, Private);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Property("buffMap", &T::get_buffMap, nullptr, Public);
    c.Method("parseData", &T::parseData, Public);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
    c.Method("applyTauntFlow", &T::applyTauntFlow, Public);
}

// These eight are the classes implemented in RecoveryProcesses.cpp. Their fields and methods,
// m_chance or genereateTask for example, are not entered here. The last name ends in FXProcess
// with a capital X, and the registered string follows that spelling.
MORVA_REGISTER_PROCESS(RecoverFxProcess)
MORVA_REGISTER_PROCESS(HealStatusFxProcess)
MORVA_REGISTER_PROCESS(ReduceHpMpFxProcess)
MORVA_REGISTER_PROCESS(LeechHpFxProcess)
MORVA_REGISTER_PROCESS(HpMpOnHitFxProcess)
MORVA_REGISTER_PROCESS(HpMpOnAttackFxProcess)
MORVA_REGISTER_PROCESS(LeechMpFxProcess)
MORVA_REGISTER_PROCESS(ReduceComboCooldownFXProcess)
#undef MORVA_REGISTER_PROCESS
