#include "runtime/gfx/programs/ShaderPropertyName.h"

#include "runtime/core/webstream/Checksums.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// Ordered by byte-wise comparison of the texts.
using PropertyNameMap = std::map<std::string, int32_t>;
using NameEntry = PropertyNameMap::value_type;

// The registry's entries by the hash of their text, for look-ups without the lock
// (every draw looks names up, on the main thread and on the render thread). A slot is
// filled once, under the lock, its hash before its entry, and never changes after; the
// entries are the map's nodes, which stay where they are. A table half full is replaced
// by one twice its size; a reader may still be in the old one, so replaced tables are
// kept until the clean-up.
struct NameIndex
{
    struct Slot
    {
        std::atomic<uint32_t> hash{0};
        std::atomic<const NameEntry*> entry{nullptr};
    };

    explicit NameIndex(uint32_t capacity) : mask(capacity - 1), slots(new Slot[capacity]) {}

    // Under the lock; the caller makes sure a free slot remains.
    void Insert(uint32_t hash, const NameEntry* entry)
    {
        uint32_t i = hash & mask;
        while (slots[i].entry.load(std::memory_order_relaxed))
            i = (i + 1) & mask;
        slots[i].hash.store(hash, std::memory_order_relaxed);
        slots[i].entry.store(entry, std::memory_order_release);
        ++count;
    }

    const NameEntry* Find(uint32_t hash, const char* name) const
    {
        for (uint32_t i = hash & mask;; i = (i + 1) & mask)
        {
            const NameEntry* entry = slots[i].entry.load(std::memory_order_acquire);
            if (!entry)
                return nullptr;
            if (slots[i].hash.load(std::memory_order_relaxed) == hash && std::strcmp(entry->first.c_str(), name) == 0)
                return entry;
        }
    }

    const uint32_t mask;
    uint32_t count = 0;
    std::unique_ptr<Slot[]> slots;
};

constexpr uint32_t kFirstIndexCapacity = 256;

// The registry: inserts, clean-ups and the walks in name order take the lock.
std::mutex g_Mutex;
PropertyNameMap* g_Names = nullptr;
std::atomic<const NameIndex*> g_Index{nullptr};
std::vector<std::unique_ptr<NameIndex>>* g_Indexes = nullptr; // the current one last
int32_t g_NextID = 0;
// Moves with every clean-up of the registry; starts at 1 so a kept name's 0 means unset.
uint32_t g_Generation = 1;

const char kNonInit[] = "<noninit>";

// FNV-1a over the text's bytes.
uint32_t HashName(const char* name)
{
    uint32_t hash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        hash = (hash ^ *p) * 16777619u;
    return hash;
}

int32_t NewID(const char* name)
{
    int builtin = 0;
    if (FindBuiltinVector(name, builtin))
        return static_cast<int32_t>(kBuiltinIdVectorBits | static_cast<uint32_t>(builtin));
    if (FindBuiltinMatrixParam(name, builtin))
        return static_cast<int32_t>(kBuiltinIdMatrixBits | static_cast<uint32_t>(builtin));
    if (FindBuiltinTexture(name, builtin))
        return static_cast<int32_t>(kBuiltinIdTextureBits | static_cast<uint32_t>(builtin));
    return g_NextID++;
}

// The slow path: the name is new, or was registered after the table the caller read.
int32_t Register(const char* name, uint32_t hash)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (!g_Names)
    {
        BuildBuiltinNameLookup();
        g_Names = new PropertyNameMap;
        g_Indexes = new std::vector<std::unique_ptr<NameIndex>>;
        g_Indexes->push_back(std::make_unique<NameIndex>(kFirstIndexCapacity));
        g_Index.store(g_Indexes->back().get(), std::memory_order_release);
    }
    auto it = g_Names->find(name);
    if (it != g_Names->end())
        return it->second;
    it = g_Names->emplace(name, NewID(name)).first;
    NameIndex* index = g_Indexes->back().get();
    if (2 * (index->count + 1) > index->mask + 1)
    {
        auto grown = std::make_unique<NameIndex>(2 * (index->mask + 1));
        for (const NameEntry& entry : *g_Names)
            if (&entry != &*it)
                grown->Insert(HashName(entry.first.c_str()), &entry);
        g_Indexes->push_back(std::move(grown));
        index = g_Indexes->back().get();
        index->Insert(hash, &*it);
        g_Index.store(index, std::memory_order_release);
    }
    else
        index->Insert(hash, &*it);
    return it->second;
}
} // namespace

int32_t FastPropertyName::SetFromName(const char* name)
{
    const uint32_t hash = HashName(name);
    if (const NameIndex* table = g_Index.load(std::memory_order_acquire))
        if (const NameEntry* entry = table->Find(hash, name))
            return index = entry->second;
    return index = Register(name, hash);
}

const char* FastPropertyName::NameOf() const
{
    if (index == -1)
        return kNonInit;
    const char* builtin = nullptr;
    switch (static_cast<uint32_t>(index) & kBuiltinIdMask)
    {
        case kBuiltinIdMatrixBits: builtin = GetBuiltinMatrixParamName(BuiltinIndex()); break;
        case kBuiltinIdTextureBits: builtin = GetBuiltinTextureName(BuiltinIndex()); break;
        case kBuiltinIdVectorBits: builtin = GetBuiltinVectorName(BuiltinIndex()); break;
        default:
        {
            // The text lives in the registry's node until the clean-up.
            std::lock_guard<std::mutex> lock(g_Mutex);
            if (g_Names)
                for (const auto& entry : *g_Names)
                    if (entry.second == index)
                        return entry.first.c_str();
            return kNonInit;
        }
    }
    return builtin ? builtin : kNonInit;
}

int32_t GetPropertyNameID(const char* name)
{
    FastPropertyName id;
    return id.SetFromName(name);
}

uint32_t PropertyNameHash(const char* name)
{
    return Crc32End(Crc32Update(Crc32Begin(), name, std::strlen(name))) & 0x0FFFFFFFu;
}

int32_t FindPropertyIdByHash(uint32_t hash)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    int32_t result = -1;
    if (g_Names)
        for (const auto& entry : *g_Names)
            if (PropertyNameHash(entry.first.c_str()) == hash)
                result = entry.second;
    return result;
}

FastPropertyName CachedPropertyName::Get() const
{
    if (m_Generation != g_Generation)
    {
        m_Id.SetFromName(m_Name);
        m_Generation = g_Generation;
    }
    return m_Id;
}

void CleanupPropertyNames()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Index.store(nullptr, std::memory_order_release);
    delete g_Indexes;
    g_Indexes = nullptr;
    delete g_Names;
    g_Names = nullptr;
    ++g_Generation;
    CleanupBuiltinNameLookup();
}
