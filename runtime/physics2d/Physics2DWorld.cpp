/*
 * Holds the one 2D physics world of the process and drives it from the player loop.
 * StartPhysics2DModule makes the manager and the world and installs two hooks. The first steps the
 * world, writes body poses to transforms and then reports contacts; the second writes blended
 * poses for display between steps. World, ground body and manager sit in g_Physics2D, and the
 * contact listener is a separate static object that outlives each world. Both pose writers switch
 * off transform messages while they work and must switch them on again.
 */
#include "runtime/physics2d/Physics2DWorld.h"

#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Object.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/CollisionListener2D.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/PlayerLoop.h"

#include <utility>
#include "runtime/player/TimeManager.h"

#include <algorithm>
#include <cmath>

bool ShouldCollide2D(b2Fixture* a, b2Fixture* b);

namespace
{
Physics2DGlobals g_Physics2D;
// Serves each world in turn: DestroyWorld empties it but does not replace it, so a pointer from
// GetPhysics2DContactListener stays valid when the world is rebuilt.
CollisionListener2D g_Listener;
// Goes up with each world made and is not set back when the module stops. A new world may get the
// address of an old one, so compare this number, not the pointer, to tell them apart.
int g_WorldGeneration = 0;

void BeginContact(b2Contact* contact, b2Fixture* a, b2Fixture* b)
{
    g_Listener.BeginContact(contact, a, b);
}
void EndContact(b2Contact* contact, b2Fixture* a, b2Fixture* b)
{
    g_Listener.EndContact(contact, a, b);
}
void PreSolve(b2Contact* contact, b2Fixture* a, b2Fixture* b)
{
    g_Listener.PreSolve(contact, a, b);
}

// Without settings in their slot the world gets the same gravity as the settings' default. The
// value is read when a world is made; a later change has to go through
// Physics2DSettings::ApplyGravity.
Vector2f CurrentGravity()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    return settings ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
}

// Overwrites the world pointer without freeing anything, so an existing world must go through
// DestroyWorld first.
void CreateWorld()
{
    g_Physics2D.world = CreateBox2DWorld(CurrentGravity());
    ++g_WorldGeneration;
    g_Physics2D.groundBody = CreateBox2DGroundBody(g_Physics2D.world);
    g_Physics2D.listener = &g_Listener;
    Box2DContactEvents events;
    events.shouldCollide = &ShouldCollide2D;
    events.begin = &BeginContact;
    events.end = &EndContact;
    events.preSolve = &PreSolve;
    InstallBox2DContactEvents(g_Physics2D.world, events);
}

