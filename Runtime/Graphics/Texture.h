#pragma once
// The base of every texture kind: sampler settings, the device texture ID
// (drawn at construction, also on the loading thread), the colour-space and
// lightmap-format words, UV scale and texel size; and the process-wide
// anisotropic mode and global mip limit the quality settings drive. Settings
// are main-thread only.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Utilities/LinkedList.h"

class ImageReference;
namespace Tinctor
{
class TexEnv;
}

class Texture : public NamedObject
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Texture, NamedObject, 27)
public:
    Texture(MemoryLabel label, ObjectCreationMode mode);

    virtual bool IsBulkDataAsset() const override { return true; }
    virtual void CheckConsistency() override { m_TextureSettings.CheckConsistency(); }
    virtual void Reset() override;

    // Subclasses answer these; the base has no pixels (kinds not built yet).
    virtual int GetDimension() const { return kTexDimNone; }
    // False when the texture has no pixels to give.
    virtual bool ExtractImage(ImageReference* image, int imageIndex = 0) const { return false; }
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    virtual int GetDataWidth() const { return 0; }
    virtual int GetDataHeight() const { return 0; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const { return false; }
    virtual void ApplySettings();
    virtual void ReloadToGfxDevice() {}

    TextureID GetTextureID() const { return m_TexID; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    // Each stores the value and applies the settings only when it changed.
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetWrapMode(int mode);
    void SetStoredColorSpace(int space);
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // m_ColorSpace while the active colour space is linear, else 0.
    int GetActiveTextureColorSpace() const;
    int GetLightmapFormat() const { return m_LightmapFormat; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    void SetTexelSize(float x, float y) { m_TexelSizeX = x; m_TexelSizeY = y; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }

    // The texture environments that sample this texture are told about mip
    // bias and UV scale changes. An environment joins when it is bound to this
    // texture (leaving any other list) and leaves when rebound or destroyed.
    void AddTexEnvUser(ListNode<Tinctor::TexEnv>& node) { m_TexEnvUsers.PushBack(node); }
    const List<Tinctor::TexEnv>& GetTexEnvUsers() const { return m_TexEnvUsers; }
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();

    // Mode 0 limits anisotropy to (1, 1), 1 to (1, 16), 2 to (9, 16); a change
    // re-applies the settings of every texture.
    static void SetAnisotropicMode(int mode);
    static int GetAnisotropicMode();
    // The number of top mip levels skipped at upload; a change with reload set
    // reloads every texture into the device.
    static void SetGlobalMipLimit(int limit, bool reload);
    static int GetGlobalMipLimit();

protected:
    virtual ~Texture() override {}

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID;
    int m_LightmapFormat = 0;
    int m_ColorSpace = 0;
    float m_UVScaleX = 1.0f, m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f, m_TexelSizeY = 1.0f;
    List<Tinctor::TexEnv> m_TexEnvUsers;
};
