#pragma once
// The handlers that fire heroic rushes by themselves: the quest battle's auto
// mode (on while the component is enabled; every player unit whose MP becomes
// full is handed to the running flow state) and the arena's (every unit of both
// teams, from the component's start).
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class BattleControl;
class BattleUnitHandler;

class PVEAutoBattleHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PVEAutoBattleHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<BattleControl> m_battleControl;
    objrt::Ref<BattleUnitHandler> m_unitHandler;
    // The handler subscribed to the MP event while enabled.
    objrt::Ref<UlviAction> m_onMPChanged;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnEnable();
    void OnDisable();
    // Every player unit, in list order.
    void tryTriggerHeroicRush();
    void tryTriggerHeroicRush(objrt::Ref<VantaEngine::GameObject> unit);
    void onMPChanged(Args param);
};

class PVPAutoBattleHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PVPAutoBattleHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<BattleControl> m_battleControl;
    objrt::Ref<BattleUnitHandler> m_unitHandler;
    objrt::Ref<UlviAction> m_onMPChanged;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnEnable();
    void OnDisable();
    // Every unit of both teams, once.
    void Start();
    void tryTriggerHeroicRush(objrt::Ref<VantaEngine::GameObject> unit);
    void onMPChanged(Args param);
};
}
