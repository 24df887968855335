/*
 * Starts the physics kit, owns its scenes, steps them from player loop hooks and turns what the
 * kit reports into component messages. One shared state struct holds the kit objects; if the kit
 * fails to start, its SDK and scene pointers stay null and the stepping functions return early. A
 * fixed step saves the old poses, simulates, writes the new poses to the transforms and only then
 * sends the events recorded during the simulation. Interpolated poses are laid over the transforms
 * after the fixed steps and taken back before the next frame's first one. Cloths live in scenes of
 * their own, stepped as jobs before rendering. Once a level's objects are gone, an empty main
 * scene is released and rebuilt, so its pointer changes during a run.
 */
#include "runtime/physics/PhysicsManager.h"

#include <cstdlib>

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/physics/Cloth.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Joint.h"
#include "runtime/physics/MeshCooking.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/TimeManager.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/render/SkinnedMeshRenderer.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
// Handed to the kit by address at start-up. Static storage keeps this and the error stream valid
// until after the kit is released.
KitAllocator g_KitAllocator;
ErrorStream g_ErrorStream;

// The controller manager's memory straight from the C heap (malloc's blocks are aligned
// for any type the manager keeps).
class ControllerManagerAllocator : public kit::Allocator
{
public:
    void* MallocDebug(size_t size, const char*, int) override { return std::malloc(size); }
    void* MallocDebug(size_t size, const char*, int, const char*, kit::MemoryType) override
    {
        return std::malloc(size);
    }
    void* Malloc(size_t size) override { return std::malloc(size); }
    void* Malloc(size_t size, kit::MemoryType) override { return std::malloc(size); }
    void* Realloc(void* block, size_t size) override { return std::realloc(block, size); }
    void Free(void* block) override { std::free(block); }
    void CheckMemory() override {}
};

// CleanupClass resets this struct by assigning a fresh one, so a new field returns to its default
// without more code. Whatever the field owns must be released before that assignment.
struct PhysicsState
{
    // Set even when the kit fails to start, so it does not mean that there is an SDK: test sdk for
    // that.
    bool started = false;
    kit::SDK* sdk = nullptr;
    // The kit's global object, released after the kit.
    kit::Foundation* foundation = nullptr;
    // Replaced by RecreateSceneIfEmpty, while the inactive scene below is made once and survives
    // the rebuild.
    kit::Scene* scene = nullptr;
    kit::Scene* inactiveScene = nullptr;
    // The number of slots is fixed when the main scene is made. A null slot is free: GetClothScene
    // fills it and StepClothScenes empties it again once its scene has no cloths.
    std::vector<kit::Scene*> clothScenes;
    // Module and raycast objects are owned here and exist even without a running kit; the engine's
    // interface slots only point at them.
    IPhysics* module = nullptr;
    IRaycast* raycast = nullptr;
    kit::ControllerManager* controllers = nullptr;
    // Made with the controller manager at start-up, deleted after it at clean-up.
    ControllerManagerAllocator* controllerAllocator = nullptr;
    // The cloth step's smoothed frame time: 0 until the first cloth step.
    float clothFrameTime = 0.0f;
};
PhysicsState g_Physics;

// Both test flags are read in InitializeClass alone, so a change shows at the next start, not in a
// running kit.
bool g_StartFailsForTesting = false;
bool g_CookingStartFailsForTesting = false;
// True while FixedStep or InterpolateBodies writes transforms, so that code reacting to a
// transform change can ask IsWritingPhysicsPoses whether it came from the simulation.
// RestoreBodyPoses leaves it false, because it uses the setter without notification.
bool g_WritingPoses = false;

// The cast is unchecked: a shape's userData must be null or point to a Collider.
Collider* ColliderOfShape(kit::Shape* shape)
{
    return shape ? static_cast<Collider*>(shape->userData) : nullptr;
}

// The step's events into the manager's record arrays.
class StepRecorder : public kit::SimulationReport
{
public:
    // Only records. Messages go out later from DispatchMessages, so no receiver runs while the
    // scene is in the middle of its step.
    void OnTrigger(kit::Shape& trigger, kit::Shape& other, int status) override
    {
        PhysicsManager* manager = GetPhysicsManager();
        Collider* t = ColliderOfShape(&trigger);
        Collider* o = ColliderOfShape(&other);
        if (!manager || !t || !o)
            return;
        // The IDs are taken now, while both colliders exist. Dispatch compares them with the
        // pointers to notice an object that was destroyed in between.
        manager->GetTriggerRecords().push_back(TriggerRecord{status, t, o, t->GetInstanceID(), o->GetInstanceID()});
    }
    void OnContact(const kit::ContactPair& pair, uint32_t events) override
    {
        PhysicsManager* manager = GetPhysicsManager();
        if (!manager)
            return;
        ContactRecord record;
        record.events = events;
        // ids holds the two bodies at 0 and 1 and the two colliders at 2 and 3, so the collider of
        // side 1 has its ID in ids[3]. A missing object gets ID 0, which Alive treats as gone.
        for (int side = 0; side < 2; ++side)
        {
            record.bodies[side] = static_cast<Rigidbody*>(pair.actors[side]->userData);
            record.colliders[side] = ColliderOfShape(pair.shapes[side]);
            record.ids[side] = record.bodies[side] ? record.bodies[side]->GetInstanceID() : 0;
            record.ids[2 + side] = record.colliders[side] ? record.colliders[side]->GetInstanceID() : 0;
        }
        record.relativeVelocity = pair.relativeVelocity;
        for (const kit::ContactPoint& point : pair.points)
            record.points.push_back(
                ContactPointRecord{ColliderOfShape(point.shapeA), ColliderOfShape(point.shapeB), point.point, point.normal});
        manager->GetContactRecords().push_back(std::move(record));
    }

