#pragma once
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/Mesh.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class MeshFilter : public Velta::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter, Velta::Component, 33)
public:
    MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    // The mesh drawn; the mesh subsystem gives it its serialized form and the renderer link.
    void SetSharedMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
protected:
    virtual ~MeshFilter() override {}
private:
    PPtr<Mesh> m_Mesh;
};