void DestroyWorld()
{
    DestroyBox2DWorld(g_Physics2D.world);
    // Cleared after the world is gone, so that records added during the teardown are dropped too.
    g_Listener.Clear();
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

// The bits are grouped by message, one per class: with 100 classes, class 62 and message 3 give
// bit 362, which is bit 10 of word 11. Enabling sets the bit only if the class has a native
// handler, so switching off and on again cannot subscribe a class that has none. Numbers out of
// range and a null table are ignored.
void SetMessageHandlerEnabled(MessageHandlerTable* table, int classID, int messageID, bool enabled)
{
    if (!table || classID < 0 || classID >= table->classCount || messageID < 0 || messageID >= table->messageCount)
        return;
    const unsigned bit = static_cast<unsigned>(classID) + static_cast<unsigned>(messageID) * table->classCount;
    if (bit >= table->receiveBits.size() * 32u)
        return;
    const uint32_t mask = 1u << (bit & 31);
    if (enabled && table->classTables[classID].HasNativeHandler(messageID))
        table->receiveBits[bit >> 5] |= mask;
    else if (!enabled)
        table->receiveBits[bit >> 5] &= ~mask;
}

Physics2DManager::Physics2DManager()
{
    // The list is gathered once, here, so the collider classes must be registered before the
    // manager is made.
    Object::CollectDerivedClassIDs(Collider2D::kClassID, m_ColliderClassIDs, true);
}

// Works on whole classes, not on single colliders: while it is off, no collider of the listed
// classes gets the message natively.
void Physics2DManager::SetColliderTransformMessages(bool enabled)
{
    MessageHandlerTable* table = GetMessageHandlerTable();
    for (int classID : m_ColliderClassIDs)
        SetMessageHandlerEnabled(table, classID, kOnTransformChanged.messageID, enabled);
    m_TransformMessagesEnabled = enabled;
}

void Physics2DManager::FixedStep()
{
    if (!g_Physics2D.world)
        return;
    // Must run before the step: the pose saved here is the start of the blend in InterpolatePoses.
    // A body whose interpolation was turned off loses its saved pose, and InterpolatePoses then
    // skips it.
    for (Rigidbody2D* rigidbody : m_InterpolationList)
        if (rigidbody->IsBodyActive())
        {
            if (rigidbody->GetInterpolate() != 0)
                rigidbody->SavePreviousPose();
            else
                rigidbody->ClearPreviousPose();
        }
    TimeManager* time = GetTimeManager();
    const float step = time ? time->GetFixedDeltaTime() : 0.02f;
    Physics2DSettings* settings = GetPhysics2DSettings();
    const int velocityIterations = settings ? settings->GetVelocityIterations() : 8;
    const int positionIterations = settings ? settings->GetPositionIterations() : 3;
    StepBox2DWorld(g_Physics2D.world, step, velocityIterations, positionIterations);
    ++m_FixedStepCount;
    // The poses written below come from the bodies themselves, so the colliders must not take them
    // for moves made from outside.
    SetColliderTransformMessages(false);
    // The interpolation list is rebuilt in the loop below, and only after a rigid body was added
    // or removed; otherwise the list of the last step stands.
    if (m_ListsChanged)
        m_InterpolationList.clear();
    // Lower depths come first, so a body nested under another gets its own pose after the upper
    // one has moved.
    for (const std::vector<Rigidbody2D*>& list : m_DepthLists)
        for (size_t i = 0; i < list.size(); ++i)
        {
            Rigidbody2D* rigidbody = list[i];
            if (!rigidbody->IsBodyActive())
                continue;
            // Comes before the sleep test, so sleeping bodies get it as well.
            rigidbody->ApplyPendingAngularVelocity();
            if (m_ListsChanged && rigidbody->GetInterpolate() != 0)
                m_InterpolationList.push_back(rigidbody);
            if (!rigidbody->IsSleeping())
                rigidbody->WriteStepPoseToTransform();
        }
    m_ListsChanged = false;
    SetColliderTransformMessages(true);
    // Objects must not be destroyed at once while the listener walks its contacts. The former
    // value is put back, not 0, so a ban set by a caller stays in force.
    const uint8_t forbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(1);
    g_Listener.ReportContacts();
    SetImmediateDestroyForbidden(forbidden);
}

void Physics2DManager::AddRigidbody(Rigidbody2D* rigidbody)
{
    // Out of the list it is in, if any, then onto the end of the list of its depth now;
    // its interpolation record stays where it is.
    std::vector<Rigidbody2D*>& listed = m_DepthLists[rigidbody->GetDepth()];
    auto it = std::find(listed.begin(), listed.end(), rigidbody);
    if (it != listed.end())
        listed.erase(it);
    // The depth may change only after the search above, which needs the old value to find the
    // right list. A body going from depth 1 to 3 leaves list 1 and joins the end of list 3; adding
    // it twice still lists it once.
    rigidbody->m_Depth = rigidbody->ComputeDepth();
    m_DepthLists[rigidbody->GetDepth()].push_back(rigidbody);
    m_ListsChanged = true;
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D* rigidbody)
{
    std::vector<Rigidbody2D*>& list = m_DepthLists[rigidbody->GetDepth()];
    auto it = std::find(list.begin(), list.end(), rigidbody);
    if (it != list.end())
        list.erase(it);
    // A body gone from the lists is never interpolated again, not even until the next step.
    auto listed = std::find(m_InterpolationList.begin(), m_InterpolationList.end(), rigidbody);
    if (listed != m_InterpolationList.end())
        m_InterpolationList.erase(listed);
    // Set even if the body was in no list; the cost is one rebuild at the next step.
    m_ListsChanged = true;
}

void Physics2DManager::InterpolatePoses()
{
    if (m_InterpolationList.empty())
        return;
    TimeManager* time = GetTimeManager();
    if (!time)
        return;
    // Neither the colliders nor the rigid bodies hear the poses written here: a frame's
    // shown pose never moves a body; a child body follows its parent at the fixed step.
    SetColliderTransformMessages(false);
    MessageHandlerTable* table = GetMessageHandlerTable();
    SetMessageHandlerEnabled(table, Rigidbody2D::kClassID, kOnTransformChanged.messageID, false);
    const float step = time->GetFixedDeltaTime();
    // Time since the last fixed step. With a step of 0.02 and 0.005 elapsed, t is 0.25; a step of
    // zero gives 1, which shows the target pose.
    const float elapsed = static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedClock().time);
    float t = step > 0.0f ? elapsed / step : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    for (size_t i = 0; i < m_InterpolationList.size(); ++i)
    {
        Rigidbody2D* rigidbody = m_InterpolationList[i];
        // A newly listed body has no saved pose until the following fixed step, and is left at its
        // written pose until then.
        if (!rigidbody->IsBodyActive() || !rigidbody->HasPreviousPose() || rigidbody->IsSleeping())
            continue;
        const Rigidbody2D::Pose& previous = rigidbody->GetPreviousPose();
        const Rigidbody2D::Pose& target = rigidbody->GetTargetPose();
        // Mode 1 blends from the previous pose to the target, so the display trails the
        // simulation: from x = 10 to 12 at t = 0.25 it shows 10.5.
        if (rigidbody->GetInterpolate() == 1)
        {
            const Vector3f position = previous.position * (1.0f - t) + target.position * t;
            rigidbody->WriteInterpolatedPose(position, Slerp(previous.rotation, target.rotation, t));
        }
        else if (rigidbody->GetInterpolate() == 2)
        {
            // Mode 2 runs ahead of the target at the present velocity: x = 2 at speed 3 after 0.01
            // s shows 2.03. It uses elapsed, not the clamped t, and leaves z alone.
            const Vector2f v = rigidbody->GetVelocity();
            const Vector3f position(target.position.x + v.x * elapsed, target.position.y + v.y * elapsed,
                                    target.position.z);
            const float omega = rigidbody->GetAngularVelocity() * 0.017453292f;
            Quaternionf rotation = target.rotation;
            if (std::fabs(omega) > 1e-5f)
            {
                // A quaternion holds half the angle. 90 degrees per second is 1.5708 rad/s, so
                // after 0.01 s half is about 0.00785, a turn of 0.9 degrees about z.
                const float half = omega * elapsed * 0.5f;
                rotation = Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)) * target.rotation;
            }
            rigidbody->WriteInterpolatedPose(position, rotation);
        }
    }
    // The early returns all come before the messages are switched off, so each path that disables
    // them ends here.
    SetMessageHandlerEnabled(table, Rigidbody2D::kClassID, kOnTransformChanged.messageID, true);
    SetColliderTransformMessages(true);
}

