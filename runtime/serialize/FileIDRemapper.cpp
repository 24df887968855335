/*
 * Maps between (file index, path id) pairs and instance ids through two ordered maps that mirror
 * each other, so each stored pair is added to and erased from both. New ids come from one counter
 * that moves up by 2. While a preallocated range is open, ids for its file are computed in both
 * directions before the maps are consulted, and nothing is stored for them. The nodes of both maps
 * come from one shared pool, created on the first allocation.
 */
#include "runtime/serialize/FileIDRemapper.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"

#include <climits>

namespace
{
// first + 2 * path id. Path ids come from files: the sum wraps instead of overflowing.
InstanceID RangeID(InstanceID first, int32_t pathID)
{
    return static_cast<InstanceID>(static_cast<uint32_t>(first) + 2u * static_cast<uint32_t>(pathID));
}
}

// ---------------------------------------------------------------------------
// Node pool

void* RemapperNodePool::Allocate(size_t size, size_t alignment)
{
    if (!m_Pool)
    {
        // Both maps' nodes have the same size here; the first one fixes the block size.
        size_t blockSize = (size + alignment - 1) / alignment * alignment;
        m_Pool.emplace(true, "Remapper pool", static_cast<int>(blockSize), kBubbleSize, kMemPoolAlloc);
    }
    if (size <= static_cast<size_t>(m_Pool->GetBlockSize()))
        return m_Pool->Allocate(size);
    return AllocateWithLabel(size, alignment, kMemPoolAlloc, 0, __FILE__, __LINE__);
}

void RemapperNodePool::Deallocate(void* block, size_t size)
{
    // Must mirror the size test in Allocate, so that a block goes back to the allocator it came
    // from.
    if (m_Pool && size <= static_cast<size_t>(m_Pool->GetBlockSize()))
        m_Pool->Deallocate(block);
    else
        FreeWithLabel(block, kMemPoolAlloc);
}

// ---------------------------------------------------------------------------
// FileIDRemapper

FileIDRemapper::FileIDRemapper()
    : m_Forward(RemapperNodeAllocator<std::pair<const FileLocalID, InstanceID>>(&m_Pool)),
      m_Reverse(RemapperNodeAllocator<std::pair<const InstanceID, FileLocalID>>(&m_Pool))
{
}

InstanceID FileIDRemapper::LocalToInstanceID(const FileLocalID& local)
{
    if (local.serializedFileIndex == -1)
        return 0;
    // Path ids inside the range are computed; any other path id of the range's file
    // (a reference to an object the batch does not load) is mapped like any pair, so
    // that it never lands on an id the counter hands out later.
    if (m_RangeFileIndex != -1 && local.serializedFileIndex == m_RangeFileIndex && local.localIdentifierInFile >= 0 &&
        local.localIdentifierInFile <= (m_RangeLast - m_RangeFirst) / 2)
        return RangeID(m_RangeFirst, local.localIdentifierInFile);

    auto found = m_Forward.find(local);
    if (found != m_Forward.end())
        return found->second;
    // Tested before the insert, so a refused pair leaves no entry behind. With the counter at
    // 0x7ffffffc one more id, 0x7ffffffe, can still be given.
    if (m_HighestID > kHighestUsableInstanceID - 2)
        return 0; // the positive ids are used up: no object
    auto it = m_Forward.emplace(local, 0).first;
    m_HighestID += 2;
    it->second = m_HighestID;
    m_Reverse.emplace(m_HighestID, local);
    return m_HighestID;
}

bool FileIDRemapper::InstanceIDToLocal(InstanceID instanceID, FileLocalID& local) const
{
    // Odd ids inside the range resolve too, because the division drops the remainder: with first
    // 10004, both 10010 and 10011 give path id 3.
    if (m_RangeFileIndex != -1 && m_RangeFirst <= instanceID && instanceID <= m_RangeLast)
    {
        local.serializedFileIndex = m_RangeFileIndex;
        local.localIdentifierInFile = (instanceID - m_RangeFirst) / 2;
        return true;
    }
    auto it = m_Reverse.find(instanceID);
    if (it == m_Reverse.end())
    {
        local.serializedFileIndex = -1;
        local.localIdentifierInFile = 0;
        return false;
    }
    local = it->second;
    return true;
}

void FileIDRemapper::RemoveFile(int32_t fileIndex, std::vector<InstanceID>& removed)
{
    // INT_MIN and INT_MAX bracket the file's whole run, negative path ids included.
    auto first = m_Forward.lower_bound(FileLocalID{fileIndex, INT_MIN});
    auto last = m_Forward.upper_bound(FileLocalID{fileIndex, INT_MAX});
    for (auto it = first; it != last; ++it)
    {
        if (it->first.serializedFileIndex != fileIndex)
            ErrorString("i->first.serializedFileIndex != serializedFileIndex");
        // The forward node supplies the id, so the forward run is erased only after this loop.
        m_Reverse.erase(it->second);
        removed.push_back(it->second);
    }
    m_Forward.erase(first, last);
}

void FileIDRemapper::RemoveInstanceID(InstanceID instanceID)
{
    auto it = m_Reverse.find(instanceID);
    if (it == m_Reverse.end())
        return;
    // The key is read from the reverse node, so that node has to be erased last.
    m_Forward.erase(it->second);
    m_Reverse.erase(it);
}

void FileIDRemapper::CollectLoadedIDsOfFile(int32_t fileIndex, std::set<InstanceID>& ids) const
{
    auto first = m_Forward.lower_bound(FileLocalID{fileIndex, INT_MIN});
    auto last = m_Forward.upper_bound(FileLocalID{fileIndex, INT_MAX});
    for (auto it = first; it != last; ++it)
        if (Object::FindByInstanceID(it->second))
            ids.insert(it->second);
}

bool FileIDRemapper::CanPreallocate(int32_t largestPathID) const
{
    if (largestPathID < 0)
        return false;
    // Summed in 64 bits: path id 0x40000000 alone adds 2^31, which a 32-bit id cannot hold.
    int64_t last = static_cast<int64_t>(m_HighestID) + 2 + 2 * static_cast<int64_t>(largestPathID);
    return last <= kHighestUsableInstanceID;
}

bool FileIDRemapper::OpenPreallocatedRange(int32_t fileIndex, int32_t largestPathID)
{
    if (!CanPreallocate(largestPathID))
        return false;
    m_RangeFirst = m_HighestID + 2;
    m_RangeLast = RangeID(m_RangeFirst, largestPathID);
    // Moves the counter past the range, so pairs stored while it is open get higher ids. From
    // 10002, a largest path id of 5 reserves 10004 to 10014, and the next new pair gets 10016.
    m_HighestID = m_RangeLast;
    m_RangeFileIndex = fileIndex;
    return true;
}

void FileIDRemapper::ClosePreallocatedRange()
{
    // The counter is not moved back, so the range's ids are not handed out again, though they no
    // longer resolve to a file.
    m_RangeFirst = 0;
    m_RangeLast = 0;
    m_RangeFileIndex = -1;
}