    // The joint drops its pointer to the broken kit joint first. The break is recorded even when
    // no engine joint belongs to it, with ID 0 in place of the joint's.
    void OnJointBreak(kit::Joint& kitJoint, float impulse) override
    {
        auto* joint = static_cast<Joint*>(kitJoint.userData);
        if (joint)
            joint->ForgetBrokenKitJoint();
        if (PhysicsManager* manager = GetPhysicsManager())
            manager->GetJointBreakRecords().push_back({impulse, joint ? joint->GetInstanceID() : 0});
    }
};
StepRecorder g_Recorder;

// Whether the object the record names is still the one it names.
template <class T>
T* Alive(T* object, int id)
{
    // The pointer is compared but not followed, so this works for an object already destroyed: its
    // ID then finds nothing or something at another address.
    return object && id != 0 && Object::FindByInstanceID(id) == object ? object : nullptr;
}

// The module as other engine subsystems see it.
class PhysicsModule : public IPhysics
{
public:
    void SetClothSkinnedVertices(Object* cloth, uint8_t* positions, uint8_t* normals, uint8_t* tangents,
                                 int stride) override
    {
        if (cloth && cloth->GetClassID() == SkinnedCloth::kClassID && IsObjectAlive(cloth))
            static_cast<SkinnedCloth*>(cloth)->SetSkinnedVertices(positions, normals, tangents, stride);
    }

    // Without a manager the answer is the same gravity that Reset gives a manager.
    Vector3f QueryGravity() override
    {
        PhysicsManager* manager = GetPhysicsManager();
        return manager ? manager->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
    }

    // The object as a rigid body, or null when it is none.
    static Rigidbody* BodyOf(Object* object)
    {
        // The class ID must be equal, so a class derived from Rigidbody does not pass here.
        return object && object->GetClassID() == Rigidbody::kClassID ? static_cast<Rigidbody*>(object) : nullptr;
    }

    bool SetRigidbodyState(Object* object, const RigidbodyState& state) override
    {
        Rigidbody* body = BodyOf(object);
        if (!body)
            return false;
        body->SetPosition(state.position);
        body->SetRotation(state.rotation);
        body->SetVelocity(state.velocity);
        body->SetAngularVelocity(state.angularVelocity);
        return true;
    }

    bool GetRigidbodyState(Object* object, RigidbodyState& state) override
    {
        Rigidbody* body = BodyOf(object);
        // For an object that is no rigid body the interface's own default implementation decides
        // the answer.
        if (!body)
            return IPhysics::GetRigidbodyState(object, state);
        state.position = body->GetPosition();
        state.rotation = body->GetRotation();
        state.velocity = body->GetVelocity();
        state.angularVelocity = body->GetAngularVelocity();
        return true;
    }

    Vector3f GetRigidbodyVelocity(Object* object) override
    {
        Rigidbody* body = BodyOf(object);
        return body ? body->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
    }

    kit::HeightField* CreateHeightField(const kit::HeightFieldDesc& desc) override
    {
        return g_Physics.sdk ? g_Physics.sdk->CreateHeightField(desc) : nullptr;
    }

    bool ReleaseHeightField(kit::HeightField* heightField) override
    {
        return heightField && g_Physics.sdk && g_Physics.sdk->ReleaseHeightField(*heightField);
    }

    bool SetCapsuleHeight(Object* object, float height) override
    {
        if (!object || object->GetClassID() != CapsuleCollider::kClassID || !IsObjectAlive(object))
            return false;
        static_cast<CapsuleCollider*>(object)->SetHeight(height);
        return true;
    }

    // Any class derived from Collider is accepted, unlike the exact match for capsules and mesh
    // colliders. The answer is the material reference's instance ID, with 0 when the object is no
    // live collider.
    int32_t GetColliderMaterial(Object* object) override
    {
        if (!object || !Object::IsDerivedFrom(object->GetClassID(), Collider::kClassID) || !IsObjectAlive(object))
            return 0;
        return static_cast<Collider*>(object)->GetMaterial().GetInstanceID();
    }

    int32_t GetMeshColliderMesh(Object* object) override
    {
        if (!object || object->GetClassID() != MeshCollider::kClassID || !IsObjectAlive(object))
            return 0;
        return static_cast<MeshCollider*>(object)->GetSharedMesh().GetInstanceID();
    }

    bool CookMesh(Mesh* mesh, bool convex, const Matrix4x4f& scale, int scaleKind, MemoryStream* stream) override
    {
        if (!mesh || !stream || !IsObjectAlive(mesh))
            return false;
        // The leading :: is needed: without it the name would find this member function instead of
        // the free one that does the cooking.
        return ::CookMesh(*mesh, convex, scale, scaleKind, *stream);
    }
};

int ClothSlotCount()
{
    // The standard library may report 0 processors when it can't tell, and max turns that into 1.
    // One processor gives 1 slot, 4 give 16, 8 give 32, and more stay at 32.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    return processors >= 2 ? static_cast<int>(std::min(4u * processors, 32u)) : 1;
}

kit::SceneDesc BaseSceneDesc()
{
    kit::SceneDesc desc;
    // Gravity starts at zero, and the inactive scene keeps it that way; scenes that are stepped
    // get theirs in NewSimulationScene.
    desc.gravity = Vector3f(0.0f, 0.0f, 0.0f);
    desc.maxTimestep = 1.0f / 60.0f;
    desc.maxIterations = 8;
    desc.timeStepMethod = 0;
    return desc;
}

// The SDK must exist. The result is null when the kit makes no scene.
kit::Scene* NewSimulationScene()
{
    kit::Scene* scene = g_Physics.sdk->CreateScene(BaseSceneDesc());
    if (!scene)
        return nullptr;
    scene->SetGravity(Vector3f(0.0f, -9.81f, 0.0f));
    // Replaces the timing values that came with the description, so the caller's step length is
    // not held to its 1/60 s.
    scene->SetTiming(1.0f, 8, 1);
    return scene;
}

