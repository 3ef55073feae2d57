#pragma once
// A runtime pass: its render state, texture stages, programs and tags.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "External/tinctor/Library/ChannelAssigns.h"
#include "External/tinctor/Library/PassState.h"
#include "External/tinctor/Library/TexEnv.h"

struct TextureCombinersGLES;

namespace Tinctor
{

class PropertySheet;

enum PassKind
{
    kPassNormal = 0,
    kPassGrab = 2
};

// Light modes of a pass's LIGHTMODE tag, by index of their names.
enum LightMode
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrePassBase,
    kLightModePrePassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeCount
};

enum
{
    kLightModeShift = 16,
    kPassRequiresSoftVegetation = 1
};

typedef std::map<int, int> PassTagMap;

// One pass of a runtime subshader. A normal pass sets its render state and
// texture stages on the device; a grab pass copies what has been drawn so far
// into a temporary render texture and publishes it as a global texture that
// later passes project onto the screen. Shared between subshaders (fallback
// copies, UsePass) by a plain reference count. Main thread only.
class Pass
{
public:
    explicit Pass(int kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    // The last release destroys the pass.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // The light mode from the tags (and the state's lighting when there is no
    // LIGHTMODE tag); also sets the light-mode word. An unknown value is
    // reported and counts as ALWAYS.
    int ParseTags();
    int GetLightMode() const { return m_LightModeWord >> kLightModeShift; }
    int GetLightModeWord() const { return m_LightModeWord; }

    // Whether the device can draw the pass; makes its combiner set on the
    // first positive answer and keeps it.
    bool CanRun(const PropertySheet* sheet);
    // The mesh channels the pass needs, completing its channel bindings first.
    int GetChannelMask(const PropertySheet* sheet);
    // Sets the pass on the device; the channel bindings to draw with, null for
    // a grab pass.
    const ChannelAssigns* ApplyPass(const PropertySheet* sheet);
    // The whole render state in its fixed order; returns 0.
    static int ApplyRenderState(const PassState& state, const PropertySheet* sheet);

    void GetStageTextureInfo(int stage, const PropertySheet* sheet, int& dimension, int& texGen) const;
    // The environment to bind for the stage; a stage's matrix property is
    // written into it.
    TexEnv* GetStageTexEnv(int stage, const PropertySheet* sheet) const;

    PassState& GetState() { return m_State; }
    const PassState& GetState() const { return m_State; }
    ChannelAssigns& GetChannels() { return m_Channels; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    int GetFlags() const { return m_Flags; }
    void AddFlags(int flags) { m_Flags |= flags; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    int GetKind() const { return m_Kind; }
    std::vector<TextureStage>& GetStages() { return m_Stages; }
    const std::vector<TextureStage>& GetStages() const { return m_Stages; }
    const TextureCombinersGLES* GetCombiners() const { return m_Combiners; }
    PassTagMap& GetTags() { return m_Tags; }
    const PassTagMap& GetTags() const { return m_Tags; }
    int GetGrabTextureName() const { return m_GrabTextureName; }
    void SetGrabTextureName(int nameIndex) { m_GrabTextureName = nameIndex; }

private:
    ~Pass();
    void CompleteChannels(const PropertySheet* sheet);
    const ChannelAssigns* ApplyGrabPass();

    PassState m_State;
    ChannelAssigns m_Channels;
    int m_Flags = 0;
    std::string m_Name;
    int m_Kind;
    std::vector<TextureStage> m_Stages;
    TextureCombinersGLES* m_Combiners = nullptr;
    int m_RefCount = 1;
    int m_LightModeWord = 0;
    PassTagMap m_Tags;
    int m_GrabTextureName = -1;
};

// The grab textures are the runtime's (Runtime/Shaders/GrabPass.cpp). The render loop gives a
// camera's grab textures back to the temporary texture manager after the camera has rendered.
void ReleaseGrabPassTextures();
// A level change discarded every temporary texture: forget them unreturned.
void ResetGrabPassTextures();

// Installs the device's answers for texture stages (combiner words, stage
// checks, bindings, constant colours) as this language keeps them.
void InstallTextureStageServices();

}   // namespace Tinctor
