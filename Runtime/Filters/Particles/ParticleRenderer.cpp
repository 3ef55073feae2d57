// The legacy particle renderer: sheet frames, the six quad modes written into the streaming
// buffer in view space, visibility and bounds from the emitter.
#include "Runtime/Filters/Particles/ParticleRenderer.h"

#include <cmath>
#include <cstdint>
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Keeps the sheet frames, visibility and bounds of an emitter's particles and draws them as quads.
// BuildUVFrames turns the tile settings into m_UVFrames, which Render indexes by each particle's
// age. UpdateRenderer follows the emitter's particle count and marks the bounds dirty, and
// UpdateBounds later derives the world and local boxes from the emitter's box. Render moves the
// particles into view space itself, writes four vertices for each, and draws them under an
// identity view matrix that it then replaces with the saved one. The particles stay the emitter's:
// the sorted mode reorders its array in place.
const UInt32 kSimpleEditorFlag = 2048;
const float kHalfSqrt2 = 0.70710677f;

// The sorted mode's depths: process-wide, only growing, freed when the class is cleaned up.
dynamic_array<float>* g_SortDepths = nullptr;

dynamic_array<float>& SortDepths()
{
    // Created on first use, and again if the sorted mode draws after CleanupClass.
    if (g_SortDepths == nullptr)
        g_SortDepths = VELTA_NEW(dynamic_array<float>, kMemParticles)(kMemParticles);
    return *g_SortDepths;
}

// Back to front by view depth (third row of the model-view rotation); equal depths keep their
// order.
void GnomeSortByDepth(ParticleArray& particles, const Matrix4x4f& modelView)
{
    const size_t count = particles.size();
    dynamic_array<float>& depths = SortDepths();
    // The array may be longer than count with old depths at its end, so the loops below go by
    // count.
    if (depths.size() < count)
        depths.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = particles[i].position;
        // The translation is left out: it shifts every depth equally and cannot change the order.
        // View space looks down negative z, so the smallest value is the farthest.
        depths[i] = p.x * modelView[2] + p.y * modelView[6] + p.z * modelView[10];
    }
    size_t i = 0;
    // Written as i + 1 < count because count - 1 would wrap around for an empty array.
    while (i + 1 < count)
    {
        if (depths[i] > depths[i + 1])
        {
            std::swap(depths[i], depths[i + 1]);
            std::swap(particles[i], particles[i + 1]);
            // After a swap the moved particle is compared with the one before it. Depths 3, 1, 2
            // become 1, 3, 2, then 1, 2, 3, and the walk steps back to 0 and runs to the end.
            i = i == 0 ? 1 : i - 1;
        }
        else
            ++i;
    }
}

// Caps a particle's size as a share of the view's width. In perspective the visible width grows
// with distance, so the cap does too: with a limit of 25 at a far distance of 1000, a particle at
// z = -100 may be 2.5 wide. An orthographic view has the same width at every depth.
struct SizeLimit
{
    float limit;
    float farDistance;
    bool orthographic;
    float At(float z) const { return orthographic ? limit : -z * limit / farDistance; }
};

void SetCorner(ParticleRendererVertex& v, const Vector3f& position, const ColorRGBA32& color, float u, float uv)
{
    v.position = position;
    v.normal = Vector3f(0.0f, 0.0f, 1.0f);
    v.color = color;
    v.uv = Vector2f(u, uv);
}

Vector2f NormalizeSafe2D(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    // A vector too short to have a direction becomes zero instead of being divided by almost
    // nothing.
    if (length > 0.00001f)
        return Vector2f(x / length, y / length);
    return Vector2f(0.0f, 0.0f);
}
}

template<class TransferFunction> void UVAnimation::Transfer(TransferFunction& transfer)
{
    transfer.TransferWithTypeString(xTile, "x Tile", "int", kSimpleEditorFlag);
    transfer.TransferWithTypeString(yTile, "y Tile", "int", kSimpleEditorFlag);
    transfer.Transfer(cycles, "cycles", kSimpleEditorFlag);
}

ParticleRenderer::ParticleRenderer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_UVFrames(kMemParticles)
{
    SetDefaults();
}

void ParticleRenderer::SetDefaults()
{
    m_StretchParticles = kBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_CameraVelocityScale = 0.0f;
    m_UVAnimation = UVAnimation();
}

