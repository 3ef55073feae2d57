// The skinned mesh renderer: its stored form, bone counts, quality, bad bones and bone weights.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/SkinMeshInfo.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SkinningQueue.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/FakeGLES.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// The same report covers two refusals below: a bone count that differs from the bind pose count,
// and a bone index past the last bone.
const char* const kMismatch = "Number of bind poses doesn't match number of bones in skinned mesh.";

// A strip of two quads along x (x = 0, 1, 2; y = 0, 1) with normals and texture coordinates.
// Vertices at x = 0 follow bone 0, at x = 2 bone 1, the middle ones both bones by halves (bone
// 0 first). Bone 0's bind pose is the identity, bone 1's moves x = 1 to the origin.
Mesh* MakeStrip(ObjectScope& objects, int boneCount = 2)
{
    Mesh* mesh = static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
    Vector3f positions[6], normals[6];
    Vector2f uv[6];
    BoneInfluence weights[6];
    for (int i = 0; i < 6; i++)
    {
        // Two vertices per column: i / 2 is the column and the low bit of i is y. Index 3 is
        // therefore (1, 1) and index 5 is (2, 1), the vertices the tests check most.
        const int column = i / 2;
        positions[i] = Vector3f((float)column, (float)(i & 1), 0);
        normals[i] = Vector3f(0, 0, 1);
        uv[i] = Vector2f(column * 0.5f, (float)(i & 1));
        weights[i].weight[0] = column == 1 ? 0.5f : 1.0f;
        weights[i].weight[1] = column == 1 ? 0.5f : 0.0f;
        // The first slot holds the bone that counts when only one bone per vertex is used. At x =
        // 2 that is bone 1 with weight 1; in the middle column the weights tie and bone 0 comes
        // first, so without blending (1, 1) stays where bone 0 leaves it.
        weights[i].boneIndex[0] = column == 2 ? 1 : 0;
        weights[i].boneIndex[1] = 1;
    }
    mesh->SetVertices(positions, 6);
    mesh->SetNormals(normals, 6);
    mesh->SetUV(0, uv, 6);
    // Vertices 2 and 3 belong to both quads, so the strip bends at its middle column without
    // tearing apart.
    const UInt16 triangles[12] = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    mesh->SetTriangles(triangles, 12, 0, kSetTrianglesUInt16Source);
    mesh->RecalculateBounds();
    EXPECT_TRUE(mesh->SetBoneWeights(weights, 6));
    std::vector<Matrix4x4f> poses((size_t)boneCount, Matrix4x4f::identity);
    // A one-bone strip has no second pose to write. Bones beyond the second keep the identity,
    // which matches their place at the origin in MakeRenderer.
    if (boneCount > 1)
        poses[1].SetTranslate(Vector3f(-1, 0, 0));
    mesh->SetBindPoses(poses.data(), poses.size());
    return mesh;
}

// The sine and cosine of 45 degrees, half the angle, as a quaternion needs. The turn takes (1, 0)
// to (0, 1) and (1, 1) to (-1, 1).
Quaternionf QuarterTurnAboutZ() { return Quaternionf(0, 0, 0.70710678f, 0.70710678f); }
}   // namespace

