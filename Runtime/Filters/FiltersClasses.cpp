// The Filters classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Renderer.h"

// Gives twelve classes their object-model implementation through the macros, and registers them in
// one function. The last two macro arguments are per-class hooks: five classes pass a
// PostInitializeClass in the first slot, ParticleRenderer alone passes a CleanupClass in the
// second, and a null leaves a slot empty. The macro lines and the registration calls form two
// parallel lists.
IMPLEMENT_OBJECT_CLASS(ParticleAnimator)
IMPLEMENT_OBJECT_CLASS(EllipsoidParticleEmitter)
IMPLEMENT_OBJECT_CLASS_FULL(MeshRenderer, MeshRenderer, &MeshRenderer::PostInitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(Renderer, Renderer, &Renderer::PostInitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(ParticleRenderer, ParticleRenderer, nullptr, &ParticleRenderer::CleanupClass)
IMPLEMENT_OBJECT_CLASS_FULL(MeshFilter, MeshFilter, &MeshFilter::PostInitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS(Mesh)
IMPLEMENT_OBJECT_CLASS(ParticleEmitter)
IMPLEMENT_OBJECT_CLASS_FULL(TextMesh, TextMesh, &TextMesh::PostInitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS(Font)
IMPLEMENT_OBJECT_CLASS_FULL(SkinnedMeshRenderer, SkinnedMeshRenderer, &SkinnedMeshRenderer::PostInitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS(ParticleSystemRenderer)

void RegisterFiltersClasses()
{
    // These calls match the macro lines above one for one and in the same order. A class added to
    // this folder needs an entry in both lists: with the macro line alone, nothing in this
    // function would register it.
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
    RegisterClass_ParticleSystemRenderer();
}
