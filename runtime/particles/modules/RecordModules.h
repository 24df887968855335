#pragma once
// The optional modules that load and keep their settings (fields, defaults and the
// clamps run after every transfer); their per-particle behaviour is switched on by
// their `enabled` flag where the update calls them.
#include "runtime/core/math/Random.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/particles/MinMaxCurve.h"
#include "runtime/particles/ParticleSystemTypes.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/serialize/PPtr.h"

#include <unordered_map>
#include <vector>

class ParticleSystem;
class ParticleStorage;
class Transform;

// The matrices between a module's space and the simulation space: A carries module
// vectors into the simulation, B back; false (both identity) when the spaces agree.
bool GetModuleSpaceMatrices(bool simulationInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld,
                            Matrix4x4f& a, Matrix4x4f& b);
// First and second integral from 0 to u of a curve, its two sides blended by the
// particle's random value r as evaluation blends them (a one-sided curve is its max side
// alone): from the polynomial forms when `polynomial`, else from segmented forms built
// for the call.
void IntegrateCurve(const MinMaxCurve& c, bool polynomial, float u, float r, float& i1, float& i2);
// The packed gradient's colour at a 16-bit time (white for a table of fewer than two entries).
ColorRGBA32 LookupPackedGradient(const PackedGradientTable& table, uint32_t t16);

// Serialized as a "Vector2f" node carrying the meta flag 0x200000.
constexpr uint32_t kSpeedRangeMetaFlag = 0x200000;

class SizeModule : public ParticleSystemModule
{
public:
    // Displayed sizes of [first, end) times the curve over the normalized age (negative
    // and NaN factors count 0).
    void Update(const ParticleStorage& particles, float* sizes, uint32_t first, uint32_t end);
    SizeModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SizeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
    }
    MinMaxCurve curve;
};

class RotationModule : public ParticleSystemModule
{
public:
    // Adds the angular velocity over the normalized age to the rotational speeds.
    void Update(ParticleStorage& particles, uint32_t first, uint32_t end);
    // The rotation replayed particles have turned through over the age behind them.
    void StartParticles(ParticleStorage& particles) const;
    RotationModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "RotationModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
    }
    MinMaxCurve curve;
};

class ColorModule : public ParticleSystemModule
{
public:
    // Tints the displayed colours of [first, end) by the gradient over the normalized age.
    void Update(const ParticleStorage& particles, ColorRGBA32* colors, uint32_t first, uint32_t end) const;
    ColorModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ColorModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(gradient, "gradient");
    }
    MinMaxGradient gradient;
};

class UVModule : public ParticleSystemModule
{
public:
    // The sheet position in [0, 1) of each particle of [first, end).
    void Update(const ParticleStorage& particles, float* frames, uint32_t first, uint32_t end);
    UVModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "UVModule"; }
    // The sheet's columns and rows.
    void GetTiles(int& x, int& y) const
    {
        x = tilesX;
        y = tilesY;
    }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
    void CheckConsistency();
    MinMaxCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = 0;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
};

class VelocityModule : public ParticleSystemModule
{
public:
    // Adds the velocity over the normalized age to the animated velocities.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                ParticleStorage& particles, uint32_t first, uint32_t end);
    // For replayed particles whose age is already behind them: the displacement the
    // velocity carried them over that age, and its current value.
    void ApplyOverAge(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                      ParticleStorage& particles);
    // The box of displacements the module can cause within `lifetime`, in the space of
    // the emitter `matrix` names.
    void GetDisplacementBounds(Vector3f& boxMin, Vector3f& boxMax, const Matrix4x4f& matrix, float lifetime) const;
    VelocityModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "VelocityModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
};

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ForceModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }
    // One step's force on [first, end) into the velocities.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                ParticleStorage& particles, uint32_t first, uint32_t end, float dt);
    // The force over the age that replayed particles already have (positions and velocities).
    void StartParticles(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                        ParticleStorage& particles);
    // The box a particle can reach through the force in time t (simulation space for a
    // module in local space; world boxes are carried back through the inverse of `matrix`).
    void GetBoundsContribution(Vector3f& boxMin, Vector3f& boxMax, const Matrix4x4f& matrix, float t) const;

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    // Draws of the per-step random values (never reseeded).
    RandomGenerator random{0};
};

