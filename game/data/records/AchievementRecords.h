#pragma once
// Master records: Achievements.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MAchievementData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MAchievementData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("achievement"); }
};
}
