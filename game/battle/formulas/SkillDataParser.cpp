#include "game/battle/formulas/SkillDataParser.h"

#include "game/battle/data/SkillDefinitions.h"
#include "game/content/LocalizationService.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/SkillRecords.h"
#include "game/screens/units/UnitSkillObject.h"
#include "objrt/box.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// The parameters of one process, by position; a missing one is empty.
struct Entries
{
    Ref<ProcessData::Texts> list;
    std::string operator[](int32_t k) const
    {
        if (!list || k < 0 || k >= list->get_Count() || !list->get_Item(k))
            return std::string();
        return objrt::ToUtf8(list->get_Item(k));
    }
    bool Set(int32_t k) const { return !(*this)[k].empty(); }
};

// A decimal number with "." as the point; text that is no number counts as 0.
double Number(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    return end == begin ? 0.0 : value;
}

// The entry's value at the level: base + increment x level.
double AtLevel(const std::string& entry, int32_t level, bool single)
{
    const std::size_t semi = entry.find(';');
    const std::string base = entry.substr(0, semi);
    const std::string step = semi == std::string::npos ? std::string() : entry.substr(semi + 1);
    const std::size_t next = step.find(';');
    const std::string increment = step.substr(0, next);
    if (single)
        return static_cast<double>(static_cast<float>(Number(base)) +
                                   static_cast<float>(Number(increment)) * static_cast<float>(level));
    return Number(base) + Number(increment) * static_cast<double>(level);
}

void Collect(const Ref<ProcessData>& process, int32_t level, std::vector<double>& numbers)
{
    const Entries e{process->get_varList()};
    const auto add = [&](int32_t k, bool single = false) { numbers.push_back(AtLevel(e[k], level, single)); };
    switch (process->get_type())
    {
    case PROC_TYPE::DAMAGE_FX:
    case PROC_TYPE::IGNORE_DEF_FX:
    case PROC_TYPE::REVIVE_FX:
    case PROC_TYPE::ENERGY_FIELD_FX:
    case PROC_TYPE::IGNORE_ENERGY_FIELD_FX:
    case PROC_TYPE::REDUCE_COMBO_COOLDOWN_FX: add(1); break;
    case PROC_TYPE::STATUS_FX:
    case PROC_TYPE::BUFF_FX:
    case PROC_TYPE::TAUNT_FX:
    case PROC_TYPE::STACK_FX:
    case PROC_TYPE::STATUS_RESISTANCE_FX:
        for (int32_t pair = 0; pair < 8; pair += 2)
            if (e.Set(pair))
                add(pair + 1);
        break;
    case PROC_TYPE::HP_MP_ON_HIT_FX:
    case PROC_TYPE::HP_MP_ON_ATTACK_FX: add(e.Set(0) ? 0 : 1); break;
    case PROC_TYPE::RECOVER_FX:
        if (e.Set(1) || e.Set(4))
            add(e.Set(1) ? 1 : 4);
        else if (e.Set(2) || e.Set(5))
            add(e.Set(2) ? 2 : 5);
        break;
    case PROC_TYPE::SHIELD_BREAK_FX:
    case PROC_TYPE::REFLECT_FX:
    case PROC_TYPE::SHIELD_FX:
    case PROC_TYPE::LEECH_HP_FX:
    case PROC_TYPE::LEECH_MP_FX:
    case PROC_TYPE::DMG_REDUCTION:
    case PROC_TYPE::ELEMENT_WEAKNESS_BONUS_FX: add(0); break;
    case PROC_TYPE::REDUCE_HP_MP_FX: add(e.Set(0) ? 0 : 2, true); break;
    default: break;
    }
}

// The template is text of the database: its placeholders are replaced as text, so a
// brace it holds otherwise is shown as written rather than read as a format.
std::string Fill(std::string text, const std::vector<double>& numbers)
{
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        const std::string token = "{" + std::to_string(i) + "}";
        const std::string value = objrt::ToUtf8(objrt::fmt::Format("{0:0.##}", objrt::Box(numbers[i])));
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}
}

void SkillDataParser::ctor(Ref<UnitSkillObject> skill, Ref<VantaEngine::GameObject> owner)
{
    System::Object::ctor();
    m_returnValue = String::Empty();
    if (!skill)
        return;
    std::vector<double> numbers;
    Ref<UlviBase::MetaManager> manager = records::LoaderMetaManager(false);
    Ref<MUnitSkillData> record =
        manager ? manager->GetMetaObject(skill->m_skillId, String::NewUtf8("unit_skill_data")).As<MUnitSkillData>()
                : nullptr;
    Ref<SkillBaseData> base = record ? record->get_baseData() : nullptr;
    const int32_t level = skill->m_skillLevel >= 1 ? skill->m_skillLevel : 1;
    if (base && base->m_processDataList)
        for (int32_t i = 0; i < base->m_processDataList->get_Count(); ++i)
            if (Ref<ProcessData> process = base->m_processDataList->get_Item(i))
                Collect(process, level, numbers);
    Ref<String> text =
        LocalizationService::GetLocalizedText(objrt::fmt::Format("SKD_{0:00000}", objrt::Box(skill->m_skillId)), owner);
    const std::string templ = text ? objrt::ToUtf8(text) : std::string();
    m_returnValue = String::NewUtf8(numbers.empty() || numbers.size() > 5 ? templ : Fill(templ, numbers));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SkillDataParser, "", "SkillDataParser")
{
    using T = game::SkillDataParser;
    c.Field("m_returnValue", &T::m_returnValue, Private);
    c.Ctor(&T::ctor);
    c.Method("GetProcessedValue", &T::GetProcessedValue, Public);
}