// Runs the renderer on a GLES device over a fake GL. Tests build a bound strip with MakeRenderer,
// move or misconfigure its bones, start a skinning pass or a draw, and read the result back with
// SkinnedPositions. The pose built here reproduces the mesh exactly, so a vertex that differs from
// MakeStrip's position was moved by the test.
class SkinnedMeshRendererTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        Renderer::PostInitializeClass();
        SkinnedMeshRenderer::PostInitializeClass();
        Velta::GameObject::InitializeMessageHandlers();
        // The caps are process-wide state, so they are reset before the device is made and again
        // in TearDown, which keeps one test's values from reaching the next.
        ResetGraphicsCaps();
        device = std::make_unique<GfxDeviceGLES>();
        SetGfxDevice(device.get());
        Renderer::UpdateAllRenderers();
    }
    // The order matters: the meshes scope is emptied while the device is still installed, because
    // its objects may own device buffers. The device is then taken out of the global slot before
    // it is destroyed, so the slot does not point at a dead device.
    void TearDown() override
    {
        // The settings come from the objects scope of the base fixture, so the slot is emptied
        // before the base tears down and cannot be left pointing at them.
        SetManagerInContext(kQualitySettingsSlot, nullptr);
        Renderer::UpdateAllRenderers();
        CameraTest::TearDown();
        meshes.reset();
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsCaps();
    }

    Transform* MakeTransform(const char* name, const Vector3f& position)
    {
        // The nullptr ends the variable list of component class names.
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        gameObjects.push_back(gameObject->GetInstanceID());
        Transform* transform = gameObject->QueryComponent<Transform>();
        transform->SetLocalPosition(position);
        return transform;
    }
    // The renderer with the strip and bones at their bind positions (bone 1 at x = 1).
    SkinnedMeshRenderer* MakeRenderer(int bones = 2, int meshBones = 2)
    {
        Velta::GameObject* gameObject = CreateGameObject("skinned", "Transform", "SkinnedMeshRenderer", nullptr);
        gameObjects.push_back(gameObject->GetInstanceID());
        SkinnedMeshRenderer* renderer =
            static_cast<SkinnedMeshRenderer*>(gameObject->GetComponentExactClass(SkinnedMeshRenderer::GetClassIDStatic()));
        // The bind pose count is chosen apart from the bone count, so a test can make the two
        // disagree.
        renderer->SetSharedMesh(PPtr<Mesh>(MakeStrip(*meshes, meshBones)));
        SkinnedMeshRenderer::BoneArray list;
        for (int i = 0; i < bones; i++)
        {
            // Bone 1 at x = 1 cancels its bind pose: a vertex at x = 2 goes to 1 in the bone's
            // space and back to 2. The other bones sit at the origin under identity poses. A
            // second call in the same test overwrites the entries of bone.
            bone[i] = MakeTransform("bone", Vector3f(i == 1 ? 1.0f : 0.0f, 0, 0));
            list.push_back(PPtr<Transform>(bone[i]));
        }
        renderer->SetBones(list);
        return renderer;
    }
    void SetBlendWeights(int blendWeights)
    {
        QualitySettings* quality = static_cast<QualitySettings*>(objects.Produce(QualitySettings::GetClassIDStatic()));
        quality->Reset();
        // Every level gets the value, so the result does not depend on which quality level is
        // current.
        for (QualitySettings::QualitySetting& level : quality->GetQualitySettingsForEditing())
            level.blendWeights = blendWeights;
        SetManagerInContext(kQualitySettingsSlot, quality);
    }
    // Positions as the renderer's vertex buffer holds them.
    static std::vector<Vector3f> SkinnedPositions(SkinnedMeshRenderer& renderer)
    {
        std::vector<Vector3f> out;
        VBO* buffer = renderer.GetSkinnedVBO();
        VertexBufferData mapped;
        // An empty result means there is no buffer yet or it could not be mapped, so callers check
        // for six entries before indexing.
        if (buffer == nullptr || !buffer->MapVertexStreams(mapped))
            return out;
        const UInt8* p = static_cast<const UInt8*>(mapped.channelData[kVertexChannelVertex]);
        for (int i = 0; i < 6; i++)
        {
            Vector3f v;
            // Positions lie one stride apart among the other vertex channels, so each is copied
            // out on its own instead of reading the memory as a packed array.
            std::memcpy(&v, p + (size_t)i * (size_t)mapped.stride, sizeof(v));
            out.push_back(v);
        }
        buffer->UnmapVertexStreams();
        return out;
    }
    // The tolerance absorbs the rounding of the quarter turn, whose quaternion is given to eight
    // decimals.
    static void ExpectPosition(const Vector3f& expected, const Vector3f& actual, const char* what)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
        EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
        EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
    }
    static ChannelAssigns PositionsOnly()
    {
        ChannelAssigns channels;
        channels.Bind(kVertexChannelVertex, kShaderChannelVertex);
        return channels;
    }

    // Declared before the device so that it outlives it on destruction.
    FakeGLES gl;
    std::unique_ptr<GfxDeviceGLES> device;
    std::unique_ptr<ObjectScope> meshes = std::make_unique<ObjectScope>();
    // Room for the largest case, 20 bones; MakeRenderer writes here without a bound check, so a
    // larger count needs a larger array.
    Transform* bone[20] = {};
};

