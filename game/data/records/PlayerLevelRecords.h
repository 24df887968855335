#pragma once
// Master records: Player levels, level rewards and daily login rewards.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MPlayerLevel : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MPlayerLevel, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("player_xp"); }
};

class MLevelReward : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MLevelReward, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("level_rewards"); }
};

class MDailyLoginReward : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MDailyLoginReward, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("daily_login_thirty_day"); }
};

class MPlayerExp : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MPlayerExp, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("player_xp_data"); }
};
}