// One wind zone as the particle update sees it for a frame.
struct WindZoneSnapshot
{
    Vector3f position;
    Vector3f forward;
    int32_t mode = 0;
    float radius = 0.0f;
    float strength = 0.0f;
};

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }
    // The frame's snapshot of every listed wind zone (main thread).
    void PrepareZones();
    void ReleaseZones() { zones.clear(); }
    // One step's wind on [first, end) into the velocities.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                ParticleStorage& particles, uint32_t first, uint32_t end, float dt) const;

    float multiplier = 1.0f;
    std::vector<WindZoneSnapshot> zones;
};

class ClampVelocityModule : public ParticleSystemModule
{
public:
    // Limits the total velocity of [first, end), writing the velocities only.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                ParticleStorage& particles, uint32_t first, uint32_t end);
    ClampVelocityModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }
    void CheckConsistency();
    MinMaxCurve x, y, z, magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 1.0f;
};

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    void Update(const ParticleStorage& particles, float* sizes, uint32_t first, uint32_t end);
    SizeBySpeedModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range", kSpeedRangeMetaFlag);
    }
    // range.x at most range.y − 0.001.
    void CheckConsistency();
    MinMaxCurve curve;
    Vector2f range{0, 1};
};

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    void Update(ParticleStorage& particles, uint32_t first, uint32_t end);
    RotationBySpeedModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range", kSpeedRangeMetaFlag);
    }
    // range.y at least range.x + 0.001.
    void CheckConsistency();
    MinMaxCurve curve;
    Vector2f range{0, 1};
};

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    void Update(const ParticleStorage& particles, ColorRGBA32* colors, uint32_t first, uint32_t end) const;
    ColorBySpeedModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range", kSpeedRangeMetaFlag);
    }
    // range.x at most range.y − 0.001.
    void CheckConsistency();
    MinMaxGradient gradient;
    Vector2f range{0, 1};
};

class IRaycast;

// The allocator of the collision cache's table: 16-byte aligned blocks under the STL
// memory label.
template <class T>
struct CollisionCacheAllocator
{
    using value_type = T;
    CollisionCacheAllocator() = default;
    template <class U>
    CollisionCacheAllocator(const CollisionCacheAllocator<U>&)
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(AllocateWithLabel(n * sizeof(T), 16, kMemSTL)); }
    void deallocate(T* p, size_t) { FreeWithLabel(p, kMemSTL); }
    template <class U>
    bool operator==(const CollisionCacheAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const CollisionCacheAllocator<U>&) const
    {
        return false;
    }
};

// The allocator of one update's collision arrays: 16-byte aligned under the temporary
// memory label.
template <class T>
struct CollisionUpdateAllocator
{
    using value_type = T;
    CollisionUpdateAllocator() = default;
    template <class U>
    CollisionUpdateAllocator(const CollisionUpdateAllocator<U>&)
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(AllocateWithLabel(n * sizeof(T), 16, kMemTempAlloc)); }
    void deallocate(T* p, size_t) { FreeWithLabel(p, kMemTempAlloc); }
    template <class U>
    bool operator==(const CollisionUpdateAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const CollisionUpdateAllocator<U>&) const
    {
        return false;
    }
};

