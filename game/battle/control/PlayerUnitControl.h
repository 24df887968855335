#pragma once
// The unit controls of the two sides: a player's unit (quest and arena) and an
// enemy of a quest. Each names its friends and opponents from the unit
// handler's maps.
#include "game/battle/control/BattleUnitControl.h"

namespace game
{
class PlayerUnitControl : public BattleUnitControl
{
    OBJRT_CLASS(PlayerUnitControl, BattleUnitControl)

public:
    void ctor() { BattleUnitControl::ctor(); }
    // New lists in map order; only the units not knocked out when asked.
    objrt::Ref<Units> getAllFriendUnits(bool onlyAliveUnit) override;
    objrt::Ref<Units> getAllOpponents(bool onlyAliveUnit) override;

protected:
    objrt::Ref<Units> SideList(UNIT_SIDE side, bool onlyAliveUnit);
};

class PVEPlayerUnitControl : public PlayerUnitControl
{
    OBJRT_CLASS(PVEPlayerUnitControl, PlayerUnitControl)

public:
    void ctor() { PlayerUnitControl::ctor(); }
};

// In the arena both teams are player units: the side is read on every call.
class PVPUnitControl : public PlayerUnitControl
{
    OBJRT_CLASS(PVPUnitControl, PlayerUnitControl)

public:
    void ctor() { PlayerUnitControl::ctor(); }
    objrt::Ref<Units> getAllFriendUnits(bool onlyAliveUnit) override;
    objrt::Ref<Units> getAllOpponents(bool onlyAliveUnit) override;
};

class PVEMobUnitControl : public PlayerUnitControl
{
    OBJRT_CLASS(PVEMobUnitControl, PlayerUnitControl)

public:
    void ctor() { PlayerUnitControl::ctor(); }
    objrt::Ref<Units> getAllFriendUnits(bool onlyAliveUnit) override { return SideList(UNIT_SIDE::OPPONENT, onlyAliveUnit); }
    objrt::Ref<Units> getAllOpponents(bool onlyAliveUnit) override { return SideList(UNIT_SIDE::PLAYER, onlyAliveUnit); }
};
}