// Serves both start-up and the rebuild. The scene pointer and the cloth slots are overwritten, not
// released, so a caller that rebuilds must have released the old scenes first.
void CreatePhysicsScenes()
{
    if (!g_Physics.inactiveScene)
        g_Physics.inactiveScene = g_Physics.sdk->CreateScene(BaseSceneDesc());
    g_Physics.scene = NewSimulationScene();
    kit::Scene& scene = *g_Physics.scene;
    scene.SetSimulationReport(&g_Recorder);
    // Static colliders keep their transform changes back until the scene is read.
    scene.SetReadHook(&ApplyDeferredColliderChanges);
    g_Physics.clothScenes.assign(ClothSlotCount(), nullptr);
    // The contact report classes: none, enter and exit, enter, exit and stay.
    const uint32_t flags[3] = {0, 6, 14};
    // The flags of both classes are combined, so the class asking for more decides: 0 with 1 gives
    // 6, and 1 with 2 gives 14. Only 0 with 0 reports nothing.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            scene.SetActorGroupPairFlags(i, j, flags[i] | flags[j]);
    scene.SetGroupCollisionFlag(3, 3, false);
    // Materials 1 and 2: frictionless, the second with friction disabled (wheels).
    kit::MaterialDesc material;
    // The order of creation gives these materials their numbers, after the scene's default
    // material at index 0. A material created before them would shift both.
    material.dynamicFriction = material.staticFriction = 0.0f;
    scene.CreateMaterial(material);
    // The description is used again, so the second material also has both frictions at zero.
    material.flags = kit::kMaterialDisableFriction;
    scene.CreateMaterial(material);
}

// The cloth components of the scene lose their kit cloths (before the scene goes).
void ReleaseCloths(kit::Scene& scene)
{
    // Takes the first cloth until none is left, because each release changes the scene's list and
    // an index carried forward would skip cloths.
    while (scene.GetClothCount() > 0)
    {
        kit::Cloth* cloth = scene.GetCloth(0);
        if (auto* owner = static_cast<::Cloth*>(cloth->userData); owner && IsObjectAlive(owner))
            owner->Cleanup();
        // If the owner is gone, or its Cleanup left the kit cloth in place, the cloth is released
        // directly. Without this the loop would meet the same cloth for ever.
        if (scene.GetClothCount() > 0 && scene.GetCloth(0) == cloth)
            scene.ReleaseCloth(*cloth);
    }
}

void ReleaseClothScenes()
{
    for (kit::Scene*& cloth : g_Physics.clothScenes)
        if (cloth)
        {
            // The slots stay in the vector, now null, so GetClothScene can fill them again.
            ReleaseCloths(*cloth);
            g_Physics.sdk->ReleaseScene(*cloth);
            cloth = nullptr;
        }
}

// The inactive scene is not counted: it survives a rebuild, so cloths there need not hold one up.
bool AnyCloth()
{
    if (g_Physics.scene && g_Physics.scene->GetClothCount() > 0)
        return true;
    for (kit::Scene* cloth : g_Physics.clothScenes)
        if (cloth && cloth->GetClothCount() > 0)
            return true;
    return false;
}

// Every live material's description, its kit material released.
std::vector<std::pair<PhysicMaterial*, kit::MaterialDesc>> SaveMaterialDescs()
{
    // The pairs hold plain pointers, so the materials must stay alive until the descriptions have
    // been restored.
    std::vector<std::pair<PhysicMaterial*, kit::MaterialDesc>> saved;
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(PhysicMaterial::kClassID, &objects, 0);
    for (Object* object : objects)
    {
        auto* material = static_cast<PhysicMaterial*>(object);
        kit::MaterialDesc desc;
        material->SaveAndRelease(desc);
        saved.push_back({material, desc});
    }
    return saved;
}

// The hooks: the fixed step, the interpolation after the fixed steps, the step while time
// stands still, the cloth step before rendering and the pose restore before the first
// fixed step. Bodies, their poses and cloths join them as they are built.
void FixedPhysicsStep()
{
    PhysicsManager* manager = GetPhysicsManager();
    TimeManager* time = GetTimeManager();
    // With no time manager the step is 0.02 s, which is 50 steps a second.
    if (manager)
        manager->FixedStep(time ? time->GetFixedDeltaTime() : 0.02f);
}
void InterpolatePhysicsPoses()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->InterpolateBodies();
}
void PausedPhysicsStep()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->PausedStep();
}
// One cloth scene's step on a worker, then its cloths' vertices written back. The scene
// steps the smoothed frame time S with its gravity and each cloth's acceleration scaled by
// k = fixed time step / S.
struct ClothSceneJob
{
    kit::Scene* scene = nullptr;
    float dt = 0.0f;
    // Since k times S is the fixed step, gravity adds the same speed each frame whatever the frame
    // rate. With a fixed step of 0.02 s and S = 0.01 s, k is 2: gravity 9.81 acts as 19.62 for
    // 0.01 s and adds 0.1962, as one fixed step would.
    float k = 1.0f;
    Vector3f gravity{0.0f, 0.0f, 0.0f};

    // Runs on a worker, or on the calling thread when the scheduler takes no job. It steps only
    // the job's own scene, which lets several jobs run at once.
    static int Run(void* data)
    {
        auto* job = static_cast<ClothSceneJob*>(data);
        job->scene->SetGravity(job->gravity * job->k);
        for (int i = 0; i < job->scene->GetClothCount(); ++i)
        {
            kit::Cloth* cloth = job->scene->GetCloth(i);
            // The scaled value is stored back in the cloth. The plain acceleration has to be set
            // again before the next step, or k would be multiplied in twice.
            cloth->SetExternalAcceleration(cloth->GetExternalAcceleration() * job->k);
        }
        job->scene->Simulate(job->dt);
        // Writing back must follow Simulate, and only skinned cloths have vertices to write.
        for (int i = 0; i < job->scene->GetClothCount(); ++i)
            if (auto* cloth = static_cast<::Cloth*>(job->scene->GetCloth(i)->userData);
                cloth && cloth->GetClassID() == SkinnedCloth::kClassID)
                static_cast<SkinnedCloth*>(cloth)->WriteBackSkinnedVertices();
        return 0;
    }
};

// The skinned cloths' frame: their renderers skinned and handed over, one job per cloth
// scene simulating it and writing back, all joined, then the vertices uploaded.
void ClothPhysicsStep()
{
    TimeManager* time = GetTimeManager();
    StepClothScenes(time ? time->GetDeltaTime() : 0.0f);
}

