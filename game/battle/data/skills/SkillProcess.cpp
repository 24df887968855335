/*
 * Turns the text entries of a process record into turn counts and stat-buff records, and hands
 * those records to the attributes of the target units. Entries are read through `VariableCount`
 * and `Variable`, which treat an absent record as an empty list. `parseBuffData` stamps the turn
 * count it is given on each record and groups the records by stat key; that map goes to
 * `applyBuffFlow` and on through `applyBuffs` to `applyBuff`, once per key and target. Both
 * parsers scale with the stored level, so the constructor that takes a level has to run first. The
 * key table is shared by all processes.
 */
#include "game/battle/data/skills/SkillProcess.h"

#include "api/values/Mathf.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/skills/ProcessParams.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "objrt/fmt.h"

#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;

namespace
{

// Same order as the key names and the cases in `applyBuff`, from hp at 0 to dodge at 8.
enum BuffKey : int32_t
{
    kHp,
    kAtk,
    kDef,
    kDex,
    kRec,
    kCritChance,
    kCritDmg,
    kAccuracy,
    kDodge,
};
}

void SkillProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    System::Object::ctor();
    m_processData = data;
    m_skillType = skillType;
    m_skillLevel = skillLevel;
    // A default that a derived constructor can replace once this one has returned; a value set
    // earlier would be overwritten here.
    m_castPoint = SkillCastPoint::PRE_ATTACK;
}

void SkillProcess::MakeSelfRecord()
{
    m_processData = objrt::New<ProcessData>();
    m_processData->set_TargetType(kSelfTarget);
}

int32_t SkillProcess::VariableCount()
{
    // A missing record or list counts as 0 entries, which lets the callers' bound checks cover
    // both.
    Ref<ProcessData::Texts> list = m_processData ? m_processData->get_varList() : nullptr;
    return list ? list->get_Count() : 0;
}

Ref<String> SkillProcess::Variable(int32_t index)
{
    // The bound test also guards the two dereferences, since a count above 0 needs a record and a
    // list. `index` must not be negative.
    return index < VariableCount() ? m_processData->get_varList()->get_Item(index) : nullptr;
}

Ref<SkillProcess::Targets> SkillProcess::getTargetList(Ref<VantaEngine::GameObject> owner)
{
    Ref<BattleService> service = UlviBase::Service::Get<BattleService>();
    Ref<VantaEngine::GameObject> manager = service ? service->get_battleManager() : nullptr;
    Ref<BattleUnitHandler> handler = manager ? manager->GetComponent<BattleUnitHandler>() : nullptr;
    // Without a handler or a record the caller gets an empty list, not null.
    if (!handler || !m_processData)
        return objrt::New<Targets>();
    return handler->getTarget(owner, m_processData->get_TargetType(), false, true);
}

Coro SkillProcess::emptyFlow()
{
    co_yield nullptr;
}

int32_t SkillProcess::parseTurnData(int32_t, int32_t col)
{
    const int32_t count = VariableCount();
    if (count <= col)
    {
        D::Error(String::NewUtf8("[ERROR]SkillProcess->parseData: must have 10 vars instead of " +
                                 std::to_string(count)),
                 false);
        return -1;
    }
    Ref<String> entry = Variable(col);
    float base = 0.0f;
    float increment = 0.0f;
    if (!ProcessParams::ReadPair(entry, nullptr, base, increment))
    {
        D::Error(String::NewUtf8("[ERROR]SkillProcess->parseTurnData: invalid turn for skill at col " +
                                 std::to_string(col + 1) + " col value is " + Utf8(entry)),
                 false);
        return -1;
    }
    // Rounds down after scaling: "2;0.5" at level 3 is 2 + 0.5 * 3 = 3.5, so 3 turns. The level is
    // the stored one, not the argument.
    return VantaEngine::Mathf::FloorToInt(base + increment * static_cast<float>(m_skillLevel));
}

