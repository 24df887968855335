#pragma once
// The 3D physics manager (manager slot 9): the global settings, the kit it starts at class
// initialisation with the engine's allocator and error stream, the physics scene, the
// inactive scene and the cloth scenes, the layer collision matrix as the kit's group table,
// the default material, the scene's rebuild after a level load left it empty, and the
// player-loop hooks. Main thread only.
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/GameManager.h"
#include "runtime/physics/PhysicMaterial.h"
#include "runtime/physics/kit/PhysicsKit.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <vector>

class Collider;
class Rigidbody;

// A trigger event of a step: the trigger collider, the other collider, the kit status
// (1 enter, 2 leave, 4 stay). Instance ids tell whether the colliders still live.
struct TriggerRecord
{
    int status = 0;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
    int triggerID = 0;
    int otherID = 0;
};

struct ContactPointRecord
{
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
};

// A contact pair of a step: its events (2 start, 4 end, 8 touch), the side being told (0
// or 1, set while the record is sent), each side's body (null for a static actor) and
// first collider, the first side's velocity less the second's, and the points.
struct ContactRecord
{
    uint32_t events = 0;
    uint8_t receiverSide = 0;
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};
    int ids[4] = {0, 0, 0, 0};
    Vector3f relativeVelocity{0.0f, 0.0f, 0.0f};
    std::vector<ContactPointRecord> points;
};

// A joint that broke in a step: the breaking force (or torque) and the joint component's
// instance id.
struct JointBreakRecord
{
    float impulse = 0.0f;
    int jointID = 0;
};

// The kit's memory: the engine allocator under the Physics label, aligned to 16 bytes.
// The four allocation entries are one (the kit's file, line, class and type are not passed
// on); reallocation keeps the label; the heap check has nothing to check.
class KitAllocator : public kit::Allocator
{
public:
    void* MallocDebug(size_t size, const char* fileName, int line) override;
    void* MallocDebug(size_t size, const char* fileName, int line, const char* className,
                      kit::MemoryType type) override;
    void* Malloc(size_t size) override;
    void* Malloc(size_t size, kit::MemoryType type) override;
    void* Realloc(void* block, size_t size) override;
    void Free(void* block) override;
    void CheckMemory() override {}
};

// The kit's reports into the engine log: code 206 is dropped, other errors are logged with
// the kit's file and line, assertions are logged and the kit goes on, prints are messages.
class ErrorStream : public kit::OutputStream
{
public:
    void ReportError(int code, const char* message, const char* file, int line) override;
    int ReportAssertViolation(const char* message, const char* file, int line) override;
    void Print(const char* message) override;
};

class PhysicsManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 55;
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kMetaVector = 0x200000;

    PhysicsManager(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void PostLoad(int mode) override;

    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    const PPtr<PhysicMaterial>& GetDefaultMaterialReference() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(const PPtr<PhysicMaterial>& material) { m_DefaultMaterial = material; }
    PhysicMaterial* GetDefaultMaterial() const { return m_DefaultMaterialObject; }
    DynamicArray<uint32_t>& GetLayerCollisionMatrix() { return m_LayerCollisionMatrix; }
    const std::vector<int>& GetColliderClassIDs() const { return m_ColliderClassIDs; }

    // Bit j of row i (j >= i) into the kit's group pair (i, j).
    void ApplyLayerCollisionMatrix();
    // The default material (or the kit's defaults) into the scene's material 0.
    void ApplyDefaultMaterial();
    // The colliders in the sphere (the result buffer is reused by the next call).
    const std::vector<Collider*>& OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask);

    // One fixed step: the scene advanced, the awake bodies' poses written into their
    // transforms parents first, then the step's messages.
    void FixedStep(float dt);
    // With time standing still: a zero step for the messages, no poses written.
    void PausedStep();
    // Before the frame's first fixed step: interpolated bodies' transforms back to the
    // simulated poses, without notification.
    void RestoreBodyPoses();
    // After the fixed steps: interpolated and extrapolated bodies' transforms between
    // steps.
    void InterpolateBodies();
    // The recorded trigger and contact events sent as messages (immediate destruction
    // refused meanwhile), then emptied.
    void DispatchMessages();
    std::vector<TriggerRecord>& GetTriggerRecords() { return m_TriggerRecords; }
    std::vector<ContactRecord>& GetContactRecords() { return m_ContactRecords; }
    std::vector<JointBreakRecord>& GetJointBreakRecords() { return m_JointBreakRecords; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Gravity, "m_Gravity", 0x800 | kMetaVector);
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 0x800);
        // The kit holds these; without the kit they are read and dropped.
        float kitValues[5];
        if constexpr (!TransferFunction::IsReading())
            ReadKitSettings(kitValues);
        transfer.Transfer(kitValues[0], "m_BounceThreshold");
        transfer.Transfer(kitValues[1], "m_SleepVelocity");
        transfer.Transfer(kitValues[2], "m_SleepAngularVelocity");
        transfer.Transfer(kitValues[3], "m_MaxAngularVelocity");
        transfer.Transfer(kitValues[4], "m_MinPenetrationForPenalty");
        int solverIterations = m_SolverIterationCount;
        transfer.Transfer(solverIterations, "m_SolverIterationCount");
        if constexpr (TransferFunction::IsReading())
        {
            WriteKitSettings(kitValues);
            StoreSolverIterationCount(solverIterations);
        }
        transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 1);
    }

    static void RegisterClass();
    // Starts the kit and its scenes and installs the module's interfaces and hooks; once.
    static void InitializeClass();
    static void CleanupClass();
    // Rebuilds the physics scene when a level load left nothing in it.
    static void RecreateSceneIfEmpty();

    // The kit's five held settings as the format stores them (bounce threshold, sleep
    // velocity, sleep angular velocity, max angular velocity, min penetration).
    static void ReadKitSettings(float values[5]);
    static void WriteKitSettings(const float values[5]);

    // Public for the tests that set fields directly.
    DynamicArray<uint32_t> m_LayerCollisionMatrix{kMemPhysics};

private:
    void StoreSolverIterationCount(int count);
    void FillLayerCollisionMatrix();

    Vector3f m_Gravity{0.0f, -9.81f, 0.0f};
    bool m_RaycastsHitTriggers = true;
    bool m_TransformMessagesEnabled = true;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_DefaultMaterialObject = nullptr;
    std::vector<Collider*> m_OverlapResults;
    std::vector<TriggerRecord> m_TriggerRecords;
    std::vector<ContactRecord> m_ContactRecords;
    std::vector<JointBreakRecord> m_JointBreakRecords;
    int m_SolverIterationCount = 6;
    std::vector<int> m_ColliderClassIDs;
};

// The manager in slot 9, or null.
PhysicsManager* GetPhysicsManager();
// The kit and its scenes; null when the kit did not start.
kit::SDK* GetPhysicsSDK();
kit::Scene* GetPhysicsScene();
kit::Scene* GetInactiveScene();
// A cloth scene: the first empty slot gets a new scene, a scene without cloths is taken
// at once, else the least loaded.
kit::Scene* GetClothScene();
// The manager every character controller is made and released through; null without a kit.
kit::ControllerManager* GetControllerManager();
int GetClothSceneSlotCount();
// The skinned cloths' frame step: the smoothed frame time S follows the frame's delta
// (S = delta at first, then 0.01 x delta + 0.99 x S); the renderers skin and hand over,
// each cloth scene steps S on a worker with its gravity and its cloths' external
// accelerations scaled by fixed time step / S, and writes back; all are joined before the
// vertices are uploaded.
void StepClothScenes(float frameDelta);
float GetClothFrameTime();
// True while the physics manager writes simulated poses into transforms: bodies and
// colliders ignore the transform changes this makes.
bool IsWritingPhysicsPoses();

// The kit's error stream (also the cooking library's).
ErrorStream& GetPhysicsErrorStream();

// Makes the next kit start fail, as a kit that cannot load would (tests).
void SetPhysicsKitStartFailsForTesting(bool fails);
// Makes the next start of the cooking library fail (tests).
void SetPhysicsCookingStartFailsForTesting(bool fails);
// Stops and starts the kit again with empty scenes (tests reset the process-wide state).
void RestartPhysicsForTesting();