void Physics2DManager::MarkColliderContacts(Collider2D* collider, int state)
{
    g_Listener.MarkColliderContacts(collider, state);
}

void Physics2DManager::RemoveColliderContacts(Collider2D* collider)
{
    g_Listener.RemoveCollider(collider);
}

// Both orders of a pair give one key, with the lower signed ID in the upper half: IDs 5 and -2
// give 0xFFFFFFFE00000005 either way. The casts to uint32_t keep a negative ID from spreading its
// sign into the other half. Neither collider may be null.
uint64_t Physics2DManager::PairKey(Collider2D* a, Collider2D* b)
{
    uint32_t first = static_cast<uint32_t>(a->GetInstanceID());
    uint32_t second = static_cast<uint32_t>(b->GetInstanceID());
    if (a->GetInstanceID() > b->GetInstanceID())
        std::swap(first, second);
    return (static_cast<uint64_t>(first) << 32) | second;
}

void Physics2DManager::IgnoreCollision(Collider2D* a, Collider2D* b)
{
    if (a && b && a != b)
        m_IgnoredPairs.insert(PairKey(a, b));
}

bool Physics2DManager::IsCollisionIgnored(Collider2D* a, Collider2D* b) const
{
    if (!a || !b || a == b || m_IgnoredPairs.empty())
        return false;
    return m_IgnoredPairs.count(PairKey(a, b)) != 0;
}

