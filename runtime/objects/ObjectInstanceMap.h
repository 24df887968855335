#pragma once
#include "runtime/objects/LabelAllocator.h"
#include "runtime/objects/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Robert Jenkins' 32-bit integer hash.
struct InstanceIDHash
{
    size_t operator()(InstanceID id) const
    {
        uint32_t a = static_cast<uint32_t>(id);
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4ec2u) ^ (a >> 16);
        return a;
    }
};

// The map from instance id to every registered object. Lookups do not change it;
// inserting an id that is present keeps the old object.
//
// Open addressing with linear probing, at most half full, and removal by moving
// the following entries of the probe run back: objects are made and destroyed all
// the time, and a table that marks removed entries as deleted fills up with the
// marks and has to be copied whole to get rid of them.
class ObjectInstanceMap
{
public:
    struct Entry
    {
        InstanceID first;
        Object* second;
    };

    template <class E>
    class Iterator
    {
    public:
        Iterator(E* slot, E* end) : m_Slot(slot), m_End(end) { SkipEmpty(); }
        E& operator*() const { return *m_Slot; }
        E* operator->() const { return m_Slot; }
        Iterator& operator++()
        {
            ++m_Slot;
            SkipEmpty();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_Slot == other.m_Slot; }
        bool operator!=(const Iterator& other) const { return m_Slot != other.m_Slot; }

    private:
        friend class ObjectInstanceMap;
        void SkipEmpty() { ObjectInstanceMap::SkipFreeSlots(*this); }
        E* m_Slot;
        E* m_End;
    };
    using iterator = Iterator<Entry>;
    using const_iterator = Iterator<const Entry>;

    static constexpr InstanceID kEmptyKey = -1;
    static constexpr InstanceID kDeletedKey = -2;   // refused, as the empty key is
    // Scenes of this many objects never make the map grow.
    static constexpr size_t kInitialCapacity = 131072;

    ObjectInstanceMap()
        : m_Slots(2 * kInitialCapacity, Entry{kEmptyKey, nullptr}), m_Mask(2 * kInitialCapacity - 1),
          m_PairShift(PairShiftFor(2 * kInitialCapacity))
    {
    }

    iterator Find(InstanceID id)
    {
        size_t i = Position(id);
        return m_Slots[i].first == kEmptyKey ? end() : iterator(&m_Slots[i], EndSlot());
    }
    const_iterator Find(InstanceID id) const
    {
        size_t i = Position(id);
        return m_Slots[i].first == kEmptyKey ? end() : const_iterator(&m_Slots[i], EndSlot());
    }
    Object* FindObject(InstanceID id) const
    {
        if (id == kEmptyKey)
            return nullptr;
        return m_Slots[Position(id)].second;
    }
    // False when the id was present (the old object stays). The two marker keys can
    // name no object and are refused.
    bool Insert(InstanceID id, Object* object)
    {
        if (id == kEmptyKey || id == kDeletedKey)
            return false;
        size_t i = Position(id);
        if (m_Slots[i].first != kEmptyKey)
            return false;
        if (2 * (m_Size + 1) > m_Slots.size())
        {
            Grow();
            i = Position(id);
        }
        m_Slots[i] = Entry{id, object};
        ++m_Size;
        return true;
    }
    void Erase(InstanceID id)
    {
        if (id == kEmptyKey || id == kDeletedKey)
            return;
        size_t hole = Position(id);
        if (m_Slots[hole].first != kEmptyKey)
            EraseAt(hole);
    }
    // Erases the id only while it maps to `object` (one probe); false otherwise.
    bool EraseIfMapsTo(InstanceID id, const Object* object)
    {
        if (id == kEmptyKey || id == kDeletedKey)
            return false;
        size_t hole = Position(id);
        if (m_Slots[hole].first == kEmptyKey || m_Slots[hole].second != object)
            return false;
        EraseAt(hole);
        return true;
    }

    // Where the slot an id will be looked for in lies, for fetching it ahead (the
    // registry knows the next id it hands out before the object that gets it exists).
    // Fetch it with a read prefetch: the compiler drops write prefetches for targets
    // without them.
    const void* HomeSlotAddress(InstanceID id) const { return m_Slots.data() + Home(id); }

