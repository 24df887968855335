#pragma once
// Master records: Combos and their damage tables (the records belong to no single table).
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MComboData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MComboData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
};

class MComboDamange : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MComboDamange, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
};
}
