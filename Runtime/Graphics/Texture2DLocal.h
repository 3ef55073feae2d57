#pragma once
// Shared by the Texture2D files.
#include <cstddef>
#include <cstdint>
#include "Runtime/Graphics/Texture2D.h"


// One block of images as sent to the device: the texture's own pixels or a
// GL-sized copy it owns.
struct Texture2DUploadImage
{
    uint8_t* data = nullptr;
    size_t size = 0;
    TextureFormat format = 0;
    int width = 0, height = 0;
    bool owned = false;
    Texture2DUploadImage() = default;
    Texture2DUploadImage(const Texture2DUploadImage&) = delete;
    Texture2DUploadImage& operator=(const Texture2DUploadImage&) = delete;
    ~Texture2DUploadImage();
};

// The scaled copy (RGBA32 for compressed formats) and the padded copy of a
// texture whose size is not a power of two, both of the GL size. Each is made
// just before it is sent and freed right after, so that only one of them is
// held beside the driver's copies.
void PrepareScaledCopy(const Texture2D& texture, Texture2DUploadImage& scaled, int mipCount);
void PreparePaddedCopy(const Texture2D& texture, Texture2DUploadImage& padded, int mipCount);
// UploadTexture2D of the block on the device (none installed: nothing).
void SendUploadImage(const Texture2D& texture, TextureID tid, const Texture2DUploadImage& image, int mipCount,
                     bool freshUpload);
// Drops the texture from the deferred read-back queue (destruction).
void ForgetDeferredReadPixels(const Texture2D& texture);
// Drops the texture from the background-upload list (destruction).
void ForgetBackgroundUpload(Texture2D& texture);
