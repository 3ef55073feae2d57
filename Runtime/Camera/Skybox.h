#pragma once
// The Skybox component, which draws a camera's own sky material, and what it needs of materials.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"

class Camera;
class ChannelAssigns;
namespace Velta
{
class Material;
}

// The material's own answers: the pass count of its shader's first subshader, and one pass
// applied with its properties (the channels it binds, or null when the pass is not drawn).
int SkyboxMaterialPassCount(Velta::Material& material);
const ChannelAssigns* SkyboxMaterialSetPass(Velta::Material& material, int pass);

// What the skybox needs of its material; tests put stand-ins here.
struct SkyboxMaterialHooks
{
    int (*passCount)(Velta::Material& material) = &SkyboxMaterialPassCount;
    const ChannelAssigns* (*setPass)(Velta::Material& material, int pass) = &SkyboxMaterialSetPass;
};
SkyboxMaterialHooks& GetSkyboxMaterialHooks();

// A camera's own skybox material; consulted only through the camera. It joins no list.
class Skybox : public Behaviour
{
    DECLARE_OBJECT_CLASS(Skybox, Behaviour, 45)
public:
    Skybox(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()

    virtual void AddToManager() override {}
    virtual void RemoveFromManager() override {}

    Velta::Material* GetMaterial() const;
    void SetMaterial(Velta::Material* material);

    // Draws material around camera: six faces for a six-pass shader, else one quad with pass
    // 0; nothing without a material. The device's matrices come back unchanged.
    static void RenderSkybox(Velta::Material* material, const Camera& camera);

protected:
    virtual ~Skybox() override {}

private:
    PPtr<Velta::Material> m_CustomSkybox;
};
