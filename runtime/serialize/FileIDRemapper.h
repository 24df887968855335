#pragma once
// The two-way mapping between the instance ids of loaded objects and their place
// on disk (file index, path id), and the counter that hands those ids out.
#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/objects/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

// Key of the forward map, ordered by file index, then path id: the keys of one file
// form one contiguous run.
struct FileLocalID
{
    int32_t serializedFileIndex = -1;
    int32_t localIdentifierInFile = 0;

    friend bool operator<(const FileLocalID& a, const FileLocalID& b)
    {
        if (a.serializedFileIndex != b.serializedFileIndex)
            return a.serializedFileIndex < b.serializedFileIndex;
        return a.localIdentifierInFile < b.localIdentifierInFile;
    }
    friend bool operator==(const FileLocalID& a, const FileLocalID& b)
    {
        return a.serializedFileIndex == b.serializedFileIndex && a.localIdentifierInFile == b.localIdentifierInFile;
    }
};

// Map nodes come from one fixed-block pool ("Remapper pool", PoolAlloc). The pool's
// block size is the node size of the first map that allocates; larger requests go
// to the general allocator.
class RemapperNodePool
{
public:
    static constexpr int kBubbleSize = 16384;

    RemapperNodePool() = default;
    RemapperNodePool(const RemapperNodePool&) = delete;
    RemapperNodePool& operator=(const RemapperNodePool&) = delete;

    void* Allocate(size_t size, size_t alignment);
    void Deallocate(void* block, size_t size);

    int GetBlockSize() const { return m_Pool ? m_Pool->GetBlockSize() : 0; }

private:
    std::optional<FixedBlockPool> m_Pool;
};

template <class T>
struct RemapperNodeAllocator
{
    using value_type = T;

    explicit RemapperNodeAllocator(RemapperNodePool* pool) : m_Pool(pool) {}
    template <class U>
    RemapperNodeAllocator(const RemapperNodeAllocator<U>& other) : m_Pool(other.m_Pool)
    {
    }

    T* allocate(size_t n) { return static_cast<T*>(m_Pool->Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, size_t n) { m_Pool->Deallocate(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const RemapperNodeAllocator<U>& other) const
    {
        return m_Pool == other.m_Pool;
    }
    template <class U>
    bool operator!=(const RemapperNodeAllocator<U>& other) const
    {
        return m_Pool != other.m_Pool;
    }

    RemapperNodePool* m_Pool;
};

// Loaded objects get even, positive ids: the counter advances by 2, and while a
// preallocated range is active the objects of its file get first + 2 * path id
// without entering the maps. The persistent manager calls it under its main lock.
class FileIDRemapper
{
public:
    static constexpr InstanceID kStartupReservedInstanceIDs = 10000;
    // Loaded objects' ids are even and positive: the largest is 0x7ffffffe.
    static constexpr InstanceID kHighestUsableInstanceID = 0x7ffffffe;

    FileIDRemapper();
    FileIDRemapper(const FileIDRemapper&) = delete;
    FileIDRemapper& operator=(const FileIDRemapper&) = delete;

    // The id of (file, path id), created when new; 0 for file index -1.
    InstanceID LocalToInstanceID(const FileLocalID& local);
    // False with (-1, 0) when the id has no mapping.
    bool InstanceIDToLocal(InstanceID instanceID, FileLocalID& local) const;
    // Removes every mapping of the file; their ids are appended in ascending path-id order.
    void RemoveFile(int32_t fileIndex, std::vector<InstanceID>& removed);
    void RemoveInstanceID(InstanceID instanceID);
    // Adds the ids of the file's mappings that name live objects.
    void CollectLoadedIDsOfFile(int32_t fileIndex, std::set<InstanceID>& ids) const;

    InstanceID GetHighestInstanceID() const { return m_HighestID; }
    void SetHighestInstanceID(InstanceID instanceID) { m_HighestID = instanceID; }

    // Gives the file ids first .. first + 2 * largest path id, taken from the counter.
    // Refused (false, no range) for a negative path id or a range that would pass the
    // largest usable id.
    bool OpenPreallocatedRange(int32_t fileIndex, int32_t largestPathID);
    bool CanPreallocate(int32_t largestPathID) const;
    void ClosePreallocatedRange();
    bool HasPreallocatedRange() const { return m_RangeFileIndex != -1; }
    InstanceID GetPreallocatedFirst() const { return m_RangeFirst; }
    InstanceID GetPreallocatedLast() const { return m_RangeLast; }
    int32_t GetPreallocatedFileIndex() const { return m_RangeFileIndex; }

    size_t GetMappingCount() const { return m_Forward.size(); }

private:
    using ForwardMap = std::map<FileLocalID, InstanceID, std::less<FileLocalID>,
                                RemapperNodeAllocator<std::pair<const FileLocalID, InstanceID>>>;
    using ReverseMap = std::map<InstanceID, FileLocalID, std::less<InstanceID>,
                                RemapperNodeAllocator<std::pair<const InstanceID, FileLocalID>>>;

    RemapperNodePool m_Pool;
    ForwardMap m_Forward;
    ReverseMap m_Reverse;
    InstanceID m_HighestID = 0;
    InstanceID m_RangeFirst = 0;
    InstanceID m_RangeLast = 0;
    int32_t m_RangeFileIndex = -1;
};
