// Skill buffs, equipment bonuses, formation-row bonuses and combo buffs.
#include "game/battle/data/skills/BuffFxProcess.h"

#include "api/values/Mathf.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/GameVariableRecords.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// A game variable as a float: 0 when it is missing, of another kind or no number.
float GameVariable(uint32_t id)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!manager)
        return 0.0f;
    // As gives null for a missing object or one of another kind. The checks below run left to
    // right, so the text is read only once the variable is known to exist.
    Ref<MCustomVariable> variable =
        manager->GetMetaObject(id, String::NewUtf8("game_variables")).As<MCustomVariable>();
    float value = 0.0f;
    if (!variable || !variable->get_Value() || !objrt::fmt::TryParseSingle(variable->get_Value(), value))
        return 0.0f;
    return value;
}
}

void BuffFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    // Has to run before parseData, which reads the skill level.
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    // parseData is virtual, so a StackFxProcess built through here parses with its own version.
    // Null data or an empty variable list skips it and leaves m_buffMap null.
    if (data && data->get_varList() && data->get_varList()->get_Count() > 0)
        parseData();
}

void BuffFxProcess::ctor(Ref<Equipment> equipment)
{
    SkillProcess::ctor();
    // Must exist before the calls below, since parseEquipData adds to it. Without equipment it
    // stays empty but is not null.
    m_buffMap = objrt::New<BuffMap>();
    if (equipment)
    {
        // A bonus of zero still gets its record, so a piece of equipment gives eight entries in
        // this order.
        parseEquipData(String::NewUtf8("atk"), equipment->get_Atk());
        parseEquipData(String::NewUtf8("def"), equipment->get_Def());
        parseEquipData(String::NewUtf8("dex"), equipment->get_Dex());
        parseEquipData(String::NewUtf8("rec"), equipment->get_Rec());
        parseEquipData(String::NewUtf8("crit_chance"), equipment->get_CriticalChance());
        parseEquipData(String::NewUtf8("crit_dmg"), equipment->get_CriticalDamage());
        parseEquipData(String::NewUtf8("dodge"), equipment->get_Dodge());
        parseEquipData(String::NewUtf8("accuracy"), equipment->get_HitAccuracy());
    }
    MakeSelfRecord();
}

void BuffFxProcess::ctor(int32_t formationID)
{
    SkillProcess::ctor();
    MakeSelfRecord();
    m_buffMap = objrt::New<BuffMap>();
    // Slots 0 and 1 give row 0, 2 and 3 row 1, 4 and 5 row 2: slot 3 becomes 1.5 and then 1.
    // Flooring sends slot -1 to row -1 and so to the default case, where an integer division would
    // give row 0.
    switch (VantaEngine::Mathf::FloorToInt(static_cast<float>(formationID) * 0.5f))
    {
    case 0:
        AddFlat("atk", GameVariable(GameConstant::FRONT_ALLY_ATK_BUFF));
        break;
    case 1:
        AddFlat("def", GameVariable(GameConstant::MID_ALLY_DEF_BUFF));
        break;
    case 2:
        // This row gets two records. A variable that is missing or unreadable still adds one, with
        // the value 0.
        AddFlat("def", GameVariable(GameConstant::BACK_ALLY_DEF_BUFF));
        AddFlat("rec", GameVariable(GameConstant::BACK_ALLY_REC_BUFF));
        break;
    // Other slots keep the empty map and the self-targeted record made above.
    default:
        break;
    }
}

void BuffFxProcess::ctor(int32_t type, int32_t value)
{
    SkillProcess::ctor();
    const char* key = nullptr;
    switch (static_cast<COMBO_BUFF_TYPE>(type))
    {
    case COMBO_BUFF_TYPE::ATK_BUFF: key = "atk"; break;
    case COMBO_BUFF_TYPE::DEF_BUFF: key = "def"; break;
    case COMBO_BUFF_TYPE::REC_BUFF: key = "rec"; break;
    case COMBO_BUFF_TYPE::DEX_BUFF: key = "dex"; break;
    // Leaves before the map and the self-targeted record are made, so both stay null for an
    // unknown type.
    default: return;
    }
    m_buffMap = objrt::New<BuffMap>();
    const int32_t turns = MorvaConstant::S().COMBO_BUFF_TURN;
    // The percentage is stored as a fraction, so 15 becomes 0.15. The two flags mark the record as
    // a percentage and as not stacking.
    Ref<OverTimeEffectData> record = objrt::New<OverTimeEffectData>(
        Ref<SkillProcess>(this), static_cast<float>(value) / 100.0f, turns, true, false);
    record->m_min = 0.0f;
    record->m_max = 0.0f;
    Ref<Records> list = objrt::New<Records>();
    list->Add(record);
    m_buffMap->Add(String::NewUtf8(key), list);
    MakeSelfRecord();
}

void BuffFxProcess::parseData()
{
    // Set before the turns are read, so that an invalid turn count leaves an empty map and not a
    // null one.
    m_buffMap = objrt::New<BuffMap>();
    m_turn = parseTurnData(m_skillLevel, kTurnColumn);
    // Values grow with the level: "20;2" at level 5 gives 20 + 2 * 5 = 30 percent, stored as 0.3.
    // The last two arguments are the percent and stack flags.
    if (m_turn >= 0)
        m_buffMap = parseBuffData(kBuffPairs, m_skillLevel, m_turn, true, false);
}

void StackFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    // By the time this returns, the parseData below has already run through the virtual call.
    BuffFxProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
}

void StackFxProcess::parseData()
{
    m_buffMap = objrt::New<BuffMap>();
    m_turn = parseTurnData(m_skillLevel, kTurnColumn);
    // Differs from the base version only in the last flag, which makes the records stack.
    if (m_turn >= 0)
        m_buffMap = parseBuffData(kBuffPairs, m_skillLevel, m_turn, true, true);
}

void BuffFxProcess::parseEquipData(Ref<String> type, float value)
{
    // The value is kept as given, not divided by 100 as a combo's is, and the percent flag is off.
    // The 99 turns stand for the rest of the battle.
    Ref<OverTimeEffectData> record = objrt::New<OverTimeEffectData>(Ref<SkillProcess>(this), value, 99, false, false);
    record->m_min = 0.0f;
    record->m_max = 0.0f;
    Ref<Records> list = objrt::New<Records>();
    list->Add(record);
    m_buffMap->Add(type, list);
}

void BuffFxProcess::AddFlat(const char* key, float value)
{
    parseEquipData(String::NewUtf8(key), value);
}

Ref<UlviBase::Task> BuffFxProcess::genereateTask(Ref<VantaEngine::GameObject> owner)
{
    // Targets are settled now, when the task is built, and not when its coroutine runs.
    Ref<Targets> targets = getTargetList(owner);
    // Without an owner the control is null, and a task is still returned.
    Ref<BattleUnitControl> control = owner ? owner->GetComponent<BattleUnitControl>() : nullptr;
    return objrt::New<UlviBase::Task>(UlviBase::Task::Host(control), UlviBase::Task::Enumerator(applyBuffFlow(m_buffMap, targets)),
                                      false);
}
}
