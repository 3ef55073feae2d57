// Internal calls of VeltaEngine.Texture2D. self is a Texture2D (class 28); the pixel calls
// refuse a texture that is not readable with a script exception naming it.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Handles script calls that create a 2D texture and write, apply or read back its pixels. Creation
// builds the native object, initialises it, ties it to the managed wrapper and only then wakes it.
// The pixel calls start at ReadableSelf, which turns a missing or unreadable texture into null,
// and they do nothing in that case. The functions keep no state of their own between calls.
const int kScriptCreatedAwakeMode = 4;

// The texture behind self when its pixels may be touched from scripts.
Texture2D* ReadableSelf(MonoObject* self)
{
    Texture2D* texture = ScriptingSelf<Texture2D>(self);
    // The null test comes first so that a missing self is not dereferenced and does not get the
    // readability message.
    if (texture != nullptr && !texture->IsReadable())
    {
        ScheduleVeltaException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. "
                               "You can make the texture readable in the Texture Import Settings.",
                               texture->GetName());
        // Scheduling the exception does not leave the function, so this null is what keeps the
        // caller off the pixels.
        return nullptr;
    }
    return texture;
}

// static void Texture2D.Internal_Create(Texture2D, int, int, int, bool, bool) -> Texture2D::InitTexture, linked
void Texture2D_Internal_Create(MonoObject* managed, int32_t width, int32_t height, int32_t format,
                               ScriptingBool mipmap, ScriptingBool linear)
{
    Object* object = ProduceObject(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    Texture2D* texture = ObjectCast<Texture2D>(object);
    if (texture == nullptr)
        return;
    texture->Reset();
    // A mipmap request becomes a flag, with 0 for none. On failure the new object is destroyed
    // before any wrapper points at it.
    if (!texture->InitTexture(width, height, format, FromScriptingBool(mipmap) ? Texture2D::kMipMapFlag : 0, 1))
    {
        DestroySingleObject(texture);
        ScheduleVeltaException("Failed to create texture because of invalid parameters.");
        return;
    }
    // The values run opposite to the argument: linear true stores 0, linear false stores 1.
    texture->SetStoredColorSpace(FromScriptingBool(linear) ? 0 : 1);
    // Linking comes after the last early return, so the wrapper is not tied to a destroyed
    // texture.
    LinkScriptingWrapper(managed, *texture);
    texture->AwakeAfterLoad(kScriptCreatedAwakeMode);
}

// static void Texture2D.INTERNAL_CALL_SetPixel(Texture2D, int, int, ref Color) -> Texture2D::SetPixel, image 0
void Texture2D_INTERNAL_CALL_SetPixel(MonoObject* self, int32_t x, int32_t y, const ColorRGBAf* colour)
{
    if (Texture2D* texture = ReadableSelf(self))
        texture->SetPixel(0, x, y, ScriptingValueArgument(colour));
}

// void Texture2D.SetPixels(int, int, int, int, Color[], int) -> Texture2D::SetPixels, image 0
void Texture2D_SetPixels(MonoObject* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                         MonoArray* colours, int32_t mipLevel)
{
    Texture2D* texture = ReadableSelf(self);
    if (texture == nullptr)
        return;
    const uintptr_t count = GetScriptingArraySizeSafe(colours);
    // A count of 0 goes with a null pointer, so no element address is taken from an empty array.
    texture->SetPixels(x, y, blockWidth, blockHeight, (int)count,
                       count != 0 ? ScriptingArrayElements<ColorRGBAf>(colours) : nullptr, mipLevel, 0);
}

// void Texture2D.Apply(bool, bool) -> Texture2D::Apply
void Texture2D_Apply(MonoObject* self, ScriptingBool updateMipmaps, ScriptingBool makeNoLongerReadable)
{
    if (Texture2D* texture = ReadableSelf(self))
        texture->Apply(FromScriptingBool(updateMipmaps), FromScriptingBool(makeNoLongerReadable));
}

// static void Texture2D.INTERNAL_CALL_ReadPixels(Texture2D, ref Rect, int, int, bool) -> Texture2D::ReadPixels, image 0
void Texture2D_INTERNAL_CALL_ReadPixels(MonoObject* self, const Rectf* source, int32_t destX, int32_t destY,
                                        ScriptingBool recalculateMipMaps)
{
    Texture2D* texture = ReadableSelf(self);
    if (texture == nullptr)
        return;
    const Rectf rect = ScriptingValueArgument(source);
    // The device test must run first, because GetGfxDevice is only asked when a device exists;
    // without one, flipped is false.
    const bool flipped = IsGfxDevice() && GetGfxDevice().IsProjectionFlipped();
    // The casts drop the fraction of each rectangle value separately: x 10.6 with width 20.6
    // becomes 10 and 20, so the block ends at 30 although the sum is 31.2.
    texture->ReadPixels(0, (int)rect.x, (int)rect.y, (int)rect.width, (int)rect.height, destX, destY, flipped,
                        FromScriptingBool(recalculateMipMaps));
}
} // namespace

void RegisterTexture2DBindings(InternalCallList& calls)
{
    calls.Add<&Texture2D_Internal_Create>("VeltaEngine.Texture2D::Internal_Create");
    calls.Add<&Texture2D_INTERNAL_CALL_SetPixel>("VeltaEngine.Texture2D::INTERNAL_CALL_SetPixel");
    calls.Add<&Texture2D_SetPixels>("VeltaEngine.Texture2D::SetPixels");
    calls.Add<&Texture2D_Apply>("VeltaEngine.Texture2D::Apply");
    calls.Add<&Texture2D_INTERNAL_CALL_ReadPixels>("VeltaEngine.Texture2D::INTERNAL_CALL_ReadPixels");
}
