#pragma once
// The description of a unit's skill as the player reads it: the localized template of
// the skill ("SKD_" and the skill id in five digits) with the skill's numbers at the
// unit's skill level in place of {0} to {4}. The numbers come from the processes of
// the skill's "unit_skill_data" record, each parameter a base and an increment per
// level ("base;increment"). An entry the description reads that is not two numbers
// separated by a semicolon is refused: the error is logged and the template is shown
// unfilled.
#include "api/GameObject.h"
#include "objrt/prelude.h"

#include <string>
#include <vector>

namespace game
{
class ProcessData;
class UnitSkillObject;

class SkillDataParser : public System::Object
{
    OBJRT_CLASS(SkillDataParser, System::Object)

public:
    objrt::Ref<System::String> m_returnValue;

    // Builds the description at once.
    void ctor(objrt::Ref<UnitSkillObject> skill, objrt::Ref<VantaEngine::GameObject> owner);
    objrt::Ref<System::String> GetProcessedValue() { return m_returnValue; }

    // Appends the numbers the process's type names, at the level (below 1 counts as 1).
    // False, with the reason, when an entry it reads is not a base and an increment.
    static bool AddNumbers(objrt::Ref<ProcessData> process, int32_t level, std::vector<double>& numbers,
                           std::string& error);
    // The template with {0} ... {n-1} replaced by the numbers ("0.##"), for 1 to 5
    // numbers; the template unchanged for none or more than five.
    static std::string FillTemplate(std::string text, const std::vector<double>& numbers);
    // The text's parts between semicolons, empty parts kept ("a;;b" gives "a", "", "b").
    static objrt::Ref<objrt::Array<objrt::Ref<System::String>>> SplitString(objrt::Ref<System::String> text);
};
}