TEST_F(SkinnedMeshRendererTest, TheStoredFormMatchesHandWrittenBytes)
{
    SkinnedMeshRenderer* renderer = MakeRenderer(1, 1);
    // With the mesh dropped, its reference is written as zeros and the expected bytes need no mesh
    // ID. The bone is kept, and its ID is formatted in below.
    renderer->SetSharedMesh(PPtr<Mesh>());
    renderer->SetQuality(2);
    renderer->SetUpdateWhenOffscreen(true);
    renderer->SetAABB(AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f)));
    const std::vector<UInt8> bytes = WriteObjectBytes(*renderer);
    // The skinned fields are the tail of the object: 4 for the quality, 4 for the aligned flag, 8
    // for the mesh, 4 + 8 for the one-bone list, 8 for the root, 24 for the box and 1 for the
    // dirty flag make 61. The base renderer's fields before them are not compared here.
    ASSERT_GE(bytes.size(), 61u);
    const std::vector<UInt8> fields(bytes.end() - 61, bytes.end());
    char boneID[32];
    // The ID is written low byte first. The top byte is shifted as unsigned, because a negative ID
    // would otherwise carry its sign into the printed digits.
    std::snprintf(boneID, sizeof(boneID), "%02X %02X %02X %02X", bone[0]->GetInstanceID() & 0xFF, (bone[0]->GetInstanceID() >> 8) & 0xFF,
                  (bone[0]->GetInstanceID() >> 16) & 0xFF, (UInt32)bone[0]->GetInstanceID() >> 24);
    const std::string expected = std::string("02 00 00 00"               // m_Quality
                                             "01 00 00 00"               // m_UpdateWhenOffscreen, aligned
                                             "00 00 00 00 00 00 00 00"   // m_Mesh
                                             "01 00 00 00 ") +
                                 boneID +   // m_Bones: one, unmapped (the ID)
                                 " 00 00 00 00"
                                 "00 00 00 00 00 00 00 00"               // m_RootBone
                                 "00 00 80 3F 00 00 00 40 00 00 40 40"   // m_AABB centre
                                 "00 00 00 3F 00 00 00 3F 00 00 00 3F"   // extent
                                 "00";                                   // m_DirtyAABB, no padding after
    EXPECT_EQ(fields, Hex(expected.c_str()));

    const TypeTree tree = ObjectTypeTree(*renderer);
    EXPECT_EQ(tree.m_Version, 2);
    const TypeTree* quality = FindTypeTreeNodeByPath(tree, "m_Quality");
    const TypeTree* update = FindTypeTreeNodeByPath(tree, "m_UpdateWhenOffscreen");
    const TypeTree* dirty = FindTypeTreeNodeByPath(tree, "m_DirtyAABB");
    ASSERT_TRUE(quality != nullptr && update != nullptr && dirty != nullptr);
    EXPECT_EQ(quality->m_MetaFlag, 2048u);
    // The align flag explains the three zero bytes after this bool. The dirty flag has none, so
    // the stored form ends right after its single byte.
    EXPECT_EQ(update->m_MetaFlag, 2048u | kAlignBytesFlag);
    EXPECT_EQ(dirty->m_MetaFlag, (UInt32)kHideInEditorMask);
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "m_Bones"), nullptr);

    // The renderer's own fields (no slots) then the skinned ones: quality 4, no flag, two empty
    // bones, a dirty box.
    const std::string stored = "00 00 00 00 00 00 00 00"   // m_GameObject
                               "01 01 01 FF"               // enabled, shadows, no lightmap
                               "00 00 80 3F 00 00 80 3F 00 00 00 00 00 00 00 00"
                               "00 00 00 00"               // no slots
                               "00 00 00 00"               // no subset indices
                               "00 00 00 00 00 00 00 00"   // m_StaticBatchRoot
                               "00 00 00 00"               // light probes
                               "00 00 00 00 00 00 00 00"   // m_LightProbeAnchor
                               "04 00 00 00 00 00 00 00"
                               "00 00 00 00 00 00 00 00"
                               "02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                               "00 00 00 00 00 00 00 00"
                               "00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3F 00 00 80 3F 00 00 80 3F"
                               "01";
    SkinnedMeshRenderer* loaded = static_cast<SkinnedMeshRenderer*>(meshes->Produce(SkinnedMeshRenderer::GetClassIDStatic()));
    // The count read must equal the whole input, so a field that is missing, added or padded
    // differently fails here before the values are looked at.
    ASSERT_EQ(ReadObjectBytes(*loaded, stored), Hex(stored.c_str()).size());
    EXPECT_EQ(loaded->GetQuality(), 4);
    EXPECT_FALSE(loaded->GetUpdateWhenOffscreen());
    EXPECT_EQ(loaded->GetBones().size(), 2u);
    EXPECT_EQ(loaded->GetAABB().m_Extent, Vector3f(1, 1, 1));
    EXPECT_TRUE(loaded->IsAABBDirty());

    // Older data's names.
    const RenamedFields& renamed = GetRenamedFields();
    auto mesh = renamed.find(std::make_pair(std::string("SkinnedMeshRenderer"), std::string("m_Mesh")));
    ASSERT_NE(mesh, renamed.end());
    // Entries are keyed by class and current field name; the set they hold lists the older names
    // still accepted for that field.
    EXPECT_EQ(mesh->second.count("m_LodMesh"), 1u);
    auto animation = renamed.find(std::make_pair(std::string("SkinnedMeshRenderer"), std::string("m_DisableAnimationWhenOffscreen")));
    ASSERT_NE(animation, renamed.end());
    EXPECT_EQ(animation->second.count("m_Animation"), 1u);
}

