#pragma once
// Master records: Tunable game variables and global assets.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MGlobal : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MGlobal, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("dlc_global_assets"); }
};

class MCustomVariable : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MCustomVariable, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("game_variables"); }
};
}