void RestorePhysicsPoses()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->RestoreBodyPoses();
}

void InstallHooks()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks[kHookFixedPhysics] = &FixedPhysicsStep;
    hooks[kHookPhysicsAfterFixedSteps] = &InterpolatePhysicsPoses;
    hooks[kHookPhysicsWhileTimeStopped] = &PausedPhysicsStep;
    hooks[kHookPhysicsBeforeRender] = &ClothPhysicsStep;
    hooks[kHookPhysicsBeforeFirstFixedStep] = &RestorePhysicsPoses;
}

void RemoveHooks()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    const std::pair<int, void (*)()> installed[] = {{kHookFixedPhysics, &FixedPhysicsStep},
                                                    {kHookPhysicsAfterFixedSteps, &InterpolatePhysicsPoses},
                                                    {kHookPhysicsWhileTimeStopped, &PausedPhysicsStep},
                                                    {kHookPhysicsBeforeRender, &ClothPhysicsStep},
                                                    {kHookPhysicsBeforeFirstFixedStep, &RestorePhysicsPoses}};
    // A slot is cleared only while it still holds the function installed here, so a hook that
    // someone else has put there since stays.
    for (const auto& [slot, hook] : installed)
        if (hooks[slot] == hook)
            hooks[slot] = nullptr;
}
}

// ---------------------------------------------------------------------------
// The kit's allocator and error stream

void* KitAllocator::MallocDebug(size_t size, const char*, int)
{
    return Malloc(size);
}

void* KitAllocator::MallocDebug(size_t size, const char*, int, const char*, kit::MemoryType)
{
    return Malloc(size);
}

void* KitAllocator::Malloc(size_t size)
{
    // The kit's own file and line arguments are dropped, so allocations are labelled with this
    // place. Alignment and label must match those in Realloc and Free.
    return AllocateWithLabel(size, 16, kMemPhysics, 0, __FILE__, __LINE__);
}

void* KitAllocator::Malloc(size_t size, kit::MemoryType)
{
    return Malloc(size);
}

void* KitAllocator::Realloc(void* block, size_t size)
{
    return ReallocateWithLabel(block, size, 16, kMemPhysics, 0, __FILE__, __LINE__);
}

void KitAllocator::Free(void* block)
{
    FreeWithLabel(block, kMemPhysics);
}

void ErrorStream::ReportError(int code, const char* message, const char* file, int line)
{
    // Debug warnings are dropped; the other codes are logged as errors, with an empty file name
    // when the kit gives none.
    if (code == kit::kErrorDebugWarning)
        return;
    LogEngineMessage(message, 0, file ? file : "", line, kLogError);
}

int ErrorStream::ReportAssertViolation(const char* message, const char* file, int line)
{
    LogEngineMessage(message, 0, file ? file : "", line, kLogAssert);
    return 0;
}

void ErrorStream::Print(const char* message)
{
    LogEngineMessage(message, 0, "", 0, kLogMessage);
}

ErrorStream& GetPhysicsErrorStream()
{
    return g_ErrorStream;
}

// ---------------------------------------------------------------------------
// PhysicsManager

PhysicsManager::PhysicsManager(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
    // Comes before the SDK test, so the matrix has its full size even in a manager without a kit.
    FillLayerCollisionMatrix();
    if (!g_Physics.sdk)
        return;
    // These parameters belong to the SDK, not to this manager or to a scene: they hold for the
    // whole kit and outlast a scene rebuild.
    g_Physics.sdk->SetParameter(kit::kParamSkinWidth, 0.01f);
    g_Physics.sdk->SetParameter(kit::kParamContinuousCollision, 1.0f);
    g_Physics.sdk->SetParameter(kit::kParamCcdEpsilon, 0.01f);
    ApplyDefaultMaterial();
    Object::CollectDerivedClassIDs(Collider::kClassID, m_ColliderClassIDs, true);
}

// New rows have all bits set, so a layer collides with all others until told otherwise. The fill
// is repeated before the matrix is applied, which makes it safe to index when loaded data had
// fewer rows.
void PhysicsManager::FillLayerCollisionMatrix()
{
    // Rows already present keep their bits.
    m_LayerCollisionMatrix.Resize(kLayerCount, 0xFFFFFFFFu);
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (!g_Physics.sdk)
        return;
    // Changes the field only. The scene gets the value from PostLoad or SetGravity.
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    FillLayerCollisionMatrix();
    m_SolverIterationCount = 6;
    g_Physics.sdk->SetParameter(kit::kParamSkinWidth, 0.01f);
}

// Hands the manager's stored settings to the current scene. RecreateSceneIfEmpty calls it again
// for a new scene, so it must stay repeatable and rely on nothing the old scene held.
void PhysicsManager::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (!g_Physics.scene)
        return;
    g_Physics.scene->SetGravity(m_Gravity);
    ApplyLayerCollisionMatrix();
    if (GetManagerInSlot(kPhysicsManagerSlot))
        ApplyDefaultMaterial();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    // Stored even without a scene, so that PostLoad can pass it on once there is one.
    m_Gravity = gravity;
    if (g_Physics.scene)
        g_Physics.scene->SetGravity(gravity);
}

void PhysicsManager::StoreSolverIterationCount(int count)
{
    if (!g_Physics.sdk)
        return;
    // A count of 0 becomes 1 and 250 becomes 100. Only the field changes here; bodies that already
    // exist are not touched.
    m_SolverIterationCount = std::clamp(count, 1, 100);
}

