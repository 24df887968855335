#include "game/battle/formulas/SkillDataParser.h"

#include "game/content/LocalizationService.h"
#include "game/screens/units/UnitSkillObject.h"
#include "objrt/box.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;

void SkillDataParser::ctor(Ref<UnitSkillObject> skill, Ref<VantaEngine::GameObject> owner)
{
    System::Object::ctor();
    m_returnValue = String::Empty();
    if (!skill)
        return;
    Ref<String> key = objrt::fmt::Format("SKD_{0:00000}", objrt::Box(skill->m_skillId));
    Ref<String> text = LocalizationService::GetLocalizedText(key, owner);
    m_returnValue = text ? text : String::Empty();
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
