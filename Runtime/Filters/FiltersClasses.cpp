// The Filters classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Filters/ParticleSystem.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/Graphics/ParticleSystem/EllipsoidParticleEmitter.h"
#include "Runtime/Graphics/ParticleSystem/ParticleAnimator.h"
#include "Runtime/Graphics/ParticleSystem/ParticleEmitter.h"
#include "Runtime/Graphics/ParticleSystem/ParticleRenderer.h"
#include "Runtime/Filters/Renderer.h"

IMPLEMENT_OBJECT_CLASS(ParticleAnimator)
IMPLEMENT_OBJECT_CLASS(EllipsoidParticleEmitter)
IMPLEMENT_OBJECT_CLASS(MeshRenderer)
IMPLEMENT_OBJECT_CLASS(Renderer)
IMPLEMENT_OBJECT_CLASS(ParticleRenderer)
IMPLEMENT_OBJECT_CLASS(MeshFilter)
IMPLEMENT_OBJECT_CLASS(Mesh)
IMPLEMENT_OBJECT_CLASS(ParticleEmitter)
IMPLEMENT_OBJECT_CLASS(TextMesh)
IMPLEMENT_OBJECT_CLASS(Font)
IMPLEMENT_OBJECT_CLASS(SkinnedMeshRenderer)
IMPLEMENT_OBJECT_CLASS(ParticleSystem)
IMPLEMENT_OBJECT_CLASS(ParticleSystemRenderer)

void RegisterFiltersClasses()
{
    RegisterClass_ParticleAnimator();
    RegisterClass_EllipsoidParticleEmitter();
    RegisterClass_MeshRenderer();
    RegisterClass_Renderer();
    RegisterClass_ParticleRenderer();
    RegisterClass_MeshFilter();
    RegisterClass_Mesh();
    RegisterClass_ParticleEmitter();
    RegisterClass_TextMesh();
    RegisterClass_Font();
    RegisterClass_SkinnedMeshRenderer();
    RegisterClass_ParticleSystem();
    RegisterClass_ParticleSystemRenderer();
}
