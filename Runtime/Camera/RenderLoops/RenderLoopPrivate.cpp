// The render loop of one camera. Visible renderers become one entry per material slot, split at
// queue 2500; only the fixed-function vertex-lit path exists, so the other paths only report
// (they are reduced to it by the camera, and the reports guard unexpected values). Between the
// two lists come the skybox and the image filters that run on opaque geometry. The replacement
// path is a separate, plain walk for the depth textures. Everything runs on the main thread,
// inside one camera's render.
#include "Runtime/Camera/RenderLoops/RenderLoopLocal.h"

#include <algorithm>
#include "External/tinctor/Library/IntShader.h"
#include "Runtime/Camera/ImageFilters.h"
#include "External/tinctor/Library/Pass.h"
#include "External/tinctor/Library/ShaderTags.h"
#include "External/tinctor/Library/SubShader.h"
#include "External/tinctor/Library/TexEnv.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Path values the camera passes to DoRenderLoop. Only the vertex path draws the renderer lists;
// the other two end in an error report for each list.
const int kRenderPathVertex = 0;
const int kRenderPathForward = 1;
const int kRenderPathPrePass = 2;
const int kLightmapsModeDirectional = 2;
// The highest light mode ShouldRenderPass accepts; a pass with a higher or a negative mode is not
// drawn.
const int kLastVertexLitLightMode = 3;

// Indices into the global keyword set. They stay -1 until RegisterRenderLoopKeywords has run, so
// registration has to come before the first SetupLightmaps.
struct RenderLoopKeywords
{
    int lightmapOff = -1;
    int lightmapOn = -1;
    int dirLightmapOff = -1;
    int dirLightmapOn = -1;
    int lodFade = -1;
};
RenderLoopKeywords g_Keywords;

bool IsLinear() { return GetActiveColorSpace() == 1; }

// The sort key of a node: view depth for orthographic cameras, else minus the squared distance.
float SortKey(const RenderLoop& loop, const VisibleNode& node)
{
    // The centre of the world box stands for the whole object. The perspective key grows toward
    // the camera: 3 units away gives -9, 5 units away gives -25. Squaring keeps the order and
    // saves the square root.
    const Vector3f c = node.worldAABB.m_Center;
    if (loop.sortOrthographic)
    {
        const Matrix4x4f& m = loop.viewMatrix;
        // Only the third row of the view matrix is applied, because the view-space z of the centre
        // is all the sort needs.
        return m.Get(2, 0) * c.x + m.Get(2, 1) * c.y + m.Get(2, 2) * c.z + m.Get(2, 3);
    }
    return -SqrMagnitude(c - loop.cameraPosition);
}

// Takes the camera's state for this render and empties both lists. It has to run first: SortKey
// reads the matrix, position and projection kind stored here, and the search for active lights
// reads the shadow culling data.
void PrepareLoop(RenderLoop& loop)
{
    Camera& camera = loop.camera;
    loop.viewMatrix = camera.GetWorldToCameraMatrix();
    loop.cameraPosition = camera.GetPosition();
    loop.sortOrthographic = camera.GetOrthographic();
    loop.opaqueObjects.resize_uninitialized(0);
    loop.transparentObjects.resize_uninitialized(0);
    SetupShadowCullData(camera, loop.cameraPosition, loop.shadowCullData);
}

// The replacement's subshader for a material: its first without a tag, else the one carrying
// the tag value of the material's own shader; -1 leaves the material out.
int ReplacementSubShader(const RenderLoop& loop, Velta::Material& material)
{
    // Index 0 exists here, because CollectObjects returns before asking when the replacement has
    // no subshaders.
    if (loop.replacementTag < 0)
        return 0;
    Shader* own = material.GetShader();
    Tinctor::IntShader* parsed = own != nullptr ? own->GetParsedShader() : nullptr;
    // A material whose shader is missing, unparsed or without the tag gives a negative value, and
    // its slot is then left out of both lists.
    const int value = parsed != nullptr ? parsed->GetTag(loop.replacementTag, false) : -1;
    return value < 0 ? -1 : loop.replacementShader->FindSubShaderWithTag(loop.replacementTag, value);
}

