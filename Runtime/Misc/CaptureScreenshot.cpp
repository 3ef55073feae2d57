// Screenshots: the pending request, the frame read-back (tiled when super-sized) and the
// writer thread that stores the PNG file.
#include "Runtime/Misc/CaptureScreenshot.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Keeps one pending request in globals: QueueScreenshot fills them and UpdateCaptureScreenshot
// consumes them once a rendered frame can be read back. A super size of 0 or 1 reads that frame as
// it is; larger values go to CaptureSuperSized, which renders the scene n * n times with sub-pixel
// shifts and interleaves the results. The pixels then travel in a WriteJob to WriterThread, which
// touches none of the request globals, so a new request can be queued while a file is still being
// written.
ScreenshotServices* g_Services = &GetPlayerScreenshotServices();
bool g_Pending = false;
std::string g_PendingPath;
int g_SuperSize = 0;
Thread g_WriterThread;

// The captured image: RGBA (4 bytes per pixel) until the writer makes it RGB in place.
struct ScreenshotImage
{
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;
    // Plain owning pointer with no destructor behind it: copying the struct copies only the
    // pointer, so exactly one copy may reach FreeImage.
    UInt8* pixels = nullptr;
};

// Created on the main thread and deleted, pixels included, by WriterThread.
struct WriteJob
{
    std::string path;
    ScreenshotImage image;
};

// The size is computed in 64 bits, so a large tile count cannot wrap before the limit is tested.
// 16384 x 16384 gives exactly 1 << 30 bytes and still passes. On a refused size the image is left
// untouched; on a failed allocation its pixels are null, so FreeImage may follow either way.
bool AllocateImage(ScreenshotImage& image, SInt64 width, SInt64 height)
{
    const SInt64 bytes = width * height * 4;
    if (width <= 0 || height <= 0 || bytes > kMaxScreenshotBytes)
        return false;
    image.width = (int)width;
    image.height = (int)height;
    image.bytesPerPixel = 4;
    image.pixels = static_cast<UInt8*>(VELTA_MALLOC_NULL(kMemTexture, (size_t)bytes));
    return image.pixels != nullptr;
}

// Clearing the pointer makes a second call harmless, which the failure paths rely on.
void FreeImage(ScreenshotImage& image)
{
    if (image.pixels != nullptr)
        VELTA_FREE(kMemTexture, image.pixels);
    image.pixels = nullptr;
}

void* WriterThread(void* userData)
{
    WriteJob* job = static_cast<WriteJob*>(userData);
    ScreenshotImage& image = job->image;
    // RGBA to RGB in place.
    const size_t count = (size_t)image.width * (size_t)image.height;
    // Must run forwards: the write position i * 3 never passes the read position i * 4, so no
    // unread byte is overwritten. Pixel 1 moves from bytes 4..6 to 3..5, pixel 2 from 8..10 to
    // 6..8.
    for (size_t i = 0; i < count; i++)
    {
        image.pixels[i * 3 + 0] = image.pixels[i * 4 + 0];
        image.pixels[i * 3 + 1] = image.pixels[i * 4 + 1];
        image.pixels[i * 3 + 2] = image.pixels[i * 4 + 2];
    }
    image.bytesPerPixel = 3;
    const ImageReference rgb(image.width, image.height, image.width * 3, kTexFormatRGB24, image.pixels);
    if (!WriteImageToPNGFile(rgb, job->path))
        ErrorString("Failed to store screen shot");
    FreeImage(image);
    VELTA_DELETE(job, kMemTexture);
    return nullptr;
}

// Compares whole components, so "shots/../a.png" is caught while "a..b.png" is not.
bool HasParentComponent(const std::string& path)
{
    for (const std::string& component : SplitString(path, '/'))
        if (component == "..")
            return true;
    return false;
}

struct CameraRecord
{
    int camera;
    Rectf viewport;
};

struct TextureRecord
{
    int texture;
    float bias;
};

