#pragma once
// The halo manager: the level's halos, drawn for each camera in one streaming strip.
#include <cstdint>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

namespace Velta
{
class Material;
}

// One vertex of the halo strip: position, 32-bit colour, one texture coordinate.
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};

// The level's halos: soft discs facing the camera around points in space, one per light that
// draws a halo. A renderable at queue 3000 that draws every halo of the level for each camera in
// one streaming strip. Handles stay valid until deleted. Main thread only.
class HaloManager : public LevelGameManager, public Renderable
{
    DECLARE_OBJECT_CLASS(HaloManager, LevelGameManager, 127)
public:
    enum
    {
        kRenderQueue = 3000,
        kMaxHalos = 3120,
        kVerticesPerHalo = 21,
        kTrianglesPerHalo = 19
    };
    struct HaloEntry
    {
        Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
        ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
        float size = 1.0f;
        int handle = 0;
        uint32_t layers = 1;
    };

    HaloManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    // Lights reach the manager of the level through their effect hooks while the class is
    // initialised.
    static void InitializeClass();
    static void CleanupClass();

    // Registers at queue 3000; makes the halo material on first use.
    virtual void AwakeAfterLoad(int mode) override;
    virtual void RenderRenderable() override;

    // 1 for an empty list, else the last entry's handle + 1 (a deleted last handle comes back).
    int AddHalo();
    // Nothing for a handle not in the list.
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layers);
    void DeleteHalo(int handle);
    const std::vector<HaloEntry>& GetHalos() const { return m_Halos; }

    // The strip of the first 3120 halos seen from worldToCamera through cullingMask, 21 vertices
    // per drawn halo; the number of halos drawn.
    int FillStrip(const Matrix4x4f& worldToCamera, uint32_t cullingMask, HaloVertex* out) const;

    // The process-wide halo material (null without its built-in shader).
    static Velta::Material* GetHaloMaterial();
    // Replaces it (tools and tests without the built-in resources).
    static void SetHaloMaterial(Velta::Material* material);

protected:
    virtual ~HaloManager() override;

private:
    std::vector<HaloEntry> m_Halos;
};

HaloManager* GetHaloManagerPtr();
