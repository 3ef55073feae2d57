// The player's screenshot services and the live textures.
#include <gtest/gtest.h>
#include <algorithm>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"

// The player's screenshot services see the live textures: a super-sized capture lowers their
// mip bias and the anisotropy limits, and puts both back.
TEST(PlayerScreenshotServices, ReachTheLiveTexturesAndTheAnisotropyLimits)
{
    EnsureEngineClassesInitialized();
    ProducedObjects objects;
    Texture2D* texture = objects.Produce<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGB24, 1, 1));
    ScreenshotServices& services = GetPlayerScreenshotServices();

    std::vector<int> textures;
    services.GetTextures(textures);
    EXPECT_NE(std::find(textures.begin(), textures.end(), texture->GetInstanceID()), textures.end());
    EXPECT_TRUE(services.IsTextureAlive(texture->GetInstanceID()));
    EXPECT_TRUE(services.TextureHasMipMaps(texture->GetInstanceID()));
    services.SetTextureMipMapBias(texture->GetInstanceID(), -1.5f);
    EXPECT_EQ(services.GetTextureMipMapBias(texture->GetInstanceID()), -1.5f);
    EXPECT_EQ(texture->GetSettings().m_MipBias, -1.5f);

    services.SetAnisoLimits(4, 8);
    int minimum = 0, maximum = 0;
    GLTextureSettings::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 4);
    EXPECT_EQ(maximum, 8);
    services.SetAnisoLimits(1, 16);

    const int id = texture->GetInstanceID();
    objects.Destroy(texture);
    EXPECT_FALSE(services.IsTextureAlive(id));
}
