#pragma once
// Master records: Loading screens and story dialogs.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MLoadingScreenData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MLoadingScreenData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("loading_screen_data"); }
};

class MStoryTellingData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MStoryTellingData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("npc_dialog"); }
};
}
