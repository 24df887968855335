#pragma once
// The reading the skill processes share: an entry "base;increment" of a
// process's variables and its worth at a skill level (flat or as a percentage),
// whether a process has variables at all, and the unit control that hosts a
// process's tasks.
#include "game/base/Task.h"
#include "game/battle/data/skills/SkillProcess.h"

namespace game::ProcessParams
{
// Entry `text` as two numbers. Anything but two parts is false; two parts that
// are not both numbers are false too, with a warning naming `process` when one
// is given.
bool ReadPair(const objrt::Ref<System::String>& text, const char* process, float& base, float& increment);

// The entry's worth at `level`, base + increment × level (Flat) or the same in
// hundredths (Percent); false, `value` left alone, where ReadPair is false.
bool Flat(const objrt::Ref<System::String>& text, const char* process, float level, float& value);
bool Percent(const objrt::Ref<System::String>& text, const char* process, float level, float& value);

bool HasVariables(const objrt::Ref<ProcessData>& data);

// The owner's unit control, which runs the process's tasks (none without an owner).
UlviBase::Task::Host ControlOf(const objrt::Ref<VantaEngine::GameObject>& owner);
}
