#pragma once
// A squad as battle takes it: the unit ids by formation slot, the leader's id, the
// ally and the units themselves. Six slots stand for an empty formation.
#include "game/data/player/WaveData.h"
#include "objrt/array.h"
#include "objrt/register.h"

namespace game
{
class Squad : public System::Object
{
    OBJRT_CLASS(Squad, System::Object)

public:
    static constexpr int32_t kSlots = 6;
    using Ids = objrt::Array<int32_t>;
    using Units = objrt::Array<objrt::Ref<Unit>>;

    objrt::Ref<Ids> m_unitIDs;
    uint32_t m_leaderID;
    objrt::Ref<SocialPlayer> m_ally;
    objrt::Ref<Units> m_units;
    int32_t m_allyPosition;

    // An empty (or no) id array becomes six zero slots, an empty (or no) unit
    // array six empty slots; the ally has no position yet.
    void ctor(objrt::Ref<Ids> unitIDs, uint32_t leaderId, objrt::Ref<SocialPlayer> ally, objrt::Ref<Units> units)
    {
        System::Object::ctor();
        m_unitIDs = unitIDs && unitIDs->Length() > 0 ? unitIDs : Ids::New(kSlots);
        m_leaderID = leaderId;
        m_ally = ally;
        m_units = units && units->Length() > 0 ? units : Units::New(kSlots);
        m_allyPosition = -1;
    }
};
}
