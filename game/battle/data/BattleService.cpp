/*
 * Finds the battle's pools and cameras by walking from the stored manager object to its
 * components. Nothing found is kept, so a component added or replaced later shows up on the next
 * call. A broken link in the chain gives null, which callers must expect.
 */
#include "game/battle/data/BattleService.h"

#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/CameraHandler.h"

namespace game
{
using objrt::Ref;

Ref<BattlePrefabPool> BattleService::get_battlePrefabPool()
{
    if (!m_battleManager)
        return nullptr;
    return m_battleManager->GetComponent<BattlePrefabPool>();
}

Ref<NonLoopResourcePool> BattleService::get_resourcePool()
{
    if (!m_battleManager)
        return nullptr;
    return m_battleManager->GetComponent<NonLoopResourcePool>();
}

// The vibration component sits on the camera container, not on the manager, so three links can be
// missing: handler, container and component.
Ref<CameraVibration> BattleService::get_cameraVibrationControl()
{
    if (!m_battleManager)
        return nullptr;
    Ref<CameraHandler> cameras = m_battleManager->GetComponent<CameraHandler>();
    Ref<VantaEngine::GameObject> container = cameras ? cameras->get_cameraContainer() : nullptr;
    return container ? container->GetComponent<CameraVibration>() : nullptr;
}

// Returns the object that carries the 3D camera, not the Camera component itself.
Ref<VantaEngine::GameObject> BattleService::get_battleCamera()
{
    if (!m_battleManager)
        return nullptr;
    Ref<CameraHandler> cameras = m_battleManager->GetComponent<CameraHandler>();
    Ref<VantaEngine::Camera> camera = cameras ? cameras->get_camera3D() : nullptr;
    return camera ? camera->get_gameObject() : nullptr;
}
}

using namespace objrt::attrs;

// The looked-up properties have no setter; the manager and the HUD are the two values set from
// outside.
OBJRT_REGISTER(game::BattleService, "", "BattleService")
{
    using T = game::BattleService;
    c.Field("m_battleManager", &T::m_battleManager, Private);
    c.Field("m_battleUI", &T::m_battleUI, Private);
    c.Ctor(&T::ctor);
    c.Property("battleManager", &T::get_battleManager, &T::set_battleManager, Public);
    c.Property("battleUI", &T::get_battleUI, &T::set_battleUI, Public);
    c.Property("battlePrefabPool", &T::get_battlePrefabPool, nullptr, Public);
    c.Property("resourcePool", &T::get_resourcePool, nullptr, Public);
    c.Property("cameraVibrationControl", &T::get_cameraVibrationControl, nullptr, Public);
    c.Property("battleCamera", &T::get_battleCamera, nullptr, Public);
}
