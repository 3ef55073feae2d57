#pragma once
// Names the mesh of a game object and keeps the game object's MeshRenderer drawing it; hands
// scripts the shared mesh or a private copy.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/Mesh.h"

class MeshFilter : public Velta::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter, Velta::Component, 33)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    static void PostInitializeClass();

    virtual void AwakeAfterLoad(int mode) override;
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Also the game object's MeshRenderer's mesh (unconditionally).
    void SetSharedMesh(PPtr<Mesh> mesh);
    // The renderer is switched when its mesh differs.
    void AssignMeshToRenderer();
    // The filter's private copy of its mesh (made on the first call).
    Mesh* GetInstantiatedMesh();

protected:
    virtual ~MeshFilter() override {}

private:
    PPtr<Mesh> m_Mesh;
};
