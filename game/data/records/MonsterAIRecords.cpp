/*
 * Loads monster AI rules, the groups that list them and the special skills of monster groups, and
 * turns a rule into the form used in battle. A group holds only rule ids; getAIList resolves them
 * against "monster_ai" on each call. Each rule then builds its UnitAIData when get_AIData is first
 * called and hands out that same object afterwards. Conditions stay as texts from FromDict until
 * buildAIData parses them, so a malformed type number shows up at the build, not at the load.
 */
#include "game/data/records/MonsterAIRecords.h"

#include "game/battle/data/SkillDefinitions.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;
namespace form = UlviBase::form;

void MMobAI::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    ri = form::ReadInt(info, "ri");
    mp = form::ReadInt(info, "mp");
    mc = form::ReadInt(info, "mc");
    mv = form::ReadText(info, "mv");
    Ref<Dict> source = form::ReadDict(info, "cd");
    // A new map on every read, also without "cd".
    Ref<Conditions> conditions = objrt::New<Conditions>();
    // The field is set before the loop, so if an entry below throws, the record keeps the
    // conditions added up to that point.
    cd = conditions;
    if (source)
    {
        for (auto entry : *source)
        {
            Ref<Dict> inner = entry.value.As<Dict>();
            // A condition that is null or no object stops the whole read, unlike a special skill
            // in MMobGroup, whose fields just stay 0.
            if (!inner)
                objrt::ThrowInvalidCast("Specified cast is not valid.");
            Ref<UlviBase::StringTable> texts = objrt::New<UlviBase::StringTable>();
            // Members are stored as texts whatever their type was: a number 3 under "i" becomes
            // "3", which buildAIData parses back.
            for (auto member : *inner)
                texts->Add(member.key, form::TextOf(member.value, String::Empty()));
            // An entry without members is dropped. Kept, it would make buildAIData fail for want
            // of "i".
            if (texts->get_Count() > 0)
                conditions->Add(entry.key, texts);
        }
    }
    cs = form::ReadInt(info, "cs");
    oc = form::ReadInt(info, "oc");
}

Ref<Dict> MMobAI::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    form::Put(dict, "ri", ri);
    form::Put(dict, "mp", mp);
    form::Put(dict, "mc", mc);
    form::Put(dict, "mv", mv);
    // After FromDict the map exists even when it is empty, so a row read without "cd" is written
    // back with an empty one. The key is left out only while the field is null.
    if (cd)
        form::Put(dict, "cd", cd);
    form::Put(dict, "cs", cs);
    form::Put(dict, "oc", oc);
    return dict;
}

void MMobAI::buildAIData()
{
    Ref<UnitAIData> rule = objrt::New<UnitAIData>();
    rule->set_targetPos(mp);
    rule->set_occurance(oc);
    rule->set_castSkillNo(cs);
    // The target condition comes from mc and mv and is set apart from the list, which holds only
    // the entries of "cd".
    Ref<UnitAIConditionData> target = objrt::New<UnitAIConditionData>();
    target->set_type(static_cast<AI_CONDITION_TYPE>(mc));
    target->set_valueX(mv);
    rule->set_conditionWithTarget(target);
    Ref<UnitAIData::Conditions> list = objrt::New<UnitAIData::Conditions>();
    if (cd)
    {
        Ref<String> typeKey = String::NewUtf8("i");
        Ref<String> valueKey = String::NewUtf8("v");
        for (auto entry : *cd)
        {
            Ref<UnitAIConditionData> condition = objrt::New<UnitAIConditionData>();
            // For an entry with "i" as "3" and "v" as "50", the condition gets type 3 and the X
            // value "50", still as text.
            condition->set_type(static_cast<AI_CONDITION_TYPE>(objrt::fmt::ParseInt32(entry.value->get_Item(typeKey))));
            Ref<String> value = nullptr;
            // "v" is optional: without it the X value is not set, whereas a missing "i" is an
            // error.
            if (entry.value->TryGetValue(valueKey, value))
                condition->set_valueX(value);
            list->Add(condition);
        }
    }
    // The list is set even when there are no conditions, so the rule carries an empty list and not
    // null.
    rule->set_conditionList(list);
    m_AIdata = rule;
}

