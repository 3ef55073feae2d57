// The projector: a renderable that, for the current camera, culls the scene with its own view
// volume and draws each renderer found again with its material, after handing the material
// three matrices (texture, distance and clip space of the projector) per renderer. It culls
// with its own planes, so each renderer it finds is checked again against the camera's planes
// and cull distances (kept from the camera's parameters) before it is drawn. A material that
// leaves the outside of the projector's column unchanged has each receiver redrawn only inside
// the screen rectangle where the two meet (band by band, where the column crosses it at a
// slant); one that also says which of its textures leaves the
// receiver unchanged where that texture is white has the column narrowed, for a render texture
// whose pixels the device knows, to the part of the picture that is not its white clear (to each
// such part, where the picture was drawn in parts apart from each other).
#include "Runtime/Camera/FrustumPlanes.h"
#include "Runtime/Camera/Projector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/Pass.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TexEnv.h"
#include "External/tinctor/Library/SubShader.h"

namespace
{
const UInt32 kProjectorMetaFlag = 0x800;
const float kMinPerspectiveNear = 0.01f;
const float kMinDepthRange = 0.01f;
const int kOpaqueQueue = 2000;
const int kLayerCount = 32;

struct ProjectorNames
{
    int projector = -1, distance = -1, clip = -1;
};
ProjectorNames g_Names;

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(&a, &b, &out);
    return out;
}

