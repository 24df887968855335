/*
 * Builds a small battle scene once per test and gives the tests a way to step it and read its log.
 * SetUp runs the base fixture first, then makes the battle manager with its pools, hangs three
 * cameras on one container, and hands the objects to a CameraHandler. It ends by registering the
 * manager with the battle service, so code that asks the service gets the same objects the
 * fixture's fields hold. UseFrames sets the frame length that Frame and, through it,
 * FramesUntilDone use.
 */
#pragma once
// The battle effects' tests: a running player on the virtual clock with a battle
// manager carrying the cameras (dynamic, static, their container with its shake
// control, the speed-line camera), a task pool and the battle's pools.
#include "game/battle/tasks/TasksTestSupport.h"

#include "api/Camera.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/CameraVibration.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/tween/HashTween.h"
#include "runtime/player/TimeManager.h"
#include "runtime/scripting/RiziScript.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <memory>
#include <string>

namespace game_test
{
class EffectsFixture : public TasksFixture
{
protected:
    using GO = objrt::Ref<VantaEngine::GameObject>;

    void SetUp() override
    {
        TasksFixture::SetUp();
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        // Comes before the Get<BattleService> at the end of SetUp, so the manager is stored in the
        // services this call sets up.
        UlviBase::Service::Init();
        // Tweens add their component by class name.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
        m_manager = Unit("BattleManager", VantaEngine::Vector3::get_zero());
        m_pool = m_manager->AddComponent<game::TaskPool>();
        m_manager->AddComponent<game::NonLoopResourcePool>();
        m_prefabs = m_manager->AddComponent<game::BattlePrefabPool>();
        m_container = Unit("CameraContainer", VantaEngine::Vector3(0.0f, 0.0f, -10.0f));
        m_vibration = m_container->AddComponent<game::CameraVibration>();
        m_dynamic = Unit("DynamicCamera", VantaEngine::Vector3::get_zero());
        m_dynamic->AddComponent<VantaEngine::Camera>();
        m_static = Unit("StaticCamera", VantaEngine::Vector3::get_zero());
        m_static->AddComponent<VantaEngine::Camera>()->set_cullingMask(0x3ff);
        m_speedLine = Unit("SpeedLineCamera", VantaEngine::Vector3::get_zero());
        m_speedLine->AddComponent<VantaEngine::Camera>();
        // With false the cameras keep their local pose, so being made at the origin they end up at
        // the container's place, z -10.
        for (const GO& camera : {m_dynamic, m_static, m_speedLine})
            camera->get_transform()->SetParent(m_container->get_transform(), false);
        m_cameras = m_manager->AddComponent<game::CameraHandler>();
        m_cameras->m_dynamicCamera = m_dynamic;
        m_cameras->m_staticCamera = m_static;
        m_cameras->m_cameraContainer = m_container;
        m_cameras->m_speedLineCamera = m_speedLine;
        UlviBase::Service::Get<game::BattleService>()->set_battleManager(m_manager);
    }
    void TearDown() override
    {
        // The capture ends before the base fixture takes the scene down, so messages from that are
        // not counted.
        m_log.reset();
        TasksFixture::TearDown();
    }
    // Frames of `refreshes` sixtieths of a second, the fixed step as long.
    void UseFrames(uint64_t refreshes)
    {
        m_refreshes = refreshes;
        // With 15 refreshes both steps are 15 / 60 = 0.25 s. SetUp does not call this, so until a
        // test does, the fixed step stays as the player has it.
        m_Player->time->SetFixedDeltaTime(static_cast<float>(refreshes) / 60.0f);
    }
    void Frame() { Frames(1, m_refreshes); }
    int FramesUntilDone(const objrt::Ref<UlviBase::Task>& task, int limit = 400)
    {
        // Running is checked before each frame: a task already over gives 0, and one that never
        // ends gives the limit.
        int frames = 0;
        while (task->get_Running() && frames < limit)
        {
            Frame();
            ++frames;
        }
        return frames;
    }
    int Logged(const std::string& text) const
    {
        // Counts messages, not occurrences: a message holding the text twice adds one.
        int count = 0;
        for (const auto& message : m_log->Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }
    static bool Near(VantaEngine::Vector3 a, VantaEngine::Vector3 b, float eps = 1e-4f)
    {
        return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    uint64_t m_refreshes = 15;
    GO m_manager, m_container, m_dynamic, m_static, m_speedLine;
    objrt::Ref<game::TaskPool> m_pool;
    objrt::Ref<game::BattlePrefabPool> m_prefabs;
    objrt::Ref<game::CameraVibration> m_vibration;
    objrt::Ref<game::CameraHandler> m_cameras;
};
}