// The order in values is bounce threshold, linear sleep speed, angular sleep speed, highest
// angular speed and skin width. WriteKitSettings uses the same order, so both must change
// together. Without a kit, fixed values are returned.
void PhysicsManager::ReadKitSettings(float values[5])
{
    kit::SDK* sdk = g_Physics.sdk;
    if (!sdk)
    {
        values[0] = 2.0f;
        values[1] = 0.15f;
        values[2] = 0.14f;
        values[3] = 7.0f;
        values[4] = 1.0f;
        return;
    }
    // The kit keeps the bounce threshold negative and the sleep speeds squared: -2 in the kit
    // reads as 2 here, and 0.0225 reads as 0.15.
    values[0] = -sdk->GetParameter(kit::kParamBounceThreshold);
    values[1] = std::sqrt(sdk->GetParameter(kit::kParamDefaultSleepLinVelSquared));
    values[2] = std::sqrt(sdk->GetParameter(kit::kParamDefaultSleepAngVelSquared));
    values[3] = sdk->GetParameter(kit::kParamMaxAngularVelocity);
    values[4] = sdk->GetParameter(kit::kParamSkinWidth);
}

// The reverse of ReadKitSettings. Squaring loses the sign, so a sleep speed of -0.15 would read
// back as 0.15.
void PhysicsManager::WriteKitSettings(const float values[5])
{
    kit::SDK* sdk = g_Physics.sdk;
    if (!sdk)
        return;
    sdk->SetParameter(kit::kParamBounceThreshold, -values[0]);
    sdk->SetParameter(kit::kParamDefaultSleepLinVelSquared, values[1] * values[1]);
    sdk->SetParameter(kit::kParamDefaultSleepAngVelSquared, values[2] * values[2]);
    sdk->SetParameter(kit::kParamMaxAngularVelocity, values[3]);
    sdk->SetParameter(kit::kParamSkinWidth, values[4]);
}

void PhysicsManager::ApplyLayerCollisionMatrix()
{
    kit::Scene* scene = g_Physics.scene;
    if (!scene)
        return;
    // Makes sure that each row read below exists. For layers 2 and 5 the loops read bit 5 of row
    // 2; bit 2 of row 5 has no effect.
    FillLayerCollisionMatrix();
    // Only the upper triangle counts: bit j of row i for j >= i.
    for (int i = 0; i < kLayerCount; ++i)
        for (int j = i; j < kLayerCount; ++j)
            scene->SetGroupCollisionFlag(i, j, ((m_LayerCollisionMatrix[i] >> j) & 1u) != 0);
}

void PhysicsManager::ApplyDefaultMaterial()
{
    kit::Scene* scene = g_Physics.scene;
    // The reference is resolved before the scene test, so the cached pointer is up to date even
    // when there is no scene to change.
    m_DefaultMaterialObject = m_DefaultMaterial.Get();
    if (!scene)
        return;
    if (m_DefaultMaterialObject)
    {
        m_DefaultMaterialObject->CopyToDefault();
        return;
    }
    kit::MaterialDesc desc;
    desc.dynamicFriction = 0.6f;
    desc.staticFriction = 0.6f;
    // Index 0 is the scene's default material. The whole description is loaded, so settings copied
    // there from an earlier default material do not linger.
    scene->GetMaterialFromIndex(0)->LoadFromDesc(desc);
}

// Returns a reference to a member that the next call clears and fills again. A caller that keeps
// the result, or may trigger another overlap query while reading it, must copy it first.
const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask)
{
    m_OverlapResults.clear();
    OverlapSphereColliders(center, radius, layerMask, m_OverlapResults);
    return m_OverlapResults;
}

void PhysicsManager::FixedStep(float dt)
{
    kit::Scene* scene = g_Physics.scene;
    if (!scene)
        return;
    // The poses before the step, for the interpolation that follows.
    for (Rigidbody* body : GetInterpolatedRigidbodies())
    {
        Rigidbody::InterpolationState& state = body->GetInterpolationState();
        // InterpolateBodies passes over a body whose poseReset is set. Clearing it here means that
        // a reset made after this point holds back interpolation only until the next fixed step.
        state.poseReset = false;
        // Mode 1 is the one that has its pose before the step saved; it has to happen before
        // Simulate, which moves the body.
        if (body->GetInterpolation() == 1)
        {
            state.previousPosition = body->GetPosition();
            state.previousRotation = body->GetRotation();
        }
    }
    // The step recorder fills the record arrays during this call; they wait until DispatchMessages
    // runs at the end.
    scene->Simulate(dt);
    g_WritingPoses = true;
    // Switched off only while poses are written. It must be on again before the messages below,
    // because receivers may move transforms themselves.
    m_TransformMessagesEnabled = false;
    // Parents before their descendants; the list may not change while poses are written.
    const std::vector<Rigidbody*> bodies = GetRigidbodiesInWriteOrder();
    std::vector<InstanceID> moved;
    for (Rigidbody* body : bodies)
        if (body->WritePoseToTransform())
            moved.push_back(body->GetInstanceID());
    g_WritingPoses = false;
    m_TransformMessagesEnabled = true;
    // The velocity messages go out once every pose is written; a receiver may destroy a
    // body, so each is found again by its id.
    for (InstanceID id : moved)
        if (Rigidbody* body = dynamic_cast<Rigidbody*>(Object::FindByInstanceID(id)))
            body->SendVelocityMessage();
    // Comes last, so trigger and collision receivers find the new poses in all transforms and the
    // velocity messages already sent.
    DispatchMessages();
}

void PhysicsManager::RestoreBodyPoses()
{
    // Fixed updates see the simulated poses, not the interpolated ones.
    for (Rigidbody* body : GetInterpolatedRigidbodies())
    {
        GameObject* gameObject = body->GetGameObjectPtr();
        Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
        // Set without notification, so the restored pose is not taken for a move made from
        // outside. Sleeping bodies are left alone here just as InterpolateBodies leaves them
        // alone.
        if (transform && !body->IsSleeping())
            transform->SetPositionAndRotationWithoutNotification(body->GetPosition(), body->GetRotation());
    }
}

