/*
 * Turns the master-data records of player units and monsters into the definitions a battle is
 * built from. PlayerBaseData and MobBaseData each pass one record to two constructors:
 * UnitBaseData makes the attributes from it, and the spec data collects the skills and AI rules.
 * Skills and rules are found by id through SkillOf and RulesOf, which give null for an id without
 * a record. UnitBaseData accepts a null record, but the spec constructors read theirs unchecked,
 * so the base data classes need a record.
 */
#include "game/battle/data/UnitDefinitions.h"

#include "game/base/D.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/data/records/MonsterAIRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/SkillRecords.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
Ref<UnitBaseAttribute> Attribute(float initialValue, float growth)
{
    return objrt::New<UnitBaseAttribute>(initialValue, growth);
}

Ref<UnitBaseAttribute> Attribute(const Ref<String>& input)
{
    return objrt::New<UnitBaseAttribute>(input);
}

// For columns that hold one plain number: the growth is 0. A float holds whole numbers exactly
// only up to 16777216, so 16777217 would lose its last unit.
Ref<UnitBaseAttribute> Whole(int32_t value)
{
    return Attribute(static_cast<float>(value), 0.0f);
}
}

void UnitBaseAttribute::ctor(float initialValue, float growth)
{
    System::Object::ctor();
    m_initialValue = initialValue;
    m_growth = growth;
}

void UnitBaseAttribute::ctor(Ref<String> input)
{
    System::Object::ctor();
    Ref<MorvaUtility::Texts> parts = MorvaUtility::splitParam(input);
    // Both parts are parsed into locals first, so an input with a valid first and an invalid
    // second number changes neither member.
    double initialValue = 0;
    double growth = 0;
    // A part that is no number is as invalid as a wrong part count.
    if (parts && parts->Length() == 2 && objrt::fmt::TryParseDouble((*parts)[0], initialValue) &&
        objrt::fmt::TryParseDouble((*parts)[1], growth))
    {
        m_initialValue = static_cast<float>(initialValue);
        m_growth = static_cast<float>(growth);
        return;
    }
    D::Error(objrt::text::Concat(String::NewUtf8("[ERROR]UnitBaseAttribute: invalid input "),
                                 input ? input : String::Empty()),
             false);
}

// Attributes that no record column supplies, the same for players and monsters: MP starts at 100
// and the rest at 0. Both constructors return before this call when the record is null, so these
// attributes are not created then.
void UnitBaseData::FillFixed()
{
    MP = Attribute(100.0f, 0.0f);
    MPDrain = Attribute(0, 0);
    HPDrain = Attribute(0, 0);
    MPGainOnBattleEnd = Attribute(0, 0);
    HPGainOnBattleEnd = Attribute(0, 0);
    MPGainWhenHitted = Attribute(0, 0);
    MPGainOnTargetKO = Attribute(0, 0);
    HPGainWhenHitted = Attribute(0, 0);
    ElementWeaknessBonus = Attribute(0, 0);
    ComboCoolDownReduction = Attribute(0, 0);
}

void UnitBaseData::ctor(Ref<MPlayerUnitData> data)
{
    System::Object::ctor();
    if (!data)
        return;
    m_elementType = static_cast<ELEMENT_TYPE>(data->el);
    m_attackType = static_cast<Attack_Type>(data->tt);
    m_assetID = static_cast<int32_t>(data->get_DisplayUnit());
    // The primary statistics get no growth here; theirs comes from the player's class when the
    // base value is computed.
    HP = Whole(data->hp);
    ATK = Whole(data->at);
    DEF = Whole(data->df);
    DEX = Whole(data->dx);
    REC = Whole(data->rc);
    // These columns are text holding an initial value and a growth, such as 12 and 0.5, while the
    // monster's are single numbers.
    HitAccuracy = Attribute(data->ha);
    Dodge = Attribute(data->dg);
    CriticalChance = Attribute(data->cc);
    CriticalDmg = Attribute(data->cd);
    DebuffResists = objrt::New<Attributes>(kDebuffCount);
    // The position in the list identifies the debuff, so the order must match the monster
    // constructor's. The field or_ has its underscore because or is a reserved word in C++.
    for (const Ref<String>& resist : {data->pr, data->wr, data->nr, data->sr, data->ir, data->cr, data->or_, data->kr,
                                      data->dr, data->rr})
        DebuffResists->Add(Attribute(resist));
    // An eleventh entry after the ten from the record, fixed at zero.
    DebuffResists->Add(Attribute(0, 0));
    Speed = Attribute(data->ms, 0);
    FillFixed();
}

