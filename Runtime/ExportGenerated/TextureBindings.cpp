// Internal calls of VeltaEngine.Texture. self is any texture (class 27).
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Vector2.h"

namespace
{
// static int Texture.Internal_GetWidth(Texture) -> Texture::GetDataWidth
int32_t Texture_Internal_GetWidth(MonoObject* self)
{
    // A null from ScriptingSelf makes the width read as 0 instead of being fetched through a null
    // pointer.
    Texture* texture = ScriptingSelf<Texture>(self);
    return texture != nullptr ? texture->GetDataWidth() : 0;
}

// static int Texture.Internal_GetHeight(Texture) -> Texture::GetDataHeight
int32_t Texture_Internal_GetHeight(MonoObject* self)
{
    Texture* texture = ScriptingSelf<Texture>(self);
    return texture != nullptr ? texture->GetDataHeight() : 0;
}

// Texture.filterMode { set } -> Texture::SetFilterMode
void Texture_set_filterMode(MonoObject* self, int32_t mode)
{
    // The mode arrives as a plain integer and goes on unchanged, so any range check is left to
    // SetFilterMode.
    if (Texture* texture = ScriptingSelf<Texture>(self))
        texture->SetFilterMode(mode);
}

// Texture.anisoLevel { set } -> Texture::SetAnisoLevel
void Texture_set_anisoLevel(MonoObject* self, int32_t level)
{
    // The level is not clamped here: 20 reaches SetAnisoLevel as 20.
    if (Texture* texture = ScriptingSelf<Texture>(self))
        texture->SetAnisoLevel(level);
}

// Texture.wrapMode { set } -> Texture::SetWrapMode
void Texture_set_wrapMode(MonoObject* self, int32_t mode)
{
    if (Texture* texture = ScriptingSelf<Texture>(self))
        texture->SetWrapMode(mode);
}

// static void Texture.Internal_GetTexelSize(Texture, out Vector2) -> the texel size the texture keeps
void Texture_Internal_GetTexelSize(MonoObject* self, Vector2f* size)
{
    Texture* texture = ScriptingSelf<Texture>(self);
    // Returns with size unwritten, so the caller's vector keeps what it held.
    if (texture == nullptr)
        return;
    // The two floats are gathered into one vector, x first, because the result goes back as a
    // single value through the out pointer.
    WriteScriptingValueResult(size, Vector2f(texture->GetTexelSizeX(), texture->GetTexelSizeY()));
}
} // namespace

// Ties each handler to the managed method name it serves. The handlers sit in an unnamed
// namespace, so other sources cannot name them and depend on this registration.
void RegisterTextureBindings(InternalCallList& calls)
{
    calls.Add<&Texture_Internal_GetWidth>("VeltaEngine.Texture::Internal_GetWidth");
    calls.Add<&Texture_Internal_GetHeight>("VeltaEngine.Texture::Internal_GetHeight");
    calls.Add<&Texture_set_filterMode>("VeltaEngine.Texture::set_filterMode");
    calls.Add<&Texture_set_anisoLevel>("VeltaEngine.Texture::set_anisoLevel");
    calls.Add<&Texture_set_wrapMode>("VeltaEngine.Texture::set_wrapMode");
    calls.Add<&Texture_Internal_GetTexelSize>("VeltaEngine.Texture::Internal_GetTexelSize");
}