    // Moves the iterator forward past free slots (the empty ones; the deleted key
    // marks no slot here, but a slot holding it is passed too) until it stands on a
    // live entry or at the end. An iterator whose entry was just erased stands on
    // the entry moved back into it, or moves on to the next live one.
    template <class E>
    static void SkipFreeSlots(Iterator<E>& it)
    {
        while (it.m_Slot != it.m_End && (it.m_Slot->first == kEmptyKey || it.m_Slot->first == kDeletedKey))
            ++it.m_Slot;
    }

    iterator begin() { return iterator(m_Slots.data(), EndSlot()); }
    iterator end() { return iterator(EndSlot(), EndSlot()); }
    const_iterator begin() const { return const_iterator(m_Slots.data(), EndSlot()); }
    const_iterator end() const { return const_iterator(EndSlot(), EndSlot()); }
    size_t Size() const { return m_Size; }
    size_t BucketCount() const { return m_Slots.size(); }

private:
    // Empties the occupied slot `hole`, moving back the entries of its probe run.
    void EraseAt(size_t hole)
    {
        // Entries after the hole whose home is not cyclically within (hole, here]
        // were placed past it and move back into it.
        for (size_t here = (hole + 1) & m_Mask; m_Slots[here].first != kEmptyKey; here = (here + 1) & m_Mask)
        {
            size_t home = Home(m_Slots[here].first);
            bool stays = hole <= here ? (hole < home && home <= here) : (hole < home || home <= here);
            if (stays)
                continue;
            m_Slots[hole] = m_Slots[here];
            hole = here;
        }
        m_Slots[hole] = Entry{kEmptyKey, nullptr};
        --m_Size;
    }

    // Ids are handed out in steps of two: two consecutive ones share one pair of
    // slots (a quarter of a cache line), so objects made one after the other
    // touch fewer lines of the table; the pairs are scattered by the hash, so
    // ranges of ids form no long runs for the probing to walk. The pair's number
    // is multiplied by 2^64 divided by the golden ratio and its top bits taken:
    // consecutive numbers land as far apart as the table allows, and every id
    // made, destroyed or looked up costs a multiply and a shift.
    size_t Home(InstanceID id) const
    {
        const uint32_t u = static_cast<uint32_t>(id) >> 1;
        const uint64_t pair = (static_cast<uint64_t>(u >> 1) * 0x9E3779B97F4A7C15ull) >> m_PairShift;
        return static_cast<size_t>((pair << 1) | (u & 1u));
    }
    // The shift that leaves the number of a pair among slotCount / 2 (a power of two).
    static unsigned PairShiftFor(size_t slotCount)
    {
        return 64u - static_cast<unsigned>(__builtin_ctzll(static_cast<unsigned long long>(slotCount / 2)));
    }
    // The slot holding the id, or the empty slot where it would go.
    size_t Position(InstanceID id) const
    {
        size_t i = Home(id);
        while (m_Slots[i].first != id && m_Slots[i].first != kEmptyKey)
            i = (i + 1) & m_Mask;
        return i;
    }
    Entry* EndSlot() { return m_Slots.data() + m_Slots.size(); }
    const Entry* EndSlot() const { return m_Slots.data() + m_Slots.size(); }
    void Grow()
    {
        Slots old(2 * m_Slots.size(), Entry{kEmptyKey, nullptr});
        old.swap(m_Slots);
        m_Mask = m_Slots.size() - 1;
        m_PairShift = PairShiftFor(m_Slots.size());
        for (const Entry& e : old)
            if (e.first != kEmptyKey)
                m_Slots[Position(e.first)] = e;
    }

    using Slots = std::vector<Entry, LabelAllocator<Entry, kMemSTL>>;
    Slots m_Slots;
    size_t m_Mask;
    unsigned m_PairShift;
    size_t m_Size = 0;
};

// The registry's map; null before the registry is set up and after its clean-up.
ObjectInstanceMap* GetObjectInstanceMap();
