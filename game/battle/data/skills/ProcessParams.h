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

#include <string>

namespace game::ProcessParams
{
// Entry `text` as two numbers. Anything but two parts is false; two parts that
// are not both numbers are false too, with a warning naming `process` when one
// is given.
inline bool ReadPair(const objrt::Ref<System::String>& text, const char* process, float& base, float& increment)
{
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
