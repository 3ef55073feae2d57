// The view-ID batches: finding a number's owner and handing out this player's numbers.
#include "Runtime/Network/NetworkViewIDAllocator.h"

#include <algorithm>
#include "Runtime/Network/NetworkViewID.h"

void NetworkViewIDAllocator::Init(uint32_t batchSize, uint32_t minimumFreeViewIDs, int32_t serverPlayer, int32_t ownPlayer)
{
    m_BatchSize = batchSize;
    m_MinimumFreeViewIDs = minimumFreeViewIDs;
    m_ServerPlayer = serverPlayer;
    m_OwnPlayer = ownPlayer;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_OutstandingRequests = 0;
}

// The batch number is the owner's index in m_BatchOwners, which FindOwner relies on; removing or
// reordering entries would change who owns existing numbers.
uint32_t NetworkViewIDAllocator::AllocateBatch(int32_t player)
{
    uint32_t batch = (uint32_t)m_BatchOwners.size();
    m_BatchOwners.push_back(player);
    return batch;
}

void NetworkViewIDAllocator::AddBatch(uint32_t batch)
{
    m_OwnBatches.push_back(batch);
    // A range is first number and count: batch 3 of size 50 gives (150, 50), numbers 150 to 199.
    // The product is 32-bit and wraps for a batch that fails BatchFits.
    m_FreeRanges.push_back(std::make_pair(batch * m_BatchSize, m_BatchSize));
}

bool NetworkViewIDAllocator::BatchFits(uint32_t batch, uint32_t batchSize)
{
    // Widened to 64 bits so a huge batch number cannot wrap round and pass.
    return batchSize != 0 && ((uint64_t)batch + 1) * batchSize - 1 <= NetworkViewID::kMaxAllocatedNumber;
}

int32_t NetworkViewIDAllocator::FindOwner(uint32_t number, uint32_t type) const
{
    // Scene numbers are not drawn from batches, so the division below would mean nothing for them.
    if (type == NetworkViewID::kSceneID)
        return m_ServerPlayer;
    // A zero batch size never comes from the server's own init; a hostile one must not divide.
    if (m_BatchSize == 0)
        return m_OwnBatches.empty() ? -1 : m_ServerPlayer;
    uint32_t batch = number / m_BatchSize;
    // Having no own batches selects the owner table: with size 50, number 120 looks up entry 2.
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    return std::find(m_OwnBatches.begin(), m_OwnBatches.end(), batch) != m_OwnBatches.end() ? m_OwnPlayer : m_ServerPlayer;
}