void PhysicsManager::InterpolateBodies()
{
    const std::vector<Rigidbody*>& bodies = GetInterpolatedRigidbodies();
    TimeManager* time = GetTimeManager();
    if (bodies.empty() || !time)
        return;
    const double frameTime = time->GetFrameClock().time;
    const double fixedTime = time->GetFixedClock().time;
    const float step = time->GetFixedDeltaTime();
    const float t = InterpolationFraction(frameTime, fixedTime, step);
    // Subtracted as doubles and only then narrowed. At 100000 s neighbouring floats lie about
    // 0.008 s apart, too coarse for a part of a 0.02 s step.
    const float elapsed = static_cast<float>(frameTime - fixedTime);
    g_WritingPoses = true;
    // The loop walks a copy, because setting a transform notifies others and the registered list
    // might change meanwhile.
    const std::vector<Rigidbody*> list = bodies;
    for (Rigidbody* body : list)
    {
        GameObject* gameObject = body->GetGameObjectPtr();
        Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
        // These bodies keep the transform they have. After a pose reset the saved previous pose no
        // longer belongs to the current one, and blending the two would sweep the body across the
        // gap.
        if (!transform || body->GetInterpolationState().poseReset || body->IsSleeping())
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (InterpolatedPose(body->GetInterpolation(), body->GetInterpolationState(), body->GetPosition(),
                             body->GetRotation(), body->GetVelocity(), body->GetAngularVelocity(), t, elapsed,
                             position, rotation))
            transform->SetPositionAndRotation(position, rotation);
    }
    g_WritingPoses = false;
}

void PhysicsManager::PausedStep()
{
    if (!g_Physics.scene)
        return;
    // A step of length 0 advances no time, and no poses are written back. Events reported by it,
    // or still waiting in the record arrays, are sent all the same.
    g_Physics.scene->Simulate(0.0f);
    DispatchMessages();
}

void PhysicsManager::DispatchMessages()
{
    // Receivers must not destroy objects at once while the loops below hold pointers to them. Any
    // return added further down would have to lift this ban first.
    SetImmediateDestroyForbidden(1);
    // A record's colliders are looked up again: a message may have destroyed them.
    const std::vector<TriggerRecord> triggers = std::move(m_TriggerRecords);
    // Events recorded while messages run land in the emptied member and wait for the next
    // dispatch, so the loop's own array can't change under it.
    m_TriggerRecords.clear();
    for (const TriggerRecord& record : triggers)
    {
        // Any status other than leave or enter counts as stay.
        const ComponentMessage& message = record.status == kit::kTriggerLeave   ? kOnTriggerExit
                                          : record.status == kit::kTriggerEnter ? kOnTriggerEnter
                                                                                : kOnTriggerStay;
        auto send = [&message](Component* receiver, Collider* about) {
            if (receiver && receiver->GetGameObjectPtr() && about)
            {
                MessageData data = MessageData::Pointer(Collider::kClassID, about);
                receiver->GetGameObjectPtr()->BroadcastToComponents(message, data);
            }
        };
        Collider* t = Alive(record.trigger, record.triggerID);
        Collider* o = Alive(record.other, record.otherID);
        if (!t || !o)
            continue;
        // The target is the rigid body when the collider has one, else the collider itself. The
        // body may sit on another game object, such as a parent.
        Component* tTarget = t->GetRigidbody() ? static_cast<Component*>(t->GetRigidbody()) : t;
        Component* oTarget = o->GetRigidbody() ? static_cast<Component*>(o->GetRigidbody()) : o;
        // Say a collider on child C of body B enters a trigger on A. A is told about the collider
        // and B about the trigger.
        send(t, o);
        send(oTarget, t);
        // C itself is told only when its collider is a trigger too. The comparison of game objects
        // prevents a second message to an object that oTarget has already reached.
        if (Alive(o, record.otherID) && oTarget->GetGameObjectPtr() != o->GetGameObjectPtr() && o->GetIsTrigger())
            send(o, t);
        // A trigger that belongs to a body on another game object also tells that body's object.
        // When both share one object, the first message has reached it already.
        if (Alive(t, record.triggerID) && tTarget->GetGameObjectPtr() != t->GetGameObjectPtr())
            send(tTarget, o);
    }
    // Not const, unlike the trigger records: receivers get a pointer to the record, and its side
    // and objects are updated between messages.
    std::vector<ContactRecord> contacts = std::move(m_ContactRecords);
    m_ContactRecords.clear();
    for (ContactRecord& record : contacts)
    {
        // The bits are tested one by one, so a record with both start and touch set sends enter to
        // both sides first and then stay to both.
        const std::pair<uint32_t, const ComponentMessage*> kinds[] = {
            {kit::kContactStartTouch, &kOnCollisionEnter},
            {kit::kContactEndTouch, &kOnCollisionExit},
            {kit::kContactTouch, &kOnCollisionStay}};
        for (const auto& [bit, message] : kinds)
        {
            if ((record.events & bit) == 0)
                continue;
            for (uint8_t side = 0; side < 2; ++side)
            {
                // The body's game object hears the message if there is a living body; a collider
                // without one, such as a static collider, receives it itself.
                Component* receiver = Alive(record.bodies[side], record.ids[side]);
                if (!receiver)
                    receiver = Alive(record.colliders[side], record.ids[2 + side]);
                if (!receiver || !receiver->GetGameObjectPtr())
                    continue;
                // The other side's objects may be gone: the record forgets them.
                for (int i = 0; i < 2; ++i)
                {
                    record.bodies[i] = Alive(record.bodies[i], record.ids[i]);
                    record.colliders[i] = Alive(record.colliders[i], record.ids[2 + i]);
                }
                // One record serves both receivers, and this field tells them which side is
                // theirs. The pointer passed along is good only during the message, as the array
                // ends with this function.
                record.receiverSide = side;
                MessageData data = MessageData::Pointer(kMessageParameterCollision, &record);
                receiver->GetGameObjectPtr()->BroadcastToComponents(*message, data);
            }
        }
    }
    // Broken joints: told when active, then destroyed by the engine (the one immediate
    // destruction allowed here).
    const std::vector<JointBreakRecord> breaks = std::move(m_JointBreakRecords);
    m_JointBreakRecords.clear();
    for (const JointBreakRecord& record : breaks)
    {
        auto* joint = dynamic_cast<Joint*>(Object::FindByInstanceID(record.jointID));
        if (!joint)
            continue;
        if (GameObject* gameObject = joint->GetGameObjectPtr(); gameObject && gameObject->IsActiveInHierarchy())
        {
            MessageData data = MessageData::Float(record.impulse);
            gameObject->BroadcastToComponents(kOnJointBreak, data);
        }
        // Found again by ID, because a receiver of the break message may have destroyed the joint
        // already.
        joint = dynamic_cast<Joint*>(Object::FindByInstanceID(record.jointID));
        if (joint && joint->GetGameObjectPtr())
        {
            // The ban is lifted for this one call and put back at once, since the next record's
            // message runs receivers again.
            SetImmediateDestroyForbidden(0);
            DestroyObjectImmediate(joint);
            SetImmediateDestroyForbidden(1);
        }
    }
    SetImmediateDestroyForbidden(0);
}

