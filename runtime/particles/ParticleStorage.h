#pragma once
// The particles of one system as parallel arrays: one array per attribute, all of one
// length, the index being a particle's identity within the frame. Optional arrays
// (axes of rotation, rotational speeds, up to two extra floats) exist only once a
// feature switched them on. Dead particles are replaced by the last one, so order is
// not kept. Growth takes room from the particle budget (ParticleBudget.h) and asks the
// allocator quietly: a refused allocation, or a budget that is short, leaves the storage
// as it was and reports false.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"

#include <cstdint>

// One array of the storage: data, size and capacity, bit 31 of the capacity set when
// the memory was adopted from outside (never freed, copied on growth).
template <class T>
class ParticleArray
{
public:
    static constexpr uint32_t kNotOwnedBit = 0x80000000u;

    ParticleArray() = default;
    ~ParticleArray() { Free(); }
    ParticleArray(const ParticleArray&) = delete;
    ParticleArray& operator=(const ParticleArray&) = delete;

    T* Data() { return m_Data; }
    const T* Data() const { return m_Data; }
    uint32_t Size() const { return m_Size; }
    uint32_t Capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool OwnsData() const { return (m_Capacity & kNotOwnedBit) == 0; }
    T& operator[](uint32_t i) { return m_Data[i]; }
    const T& operator[](uint32_t i) const { return m_Data[i]; }

    // Room for exactly `count` elements in owned memory when it has less (adopted memory
    // is copied out first when it must grow); false when the allocation was refused.
    bool Reserve(uint32_t count);
    // Only after Reserve(count) succeeded.
    void SetSize(uint32_t count) { m_Size = count; }
    void Adopt(T* data, uint32_t count);
    void Free();

private:
    T* m_Data = nullptr;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0;
};

// One world-collision hit, delivered to scripts (ordered by collider id).
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderValue;
    int32_t colliderInstanceID;
};

class ParticleStorage
{
public:
    static constexpr uint32_t kMaxExtraFloats = 2;

    ParticleStorage();
    ~ParticleStorage();
    ParticleStorage(const ParticleStorage&) = delete;
    ParticleStorage& operator=(const ParticleStorage&) = delete;

    uint32_t GetParticleCount() const { return positions.Size(); }
    // Sets every present array to the count; new elements are not initialised. False
    // (nothing changed) when an array could not grow or the budget has no room for it.
    bool Resize(uint32_t count);
    // As Resize, but grows only as far as the budget's room allows: answers the count
    // reached (the old count when nothing could be added).
    uint32_t ResizeWithinBudget(uint32_t count);
    // Particles of room this storage holds of the budget (its arrays' capacity).
    uint32_t GetBudgetRoom() const { return m_Room; }
    void EnableAxisOfRotation();
    void EnableRotationalSpeed();
    void SetExtraFloatCount(uint32_t count);
    void SetCollisionEventsEnabled(bool enabled);
    bool IsCollisionEventsEnabled() const { return collisionEventsEnabled; }
    void AddCollisionEvent(const ParticleCollisionEvent& event);
    void SwapCollisionBuffers();
    void SortCollisionEvents();
    DynamicArray<ParticleCollisionEvent>& GetCurrentCollisionEvents() { return collisionEvents[currentCollisionBuffer]; }
    void SwapParticles(uint32_t i, uint32_t j);
    void CopyParticle(uint32_t destination, uint32_t source);
    // Copies every particle of `other` in from index `at` (this storage is large enough).
    void CopyFrom(const ParticleStorage& other, uint32_t at, bool copyAxes, bool copyExtras);
    // Points every present array at consecutive parts of a caller-owned block.
    void ViewContiguous(void* block, uint32_t count);
    static uint32_t GetMaxBytesPerParticle() { return 84; }
    // Bytes of one particle over the arrays this storage has.
    uint32_t GetBytesPerParticle() const;

    ParticleArray<Vector3f> positions;
    ParticleArray<Vector3f> velocities;
    ParticleArray<Vector3f> animatedVelocities;
    ParticleArray<Vector3f> axesOfRotation;
    ParticleArray<float> rotations;
    ParticleArray<float> rotationalSpeeds;
    ParticleArray<float> sizes;
    ParticleArray<ColorRGBA32> colors;
    ParticleArray<uint32_t> randomSeeds;
    ParticleArray<float> lifetimes;
    ParticleArray<float> startLifetimes;
    ParticleArray<float> extraFloats[kMaxExtraFloats];

    DynamicArray<ParticleCollisionEvent> collisionEvents[2];
    int currentCollisionBuffer = 0;
    bool usesAxisOfRotation = false;
    bool usesRotationalSpeed = false;
    bool collisionEventsEnabled = false;
    uint32_t extraFloatCount = 0;

private:
    template <class F>
    void ForEachPresentArray(F&& f);
    uint32_t Grow(uint32_t count, bool partial);

    // Room taken from the budget for the owned arrays; a view of outside memory holds
    // none but may be resized within its block.
    uint32_t m_Room = 0;
    uint32_t m_ViewCount = 0;
};
