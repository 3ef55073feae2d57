// The Graphics classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"

IMPLEMENT_OBJECT_CLASS(Texture)
IMPLEMENT_OBJECT_CLASS(Texture2D)
IMPLEMENT_OBJECT_CLASS(RenderTexture)
IMPLEMENT_OBJECT_CLASS(Cubemap)
IMPLEMENT_OBJECT_CLASS(SubstanceArchive)
IMPLEMENT_OBJECT_CLASS(ProceduralMaterial)
IMPLEMENT_OBJECT_CLASS(ProceduralTexture)

void RegisterClass_Transform();
void RegisterClass_ParticleSystem();

void RegisterGraphicsClasses()
{
    RegisterClass_Transform();
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_RenderTexture();
    RegisterClass_Cubemap();
    RegisterClass_SubstanceArchive();
    RegisterClass_ProceduralMaterial();
    RegisterClass_ProceduralTexture();
    RegisterClass_ParticleSystem();
}