// Bone 1 turned a quarter about z: its column of the strip stands up around x = 1.
TEST_F(SkinnedMeshRendererTest, BonesPerVertexComeFromTheQualityOrTheRenderer)
{
    SkinnedMeshRenderer* renderer = MakeRenderer();
    bone[1]->SetLocalRotation(QuarterTurnAboutZ());
    // The frame pass works on the visible skin list, so the renderer has to join it before the
    // passes in the loop can skin it.
    renderer->RendererBecameVisible();
    ASSERT_TRUE(renderer->IsInVisibleSkinList());

    // A quality of 0 takes the bone count from blendWeights, and other values override it: 1 stays
    // unblended although the settings allow 4, while 4 and 2 blend although the settings allow 1.
    struct Case
    {
        int quality, blendWeights;
        bool blended;
    } cases[] = {{0, 2, true}, {0, 1, false}, {1, 4, false}, {4, 1, true}, {2, 1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "m_Quality " << c.quality << ", blendWeights " << c.blendWeights);
        SetBlendWeights(c.blendWeights);
        renderer->SetQuality(c.quality);
        // One renderer serves all the cases, so its cached transform state is marked stale each
        // time and GetWorldAABB below can refresh the transform type for the new quality.
        renderer->SetTransformDirty();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kFramePass);
        const std::vector<Vector3f> p = SkinnedPositions(*renderer);
        ASSERT_EQ(p.size(), 6u);
        ExpectPosition(Vector3f(0, 1, 0), p[1], "bone 0 alone");
        ExpectPosition(Vector3f(1, 1, 0), p[4], "bone 1 alone: (1, 0) about x = 1");
        // Worked through: the bind pose takes (2, 1) to (1, 1), the turn to (-1, 1), and the
        // bone's place at x = 1 to (0, 1).
        ExpectPosition(Vector3f(0, 1, 0), p[5], "bone 1 alone: (1, 1) about x = 1");
        // (1, 1) is (1, 1) under bone 0 and (0, 0) under bone 1.
        ExpectPosition(c.blended ? Vector3f(0.5f, 0.5f, 0) : Vector3f(1, 1, 0), p[3], "the middle");
        renderer->GetWorldAABB();
        // Blended matrices need not be rigid. Half identity plus half quarter turn shrinks x and y
        // to about 0.71 and leaves z at 1, so the renderer must report non-uniform scale, whereas
        // a single unscaled bone keeps lengths.
        EXPECT_EQ((renderer->GetTransformInfo().transformType & kNonUniformScaleTransform) != 0, c.blended);
    }
}

