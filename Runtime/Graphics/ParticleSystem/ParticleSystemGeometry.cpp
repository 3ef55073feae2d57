// The four quad generators. Each job reads the shared parameters and the store and writes only
// its own particles' render values (when it computes them) and vertices; the quads are built in
// view space so a chunk is drawn with one matrix setting.
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"

#include <cmath>
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"

namespace
{
// The largest drawn size at view depth z (camera looking down -z).
struct DepthLimit
{
    float widthLimit, perDepth;
    bool orthographic;
    explicit DepthLimit(const ParticleRenderParameters& p)
        : widthLimit(p.farPlaneWidth * p.maxParticleSize), perDepth(p.farPlaneWidth * p.maxParticleSize / p.farPlaneDistance),
          orthographic(p.orthographic)
    {
    }
    float HalfSize(float size, float z) const
    {
        const float limit = orthographic ? widthLimit : -z * perDepth;
        return (size < limit ? size : limit) * 0.5f;
    }
};

// Current and next sheet frames of one particle.
struct SheetFrames
{
    SheetFrameRect a, b;
    float blend;
};

struct Sheet
{
    int tilesX, tilesY;
    float frameCount;
    const float* positions;
    Sheet(const ParticleRenderParameters& p, const ParticleRenderValues& values)
        : tilesX(p.sheetTilesX), tilesY(p.sheetTilesY), frameCount((float)p.sheetTilesX * (float)p.sheetTilesY),
          positions(values.sheetPosition)
    {
        first = FramesAt(0.0f);
    }
    SheetFrames At(size_t i) const { return positions != nullptr ? FramesAt(positions[i]) : first; }
    // Without sheet positions every particle shows the frames of position 0.
    SheetFrames first;

private:
    SheetFrames FramesAt(float t) const
    {
        const float f = frameCount * t;
        // Negative or huge positions (from scripts' data) must not make the conversion undefined.
        const float clamped = f > 0.0f ? (f < 4294967040.0f ? f : 4294967040.0f) : 0.0f;
        const unsigned k = (unsigned)clamped;
        SheetFrames frames;
        frames.a = CalculateSheetFrameRect(k, tilesX, tilesY);
        frames.b = CalculateSheetFrameRect(k + 1, tilesX, tilesY);
        frames.blend = f - std::floor(f);
        return frames;
    }
};

// The corners' texture coordinates of a particle's two sheet frames.
struct QuadUVs
{
    Vector2f uv[4];
    Vector2f next[4];
    float blend;
    explicit QuadUVs(const SheetFrames& s)
        : uv{Vector2f(s.a.u, s.a.v + s.a.height), Vector2f(s.a.u + s.a.width, s.a.v + s.a.height), Vector2f(s.a.u + s.a.width, s.a.v),
             Vector2f(s.a.u, s.a.v)},
          next{Vector2f(s.b.u, s.b.v + s.b.height), Vector2f(s.b.u + s.b.width, s.b.v + s.b.height), Vector2f(s.b.u + s.b.width, s.b.v),
               Vector2f(s.b.u, s.b.v)},
          blend(s.blend)
    {
    }
};

inline void WriteVertex(ParticleVertex& v, const Vector3f& corner, const ColorRGBA32& color, const Vector2f& uv, const Vector2f& next, float blend)
{
    v.position = corner;
    v.normal = Vector3f(0.0f, 0.0f, 1.0f);
    v.color = color;
    v.uv = uv;
    v.tangent = Vector4f(next.x, next.y, blend, 0.0f);
}

// Written out corner by corner: as a loop it was not unrolled.
inline void WriteQuad(ParticleVertex* out, const Vector3f corners[4], const ColorRGBA32& color, const QuadUVs& t)
{
    WriteVertex(out[0], corners[0], color, t.uv[0], t.next[0], t.blend);
    WriteVertex(out[1], corners[1], color, t.uv[1], t.next[1], t.blend);
    WriteVertex(out[2], corners[2], color, t.uv[2], t.next[2], t.blend);
    WriteVertex(out[3], corners[3], color, t.uv[3], t.next[3], t.blend);
}

// Calls quad(i, W, P, corners) for every particle of the job and writes the result. What every
// particle reads is copied into locals first: the vertex stores could otherwise alias the
// parameters and the store, and the compiler would load them again for every particle. A system
// simulated in world space has the identity for its model matrix, whose product is skipped.
template<bool kWorldSpace, bool kSheetPositions, class Corners> void QuadLoop(const ParticleGeometryJob& job, Corners& corners)
{
    const ParticleRenderParameters& p = *job.parameters;
    const ParticleSystemParticles& ps = *job.particles;
    const ParticleRenderValues& values = *job.values;
    const Sheet sheet(p, values);
    const Matrix4x4f model = p.modelMatrix;
    const Matrix4x4f view = p.viewMatrix;
    const Vector3f* const position = ps.position.data();
    const ColorRGBA32* const color = values.color;
    const QuadUVs first(sheet.first);
    ParticleVertex* out = job.out;
    for (size_t n = 0; n < job.count; ++n, out += 4)
    {
        const size_t i = job.first + n;
        const Vector3f world = kWorldSpace ? position[i] : model.MultiplyPoint3(position[i]);
        const Vector3f viewPosition = view.MultiplyPoint3(world);
        Vector3f quad[4];
        corners(i, world, viewPosition, quad);
        if (kSheetPositions)
            WriteQuad(out, quad, color[i], QuadUVs(sheet.At(i)));
        else
            WriteQuad(out, quad, color[i], first);
    }
}

bool IsIdentity(const Matrix4x4f& m)
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != Matrix4x4f::identity[i])
            return false;
    return true;
}

