// The skybox: a cube of six quads (or one quad) drawn around the camera at the far end of the
// depth range. The projection's third row is replaced so depth approaches 1 for any distance
// (an infinite far plane); the cube's half-size of ten far planes keeps it outside everything
// else the camera draws.
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/CameraUtil.h"

#include "Runtime/Camera/Camera.h"
#include <cstring>
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"

namespace
{
const UInt32 kSkyboxMetaFlag = 0x800;
// Position and first texture coordinate.
const uint32_t kSkyboxChannels = 1u | 8u;
const int kSixPassCount = 6;
// An index into kFaces, not a pass number: this quad is drawn with pass 0.
const int kSinglePassQuad = 6;

struct SkyVertex
{
    float x, y, z, u, v;
};
// DrawFace copies whole rows of kFaces into the vertex chunk as raw bytes, 4 x 20 = 80 per face,
// so padding or an extra field would scramble the vertices.
static_assert(sizeof(SkyVertex) == 20, "the streaming buffer's layout for position and one texture coordinate");

// +z, -z, +x, -x, +y, -y, and the single-pass quad.
const SkyVertex kFaces[7][4] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
};

// A failed chunk skips the face silently; a pass that is not drawn leaves it undrawn.
void DrawFace(GfxDeviceGLES& device, Velta::Material& material, int face, int pass)
{
    // Calls the setPass hook without a null test; RenderSkybox has already checked it.
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kSkyboxChannels, 4, 0, kDrawQuads, &vertices, &indices) || vertices == nullptr)
        return;
    std::memcpy(vertices, kFaces[face], sizeof(kFaces[face]));
    // The chunk is handed back with the counts actually written, four vertices and no indices,
    // before the pass is set and the draw is issued.
    vbo.ReleaseChunk(4, 0);
    const ChannelAssigns* channels = GetSkyboxMaterialHooks().setPass(material, pass);
    if (channels != nullptr)
        vbo.DrawChunk(*channels, 2);
}

Matrix4x4f SkyProjection(const Camera& camera, float nearPlane)
{
    Matrix4x4f projection = Matrix4x4f::identity;
    if (!camera.GetOrthographic())
        camera.GetImplicitProjectionWithNear(nearPlane, projection);
    // With these entries a point d in front of a perspective camera gets depth 0.999999 - 1.999999
    // * nearPlane / d. That is -1 at the near plane and stays just below 1 however far away the
    // point is, so the sky is not clipped at the far end.
    projection[10] = -0.999999f;
    // Makes w grow with the distance. This also gives an orthographic camera, which starts from
    // the identity here, a sky in perspective of roughly 45 degrees to each side of the axis.
    projection[11] = -1.0f;
    projection[14] = nearPlane * -1.999999f;
    return projection;
}
}   // namespace

int SkyboxMaterialPassCount(Velta::Material& material) { return material.GetPassCount(); }
const ChannelAssigns* SkyboxMaterialSetPass(Velta::Material& material, int pass) { return material.SetPass(pass); }

// One shared, mutable set of hooks: a change made through this reference affects every skybox
// drawn afterwards.
SkyboxMaterialHooks& GetSkyboxMaterialHooks()
{
    static SkyboxMaterialHooks hooks;
    return hooks;
}

IMPLEMENT_OBJECT_SERIALIZE(Skybox)

template<class TransferFunction> void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", kSkyboxMetaFlag);
}

Velta::Material* Skybox::GetMaterial() const { return m_CustomSkybox.Get(); }

void Skybox::SetMaterial(Velta::Material* material) { m_CustomSkybox = material; }

// Both early returns come before any matrix is touched. Past them, the saved matrices must be put
// back on every path, or later draws would use the sky's projection.
void Skybox::RenderSkybox(Velta::Material* material, const Camera& camera)
{
    const SkyboxMaterialHooks& hooks = GetSkyboxMaterialHooks();
    if (material == nullptr || hooks.setPass == nullptr)
        return;
    GfxDeviceGLES& device = GetGfxDevice();
    const SavedDeviceMatrices saved(device);

    // A near clip of 0.3 and a far clip of 1000 give a near plane of 0.003 and a cube half-size of
    // 10000.
    const float nearPlane = camera.GetNearClipPlane() * 0.01f;
    const float size = camera.GetFarClipPlane() * 10.0f;
    const Matrix4x4f projection = SkyProjection(camera, nearPlane);
    Matrix4x4f world;
    world.SetScale(Vector3f(size, size, size));
    // The cube travels with the camera, so no face gets closer as it moves.
    world.SetPosition(camera.GetPosition());
    device.SetWorldMatrix(world.GetPtr());
    device.SetProjectionMatrix(projection.GetPtr());

    // Without a passCount hook the count is 0, which leads to the single quad.
    const int passes = hooks.passCount != nullptr ? hooks.passCount(*material) : 0;
    if (passes == kSixPassCount)
    {
        // The face index doubles as the pass index, so the material's six passes must follow the
        // row order of kFaces: +z, -z, +x, -x, +y, -y.
        for (int face = 0; face < kSixPassCount; ++face)
            DrawFace(device, *material, face, face);
    }
    else
    {
        // The identity view removes the camera's rotation, so the quad on the -z side stays ahead
        // of the eye whichever way the camera turns.
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
        world.SetScale(Vector3f(size, size, size));
        device.SetWorldMatrix(world.GetPtr());
        DrawFace(device, *material, kSinglePassQuad, 0);
    }

    saved.Restore(device);
}

Velta::Material* Camera::GetSkyboxMaterial() const
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Skybox* skybox = gameObject != nullptr ? gameObject->QueryComponent<Skybox>() : nullptr;
    // A missing component, a disabled one and one without a material all fall through to the
    // level's skybox. The result is null only when the level has none either.
    if (skybox != nullptr && skybox->GetEnabled())
        if (Velta::Material* material = skybox->GetMaterial())
            return material;
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}
