#pragma once
// The Mesh asset: vertex data, submeshes, bone weights and bind poses, bounds and its buffers.
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/LinkedList.h"

class VBO;
struct VertexBufferData;
class MessageIdentifier;
class CompressedMesh;
class Mesh;

// One range of the mesh's index buffer.
struct SubMesh
{
    UInt32 firstByte = 0;
    UInt32 indexCount = 0;
    UInt32 isTriStrip = 0;   // 0 a triangle list; any other value one strip (SetTriangles stores 2)
    UInt32 triangleCount = 0;
    UInt32 firstVertex = 0;
    UInt32 vertexCount = 0;
    AABB localAABB = AABB::zero;

    DECLARE_SERIALIZE(SubMesh)
};

// One vertex's skinning: a weight of 0 or less contributes nothing.
struct BoneInfluence
{
    float weight[4] = {0, 0, 0, 0};
    SInt32 boneIndex[4] = {0, 0, 0, 0};

    DECLARE_SERIALIZE(BoneInfluence)
};

struct BoneInfluence2
{
    float weight[2];
    SInt32 boneIndex[2];
};

static_assert(sizeof(SubMesh) == 48 && sizeof(BoneInfluence) == 32, "stored as they lie in memory");

template<class T> using GeometryArray = std::vector<T, STLAllocator<T, kMemGeometry>>;
typedef std::vector<UInt8, STLAllocator<UInt8, kMemVertexData>> MeshIndexBuffer;
typedef GeometryArray<SubMesh> SubMeshArray;
typedef GeometryArray<BoneInfluence> BoneInfluenceArray;
typedef GeometryArray<Matrix4x4f> BindPoseArray;
typedef std::vector<UInt32> MeshTriangles;

// A component that receives the mesh's change messages links one of these (data: itself).
typedef ListNode<Object> MeshUserNode;
// An intermediate renderer's plain pointer to the mesh; the node's data is that pointer's
// address, which the mesh clears when it goes away.
typedef ListNode<Mesh*> MeshReferenceNode;

// Flags of Mesh::SetTriangles.
enum
{
    kSetTrianglesUInt16Source = 1,
    kSetTrianglesStrip = 2,
    kSetTrianglesMarkCollisionStale = 4
};

enum { kMeshUsageConvexCollision = 2, kMeshUsageTriangleCollision = 4 };
enum { kMeshMaxVertexCount = 65536, kMaxMeshCompression = 3 };

