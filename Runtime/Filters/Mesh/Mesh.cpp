// The mesh's life and its users: construction, destruction, the change messages, bounds and the
// whole-mesh operations. Editing of channels is in MeshChannels.cpp, of indices in
// MeshTriangles.cpp, the serialized form in MeshTransfer.cpp.
//
// Users are told in list order and the next node is fetched before each delivery, so a receiver
// may unlink itself (or be destroyed with its node) while it is told.
#include "Runtime/Filters/Mesh/Mesh.h"

#include <string>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    // A mesh has at least one submesh from the start; this one is an empty triangle list.
    m_SubMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    ClearBatchMark();
    // Object users are told first, while the vertex data, indices and buffer are still there to be
    // read.
    SendToUsers(kDidDelete);
    for (List<Mesh*>::iterator it = m_IntermediateUsers.begin(); it != m_IntermediateUsers.end();)
    {
        // Writing null through the stored address clears the renderer's own pointer, which would
        // otherwise dangle once the mesh is gone.
        MeshReferenceNode& node = *it;
        ++it;
        if (Mesh** reference = node.GetData())
            *reference = nullptr;
    }
    // The buffer is made on the first draw; without a device there is nothing to give it back to.
    if (m_VBO != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
    m_ObjectUsers.Clear();
    m_IntermediateUsers.Clear();
    m_CollisionMesh.Release();
}

void Mesh::AwakeAfterLoad(int mode)
{
    // Bone boxes and reduced influences were derived from the skin held before the load, so they
    // must be built anew.
    ClearSkinCache();
    m_CollisionMesh.AwakeAfterLoad(mode);
}

void Mesh::AwakeAfterLoadThreaded(int) { m_CollisionMesh.PrecookForUsage(*this); }

void Mesh::SendToUsers(const MessageIdentifier& message)
{
    List<Object>::iterator end = m_ObjectUsers.end();
    for (List<Object>::iterator it = m_ObjectUsers.begin(); it != end;)
    {
        MeshUserNode& node = *it;
        ++it;
        MessageData data;
        SendMessageToObject(node.GetData(), message, data);
    }
}

// The message goes out even for a mask of 0 with unchanged indices, which SetBoneWeights relies
// on. Only positions or indices affect the collision mesh and the bone boxes: a change of colours
// alone sets m_VerticesDirty and leaves both as they are.
void Mesh::SetChannelsDirty(UInt32 channelMask, bool indicesChanged)
{
    if (channelMask != 0)
        m_VerticesDirty = true;
    if (indicesChanged)
        m_IndicesDirty = true;
    if ((channelMask & kVertexChannelMaskVertex) != 0 || indicesChanged)
    {
        m_CollisionMesh.MarkStale();
        m_CachedBonesAABB.clear();
    }
    SendToUsers(kDidModifyMesh);
}

void Mesh::ClearSkinCache()
{
    m_CachedBonesAABB.clear();
    m_CachedSkin1.clear();
    m_CachedSkin2.clear();
    m_MaxBoneIndex = -1;
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    SendToUsers(kDidModifyBounds);
}

namespace
{
// A box that took in no point has no meaningful extents, hence the separate flag and the zero box.
AABB BoxOrZero(const MinMaxAABB& box, bool any) { return any ? box.ToAABB() : AABB::zero; }
}

// The box covers just the vertices named by the submesh's indices; without positions or usable
// indices it becomes zero.
void Mesh::ComputeSubMeshBounds(SubMesh& submesh) const
{
    StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    const UInt32 vertexCount = GetVertexCount();
    MinMaxAABB box;
    bool any = false;
    if (!positions.IsNull())
    {
        const UInt16* indices = IndicesAt(submesh.firstByte);
        for (UInt32 i = 0; i < submesh.indexCount; i++)
        {
            // An index at or above the vertex count would read past the vertex data. With 4
            // vertices and indices 0, 1, 7, the box is built from vertices 0 and 1.
            if (indices[i] >= vertexCount)
                continue;
            box.Encapsulate(positions[indices[i]]);
            any = true;
        }
    }
    submesh.localAABB = BoxOrZero(box, any);
}

// The mesh's box takes in each vertex, used by an index or not, so it can be larger than the
// submesh boxes together. Users are told once, after both kinds of bounds are up to date.
void Mesh::RecalculateBounds()
{
    StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    const UInt32 vertexCount = GetVertexCount();
    MinMaxAABB box;
    if (!positions.IsNull())
        for (UInt32 i = 0; i < vertexCount; i++)
            box.Encapsulate(positions[i]);
    m_LocalAABB = BoxOrZero(box, !positions.IsNull() && vertexCount != 0);
    for (SubMesh& submesh : m_SubMeshes)
        ComputeSubMeshBounds(submesh);
    SendToUsers(kDidModifyBounds);
}

void Mesh::Clear(bool keepVertexLayout)
{
    ClearBatchMark();
    // Read before the vertex data is emptied, because dropping the layout also loses the mask that
    // SetChannelsDirty needs at the end.
    const UInt32 oldChannels = GetAvailableChannels();
    m_SubMeshes.clear();
    m_SubMeshes.push_back(SubMesh());
    m_IndexBuffer.clear();
    if (GetVertexCount() != 0)
    {
        // Resizing to 0 keeps the channel mask for the next fill; swapping with an empty
        // VertexData drops the channels too, and the old data goes away with the local.
        if (keepVertexLayout)
            ResizeVertices(0, oldChannels);
        else
        {
            VertexData empty;
            m_VertexData.Swap(empty);
        }
    }
    m_Skin.clear();
    m_ColorsInDeviceOrder = false;
    ClearSkinCache();
    SetChannelsDirty(oldChannels, true);
}

// Ownership is recognised by instance ID. For owner 42, a shared mesh with m_Owner 0 is copied and
// the copy stamped 42; passing that copy in again returns it unchanged. A null owner counts as ID
// 0, so a mesh without an owner is then returned as it is.
Mesh* Mesh::InstantiateForOwner(Mesh* shared, Object* owner)
{
    const SInt32 ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    if (shared != nullptr && shared->m_Owner == ownerID)
        return shared;
    // Outside play mode the call is reported but still makes the copy.
    if (!GetGameObjectUtilityInterface().IsWorldPlaying())
        ErrorStringObject("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use MeshFilter.sharedMesh instead.",
                          ownerID);
    Mesh* copy = static_cast<Mesh*>(ProduceObject(GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (copy == nullptr)
        return nullptr;
    if (shared != nullptr)
    {
        CopySerialized(*shared, *copy);
        copy->SetName((std::string(shared->GetName()) + " Instance").c_str());
    }
    else
    {
        copy->Reset();
        copy->SetName(owner != nullptr ? owner->GetName() : "");
        copy->AwakeAfterLoad(kAwakeFromDataCopy);
    }
    // Stamped after the contents are in place; this is the mark the check at the top looks for on
    // later calls.
    copy->m_Owner = ownerID;
    return copy;
}
