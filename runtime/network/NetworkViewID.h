#pragma once
// The id that names a network view on the wire: a scene id fixed when the scene was
// made (qualified by the level prefix it was loaded with) or an id allocated at run
// time from batches the server hands out. Its compact bit form is used by every
// message; the allocator keeps the batches of this peer (and on the server, who owns
// every batch).
#include "runtime/network/transport/BitStream.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct NetworkViewID
{
    uint32_t levelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = 0; // 1 scene id, 0 allocated id

    bool operator==(const NetworkViewID&) const = default;
    bool IsNone() const { return levelPrefix == 0 && m_ID == 0 && m_Type == 0; }
    static NetworkViewID Scene(uint32_t id, uint32_t prefix) { return NetworkViewID{prefix, id, 1}; }
    static NetworkViewID Allocated(uint32_t id) { return NetworkViewID{0, id, 0}; }
};
static_assert(sizeof(NetworkViewID) == 12, "a view id is 12 bytes in the state buffers");

// "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
std::string ViewIDToString(const NetworkViewID& id);
// The number of bits the id's compact form takes: 16, 32, or 0 when it has none.
int ViewIDEncodedBits(const NetworkViewID& id);
// Writes the compact form. An id beyond the compact limits is logged as an error and
// the all-zero id is written in its place.
void WriteViewID(const NetworkViewID& id, vnet::BitStream& stream);
// Reads the compact form; false (and the all-zero id) when the stream ends early.
bool ReadViewID(vnet::BitStream& stream, NetworkViewID& id);

class ViewIDAllocator
{
public:
    void Reset(int batchSize, int minAvailable, int serverPlayerID, int ownPlayerID);
    // Appends the batch to this peer's own batches and its ids to the free ranges (not
    // the ids of a batch beyond the largest id that can be sent).
    void AddBatch(uint32_t batch);
    // On the server: the ids of a batch it owns become free, without listing it as a
    // received batch (an empty list of those marks the server's allocator).
    void AddFreeBatch(uint32_t batch);
    // On the server: the player now owns the next batch, whose number is returned.
    uint32_t AllocateBatch(int player);
    // The player index that owns the id (-1 on the server for a batch never granted).
    int FindOwner(const NetworkViewID& id) const;
    // Takes the next free id (never allocated id 0, which is the absent id); false when
    // none is left.
    bool AllocateViewID(NetworkViewID& id);
    // Free ids this peer may still hand out.
    int64_t GetAvailableCount() const;
    // Whether another batch should be asked for: fewer than minAvailable ids counting
    // those the open requests will bring.
    bool ShouldRequestBatch() const;
    void AddPendingRequest() { ++m_PendingRequests; }
    void BatchArrived()
    {
        if (m_PendingRequests > 0)
            --m_PendingRequests;
    }

    int GetBatchSize() const { return m_BatchSize; }
    int GetMinAvailable() const { return m_MinAvailable; }
    int GetPendingRequests() const { return m_PendingRequests; }
    int GetOwnPlayerID() const { return m_OwnPlayerID; }
    int GetServerPlayerID() const { return m_ServerPlayerID; }
    const std::vector<int>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<uint32_t>& GetOwnBatches() const { return m_OwnBatches; }

private:
    // The batch's ids as a free range; false (nothing added) when they pass the largest
    // id the compact form carries.
    bool AddFreeRange(uint32_t batch);

    std::vector<int> m_BatchOwners;
    std::vector<uint32_t> m_OwnBatches;
    std::vector<std::pair<int32_t, int32_t>> m_FreeRanges;
    int m_BatchSize = 50;
    int m_MinAvailable = 100;
    int m_PendingRequests = 0;
    int m_OwnPlayerID = -1;
    int m_ServerPlayerID = 0;
};
