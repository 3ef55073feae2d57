// Visibility data: reading it checked, gate states, the occlusion buffer and the queries,
// and writing data for tests.
#include "Kits/Occlusion/Occlusion.h"

#include <cstring>
#include <new>
#include "Runtime/Allocator/MemoryManager.h"

namespace Occlusion
{
namespace
{
// The low byte goes out first, so the file begins with the bytes 56 4f 43 43, which read V, O, C,
// C.
const uint32_t kMagic = 0x43434f56u; // "VOCC"
const uint32_t kVersion = 1;
const size_t kCellFixedWords = 13; // two boxes and the entry count

// A cursor over bytes it does not own. m_Offset moves only after a successful Word, so it never
// passes m_Size and the subtractions here cannot wrap below zero.
class Reader
{
public:
    Reader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}
    bool Word(uint32_t& value)
    {
        if (m_Size - m_Offset < 4)
            return false;
        // Copied rather than read through a cast pointer, since the caller's bytes need not be
        // aligned for a uint32_t.
        memcpy(&value, m_Bytes + m_Offset, 4);
        m_Offset += 4;
        return true;
    }
    bool Float(float& value)
    {
        uint32_t word;
        if (!Word(word))
            return false;
        memcpy(&value, &word, 4);
        return true;
    }
    bool ReadBox(Box& box)
    {
        for (float& v : box.min)
            if (!Float(v))
                return false;
        for (float& v : box.max)
            if (!Float(v))
                return false;
        return true;
    }
    size_t RemainingWords() const { return (m_Size - m_Offset) / 4; }
    bool AtEnd() const { return m_Offset == m_Size; }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Offset = 0;
};

void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    // Shifting fixes the byte order whatever the host's: 0x00000102 is written as 02 01 00 00.
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(value >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t word;
    memcpy(&word, &value, 4);
    PutWord(out, word);
}

void PutBox(std::vector<uint8_t>& out, const Box& box)
{
    for (float v : box.min)
        PutFloat(out, v);
    for (float v : box.max)
        PutFloat(out, v);
}

// The faces count as inside, so a point on a face shared by two boxes is in both.
bool Contains(const Box& box, const float* point)
{
    for (int i = 0; i < 3; i++)
        if (point[i] < box.min[i] || point[i] > box.max[i])
            return false;
    return true;
}
} // namespace

// An object or gate number is a position in its user index array. Each loaded cell's objects and
// gates run in parallel: entry e pairs objects[e] with gates[e].
struct Data
{
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> objectUserIndices;
    std::vector<uint32_t> gateUserIndices;
    std::vector<Cell> cells;
};

// The volume means something only while known is true.
struct OcclusionBuffer
{
    bool known;
    Box volume;
};
static_assert(sizeof(OcclusionBuffer) <= kOcclusionBufferSize, "the occlusion buffer fits its block");