template<class Corners> void ForEachQuad(const ParticleGeometryJob& job, Corners corners)
{
    const bool worldSpace = IsIdentity(job.parameters->modelMatrix);
    if (job.values->sheetPosition != nullptr)
        worldSpace ? QuadLoop<true, true>(job, corners) : QuadLoop<false, true>(job, corners);
    else
        worldSpace ? QuadLoop<true, false>(job, corners) : QuadLoop<false, false>(job, corners);
}
}

SheetFrameRect CalculateSheetFrameRect(unsigned frame, int tilesX, int tilesY)
{
    const unsigned x = tilesX > 0 ? (unsigned)tilesX : 1u;
    const float w = 1.0f / (float)x;
    const float h = 1.0f / (float)(tilesY > 0 ? tilesY : 1);
    const unsigned row = frame / x;
    const unsigned column = frame - x * row;
    SheetFrameRect r;
    r.u = (float)column * w;
    r.v = 1.0f - h - (float)row * h;
    r.width = w;
    r.height = h;
    return r;
}

ColorRGBA32 MultiplyColorRGBA32(const ColorRGBA32& a, const ColorRGBA32& b)
{
    auto channel = [](uint8_t x, uint8_t y) { return (uint8_t)(((unsigned)x * (unsigned)y) / 255u); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

void GenerateBillboardGeometry(const ParticleGeometryJob& job)
{
    const DepthLimit limit(*job.parameters);
    const float* const size = job.values->size;
    const float* const rotation = job.particles->rotation.data();
    ForEachQuad(job, [&](size_t i, const Vector3f&, const Vector3f& P, Vector3f* q) {
        const float h = limit.HalfSize(size[i], P.z);
        // An unturned particle (the common case) needs no sine: cos 0 is 1 and sin 0 is 0.
        const float angle = rotation[i];
        const float c = angle == 0.0f ? h : h * std::cos(angle);
        const float s = angle == 0.0f ? h * angle : h * std::sin(angle);
        q[0] = Vector3f(P.x - c + s, P.y + c + s, P.z);
        q[1] = Vector3f(P.x + c + s, P.y + c - s, P.z);
        q[2] = Vector3f(P.x + c - s, P.y - c - s, P.z);
        q[3] = Vector3f(P.x - c - s, P.y - c + s, P.z);
    });
}

void GenerateStretchedGeometry(const ParticleGeometryJob& job)
{
    const ParticleRenderParameters& p = *job.parameters;
    const DepthLimit limit(p);
    const ParticleSystemParticles& ps = *job.particles;
    const float* size = job.values->size;
    const Vector3f camera = p.cameraVelocity * p.cameraVelocityScale;
    ForEachQuad(job, [&](size_t i, const Vector3f& W, const Vector3f& H, Vector3f* q) {
        const Vector3f G = p.modelMatrix.MultiplyVector3(ps.velocity[i] + ps.animatedVelocity[i]);
        const Vector3f D = G - camera;
        const float d2 = SqrMagnitude(D);
        const float k = d2 > 1e-5f ? p.velocityScale + (size[i] * p.lengthScale) / std::sqrt(d2) : 0.0f;
        const Vector3f T = p.viewMatrix.MultiplyPoint3(W - D * k);
        const float h = limit.HalfSize(size[i], T.z);
        const Vector3f side = Cross(H, H - T);
        const float length = std::sqrt(side.x * side.x + side.y * side.y);
        const Vector3f S = length > 0.0f ? Vector3f(side.x / length * h, side.y / length * h, 0.0f) : Vector3f(0.0f, 0.0f, 0.0f);
        q[0] = Vector3f(H.x + S.x, H.y + S.y, H.z);
        q[1] = Vector3f(T.x + S.x, T.y + S.y, T.z);
        q[2] = Vector3f(T.x - S.x, T.y - S.y, T.z);
        q[3] = Vector3f(H.x - S.x, H.y - S.y, H.z);
    });
}

void GenerateHorizontalBillboardGeometry(const ParticleGeometryJob& job)
{
    const ParticleRenderParameters& p = *job.parameters;
    const DepthLimit limit(p);
    const ParticleSystemParticles& ps = *job.particles;
    const float* size = job.values->size;
    ForEachQuad(job, [&](size_t i, const Vector3f& W, const Vector3f& P, Vector3f* q) {
        const float h = limit.HalfSize(size[i], P.z);
        const float c = std::cos(ps.rotation[i]), s = std::sin(ps.rotation[i]);
        q[0] = p.viewMatrix.MultiplyPoint3(W + Vector3f(-c, 0.0f, s) * h);
        q[1] = p.viewMatrix.MultiplyPoint3(W + Vector3f(s, 0.0f, c) * h);
        q[2] = p.viewMatrix.MultiplyPoint3(W + Vector3f(c, 0.0f, -s) * h);
        q[3] = p.viewMatrix.MultiplyPoint3(W + Vector3f(-s, 0.0f, -c) * h);
    });
}

void GenerateVerticalBillboardGeometry(const ParticleGeometryJob& job)
{
    const ParticleRenderParameters& p = *job.parameters;
    const DepthLimit limit(p);
    const ParticleSystemParticles& ps = *job.particles;
    const float* size = job.values->size;
    const Vector3f U(0.0f, 1.0f, 0.0f);
    const Vector3f R = NormalizeSafe(Cross(U, p.viewMatrix.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f))));
    ForEachQuad(job, [&](size_t i, const Vector3f& W, const Vector3f& P, Vector3f* q) {
        const float h = limit.HalfSize(size[i], P.z);
        const float c = std::cos(ps.rotation[i]), s = std::sin(ps.rotation[i]);
        q[0] = p.viewMatrix.MultiplyPoint3(W + (R * c + U * s) * h);
        q[1] = p.viewMatrix.MultiplyPoint3(W + (U * c - R * s) * h);
        q[2] = p.viewMatrix.MultiplyPoint3(W - (R * c + U * s) * h);
        q[3] = p.viewMatrix.MultiplyPoint3(W + (R * s - U * c) * h);
    });
}

uint32_t GenerateGeometryJob(void* data)
{
    const ParticleGeometryJob& job = *static_cast<const ParticleGeometryJob*>(data);
    if (job.system != nullptr)
    {
        // The arrays are the draw's own; a copy of the pointers writes into them.
        ParticleRenderValues values = *job.values;
        job.system->ComputeRenderValues(*job.particles, values, job.first, job.first + job.count);
    }
    switch (job.parameters->renderMode)
    {
        case kParticleRenderBillboard: GenerateBillboardGeometry(job); break;
        case kParticleRenderStretched: GenerateStretchedGeometry(job); break;
        case kParticleRenderHorizontal: GenerateHorizontalBillboardGeometry(job); break;
        case kParticleRenderVertical: GenerateVerticalBillboardGeometry(job); break;
        default: break;
    }
    return 0;
}