Matrix4x4f Scaling(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

struct FoundRenderer
{
    BaseRenderer* renderer;
    uint32_t layer;
    AABB bounds;
};

bool CollectRenderer(void* context, const SceneNode& node, const AABB& bounds)
{
    if (node.renderer != nullptr)
        static_cast<std::vector<FoundRenderer>*>(context)->push_back(FoundRenderer{node.renderer, node.layer, bounds});
    return false;
}

bool TagIs(Velta::Material* material, const char* tag, const char* wanted)
{
    if (material == nullptr)
        return false;
    std::string value = material->GetTag(tag, false, "");
    for (char& c : value)
        c = (char)std::tolower((unsigned char)c);
    return value == wanted;
}

bool IgnoresProjectors(Velta::Material* material) { return TagIs(material, "IgnoreProjector", "true"); }

// A projector material whose shader says so ("ProjectorOutside" = "Unchanged") leaves every
// pixel outside the projector's side planes as it was (a shadow whose picture has a white edge
// does), so its receivers need redrawing only where they meet the projector's column.
bool LeavesOutsideUnchanged(Velta::Material* material) { return TagIs(material, "ProjectorOutside", "unchanged"); }

// The u and v ranges of the parts a picture was drawn in, as PictureRange gives the whole's.
struct PictureParts
{
    int count = 0;
    float range[RenderSurfaceGLES::kContentParts][4];
};

// The u and v range of a rectangle of the picture's texels, one texel wider on each side; a side
// at the texture's edge unbounded.
void TexelRange(const int32_t* rect, int width, int height, float range[4])
{
    const float w = (float)width, h = (float)height;
    range[0] = rect[0] <= 0 ? -1e30f : (float)(rect[0] - 1) / w;
    range[1] = rect[0] + rect[2] >= width ? 1e30f : (float)(rect[0] + rect[2] + 1) / w;
    range[2] = rect[1] <= 0 ? -1e30f : (float)(rect[1] - 1) / h;
    range[3] = rect[1] + rect[3] >= height ? 1e30f : (float)(rect[1] + rect[3] + 1) / h;
}

// A projector material whose shader names a texture property under "ProjectorPicture" leaves
// the receiver unchanged wherever that texture, seen through the projector, is white (a
// shadow's picture multiplies the receiver). For a render texture without mipmaps whose pixels
// outside a rectangle still hold a white clear, range gets the part of the texture's u and v
// that can differ from white, one texel wider on each side for filtering; a side where the
// picture reaches the texture's edge keeps the whole range (wrapping may bring it back). False
// when that is not known. empty: nothing was drawn into the picture at all. parts: the same for
// each part the picture was drawn in (RenderSurfaceGLES), where it knows them.
bool PictureRange(Velta::Material* material, float range[4], PictureParts& parts, bool& empty)
{
    const std::string property = material->GetTag("ProjectorPicture", false, "");
    const Tinctor::PropertySheet* sheet = material->GetLiveProperties();
    if (property.empty() || sheet == nullptr)
        return false;
    const FastPropertyName name(property.c_str());
    // The picture's coordinates are the projector's own only without a scale or offset.
    const Tinctor::PropertySheet::TextureProperty* placed = sheet->FindTextureProperty(name);
    if (placed != nullptr && placed->scaleOffset != nullptr && *placed->scaleOffset != Vector4f(1.0f, 1.0f, 0.0f, 0.0f))
        return false;
    const Tinctor::TexEnv* env = sheet->FindTexEnv(name);
    const RenderSurfaceGLES* surface = env != nullptr ? GetGfxDevice().FindRenderColorSurface(env->GetTextureID()) : nullptr;
    if (surface == nullptr || !surface->contentKnown || (surface->flags & RenderSurfaceGLES::kFlagMipMap) != 0 || surface->width <= 0 ||
        surface->height <= 0)
        return false;
    for (float channel : surface->clearColor)
        if (channel < 1.0f)
            return false;
    const int32_t* rect = surface->contentRect;
    empty = rect[2] <= 0 || rect[3] <= 0;
    TexelRange(rect, surface->width, surface->height, range);
    parts.count = 0;
    for (int i = 0; i < surface->contentPartCount; ++i)
        if (surface->contentParts[i][2] > 0 && surface->contentParts[i][3] > 0)
            TexelRange(surface->contentParts[i], surface->width, surface->height, parts.range[parts.count++]);
    return true;
}

// A projector material whose shader names texture properties under "ProjectorBorders" (space
// separated) has stages that only whiten the picture toward its border: each adds its texture to
// what the stages before it gave, and where that texture is black it changes nothing. Such a
// stage costs the rasteriser its filtered sampling on every pixel all the same, so for a receiver
// where it cannot change a pixel it is left out of the draw (its unit switched off: the next
// stage takes the colour before it). That holds where the picture is white (white plus anything
// stays white) and where the stage's texture is black: when every point of the receiver that the
// picture's drawn part reaches has its coordinates, through the stage's matrix, where the texture
// samples black.
struct BorderStage
{
    int pass, unit;
    int matrix;   // 0: _Projector, 1: _ProjectorDistance, 2: _ProjectorClip
    float zone[4];   // u and v (min, max) where a filtered sample is black; +-1e30 unbounded
};

// The black zone of a readable texture (see ProjectorBlackZone).
bool BlackZone(Texture* texture, float zone[4])
{
    if (texture == nullptr || !texture->IsDerivedFrom<Texture2D>() || static_cast<Texture2D*>(texture)->GetRawImageData() == nullptr)
        return false;
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    if (width <= 0 || height <= 0 || (long)width * height > 65536)
        return false;
    Image image(width, height, kTexFormatRGBA32);
    if (image.GetImageData() == nullptr || image.GetRowBytes() != width * 4 || !texture->ExtractImage(&image))
        return false;
    return ProjectorBlackZone(image.GetImageData(), width, height, texture->GetSettings().m_WrapMode == GLTextureSettings::kWrapClamp,
                              zone);
}

// The border stages of the shader's first passes whose coordinates come from positions through
// one of the projector's matrices, with their black zones.
std::vector<BorderStage> FindBorderStages(Velta::Material* material, Shader* shader, int passes)
{
    std::vector<BorderStage> found;
    const std::string names = material->GetTag("ProjectorBorders", false, "");
    Tinctor::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    const Tinctor::PropertySheet* sheet = material->GetLiveProperties();
    if (names.empty() || parsed == nullptr || parsed->GetSubShaders().empty() || sheet == nullptr)
        return found;
    const int matrices[3] = {FastPropertyName("_Projector").index, FastPropertyName("_ProjectorDistance").index,
                             FastPropertyName("_ProjectorClip").index};
    size_t at = 0;
    while (at < names.size())
    {
        const size_t end = std::min(names.find(' ', at), names.size());
        const std::string name = names.substr(at, end - at);
        at = end + 1;
        if (name.empty())
            continue;
        const FastPropertyName property(name.c_str());
        const Tinctor::TexEnv* env = sheet->FindTexEnv(property);
        const Tinctor::PropertySheet::TextureProperty* placed = sheet->FindTextureProperty(property);
        if (env == nullptr || env->GetTexGen() != kTexGenObject || env->GetUVScaleX() != 1.0f || env->GetUVScaleY() != 1.0f ||
            (placed != nullptr && placed->scaleOffset != nullptr && *placed->scaleOffset != Vector4f(1.0f, 1.0f, 0.0f, 0.0f)))
            continue;
        float zone[4];
        if (!BlackZone(material->GetTexture(property), zone))
            continue;
        for (int pass = 0; pass < passes; ++pass)
        {
            const std::vector<Tinctor::TextureStage>& stages = parsed->GetSubShaders()[0]->GetPass(pass)->GetStages();
            for (size_t unit = 0; unit < stages.size(); ++unit)
            {
                // The first stage has no colour before it to hand on.
                if (unit == 0 || stages[unit].textureName != property.index)
                    continue;
                for (int m = 0; m < 3; ++m)
                    if (stages[unit].matrixName == matrices[m])
                        found.push_back(BorderStage{pass, (int)unit, m, {zone[0], zone[1], zone[2], zone[3]}});
            }
        }
    }
    return found;
}

// The plane (row - value * w row) of a texture matrix: points where the coordinate of that row
// is at least value (at most, when flipped) in front of the projector.
Plane CoordinatePlane(const Matrix4x4f& texture, int row, float value, bool atMost)
{
    const float sign = atMost ? -1.0f : 1.0f;
    Plane plane(sign * (texture.Get(row, 0) - value * texture.Get(3, 0)), sign * (texture.Get(row, 1) - value * texture.Get(3, 1)),
                sign * (texture.Get(row, 2) - value * texture.Get(3, 2)), sign * (texture.Get(row, 3) - value * texture.Get(3, 3)));
    return plane;
}

int FirstSubShaderPassCount(Shader* shader)
{
    Tinctor::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr || parsed->GetSubShaders().empty())
        return 0;
    return parsed->GetSubShaders()[0]->GetPassCount();
}

