#pragma once
// Temporary: the carrier of pushed tables until the game's master-data manager
// lands; it keeps the pushed dictionary as it came.
#include "game/base/Records.h"

namespace game
{
class PushedTablesStandIn : public UlviBase::MetaManager
{
    OBJRT_CLASS(PushedTablesStandIn, UlviBase::MetaManager)

public:
    objrt::Ref<UlviBase::Dict> pushed;
    void ctor() { UlviBase::MetaManager::ctor(); }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override { pushed = info->GetDictionaryInfo(); }
};
}
