#pragma once
// Master records: Recipes.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MRecipe : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MRecipe, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("recipe_list"); }
};

class MItemRecipe : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MItemRecipe, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("recipe_list_data"); }
};
}
