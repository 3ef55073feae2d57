#pragma once
// Projects its material onto the renderers inside its view volume, like a slide projector.
// While enabled and active it is one of the render manager's renderables, under the render
// queue its material had when it was added (2501 without a material or for queue 2000); the
// render loop calls it at that point of the current camera's render. Main thread only.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/BitField.h"
#include <array>
#include <cstdint>
#include <vector>

namespace Velta
{
class Material;
}

class Projector : public Behaviour, public Renderable
{
    DECLARE_OBJECT_CLASS(Projector, Behaviour, 119)
public:
    enum
    {
        kDefaultQueue = 2501
    };
    Projector(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    // The former spellings of "m_Orthographic" and "m_OrthographicSize".
    static void PostInitializeClass();

    // Keeps the material.
    virtual void Reset() override;
    virtual void AddToManager() override;
    virtual void RemoveFromManager() override;
    // Draws every renderer in both the projector's volume and the current camera's view again
    // with the projector's material; the device's view and world matrices come back unchanged.
    virtual void RenderRenderable() override;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value) { m_NearClipPlane = value; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value) { m_FarClipPlane = value; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value) { m_FieldOfView = value; }
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value) { m_AspectRatio = value; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value) { m_Orthographic = value; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value) { m_OrthographicSize = value; }
    UInt32 GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(UInt32 mask) { m_IgnoreLayers.m_Bits = mask; }
    Velta::Material* GetMaterial() const;
    // The queue of a registered projector does not follow.
    void SetMaterial(Velta::Material* material);

    // The near and far planes in use: a perspective near plane at least 0.01, and a far plane at
    // least 0.01 beyond it.
    void GetClipPlanes(float& nearPlane, float& farPlane) const;
    Matrix4x4f GetProjectionMatrix() const;
    // The texture, distance and clip matrices for world space, in that order.
    void GetProjectorMatrices(Matrix4x4f& texture, Matrix4x4f& distance, Matrix4x4f& clip) const;

protected:
    virtual ~Projector() override;

private:
    Matrix4x4f GetWorldToProjector() const;

    float m_NearClipPlane;
    float m_FarClipPlane;
    float m_FieldOfView;
    float m_AspectRatio;
    bool m_Orthographic;
    float m_OrthographicSize;
    PPtr<Velta::Material> m_Material;
    BitField m_IgnoreLayers;
};

// The texture coordinates where every filtered sample of an RGBA picture (rows from the first, 4
// bytes a texel) is black in its colour channels, for a projector's border stages: the rectangle
// its black texels span, black throughout, less a texel and a half on each side (the bilinear
// footprint and the rasteriser's rounding); a side where the black reaches the edge of a clamped
// picture is unbounded (+-1e30). zone: u min, u max, v min, v max. False when there is no such
// rectangle or nothing of it is left.
bool ProjectorBlackZone(const uint8_t* rgba, int width, int height, bool clamped, float zone[4]);
// Rectangles (x, y, width, height) over the same pixels as the given ones, none over another: a
// receiver redrawn twice in one place would be darkened twice.
std::vector<std::array<int, 4>> ProjectorDisjointRects(const std::vector<std::array<int, 4>>& rects);
