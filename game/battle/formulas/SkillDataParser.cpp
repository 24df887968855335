/*
 * Turns a skill's level-dependent parameters into the text shown for it, all within the
 * constructor. The constructor finds the skill's record, walks its processes in list order and
 * lets AddNumbers append to one shared vector, so a number's position there decides which
 * placeholder it fills. FillTemplate then puts the numbers into the localized template, and the
 * result stays in m_returnValue for GetProcessedValue. One refused parameter drops all the
 * numbers, because a gap would move the later ones to the wrong placeholders. SplitString stands
 * apart from this path.
 */
#include "game/battle/formulas/SkillDataParser.h"

#include "game/battle/data/SkillDefinitions.h"
#include "game/content/LocalizationService.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/SkillRecords.h"
#include "game/ui/UnitSkillObject.h"
#include "objrt/box.h"
#include "objrt/fmt.h"
#include "objrt/text.h"
#include "game/base/D.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <string>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// At most this much of a refused entry is quoted in the error.
constexpr std::size_t kQuotedEntry = 40;

// The parameters of one process, by position; a missing one is empty.
struct Entries
{
    Ref<ProcessData::Texts> list;
    // Null stands for a position outside the list as well as for a missing list, so the switch in
    // AddNumbers can ask for fixed positions without checking the length.
    Ref<String> At(int32_t k) const
    {
        return list && k >= 0 && k < list->get_Count() ? list->get_Item(k) : nullptr;
    }
    // A missing entry comes back as an empty text. It has no semicolon, so AtLevel refuses it and
    // the caller reports an error.
    std::string operator[](int32_t k) const
    {
        Ref<String> entry = At(k);
        return entry ? objrt::ToUtf8(entry) : std::string();
    }
    // An entry that is present but empty counts as not set. AddNumbers uses this to choose between
    // alternative positions.
    bool Set(int32_t k) const
    {
        Ref<String> entry = At(k);
        return entry && entry->Length() > 0;
    }
};

// A plain decimal number ("-1", "0.5", "2e3"), nothing before or after it; no
// infinities, no not-a-number, no hexadecimal.
bool Decimal(std::string_view text, double& value)
{
    if (text.empty())
        return false;
    // The character after an optional sign must be a digit or a point, which keeps out "inf" and
    // "nan", words that from_chars would accept. The test runs before the plus is removed, so
    // "+-5" is refused; the other way round it would pass as -5.
    const char first = text[0] == '-' || text[0] == '+' ? (text.size() > 1 ? text[1] : '\0') : text[0];
    if (!std::isdigit(static_cast<unsigned char>(first)) && first != '.')
        return false;
    // from_chars takes a leading minus but no leading plus.
    if (text[0] == '+')
        text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached, so "5x" fails, and so does "0x10", where the parse stops after the
    // 0.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// The entry's value at the level, base + increment x level; false when the entry is
// not two numbers separated by a semicolon.
bool AtLevel(const std::string& entry, int32_t level, bool single, double& value)
{
    // Exactly one semicolon is allowed: "5" and "1;2;3" are both refused, and ";2" fails next
    // because its base is empty.
    const std::size_t semi = entry.find(';');
    if (semi == std::string::npos || entry.find(';', semi + 1) != std::string::npos)
        return false;
    double base = 0.0, increment = 0.0;
    if (!Decimal(std::string_view(entry).substr(0, semi), base) ||
        !Decimal(std::string_view(entry).substr(semi + 1), increment))
        return false;
    // The increment is counted from the first level on: "10;2" gives 12 at level 1 and 20 at level
    // 5. With single set, the same sum is done in float, whose rounding can differ from the double
    // result.
    if (single)
        value = static_cast<double>(static_cast<float>(base) +
                                    static_cast<float>(increment) * static_cast<float>(level));
    else
        value = base + increment * static_cast<double>(level);
    // Two finite numbers can still overflow together, as "1e308;1e308" does at level 9.
    return std::isfinite(value);
}
}