// The geometry asset: vertices in a VertexData, one 16-bit index buffer shared by the submeshes
// (never fewer than one), bone influences and bind poses, and local bounds. Users linked into
// the object-users list hear "OnDidModifyMesh", "OnDidModifyMeshBounds" and
// "OnDidModifyMeshDelete" in list order; the next node is fetched before each delivery, so a
// receiver may unlink itself. Every editing operation reports its refusals and then leaves the
// mesh unchanged. Main thread only.
class Mesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(Mesh, NamedObject, 43)
public:
    Mesh(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    virtual void AwakeAfterLoadThreaded(int mode) override;
    virtual bool IsBulkDataAsset() const override { return true; }
    virtual int GetRuntimeMemoryBytes() const override { return 0; }
    // Version 6 of the serialized form; reading refuses (reports and empties) inconsistent data.
    DECLARE_OBJECT_SERIALIZE()

    // --- Vertex channels
    void SetVertices(const Vector3f* positions, size_t count);
    void SetNormals(const Vector3f* normals, size_t count);
    void SetTangents(const Vector4f* tangents, size_t count);
    void SetUV(int set, const Vector2f* uv, size_t count);
    void SetColors(const ColorRGBAf* colors, size_t count);
    void SetColors32(const ColorRGBA32* colors, size_t count);
    // The destinations hold the vertex count of elements.
    void GetVertices(Vector3f* destination) const;
    void GetUV(int set, Vector2f* destination) const;
    void GetColors(ColorRGBAf* destination) const;
    void GetColors32(ColorRGBA32* destination) const;
    bool SetBoneWeights(const BoneInfluence* weights, size_t count);
    void SetBindPoses(const Matrix4x4f* poses, size_t count);

    // The channels added; bytes of new vertices and new channels are undefined until written.
    UInt32 ResizeVertices(UInt32 vertexCount, UInt32 channelMask, const StreamInfo* layout = nullptr);
    UInt32 FormatVertices(UInt32 channelMask);
    // Position, normal, tangent (0); colour opaque white; texcoord0 (0, 0); texcoord1 a copy of
    // texcoord0 when there is one, else (0, 0).
    void FillDefaultChannels(UInt32 first, UInt32 count, UInt32 channelMask);

    // --- Submeshes and indices
    void SetSubMeshCount(UInt32 count);
    // source holds count UInt16 (flag 1) or SInt32 values; false, reported, when refused.
    bool SetTriangles(const void* source, UInt32 count, UInt32 submesh, UInt32 flags);
    void GetTriangles(MeshTriangles& destination, UInt32 submesh) const;
    void GetAllTriangles(MeshTriangles& destination) const;
    void AppendTriangles(MeshTriangles& destination, UInt32 submesh) const;
    void GetTriangleStrip(MeshTriangles& destination, UInt32 submesh) const;
    const UInt16* GetSubMeshIndices(UInt32 submesh) const;
    UInt32 GetIndexCount() const { return (UInt32)(m_IndexBuffer.size() / 2); }
    UInt32 GetTotalTriangleCount() const;
    UInt32 GetSubMeshCount() const { return (UInt32)m_SubMeshes.size(); }
    const SubMesh& GetSubMesh(UInt32 i) const { return m_SubMeshes[i]; }
    // True when every index (of the given ones, or of the mesh's own buffer) is below limit.
    bool CheckIndexRange(UInt32 limit, const UInt16* indices = nullptr, size_t count = 0) const;

    // --- Bounds, normals, whole-mesh operations
    const AABB& GetBounds() const { return m_LocalAABB; }
    void SetBounds(const AABB& bounds);
    void RecalculateBounds();
    void RecalculateNormals();
    void Optimize();
    void Clear(bool keepVertexLayout);
    void SetChannelsDirty(UInt32 channelMask, bool indicesChanged);
    // The owner's private copy: made from shared (or empty when null) on the first request.
    static Mesh* InstantiateForOwner(Mesh* shared, Object* owner);

    // --- Users
    void AddObjectUser(MeshUserNode& node) { m_ObjectUsers.PushBack(node); }
    void AddIntermediateUser(MeshReferenceNode& node) { m_IntermediateUsers.PushBack(node); }
    size_t GetObjectUserCount() const { return m_ObjectUsers.Size(); }

    // --- State read by drawing, skinning and physics
    const VertexData& GetVertexData() const { return m_VertexData; }
    VertexData& GetVertexData() { return m_VertexData; }
    UInt32 GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    UInt32 GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    bool HasChannel(int channel) const { return m_VertexData.HasChannel(channel); }
    const MeshIndexBuffer& GetIndexBuffer() const { return m_IndexBuffer; }
    const BoneInfluenceArray& GetSkin() const { return m_Skin; }
    const BindPoseArray& GetBindPoses() const { return m_BindPose; }
    CollisionMeshData& GetCollisionMeshData() { return m_CollisionMesh; }
    // The kit meshes shared by unscaled colliders, cooked on the first request (again after a
    // request that made none). The stale flag is the caller's to check.
    PhysicsConvexMesh* GetSharedNxConvexMesh();
    PhysicsTriangleMesh* GetSharedNxTriangleMesh();
    UInt8 GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(UInt8 level) { m_MeshCompression = level; }
    SInt32 GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(SInt32 flags) { m_MeshUsageFlags = flags; }
    SInt32 GetOwner() const { return m_Owner; }
    bool GetVerticesDirty() const { return m_VerticesDirty; }
    bool GetIndicesDirty() const { return m_IndicesDirty; }
    void ClearSkinCache();
    // Set by the mesh renderer's batching; editing clears the flag.
    // Drawing support. FormatForDrawing drops tangents for good (the fixed-function device
    // draws none) and adds the colour (opaque white) and texcoord1 (a copy of texcoord0)
    // channels the device asks for and the mesh lacks.
    void FormatForDrawing(UInt32 wantedChannels);
    // The record of the wanted channels; missing receives the wanted channels it cannot feed.
    void FillVertexBufferData(VertexBufferData& record, UInt32 wantedChannels, UInt32& missing);
    // The mesh's own buffer brought up to date for the channels (0: positions); null without
    // indices or without a device. Its channel set only ever grows.
    VBO* GetSharedVBO(UInt32 channels, UInt32& missing);
    bool UploadToVBO(UInt32 channels, UInt32& missing, VBO& buffer);
    UInt32 GetChannelsInVBO() const { return m_ChannelsInVBO; }
    // Bones per vertex 1 (SInt32 per vertex), 2 (BoneInfluence2) or 4 (the skin itself);
    // null for an empty skin or another count.
    const void* GetSkinInfluences(int bonesPerVertex);
    SInt32 GetMaxBoneIndex();
    // 0 unless some influence names a bone below 0 (data from files and scripts).
    SInt32 GetMinBoneIndex();
    const GeometryArray<MinMaxAABB>& GetCachedBonesAABB();
    // The source's vertices through the matrix (normals by its inverse transpose, renormalised),
    // indices, submeshes and skin copied; the bounds stay the source's.
    static Mesh& CopyTransformed(Mesh& destination, const Mesh& source, const Matrix4x4f& matrix);

    void SetBatchMark(UInt32 word) { m_BatchWord = word; m_BatchMarked = true; }
    bool IsBatchMarked() const { return m_BatchMarked; }

protected:
    virtual ~Mesh() override;

private:
    friend class CompressedMesh;
    friend void CombineMeshes(const std::vector<struct CombineInstance>& inputs, Mesh& output, bool mergeSubMeshes, bool useMatrices);
    template<class T> void SetChannel(int channel, const char* name, const T* values, size_t count);
    void SendToUsers(const MessageIdentifier& message);
    void ClearBatchMark() { m_BatchMarked = false; }
    void ComputeSubMeshBounds(SubMesh& submesh) const;
    void ComputeSubMeshVertexRange(SubMesh& submesh) const;
    UInt16* IndicesAt(UInt32 byteOffset) { return reinterpret_cast<UInt16*>(m_IndexBuffer.data() + byteOffset); }
    const UInt16* IndicesAt(UInt32 byteOffset) const { return reinterpret_cast<const UInt16*>(m_IndexBuffer.data() + byteOffset); }
    // After a read: false (with the reason) when the mesh's parts do not fit together.
    bool ValidateLoadedGeometry(std::string& reason) const;
    void EmptyRefusedGeometry();
    void RecalculateNormalsFromPositions();
    template<class TransferFunction> void TransferUncompressedFields(TransferFunction& transfer);
    template<class TransferFunction> void TransferCompressedFields(TransferFunction& transfer);

    VertexData m_VertexData;
    UInt8 m_MeshCompression = 0;
    SInt32 m_MeshUsageFlags = 0;
    MeshIndexBuffer m_IndexBuffer;
    SubMeshArray m_SubMeshes;
    BindPoseArray m_BindPose;
    GeometryArray<MinMaxAABB> m_CachedBonesAABB;
    BoneInfluenceArray m_Skin;
    GeometryArray<BoneInfluence2> m_CachedSkin2;
    GeometryArray<SInt32> m_CachedSkin1;
    SInt32 m_MaxBoneIndex = -1;
    SInt32 m_MinBoneIndex = 0;
    AABB m_LocalAABB = AABB::zero;
    CollisionMeshData m_CollisionMesh;
    List<Object> m_ObjectUsers;
    List<Mesh*> m_IntermediateUsers;
    UInt32 m_BatchWord = 0;
    bool m_BatchMarked = false;
    SInt32 m_Owner = 0;
    VBO* m_VBO = nullptr;
    UInt32 m_ChannelsInVBO = 0;
    UInt32 m_MissingChannels = 0;
    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
    bool m_ColorsInDeviceOrder = false;
};
