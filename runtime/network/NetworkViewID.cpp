/*
 * Packs view ids into 16 or 32 bits, reads them back, and tracks which player owns which allocated
 * ids. ViewIDEncodedBits picks the form, and WriteViewID and ReadViewID must keep the same order
 * of flags and fields. The allocator turns batch numbers into id ranges of m_BatchSize. Reset
 * drops all batches, so it comes before any are added. AllocateViewID uses up the ranges, while
 * FindOwner divides an id by the batch size to get back to its batch.
 */
#include "runtime/network/NetworkViewID.h"

#include "runtime/network/NetworkLog.h"

#include <algorithm>
#include <cstdio>

using vnet::BitStream;

std::string ViewIDToString(const NetworkViewID& id)
{
    char text[64];
    if (id.m_Type == 1)
        std::snprintf(text, sizeof text, "SceneID: %u Level Prefix: %u", id.m_ID, id.levelPrefix);
    else
        std::snprintf(text, sizeof text, "AllocatedID: %u", id.m_ID);
    return text;
}

int ViewIDEncodedBits(const NetworkViewID& id)
{
    if (id.m_Type == 1)
    {
        // Two flag bits leave 14 for the fields: 4 for the prefix and 10 for the id. One field
        // being too big is enough for the long form, as with id 5 under prefix 16.
        if (id.m_ID < 1024 && id.levelPrefix <= 15)
            return 16;
        if (id.m_ID <= 0x3FFF && id.levelPrefix <= 0x7FFF)
            return 32;
        return 0;
    }
    if (id.m_ID <= 0x3FFF)
        return 16;
    if (id.m_ID <= 0x1FFFFFFF)
        return 32;
    return 0;
}

namespace
{
// A field's low bits, taken from the value's bytes in memory order.
void WriteField(BitStream& stream, uint32_t value, size_t bits)
{
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), bits, true);
}

bool ReadField(BitStream& stream, uint32_t& value, size_t bits)
{
    // Starts at zero because a field such as 14 bits covers only part of the four bytes.
    uint32_t read = 0;
    if (!stream.ReadBits(reinterpret_cast<uint8_t*>(&read), bits, true))
        return false;
    value = read;
    return true;
}
} // namespace

void WriteViewID(const NetworkViewID& given, BitStream& stream)
{
    NetworkViewID id = given;
    int bits = ViewIDEncodedBits(id);
    if (bits == 0)
    {
        NetLogError(nullptr, "View ID %s is beyond the range the network can send; the empty view ID is sent instead",
                    ViewIDToString(id).c_str());
        // The replacement is allocated id 0, which fits the short form, so the reader still finds
        // a complete id and stays in step with whatever follows.
        id = NetworkViewID();
        bits = 16;
    }
    const bool scene = id.m_Type == 1;
    if (bits == 16)
    {
        stream.Write0();
        stream.WriteBit(!scene);
        if (scene)
        {
            WriteField(stream, id.levelPrefix, 4);
            WriteField(stream, id.m_ID, 10);
        }
        else
            WriteField(stream, id.m_ID, 14);
        return;
    }
    stream.Write1();
    stream.Write0();
    stream.WriteBit(!scene);
    if (scene)
    {
        WriteField(stream, id.levelPrefix, 15);
        WriteField(stream, id.m_ID, 14);
    }
    else
        WriteField(stream, id.m_ID, 29);
}