// Callers share one object, so a change made through one result is seen by the others.
Ref<UnitAIData> MMobAI::get_AIData()
{
    if (!m_AIdata)
        buildAIData();
    return m_AIdata;
}

void MAIGroup::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    li = form::ReadIntArray(info, "li");
}

Ref<Dict> MAIGroup::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    form::Put(dict, "li", li);
    return dict;
}

Ref<MAIGroup::Rules> MAIGroup::getAIList()
{
    Ref<UlviBase::MetaManager> manager = records::LoaderMetaManager(false);
    if (!li)
        return nullptr;
    Ref<Rules> rules = objrt::New<Rules>();
    Ref<String> table = String::NewUtf8("monster_ai");
    for (int32_t id : *li)
        rules->Add(manager->GetMetaObject(id, table).Cast<MMobAI>());
    // The count includes nulls. Two ids of which one has no row give a list of two with a null in
    // it, so callers must test each rule as well as the list.
    return rules->get_Count() > 0 ? rules : nullptr;
}

void MMobSpecialSkill::FromDict(Ref<DictionaryExtended> info)
{
    // Fails here, before any field is changed. There is no base call because this class is a plain
    // object, not a record with its own table.
    if (!info)
        objrt::ThrowNullReference();
    MORVA_READ_FIELDS(MORVA_MMOBSPECIALSKILL_FIELDS)
}

Ref<Dict> MMobSpecialSkill::ToDict()
{
    // Starts from an empty dictionary for the same reason, so it holds only the fields of the
    // list.
    Ref<Dict> dict = objrt::New<Dict>();
    MORVA_PUT_FIELDS(MORVA_MMOBSPECIALSKILL_FIELDS)
    return dict;
}

Ref<MMobSpecialComparison> MMobSpecialSkill::getMobSpecialComparion()
{
    // The skill stores just the number and looks the values up on each call.
    return records::LookUp(msi, "mob_special_comparison").As<MMobSpecialComparison>();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MMobAI, "", "MMobAI")
{
    using T = game::MMobAI;
    c.Field("ri", &T::ri, Public);
    c.Field("mp", &T::mp, Public);
    c.Field("mc", &T::mc, Public);
    c.Field("mv", &T::mv, Public);
    c.Field("cd", &T::cd, Public);
    c.Field("cs", &T::cs, Public);
    c.Field("oc", &T::oc, Public);
    // Registered as private, although the C++ member is public; other code is meant to go through
    // AIData.
    c.Field("m_AIdata", &T::m_AIdata, Private);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Property("RefId", &T::get_RefId, nullptr, Public);
    c.Property("Pos", &T::get_Pos, nullptr, Public);
    c.Property("MobCondition", &T::get_MobCondition, nullptr, Public);
    c.Property("VarX", &T::get_VarX, nullptr, Public);
    c.Property("CastSkillX", &T::get_CastSkillX, nullptr, Public);
    c.Property("Occurance", &T::get_Occurance, nullptr, Public);
    // Reading this property can run buildAIData, so it can throw on a malformed condition.
    c.Property("AIData", &T::get_AIData, nullptr, Public);
    c.Method("buildAIData", &T::buildAIData, Public);
}

OBJRT_REGISTER(game::MAIGroup, "", "MAIGroup")
{
    using T = game::MAIGroup;
    c.Field("li", &T::li, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("getAIList", &T::getAIList, Public);
}

OBJRT_REGISTER(game::MMobSpecialComparison, "", "MMobSpecialComparison")
{
    MORVA_REGISTER_SIMPLE(game::MMobSpecialComparison, MORVA_MMOBSPECIALCOMPARISON_FIELDS)
}

OBJRT_REGISTER(game::MMobSpecialSkill, "", "MMobSpecialSkill")
{
    using T = game::MMobSpecialSkill;
    MORVA_REGISTER_FIELDS(MORVA_MMOBSPECIALSKILL_FIELDS)
    c.Ctor(&T::ctor);
    // Neither method is marked virtual, since the class declares them itself and overrides
    // nothing.
    c.Method("FromDict", &T::FromDict, Public);
    c.Method("ToDict", &T::ToDict, Public);
    c.Method("getMobSpecialComparion", &T::getMobSpecialComparion, Public);
}
