// Procedural textures and the package asset. The baked pixels are outside input: they reach
// the device only when their parameters describe a valid chain that the bytes hold whole. A
// first load reports width 0 (the reported size is the generator's, and there is none); the
// device copy uses the baked parameters.
#include "Runtime/Graphics/ProceduralTexture.h"

#include <type_traits>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Reads a texture's baked pixels and parameters, checks them against each other and hands them to
// the graphics device, after which the copy in memory is dropped. Loading and device reloads both
// lead to one upload routine, which validates before it touches the device. The on-device bit set
// there steers later reads, repeated uploads and the destructor. Once the pixels are gone, a
// reload has to read the object from its file again. The package asset at the end is just a
// serialized byte array.
const int kRGBA32 = 4;
// Largest baked side accepted; far above any device's texture limit.
const int kMaxBakedSize = 16384;
const uint32_t kUploadFlags = 1;
}

template<class TransferFunction> void TextureParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
    transfer.Transfer(mipLevels, "mipLevels");
    transfer.Transfer(textureFormat, "textureFormat");
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

template<class TransferFunction> void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_Format, "Format");
    // Anything but 0 or 1 becomes 0, for instance 2 or -1, whichever kind of transfer is running.
    if (m_Format < 0 || m_Format > 1)
        m_Format = 0;
    transfer.Transfer(m_TextureParameters, "m_TextureParameters");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    // The byte array can have any length, so the stream is realigned before the integers that
    // follow.
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    // Only the binary read overrides the values. A read while the pixels are already on the device
    // keeps the stored width and format, so the reported size then becomes the real one.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        if (!IsOnDevice())
        {
            m_TextureParameters.width = 0;
            m_TextureParameters.textureFormat = kRGBA32;
        }
}

ProceduralTexture::~ProceduralTexture()
{
    // The texture can outlive the device, and without an upload there is nothing to delete.
    if (IsOnDevice() && IsGfxDevice())
        GetGfxDevice().DeleteTexture((int)m_TexID);
}

void ProceduralTexture::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // The owning material is loaded when it is not in memory yet.
    (void)m_SubstanceMaterial.Get();
    // Width 0 means no baked pixels. Testing it here keeps such a texture from being reported as
    // an error by the upload.
    if (m_BakedParameters.width != 0)
        UploadBakedTexture();
}

bool ProceduralTexture::BakedDataMatchesParameters() const
{
    const TextureParameters& p = m_BakedParameters;
    const TextureFormat format = (TextureFormat)p.textureFormat;
    // Format and sides are checked first, so the size calculations below work on bounded, positive
    // numbers.
    if (!IsValidTextureFormat(format) || p.width < 1 || p.height < 1 || p.width > kMaxBakedSize || p.height > kMaxBakedSize)
        return false;
    if (p.mipLevels < 1 || p.mipLevels > CalculateMipMapCount(p.width, p.height))
        return false;
    const int chain = CalculateMipLevelsSize(p.width, p.height, format, p.mipLevels);
    // The sign is tested before the cast, because a negative size would turn into a huge unsigned
    // one. Surplus bytes are accepted: a chain of 1000 fits in 1024 bytes but not in 999.
    return chain > 0 && (size_t)chain <= m_BakedData.size();
}

void ProceduralTexture::UploadBakedTexture()
{
    if (!BakedDataMatchesParameters())
    {
        ErrorStringObject(
            Format("The baked pixels of the procedural texture '%s' do not match their size and format; nothing is uploaded.", GetName()),
            GetInstanceID());
        return;
    }
    // The pixels stay in memory here, so a later ReloadToGfxDevice can still upload them.
    if (!IsGfxDevice())
        return;
    GfxDeviceGLES& device = GetGfxDevice();
    if (IsOnDevice())
        device.DeleteTexture((int)m_TexID);
    device.UploadTexture2D(m_TexID, GetDimension(), m_BakedData.data(), m_BakedData.size(), m_BakedParameters.width,
                           m_BakedParameters.height, (TextureFormat)m_BakedParameters.textureFormat, m_BakedParameters.mipLevels,
                           kUploadFlags, GetGlobalMipLimit());
    m_RuntimeFlags |= kPixelsOnDevice;
    m_TextureSettings.Apply(m_TexID, GetDimension(), m_BakedParameters.mipLevels != 1, GetActiveTextureColorSpace());
    // Clearing alone would keep the vector's capacity; the shrink request is what lets the memory
    // go.
    m_BakedData.clear();
    m_BakedData.shrink_to_fit();
}

void ProceduralTexture::ReloadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    // Empty is the normal state after an upload. The object is read from its file again and this
    // call uploads nothing itself; without a manager the texture stays as it is.
    if (m_BakedData.empty())
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->RereadObjectFromFile(this);
        return;
    }
    UploadBakedTexture();
}

IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

template<class TransferFunction> void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PackageData, "m_PackageData");
    transfer.Align();
}
