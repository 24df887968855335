#pragma once
#include "runtime/objects/LabelAllocator.h"
#include "runtime/objects/Object.h"

#include <sparsehash/dense_hash_map>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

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
class ObjectInstanceMap
{
public:
    using Map = google::dense_hash_map<InstanceID, Object*, InstanceIDHash, std::equal_to<InstanceID>,
                                       LabelAllocator<std::pair<const InstanceID, Object*>, kMemSTL>>;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    static constexpr InstanceID kEmptyKey = -1;
    static constexpr InstanceID kDeletedKey = -2;
    // Scenes of this many objects never make the map grow.
    static constexpr size_t kInitialCapacity = 131072;

    ObjectInstanceMap() : m_Map(kInitialCapacity)
    {
        m_Map.set_empty_key(kEmptyKey);
        m_Map.set_deleted_key(kDeletedKey);
    }

    iterator Find(InstanceID id) { return m_Map.find(id); }
    const_iterator Find(InstanceID id) const { return m_Map.find(id); }
    Object* FindObject(InstanceID id) const
    {
        const_iterator it = m_Map.find(id);
        return it == m_Map.end() ? nullptr : it->second;
    }
    // False when the id was present (the old object stays). The two marker keys can
    // name no object and are refused.
    bool Insert(InstanceID id, Object* object)
    {
        if (id == kEmptyKey || id == kDeletedKey)
            return false;
        return m_Map.insert(std::make_pair(id, object)).second;
    }
    void Erase(InstanceID id)
    {
        if (id != kEmptyKey && id != kDeletedKey)
            m_Map.erase(id);
    }

    iterator begin() { return m_Map.begin(); }
    iterator end() { return m_Map.end(); }
    const_iterator begin() const { return m_Map.begin(); }
    const_iterator end() const { return m_Map.end(); }
    size_t Size() const { return m_Map.size(); }
    size_t BucketCount() const { return m_Map.bucket_count(); }

private:
    Map m_Map;
};

// The registry's map; null before the registry is set up and after its clean-up.
ObjectInstanceMap* GetObjectInstanceMap();