Data* LoadVisibilityData(const uint8_t* bytes, size_t size)
{
    // The format is made of whole words, so a size that is no multiple of 4 is refused at once.
    if (bytes == nullptr || size % 4 != 0)
        return nullptr;
    Reader reader(bytes, size);
    uint32_t magic = 0, version = 0, objectCount = 0, gateCount = 0, cellCount = 0;
    if (!reader.Word(magic) || !reader.Word(version) || !reader.Word(objectCount) || !reader.Word(gateCount) || !reader.Word(cellCount))
        return nullptr;
    if (magic != kMagic || version != kVersion)
        return nullptr;
    // Every count is checked against the words left before anything is reserved.
    const size_t remaining = reader.RemainingWords();
    // The order matters: each subtraction is reached only once the test before it has shown it
    // cannot wrap. With 20 words left, 3 objects and 2 gates leave 15, which is room for 15 / 13 =
    // 1 cell. The 0x7fffffff limits let the counts be returned as int.
    if (objectCount > remaining || gateCount > remaining - objectCount ||
        cellCount > (remaining - objectCount - gateCount) / kCellFixedWords || objectCount > 0x7fffffffu || gateCount > 0x7fffffffu)
        return nullptr;

    Data* data = VELTA_NEW(Data, kMemPVS)();
    bool ok = true;
    data->objectUserIndices.resize(objectCount);
    // Once a read fails, ok stays false and short-circuits the later reads; the test at the end
    // then frees the data.
    for (uint32_t& index : data->objectUserIndices)
        ok = ok && reader.Word(index);
    data->gateUserIndices.resize(gateCount);
    for (uint32_t& index : data->gateUserIndices)
        ok = ok && reader.Word(index);
    data->cells.resize(cellCount);
    for (Cell& cell : data->cells)
    {
        uint32_t entries = 0;
        ok = ok && reader.ReadBox(cell.bounds) && reader.ReadBox(cell.visibleVolume) && reader.Word(entries);
        // An entry takes two words, so a count the remaining bytes cannot hold is refused before
        // the arrays are sized by it.
        if (!ok || entries > reader.RemainingWords() / 2)
        {
            ok = false;
            break;
        }
        cell.objects.resize(entries);
        cell.gates.resize(entries);
        for (uint32_t e = 0; e < entries && ok; e++)
        {
            // Checking the numbers here is what lets a query's results index the user index array
            // without another test.
            ok = reader.Word(cell.objects[e]) && reader.Word(cell.gates[e]) && cell.objects[e] < objectCount &&
                 (cell.gates[e] == kNoGate || cell.gates[e] < gateCount);
        }
    }
    // Words left over after the last cell fail the load as well.
    if (!ok || !reader.AtEnd())
    {
        VELTA_DELETE(data, kMemPVS);
        return nullptr;
    }
    // The data keeps its own copy, so the caller's bytes are not needed after loading.
    data->bytes.assign(bytes, bytes + size);
    return data;
}

void ReleaseVisibilityData(Data* data) { VELTA_DELETE(data, kMemPVS); }
size_t GetDataByteSize(const Data& data) { return data.bytes.size(); }
const uint8_t* GetDataBytes(const Data& data) { return data.bytes.data(); }
int GetObjectCount(const Data& data) { return (int)data.objectUserIndices.size(); }
// The number is not checked: it must be from 0 to GetObjectCount - 1.
uint32_t GetObjectUserIndex(const Data& data, int object) { return data.objectUserIndices[(size_t)object]; }
int GetGateCount(const Data& data) { return (int)data.gateUserIndices.size(); }
uint32_t GetGateUserIndex(const Data& data, int gate) { return data.gateUserIndices[(size_t)gate]; }
// Rounds up to whole words: 32 gates take 4 bytes, 33 take 8, none take 0.
size_t GetGateStateSize(const Data& data) { return (data.gateUserIndices.size() + 31) / 32 * 4; }

void GateStateVector::SetState(int gate, bool open)
{
    if (gate < 0 || gate >= m_GateCount)
        return;
    // Gate 37 is bit 5 of word 1.
    const uint32_t bit = 1u << (gate % 32);
    if (open)
        m_Words[gate / 32] |= bit;
    else
        m_Words[gate / 32] &= ~bit;
}

bool GateStateVector::IsOpen(int gate) const
{
    // A gate number out of range reads as closed.
    return gate >= 0 && gate < m_GateCount && (m_Words[gate / 32] & (1u << (gate % 32))) != 0;
}

void Camera::SetExtraClipPlanes(const float (*planes)[4], int count)
{
    // A negative count becomes 0, and then planes is not read at all.
    extraClipPlaneCount = count < 0 ? 0 : count > (int)kMaxExtraClipPlanes ? (int)kMaxExtraClipPlanes : count;
    for (int i = 0; i < extraClipPlaneCount; i++)
        memcpy(extraClipPlanes[i], planes[i], sizeof(extraClipPlanes[i]));
}

void Camera::SetMatrices(const float* worldToClipMatrix, const float* cameraPosition, int projectionKind)
{
    memcpy(worldToClip, worldToClipMatrix, sizeof(worldToClip));
    memcpy(position, cameraPosition, sizeof(position));
    projection = projectionKind;
}

