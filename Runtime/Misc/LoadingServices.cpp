// The player's loading services: the parts the texture and LOD systems answer.
#include "Runtime/Misc/LoadingServices.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
    // The texture system and the LOD group manager answer their parts; the other services keep
    // their defaults until their subsystems install an implementation.
    class PlayerLoadingServices : public LoadingServicesInterface
    {
    public:
        void UploadTexturesLoadedInBackground() override { Texture2D::UploadTexturesLoadedInBackground(); }
        void SetAnisotropicMode(int mode) override { Texture::SetAnisotropicMode(mode); }
        void SetGlobalMipLimit(int limit, bool reloadTextures) override { Texture::SetGlobalMipLimit(limit, reloadTextures); }
        bool HasLODGroupManager() override { return true; }
        void SetLODBias(float bias) override { GetLODGroupManager().SetLODBias(bias); }
        void SetMaximumLODLevel(int level) override { GetLODGroupManager().SetMaximumLODLevel(level); }
    };
    PlayerLoadingServices g_DefaultLoadingServices;
    LoadingServicesInterface* g_LoadingServices = &g_DefaultLoadingServices;
}

LoadingServicesInterface& GetLoadingServicesInterface() { return *g_LoadingServices; }
void SetLoadingServicesInterface(LoadingServicesInterface* implementation)
{
    g_LoadingServices = implementation != nullptr ? implementation : &g_DefaultLoadingServices;
}
