#pragma once
// The level's lightmaps and light probes reference (manager slot 21).
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializeTraits.h"

// One lightmap: its two serialized textures and a third that is only carried
// along by appending.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    PPtr<Texture2D> m_ThirdLightmap; // never serialized

    DECLARE_SERIALIZE(LightmapData)
};

template<class TransferFunction> void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
}

// The level's light probes object, named by its instance ID (the class is not
// built yet).
struct LightProbesReference
{
    static const char* GetClassStringStatic() { return "LightProbes"; }
    int32_t m_InstanceID = 0;
    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t id) { m_InstanceID = id; }
};
template<> struct SerializeTraits<LightProbesReference> : PPtrSerializeTraits<LightProbesReference, LightProbesReference> {};

// The level's lightmaps (manager slot 21) and the texture IDs the render loop
// binds for a renderer's lightmap index, rebuilt after loading and appending.
// Main thread.
class LightmapSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager, 157)
public:
    enum { kMaxLightmaps = 254 };

    LightmapSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()

    virtual void AwakeAfterLoad(int mode) override;

    // The three texture IDs of lightmap index; 0s past the cache.
    void GetLightmapTextureIDs(int index, TextureID ids[3]) const;
    // Appends at most kMaxLightmaps - count entries (reported when the list is
    // longer); the array grows by the whole list, the rest empty.
    void AppendLightmaps(const std::vector<LightmapData>& lightmaps);

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetCacheCount() const { return (int)(m_TextureIDCache.size() / 3); }

protected:
    virtual ~LightmapSettings() override {}
    void RebuildTextureIDCache();

    std::vector<TextureID> m_TextureIDCache;
    LightProbesReference m_LightProbes;
    std::vector<LightmapData> m_Lightmaps;
    int m_LightmapsMode = 1;
    int m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
};

// The manager in slot 21; null when none.
LightmapSettings* GetLightmapSettings();
