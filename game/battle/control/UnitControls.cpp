#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PlayerUnitControl.h"
#include "game/battle/data/BattleUnitData.h"

namespace game
{
using objrt::Ref;
using VantaEngine::GameObject;

Ref<BattleUnitControl::Units> PlayerUnitControl::SideList(UNIT_SIDE side, bool onlyAliveUnit)
{
    Ref<Units> list = objrt::New<Units>();
    Ref<BattleUnitHandler> handler = m_unitHandler;
    if (!handler && m_battleManager)
        handler = m_battleManager->GetComponent<BattleUnitHandler>();
    Ref<BattleUnitHandler::UnitMap> map = handler ? handler->getUnitMap(side) : nullptr;
    if (!map)
        return list;
    for (auto entry : *map)
    {
        Ref<GameObject> unit = entry.value;
        if (!unit)
            continue;
        if (onlyAliveUnit)
        {
            Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>();
            if (control && control->isKO())
                continue;
        }
        list->Add(unit);
    }
    return list;
}

Ref<BattleUnitControl::Units> PlayerUnitControl::getAllFriendUnits(bool onlyAliveUnit)
{
    return SideList(UNIT_SIDE::PLAYER, onlyAliveUnit);
}

Ref<BattleUnitControl::Units> PlayerUnitControl::getAllOpponents(bool onlyAliveUnit)
{
    return SideList(UNIT_SIDE::OPPONENT, onlyAliveUnit);
}

static UNIT_SIDE SideOf(BattleUnitControl* control)
{
    Ref<BattleUnitData> data = control->GetComponent<BattleUnitData>();
    return data ? data->get_unitSide() : UNIT_SIDE::PLAYER;
}

Ref<BattleUnitControl::Units> PVPUnitControl::getAllFriendUnits(bool onlyAliveUnit)
{
    return SideList(SideOf(this), onlyAliveUnit);
}

Ref<BattleUnitControl::Units> PVPUnitControl::getAllOpponents(bool onlyAliveUnit)
{
    return SideList(SideOf(this) == UNIT_SIDE::PLAYER ? UNIT_SIDE::OPPONENT : UNIT_SIDE::PLAYER, onlyAliveUnit);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PlayerUnitControl, "", "PlayerUnitControl")
{
    using T = game::PlayerUnitControl;
    c.Ctor(&T::ctor);
    c.Method("getAllFriendUnits", &T::getAllFriendUnits, Public | Virtual);
    c.Method("getAllOpponents", &T::getAllOpponents, Public | Virtual);
}
OBJRT_REGISTER(game::PVEPlayerUnitControl, "", "PVEPlayerUnitControl")
{
    c.Ctor(&game::PVEPlayerUnitControl::ctor);
}
OBJRT_REGISTER(game::PVPUnitControl, "", "PVPUnitControl")
{
    using T = game::PVPUnitControl;
    c.Ctor(&T::ctor);
    c.Method("getAllFriendUnits", &T::getAllFriendUnits, Public | Virtual);
    c.Method("getAllOpponents", &T::getAllOpponents, Public | Virtual);
}
OBJRT_REGISTER(game::PVEMobUnitControl, "", "PVEMobUnitControl")
{
    using T = game::PVEMobUnitControl;
    c.Ctor(&T::ctor);
    c.Method("getAllFriendUnits", &T::getAllFriendUnits, Public | Virtual);
    c.Method("getAllOpponents", &T::getAllOpponents, Public | Virtual);
}