void SetBuiltinMatrix(int index, const Matrix4x4f& matrix)
{
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(index, matrix);
}

// The part of a receiver such a material can change lies inside the projector's four side planes
// and in front of the camera. The box's faces are clipped by those planes and what is left is
// projected; the rectangle around it, one pixel wider and kept inside the viewport (or bands of
// it), is where the receiver is redrawn. Nothing of the box left: the receiver needs no redraw.
typedef std::vector<Vector3f> Polygon;

void ClipPolygon(const Polygon& in, const Plane& plane, Polygon& out)
{
    out.clear();
    const size_t count = in.size();
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& a = in[i];
        const Vector3f& b = in[(i + 1) % count];
        const float da = plane.GetDistanceToPoint(a), db = plane.GetDistanceToPoint(b);
        if (da >= 0.0f)
            out.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f))
            out.push_back(a + (b - a) * (da / (da - db)));
    }
}

struct ScreenRect
{
    int x, y, width, height;
};

// A column seen at a slant crosses its rectangle as a narrow slanted strip: the rectangle is then
// cut into bands of rows, each only as wide as the strip within it (the draws stay the same; only
// the scissor shrinks). Each band is a draw of its own, worth about as much as this many pixels
// of a projected shadow in the software rasteriser: a band joins the one below it unless that
// fills more, and the rectangle stays whole unless its bands save more.
const int kMaxBands = 8;
const int kMinBandRows = 16;
const long kPixelsPerDraw = 2048;