bool ReadViewID(BitStream& stream, NetworkViewID& id)
{
    id = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool isLong = false, second = false;
    stream.ReadBit(isLong);
    stream.ReadBit(second);
    if (!isLong)
    {
        // second: allocated
        if (second)
            return ReadField(stream, id.m_ID, 14);
        id.m_Type = 1;
        return ReadField(stream, id.levelPrefix, 4) && ReadField(stream, id.m_ID, 10);
    }
    // second: the 64-bit form, never written.
    const size_t need = second ? 62 : 30;
    // Two flags are already consumed, so 30 and 62 are what remains of the 32 and 64 bits.
    if (stream.GetNumberOfUnreadBits() < need)
    {
        id = NetworkViewID();
        return false;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    if (second)
    {
        // Only the type is taken: id and prefix stay 0 and the 61 bits behind the flag stay
        // unread.
        id.m_Type = allocated ? 0 : 1;
        return true;
    }
    if (allocated)
        return ReadField(stream, id.m_ID, 29);
    id.m_Type = 1;
    return ReadField(stream, id.levelPrefix, 15) && ReadField(stream, id.m_ID, 14);
}

void ViewIDAllocator::Reset(int batchSize, int minAvailable, int serverPlayerID, int ownPlayerID)
{
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_PendingRequests = 0;
    m_BatchSize = batchSize;
    m_MinAvailable = minAvailable;
    m_ServerPlayerID = serverPlayerID;
    m_OwnPlayerID = ownPlayerID;
}

namespace
{
// The largest allocated id the compact form can carry.
constexpr uint64_t kMaxAllocatedID = 0x1FFFFFFF;
} // namespace

bool ViewIDAllocator::AddFreeRange(uint32_t batch)
{
    if (m_BatchSize <= 0)
        return false;
    // Computed in 64 bits so that a large batch number cannot wrap below the limit. With a size of
    // 0x10000000, batch 1 ends exactly at 0x1FFFFFFF and is kept, while batch 2 is refused.
    const uint64_t first = static_cast<uint64_t>(batch) * static_cast<uint64_t>(m_BatchSize);
    // A batch whose ids cannot be sent is no use to anyone.
    if (first + static_cast<uint64_t>(m_BatchSize) - 1 > kMaxAllocatedID)
        return false;
    m_FreeRanges.emplace_back(static_cast<int32_t>(first), m_BatchSize);
    return true;
}

void ViewIDAllocator::AddBatch(uint32_t batch)
{
    m_OwnBatches.push_back(batch);
    AddFreeRange(batch);
}

void ViewIDAllocator::AddFreeBatch(uint32_t batch)
{
    AddFreeRange(batch);
}

uint32_t ViewIDAllocator::AllocateBatch(int player)
{
    // The position in this vector is the batch number, so entries must never be removed or
    // reordered between resets.
    m_BatchOwners.push_back(player);
    return static_cast<uint32_t>(m_BatchOwners.size() - 1);
}

int ViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.m_Type == 1)
        return m_ServerPlayerID;
    if (m_BatchSize <= 0)
        return -1;
    const uint32_t batch = id.m_ID / static_cast<uint32_t>(m_BatchSize);
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    return std::find(m_OwnBatches.begin(), m_OwnBatches.end(), batch) != m_OwnBatches.end() ? m_OwnPlayerID
                                                                                             : m_ServerPlayerID;
}

bool ViewIDAllocator::AllocateViewID(NetworkViewID& id)
{
    for (auto it = m_FreeRanges.begin(); it != m_FreeRanges.end(); ++it)
    {
        // Steps over id 0: the range (0, 50) becomes (1, 49). A range holding only id 0 becomes
        // empty and is skipped below.
        if (it->first == 0 && it->second > 0)
        {
            ++it->first;
            --it->second;
        }
        if (it->second <= 0)
            continue;
        id = NetworkViewID::Allocated(static_cast<uint32_t>(it->first));
        ++it->first;
        if (--it->second == 0)
            m_FreeRanges.erase(it);
        return true;
    }
    return false;
}

int64_t ViewIDAllocator::GetAvailableCount() const
{
    int64_t count = 0;
    for (const auto& range : m_FreeRanges)
        count += range.second;
    return count;
}

bool ViewIDAllocator::ShouldRequestBatch() const
{
    // With 99 free ids, batches of 50 and a minimum of 100, this is true with no open request and
    // false with one, which makes 149.
    return GetAvailableCount() + static_cast<int64_t>(m_PendingRequests) * m_BatchSize < m_MinAvailable;
}
