#pragma once
// Hands out render textures for short-lived use and recycles them: a released
// texture waits in the free list (oldest release first) for the next request
// with the same description; one nobody asked for during more than 15 frames
// is destroyed. One manager for the engine; main thread only.
#include <cstdint>
#include <list>
#include <set>

class RenderTexture;

class RenderBufferManager
{
public:
    // Read-write modes of a request: 0 follows the colour space, 1 linear, 2 sRGB.
    enum { kRWDefault = 0, kRWLinear = 1, kRWSRGB = 2 };

    // A free texture of the description, else a new one named "TempBuffer N".
    // width and height -1 ask for the current camera's pixel size; null when
    // there is none, and for a cube that is not square and a power of two.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, bool cube,
                                 bool fromScript, int readWrite);
    // Back to the free list; reports a texture that was not handed out.
    void ReleaseTempBuffer(RenderTexture* texture);
    // Once per frame: destroys free textures older than 15 frames.
    void GarbageCollect();
    // Destroys every texture handed out or free.
    void Cleanup();

private:
    struct FreeEntry
    {
        int32_t frame;
        int32_t instanceID;
    };
    std::list<FreeEntry> m_Free;
    std::set<int32_t> m_Taken;
    int32_t m_NameCounter = 0;
    int32_t m_Frame = 0;
};

void InitRenderBufferManager();
// Frees the manager without destroying its textures.
void CleanupRenderBufferManager();
RenderBufferManager& GetRenderBufferManager();