// The queue a replacement's subshader names with its own "Queue" tag, else the material's: a
// replacement may draw some of what it stands in for earlier than the materials would.
int ReplacementQueue(Shader* replacement, int subShader, Velta::Material& material)
{
    // The subshader's tags map a tag ID to a value ID, so the value is turned back into its name
    // before it is parsed as a queue. A missing tag or a name that does not parse falls through to
    // the material's own queue.
    Tinctor::IntShader* parsed = replacement->GetParsedShader();
    if (parsed != nullptr && subShader >= 0 && subShader < (int)parsed->GetSubShaders().size())
    {
        const std::map<int, int>& tags = parsed->GetSubShaders()[subShader]->GetTags();
        const auto queue = tags.find(GetShaderTagID("QUEUE"));
        int value = 0;
        // A value of 2400 here puts the slot into the opaque list even when the material's own
        // queue is 3000.
        if (queue != tags.end() && Tinctor::ParseRenderQueue(GetShaderTagName(queue->second), value))
            return value;
    }
    return material.GetActualRenderQueue();
}

// Makes one entry per material slot, so a renderer with three materials can land in both lists and
// be drawn at three different points of the frame.
void CollectObjects(RenderLoop& loop, const dynamic_array<VisibleNode>& nodes)
{
    Shader* replacement = loop.replacementShader;
    Tinctor::IntShader* parsedReplacement = replacement != nullptr ? replacement->GetParsedShader() : nullptr;
    // An unusable replacement leaves both lists empty instead of falling back to the materials'
    // own shaders. The skybox, image filters and Renderables still get their turn.
    if (replacement != nullptr && (parsedReplacement == nullptr || parsedReplacement->GetSubShaders().empty()))
        return;
    for (const VisibleNode& node : nodes)
    {
        if (node.renderer == nullptr)
            continue;
        BaseRenderer& renderer = *node.renderer;
        // The key is worked out once per renderer; its slots share it and are told apart later by
        // queue, material and pass.
        const float key = SortKey(loop, node);
        const int count = renderer.GetMaterialCount();
        for (int i = 0; i < count; ++i)
        {
            Velta::Material* material = renderer.GetMaterial(i);
            // An empty slot is drawn with the default material, so the geometry stays visible; the
            // slot is dropped only when there is no default either.
            if (material == nullptr)
                material = Velta::Material::GetDefaultMaterial();
            if (material == nullptr)
                continue;
            const int subShader = replacement != nullptr ? ReplacementSubShader(loop, *material) : -1;
            if (replacement != nullptr && subShader < 0)
                continue;
            RenderObjectData data;
            data.material = material;
            data.queue = (int16_t)(replacement != nullptr ? ReplacementQueue(replacement, subShader, *material) : material->GetActualRenderQueue());
            data.subsetIndex = (uint16_t)renderer.GetSubsetIndex(i);
            data.materialIndex = i;
            data.staticBatchIndex = renderer.GetStaticBatchIndex();
            // A larger fudge makes the object sort as if it were farther away. With key -9 and
            // fudge 10 it gets -19, which places it behind an object 4 units away at -16.
            data.distance = key - renderer.GetSortingFudge();
            // Points into the caller's node array, so that array must neither move nor shrink
            // until both lists have been drawn.
            data.visibleNode = &node;
            data.shader = replacement != nullptr ? replacement : material->GetShader();
            data.subShader = subShader;
            (data.queue <= RenderLoop::kOpaqueQueueLimit ? loop.opaqueObjects : loop.transparentObjects).push_back(data);
        }
    }
}

// Sets one built-in texture slot. A negative index means the parameter was not found, and the call
// then does nothing.
void SetBuiltinTexture(int index, TextureID texture)
{
    if (index < 0)
        return;
    if (Tinctor::TexEnv* env = GetGfxDevice().GetBuiltinParamValues().GetTexEnvParam(index))
        env->SetTexture(texture, kTexDim2D, nullptr, nullptr);
}