void UnitBaseData::ctor(Ref<MMobUnitData> data)
{
    System::Object::ctor();
    if (!data)
        return;
    m_elementType = static_cast<ELEMENT_TYPE>(data->el);
    m_attackType = static_cast<Attack_Type>(data->tt);
    m_assetID = static_cast<int32_t>(data->get_DisplayUnit());
    HP = Whole(data->hp);
    ATK = Whole(data->at);
    DEF = Whole(data->df);
    DEX = Whole(data->dx);
    // Recovery is always zero for a monster.
    REC = Attribute(0, 0);
    HitAccuracy = Whole(data->ha);
    Dodge = Whole(data->dg);
    CriticalChance = Whole(data->cc);
    CriticalDmg = Whole(data->cd);
    DebuffResists = objrt::New<Attributes>(kDebuffCount);
    for (int32_t resist : {data->pr, data->wr, data->nr, data->sr, data->ir, data->cr, data->or_, data->kr, data->dr,
                           data->rr})
        DebuffResists->Add(Whole(resist));
    DebuffResists->Add(Attribute(0, 0));
    Speed = Attribute(data->ms, 0);
    FillFixed();
}

namespace battle_data
{
// Every call wraps the base data in a new SkillData, so two specs naming the same skill do not
// share that object.
Ref<SkillData> SkillOf(int32_t id)
{
    Ref<MUnitSkillData> record = records::LookUp(id, "unit_skill_data").As<MUnitSkillData>();
    if (!record)
        return nullptr;
    Ref<SkillBaseData> base = record->get_baseData();
    return base ? objrt::New<SkillData>(base) : nullptr;
}

// Null means there is no group or no rule list; a group whose rules are all null gives an empty
// list instead. Null rules are skipped, so an index here need not match the one in the group.
Ref<PlayerSpecData::Rules> RulesOf(int32_t groupId)
{
    Ref<MAIGroup> group = records::LookUp(groupId, "monster_ai_group").As<MAIGroup>();
    if (!group)
        return nullptr;
    Ref<MAIGroup::Rules> rules = group->getAIList();
    if (!rules)
        return nullptr;
    Ref<PlayerSpecData::Rules> list = objrt::New<PlayerSpecData::Rules>();
    for (Ref<MMobAI> rule : *rules)
        if (rule)
            list->Add(rule->get_AIData());
    return list;
}
}

void PlayerSpecData::ctor(Ref<MPlayerUnitData> data)
{
    System::Object::ctor();
    m_classType = static_cast<CLASS_TYPE>(data->ct);
    Ref<SkillData> triggered = battle_data::SkillOf(data->ts);
    Ref<SkillData> passive1 = battle_data::SkillOf(data->s1);
    Ref<SkillData> passive2 = battle_data::SkillOf(data->s2);
    Ref<SkillData> buff = battle_data::SkillOf(data->pb);
    m_triggeredSkillData = triggered;
    // A missing skill is reported but does not stop the construction, so readers of the spec must
    // expect null skills.
    if (!triggered)
        D::Error(String::NewUtf8("trigger skill data is null"), false);
    m_passiveBuffData = buff;
    if (!buff)
        D::Error(String::NewUtf8("buff skill data is null"), false);
    m_passiveSkillDataList = objrt::New<Skills>();
    // Added even when null, so that index 0 stays the first passive and index 1 the second, as
    // PlayerData::WriteSkillLevels expects.
    m_passiveSkillDataList->Add(passive1);
    if (!passive1)
        D::Error(String::NewUtf8("passive skill 1 data is null"), false);
    m_passiveSkillDataList->Add(passive2);
    if (!passive2)
        D::Error(String::NewUtf8("passive skill 2 data is null"), false);
    m_AIDataList = battle_data::RulesOf(data->sa);
}

void PlayerBaseData::ctor(Ref<MPlayerUnitData> data)
{
    System::Object::ctor();
    m_unitBaseData = objrt::New<UnitBaseData>(data);
    m_playerSpecData = objrt::New<PlayerSpecData>(data);
}

void MobSpecData::ctor(Ref<MMobUnitData> data)
{
    System::Object::ctor();
    // Empty slots are normal for a monster and not reported. They stay in the list as nulls, which
    // keeps each skill at the index of its column.
    Ref<SkillData> skills[kSkillCount] = {battle_data::SkillOf(data->s1), battle_data::SkillOf(data->s2),
                                          battle_data::SkillOf(data->s3), battle_data::SkillOf(data->s4),
                                          battle_data::SkillOf(data->s5)};
    Ref<SkillData> buff = battle_data::SkillOf(data->pb);
    m_reviveIDList = objrt::New<Ids>();
    m_passiveBuffData = buff;
    m_passiveSkillDataList = objrt::New<Skills>(kSkillCount);
    for (const Ref<SkillData>& skill : skills)
        m_passiveSkillDataList->Add(skill);
    // The ids are joined in slot order without removing duplicates: skills listing 1, 2 and 2 give
    // 1, 2, 2. The passive buff is not searched, and with no such ids the list is empty, not null.
    for (const Ref<SkillData>& skill : skills)
        if (skill && skill->get_reviveIDList())
            m_reviveIDList->AddRange(skill->get_reviveIDList());
    m_AIDataList = battle_data::RulesOf(data->ai);
}

void MobBaseData::ctor(Ref<MMobUnitData> data)
{
    System::Object::ctor();
    m_unitBaseData = objrt::New<UnitBaseData>(data);
    m_mobSpecData = objrt::New<MobSpecData>(data);
}
}
