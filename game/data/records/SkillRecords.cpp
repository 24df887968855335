/*
 * Moves skill records between their dictionary form and their members, finds the sub-skills a
 * master skill names, and turns a skill's four process descriptions into the definition used in
 * battle. FromDict fills a record and ToDict writes the same keys back, so the two must change
 * together. A master skill holds only sub-skill ids; the records behind them are fetched from the
 * "skill_sub_group" table at each call and not kept. The battle definition is the exception: it is
 * built from the loaded texts on first request and then stored in the record, so FromDict has to
 * run before it is asked for.
 */
#include "game/data/records/SkillRecords.h"

#include "game/base/D.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/SkillDefinitions.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;
namespace form = UlviBase::form;

// ---- MSkillData

void MSkillData::FromDict(Ref<DictionaryExtended> info)
{
    // Raises before either member is touched, so a null dictionary leaves the old values in place.
    if (!info)
        objrt::ThrowNullReference();
    // The fraction is kept in the member and cut off only by the integer getters: a "b" of 12.7
    // stays 12.7 here and in ToDict, while get_BaseValue gives 12.
    b = form::ReadFloat(info, "b");
    i = form::ReadFloat(info, "i");
}

Ref<Dict> MSkillData::ToDict()
{
    // This class is no MBaseObject, so it starts from an empty dictionary of its own; the other
    // records here start from the one their base class fills.
    Ref<Dict> dict = objrt::New<Dict>();
    form::Put(dict, "b", b);
    form::Put(dict, "i", i);
    return dict;
}

// ---- MSkillSubGroup

void MSkillSubGroup::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    // The field list in the header drives the members, this read, the write below and the
    // registration, so a field added to that list reaches all four.
    MORVA_READ_FIELDS(MORVA_MSKILLSUBGROUP_FIELDS)
}

Ref<Dict> MSkillSubGroup::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MSKILLSUBGROUP_FIELDS)
    return dict;
}

// ---- MUnitMasterSkill

void MUnitMasterSkill::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    _desc = form::ReadText(info, "_desc");
    sk1 = form::ReadInt(info, "sk1");
    sk2 = form::ReadInt(info, "sk2");
    sk3 = form::ReadInt(info, "sk3");
    sk4 = form::ReadInt(info, "sk4");
    sk5 = form::ReadInt(info, "sk5");
    // Without a "skill" object the method ends here: the description and the five ids are already
    // replaced, but the skill map stays what it was before the call.
    Ref<Dict> slots = form::ReadDict(info, "skill");
    if (!slots)
        return;
    Ref<SkillMap> map = objrt::New<SkillMap>();
    // The map is stored before it is filled, so an entry that raises leaves the record holding the
    // slots read up to then.
    skill = map;
    for (auto entry : *slots)
    {
        // A value that is no object leaves the slot's values 0.
        Ref<MSkillData> data = objrt::New<MSkillData>();
        data->FromDict(objrt::New<DictionaryExtended>(entry.value.As<Dict>()));
        map->Add(entry.key, data);
    }
}

Ref<Dict> MUnitMasterSkill::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    form::Put(dict, "_desc", _desc);
    form::Put(dict, "sk1", sk1);
    form::Put(dict, "sk2", sk2);
    form::Put(dict, "sk3", sk3);
    form::Put(dict, "sk4", sk4);
    form::Put(dict, "sk5", sk5);
    // An absent map writes no "skill" key, while an empty one writes an empty dictionary, which
    // keeps the two cases distinct in the written form.
    if (skill)
    {
        Ref<Dict> slots = objrt::New<Dict>();
        for (auto entry : *skill)
            slots->Add(entry.key, entry.value->ToDict());
        form::Put(dict, "skill", slots);
    }
    return dict;
}

// Serves GetSkill1 to GetSkill5. Ids of 0 or below mark an empty slot and return before the table
// is consulted, so an empty slot gives null even when no loader exists.
Ref<MSkillSubGroup> MUnitMasterSkill::SubSkill(int32_t id)
{
    if (id <= 0)
        return nullptr;
    return records::LookUp(id, "skill_sub_group").Cast<MSkillSubGroup>();
}

