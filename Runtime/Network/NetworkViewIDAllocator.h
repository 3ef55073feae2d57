#pragma once
// Divides the allocated view numbers into batches owned by players: batch b covers
// b x size up to b x size + size - 1. The server keeps who owns each batch; a client keeps the
// batches it received and the numbers it may still hand out. Main thread.
#include <cstdint>
#include <utility>
#include <vector>

class NetworkViewIDAllocator
{
public:
    NetworkViewIDAllocator() { Init(50, 100, 0, -1); }

    // Stores the values and forgets every batch and pending request.
    void Init(uint32_t batchSize, uint32_t minimumFreeViewIDs, int32_t serverPlayer, int32_t ownPlayer);
    // Server: the next batch number, now owned by the player. Batches are never given back.
    uint32_t AllocateBatch(int32_t player);
    // Client: a batch received from the server.
    void AddBatch(uint32_t batch);
    // The numbers of that batch of that size all fit an allocated view ID (a size of 0 fits none).
    static bool BatchFits(uint32_t batch, uint32_t batchSize);
    // The player ID that owns the number: the server for scene IDs; on the server the batch's
    // owner (-1 past the table); on a client itself for its own batches, else the server.
    int32_t FindOwner(uint32_t number, uint32_t type) const;

    uint32_t GetBatchSize() const { return m_BatchSize; }
    uint32_t GetMinimumFreeViewIDs() const { return m_MinimumFreeViewIDs; }
    int32_t GetOutstandingRequests() const { return m_OutstandingRequests; }
    void FeedOutstandingRequest(int32_t change) { m_OutstandingRequests += change; }
    const std::vector<uint32_t>& GetOwnBatches() const { return m_OwnBatches; }
    const std::vector<int32_t>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<std::pair<uint32_t, uint32_t>>& GetFreeRanges() const { return m_FreeRanges; }

private:
    std::vector<int32_t> m_BatchOwners;
    std::vector<uint32_t> m_OwnBatches;
    std::vector<std::pair<uint32_t, uint32_t>> m_FreeRanges;
    uint32_t m_BatchSize = 50;
    uint32_t m_MinimumFreeViewIDs = 100;
    int32_t m_OutstandingRequests = 0;
    int32_t m_OwnPlayer = -1;
    int32_t m_ServerPlayer = 0;
};
