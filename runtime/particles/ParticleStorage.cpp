/*
 * Keeps one system's particles in parallel arrays and pays for their capacity out of a particle
 * budget. Resize and ResizeWithinBudget both run through Grow, which takes budget room, then
 * reserves memory in the present arrays, and sets the sizes only when all of that held, so the
 * arrays keep one common length. ForEachPresentArray is the shared walk behind growing, swapping,
 * copying single particles and viewing outside memory, so its order and flags decide what those
 * touch. Collision events sit apart in two buffers: one is filled while the other keeps the
 * previous round.
 */
#include "runtime/particles/ParticleStorage.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/particles/ParticleBudget.h"

#include <algorithm>
#include <cstring>

// Elements move by raw byte copy, so T has to be trivially copyable. Nothing is changed until the
// new block exists, so a refusal leaves data, size and capacity as they were.
template <class T>
bool ParticleArray<T>::Reserve(uint32_t count)
{
    if (count <= Capacity())
        return true;
    // Bit 31 is the not-owned flag, so a real capacity must stay at or below 0x7FFFFFFF.
    if (count > (kNotOwnedBit - 1u))
        return false;
    const uint32_t capacity = count;
    T* data = static_cast<T*>(AllocateWithLabel(sizeof(T) * static_cast<size_t>(capacity), 16, kMemDynamicArray,
                                                kAllocateOptionMayFail, __FILE__, __LINE__));
    if (!data)
        return false;
    if (m_Size)
        std::memcpy(data, m_Data, sizeof(T) * static_cast<size_t>(m_Size));
    if (OwnsData() && m_Data)
        FreeWithLabel(m_Data, kMemDynamicArray);
    m_Data = data;
    // Storing the plain count also clears bit 31: an array that viewed outside memory owns its
    // block from here on.
    m_Capacity = capacity;
    return true;
}

template <class T>
void ParticleArray<T>::Adopt(T* data, uint32_t count)
{
    Free();
    m_Data = data;
    m_Size = count;
    // Adopting 100 elements stores 0x80000064, which Capacity() reads back as 100 while OwnsData()
    // is false.
    m_Capacity = count | kNotOwnedBit;
}

template <class T>
void ParticleArray<T>::Free()
{
    if (OwnsData() && m_Data)
        FreeWithLabel(m_Data, kMemDynamicArray);
    m_Data = nullptr;
    m_Size = 0;
    m_Capacity = 0;
}

// The member bodies live in this .cpp, so an element type used elsewhere must be listed here or
// the program does not link.
template class ParticleArray<Vector3f>;
template class ParticleArray<float>;
template class ParticleArray<ColorRGBA32>;
template class ParticleArray<uint32_t>;

ParticleStorage::ParticleStorage()
    : collisionEvents{DynamicArray<ParticleCollisionEvent>(kMemDynamicArray),
                      DynamicArray<ParticleCollisionEvent>(kMemDynamicArray)}
{
}

// An optional array is visited only once its flag is set. The flag must therefore go up after the
// array has the common length, or callbacks that index it would run past its end.
template <class F>
void ParticleStorage::ForEachPresentArray(F&& f)
{
    f(positions);
    f(velocities);
    f(animatedVelocities);
    if (usesAxisOfRotation)
        f(axesOfRotation);
    f(rotations);
    if (usesRotationalSpeed)
        f(rotationalSpeeds);
    f(sizes);
    f(colors);
    f(randomSeeds);
    f(lifetimes);
    f(startLifetimes);
    for (uint32_t k = 0; k < extraFloatCount; ++k)
        f(extraFloats[k]);
}

ParticleStorage::~ParticleStorage()
{
    GiveBackParticleRoom(m_Room);
}

