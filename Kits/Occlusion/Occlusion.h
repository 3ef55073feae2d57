#pragma once
// The occlusion kit: precomputed visibility of objects from cells, with gates.
#include <cstddef>
#include <cstdint>
#include <vector>

// Precomputed visibility of our own. The data numbers objects and gates, each with a user index
// the caller interprets, and cells: boxes the camera can stand in, each with the objects visible
// from it (an object behind a gate only while the gate is open) and the volume that can be seen
// from it. A query finds the camera's cell and leaves that volume in an occlusion buffer, which
// then hides every box outside it. With the camera in no cell nothing is known: every object is
// reported and no box is hidden.
//
// Data, little-endian 32-bit words: "VOCC", version 1, object count, gate count, cell count;
// the objects' user indices; the gates' user indices; per cell its box (minimum, maximum), its
// visible volume (minimum, maximum), its entry count and entries of (object, gate), gate
// 0xFFFFFFFF when the object is behind none.
namespace Occlusion
{
enum : size_t
{
    kQueryBlockSize = 118784,
    kOcclusionBufferSize = 34816,
    kMaxExtraClipPlanes = 4
};
enum : uint32_t
{
    kNoGate = 0xFFFFFFFFu
};

struct Box
{
    float min[3];
    float max[3];
};

struct Cell
{
    Box bounds;
    Box visibleVolume;
    std::vector<uint32_t> objects;
    std::vector<uint32_t> gates;
};

struct Data;

// Null when the bytes are not data of this format or fail its checks.
Data* LoadVisibilityData(const uint8_t* bytes, size_t size);
void ReleaseVisibilityData(Data* data);
size_t GetDataByteSize(const Data& data);
const uint8_t* GetDataBytes(const Data& data);
int GetObjectCount(const Data& data);
uint32_t GetObjectUserIndex(const Data& data, int object);
int GetGateCount(const Data& data);
uint32_t GetGateUserIndex(const Data& data, int gate);
// Bytes for one bit per gate, in whole 32-bit words.
size_t GetGateStateSize(const Data& data);

// Gate states over a buffer the caller owns: bit k set = gate k open.
class GateStateVector
{
public:
    GateStateVector(uint32_t* words, int gateCount) : m_Words(words), m_GateCount(gateCount) {}
    void SetState(int gate, bool open);
    bool IsOpen(int gate) const;

private:
    uint32_t* m_Words;
    int m_GateCount;
};

class IndexList
{
public:
    IndexList(int32_t* output, int capacity) : m_Output(output), m_Capacity(capacity) {}
    int GetCount() const { return m_Count; }
    const int32_t* GetIndices() const { return m_Output; }

private:
    friend class Query;
    int32_t* m_Output;
    int m_Capacity;
    int m_Count = 0;
};

struct Camera
{
    float extraClipPlanes[kMaxExtraClipPlanes][4] = {};
    int extraClipPlaneCount = 0;
    float worldToClip[16] = {};
    float position[3] = {};
    int projection = 0;

    // Planes past the limit are dropped.
    void SetExtraClipPlanes(const float (*planes)[4], int count);
    void SetMatrices(const float* worldToClipMatrix, const float* cameraPosition, int projectionKind);
};

// The occlusion buffer's contents, laid out in the caller's block.
struct OcclusionBuffer;
OcclusionBuffer* InitOcclusionBuffer(void* block, size_t size);
// False only when the box lies wholly outside the volume the last query saw.
bool IsBoxVisible(const OcclusionBuffer& buffer, const float* boxMin, const float* boxMax);

class Query
{
public:
    // Made inside the caller's block of kQueryBlockSize bytes; null when it is smaller.
    static Query* Create(void* block, size_t size, const Data& data);
    static void Destroy(Query* query);

    void SetGateStates(const GateStateVector* states) { m_GateStates = states; }
    void SetWorkBuffer(OcclusionBuffer* buffer) { m_WorkBuffer = buffer; }
    // Fills the list with the visible objects; results are not tested against the frustum.
    void QueryVisibility(uint32_t mode, IndexList& list, int flags, const Camera& camera);
    bool ResultsAreFrustumTested() const { return false; }
    // The camera of the last query, as it was handed over.
    const Camera& GetLastCamera() const { return m_LastCamera; }

private:
    explicit Query(const Data& data) : m_Data(data) {}
    const Data& m_Data;
    const GateStateVector* m_GateStates = nullptr;
    OcclusionBuffer* m_WorkBuffer = nullptr;
    Camera m_LastCamera;
};

// Test data: the bytes of the format above.
std::vector<uint8_t> WriteVisibilityData(const std::vector<uint32_t>& objectUserIndices, const std::vector<uint32_t>& gateUserIndices,
                                         const std::vector<Cell>& cells);
} // namespace Occlusion
