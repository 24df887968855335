/*
 * Works out what a skill variable such as "10;2" is worth at a skill level. ReadPair splits the
 * text and parses both halves, and Flat and Percent combine them with the level. HasVariables and
 * ControlOf answer two questions about a process: whether it has data to parse and which control
 * hosts its tasks.
 */
#include "game/battle/data/skills/ProcessParams.h"

#include "game/base/D.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/MorvaUtility.h"
#include "objrt/fmt.h"

#include <string>

namespace game::ProcessParams
{
using objrt::Ref;
using System::String;

bool ReadPair(const Ref<String>& text, const char* process, float& base, float& increment)
{
    Ref<MorvaUtility::Texts> parts = MorvaUtility::splitParam(text);
    if (!parts || parts->Length() != 2)
        return false;
    // The first number may already be stored when the second fails, so Flat and Percent pass
    // locals and leave `value` untouched.
    if (!objrt::fmt::TryParseSingle((*parts)[0], base) || !objrt::fmt::TryParseSingle((*parts)[1], increment))
    {
        if (process)
            D::Warn(String::NewUtf8(std::string("[ERROR]") + process + "->parseData: invalid value " +
                                    objrt::ToUtf8(text)),
                    false);
        return false;
    }
    return true;
}

bool Flat(const Ref<String>& text, const char* process, float level, float& value)
{
    float base = 0.0f;
    float increment = 0.0f;
    if (!ReadPair(text, process, base, increment))
        return false;
    value = base + increment * level;
    return true;
}

bool Percent(const Ref<String>& text, const char* process, float level, float& value)
{
    float base = 0.0f;
    float increment = 0.0f;
    if (!ReadPair(text, process, base, increment))
        return false;
    // "10;2" at level 5 gives 0.1 + 0.1 = 0.2.
    value = base / 100.0f + increment * level / 100.0f;
    return true;
}

bool HasVariables(const Ref<ProcessData>& data)
{
    return data && data->get_varList() && data->get_varList()->get_Count() > 0;
}

UlviBase::Task::Host ControlOf(const Ref<VantaEngine::GameObject>& owner)
{
    return owner ? Ref<VantaEngine::RiziBehaviour>(owner->GetComponent<BattleUnitControl>()) : nullptr;
}
}
