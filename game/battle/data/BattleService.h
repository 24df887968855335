#pragma once
// The battle's shared context, a service: the battle manager object and HUD of
// the current battle, and the pools and cameras found on the manager on each
// request (a destroyed manager counts as missing).
#include "api/GameObject.h"
#include "game/base/Service.h"

namespace game
{
class BattleMenuHandler;
class BattlePrefabPool;
class NonLoopResourcePool;
class CameraVibration;

class BattleService : public UlviBase::CSingleton
{
    OBJRT_CLASS(BattleService, UlviBase::CSingleton)

public:
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<BattleMenuHandler> m_battleUI;

    void ctor() { UlviBase::CSingleton::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_battleManager() { return m_battleManager; }
    void set_battleManager(objrt::Ref<VantaEngine::GameObject> value) { m_battleManager = value; }
    objrt::Ref<BattleMenuHandler> get_battleUI() { return m_battleUI; }
    void set_battleUI(objrt::Ref<BattleMenuHandler> value) { m_battleUI = value; }
    objrt::Ref<BattlePrefabPool> get_battlePrefabPool();
    objrt::Ref<NonLoopResourcePool> get_resourcePool();
    objrt::Ref<CameraVibration> get_cameraVibrationControl();
    objrt::Ref<VantaEngine::GameObject> get_battleCamera();
};
}