bool IsWritingPhysicsPoses()
{
    return g_WritingPoses;
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

void PhysicsManager::RegisterClass()
{
    RegisterClassRecordOf<PhysicsManager>("PhysicsManager", false);
}

void PhysicsManager::InitializeClass()
{
    if (g_Physics.started)
        return;
    // Set before anything can fail: a failed start is not tried again on the next call, and
    // CleanupClass still removes the modules and hooks.
    g_Physics.started = true;
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    // Both interfaces are installed before the kit is started and stay installed if it fails, so
    // their methods must cope with a null SDK.
    g_Physics.raycast = CreatePhysicsRaycast();
    SetIRaycast(g_Physics.raycast);
    g_Physics.module = new PhysicsModule();
    SetIPhysics(g_Physics.module);
    InstallMeshCollisionHooks();
    // The kit's start settings; the kit's own limits of its hardware path and caches.
    kit::PhysicsSDKDesc desc;
    desc.hwPageSize = 65536;
    desc.hwPageMax = 256;
    desc.hwConvexMax = 2048;
    desc.cookerThreadMask = 0;
    desc.flags = 0x80000000u;
    desc.gpuHeapSize = 128;
    desc.meshCacheSize = 0xFFFFFFFFu;
    g_Physics.sdk = g_StartFailsForTesting
                        ? nullptr
                        : kit::CreatePhysicsSDK(kit::kKitVersion, &g_KitAllocator, &g_ErrorStream, desc);
    // A failed start is logged and accepted. The SDK stays null, and the scenes and the controller
    // manager are not made.
    if (!g_Physics.sdk)
        LogEngineMessage("Couldn't load physics", 0, "", __LINE__, 0x8011);
    else
        g_Physics.foundation = g_Physics.sdk->GetFoundationSDK();
    // Cooking starts with the kit's default allocator; start-up goes on without it.
    if (g_CookingStartFailsForTesting || !kit::InitCooking(nullptr, &g_ErrorStream))
        LogEngineMessage("Couldn't load physics ", 0, "", __LINE__, 0x8011);
    if (g_Physics.sdk)
    {
        g_Physics.sdk->SetParameter(kit::kParamTrigTriggerLimit, 0.0f);
        CreatePhysicsScenes();
        g_Physics.controllerAllocator = new ControllerManagerAllocator();
        g_Physics.controllers = kit::CreateControllerManager(g_Physics.controllerAllocator);
    }
    // Installed with or without a kit, since the hooked steps test for a scene or for cloth scenes
    // themselves.
    InstallHooks();
    // Removing first keeps the callback from being registered twice.
    GetEngineCallbackTable()[kLevelObjectsDestroyedCallbacks].Remove(&PhysicsManager::RecreateSceneIfEmpty);
    GetEngineCallbackTable()[kLevelObjectsDestroyedCallbacks].Add(&PhysicsManager::RecreateSceneIfEmpty);
}

void PhysicsManager::CleanupClass()
{
    if (!g_Physics.started)
        return;
    // The callback and the hooks go first, so that no step or scene rebuild can start while the
    // kit is being taken down.
    GetEngineCallbackTable()[kLevelObjectsDestroyedCallbacks].Remove(&PhysicsManager::RecreateSceneIfEmpty);
    RemoveHooks();
    // The engine's slot is cleared only if it still points to this object; one set by someone else
    // stays. The object made here is deleted either way.
    if (GetIRaycast() == g_Physics.raycast)
        SetIRaycast(nullptr);
    delete g_Physics.raycast;
    g_Physics.raycast = nullptr;
    if (GetIPhysics() == g_Physics.module)
        SetIPhysics(nullptr);
    delete g_Physics.module;
    g_Physics.module = nullptr;
    if (g_Physics.sdk)
    {
        // Colliders and materials lose their kit objects before the scenes go.
        ReleaseAllColliderShapes();
        ReleaseCloths(*g_Physics.scene);
        // The manager gives its memory back through its allocator, so the allocator may be deleted
        // only afterwards.
        kit::ReleaseControllerManager(g_Physics.controllers);
        g_Physics.controllers = nullptr;
        delete g_Physics.controllerAllocator;
        g_Physics.controllerAllocator = nullptr;
        // Called for its side effect of releasing the kit materials; the saved descriptions are
        // dropped.
        SaveMaterialDescs();
        g_Physics.sdk->ReleaseScene(*g_Physics.scene);
        g_Physics.sdk->ReleaseScene(*g_Physics.inactiveScene);
        ReleaseClothScenes();
        // The kit's global object, taken from the kit at start, goes after it.
        kit::ReleasePhysicsSDK(g_Physics.sdk);
        if (g_Physics.foundation)
            g_Physics.foundation->Release();
    }
    // Clears started as well, so InitializeClass can run again from the beginning.
    g_Physics = PhysicsState{};
}

// Runs when a level's objects have been destroyed. Actors, static shapes, joints and cloths must
// all be gone, because only materials are carried over to the new scene.
void PhysicsManager::RecreateSceneIfEmpty()
{
    kit::Scene* scene = g_Physics.scene;
    if (!g_Physics.sdk || !scene)
        return;
    if (scene->GetActorCount() != 0 || scene->GetStaticShapeCount() != 0 || scene->GetJointCount() != 0 ||
        AnyCloth())
        return;
    // The descriptions must be read while the old scene still exists. The cloth scenes go as well,
    // since CreatePhysicsScenes resets their slots.
    auto saved = SaveMaterialDescs();
    ReleaseClothScenes();
    g_Physics.sdk->ReleaseScene(*scene);
    CreatePhysicsScenes();
    for (auto& [material, desc] : saved)
        material->RestoreAfterRebuild(desc);
    // Gravity, the layer matrix and the default material were lost with the old scene; PostLoad
    // sets them again from the manager's fields.
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->PostLoad(0);
}

PhysicsManager* GetPhysicsManager()
{
    // An empty slot or a manager of another type gives null, so callers have to test the result.
    return dynamic_cast<PhysicsManager*>(GetManagerInSlot(kPhysicsManagerSlot));
}

kit::SDK* GetPhysicsSDK()
{
    return g_Physics.sdk;
}

// Fetch this anew for each use instead of keeping it: a rebuild releases the scene. It is null
// while no kit is running.
kit::Scene* GetPhysicsScene()
{
    return g_Physics.scene;
}

kit::ControllerManager* GetControllerManager()
{
    return g_Physics.controllers;
}

kit::Scene* GetInactiveScene()
{
    return g_Physics.inactiveScene;
}

kit::Scene* GetClothScene()
{
    if (!g_Physics.sdk)
        return nullptr;
    // Slots in order: an empty slot gets a scene, a scene without load is taken at once;
    // else the scene whose cloths hold the fewest particles (the earlier on a tie).
    kit::Scene* best = nullptr;
    uint64_t bestLoad = 0;
    for (kit::Scene*& slot : g_Physics.clothScenes)
    {
        // The new scene goes straight into the slot. If the kit can't make one, the slot stays
        // empty and the caller gets null.
        if (!slot)
            return slot = NewSimulationScene();
        uint64_t load = 0;
        for (int i = 0; i < slot->GetClothCount(); ++i)
            load += slot->GetCloth(i)->GetNumberOfParticles();
        if (load == 0)
            return slot;
        // With no free slot, loads of 500, 200 and 200 particles choose the second scene: the
        // strict comparison lets the earlier of two equal loads stay.
        if (!best || load < bestLoad)
            best = slot, bestLoad = load;
    }
    return best;
}

int GetClothSceneSlotCount()
{
    return static_cast<int>(g_Physics.clothScenes.size());
}

void StepClothScenes(float frameDelta)
{
    // The frame time smoothed as it comes (a delta that is not a number would stay in
    // the mean for good: it counts as 0).
    const float delta = std::isfinite(frameDelta) ? frameDelta : 0.0f;
    float& smoothed = g_Physics.clothFrameTime;
    // The first delta is taken whole, later ones count one hundredth: a mean of 0.02 and a delta
    // of 0.03 give 0.0201. This comes before the return below, so the mean keeps up even while
    // there are no slots.
    smoothed = smoothed == 0.0f ? delta : 0.01f * delta + 0.99f * smoothed;
    if (g_Physics.clothScenes.empty())
        return;
    std::vector<SkinnedMeshRenderer*> renderers;
    SkinnedMeshRenderer::RunSkinningForAll(0, &renderers);
    // A job for every scene with cloths; a scene left without any is released.
    std::vector<ClothSceneJob> jobs;
    for (kit::Scene*& scene : g_Physics.clothScenes)
    {
        if (!scene)
            continue;
        // The step values are filled in further down, once they are known for all jobs.
        if (scene->GetClothCount() > 0)
            jobs.push_back({scene, 0.0f});
        else
        {
            // The loop variable refers to the slot itself, so setting it to null frees the slot
            // for GetClothScene.
            g_Physics.sdk->ReleaseScene(*scene);
            scene = nullptr;
        }
    }
    TimeManager* time = GetTimeManager();
    const float fixedStep = time ? time->GetFixedDeltaTime() : 0.02f;
    // A frame time of 0 would divide by zero, so k becomes 0; the cloth step then has length 0 as
    // well.
    const float k = smoothed > 0.0f ? fixedStep / smoothed : 0.0f;
    const PhysicsManager* manager = GetPhysicsManager();
    // Copied into each job, so the workers need not ask the manager for it.
    const Vector3f gravity = manager ? manager->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
    for (ClothSceneJob& job : jobs)
    {
        job.dt = smoothed;
        job.k = k;
        job.gravity = gravity;
    }
    JobScheduler* scheduler = GetJobScheduler();
    // Reserves one place per slot, which is enough since a slot yields at most one job. With no
    // scheduler or no jobs the group is -1 and nothing is queued.
    const int group =
        scheduler && !jobs.empty() ? scheduler->ReserveGroup(static_cast<int>(g_Physics.clothScenes.size())) : -1;
    // The scheduler gets pointers into the vector, so it must not grow from here on. A job that
    // can't be queued runs here on the spot, and no scene misses its step.
    for (ClothSceneJob& job : jobs)
        if (group < 0 || !scheduler->AddJob(group, &ClothSceneJob::Run, &job))
            ClothSceneJob::Run(&job);
    // Waiting is needed before the upload, which reads what the workers write, and before the jobs
    // vector goes out of scope.
    if (group >= 0)
        scheduler->CompleteGroup(group);
    SkinnedMeshRenderer::CopyClothVerticesToVertexBuffers(renderers);
}

float GetClothFrameTime()
{
    return g_Physics.clothFrameTime;
}

void SetPhysicsKitStartFailsForTesting(bool fails)
{
    g_StartFailsForTesting = fails;
}

void SetPhysicsCookingStartFailsForTesting(bool fails)
{
    g_CookingStartFailsForTesting = fails;
}

void RestartPhysicsForTesting()
{
    PhysicsManager::CleanupClass();
    // CleanupClass returns early if physics was not started and then resets nothing, so the
    // smoothed frame time is cleared here as well.
    g_Physics.clothFrameTime = 0.0f;
    PhysicsManager::InitializeClass();
}

