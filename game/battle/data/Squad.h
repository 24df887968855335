#pragma once
// A squad as the squad screens edit it: per formation slot the owned unit's id
// (0 for an empty slot, -1 for the ally's slot) and the unit itself, the leader's
// id and the ally's slot index (-1 for none). Empty arrays stand for six empty
// slots.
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
    int32_t m_leadeId;
    int32_t m_allyPosIdx;
    objrt::Ref<Units> m_units;

    // An empty (or no) id array becomes six zero slots, an empty (or no) unit
    // array six empty slots; other arrays are kept as given.
    void ctor(objrt::Ref<Ids> unitIDs, int32_t leaderId, int32_t allyPosIdx, objrt::Ref<Units> units)
    {
        System::Object::ctor();
        m_unitIDs = unitIDs && unitIDs->Length() > 0 ? unitIDs : Ids::New(kSlots);
        m_leadeId = leaderId;
        m_allyPosIdx = allyPosIdx;
        m_units = units && units->Length() > 0 ? units : Units::New(kSlots);
    }

    objrt::Ref<Ids> get_unitIDs() { return m_unitIDs; }
    int32_t get_leaderId() { return m_leadeId; }
    void set_leaderId(int32_t value) { m_leadeId = value; }
    objrt::Ref<Units> get_units() { return m_units; }
    void set_units(objrt::Ref<Units> value) { m_units = value; }
    int32_t get_allyPosIdx() { return m_allyPosIdx; }
    void set_allyPosIdx(int32_t value) { m_allyPosIdx = value; }

    // Leader 0, every slot empty; the ally's slot index stays.
    void Clear();
    // The summed attack of the units in the slots, the ally's included.
    int32_t GetTotalAttack();
    // Some slot holds the id; slot values below 0 never match.
    bool ContainsID(int32_t id);
};
}