// Fetches the manager once for all five slots instead of going through SubSkill, and so can answer
// null when there is none. Slots 12, 0, 7, 12, -1 give the records 12, 7, 12: order and repeats
// are kept, empty slots and ids unknown to the table are dropped. List positions therefore don't
// tell the slot number.
Ref<MUnitMasterSkill::SubSkills> MUnitMasterSkill::GetSubSkillList()
{
    Ref<UlviBase::MetaManager> manager = records::LoaderMetaManager(false);
    if (!manager)
        return nullptr;
    Ref<SubSkills> list = objrt::New<SubSkills>();
    Ref<String> table = String::NewUtf8("skill_sub_group");
    for (int32_t id : {sk1, sk2, sk3, sk4, sk5})
    {
        if (id < 1)
            continue;
        Ref<MSkillSubGroup> subSkill = manager->GetMetaObject(id, table).Cast<MSkillSubGroup>();
        if (subSkill)
            list->Add(subSkill);
    }
    return list;
}

// Goes from id to slot, then from slot to values, since the skill map is keyed by slot number and
// not by sub-skill id. If sk2 is 40, asking for 40 matches index 1 and reads key "2".
Ref<MSkillData> MUnitMasterSkill::GetSkillDataForSubSKill(uint32_t skill_id)
{
    if (!skill)
        return nullptr;
    const int32_t ids[] = {sk1, sk2, sk3, sk4, sk5};
    for (int32_t slot = 0; slot < 5; ++slot)
    {
        // Compared as numbers: a negative slot id never matches.
        if (ids[slot] < 0 || static_cast<uint32_t>(ids[slot]) != skill_id)
            continue;
        Ref<MSkillData> data = nullptr;
        // A matching slot without an entry does not end the search. If sk1 and sk3 are both 40 and
        // the map holds only "3", the values of "3" are returned.
        if (skill->TryGetValue(objrt::fmt::ToString(slot + 1), data))
            return data;
    }
    return nullptr;
}

// ---- MUnitSkillData

void MUnitSkillData::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    _nm = form::ReadText(info, "_nm");
    rnm = form::ReadText(info, "rnm");
    mp = form::ReadText(info, "mp");
    // One row per process: three keys of the dictionary and pointers to the members they fill. The
    // pointers refer to this record, so the loop below writes straight into it.
    struct Process
    {
        const char* target;
        const char* type;
        const char* variables;
        Ref<String>* targetField;
        int32_t* typeField;
        Ref<TextMap>* variablesField;
    };
    // Each row must pair a key with its own member, as nothing else checks the match. A process
    // without a variables object keeps the map it had, and only the first process logs that case.
    const Process processes[] = {{"p1tp", "p1", "p1v", &p1tp, &p1, &p1v},
                                 {"p2tp", "p2", "p2v", &p2tp, &p2, &p2v},
                                 {"p3tp", "p3", "p3v", &p3tp, &p3, &p3v},
                                 {"p4tp", "p4", "p4v", &p4tp, &p4, &p4v}};
    for (const Process& process : processes)
    {
        *process.targetField = form::ReadText(info, process.target);
        *process.typeField = form::ReadInt(info, process.type);
        // A null variable has no text form: the read stops with the error.
        if (form::ReadDict(info, process.variables))
            form::ReadTextMap(info, process.variables, *process.variablesField);
        else if (process.variablesField == &p1v)
            D::Error(String::NewUtf8("p1vDic is null"), false);
    }
}

