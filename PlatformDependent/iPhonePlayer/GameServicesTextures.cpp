// Textures for the game services' pictures: from PNG bytes, or a placeholder.
#include "Runtime/Platform/GameServicesTextures.h"
#include <cstdint>
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
const int kAwakeModeForImages = 4;
const int kPlaceholderSize = 76;

// The width and height of a PNG's header chunk, 0 x 0 when the bytes are no PNG header.
void PNGSize(const std::string& png, int& width, int& height)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    width = height = 0;
    if (png.size() < 24 || png.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8) != 0 || png.compare(12, 4, "IHDR") != 0)
        return;
    auto word = [&](size_t at) {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(png.data()) + at;
        return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    };
    const uint32_t w = word(16), h = word(20);
    // InitTexture refuses sizes beyond this; such a header is treated as no size.
    if (w <= 10000 && h <= 10000)
    {
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }
}
}

Texture2D* CreateTexture2D(int awakeMode, const char* memoryLabel)
{
    (void)memoryLabel;   // the object model's label for engine objects is the same
    Texture2D* texture = static_cast<Texture2D*>(ProduceObject(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}

MonoObject* CreateTextureFromUIImage(const std::string& png)
{
    Texture2D* texture = CreateTexture2D(kAwakeModeForImages, "BaseObject");
    if (texture == nullptr)
        return nullptr;
    int width = 0, height = 0;
    PNGSize(png, width, height);
    if (texture->InitTexture(width, height, kTexFormatARGB32, 0, 1))
        LoadImageIntoTexture(*texture, reinterpret_cast<const uint8_t*>(png.data()), png.size(), false, false);
    return ObjectToScriptingObject(texture);
}

MonoObject* CreatePlaceholderTexture()
{
    Texture2D* texture = CreateTexture2D(kAwakeModeForImages, "BaseObject");
    if (texture == nullptr)
        return nullptr;
    texture->InitTexture(kPlaceholderSize, kPlaceholderSize, kTexFormatARGB32, 0, 1);
    return ObjectToScriptingObject(texture);
}