TEST_F(SkinnedMeshRendererTest, QualityThreeLeavesTheBufferAsItWas)
{
    SkinnedMeshRenderer* renderer = MakeRenderer();
    // A first pass with one bone per vertex fills the buffer with the rest pose, to have something
    // to compare with. The later turn would move vertex 5 from (2, 1) to (0, 1) if quality 3
    // skinned at all.
    renderer->SetQuality(1);
    renderer->RendererBecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kFramePass);
    const std::vector<Vector3f> before = SkinnedPositions(*renderer);
    bone[1]->SetLocalRotation(QuarterTurnAboutZ());
    renderer->SetQuality(3);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kFramePass);
    const std::vector<Vector3f> after = SkinnedPositions(*renderer);
    ASSERT_EQ(after.size(), 6u);
    for (int i = 0; i < 6; i++)
        ExpectPosition(before[i], after[i], "untouched");
}

TEST_F(SkinnedMeshRendererTest, BonesThatDisagreeWithTheBindPosesSkinNothingAtEveryPreparation)
{
    // In order: fewer bones than poses; equal counts but index 19 where 18 is the last; the same
    // index with 20 bones, just in range; and a negative index.
    struct Case
    {
        int bones, bindPoses, highestIndex;
        const char* report;
    } cases[] = {
        {19, 20, 1, kMismatch},
        {19, 19, 19, kMismatch},
        {20, 20, 19, nullptr},
        {2, 2, -1, "bone index below 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bones << " bones, " << c.bindPoses << " bind poses, index " << c.highestIndex);
        SkinnedMeshRenderer* renderer = MakeRenderer(c.bones, c.bindPoses);
        Mesh* mesh = renderer->GetCachedMesh();
        BoneInfluenceArray weights = mesh->GetSkin();
        // MakeStrip fills only slots 0 and 1, so this shows that the range check also looks at the
        // fourth slot. The mesh itself accepts the bad index; the refusal comes when the renderer
        // prepares the skin.
        weights[0].boneIndex[3] = c.highestIndex;
        ASSERT_TRUE(mesh->SetBoneWeights(weights.data(), weights.size()));
        std::unique_ptr<ExpectReport> expected;
        // Two reports, one from PrepareSkin and one from SkinImmediate, which prepares again. The
        // expectation lives to the end of the iteration, so it spans both calls, and the valid
        // case has none.
        if (c.report != nullptr)
            expected = std::make_unique<ExpectReport>(c.report, 2);
        SkinMeshInfo first, second;
        EXPECT_EQ(renderer->PrepareSkin(first, 0, 0), c.report == nullptr);
        EXPECT_EQ(renderer->SkinImmediate(0), c.report == nullptr);
        EXPECT_EQ(first.cachedPose != nullptr, c.report == nullptr) << "a refused record holds no matrices";
        // Release is called for refused records too, whose cachedPose is null.
        SkinMeshInfo::Release(first);
        // Each case has a new renderer, so a buffer found here can only come from this case's
        // SkinImmediate.
        EXPECT_EQ(renderer->GetSkinnedVBO() != nullptr, c.report == nullptr);
    }
}

TEST_F(SkinnedMeshRendererTest, AMeshWithoutBoneWeightsIsReportedAtEveryDraw)
{
    SkinnedMeshRenderer* renderer = MakeRenderer();
    Mesh* plain = static_cast<Mesh*>(meshes->Produce(Mesh::GetClassIDStatic()));
    Vector3f corner(0, 0, 0);
    // One vertex and no bone weights: a mesh that has geometry but cannot be skinned.
    plain->SetVertices(&corner, 1);
    renderer->SetSharedMesh(PPtr<Mesh>(plain));
    // One report for each of the two draws: the error is repeated, not reported once and then
    // silenced.
    ExpectReport expected("SkinnedMeshRenderer requires a mesh with skinning information.", 2);
    const ChannelAssigns channels = PositionsOnly();
    renderer->Render(0, channels);
    renderer->Render(0, channels);
    EXPECT_EQ(renderer->GetSkinnedVBO(), nullptr);
}

TEST_F(SkinnedMeshRendererTest, TheVisibleSkinListFollowsVisibilityEnablingAndActivation)
{
    SkinnedMeshRenderer* renderer = MakeRenderer();
    EXPECT_FALSE(renderer->IsInVisibleSkinList());
    renderer->RendererBecameVisible();
    EXPECT_TRUE(renderer->IsInVisibleSkinList());
    renderer->RendererBecameInvisible();
    EXPECT_FALSE(renderer->IsInVisibleSkinList());
    EXPECT_EQ(SkinnedMeshRenderer::GetVisibleSkinCount(), 0u);

    // Visible again after the frame pass: skinned at its draw.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kFramePass);
    renderer->RendererBecameVisible();
    // Becoming visible only lists the renderer; the buffer is created by the Render call that
    // follows.
    EXPECT_EQ(renderer->GetSkinnedVBO(), nullptr);
    renderer->Render(0, PositionsOnly());
    ASSERT_NE(renderer->GetSkinnedVBO(), nullptr);
    EXPECT_EQ(SkinnedPositions(*renderer)[5], Vector3f(2, 1, 0));

    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->IsInVisibleSkinList());
    // Enabling restores the list entry without another RendererBecameVisible call, so visibility
    // is remembered while the renderer is disabled.
    renderer->SetEnabled(true);
    EXPECT_TRUE(renderer->IsInVisibleSkinList());
    renderer->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(renderer->IsInVisibleSkinList());
}

