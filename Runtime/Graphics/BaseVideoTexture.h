#pragma once
// The base of textures fed by a stream of frames (the camera texture). It owns
// a frame buffer of 32-bit pixels one pixel wider and taller than the video
// where the power-of-two device texture leaves room, and publishes the used
// share of that texture as its UV scale. Every video texture is in one list
// that the player loop updates once per frame before rendering.
//
// The list, the bookkeeping and the uploads are main-thread work. A subclass
// whose frames are written from another thread takes GetBufferMutex around its
// copy into the buffer; the upload, a re-allocation and the release take it
// here. Not registered as a class: it answers Texture's class ID.
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Threads/Mutex.h"

#include <cstdint>

class BaseVideoTexture : public Texture
{
public:
    BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode);

    virtual int GetRuntimeMemoryBytes() const override;
    virtual int GetDimension() const override { return kTexDim2D; }
    // The video area of the buffer into image; false without a buffer.
    virtual bool ExtractImage(ImageReference* image, int imageIndex = 0) const override;
    virtual TextureID GetUnscaledTextureID() const override { return m_TexID; }
    virtual int GetDataWidth() const override { return m_VideoWidth; }
    virtual int GetDataHeight() const override { return m_VideoHeight; }
    virtual bool HasMipMap() const override { return false; }
    virtual void ReloadToGfxDevice() override {}

    // The subclass fetches and uploads a frame.
    virtual void Update() {}
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual TextureFormat GetBufferTextureFormat() const { return kTexFormatARGB32; }

    // A buffer and a first device texture (every pixel 255) for frames of this
    // size; an earlier buffer is freed first. Reports "integer overflow in
    // multiplication" and keeps no buffer when the size cannot be held.
    void InitVideoMemory(int width, int height);
    // Copies the last video row and column into the spare ones, then uploads
    // the buffer; nothing without a buffer.
    void UploadFrame();
    void ReleaseImageBuffer();

    uint32_t* GetImageBuffer() const { return m_ImageBuffer; }
    int GetImageBufferWidth() const { return m_ImageBufferWidth; }
    int GetImageBufferHeight() const { return m_ImageBufferHeight; }
    int GetPaddedWidth() const { return m_PaddedWidth; }
    int GetPaddedHeight() const { return m_PaddedHeight; }
    bool DidUpdateThisFrame() const { return m_DidUpdateThisFrame; }
    Mutex& GetBufferMutex() { return m_BufferMutex; }

    // Every video texture in list order: clears the updated flag, then Update
    // when playing.
    static void UpdateAll();
    static void PauseAll();
    static void StopAll();

protected:
    virtual ~BaseVideoTexture() override;

private:
    int m_VideoWidth = 16;
    int m_VideoHeight = 16;
    int m_PaddedWidth = 16;
    int m_PaddedHeight = 16;
    int m_ImageBufferWidth = 0;
    int m_ImageBufferHeight = 0;
    // One buffer row into m_Allocation.
    uint32_t* m_ImageBuffer = nullptr;
    void* m_Allocation = nullptr;
    bool m_IsPlaying = false;
    bool m_DidUpdateThisFrame = false;
    bool m_TextureCreated = false;
    Mutex m_BufferMutex;
};
