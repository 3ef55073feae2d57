// Setting a texture as a global property of the shader language.
#include "Runtime/Graphics/GlobalTextureProperty.h"

#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TexEnv.h"
#include "External/tinctor/Library/TinctorGlobals.h"

Tinctor::TexEnv* SetGlobalTextureProperty(Texture* texture, FastPropertyName name)
{
    Tinctor::PropertySheet* global = Tinctor::GetGlobalProperties();
    if (!global)
        return nullptr;
    Tinctor::TexEnv* env = global->SetTexture(name, texture);
    if (env)
        env->ResetTransform();
    return env;
}