TEST_F(SkinnedMeshRendererTest, OnlyRenderersWithARootOrOffscreenUpdatesReturnToTheUpdateList)
{
    SkinnedMeshRenderer* renderer = MakeRenderer();
    // With neither a root bone nor offscreen updates, the renderer drops out once its pending
    // update has run.
    Renderer::UpdateAllRenderers();
    EXPECT_FALSE(renderer->IsInUpdateList());
    renderer->SetRootBone(PPtr<Transform>(bone[0]));
    renderer->SetDirty(true);
    Renderer::UpdateAllRenderers();
    EXPECT_TRUE(renderer->IsInUpdateList());
    // The root is removed before the flag is set, so only the offscreen updates can keep the
    // renderer in the list this time.
    renderer->SetRootBone(PPtr<Transform>());
    renderer->SetUpdateWhenOffscreen(true);
    Renderer::UpdateAllRenderers();
    EXPECT_TRUE(renderer->IsInUpdateList());
}

TEST_F(SkinnedMeshRendererTest, AModifiedMeshRefillsTheBufferAtTheNextPreparation)
{
    SkinnedMeshRenderer* renderer = MakeRenderer();
    renderer->RendererBecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kFramePass);
    Mesh* mesh = renderer->GetCachedMesh();
    Vector2f uv[6];
    // The strip's first vertex starts with (0, 0), so these values can only be found in the buffer
    // if it was filled again.
    for (Vector2f& coordinate : uv)
        coordinate = Vector2f(0.25f, 0.75f);
    mesh->SetUV(0, uv, 6);   // sends "OnDidModifyMesh"
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kFramePass);
    VertexBufferData mapped;
    // Mapped here directly, since SkinnedPositions reads the position channel alone.
    ASSERT_TRUE(renderer->GetSkinnedVBO()->MapVertexStreams(mapped));
    Vector2f first;
    std::memcpy(&first, mapped.channelData[kVertexChannelTexCoord0], sizeof(first));
    renderer->GetSkinnedVBO()->UnmapVertexStreams();
    EXPECT_EQ(first, Vector2f(0.25f, 0.75f));
}