// The block must be aligned for an OcclusionBuffer. Until a query fills the buffer it hides
// nothing.
OcclusionBuffer* InitOcclusionBuffer(void* block, size_t size)
{
    if (block == nullptr || size < sizeof(OcclusionBuffer))
        return nullptr;
    OcclusionBuffer* buffer = new (block) OcclusionBuffer();
    buffer->known = false;
    return buffer;
}

bool IsBoxVisible(const OcclusionBuffer& buffer, const float* boxMin, const float* boxMax)
{
    if (!buffer.known)
        return true;
    // Being apart on one axis is enough to hide the box, while touching still counts as visible:
    // against a volume spanning 0 to 10 in x, a box from 10 to 12 is kept by that axis and one
    // from 11 to 12 is hidden.
    for (int i = 0; i < 3; i++)
        if (boxMax[i] < buffer.volume.min[i] || boxMin[i] > buffer.volume.max[i])
            return false;
    return true;
}

static_assert(sizeof(Query) <= kQueryBlockSize, "the query fits its block");

// The query keeps a reference to the data, so the data must outlive it.
Query* Query::Create(void* block, size_t size, const Data& data)
{
    if (block == nullptr || size < sizeof(Query))
        return nullptr;
    return new (block) Query(data);
}

void Query::Destroy(Query* query)
{
    // Only the destructor runs; the memory remains the caller's.
    if (query != nullptr)
        query->~Query();
}

void Query::QueryVisibility(uint32_t, IndexList& list, int, const Camera& camera)
{
    list.m_Count = 0;
    m_LastCamera = camera;
    const Cell* cell = nullptr;
    // The first cell in file order wins where cells overlap or share a face.
    for (const Cell& candidate : m_Data.cells)
        if (Contains(candidate.bounds, camera.position))
        {
            cell = &candidate;
            break;
        }
    if (m_WorkBuffer != nullptr)
    {
        // Written on each query, so leaving all cells clears known and a volume from an earlier
        // query no longer hides anything.
        m_WorkBuffer->known = cell != nullptr;
        if (cell != nullptr)
            m_WorkBuffer->volume = cell->visibleVolume;
    }
    if (cell == nullptr)
    {
        // Gates are not consulted here. In both loops a full list ends the filling without a
        // signal, so the capacity should cover the largest result.
        for (int i = 0; i < GetObjectCount(m_Data) && list.m_Count < list.m_Capacity; i++)
            list.m_Output[list.m_Count++] = i;
        return;
    }
    for (size_t e = 0; e < cell->objects.size() && list.m_Count < list.m_Capacity; e++)
    {
        const uint32_t gate = cell->gates[e];
        // Without gate states every gate counts as closed. An object listed behind two gates is
        // reported if either is open, and twice if both are.
        if (gate != kNoGate && (m_GateStates == nullptr || !m_GateStates->IsOpen((int)gate)))
            continue;
        list.m_Output[list.m_Count++] = (int32_t)cell->objects[e];
    }
}

// Nothing is checked while writing; LoadVisibilityData refuses object or gate numbers out of
// range. The order of the words has to match its reads.
std::vector<uint8_t> WriteVisibilityData(const std::vector<uint32_t>& objectUserIndices, const std::vector<uint32_t>& gateUserIndices,
                                         const std::vector<Cell>& cells)
{
    std::vector<uint8_t> out;
    PutWord(out, kMagic);
    PutWord(out, kVersion);
    PutWord(out, (uint32_t)objectUserIndices.size());
    PutWord(out, (uint32_t)gateUserIndices.size());
    PutWord(out, (uint32_t)cells.size());
    for (uint32_t index : objectUserIndices)
        PutWord(out, index);
    for (uint32_t index : gateUserIndices)
        PutWord(out, index);
    for (const Cell& cell : cells)
    {
        PutBox(out, cell.bounds);
        PutBox(out, cell.visibleVolume);
        PutWord(out, (uint32_t)cell.objects.size());
        for (size_t e = 0; e < cell.objects.size(); e++)
        {
            PutWord(out, cell.objects[e]);
            // A cell may give fewer gates than objects, or none; the objects left over are written
            // as behind no gate.
            PutWord(out, e < cell.gates.size() ? cell.gates[e] : kNoGate);
        }
    }
    return out;
}
} // namespace Occlusion