Ref<SkillProcess::BuffMap> SkillProcess::parseBuffData(int32_t buffCount, int32_t, int32_t turn, bool isPercent,
                                                       bool isStack)
{
    Ref<BuffMap> map = objrt::New<BuffMap>();
    for (int32_t i = 0; i < buffCount; ++i)
    {
        // A list too short for the pair ends the reading.
        if (2 * i + 1 >= VariableCount())
            break;
        Ref<String> key = Variable(2 * i);
        Ref<String> value = Variable(2 * i + 1);
        float base = 0.0f;
        float increment = 0.0f;
        // Checked before the map is touched, so a key whose values are all malformed gets no list.
        if (!ProcessParams::ReadPair(value, nullptr, base, increment))
        {
            D::Warn(String::NewUtf8("[ERROR]SkillProcess->parseBuffData: invalid buff" + std::to_string(i) + ": " +
                                    Utf8(key) + "-" + Utf8(value)),
                    false);
            continue;
        }
        // Percent becomes a fraction: "10;2" at level 5 gives 0.10 + 0.02 * 5 = 0.2.
        Ref<OverTimeEffectData> record = objrt::New<OverTimeEffectData>(
            Ref<SkillProcess>(this), base / 100.0f + (increment / 100.0f) * static_cast<float>(m_skillLevel), turn,
            isPercent, isStack);
        record->m_min = 0.0f;
        record->m_max = 0.0f;
        Ref<String> mapKey = key ? key : String::NewUtf8("");
        Ref<Records> list = nullptr;
        // A repeated key adds to the list already in the map, so two "atk" pairs end as two
        // records under one key.
        if (!map->TryGetValue(mapKey, list))
        {
            list = objrt::New<Records>();
            map->Add(mapKey, list);
        }
        list->Add(record);
    }
    return map;
}

Coro SkillProcess::applyBuffFlow(Ref<BuffMap> buffMap, Ref<Targets> targetList)
{
    applyBuffs(buffMap, targetList);
    co_yield nullptr;
}

void SkillProcess::applyBuffs(Ref<BuffMap> buffMap, Ref<Targets> targetList)
{
    if (!targetList || targetList->get_Count() == 0 || !buffMap)
        return;
    // For a given key, every target is handed the same list object, not a list of its own.
    for (auto entry : *buffMap)
        for (Ref<VantaEngine::GameObject> target : *targetList)
            applyBuff(target, entry.get_Key(), entry.get_Value());
}

void SkillProcess::applyBuff(Ref<VantaEngine::GameObject> target, Ref<String> buffType, Ref<Records> buffList)
{
    Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr;
    Ref<BattleUnitView> view = target ? target->GetComponent<BattleUnitView>() : nullptr;
    // The value stored for a name is its position in `names`, used below as an index into `cases`.
    // The two orders must match, and the loop bound must follow the number of names.
    if (!S().s_buffKeys)
    {
        S().s_buffKeys = objrt::New<System::Collections::Generic::Dictionary<Ref<String>, int32_t>>();
        const char* names[] = {"hp", "atk", "def", "dex", "rec", "crit_chance", "crit_dmg", "accuracy", "dodge"};
        for (int32_t i = 0; i < 9; ++i)
            S().s_buffKeys->Add(String::NewUtf8(names[i]), i);
    }
    int32_t key = -1;
    if (unit && buffType && S().s_buffKeys->TryGetValue(buffType, key))
    {
        struct Case
        {
            Ref<UnitAttribute> attribute;
            Icon_Type icon;
        };
        // Built on every call because the attributes belong to this unit, which is known to be
        // non-null here. Max HP has no icon, hence NONE.
        const Case cases[] = {
            {unit->MaxHP, Icon_Type::NONE},           {unit->ATK, Icon_Type::ATK_UP},
            {unit->DEF, Icon_Type::DEF_UP},           {unit->DEX, Icon_Type::DEX_UP},
            {unit->REC, Icon_Type::REC_UP},           {unit->CriticalChance, Icon_Type::CRIT_CHC_UP},
            {unit->CriticalDmg, Icon_Type::CRIT_DMG_UP}, {unit->HitAccuracy, Icon_Type::ACC_UP},
            {unit->Dodge, Icon_Type::DODGE_UP},
        };
        const Case& chosen = cases[key];
        if (chosen.attribute)
            chosen.attribute->addStatusList(buffList);
        if (view && chosen.icon != Icon_Type::NONE)
            view->updateIcons(chosen.icon);
    }
    // Outside the key lookup, so it also runs for an unknown key or a target without unit data.
    if (view)
        view->updateIconsAvatarStatus();
}
}
