#pragma once
// Master records: Refresh costs of the elite dungeons and the arena shop (one record class for both tables).
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MRefreshCostData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MRefreshCostData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("elite_refresh_cost"); }
};
}
