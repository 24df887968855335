#pragma once
// Where an effect prefab sits relative to a unit: at its head, waist or feet.
#include "api/Behaviours.h"

namespace game
{
enum class Unit_Relate_Pos_Type : int32_t
{
    HEAD = 0,
    WAIST = 1,
    FEET = 2,
};

class EffectPosition : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EffectPosition, VantaEngine::RiziBehaviour)

public:
    Unit_Relate_Pos_Type m_effectRelativePosType;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    Unit_Relate_Pos_Type get_effectRelativePosType() { return m_effectRelativePosType; }
    void set_effectRelativePosType(Unit_Relate_Pos_Type value) { m_effectRelativePosType = value; }
};
}
