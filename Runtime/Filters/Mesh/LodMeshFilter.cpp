// The mesh filter: its stored mesh reference, and the mesh handed to the game object's renderer.
#include "Runtime/Filters/Mesh/LodMeshFilter.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// The type-tree flag the mesh reference has always been stored with.
const TransferMetaFlags kMeshReferenceFlags = (TransferMetaFlags)0x800;

// Registered under MeshFilter's own class ID in PostInitializeClass, which is what makes the
// unchecked downcast of the receiver valid.
void FilterDidAddComponent(Object* receiver, int, MessageData*) { static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer(); }

// Null when the filter has no game object or the object has no component of exactly the
// MeshRenderer class, so callers test the result before use.
MeshRenderer* RendererOf(const MeshFilter& filter)
{
    Velta::GameObject* gameObject = filter.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<MeshRenderer*>(gameObject->GetComponentExactClass(MeshRenderer::GetClassIDStatic()))
                                 : nullptr;
}
}   // namespace

void MeshFilter::PostInitializeClass()
{
    // Older data differs in both the field name and the reference's type name, so both
    // registrations are needed for it to load into m_Mesh.
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterAllowedTypeNameConversion("PPtr<LodMesh>", "PPtr<Mesh>");
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidAddComponent, &FilterDidAddComponent, 0);
}

template<class TransferFunction> void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", kMeshReferenceFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void MeshFilter::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    if (MeshRenderer* renderer = RendererOf(*this))
        renderer->SetSharedMesh(m_Mesh);
}

void MeshFilter::AssignMeshToRenderer()
{
    // Loading and the kDidAddComponent message both lead here; the comparison keeps the second
    // arrival from setting the same mesh again.
    MeshRenderer* renderer = RendererOf(*this);
    if (renderer != nullptr && renderer->GetSharedMesh() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    // InstantiateForOwner returns its argument when this filter already owns it, so only the call
    // that makes a copy goes on to replace m_Mesh and the renderer's mesh.
    Mesh* shared = m_Mesh.Get();
    Mesh* instance = Mesh::InstantiateForOwner(shared, this);
    if (instance != shared)
        SetSharedMesh(PPtr<Mesh>(instance));
    return instance;
}
