// Cube maps and volume textures: Texture2D storage with their own size checks
// and device uploads; neither is scaled or padded.
#include "Runtime/Graphics/CubemapTexture.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace {
const int kCubeFaceCount = 6;

// Counts the shifts until the value is used up: 1 gives 0, 16 gives 4, and zero or a negative
// value gives -1.
int HighestBitOf(int value)
{
    int bit = -1;
    for (unsigned v = (unsigned)std::max(value, 0); v != 0; v >>= 1)
        bit++;
    return bit;
}
} // namespace

// Adds no fields of its own, which keeps the serialized layout that of a Texture2D.
template<class TransferFunction> void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

bool Cubemap::InitTexture(int width, int height, TextureFormat format, int flags, int)
{
    if (!IsPowerOfTwo((uint32_t)width) || !IsPowerOfTwo((uint32_t)height))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    // The caller's image count is dropped and six is passed, the count UploadTexture checks for.
    return Texture2D::InitTexture(width, width, format, flags, kCubeFaceCount);
}

void Cubemap::UploadTexture(bool)
{
    // Leaves before m_TextureUploaded is set, so the flag does not claim an upload that was
    // skipped.
    if (!GetGraphicsCaps().hasCubemapTextures)
        return;
    // This only reports the mismatch; the upload below still goes ahead.
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != kCubeFaceCount)
        ErrorString("GetGLWidth() != GetGLHeight() || m_ImageCount != 6");
    const int mipCount = m_MipMap ? CalculateMipMapCount(GetGLWidth(), GetGLHeight()) : 1;
    // The device gets the size of all six faces and the size of one, which is also the distance
    // from face to face.
    if (IsGfxDevice() && m_TexData != nullptr)
        GetGfxDevice().UploadTextureCube(m_TexID, m_TexData, (size_t)m_CompleteImageSize * kCubeFaceCount,
                                         m_CompleteImageSize, GetGLWidth(), m_TextureFormat, mipCount);
    // Repeating would blend a face's edge with its own opposite edge, so any other wrap mode is
    // overwritten on each upload.
    m_TextureSettings.m_WrapMode = GLTextureSettings::kWrapClamp;
    ApplySettings();
    m_TextureUploaded = true;
}

Texture3D* Texture3D::Create()
{
    // Reserves at least 16-byte alignment under the texture label, then constructs the object in
    // place.
    void* memory = AllocateWithLabel(sizeof(Texture3D), alignof(Texture3D) > 16 ? alignof(Texture3D) : 16,
                                     kMemTexture, 0, __FILE__, __LINE__);
    Texture3D* texture = new (memory) Texture3D(kMemTexture, kCreateObjectDefault);
    // ProduceObject is not involved here, so the ID is assigned by hand; lookups such as
    // GetDitherMaskTexture's depend on it.
    Object::AssignNewInstanceID(texture);
    return texture;
}

bool Texture3D::InitTexture(int width, int height, TextureFormat format, int flags, int depth)
{
    // Unlike a cube's faces, the three sizes may differ, but the depth must be a power of two as
    // well.
    if (!IsPowerOfTwo((uint32_t)width) || !IsPowerOfTwo((uint32_t)height) || !IsPowerOfTwo((uint32_t)depth))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    return Texture2D::InitTexture(width, height, format, flags, depth);
}

void Texture3D::UploadTexture(bool)
{
    // The largest of the three sizes decides the chain: 4 x 4 x 16 has highest bits 2, 2 and 4,
    // which makes 5 levels.
    const int mipCount =
        m_MipMap ? std::max({HighestBitOf(GetGLWidth()), HighestBitOf(GetGLHeight()), HighestBitOf(m_ImageCount)}) + 1
                 : 1;
    // Capabilities are not tested here; CreateBuiltinTextures checks has3DTextures before it makes
    // a volume texture.
    if (IsGfxDevice())
        GetGfxDevice().UploadTexture3D(m_TexID, m_TexData, (size_t)m_CompleteImageSize * (size_t)m_ImageCount,
                                       GetGLWidth(), GetGLHeight(), m_ImageCount, m_TextureFormat, mipCount);
    ApplySettings();
    m_TextureUploaded = true;
}