// The keys are listed by hand, with no shared field list, so a new one must be added here, in
// FromDict and in the registration. The built battle definition is not written, as it can be
// rebuilt from these values.
Ref<Dict> MUnitSkillData::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    form::Put(dict, "_nm", _nm);
    form::Put(dict, "rnm", rnm);
    form::Put(dict, "p1tp", p1tp);
    form::Put(dict, "p1v", p1v);
    form::Put(dict, "p2tp", p2tp);
    form::Put(dict, "p2v", p2v);
    form::Put(dict, "p3tp", p3tp);
    form::Put(dict, "p3v", p3v);
    form::Put(dict, "p4tp", p4tp);
    form::Put(dict, "p4v", p4v);
    form::Put(dict, "p1", p1);
    form::Put(dict, "p2", p2);
    form::Put(dict, "p3", p3);
    form::Put(dict, "p4", p4);
    form::Put(dict, "mp", mp);
    return dict;
}

Ref<ProcessData> MUnitSkillData::buildProcessData(Ref<String> targetPos, int32_t procType, Ref<TextMap> processVar)
{
    // Only null counts as absent: an empty target text or an empty variable map still goes on to
    // build a process.
    if (!processVar || !targetPos)
        return nullptr;
    Ref<ProcessData> process = objrt::New<ProcessData>();
    // The number is cast without a range check, so a value outside the enum is carried along
    // unchanged.
    process->set_type(static_cast<PROC_TYPE>(procType));
    Ref<MorvaUtility::Texts> codes = MorvaUtility::splitParam(targetPos);
    int32_t targetType = 0;
    // The codes are added up, not combined as bits: 1, 2 and 4 give 7, but 2 listed twice gives 4.
    // A code that is no number raises here and ends the whole build.
    for (int32_t k = 0; k < codes->Length(); ++k)
        targetType += objrt::fmt::ParseInt32((*codes)[k]);
    process->set_TargetType(targetType);
    Ref<ProcessData::Texts> variables = objrt::New<ProcessData::Texts>(ProcessData::kVariableCount);
    process->set_varList(variables);
    for (int32_t k = 1; k <= ProcessData::kVariableCount; ++k)
    {
        Ref<String> value = nullptr;
        // Every slot gets an entry, a missing one the empty string, so that list index k always
        // belongs to key k + 1. A map with "1" as "50" and "3" as "2" gives "50", "", "2" and then
        // empty strings. Keys outside the range are ignored.
        variables->Add(processVar->TryGetValue(objrt::fmt::ToString(k), value) ? value : String::Empty());
    }
    return process;
}

void MUnitSkillData::buildBaseData()
{
    // Built whole before it is kept: a process that fails leaves the old one.
    Ref<SkillBaseData::Processes> processes = objrt::New<SkillBaseData::Processes>(4);
    // An absent process is added as null and not skipped, so the list has four entries and index 2
    // is process 3 even when process 2 is missing.
    processes->Add(buildProcessData(p1tp, p1, p1v));
    processes->Add(buildProcessData(p2tp, p2, p2v));
    processes->Add(buildProcessData(p3tp, p3, p3v));
    processes->Add(buildProcessData(p4tp, p4, p4v));
    m_baseData = objrt::New<SkillBaseData>(processes, static_cast<int32_t>(_id), mp);
}

