// What the shader library asks of the runtime's textures: the runtime's side of
// External/tinctor/Library/EngineInterface.h (the device's is ShaderDeviceGLES.cpp, the grab
// pass's GrabPass.cpp).
#include "External/tinctor/Library/EngineInterface.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"

namespace Tinctor
{

TextureDescription DescribeTexture(const Texture& texture)
{
    TextureDescription description;
    description.id = texture.GetTextureID();
    description.dimension = texture.GetDimension();
    description.uvScaleX = texture.GetUVScaleX();
    description.uvScaleY = texture.GetUVScaleY();
    description.mipBias = texture.GetSettings().m_MipBias;
    description.texelSize =
        Vector4f(texture.GetTexelSizeX(), texture.GetTexelSizeY(), (float)texture.GetGLWidth(), (float)texture.GetGLHeight());
    return description;
}

void AddTextureUser(Texture& texture, ListNode<TexEnv>& node) { texture.AddTexEnvUser(node); }

uint32_t GetDefaultTextureID(int dimension) { return ::GetDefaultTextureID(dimension); }

bool AreRenderTexturesEnabled() { return RenderTexture::IsEnabled(); }

}   // namespace Tinctor
