#pragma once
// The reading the skill processes share: an entry "base;increment" of a
// process's variables and its worth at a skill level (flat or as a percentage),
// whether a process has variables at all, and the unit control that hosts a
// process's tasks.
#include "game/base/D.h"
#include "game/base/Task.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "objrt/fmt.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace game::ProcessParams
{
// A plain decimal number (an optional sign, digits with at most one point, nothing
// else) read as the general number parser reads it: its digits to a double, that
// to a float. False for anything else (blanks, group separators, exponents, words,
// long texts), which the general parser then decides; `value` is left alone.
inline bool ReadPlainNumber(std::u16string_view text, float& value)
{
    char digits[32];
    std::size_t length = 0;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    bool point = false;
    bool anyDigit = false;
    for (; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9')
            anyDigit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
        if (length == sizeof digits)
            return false;
        digits[length++] = static_cast<char>(c);
    }
    if (!anyDigit)
        return false;
    double parsed = 0.0;
    const std::from_chars_result read = std::from_chars(digits, digits + length, parsed);
    if (read.ec != std::errc() || read.ptr != digits + length)
        return false;
    const float single = static_cast<float>(negative ? -parsed : parsed);
    if (std::isinf(single))
        return false;
    value = single;
    return true;
}

// Entry `text` as exactly two plain numbers "a;b"; false (nothing written) for
// any other text, which the general split and parse then decide.
inline bool ReadPlainPair(const objrt::Ref<System::String>& text, float& base, float& increment)
{
    if (!text)
        return false;
    const std::u16string_view view = text->View();
    const std::size_t separator = view.find(u';');
    if (separator == std::u16string_view::npos || view.find(u';', separator + 1) != std::u16string_view::npos)
        return false;
    float first = 0.0f;
    float second = 0.0f;
    if (!ReadPlainNumber(view.substr(0, separator), first) || !ReadPlainNumber(view.substr(separator + 1), second))
        return false;
    base = first;
    increment = second;
    return true;
}

// Entry `text` as two numbers. Anything but two parts is false; two parts that
// are not both numbers are false too, with a warning naming `process` when one
// is given.
inline bool ReadPair(const objrt::Ref<System::String>& text, const char* process, float& base, float& increment)
{
    // Skill variables are nearly always two plain numbers: read without splitting.
    if (ReadPlainPair(text, base, increment))
        return true;
    objrt::Ref<MorvaUtility::Texts> parts = MorvaUtility::splitParam(text);
    if (!parts || parts->Length() != 2)
        return false;
    if (!objrt::fmt::TryParseSingle((*parts)[0], base) || !objrt::fmt::TryParseSingle((*parts)[1], increment))
    {
        if (process)
            D::Warn(System::String::NewUtf8(std::string("[ERROR]") + process + "->parseData: invalid value " +
                                            objrt::ToUtf8(text)),
                    false);
        return false;
    }
    return true;
}

// The entry's worth at `level`, base + increment × level (Flat) or the same in
// hundredths (Percent); false, `value` left alone, where ReadPair is false.
inline bool Flat(const objrt::Ref<System::String>& text, const char* process, float level, float& value)
{
    float base = 0.0f;
    float increment = 0.0f;
    if (!ReadPair(text, process, base, increment))
        return false;
    value = base + increment * level;
    return true;
}

inline bool Percent(const objrt::Ref<System::String>& text, const char* process, float level, float& value)
{
    float base = 0.0f;
    float increment = 0.0f;
    if (!ReadPair(text, process, base, increment))
        return false;
    value = base / 100.0f + increment * level / 100.0f;
    return true;
}

inline bool HasVariables(const objrt::Ref<ProcessData>& data)
{
    return data && data->get_varList() && data->get_varList()->get_Count() > 0;
}

// The owner's unit control, which runs the process's tasks (none without an owner).
inline UlviBase::Task::Host ControlOf(const objrt::Ref<VantaEngine::GameObject>& owner)
{
    return owner ? objrt::Ref<VantaEngine::RiziBehaviour>(owner->GetComponent<BattleUnitControl>()) : nullptr;
}
} // namespace game::ProcessParams