uint32_t ParticleStorage::Grow(uint32_t count, bool partial)
{
    const uint32_t old = GetParticleCount();
    // A view holds no room but may change size up to m_ViewCount without asking the budget.
    if (count > std::max(m_Room, m_ViewCount))
    {
        // Capacity grows by doubling, up to what one system may hold (further growth
        // takes only what it needs).
        const uint64_t doubled = std::min<uint64_t>(uint64_t(m_Room) * 2u, kMaxParticlesPerSystem);
        // With m_Room at 100 and a count of 120, the doubled 200 wins (if the per-system cap
        // allows it) and 100 more is asked for. With a count of 500, the count wins and 400 is
        // asked for.
        const uint32_t wanted = static_cast<uint32_t>(std::max<uint64_t>(count, doubled));
        const uint32_t taken = TakeParticleRoom(wanted - m_Room);
        if (m_Room + taken < count)
        {
            NoteTotalBudgetHit();
            // A partial request settles for less as long as that beats the old count. Otherwise
            // the grant goes back, so a failed request does not use up budget.
            if (!partial || m_Room + taken <= old)
            {
                GiveBackParticleRoom(taken);
                return old;
            }
            count = m_Room + taken;
        }
        m_Room += taken;
    }
    const uint32_t capacity = std::max(m_Room, count);
    bool ok = true;
    // After the first refusal the remaining arrays are skipped. Those already enlarged keep their
    // larger blocks, but all sizes are still the old ones.
    ForEachPresentArray([&](auto& array) { ok = ok && (array.Capacity() >= count || array.Reserve(capacity)); });
    if (!ok)
        return old;
    ForEachPresentArray([&](auto& array) { array.SetSize(count); });
    return count;
}

bool ParticleStorage::Resize(uint32_t count)
{
    return Grow(count, false) == count;
}

uint32_t ParticleStorage::ResizeWithinBudget(uint32_t count)
{
    return Grow(count, true);
}

uint32_t ParticleStorage::GetBytesPerParticle() const
{
    uint32_t bytes = 3 * 12 + 7 * 4;
    if (usesAxisOfRotation)
        bytes += 12;
    if (usesRotationalSpeed)
        bytes += 4;
    return bytes + 4 * extraFloatCount;
}

void ParticleStorage::EnableAxisOfRotation()
{
    if (usesAxisOfRotation)
        return;
    const uint32_t count = GetParticleCount();
    // Reserving for m_Room, not just the current count, gives this array the capacity already paid
    // for. On refusal the flag stays down and the feature stays off.
    if (!axesOfRotation.Reserve(std::max(count, m_Room)))
        return;
    axesOfRotation.SetSize(count);
    std::fill(axesOfRotation.Data(), axesOfRotation.Data() + count, Vector3f(0, 1, 0));
    usesAxisOfRotation = true;
}

void ParticleStorage::EnableRotationalSpeed()
{
    if (usesRotationalSpeed)
        return;
    const uint32_t count = GetParticleCount();
    if (!rotationalSpeeds.Reserve(std::max(count, m_Room)))
        return;
    rotationalSpeeds.SetSize(count);
    std::fill(rotationalSpeeds.Data(), rotationalSpeeds.Data() + count, 0.0f);
    usesRotationalSpeed = true;
}

void ParticleStorage::SetExtraFloatCount(uint32_t count)
{
    count = std::min(count, kMaxExtraFloats);
    const uint32_t particles = GetParticleCount();
    // Only newly added arrays are zeroed. Lowering the count merely hides the upper ones; raising
    // it again zeroes them anew.
    for (uint32_t k = extraFloatCount; k < count; ++k)
    {
        if (!extraFloats[k].Reserve(std::max(particles, m_Room)))
        {
            // The first refusal caps the count at the arrays that did succeed.
            count = k;
            break;
        }
        extraFloats[k].SetSize(particles);
        std::fill(extraFloats[k].Data(), extraFloats[k].Data() + particles, 0.0f);
    }
    extraFloatCount = count;
}

void ParticleStorage::SetCollisionEventsEnabled(bool enabled)
{
    if (enabled == collisionEventsEnabled)
        return;
    collisionEventsEnabled = enabled;
    if (!enabled)
    {
        collisionEvents[0].ClearAndFree();
        collisionEvents[1].ClearAndFree();
    }
}

void ParticleStorage::AddCollisionEvent(const ParticleCollisionEvent& event)
{
    collisionEvents[currentCollisionBuffer].PushBack(event);
}