TEST_F(SkinnedMeshRendererTest, BoundsUnderAScaledRootDoubleWhileTheDrawMatrixHasNoScale)
{
    SkinnedMeshRenderer* renderer = MakeRenderer();
    Transform* root = MakeTransform("root", Vector3f(0, 0, 0));
    root->SetLocalScale(Vector3f(2, 2, 2));
    renderer->SetRootBone(PPtr<Transform>(root));
    // This call computes the box from the mesh and clears the dirty flag, so it has to come before
    // the checks on the stored box and the transform info.
    const AABB world = renderer->GetWorldAABB();
    EXPECT_FALSE(renderer->IsAABBDirty());
    // The strip covers (0..2, 0..1); in the root's space that is half of it.
    EXPECT_EQ(renderer->GetAABB().m_Extent, Vector3f(0.5f, 0.25f, 0));
    EXPECT_EQ(world.m_Center, Vector3f(1, 0.5f, 0));
    EXPECT_EQ(world.m_Extent, Vector3f(1, 0.5f, 0));
    // The root has no rotation or offset, so once its scale is left out the identity remains. The
    // scale still counts for the bounds, which go from extent 0.5 in the root's space to 1 in the
    // world.
    EXPECT_TRUE(CompareApproximately(renderer->GetTransformInfo().worldMatrix, Matrix4x4f::identity));

    // From the bones every frame: the turned bone's column stands up (to y = 1, back to x = 0).
    renderer->SetUpdateWhenOffscreen(true);
    bone[1]->SetLocalRotation(QuarterTurnAboutZ());
    renderer->SetTransformDirty();
    const AABB moving = renderer->GetWorldAABB();
    EXPECT_NEAR(moving.GetMin().x, 0.0f, 1e-5f);
    // The turn takes (2, 0) to (1, 1) and (2, 1) to (0, 1), so nothing reaches past x = 1. The box
    // stored earlier would still give 2 here.
    EXPECT_NEAR(moving.GetMax().x, 1.0f, 1e-5f);
    EXPECT_NEAR(moving.GetMax().y, 1.0f, 1e-5f);
}

namespace
{
// Stands in for a cloth and records what the renderer hands over. The invisible counter is both
// what GetInvisibilityCount returns and what the test reads.
struct RecordingCloth : SkinnedCloth
{
    int GetInvisibilityCount() const override { return invisible; }
    void RendererBecameVisible() override { visibleCalls++; }
    void RendererBecameInvisible() override { invisible++; }
    void SetSkinnedVertices(const void* positions, const void*, int stride, int count) override
    {
        // Cleared on each call, so received holds the latest hand-over and not a sum of several.
        received.clear();
        for (int i = 0; i < count; i++)
        {
            Vector3f p;
            std::memcpy(&p, static_cast<const UInt8*>(positions) + (size_t)i * (size_t)stride, sizeof(p));
            received.push_back(p);
        }
    }
    int invisible = 0, visibleCalls = 0;
    std::vector<Vector3f> received;
};
}   // namespace

// Without a cloth the physics step finds nothing; with one, its renderer leaves the frame pass,
// is skinned into its vertex copy for the cloth and the copy reaches the buffer afterwards.
TEST_F(SkinnedMeshRendererTest, TheClothPassSkinsOnlyRenderersWithACloth)
{
    SkinnedMeshRenderer* renderer = MakeRenderer();
    renderer->RendererBecameVisible();
    // The renderer is visible but has no cloth, so neither the cloth pass nor the upload may
    // create a buffer for it.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kClothPass);
    SkinnedMeshRenderer::UploadSkinnedVertexCopies();
    EXPECT_EQ(renderer->GetSkinnedVBO(), nullptr);

    RecordingCloth cloth;
    renderer->SetAttachedCloth(&cloth);
    bone[1]->SetLocalRotation(QuarterTurnAboutZ());
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kFramePass);
    EXPECT_EQ(renderer->GetSkinnedVBO(), nullptr) << "not in the frame pass";
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kClothPass);
    ASSERT_EQ(cloth.received.size(), 6u);
    ExpectPosition(Vector3f(0, 1, 0), cloth.received[5], "skinned for the cloth");
    // The cloth pass does create the buffer, but with the mesh's own positions: vertex 5 is still
    // at (2, 1) there while the cloth already has (0, 1). Only the upload brings the skinned copy
    // across.
    ExpectPosition(Vector3f(2, 1, 0), SkinnedPositions(*renderer)[5], "the buffer keeps the mesh");
    SkinnedMeshRenderer::UploadSkinnedVertexCopies();
    ExpectPosition(Vector3f(0, 1, 0), SkinnedPositions(*renderer)[5], "uploaded");

    renderer->RendererBecameInvisible();
    EXPECT_EQ(cloth.invisible, 1);
    renderer->RendererBecameVisible();
    // One call, although the renderer also became visible at the start: that was before the cloth
    // was attached, and attaching does not replay it.
    EXPECT_EQ(cloth.visibleCalls, 1);
    // The cloth is a local of this test and the renderer lives until TearDown, so it is detached
    // before it goes out of scope.
    renderer->SetAttachedCloth(nullptr);
}