// The outline of the points' convex hull, counter-clockwise: the picture of the part of the box
// that is left (a convex solid, whose corners all lie on the clipped faces).
std::vector<Vector2f> ConvexHull(std::vector<Vector2f> points)
{
    std::sort(points.begin(), points.end(), [](const Vector2f& a, const Vector2f& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    if (points.size() < 3)
        return points;
    const auto turn = [](const Vector2f& o, const Vector2f& a, const Vector2f& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vector2f> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i)
    {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.0f)
            --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// The columns x0..x1 (one pixel wider on each side, like the rectangle) that the convex outline
// reaches between rows y0 and y1; false when it does not reach them.
bool BandColumns(const std::vector<Vector2f>& outline, float y0, float y1, int& x0, int& x1)
{
    float minX = 0.0f, maxX = 0.0f;
    bool any = false;
    const auto add = [&](float x) {
        minX = any ? std::min(minX, x) : x;
        maxX = any ? std::max(maxX, x) : x;
        any = true;
    };
    const size_t count = outline.size();
    for (size_t i = 0; i < count; ++i)
    {
        const Vector2f& a = outline[i];
        const Vector2f& b = outline[(i + 1) % count];
        if (a.y >= y0 && a.y <= y1)
            add(a.x);
        for (float line : {y0, y1})
            if ((a.y < line) != (b.y < line))
                add(a.x + (b.x - a.x) * ((line - a.y) / (b.y - a.y)));
    }
    if (!any)
        return false;
    x0 = (int)std::floor(minX) - 1;
    x1 = (int)std::ceil(maxX) + 1;
    return true;
}

// Where the receiver is redrawn: the rectangle, or bands of it that together cover every pixel
// whose centre lies in the projected part. Empty when no part is left.
void ReceiverScissors(const AABB& bounds, const Plane* clipPlanes, int clipPlaneCount, const Matrix4x4f& worldToClip,
                      const int viewport[4], std::vector<ScreenRect>& rects, std::vector<Vector3f>& corners3)
{
    rects.clear();
    corners3.clear();
    const Vector3f lo = bounds.GetMin(), hi = bounds.GetMax();
    Vector3f corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    bool any = false;
    Polygon polygon, clipped;
    std::vector<Vector2f> points;
    for (const int* face : kFaces)
    {
        polygon.assign({corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]});
        for (int p = 0; p < clipPlaneCount && !polygon.empty(); ++p)
        {
            ClipPolygon(polygon, clipPlanes[p], clipped);
            polygon.swap(clipped);
        }
        corners3.insert(corners3.end(), polygon.begin(), polygon.end());
        for (const Vector3f& point : polygon)
        {
            const Vector4f c = worldToClip.MultiplyVector4(Vector4f(point, 1.0f));
            if (c.w <= 0.0f)
            {
                // Only rounding leaves a point at the camera's plane: the whole viewport then
                // (and the corners are not all known).
                rects.push_back(ScreenRect{viewport[0], viewport[1], viewport[2], viewport[3]});
                corners3.clear();
                return;
            }
            const float x = viewport[0] + (c.x / c.w * 0.5f + 0.5f) * viewport[2];
            const float y = viewport[1] + (c.y / c.w * 0.5f + 0.5f) * viewport[3];
            points.push_back(Vector2f(x, y));
            if (!any)
            {
                minX = maxX = x;
                minY = maxY = y;
                any = true;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (!any)
        return;
    const int x0 = std::max(viewport[0], (int)std::floor(minX) - 1);
    const int y0 = std::max(viewport[1], (int)std::floor(minY) - 1);
    const int x1 = std::min(viewport[0] + viewport[2], (int)std::ceil(maxX) + 1);
    const int y1 = std::min(viewport[1] + viewport[3], (int)std::ceil(maxY) + 1);
    if (x1 <= x0 || y1 <= y0)
        return;
    const ScreenRect whole{x0, y0, x1 - x0, y1 - y0};
    const int rows = std::max(kMinBandRows, (whole.height + kMaxBands - 1) / kMaxBands);
    if (whole.height >= 2 * rows)
    {
        const std::vector<Vector2f> outline = ConvexHull(points);
        // A band's columns are those the parts reach from a row below it to a row above it (the
        // rectangle's own pixel of room for rounding).
        long filled = 0;
        for (int top = y0; top < y1; top += rows)
        {
            const int bottom = std::min(y1, top + rows);
            int bx0, bx1;
            if (!BandColumns(outline, (float)top - 1.0f, (float)bottom + 1.0f, bx0, bx1))
                continue;
            bx0 = std::max(bx0, x0);
            bx1 = std::min(bx1, x1);
            if (bx1 <= bx0)
                continue;
            const ScreenRect band{bx0, top, bx1 - bx0, bottom - top};
            filled += (long)band.width * band.height;
            if (!rects.empty() && rects.back().y + rects.back().height == top)
            {
                ScreenRect& below = rects.back();
                const int jx0 = std::min(below.x, band.x), jx1 = std::max(below.x + below.width, band.x + band.width);
                const long joined = (long)(jx1 - jx0) * (below.height + band.height);
                const long apart = (long)below.width * below.height + (long)band.width * band.height;
                if (joined - apart <= kPixelsPerDraw)
                {
                    filled += joined - apart;
                    below = ScreenRect{jx0, below.y, jx1 - jx0, below.height + band.height};
                    continue;
                }
            }
            rects.push_back(band);
        }
        // Bands that found nothing on screen leave the rectangle, which cannot miss anything.
        if (!rects.empty() && (long)whole.width * whole.height - filled > kPixelsPerDraw * ((long)rects.size() - 1))
            return;
        rects.clear();
    }
    rects.push_back(whole);
}

// Rectangles over the same pixels as the given ones, none over another: the rows are cut where
// any rectangle starts or ends, the spans of each cut joined where they meet or overlap, and a
// span joined to the same span right under it.
std::vector<ScreenRect> DisjointRects(const std::vector<ScreenRect>& rects)
{
    std::vector<int> rows;
    for (const ScreenRect& r : rects)
        if (r.width > 0 && r.height > 0)
        {
            rows.push_back(r.y);
            rows.push_back(r.y + r.height);
        }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<ScreenRect> out;
    std::vector<size_t> below, current;
    std::vector<std::pair<int, int>> spans;
    for (size_t i = 0; i + 1 < rows.size(); ++i)
    {
        const int y0 = rows[i], y1 = rows[i + 1];
        spans.clear();
        for (const ScreenRect& r : rects)
            if (r.width > 0 && r.height > 0 && r.y <= y0 && r.y + r.height >= y1)
                spans.push_back({r.x, r.x + r.width});
        std::sort(spans.begin(), spans.end());
        current.clear();
        for (size_t k = 0; k < spans.size();)
        {
            int x0 = spans[k].first, x1 = spans[k].second;
            for (++k; k < spans.size() && spans[k].first <= x1; ++k)
                x1 = std::max(x1, spans[k].second);
            bool extended = false;
            for (size_t at : below)
                if (out[at].x == x0 && out[at].width == x1 - x0 && out[at].y + out[at].height == y0)
                {
                    out[at].height = y1 - out[at].y;
                    current.push_back(at);
                    extended = true;
                    break;
                }
            if (!extended)
            {
                current.push_back(out.size());
                out.push_back(ScreenRect{x0, y0, x1 - x0, y1 - y0});
            }
        }
        below.swap(current);
    }
    return out;
}

// At most this many draws of one receiver for the picture's parts; past it the picture is taken
// as one rectangle.
const size_t kMaxPartScissors = 16;

// Where a receiver is redrawn for a picture drawn in several parts: the bands of each part's
// column (the projector's side planes and the camera's near plane, the first five planes, and the
// part's own), made not to overlap (a pixel redrawn twice would darken twice). False when there
// are too many.
bool PartScissors(const AABB& bounds, const Plane* basePlanes, const Matrix4x4f& texture, const PictureParts& parts,
                  const Matrix4x4f& worldToClip, const int viewport[4], std::vector<ScreenRect>& rects)
{
    std::vector<ScreenRect> all, part;
    std::vector<Vector3f> unused;
    Plane planes[9];
    for (int i = 0; i < parts.count; ++i)
    {
        int count = 5;
        std::copy(basePlanes, basePlanes + 5, planes);
        for (int side = 0; side < 4; ++side)
            if (std::fabs(parts.range[i][side]) < 1e29f)
                planes[count++] = CoordinatePlane(texture, side < 2 ? 0 : 1, parts.range[i][side], (side & 1) != 0);
        ReceiverScissors(bounds, planes, count, worldToClip, viewport, part, unused);
        all.insert(all.end(), part.begin(), part.end());
    }
    rects = DisjointRects(all);
    return rects.size() <= kMaxPartScissors;
}

long RectsArea(const std::vector<ScreenRect>& rects)
{
    long area = 0;
    for (const ScreenRect& r : rects)
        area += (long)r.width * r.height;
    return area;
}
}   // namespace

std::vector<std::array<int, 4>> ProjectorDisjointRects(const std::vector<std::array<int, 4>>& rects)
{
    std::vector<ScreenRect> in;
    for (const std::array<int, 4>& r : rects)
        in.push_back(ScreenRect{r[0], r[1], r[2], r[3]});
    std::vector<std::array<int, 4>> out;
    for (const ScreenRect& r : DisjointRects(in))
        out.push_back({r.x, r.y, r.width, r.height});
    return out;
}

bool ProjectorBlackZone(const uint8_t* rgba, int width, int height, bool clamped, float zone[4])
{
    if (rgba == nullptr || width <= 0 || height <= 0)
        return false;
    const auto black = [&](int x, int y) {
        const uint8_t* texel = rgba + ((size_t)y * (size_t)width + (size_t)x) * 4;
        return texel[0] == 0 && texel[1] == 0 && texel[2] == 0;
    };
    int x0 = width, x1 = -1, y0 = height, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (black(x, y))
            {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < x0)
        return false;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (!black(x, y))
                return false;
    const float w = (float)width, h = (float)height;
    zone[0] = clamped && x0 == 0 ? -1e30f : ((float)x0 + 1.5f) / w;
    zone[1] = clamped && x1 == width - 1 ? 1e30f : ((float)x1 - 0.5f) / w;
    zone[2] = clamped && y0 == 0 ? -1e30f : ((float)y0 + 1.5f) / h;
    zone[3] = clamped && y1 == height - 1 ? 1e30f : ((float)y1 - 0.5f) / h;
    return zone[0] < zone[1] && zone[2] < zone[3];
}

Projector::Projector(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_NearClipPlane(0.1f), m_FarClipPlane(100.0f), m_FieldOfView(60.0f), m_AspectRatio(1.0f), m_Orthographic(false),
      m_OrthographicSize(10.0f)
{}

Projector::~Projector() {}

void Projector::PostInitializeClass()
{
    RegisterRenamedField("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterRenamedField("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

IMPLEMENT_OBJECT_SERIALIZE(Projector)

template<class TransferFunction> void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", kProjectorMetaFlag);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", kProjectorMetaFlag);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", kProjectorMetaFlag);
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", kProjectorMetaFlag);
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
}

void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers.m_Bits = 0;
}

Velta::Material* Projector::GetMaterial() const { return m_Material; }
void Projector::SetMaterial(Velta::Material* material) { m_Material = material; }

void Projector::AddToManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    manager->RemoveRenderable(this);
    Velta::Material* material = m_Material;
    int queue = material != nullptr ? material->GetActualRenderQueue() : kDefaultQueue;
    if (queue == kOpaqueQueue)
        queue = kDefaultQueue;
    manager->AddRenderable(queue, this);
}

void Projector::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveRenderable(this);
}

// --- Matrices ------------------------------------------------------------------------------------

void Projector::GetClipPlanes(float& nearPlane, float& farPlane) const
{
    nearPlane = m_Orthographic ? m_NearClipPlane : std::max(m_NearClipPlane, kMinPerspectiveNear);
    farPlane = m_FarClipPlane;
    if (!m_Orthographic && farPlane < nearPlane + kMinDepthRange)
        farPlane = nearPlane + kMinDepthRange;
}

Matrix4x4f Projector::GetProjectionMatrix() const
{
    float nearPlane, farPlane;
    GetClipPlanes(nearPlane, farPlane);
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        const float s = m_OrthographicSize, a = m_AspectRatio;
        projection.SetOrtho(-s * a, s * a, -s, s, nearPlane, farPlane);
    }
    else
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, nearPlane, farPlane);
    return projection;
}

