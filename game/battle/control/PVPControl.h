#pragma once
// The arena battle's controller: its first flow state, the time-out and the result.
#include "game/battle/control/BattleControl.h"

namespace game
{
class PVPControl : public BattleControl
{
    OBJRT_CLASS(PVPControl, BattleControl)

public:
    void ctor() { BattleControl::ctor(); }
};
}
