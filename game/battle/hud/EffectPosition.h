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
    Unit_Relate_Pos_Type m_effectRelativePosition;

    // An effect sits at the unit's waist unless its prefab says otherwise.
    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_effectRelativePosition = Unit_Relate_Pos_Type::WAIST;
    }
    Unit_Relate_Pos_Type get_effectRelativePosType() { return m_effectRelativePosition; }
    void set_effectRelativePosType(Unit_Relate_Pos_Type value) { m_effectRelativePosition = value; }
};
}
