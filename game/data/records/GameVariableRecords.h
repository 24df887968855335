#pragma once
// Master records: Tunable game variables ("game_variables": a value text under a
// fixed id, parsed by whoever reads it) and the global downloadable asset
// ("dlc_global_assets").
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
class MGlobal : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MGlobal, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override { return UlviBase::MBaseObject::ToDict(); }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override { UlviBase::MBaseObject::FromDict(info); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("dlc_global_assets"); }
    // The global asset ("g") with its version for this device; empty (never
    // null) without an asset name.
    objrt::Ref<UlviBase::ResourceVersions> GetResourceListAndVersions() override { return ResourceListFor({"g"}); }
};

#define MORVA_MCUSTOMVARIABLE_FIELDS(F, N) F(objrt::Ref<System::String>, v, "v", Value)

MORVA_SIMPLE_RECORD(MCustomVariable, MORVA_MCUSTOMVARIABLE_FIELDS, "game_variables")
}
