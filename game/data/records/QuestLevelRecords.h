#pragma once
// Master records: Quest levels.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MLevelStats : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MLevelStats, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("level_stats"); }
};
}
