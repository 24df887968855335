#pragma once
// The quest battle's controller: its first flow state, and the HUD's input passed
// on to the running state.
#include "game/battle/control/BattleControl.h"

namespace game
{
class PVEControl : public BattleControl
{
    OBJRT_CLASS(PVEControl, BattleControl)

public:
    void ctor() { BattleControl::ctor(); }
};
}
