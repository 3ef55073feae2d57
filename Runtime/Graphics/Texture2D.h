#pragma once
// A texture whose pixels live in memory: one block holding every image (one,
// six cube faces or volume slices), each with its mip chain; loaded from data,
// made by scripts, built-in textures and image decoding, edited pixel by
// pixel, read back from the screen and uploaded to the device. A size that is
// not a power of two is sent as a scaled copy (m_TexID) and a padded copy
// (m_UnscaledTexID). Non-readable textures drop their pixels after upload.
//
// Threads: reading and AwakeAfterLoadThreaded run on the loading thread (the
// background-upload list has its own mutex); everything else, including the
// deferred read-back queue, runs on the main thread.
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"

class Texture2D : public Texture, public ImageDecodeTarget
{
    DECLARE_OBJECT_CLASS(Texture2D, Texture, 28)
public:
    Texture2D(MemoryLabel label, ObjectCreationMode mode);

    DECLARE_OBJECT_SERIALIZE()

    virtual void AwakeAfterLoad(int mode) override;
    virtual void AwakeAfterLoadThreaded(int mode) override;
    virtual void Reset() override;

    virtual int GetDimension() const override { return m_TextureDimension; }
    virtual bool ExtractImage(ImageReference* image, int imageIndex = 0) const override;
    virtual TextureID GetUnscaledTextureID() const override
    {
        return m_UnscaledTextureUploaded ? m_UnscaledTexID : m_TexID;
    }
    virtual int GetDataWidth() const override { return m_Width; }
    virtual int GetDataHeight() const override { return m_Height; }
    virtual int GetGLWidth() const override { return m_GLWidth; }
    virtual int GetGLHeight() const override { return m_GLHeight; }
    virtual bool HasMipMap() const override { return m_MipMap; }
    virtual void ApplySettings() override;
    virtual void ReloadToGfxDevice() override;

    // Sends the pixels to the device (none installed: only the state changes).
    // "No Texture memory available to upload" without pixels.
    virtual void UploadTexture(bool dontUseSubImage);
    // flags bit 0 (kMipMapFlag): each image carries a full mip chain. False,
    // reported with the texture as context, for a size outside 0-10000 or an
    // invalid format; false without a report when the size overflows.
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags = kMipMapFlag,
                             int imageCount = 1) override;
    // RebuildMipMap, then UploadTexture.
    virtual void UpdateImageData() override;
    virtual void UpdateImageDataDontTouchMipmap() { UploadTexture(false); }

    virtual TextureFormat GetTextureFormat() const override { return m_TextureFormat; }
    virtual bool GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel) override;
    virtual void MarkNonReadable() override;

    // Commits pixel changes; deferred behind a queued read-back of this texture.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void RebuildMipMap();
    bool CheckReadAllowedAndWarn() const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& colour);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, int colourCount, const ColorRGBAf* colours,
                   int mipLevel, int imageIndex);
    // Copies pixels of the current render target into level 0 of the image;
    // queued while outside rendering (ExecuteDeferredReadPixels runs it).
    void ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                    bool recalculateMipMaps);

    int GetImageCount() const { return m_ImageCount; }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    int GetMipMapCount() const;
    const uint8_t* GetRawImageData() const { return m_TexData; }
    uint8_t* GetRawImageData() { return m_TexData; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUploaded() const { return m_TextureUploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledTextureUploaded; }
    bool IsDataReleasedForGood() const { return m_DataReleasedForGood; }

    // Main thread, each frame: uploads what the loading thread queued. A batch
    // of more than 512 KiB is uploaded with the list's mutex held.
    static void UploadTexturesLoadedInBackground();
    // After rendering: runs the queued read-backs, most recent first, each
    // followed by its pending Apply.
    static void ExecuteDeferredReadPixels();
    // The player loop's rendering section (read-backs are queued outside it).
    static void SetInsideRendering(bool inside);
    static bool IsInsideRendering();
    // Test support: whether the upload list's mutex is held by another thread
    // than the caller right now, and the number of queued read-backs.
    static bool IsBackgroundUploadListLocked();
    static int GetDeferredReadPixelsCount();

    // Level image of the image at the destination's size: scaled bilinearly,
    // or copied to the bottom left with its last column and row repeated.
    bool ExtractImageInternal(ImageReference* image, bool scale, int imageIndex) const;

protected:
    virtual ~Texture2D() override;

    // Frees the pixels and deletes both device textures.
    void DestroyTexture();
    bool AllocateTextureData(int bytes, TextureFormat format);
    void UpdateGLSize();
    // Whether the fields read from data describe the pixel block that follows.
    bool CheckLoadedLayout(int byteCount) const;
    void ForgetDeferredWork();

    uint8_t* m_TexData = nullptr;
    int m_Width = 0, m_Height = 0;
    TextureFormat m_TextureFormat = kTexFormatARGB32;
    int m_CompleteImageSize = 0;
    TextureID m_UnscaledTexID;
    int m_ImageCount = 0;
    int m_TextureDimension = kTexDimNone;
    int m_GLWidth = 0, m_GLHeight = 0;
    bool m_MipMap = false;
    bool m_PowerOfTwo = true;
    bool m_TextureUploaded = false;
    bool m_UnscaledTextureUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_DataReleasedForGood = false;
    bool m_QueuedForUpload = false;

    friend struct Texture2DBackgroundUploads;
};