Matrix4x4f Projector::GetWorldToProjector() const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
}

void Projector::GetProjectorMatrices(Matrix4x4f& texture, Matrix4x4f& distance, Matrix4x4f& clip) const
{
    float nearPlane, farPlane;
    GetClipPlanes(nearPlane, farPlane);
    const Matrix4x4f world = GetWorldToProjector();
    Matrix4x4f offset;
    offset.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
    texture =
        Multiply(Multiply(Multiply(offset, GetProjectionMatrix()), Scaling(1.0f, 1.0f, -1.0f)), Multiply(Scaling(0.5f, 0.5f, 1.0f), world));
    // u = z / far' and u = (z - near') / (far' - near'), along the projector's local +z.
    Matrix4x4f depth = Matrix4x4f::identity;
    depth.Get(0, 0) = 0.0f;
    depth.Get(0, 2) = 1.0f / farPlane;
    distance = Multiply(depth, world);
    const float range = farPlane - nearPlane;
    depth.Get(0, 2) = 1.0f / range;
    depth.Get(0, 3) = -nearPlane / range;
    clip = Multiply(depth, world);
}

// --- Drawing -------------------------------------------------------------------------------------

void Projector::RenderRenderable()
{
    Velta::Material* material = m_Material;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    Velta::Scene* scene = GetScenePtr();
    if (material == nullptr || camera == nullptr || scene == nullptr)
        return;
    const uint32_t layer = GetGameObject().GetLayer();
    if (layer >= (uint32_t)kLayerCount || (camera->GetCullingMask() & (1u << layer)) == 0)
        return;

    if (g_Names.projector < 0)
    {
        FindBuiltinMatrixParam("_Projector", g_Names.projector);
        FindBuiltinMatrixParam("_ProjectorDistance", g_Names.distance);
        FindBuiltinMatrixParam("_ProjectorClip", g_Names.clip);
    }
    Matrix4x4f texture, distance, clip;
    GetProjectorMatrices(texture, distance, clip);
    GfxDeviceGLES& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();

    CullingParameters parameters;
    camera->CalculateCullingParameters(parameters, false);
    const CullingParameters cameraParameters = parameters;
    ExtractFrustumPlanes(Multiply(Multiply(GetProjectionMatrix(), Scaling(1.0f, 1.0f, -1.0f)), GetWorldToProjector()), parameters.planes);
    parameters.layerMask = ~m_IgnoreLayers.m_Bits;
    parameters.layerCullMode = CullingParameters::kLayerCullUnset;
    std::vector<FoundRenderer> found;
    scene->CullScene(parameters, &CollectRenderer, &found);

    Shader* shader = material->GetShader();
    const int passes = FirstSubShaderPassCount(shader);
    // The projector's left, right, bottom and top planes and the camera's near plane.
    Plane clipPlanes[9] = {parameters.planes[CullingParameters::kLeftPlane], parameters.planes[CullingParameters::kRightPlane],
                           parameters.planes[CullingParameters::kBottomPlane], parameters.planes[CullingParameters::kTopPlane],
                           cameraParameters.planes[CullingParameters::kNearPlane]};
    int clipPlaneCount = 5;
    const Matrix4x4f worldToClip = Multiply(device.GetProjectionMatrix(), savedView);
    int viewport[4];
    device.GetViewport(viewport);
    const bool cut = LeavesOutsideUnchanged(material);
    // Where the picture is white the receivers stay as they are: the column shrinks to the rest,
    // and with nothing drawn into the picture no receiver is redrawn.
    float range[4];
    PictureParts parts;
    bool empty = false;
    if (cut && PictureRange(material, range, parts, empty))
    {
        if (empty)
            found.clear();
        for (int side = 0; side < 4; ++side)
            if (std::fabs(range[side]) < 1e29f)
                clipPlanes[clipPlaneCount++] = CoordinatePlane(texture, side < 2 ? 0 : 1, range[side], (side & 1) != 0);
    }
    // Border stages may be left out only where the picture's drawn part is known on all four
    // sides: elsewhere its clamped edge may be grey outside the column.
    bool bounded = false;
    std::vector<BorderStage> borders;
    if (cut && clipPlaneCount == 9 && !empty)
    {
        bounded = true;
        borders = FindBorderStages(material, shader, passes);
    }
    bool scissored = false;
    std::vector<ScreenRect> scissors, partScissors;
    std::vector<Vector3f> reached;
    for (const FoundRenderer& entry : found)
    {
        if (!IntersectAABBFrustum(entry.bounds, cameraParameters.planes) ||
            Velta::Scene::IsCulledByDistance(entry.layer, entry.bounds, cameraParameters))
            continue;
        if (cut)
        {
            ReceiverScissors(entry.bounds, clipPlanes, clipPlaneCount, worldToClip, viewport, scissors, reached);
            if (scissors.empty())
                continue;
            // Parts apart from each other leave the room between them out.
            if (parts.count > 1 && PartScissors(entry.bounds, clipPlanes, texture, parts, worldToClip, viewport, partScissors) &&
                RectsArea(partScissors) < RectsArea(scissors))
                scissors.swap(partScissors);
            if (scissors.empty())
                continue;
            scissored = true;
        }
        BaseRenderer& renderer = *entry.renderer;
        renderer.RefreshTransformInfoIfDirty();
        const TransformInfo& info = renderer.GetTransformInfo();
        SetupObjectMatrix(info.worldMatrix, info.transformType);
        SetBuiltinMatrix(g_Names.projector, Multiply(texture, info.worldMatrix));
        SetBuiltinMatrix(g_Names.distance, Multiply(distance, info.worldMatrix));
        SetBuiltinMatrix(g_Names.clip, Multiply(clip, info.worldMatrix));
        // The units of the border stages that sample black wherever this receiver can change.
        uint32_t leftOut[4] = {0, 0, 0, 0};
        if (bounded && !reached.empty())
            for (const BorderStage& border : borders)
            {
                const Matrix4x4f& matrix = border.matrix == 0 ? texture : border.matrix == 1 ? distance : clip;
                bool black = border.pass < 4;
                for (size_t i = 0; i < reached.size() && black; ++i)
                {
                    const Vector4f c = matrix.MultiplyVector4(Vector4f(reached[i], 1.0f));
                    if (!(c.w > 0.0f))
                        black = false;
                    else
                    {
                        const float u = c.x / c.w, v = c.y / c.w;
                        black = u >= border.zone[0] && u <= border.zone[1] && v >= border.zone[2] && v <= border.zone[3];
                    }
                }
                if (black)
                    leftOut[border.pass] |= 1u << border.unit;
            }
        // Band by band when the receiver is cut into several: the passes keep their order on each
        // pixel, and the bands do not overlap.
        const size_t draws = cut ? scissors.size() : 1;
        for (size_t band = 0; band < draws; ++band)
        {
            if (cut)
                device.SetScissorRect(scissors[band].x, scissors[band].y, scissors[band].width, scissors[band].height);
            for (int pass = 0; pass < passes; ++pass)
            {
                const ChannelAssigns* channels = material->SetPassWithShader(pass, shader, 0);
                if (channels == nullptr)
                    continue;
                if (pass < 4 && leftOut[pass] != 0)
                    device.DisableTextureUnits(leftOut[pass]);
                for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
                    if (!IgnoresProjectors(renderer.GetMaterial(slot)))
                        renderer.Render(renderer.GetSubsetIndex(slot), *channels);
            }
        }
    }
    if (scissored)
        device.DisableScissor();
    // The view first: setting it resets the world matrix.
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}