// The pairs hold instance IDs, not pointers, so they do not vanish with a collider. Its ID can be
// in either half of a key, which is why the whole set is walked.
void Physics2DManager::ForgetIgnoredCollisions(Collider2D* collider)
{
    if (!collider || m_IgnoredPairs.empty())
        return;
    const uint32_t id = static_cast<uint32_t>(collider->GetInstanceID());
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
    {
        if (static_cast<uint32_t>(*it >> 32) == id || static_cast<uint32_t>(*it) == id)
            it = m_IgnoredPairs.erase(it);
        else
            ++it;
    }
}

void Physics2DManager::RemoveRigidbodyContacts(Rigidbody2D* rigidbody)
{
    g_Listener.RemoveRigidbody(rigidbody);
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

CollisionListener2D* GetPhysics2DContactListener()
{
    return &g_Listener;
}

int GetPhysics2DWorldGeneration()
{
    return g_WorldGeneration;
}

void StartPhysics2DModule()
{
    if (g_Physics2D.manager)
        return;
    g_Physics2D.manager = new Physics2DManager();
    SetIPhysics2D(g_Physics2D.manager);
    CreateWorld();
    // Removing first keeps the callback from being listed twice.
    GetEngineCallbackTable()[kLevelObjectsDestroyedCallbacks].Remove(&ResetPhysics2DWorldIfEmpty);
    GetEngineCallbackTable()[kLevelObjectsDestroyedCallbacks].Add(&ResetPhysics2DWorldIfEmpty);
    GetPlayerLoopHooks()[kHookFixedPhysics2D] = &FixedStepHook;
    GetPlayerLoopHooks()[kHookPhysics2DAfterFixedSteps] = &AfterFixedStepsHook;
}

void StopPhysics2DModule()
{
    if (!g_Physics2D.manager)
        return;
    GetEngineCallbackTable()[kLevelObjectsDestroyedCallbacks].Remove(&ResetPhysics2DWorldIfEmpty);
    // Cleared only if the hook is still the one set here, so a replacement put in by other code
    // survives the stop.
    if (GetPlayerLoopHooks()[kHookFixedPhysics2D] == &FixedStepHook)
        GetPlayerLoopHooks()[kHookFixedPhysics2D] = nullptr;
    if (GetPlayerLoopHooks()[kHookPhysics2DAfterFixedSteps] == &AfterFixedStepsHook)
        GetPlayerLoopHooks()[kHookPhysics2DAfterFixedSteps] = nullptr;
    // The manager is deleted after the world, so code reached during the teardown still finds it.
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
    // The one body allowed is the ground body, which CreateWorld always adds. Any other body, any
    // joint, or a fixture on the ground body keeps the world as it is.
    if (GetBox2DBodyCount(world) != 1 || GetBox2DJointCount(world) != 0 ||
        GetBox2DFixtureCount(g_Physics2D.groundBody) != 0 || HasBox2DJoints(g_Physics2D.groundBody))
        return;
    DestroyWorld();
    // World and ground body are new objects from here on, so pointers kept from before must be
    // fetched again.
    CreateWorld();
}

void InstallPhysics2DModule()
{
    SetOptionalModuleRegistration(kPhysics2DModule, &RegisterPhysics2DModule);
}
