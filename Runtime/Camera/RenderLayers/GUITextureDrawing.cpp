// Screen-space texture drawing. Geometry goes straight into the device's shared streaming
// buffer, one chunk per call; pixel edges are rounded to whole pixels so borders stay crisp.
#include "Runtime/Camera/RenderLayers/GUITextureDrawing.h"

#include <cmath>
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TexEnv.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Position, colour and the first texture coordinate.
const uint32_t kGUIVertexChannels = 1u | 4u | 8u;
const int kGUIMaterialHideFlags = 13;

struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24, "the streaming buffer's layout for position, colour and one texture coordinate");

const uint16_t kQuadIndices[6] = {0, 2, 1, 1, 2, 3};

// For each of the nine cells, row by row, the two triangles over its corner vertices.
struct BorderIndices
{
    uint16_t values[54];
    BorderIndices()
    {
        int i = 0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                const uint16_t v = uint16_t(4 * r + c);
                const uint16_t cell[6] = {v, uint16_t(v + 4), uint16_t(v + 1), uint16_t(v + 1), uint16_t(v + 4), uint16_t(v + 5)};
                for (uint16_t index : cell)
                    values[i++] = index;
            }
    }
};
const BorderIndices kBorderIndices;

// Held by instance ID: anything may destroy engine objects (an unload of everything, a test's
// clean-up), and a destroyed material or shader must be made again, not drawn with.
struct GUITextureResources
{
    PPtr<Velta::Material> material;
    PPtr<Shader> shader;
};
GUITextureResources g_GUITexture;

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// A shifted size of 0 or less leaves the axis unscaled.
float PaddingScale(int dataSize, int allocatedSize, int mip)
{
    const int allocated = allocatedSize >> mip;
    if (allocated <= 0)
        return 1.0f;
    return float(dataSize >> mip) / float(allocated);
}
}   // namespace

Velta::Material* GetGUITextureMaterial()
{
    Velta::Material* existing = g_GUITexture.material;
    if (existing != nullptr && g_GUITexture.shader.Get() != nullptr)
        return existing;
    // A material whose shader went is of no use; it was ours, so it goes too.
    if (existing != nullptr)
        DestroySingleObject(existing);
    g_GUITexture = GUITextureResources();
    Shader* shader = GetBuiltinResourceStore().GetResource<Shader>("Internal-GUITexture.shader");
    // Without the built-in resources (tools, tests) it draws with the default shader, as any
    // material whose shader cannot be had.
    if (shader == nullptr)
        shader = Shader::GetDefault();
    if (shader == nullptr)
        return nullptr;
    Velta::Material* material = Velta::Material::CreateMaterial(*shader, kGUIMaterialHideFlags);
    if (material == nullptr)
        return nullptr;
    g_GUITexture.shader = shader;
    g_GUITexture.material = material;
    return material;
}

Shader* GetGUITextureShader() { return g_GUITexture.shader; }

void ForgetGUITextureMaterial() { g_GUITexture = GUITextureResources(); }