// Indices of the lightmap parameters, looked up by name. One that is not found keeps -1, and the
// code that sets values tests for that.
struct LightmapParamIndices
{
    int lightmap = -1, indirect = -1, third = -1, st = -1, matrix = -1;
    LightmapParamIndices()
    {
        FindBuiltinTexEnvParam("velta_Lightmap", lightmap);
        FindBuiltinTexEnvParam("velta_LightmapInd", indirect);
        FindBuiltinTexEnvParam("velta_LightmapThird", third);
        FindBuiltinVectorParam("velta_LightmapST", st);
        FindBuiltinMatrixParam("velta_LightmapMatrix", matrix);
    }
};
const LightmapParamIndices& LightmapParams()
{
    // Built on the first lightmapped draw and then reused, so the name look-ups do not recur for
    // every object.
    static const LightmapParamIndices indices;
    return indices;
}

// One material slot to draw with the replacement shader. The node pointer refers to the caller's
// array and is used only during the call that fills the list.
struct ReplacementEntry
{
    float viewZ;
    int subShader;
    Velta::Material* material;
    const VisibleNode* node;
    int slot;
};
}   // namespace

// --- Loop and lists ------------------------------------------------------------------------------

RenderLoop::RenderLoop(Camera& owner)
    : camera(owner), opaqueObjects(kMemRenderer), transparentObjects(kMemRenderer), vertexLit(new VertexLitRenderLoop(*this)),
      imageFilters(new ImageFilters())
{}

// The vertex-lit loop holds a reference to this object, so it is deleted in the body, while the
// members it refers to still exist.
RenderLoop::~RenderLoop()
{
    delete imageFilters;
    delete vertexLit;
}

// Camera state, active lights and lists come first, in that order; then the opaque list, the
// skybox, the image filters and the transparent list. Each draw reads its Renderable range from
// the loop, so the range is set just before it.
void DoRenderLoop(RenderLoop& loop, int path, const dynamic_array<VisibleNode>& nodes)
{
    PrepareLoop(loop);
    LightManager* lights = GetLightManagerPtr();
    // Without a light manager nothing is searched or released, and the vertex-lit loop gives each
    // object an empty light list.
    if (lights != nullptr)
        lights->FindActiveLights(&loop.shadowCullData, path == kRenderPathPrePass);
    CollectObjects(loop, nodes);
    const bool linear = IsLinear();
    GfxDeviceGLES& device = GetGfxDevice();

    // The two ranges meet without overlap: a Renderable with key 2500 belongs to the opaque draw
    // and one with 2501 to the transparent draw. The end is exclusive, so a key of 5000 or more is
    // drawn by neither.
    loop.queueRangeStart = 0;
    loop.queueRangeEnd = RenderLoop::kTransparentRangeStart;
    if (path == kRenderPathPrePass)
        ErrorString("Pre-pass rendering loop should never happen on this platform!");
    else if (path == kRenderPathForward)
        ErrorString("Forward rendering loop should never happen on this platform!");
    else if (path == kRenderPathVertex)
        loop.vertexLit->Draw(loop.opaqueObjects, true, linear);

    // sRGB conversion on write is on for the skybox in linear color space only, and off again
    // before the image filters run.
    device.SetSRGBWrite(linear);
    RenderSkyboxIfNeeded(loop.camera);
    device.SetSRGBWrite(false);
    RenderImageFilters(loop, loop.camera.GetTargetTexture(), true);

    loop.queueRangeStart = RenderLoop::kTransparentRangeStart;
    loop.queueRangeEnd = RenderLoop::kRenderableRangeEnd;
    if (path == kRenderPathVertex)
        loop.vertexLit->Draw(loop.transparentObjects, false, linear);
    else
        ErrorString("Forward rendering loop should never happen on this platform!");

    // Released last, because both list draws collect their objects' lights from the active set.
    if (lights != nullptr)
        lights->ReleaseActiveLights();
}

// --- Passes and lightmaps ------------------------------------------------------------------------