void ParticleRenderer::Reset()
{
    Super::Reset();
    SetDefaults();
}

void ParticleRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // The frame table is not stored, so it is rebuilt from the loaded tile counts.
    BuildUVFrames();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated test turns NaN into 0 along with negative sizes; cycles below is handled alike.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    if (m_UVAnimation.xTile < 1)
        m_UVAnimation.xTile = 1;
    if (m_UVAnimation.yTile < 1)
        m_UVAnimation.yTile = 1;
    if (!(m_UVAnimation.cycles > 0.0f))
        m_UVAnimation.cycles = 0.0f;
}

void ParticleRenderer::CleanupClass()
{
    if (g_SortDepths != nullptr)
        VELTA_DELETE(g_SortDepths, kMemParticles);
    // The null pointer tells SortDepths to allocate again.
    g_SortDepths = nullptr;
}

ParticleEmitter* ParticleRenderer::FindEmitter() const
{
    // Looked up on each call and not kept, so no pointer outlives an emitter that is removed.
    Velta::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleEmitter>() : nullptr;
}

void ParticleRenderer::BuildUVFrames()
{
    // Guards the divisions below for callers that have not been through CheckConsistency.
    if (m_UVAnimation.xTile < 1)
        m_UVAnimation.xTile = 1;
    if (m_UVAnimation.yTile < 1)
        m_UVAnimation.yTile = 1;
    const int x = m_UVAnimation.xTile, y = m_UVAnimation.yTile;
    m_UVFrames.clear_dealloc();
    // Multiplied in 64 bits, since 65536 x 65536 tiles would overflow an int before the size
    // check.
    const int64_t count = (int64_t)x * (int64_t)y;
    // A single tile needs no table: with no frames Render uses the whole texture. A refused sheet
    // ends up the same way.
    if (count == 1)
        return;
    if (count > kMaxUVFrames)
    {
        ErrorStringObject(Format("Particle renderer sheet of %d x %d tiles has more than %d frames", x, y, kMaxUVFrames), GetInstanceID());
        return;
    }
    m_UVFrames.resize_uninitialized((size_t)count);
    const float width = 1.0f / (float)x, height = 1.0f / (float)y;
    for (int i = 0; i < (int)count; ++i)
    {
        // Frames run left to right from the top row, while v grows upwards. In a 4 x 2 sheet frame
        // 5 has row 1 and column 1, so its rectangle starts at (0.25, 0) and is 0.25 wide and 0.5
        // high.
        const int row = i / x;
        const int column = i - x * row;
        m_UVFrames[(size_t)i] = Rectf((float)column * width, 1.0f - height - (float)row * height, width, height);
    }
}

void ParticleRenderer::SetUVFrames(const Rectf* frames, size_t count)
{
    // The old table goes first, so frames must not point into it. The tile counts stay as they
    // are, and the next BuildUVFrames replaces these frames.
    m_UVFrames.clear_dealloc();
    if (count == 0 || frames == nullptr || count > SIZE_MAX / sizeof(Rectf))
        return;
    m_UVFrames.assign(frames, frames + count);
}

void ParticleRenderer::SetUVAnimationXTile(int tiles)
{
    tiles = tiles < 1 ? 1 : tiles;
    // Compared after clamping, so 0 on a one-tile sheet changes nothing. An unchanged count also
    // leaves frames set through SetUVFrames in place.
    if (tiles == m_UVAnimation.xTile)
        return;
    m_UVAnimation.xTile = tiles;
    BuildUVFrames();
}

void ParticleRenderer::SetUVAnimationYTile(int tiles)
{
    tiles = tiles < 1 ? 1 : tiles;
    if (tiles == m_UVAnimation.yTile)
        return;
    m_UVAnimation.yTile = tiles;
    BuildUVFrames();
}

void ParticleRenderer::SetUVAnimationCycles(float cycles)
{
    cycles = cycles < 0.0f ? 0.0f : cycles;
    if (cycles != m_UVAnimation.cycles)
        m_UVAnimation.cycles = cycles;
}

void ParticleRenderer::MarkChangedByEmitter() { UpdateRenderer(); }

void ParticleRenderer::UpdateRenderer()
{
    if (ParticleEmitter* emitter = FindEmitter())
    {
        const bool hasParticles = emitter->GetParticles().size() != 0;
        SetVisible(hasParticles);
        if (hasParticles)
            SetBoundsDirty();
    }
    else
        SetDirty(false);
    // Comes last so that the base class works with the visibility and dirty marks set above.
    Renderer::UpdateRenderer();
}