// Once built, the same object is returned on each call. Values changed later, by FromDict or
// directly, show up only after buildBaseData is called again.
Ref<SkillBaseData> MUnitSkillData::get_baseData()
{
    if (!m_baseData)
        buildBaseData();
    return m_baseData;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MSkillData, "", "MSkillData")
{
    using T = game::MSkillData;
    c.Field("b", &T::b, Public);
    c.Field("i", &T::i, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Property("BaseValue", &T::get_BaseValue, nullptr, Public);
    // The registered name has this spelling, matching the getter; a look-up by name must use it as
    // it stands.
    c.Property("IncreamentValue", &T::get_IncreamentValue, nullptr, Public);
}

OBJRT_REGISTER(game::MSkillSubGroup, "", "MSkillSubGroup")
{
    MORVA_REGISTER_SIMPLE(game::MSkillSubGroup, MORVA_MSKILLSUBGROUP_FIELDS)
}

OBJRT_REGISTER(game::MUnitMasterSkill, "", "MUnitMasterSkill")
{
    using T = game::MUnitMasterSkill;
    c.Field("_desc", &T::_desc, Public);
    c.Field("sk1", &T::sk1, Public);
    c.Field("sk2", &T::sk2, Public);
    c.Field("sk3", &T::sk3, Public);
    c.Field("sk4", &T::sk4, Public);
    c.Field("sk5", &T::sk5, Public);
    c.Field("skill", &T::skill, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    // The SkillId properties give the raw slot numbers without touching the table, whereas the
    // GetSkill methods below look up the record behind each number.
    c.Property("SkillDescription", &T::get_SkillDescription, nullptr, Public);
    c.Property("SkillId1", &T::get_SkillId1, nullptr, Public);
    c.Property("SkillId2", &T::get_SkillId2, nullptr, Public);
    c.Property("SkillId3", &T::get_SkillId3, nullptr, Public);
    c.Property("SkillId4", &T::get_SkillId4, nullptr, Public);
    c.Property("SkillId5", &T::get_SkillId5, nullptr, Public);
    c.Method("GetSkill1", &T::GetSkill1, Public);
    c.Method("GetSkill2", &T::GetSkill2, Public);
    c.Method("GetSkill3", &T::GetSkill3, Public);
    c.Method("GetSkill4", &T::GetSkill4, Public);
    c.Method("GetSkill5", &T::GetSkill5, Public);
    c.Method("GetSubSkillList", &T::GetSubSkillList, Public);
    c.Method("GetSkillDataForSubSKill", &T::GetSkillDataForSubSKill, Public);
}

OBJRT_REGISTER(game::MUnitSkillData, "", "MUnitSkillData")
{
    using T = game::MUnitSkillData;
    c.Field("_nm", &T::_nm, Public);
    c.Field("rnm", &T::rnm, Public);
    c.Field("p1", &T::p1, Public);
    c.Field("p1tp", &T::p1tp, Public);
    c.Field("p1v", &T::p1v, Public);
    c.Field("p2", &T::p2, Public);
    c.Field("p2tp", &T::p2tp, Public);
    c.Field("p2v", &T::p2v, Public);
    c.Field("p3", &T::p3, Public);
    c.Field("p3tp", &T::p3tp, Public);
    c.Field("p3v", &T::p3v, Public);
    c.Field("p4", &T::p4, Public);
    c.Field("p4tp", &T::p4tp, Public);
    c.Field("mp", &T::mp, Public);
    c.Field("p4v", &T::p4v, Public);
    // Registered as private although the C++ member is public: a direct read may find null before
    // the first build, while the baseData property builds when needed.
    c.Field("m_baseData", &T::m_baseData, Private);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Property("Name", &T::get_Name, nullptr, Public);
    c.Property("RefName", &T::get_RefName, nullptr, Public);
    c.Property("process1", &T::get_process1, nullptr, Public);
    c.Property("process2", &T::get_process2, nullptr, Public);
    c.Property("process3", &T::get_process3, nullptr, Public);
    c.Property("process4", &T::get_process4, nullptr, Public);
    c.Property("Process1TargetPosition", &T::get_Process1TargetPosition, nullptr, Public);
    c.Property("Process2TargetPosition", &T::get_Process2TargetPosition, nullptr, Public);
    c.Property("Process3TargetPosition", &T::get_Process3TargetPosition, nullptr, Public);
    c.Property("Process4TargetPosition", &T::get_Process4TargetPosition, nullptr, Public);
    c.Property("Process1Var", &T::get_Process1Var, nullptr, Public);
    c.Property("Process2Var", &T::get_Process2Var, nullptr, Public);
    c.Property("Process3Var", &T::get_Process3Var, nullptr, Public);
    c.Property("Process4Var", &T::get_Process4Var, nullptr, Public);
    // Reading this property can do real work: the first read parses the target texts and raises if
    // one of them holds a code that is no number.
    c.Property("baseData", &T::get_baseData, nullptr, Public);
    c.Method("buildBaseData", &T::buildBaseData, Public);
    c.Method("buildProcessData", &T::buildProcessData, Public);
}