bool ShouldRenderPass(uint32_t qualityOptions, uint32_t passOptions, int lightMode, bool lightmapped, bool rgbmLightmaps)
{
    // Every option the pass requires must be enabled: a pass that needs bit 1 fails when the
    // quality options are 0, while a pass with no requirements is always let through to the light
    // mode test.
    if ((passOptions & qualityOptions) != passOptions || lightMode < 0 || lightMode > kLastVertexLitLightMode)
        return false;
    // Apart from the mode that always draws, exactly one kind of pass suits an object: not
    // lightmapped, plain lightmaps, or RGBM lightmaps. This keeps a shader that has a pass for
    // each from drawing the object more than once.
    switch (lightMode)
    {
        case Tinctor::kLightModeAlways: return true;
        case Tinctor::kLightModeVertex: return !lightmapped;
        case Tinctor::kLightModeVertexLM: return lightmapped && !rgbmLightmaps;
        default: return lightmapped && rgbmLightmaps;
    }
}

bool IsPassEnabledForQuality(int pass, Velta::Material& material)
{
    Shader* shader = material.GetShader();
    Tinctor::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    // A shader that is missing, unparsed or empty, or a pass index out of range, counts as
    // enabled, since there is no requirement to test.
    if (parsed == nullptr || parsed->GetSubShaders().empty())
        return true;
    // The index is looked up in the first subshader, whichever subshader a draw would pick.
    const Tinctor::SubShader& subShader = *parsed->GetSubShaders()[0];
    if (pass < 0 || pass >= subShader.GetPassCount())
        return true;
    // The low 16 bits of the word hold the required options; the light mode sits above them and is
    // masked off here.
    const uint32_t required = (uint32_t)subShader.GetPass(pass)->GetLightModeWord() & 0xFFFFu;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const uint32_t enabled =
        quality != nullptr && quality->GetCurrent().softVegetation ? (uint32_t)Tinctor::kPassRequiresSoftVegetation : 0u;
    return (required & enabled) == required;
}

// Sets the keywords as complementary pairs, one of each pair on and the other off, so nothing is
// left over from the object drawn before.
bool SetupLightmaps(const LightmapSettings* settings, int lightmapIndex, const Vector4f& tilingOffset, bool setMatrix)
{
    TextureID ids[3] = {0, 0, 0};
    if (settings != nullptr)
        settings->GetLightmapTextureIDs(lightmapIndex, ids);
    ShaderKeywordSet& keywords = GetGlobalShaderKeywords();
    // The first texture decides whether the object is lightmapped. Null settings leave it 0 and
    // return here, so settings is not null below this branch. The lightmap textures and values
    // keep what they had.
    if (ids[0] == 0)
    {
        keywords.Disable(g_Keywords.lightmapOn);
        keywords.Enable(g_Keywords.lightmapOff);
        keywords.Enable(g_Keywords.dirLightmapOff);
        keywords.Disable(g_Keywords.dirLightmapOn);
        return false;
    }
    keywords.Enable(g_Keywords.lightmapOn);
    keywords.Disable(g_Keywords.lightmapOff);
    const bool directional = settings->GetLightmapsMode() == kLightmapsModeDirectional;
    (directional ? keywords.Enable(g_Keywords.dirLightmapOn) : keywords.Disable(g_Keywords.dirLightmapOn));
    (directional ? keywords.Disable(g_Keywords.dirLightmapOff) : keywords.Enable(g_Keywords.dirLightmapOff));

    const LightmapParamIndices& params = LightmapParams();
    const TextureID fallback = GetDefaultTextureID(kTexDim2D);
    SetBuiltinTexture(params.lightmap, ids[0]);
    // The second and third lightmaps are optional. The default texture takes their place, so that
    // a texture of an earlier object does not stay bound.
    SetBuiltinTexture(params.indirect, ids[1] != 0 ? ids[1] : fallback);
    SetBuiltinTexture(params.third, ids[2] != 0 ? ids[2] : fallback);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    if (params.st >= 0)
        values.SetVectorParam(params.st, tilingOffset);
    if (setMatrix && params.matrix >= 0)
    {
        // The same scale and offset as a matrix: x and y on the diagonal, z and w in the last
        // column. With (0.5, 0.5, 0.25, 0) the coordinate (1, 1) becomes (0.75, 0.5).
        Matrix4x4f matrix = Matrix4x4f::identity;
        matrix.Get(0, 0) = tilingOffset.x;
        matrix.Get(1, 1) = tilingOffset.y;
        matrix.Get(0, 3) = tilingOffset.z;
        matrix.Get(1, 3) = tilingOffset.w;
        values.SetMatrixParam(params.matrix, matrix);
    }
    return true;
}

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix.GetPtr(), transformType);
}