void ParticleRenderer::UpdateTransformInfo()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (m_TransformDirty && transform != nullptr)
    {
        m_TransformInfo.invScale = 1.0f;
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    }
    // The world box comes from the particles themselves, not from the local box.
    if (m_BoundsDirty)
        UpdateBounds();
}

void ParticleRenderer::UpdateBounds()
{
    ParticleEmitter* emitter = FindEmitter();
    if (emitter == nullptr)
    {
        m_TransformInfo.worldAABB = m_TransformInfo.localAABB = AABB::zero;
        return;
    }
    const EmitterParticleInfo& info = emitter->GetInfo();
    // A copy, so the growth below does not reach the emitter's own box.
    MinMaxAABB box = info.aabb;
    // The emitter's box covers positions only, while a tail reaches back from its particle. With
    // velocity (4, 0, 0), size 1, length scale 2 and velocity scale 0, the tail ends 2 units
    // behind it.
    if (m_StretchParticles == kStretchedTail)
    {
        for (const Particle& p : emitter->GetParticles())
        {
            const float speedSquared = SqrMagnitude(p.velocity);
            if (speedSquared > 1e-5f)
                box.Encapsulate(p.position - p.velocity * (m_VelocityScale + m_LengthScale * p.size / std::sqrt(speedSquared)));
        }
    }
    // The box stays invalid when nothing was added to it; growing it would give meaningless
    // bounds.
    if (!box.IsValid())
    {
        m_TransformInfo.worldAABB = m_TransformInfo.localAABB = AABB::zero;
        return;
    }
    // Half the diagonal of the largest particle's square, the farthest a corner gets from the
    // centre at any rotation: about 1.41 for size 2.
    const float grow = info.maxParticleSize * kHalfSqrt2;
    const Vector3f growth(grow, grow, grow);
    box.m_Min -= growth;
    box.m_Max += growth;
    const AABB bounds = box.ToAABB();
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
    {
        m_TransformInfo.worldAABB = m_TransformInfo.localAABB = bounds;
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // The particle box is in the space the particles live in, so it serves as one of the two boxes
    // directly and the other is derived from position and rotation.
    if (info.useWorldSpace)
    {
        m_TransformInfo.worldAABB = bounds;
        InverseTransformAABB(bounds, position, rotation, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = bounds;
        TransformAABBByPositionRotation(bounds, position, rotation, m_TransformInfo.worldAABB);
    }
}

void ParticleRenderer::Render(int /*materialSlot*/, const ChannelAssigns& channels)
{
    const int mode = m_StretchParticles;
    // Scripts may store any mode; only the six known ones write corners.
    if (mode < kBillboard || mode > kVerticalBillboard)
        return;
    ParticleEmitter* emitter = FindEmitter();
    if (emitter == nullptr || emitter->GetParticles().size() == 0)
        return;
    ParticleArray& particles = emitter->GetParticles();
    const size_t n = particles.size();
    const ParticleCameraValues& camera = GetParticleCameraValues();
    ParticleDrawDevice& device = GetParticleDrawDevice();
    // Kept as a copy, because the device's view matrix is replaced for the draw and put back from
    // here.
    const Matrix4x4f view = device.GetViewMatrix();

    Vector3f up(0.0f, 0.0f, 1.0f), side(1.0f, 0.0f, 0.0f);
    // A vertical quad keeps the world's y axis and turns only around it, with its side at right
    // angles to the camera's direction. The default axes lay the horizontal quad flat in the xz
    // plane.
    if (mode == kVerticalBillboard)
    {
        up = Vector3f(0.0f, 1.0f, 0.0f);
        side = NormalizeSafe(Cross(up, camera.forward));
    }

    Matrix4x4f modelView = view;
    Vector3f cameraVelocity = camera.velocity;
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    // Local particles need the object's matrix as well. The camera velocity moves into the same
    // space, since it is subtracted from particle velocities below.
    if (!emitter->GetInfo().useWorldSpace && transform != nullptr)
    {
        Matrix4x4f localToWorld;
        transform->CalculateLocalToWorldMatrixNoScale(localToWorld);
        MultiplyMatrices4x4(&view, &localToWorld, &modelView);
        cameraVelocity = transform->InverseTransformDirection(camera.velocity);
    }
    const SizeLimit limit = {camera.farPlaneWidth * m_MaxParticleSize, camera.farPlaneDistance, camera.orthographic};

    // Has to precede the vertex loop, which writes the quads in array order.
    if (mode == kSortedBillboard)
        GnomeSortByDepth(particles, modelView);

    const size_t frameCount = m_UVFrames.size();
    float totalFrames = (float)frameCount * m_UVAnimation.cycles;
    // Together with the upper limit this keeps the cast to int defined, NaN included; the limit is
    // the largest float below 2 to the power 31.
    if (!(totalFrames >= 0.0f))
        totalFrames = 0.0f;
    if (totalFrames > 2147483520.0f)
        totalFrames = 2147483520.0f;
    const int total = (int)totalFrames;

    DynamicVBO* vbo = device.GetDynamicVBO();
    if (vbo == nullptr)
        return;
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo->GetChunk(kParticleRendererChannels, (uint32_t)(4 * n), 0, kDrawQuads, &vertexMemory, &indexMemory) || vertexMemory == nullptr)
        return;
    ParticleRendererVertex* out = static_cast<ParticleRendererVertex*>(vertexMemory);

    // Stays set once one particle is rotated. Later billboards with rotation 0 then take the
    // longer formula, which gives the same corners because cos 0 is 1 and sin 0 is 0.
    bool rotated = false;
    for (size_t i = 0; i < n; ++i, out += 4)
    {
        const Particle& particle = particles[i];
        const Vector3f& p = particle.position;
        const float s = particle.size;
        if (particle.rotation != 0.0f)
            rotated = true;

        Rectf uv(0.0f, 0.0f, 1.0f, 1.0f);
        if (frameCount != 0)
        {
            // The share of life left, so 1 - t is the age. With 8 frames and 2 cycles, a particle
            // at energy 1 of 4 gets 16 * 0.75 = 12, which wraps to frame 4.
            float t = particle.energy / particle.startEnergy;
            // Catches the NaN of 0 / 0 too, treating such a particle as at the end of its life.
            if (!(t >= 0.0f))
                t = 0.0f;
            if (t > 1.0f)
                t = 1.0f;
            const unsigned frame = (unsigned)((float)total * (1.0f - t));
            // At t = 0 the frame equals total, one past the last step; the modulo keeps the index
            // inside the table.
            uv = m_UVFrames[frame % frameCount];
        }

        Vector3f c0, c1, c2, c3;
        const Vector3f P = modelView.MultiplyPoint3(p);
        switch (mode)
        {
            case kBillboard:
            case kSortedBillboard:
            {
                // Half the edge length, after the size is capped for this depth.
                const float h = 0.5f * std::min(s, limit.At(P.z));
                if (!rotated)
                {
                    c0 = Vector3f(P.x - h, P.y + h, P.z);
                    c1 = Vector3f(P.x + h, P.y + h, P.z);
                    c2 = Vector3f(P.x + h, P.y - h, P.z);
                    c3 = Vector3f(P.x - h, P.y - h, P.z);
                }
                else
                {
                    // Positive angles turn the quad clockwise on screen: at a quarter turn c is 0
                    // and k is h, so the top left corner lands where the top right one was.
                    const float c = h * std::cos(particle.rotation), k = h * std::sin(particle.rotation);
                    c0 = Vector3f(P.x - c + k, P.y + c + k, P.z);
                    c1 = Vector3f(P.x + c + k, P.y + c - k, P.z);
                    c2 = Vector3f(P.x + c - k, P.y - c - k, P.z);
                    c3 = Vector3f(P.x - c - k, P.y - c + k, P.z);
                }
                break;
            }
            case kStretched:
            case kStretchedTail:
            {
                // Velocity relative to the camera, to the degree m_CameraVelocityScale asks for.
                const Vector3f D = particle.velocity - m_CameraVelocityScale * cameraVelocity;
                const float speedSquared = SqrMagnitude(D);
                // Multiplied by the speed, g gives a length of m_VelocityScale * speed +
                // m_LengthScale * s. Speed 4, size 1 and scales 0 and 2 give g = 0.5 and 2 units.
                // Particles almost at rest get no stretch, which also avoids dividing by zero.
                const float g = speedSquared > 1e-5f ? m_VelocityScale + s * m_LengthScale / std::sqrt(speedSquared) : 0.0f;
                if (mode == kStretched)
                {
                    const Vector3f& F = P;
                    const Vector3f B = modelView.MultiplyPoint3(p + g * D);
                    const float h = 0.5f * std::min(s, limit.At(B.z));
                    Vector2f d(B.x - F.x, B.y - F.y);
                    // Motion straight along the view direction leaves no direction on screen, so
                    // the x axis stands in and the division below stays valid.
                    if (d.x * d.x + d.y * d.y < 1e-5f)
                        d = Vector2f(1.0f, 0.0f);
                    // Makes e perpendicular to d with length h: d = (3, 4) and h = 1 give e =
                    // (-0.8, 0.6).
                    const float scale = h / std::sqrt(d.x * d.x + d.y * d.y);
                    const Vector3f e(-d.y * scale, d.x * scale, 0.0f);
                    c0 = F + e;
                    c1 = B + e;
                    c2 = B - e;
                    c3 = F - e;
                }
                else
                {
                    const Vector3f& H = P;
                    const Vector3f T = modelView.MultiplyPoint3(p - g * D);
                    const float h = 0.5f * std::min(s, limit.At(T.z));
                    // The eye is the origin of view space, so this is perpendicular to both the
                    // line of sight and the tail, which turns the quad's width towards the viewer.
                    // A tail pointing at the eye gives a zero vector and a quad without width.
                    const Vector3f across = Cross(H, H - T);
                    const Vector2f side2 = NormalizeSafe2D(across.x, across.y);
                    const Vector3f S(side2.x * h, side2.y * h, 0.0f);
                    c0 = H + S;
                    c1 = T + S;
                    c2 = T - S;
                    c3 = H - S;
                }
                break;
            }
            default:
            {
                if (!rotated)
                {
                    // The quad may tilt in depth, so the cap is taken half a diagonal beyond the
                    // centre, which in perspective allows a slightly larger size.
                    const float h = 0.5f * std::min(s, limit.At(P.z - kHalfSqrt2 * s));
                    const Vector3f hr = h * side, hu = h * up;
                    c0 = modelView.MultiplyPoint3(p - hr + hu);
                    c1 = modelView.MultiplyPoint3(p + hr + hu);
                    c2 = modelView.MultiplyPoint3(p + hr - hu);
                    c3 = modelView.MultiplyPoint3(p - hr - hu);
                }
                else
                {
                    const float h = 0.5f * std::min(s, limit.At(P.z));
                    const float c = std::cos(particle.rotation), k = std::sin(particle.rotation);
                    c0 = modelView.MultiplyPoint3(p + h * (c * side + k * up));
                    c1 = modelView.MultiplyPoint3(p + h * (c * up - k * side));
                    c2 = modelView.MultiplyPoint3(p - h * (c * side + k * up));
                    c3 = modelView.MultiplyPoint3(p + h * (k * side - c * up));
                }
                break;
            }
        }
        // Corners go round from the top left, and v grows upwards, so the first two take the
        // rectangle's upper edge.
        SetCorner(out[0], c0, particle.color, uv.x, uv.y + uv.height);
        SetCorner(out[1], c1, particle.color, uv.x + uv.width, uv.y + uv.height);
        SetCorner(out[2], c2, particle.color, uv.x + uv.width, uv.y);
        SetCorner(out[3], c3, particle.color, uv.x, uv.y);
    }

    vbo->ReleaseChunk((uint32_t)(4 * n), 0);
    // The vertices are already in view space; leaving the camera's matrix set would apply it
    // twice.
    device.SetViewMatrix(Matrix4x4f::identity);
    if (m_PropertyOverrides != nullptr)
        device.SetRendererProperties(m_PropertyOverrides);
    vbo->DrawChunk(channels, (uint32_t)(2 * n));
    // Puts the camera's matrix back for whatever draws next.
    device.SetViewMatrix(view);
}

template<class TransferFunction> void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The frame table is not written, so frames set through SetUVFrames are not part of the stored
    // form.
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.TransferWithTypeString(m_StretchParticles, "m_StretchParticles", "int", kSimpleEditorFlag);
    transfer.Transfer(m_LengthScale, "m_LengthScale", kSimpleEditorFlag);
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_UVAnimation, "UV Animation");
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)