// On success the caller owns the pixels in result; on failure they are already freed. Camera and
// texture state is changed for the tiles and put back on both outcomes once rendering has begun.
bool CaptureSuperSized(ScreenshotServices& services, int n, int x, int y, int width, int height, ScreenshotImage& result)
{
    ScreenshotImage tile;
    if (!AllocateImage(result, (SInt64)n * width, (SInt64)n * height))
    {
        FreeImage(result);
        return false;
    }
    if (!AllocateImage(tile, width, height))
    {
        FreeImage(result);
        FreeImage(tile);
        return false;
    }

    std::vector<int> cameraIDs;
    services.GetCameras(cameraIDs);
    std::vector<CameraRecord> cameras;
    for (int camera : cameraIDs)
        if (services.IsCameraAlive(camera))
            cameras.push_back({camera, services.GetCameraNormalizedViewportRect(camera)});

    std::vector<int> textureIDs;
    services.GetTextures(textureIDs);
    std::vector<TextureRecord> textures;
    // Each final pixel covers 1/n of a screen pixel, which calls for mips log2(n) levels sharper,
    // and one further level is added. For n = 2 the shift is 2, so a bias of 0 becomes -2; for n =
    // 4 it is 3.
    const float biasShift = 1.0f + std::log2((float)n);
    for (int texture : textureIDs)
    {
        const float bias = services.GetTextureMipMapBias(texture);
        textures.push_back({texture, bias});
        if (services.TextureHasMipMaps(texture))
            services.SetTextureMipMapBias(texture, bias - biasShift);
    }

    int anisoMin = 0, anisoMax = 0;
    services.GetAnisoLimits(anisoMin, anisoMax);
    services.SetAnisoLimits(16, 16);

    bool ok = true;
    const size_t resultWidth = (size_t)n * (size_t)width;
    for (int ty = 0; ty < n && ok; ty++)
    {
        for (int tx = 0; tx < n && ok; tx++)
        {
            for (const CameraRecord& record : cameras)
            {
                if (!services.IsCameraAlive(record.camera))
                    continue;
                // Starts every tile from the computed projection; otherwise the shifts of earlier
                // tiles would add up.
                services.ResetCameraProjectionMatrix(record.camera);
                const Rectf rect = services.GetCameraScreenViewportRect(record.camera);
                // The shift in pixels, (tx / n - 0.5), divided by half the viewport width, because
                // clip space spans 2 units across it. With n = 2 and a width of 800, tile 0 gives
                // -0.5 / 400 = -0.00125 and tile 1 gives 0.
                const float jx = ((float)tx / (float)n - 0.5f) / (rect.width * 0.5f);
                const float jy = ((float)ty / (float)n - 0.5f) / (rect.height * 0.5f);
                Matrix4x4f projection = services.GetCameraProjectionMatrix(record.camera);
                if (services.IsCameraOrthographic(record.camera))
                {
                    // Without a perspective divide the offset goes into the translation column. In
                    // the perspective case it goes into the z column with the opposite sign, since
                    // w is -z there; both move the picture by -jx, -jy.
                    projection[12] -= jx;
                    projection[13] -= jy;
                }
                else
                {
                    projection[8] += jx;
                    projection[9] += jy;
                }
                services.SetCameraProjectionMatrix(record.camera, projection);
            }
            services.RenderCameras();
            services.RepaintGUI();
            if (!services.ReadPixelsRGBA(x, y, width, height, tile.pixels))
            {
                // Ends both loops through their ok condition instead of returning, so the
                // restoring code below still runs.
                ok = false;
                break;
            }
            for (int r = 0; r < height; r++)
            {
                for (int c = 0; c < width; c++)
                {
                    const size_t source = ((size_t)r * (size_t)width + (size_t)c) * 4;
                    // Tile pixel (c, r) becomes one sample of an n x n block. With n = 2, width
                    // 100, tile (1, 0) and pixel (5, 3), the target is row 6, column 11: byte (6 *
                    // 200 + 11) * 4 = 4844.
                    const size_t target = (((size_t)r * n + ty) * resultWidth + (size_t)c * n + tx) * 4;
                    memcpy(result.pixels + target, tile.pixels + source, 4);
                }
            }
        }
    }

    services.SetAnisoLimits(anisoMin, anisoMax);
    for (const TextureRecord& record : textures)
        if (services.IsTextureAlive(record.texture))
            services.SetTextureMipMapBias(record.texture, record.bias);
    for (const CameraRecord& record : cameras)
    {
        if (!services.IsCameraAlive(record.camera))
            continue;
        services.SetCameraNormalizedViewportRect(record.camera, record.viewport);
        services.ResetCameraProjectionMatrix(record.camera);
    }
    FreeImage(tile);
    if (!ok)
        FreeImage(result);
    return ok;
}
}

void SetScreenshotServices(ScreenshotServices* services)
{
    g_Services = services != nullptr ? services : &GetPlayerScreenshotServices();
}

void QueueScreenshot(const std::string& path, int superSize)
{
    if (HasParentComponent(path))
    {
        ErrorString("Screenshot path must stay inside the documents folder: " + path);
        return;
    }
    // The full path is fixed here, at request time; the capture and the writer use it unchanged.
    g_PendingPath = AppendPathName(GetPersistentDataPath(), path);
    g_Pending = true;
    g_SuperSize = std::clamp(superSize, 0, (int)kMaxScreenshotSuperSize);
}

bool IsScreenshotPending()
{
    return g_Pending;
}

std::string GetPendingScreenshotPath()
{
    return g_Pending ? g_PendingPath : std::string();
}

int GetPendingScreenshotSuperSize()
{
    return g_SuperSize;
}

void UpdateCaptureScreenshot()
{
    if (!g_Pending)
        return;
    ScreenshotImage image;
    bool captured = false;
    if (g_Services != nullptr)
    {
        int x = 0, y = 0, width = 0, height = 0;
        g_Services->GetWindowRect(x, y, width, height);
        if (g_SuperSize < 2)
        {
            if (AllocateImage(image, width, height))
                captured = g_Services->ReadPixelsRGBA(x, y, width, height, image.pixels);
            // Covers both a refused allocation and a failed read-back.
            if (!captured)
                FreeImage(image);
        }
        else
            captured = CaptureSuperSized(*g_Services, g_SuperSize, x, y, width, height, image);
    }

    if (captured)
    {
        WriteJob* job = VELTA_NEW(WriteJob, kMemTexture)();
        job->path = g_PendingPath;
        // Hands the pixels over to the job; the local image must not be freed after this.
        job->image = image;
        // One write at a time: the previous one ends first.
        g_WriterThread.WaitForExit(false);
        g_WriterThread.Run(&WriterThread, job);
    }
    else
        ErrorString("Failed to capture screen shot");
    // The request ends whether or not the capture worked, so a failure is reported once and not
    // retried on the next frame.
    g_Pending = false;
    g_PendingPath.clear();
}

void WaitForScreenshotWriter()
{
    g_WriterThread.WaitForExit(true);
}

bool HostIsScreenshotPending() { return IsScreenshotPending(); }
void HostCaptureScreenshot() { UpdateCaptureScreenshot(); }