void ParticleStorage::SwapCollisionBuffers()
{
    // The round just recorded moves to the other buffer, where DeliverCollisionMessages reads it;
    // the older round is dropped.
    currentCollisionBuffer = (currentCollisionBuffer + 1) % 2;
    collisionEvents[currentCollisionBuffer].ClearAndFree();
}

// Works on the current buffer, so it has to run before SwapCollisionBuffers. Grouping equal ids
// lets delivery send one message per collider; the order of hits on the same collider is not kept.
void ParticleStorage::SortCollisionEvents()
{
    DynamicArray<ParticleCollisionEvent>& events = collisionEvents[currentCollisionBuffer];
    std::sort(events.begin(), events.end(), [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
        return a.colliderInstanceID < b.colliderInstanceID;
    });
}

void ParticleStorage::SwapParticles(uint32_t i, uint32_t j)
{
    ForEachPresentArray([&](auto& array) { std::swap(array[i], array[j]); });
}

void ParticleStorage::CopyParticle(uint32_t destination, uint32_t source)
{
    ForEachPresentArray([&](auto& array) { array[destination] = array[source]; });
}

namespace
{
template <class T>
void CopyInto(ParticleArray<T>& to, const ParticleArray<T>& from, uint32_t at, uint32_t count)
{
    if (count)
        std::memcpy(to.Data() + at, from.Data(), sizeof(T) * static_cast<size_t>(count));
}
} // namespace

void ParticleStorage::CopyFrom(const ParticleStorage& other, uint32_t at, bool copyAxes, bool copyExtras)
{
    const uint32_t count = other.GetParticleCount();
    if (count == 0 || at + count > GetParticleCount())
        return;
    CopyInto(positions, other.positions, at, count);
    CopyInto(velocities, other.velocities, at, count);
    CopyInto(animatedVelocities, other.animatedVelocities, at, count);
    CopyInto(rotations, other.rotations, at, count);
    if (usesRotationalSpeed)
    {
        // When the source lacks an array this storage has, the range gets the default value, so no
        // stale data stays behind.
        if (other.usesRotationalSpeed)
            CopyInto(rotationalSpeeds, other.rotationalSpeeds, at, count);
        else
            std::fill(rotationalSpeeds.Data() + at, rotationalSpeeds.Data() + at + count, 0.0f);
    }
    CopyInto(sizes, other.sizes, at, count);
    CopyInto(colors, other.colors, at, count);
    CopyInto(randomSeeds, other.randomSeeds, at, count);
    CopyInto(lifetimes, other.lifetimes, at, count);
    CopyInto(startLifetimes, other.startLifetimes, at, count);
    if (copyAxes && usesAxisOfRotation)
    {
        if (other.usesAxisOfRotation)
            CopyInto(axesOfRotation, other.axesOfRotation, at, count);
        else
            std::fill(axesOfRotation.Data() + at, axesOfRotation.Data() + at + count, Vector3f(0, 1, 0));
    }
    if (copyExtras)
    {
        for (uint32_t k = 0; k < extraFloatCount; ++k)
        {
            if (k < other.extraFloatCount)
                CopyInto(extraFloats[k], other.extraFloats[k], at, count);
            else
                std::fill(extraFloats[k].Data() + at, extraFloats[k].Data() + at + count, 0.0f);
        }
    }
}

void ParticleStorage::ViewContiguous(void* block, uint32_t count)
{
    // The owned arrays are freed: their room goes back.
    GiveBackParticleRoom(m_Room);
    m_Room = 0;
    m_ViewCount = count;
    auto* bytes = static_cast<uint8_t*>(block);
    // The parts follow the walk's order: with a count of 10, velocities start at byte 120 and
    // animated velocities at 240. Optional features must be enabled beforehand to get a part of
    // the block.
    ForEachPresentArray([&](auto& array) {
        using Element = std::remove_reference_t<decltype(array[0])>;
        array.Adopt(reinterpret_cast<Element*>(bytes), count);
        bytes += sizeof(Element) * static_cast<size_t>(count);
    });
}