// World-collision results by voxel: a key (CollisionModule::CacheKey) to the surface hit
// there.
class ParticleCollisionCache
{
public:
    struct Hit
    {
        Vector3f normal;
        float distance;
        int hitValue;
        int colliderInstanceID;
    };
    ParticleCollisionCache() { Reset(); }
    // A table of 32 empty buckets in place of the old one (which is freed).
    void Reset();
    const Hit* Find(uint64_t key) const;
    void Insert(uint64_t key, const Hit& hit) { m_Table[key] = hit; }
    size_t GetEntryCount() const { return m_Table.size(); }
    size_t GetBucketCount() const { return m_Table.bucket_count(); }

private:
    using Table = std::unordered_map<uint64_t, Hit, std::hash<uint64_t>, std::equal_to<uint64_t>,
                                     CollisionCacheAllocator<std::pair<const uint64_t, Hit>>>;
    Table m_Table;
};

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kPlaneCount = 6;
    enum
    {
        kPlanes = 0,
        kWorld = 1,
    };

    CollisionModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "CollisionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(type, "type");
        static const char* const kNames[kPlaneCount] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
        for (int i = 0; i < kPlaneCount; ++i)
            transfer.Transfer(planes[i], kNames[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.Align();
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(quality, "quality");
        transfer.Align();
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
    }
    void CheckConsistency();
    // World collisions (any type but planes).
    bool IsWorldCollision() const { return type != kPlanes; }

    using Plane = ParticleCollisionPlane;
    // What one update reads: the response factors, the cache (with a quality above 0),
    // the raycaster, the frame's budget, where its raycast window starts and the voxel size.
    struct CollisionParameters
    {
        float bounceFactor = 0.0f;
        float energyLoss = 0.0f;
        float minKillSpeedSquared = 0.0f;
        float radius = 0.0f;
        float dampenFactor = 1.0f;
        ParticleCollisionCache* cache = nullptr;
        IRaycast* raycaster = nullptr;
        uint32_t budget = 0;
        uint32_t windowStart = 0;
        float voxelSize = 0.0f;
    };
    // One particle's surface for the response. The no-hit record has the largest float
    // as its distance and both ids -1; plane hits carry ids 0 and 0.
    struct ParticleCollisionHit
    {
        static constexpr float kNoHit = 3.4028235e38f;
        Vector3f normal{0, 0, 0};
        float distance = kNoHit;
        bool exact = false;
        int hitValue = -1;
        int colliderInstanceID = -1;
    };
    // What one update found: rays cast, particles served from the cache, plane hits, and
    // the hit of each particle.
    struct CollisionResults
    {
        uint32_t raysCast = 0;
        uint32_t cacheLookups = 0;
        uint32_t planeHits = 0;
        std::vector<ParticleCollisionHit, CollisionUpdateAllocator<ParticleCollisionHit>> hits;
    };
    // The frame's planes in simulation space from the plane transforms, into the state's
    // `collisionWorld` (main thread, before the update jobs).
    void PreparePlanes(const ParticleSystemSettings& settings, ParticleSystemRunState& state);
    // Frees the state's `collisionWorld` (main thread, after the frame's update).
    static void FreePlanes(ParticleSystemRunState& state) { state.collisionWorld.Free(); }
    // Collisions of [first, count) after a step of dt: detection, response, kills.
    void Update(ParticleSystem& system, ParticleStorage& particles, uint32_t first, float dt);
    void ResetCache() { collisionCache.Reset(); }
    static uint64_t CacheKey(const Vector3f& start, const Vector3f& direction, float voxelSize);

    int32_t type = kPlanes;
    PPtr<Transform> planes[kPlaneCount];
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    float particleRadius = 0.01f;
    CameraLayerMask collidesWith;
    int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;

    ParticleCollisionCache collisionCache;
    // Rays the last update cast (the budget's use).
    uint32_t lastRaysCast = 0;
};

class SubModule : public ParticleSystemModule
{
public:
    static constexpr int kSlots = 2;
    SubModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SubModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(birth[0], "subEmitterBirth");
        transfer.Transfer(birth[1], "subEmitterBirth1");
        transfer.Transfer(collision[0], "subEmitterCollision");
        transfer.Transfer(collision[1], "subEmitterCollision1");
        transfer.Transfer(death[0], "subEmitterDeath");
        transfer.Transfer(death[1], "subEmitterDeath1");
    }
    enum
    {
        kBirth = 0,
        kCollision = 1,
        kDeath = 2,
    };
    // The systems of one kind that resolve, packed in slot order (0 for another kind).
    int CountSubEmitters(int kind) const;
    int GetSubEmitters(int kind, ParticleSystem* out[kSlots]) const;
    // Birth, then collision, then death systems, packed.
    int GetAllSubEmitters(ParticleSystem* out[3 * kSlots]) const;
    PPtr<ParticleSystem> birth[kSlots];
    PPtr<ParticleSystem> collision[kSlots];
    PPtr<ParticleSystem> death[kSlots];
};