void RegisterRenderLoopKeywords()
{
    g_Keywords.lightmapOff = GetKeywordIndex("LIGHTMAP_OFF");
    g_Keywords.lightmapOn = GetKeywordIndex("LIGHTMAP_ON");
    g_Keywords.dirLightmapOff = GetKeywordIndex("DIRLIGHTMAP_OFF");
    g_Keywords.dirLightmapOn = GetKeywordIndex("DIRLIGHTMAP_ON");
    g_Keywords.lodFade = GetKeywordIndex("ENABLE_LOD_FADE");
}

// --- The replacement path ------------------------------------------------------------------------

void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, Shader* shader, const char* tag)
{
    Tinctor::IntShader* replacement = shader != nullptr ? shader->GetParsedShader() : nullptr;
    // Checked up front because without a tag every entry uses subshader 0, which has to exist.
    if (replacement == nullptr || replacement->GetSubShaders().empty())
        return;
    const bool noTag = tag == nullptr || tag[0] == '\0';
    const int tagID = noTag ? -1 : GetShaderTagID(tag);
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    // With no current camera, depths and drawing both use world space as view space.
    const Matrix4x4f view = camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f::identity;

    // Temporary memory, gone when the call returns.
    dynamic_array<ReplacementEntry> entries(kMemRendererTemp);
    for (const VisibleNode& node : nodes)
    {
        if (node.renderer == nullptr)
            continue;
        const Vector3f c = node.worldAABB.m_Center;
        const float z = view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
        for (int i = 0; i < node.renderer->GetMaterialCount(); ++i)
        {
            Velta::Material* material = node.renderer->GetMaterial(i);
            if (material == nullptr)
                material = Velta::Material::GetDefaultMaterial();
            if (material == nullptr)
                continue;
            int subShader = 0;
            if (!noTag)
            {
                Shader* own = material->GetShader();
                Tinctor::IntShader* parsed = own != nullptr ? own->GetParsedShader() : nullptr;
                const int value = parsed != nullptr ? parsed->GetTag(tagID, false) : -1;
                // The material's shader lacks the tag, so this slot is not drawn; the renderer's
                // other slots are still tried.
                if (value < 0)
                    continue;
                subShader = shader->FindSubShaderWithTag(tagID, value);
                if (subShader < 0)
                    continue;
            }
            entries.push_back(ReplacementEntry{z, subShader, material, &node, i});
        }
    }
    // Grouping by subshader comes first, then higher view-space z. Entries equal in both come in
    // no fixed order, as std::sort is not stable.
    std::sort(entries.begin(), entries.end(), [](const ReplacementEntry& a, const ReplacementEntry& b) {
        return a.subShader != b.subShader ? a.subShader < b.subShader : a.viewZ > b.viewZ;
    });

    GfxDeviceGLES& device = GetGfxDevice();
    device.SetViewMatrix(view.GetPtr());
    for (const ReplacementEntry& entry : entries)
    {
        device.SetInverseScale(1.0f);
        const int passes = replacement->GetSubShaders()[(size_t)entry.subShader]->GetPassCount();
        for (int pass = 0; pass < passes; ++pass)
        {
            // The material supplies the values and the replacement shader the pass. A null result
            // means the pass could not be set, so the object skips it and goes on to the next one.
            const ChannelAssigns* channels = entry.material->SetPassWithShader(pass, shader, entry.subShader);
            if (channels == nullptr)
                continue;
            SetupObjectMatrix(entry.node->worldMatrix, entry.node->transformType);
            // The slot is translated to the renderer's subset here, as the two numbers need not be
            // equal.
            entry.node->renderer->Render(entry.node->renderer->GetSubsetIndex(entry.slot), *channels);
        }
    }
}
