#pragma once
// The description of a unit's skill as the player reads it: the localized template of
// the skill ("SKD_" and the skill id in five digits) with the skill's numbers at the
// unit's skill level in place of {0} to {4}. The numbers come from the processes of
// the skill's "unit_skill_data" record, each parameter a base and an increment per
// level ("base;increment").
#include "api/GameObject.h"
#include "objrt/prelude.h"

namespace game
{
class UnitSkillObject;

class SkillDataParser : public System::Object
{
    OBJRT_CLASS(SkillDataParser, System::Object)

public:
    objrt::Ref<System::String> m_returnValue;

    // Builds the description at once.
    void ctor(objrt::Ref<UnitSkillObject> skill, objrt::Ref<VantaEngine::GameObject> owner);
    objrt::Ref<System::String> GetProcessedValue() { return m_returnValue; }
};
}