void SetGUIMainTexture(Tinctor::PropertySheet& sheet, Texture* texture)
{
    const FastPropertyName mainTex("_MainTex");
    sheet.SetTexture(mainTex, texture);
    const Tinctor::PropertySheet::TextureProperty* property = sheet.FindTextureProperty(mainTex);
    if (property == nullptr || property->scaleOffset == nullptr || texture == nullptr)
        return;
    float scaleX = texture->GetUVScaleX();
    float scaleY = texture->GetUVScaleY();
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    if (texture->GetDimension() == kTexDim2D && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))
    {
        const int mip = texture->HasMipMap() ? Texture::GetGlobalMipLimit() : 0;
        // Out-of-range shifts are undefined; such a limit cannot shrink a real texture anyway.
        const int safeMip = mip < 0 ? 0 : (mip > 30 ? 30 : mip);
        scaleX *= PaddingScale(width, texture->GetGLWidth(), safeMip);
        scaleY *= PaddingScale(height, texture->GetGLHeight(), safeMip);
        // The padding scale fits the padded copy (pixels at the bottom left), not the scaled one.
        if (property->texEnv != nullptr)
            property->texEnv->SetTextureDirect(texture->GetUnscaledTextureID(), scaleX, scaleY);
    }
    *property->scaleOffset = Vector4f(scaleX, scaleY, 0, 0);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& source, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Velta::Material* material)
{
    GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (!IsGfxDevice())
        return;

    // Kept in floats: NaN or huge rectangles from scripts never meet an integer conversion.
    const float x0 = std::floor(screenRect.x + 0.5f);
    const float x1 = std::floor(screenRect.x + screenRect.width + 0.5f);
    const float yTop = std::floor(screenRect.y + 0.5f);
    const float yBottom = std::floor(screenRect.y + screenRect.height + 0.5f);

    const bool bordered = leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0;
    const uint32_t vertexCount = bordered ? 16 : 4;
    const uint32_t indexCount = bordered ? 54 : 6;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.GetChunk(kGUIVertexChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertexMemory, &indexMemory) ||
        vertexMemory == nullptr || indexMemory == nullptr)
        return;
    GUIVertex* vertices = static_cast<GUIVertex*>(vertexMemory);
    uint16_t* indices = static_cast<uint16_t*>(indexMemory);

    if (!bordered)
    {
        vertices[0] = {x0, yBottom, 0, color, source.x, source.y};
        vertices[1] = {x1, yBottom, 0, color, source.x + source.width, source.y};
        vertices[2] = {x0, yTop, 0, color, source.x, source.y + source.height};
        vertices[3] = {x1, yTop, 0, color, source.x + source.width, source.y + source.height};
        for (int i = 0; i < 6; ++i)
            indices[i] = kQuadIndices[i];
    }
    else
    {
        // A texture without data would divide by 0: its borders then take no texture space.
        const int dataWidth = texture->GetDataWidth(), dataHeight = texture->GetDataHeight();
        const float invWidth = dataWidth > 0 ? 1.0f / float(dataWidth) : 0.0f;
        const float invHeight = dataHeight > 0 ? 1.0f / float(dataHeight) : 0.0f;
        const float xs[4] = {x0, x0 + float(leftBorder), x1 - float(rightBorder), x1};
        const float ys[4] = {yBottom, yBottom - float(bottomBorder), yTop + float(topBorder), yTop};
        const float us[4] = {source.x, source.x + float(leftBorder) * invWidth, source.x + source.width - float(rightBorder) * invWidth,
                             source.x + source.width};
        const float vs[4] = {source.y, source.y + float(bottomBorder) * invHeight, source.y + source.height - float(topBorder) * invHeight,
                             source.y + source.height};
        for (int k = 0; k < 16; ++k)
            vertices[k] = {xs[k % 4], ys[k / 4], 0, color, us[k % 4], vs[k / 4]};
        for (int i = 0; i < 54; ++i)
            indices[i] = kBorderIndices.values[i];
    }
    vbo.ReleaseChunk(vertexCount, indexCount);

    Velta::Material* drawMaterial = material != nullptr ? material : GetGUITextureMaterial();
    if (drawMaterial == nullptr)
        return;
    if (!drawMaterial->HasLiveProperties())
        drawMaterial->BuildProperties();
    if (Tinctor::PropertySheet* sheet = drawMaterial->GetWritableLiveProperties())
        SetGUIMainTexture(*sheet, texture);
    const uint32_t triangles = bordered ? 18 : 2;
    const int passes = drawMaterial->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        const ChannelAssigns* channels = drawMaterial->SetPass(pass, 0);
        if (channels != nullptr)
            vbo.DrawChunk(*channels, triangles);
    }
}

void DrawGUITextureWithBorders(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                               ColorRGBA32 color, Velta::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, color, material);
}

void DrawGUITextureSimple(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Velta::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, material);
}

void DrawGUIClipTexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                        const ColorRGBAf& color)
{
    DrawGUITextureWithBorders(screenRect, texture, leftBorder, rightBorder, topBorder, bottomBorder, ColorRGBAfToColorRGBA32(color),
                              GetGUIClipMaterial());
}
