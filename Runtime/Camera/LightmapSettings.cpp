// The level's lightmaps: loaded, appended and turned into the texture IDs the render loop binds.
#include "Runtime/Camera/LightmapSettings.h"

#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

template<class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    // Pads after the bool, so whatever follows starts aligned.
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

void LightmapSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // The cache is not serialized, so it has to be built once m_Lightmaps has been read.
    RebuildTextureIDCache();
}

namespace {
TextureID TextureIDOf(const PPtr<Texture2D>& texture)
{
    Texture2D* resolved = texture.Get();
    return resolved != nullptr ? resolved->GetTextureID() : 0;
}
} // namespace

// Flattens the lightmaps to three IDs each, so lightmap i owns entries 3i to 3i + 2. A texture
// that does not resolve still pushes a 0; skipping it would shift all later lightmaps.
void LightmapSettings::RebuildTextureIDCache()
{
    m_TextureIDCache.clear();
    m_TextureIDCache.reserve(m_Lightmaps.size() * 3);
    for (const LightmapData& data : m_Lightmaps)
    {
        m_TextureIDCache.push_back(TextureIDOf(data.m_Lightmap));
        m_TextureIDCache.push_back(TextureIDOf(data.m_IndirectLightmap));
        m_TextureIDCache.push_back(TextureIDOf(data.m_ThirdLightmap));
    }
}

// Writes all three IDs in every case: index 1 reads entries 3, 4 and 5, while a negative index or
// one past the cache gives 0s.
void LightmapSettings::GetLightmapTextureIDs(int index, TextureID ids[3]) const
{
    const bool cached = index >= 0 && index < GetCacheCount();
    for (int i = 0; i < 3; ++i)
        ids[i] = cached ? m_TextureIDCache[(size_t)index * 3 + i] : 0;
}

// Does not apply kMaxLightmaps, so the count can already be past the limit when AppendLightmaps
// runs.
void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    RebuildTextureIDCache();
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    const int current = (int)m_Lightmaps.size();
    const int added = (int)lightmaps.size();
    int copied = added;
    if (current + added > kMaxLightmaps)
    {
        // Already past the limit copies nothing (never a negative count).
        copied = std::max(0, kMaxLightmaps - current);
        ErrorString(Format("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending "
                           "only %i lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps.",
                           added, (int)kMaxLightmaps, kMaxLightmaps - current));
    }
    // Grows by the full list even when fewer are copied, so added lightmap i keeps index current +
    // i. With 250 present and 10 added, 4 are copied, the size becomes 260 and entries 254 to 259
    // stay empty, with 0 as their cached IDs.
    m_Lightmaps.resize((size_t)(current + added));
    std::copy(lightmaps.begin(), lightmaps.begin() + copied, m_Lightmaps.begin() + current);
    RebuildTextureIDCache();
}

LightmapSettings* GetLightmapSettings()
{
    // Looked up on each call; no pointer is kept here.
    return ObjectCast<LightmapSettings>(GetManagerFromContext(kLightmapSettingsSlot));
}
