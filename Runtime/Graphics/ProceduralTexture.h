#pragma once
// The procedural texture: pixels baked from a procedural material, handed to the device at load.
#include <cstdint>
#include <vector>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/SerializeTraits.h"

class ProceduralMaterial;

// Size and format of a procedural texture or of its baked pixels; width 0 marks them invalid.
struct TextureParameters
{
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat = 4;

    DECLARE_SERIALIZE(TextureParameters)
};

// One texture of a procedural material: pixels baked when the data were built, handed to the
// device at load and then dropped. Nothing is generated while the game runs.
class ProceduralTexture : public Texture
{
    DECLARE_OBJECT_CLASS(ProceduralTexture, Texture, 186)
public:
    enum
    {
        kPixelsOnDevice = 1 << 1
    };

    ProceduralTexture(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    virtual void AwakeAfterLoad(int mode) override;
    // The collection of unused assets follows the reference to the material.
    virtual bool IsBulkDataAsset() const override { return false; }
    virtual int GetDimension() const override { return kTexDim2D; }
    virtual bool ExtractImage(ImageReference*, int = 0) const override { return false; }
    virtual int GetDataWidth() const override { return m_TextureParameters.width; }
    virtual int GetDataHeight() const override { return m_TextureParameters.height; }
    virtual bool HasMipMap() const override { return m_TextureParameters.mipLevels != 1; }
    virtual void ReloadToGfxDevice() override;

    // Puts the baked pixels on the device, only when the baked parameters describe a valid 2D
    // chain that m_BakedData holds whole; otherwise reports and uploads nothing.
    void UploadBakedTexture();
    bool IsOnDevice() const { return (m_RuntimeFlags & kPixelsOnDevice) != 0; }

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    UInt64 m_SubstanceTextureUID = 0;
    int m_Type = 0;
    int m_AlphaSource = 0;
    int m_Format = 0;
    TextureParameters m_TextureParameters;
    std::vector<UInt8> m_BakedData;
    TextureParameters m_BakedParameters;

    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~ProceduralTexture() override;

private:
    bool BakedDataMatchesParameters() const;

    uint32_t m_RuntimeFlags = 0;
};
