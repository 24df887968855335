#include "runtime/physics2d/Physics2DWorld.h"

#include "runtime/core/math/Vector.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/TimeManager.h"

namespace
{
Physics2DGlobals g_Physics2D;

Vector2f CurrentGravity()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    return settings ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
}

void CreateWorld()
{
    g_Physics2D.world = CreateBox2DWorld(CurrentGravity());
    g_Physics2D.groundBody = CreateBox2DGroundBody(g_Physics2D.world);
}

void DestroyWorld()
{
    DestroyBox2DWorld(g_Physics2D.world);
    g_Physics2D.world = nullptr;
    g_Physics2D.groundBody = nullptr;
}

void FixedStepHook()
{
    if (g_Physics2D.manager)
        g_Physics2D.manager->FixedStep();
}

void AfterFixedStepsHook()
{
    if (g_Physics2D.manager)
        g_Physics2D.manager->InterpolatePoses();
}

void DoNothing()
{
}

void RegisterPhysics2DModule()
{
    RegisterOptionalModule(OptionalModuleEntry{&RegisterPhysics2DClasses, &DoNothing});
}
}

void Physics2DManager::FixedStep()
{
    if (!g_Physics2D.world)
        return;
    TimeManager* time = GetTimeManager();
    const float step = time ? time->GetFixedDeltaTime() : 0.02f;
    Physics2DSettings* settings = GetPhysics2DSettings();
    const int velocityIterations = settings ? settings->GetVelocityIterations() : 8;
    const int positionIterations = settings ? settings->GetPositionIterations() : 3;
    StepBox2DWorld(g_Physics2D.world, step, velocityIterations, positionIterations);
    ++m_FixedStepCount;
    m_TransformMessagesEnabled = false;
    for (const std::vector<Rigidbody2D*>& list : m_DepthLists)
        for (Rigidbody2D* rigidbody : list)
            if (!rigidbody->IsSleeping())
                rigidbody->WritePoseToTransform();
    m_TransformMessagesEnabled = true;
}

void Physics2DManager::AddRigidbody(Rigidbody2D* rigidbody)
{
    m_DepthLists[rigidbody->GetDepth()].push_back(rigidbody);
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D* rigidbody)
{
    std::vector<Rigidbody2D*>& list = m_DepthLists[rigidbody->GetDepth()];
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == rigidbody)
        {
            list.erase(it);
            return;
        }
}

void Physics2DManager::InterpolatePoses()
{
}

Physics2DManager* GetPhysics2DManager()
{
    return g_Physics2D.manager;
}

b2World* GetPhysics2DWorld()
{
    return g_Physics2D.world;
}

b2Body* GetPhysics2DGroundBody()
{
    return g_Physics2D.groundBody;
}

void StartPhysics2DModule()
{
    if (g_Physics2D.manager)
        return;
    g_Physics2D.manager = new Physics2DManager();
    SetIPhysics2D(g_Physics2D.manager);
    CreateWorld();
    GetEngineCallbackTable()[kLevelObjectsDestroyedCallbacks].Add(&ResetPhysics2DWorldIfEmpty);
    GetPlayerLoopHooks()[kHookFixedPhysics2D] = &FixedStepHook;
    GetPlayerLoopHooks()[kHookPhysics2DAfterFixedSteps] = &AfterFixedStepsHook;
}

void StopPhysics2DModule()
{
    if (!g_Physics2D.manager)
        return;
    GetEngineCallbackTable()[kLevelObjectsDestroyedCallbacks].Remove(&ResetPhysics2DWorldIfEmpty);
    if (GetPlayerLoopHooks()[kHookFixedPhysics2D] == &FixedStepHook)
        GetPlayerLoopHooks()[kHookFixedPhysics2D] = nullptr;
    if (GetPlayerLoopHooks()[kHookPhysics2DAfterFixedSteps] == &AfterFixedStepsHook)
        GetPlayerLoopHooks()[kHookPhysics2DAfterFixedSteps] = nullptr;
    DestroyWorld();
    SetIPhysics2D(nullptr);
    delete g_Physics2D.manager;
    g_Physics2D.manager = nullptr;
}

void ResetPhysics2DWorldIfEmpty()
{
    b2World* world = g_Physics2D.world;
    if (!world)
        return;
    if (GetBox2DBodyCount(world) != 1 || GetBox2DJointCount(world) != 0 ||
        GetBox2DFixtureCount(g_Physics2D.groundBody) != 0 || HasBox2DJoints(g_Physics2D.groundBody))
        return;
    DestroyWorld();
    CreateWorld();
}

void InstallPhysics2DModule()
{
    SetOptionalModuleRegistration(kPhysics2DModule, &RegisterPhysics2DModule);
}