// Numbers are added behind those of earlier processes. On failure the ones already appended stay
// in the vector, so the caller has to discard them. A null process adds nothing and counts as
// success.
bool SkillDataParser::AddNumbers(Ref<ProcessData> process, int32_t level, std::vector<double>& numbers,
                                 std::string& error)
{
    if (!process)
        return true;
    if (level < 1)
        level = 1;
    const Entries e{process->get_varList()};
    bool ok = true;
    // Once an entry has been refused, later calls do nothing, so the error names the first bad
    // entry.
    const auto add = [&](int32_t k, bool single = false) {
        if (!ok)
            return;
        double value = 0.0;
        const std::string entry = e[k];
        if (AtLevel(entry, level, single, value))
        {
            numbers.push_back(value);
            return;
        }
        ok = false;
        error = "entry " + std::to_string(k) + " of a process of type " +
                std::to_string(static_cast<int32_t>(process->get_type())) + " is not a base and an increment: \"" +
                entry.substr(0, kQuotedEntry) + (entry.size() > kQuotedEntry ? "...\"" : "\"");
    };
    switch (process->get_type())
    {
    case PROC_TYPE::DAMAGE_FX:
    case PROC_TYPE::IGNORE_DEF_FX:
    case PROC_TYPE::REVIVE_FX:
    case PROC_TYPE::ENERGY_FIELD_FX:
    case PROC_TYPE::IGNORE_ENERGY_FIELD_FX:
    case PROC_TYPE::REDUCE_COMBO_COOLDOWN_FX: add(1); break;
    // The entries form four pairs, 0-1 to 6-7: the first of a pair tells whether it is in use, the
    // second holds the number. With entries 0 and 4 set, the numbers come from 1 and 5 and fill
    // two neighbouring placeholders.
    case PROC_TYPE::STATUS_FX:
    case PROC_TYPE::BUFF_FX:
    case PROC_TYPE::TAUNT_FX:
    case PROC_TYPE::STACK_FX:
    case PROC_TYPE::STATUS_RESISTANCE_FX:
        // A pair whose second entry is missing (a list too short for it) is refused
        // with the rest.
        for (int32_t pair = 0; pair < 8; pair += 2)
            if (e.Set(pair))
                add(pair + 1);
        break;
    case PROC_TYPE::HP_MP_ON_HIT_FX:
    // One number is always read here: with entry 0 empty, entry 1 must be valid or the process is
    // refused.
    case PROC_TYPE::HP_MP_ON_ATTACK_FX: add(e.Set(0) ? 0 : 1); break;
    // Gives at most one number, from the first entry set in the order 1, 4, 2, 5. With none of
    // them set it adds nothing and still succeeds, unlike the case above.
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
    // Other types have no number in the description, which is no error.
    default: break;
    }
    return ok;
}

// The template is text of the database: its placeholders are replaced as text, so a
// brace it holds otherwise is shown as written rather than read as a format.
std::string SkillDataParser::FillTemplate(std::string text, const std::vector<double>& numbers)
{
    if (numbers.empty() || numbers.size() > 5)
        return text;
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        const std::string token = "{" + std::to_string(i) + "}";
        // The format keeps up to two decimals: 12 stays "12" and 12.346 becomes "12.35".
        const std::string value = objrt::ToUtf8(objrt::fmt::ToString(numbers[i], u"0.##"));
        // A placeholder may occur several times. The search goes on behind the inserted value, and
        // placeholders beyond the last number stay in the text.
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}

void SkillDataParser::ctor(Ref<UnitSkillObject> skill, Ref<VantaEngine::GameObject> owner)
{
    System::Object::ctor();
    // Set before the early return, so a null skill gives an empty description and not a null one.
    m_returnValue = String::Empty();
    if (!skill)
        return;
    std::vector<double> numbers;
    std::string error;
    bool ok = true;
    // A missing manager, record or base data leaves the vector empty without an error, and the
    // template is then shown with its placeholders.
    Ref<UlviBase::MetaManager> manager = records::LoaderMetaManager(false);
    Ref<MUnitSkillData> record =
        manager ? manager->GetMetaObject(skill->m_skillId, String::NewUtf8("unit_skill_data")).As<MUnitSkillData>()
                : nullptr;
    Ref<SkillBaseData> base = record ? record->get_baseData() : nullptr;
    if (base && base->m_processDataList)
        for (int32_t i = 0; ok && i < base->m_processDataList->get_Count(); ++i)
            ok = AddNumbers(base->m_processDataList->get_Item(i), skill->m_skillLevel, numbers, error);
    if (!ok)
    {
        D::Error(String::NewUtf8("[ERROR]SkillDataParser: skill " + std::to_string(skill->m_skillId) + ": " + error),
                 false);
        // Numbers read before the refused entry are dropped too, so that FillTemplate returns the
        // template unchanged.
        numbers.clear();
    }
    Ref<String> text =
        LocalizationService::GetLocalizedText(objrt::fmt::Format("SKD_{0:00000}", objrt::Box(skill->m_skillId)), owner);
    const std::string templ = text ? objrt::ToUtf8(text) : std::string();
    m_returnValue = String::NewUtf8(FillTemplate(templ, numbers));
}

// The text must not be null. A text without a semicolon gives one part, an empty text gives one
// empty part, and "a;" gives "a" and "".
Ref<objrt::Array<Ref<String>>> SkillDataParser::SplitString(Ref<String> text)
{
    const std::u16string_view chars = text->View();
    // The parts are views into the characters of text, which the parameter keeps alive until the
    // strings are made.
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = chars.find(u';'); at != std::u16string_view::npos; at = chars.find(u';', start))
    {
        parts.push_back(chars.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(chars.substr(start));
    auto result = objrt::Array<Ref<String>>::New(static_cast<int32_t>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i)
        (*result)[static_cast<int32_t>(i)] = String::NewUtf16(parts[i].data(), static_cast<int32_t>(parts[i].size()));
    return result;
}
}

using namespace objrt::attrs;

// The strings are the names the runtime knows the members by, so renaming a C++ member does not
// rename them. AddNumbers and FillTemplate are not registered.
OBJRT_REGISTER(game::SkillDataParser, "", "SkillDataParser")
{
    using T = game::SkillDataParser;
    c.Field("m_returnValue", &T::m_returnValue, Private);
    c.Ctor(&T::ctor);
    c.Method("GetProcessedValue", &T::GetProcessedValue, Public);
    c.Method("SplitString", &T::SplitString, Public);
}
