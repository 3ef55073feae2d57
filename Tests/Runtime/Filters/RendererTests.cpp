// The Renderer: registration, subsets, scaled copies, mesh drawing and dynamic and static batches.
#include <gtest/gtest.h>
#include <memory>
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RendererPropertyOverrides.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Terrain/Tree.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/FakeGLES.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// The cast is unchecked; it holds because the handler is registered for the listener's class ID
// alone.
void RecordBecameVisible(Object* receiver, int, MessageData*)
{
    RecordMessage(*static_cast<MessageListener*>(receiver), "OnBecameVisible");
}
void RecordBecameInvisible(Object* receiver, int, MessageData*)
{
    RecordMessage(*static_cast<MessageListener*>(receiver), "OnBecameInvisible");
}

// Mesh renderers with their own message handlers while a test runs; the mesh tests of this
// executable record the mesh messages of class 23 instead, so those handlers come back after.
void InstallRendererHandlers()
{
    Renderer::PostInitializeClass();
    MeshRenderer::PostInitializeClass();
    MeshFilter::PostInitializeClass();
    Velta::GameObject::RegisterMessageHandler(MessageListener::kListenerClassID, kBecameVisible, &RecordBecameVisible, 0);
    Velta::GameObject::RegisterMessageHandler(MessageListener::kListenerClassID, kBecameInvisible, &RecordBecameInvisible, 0);
    // Called once all registrations are made, here and in the function below; a new registration
    // belongs above it.
    Velta::GameObject::InitializeMessageHandlers();
}
void RestoreMeshRecordingHandlers()
{
    // The same three mesh messages the mesh tests record, put back on the mesh renderer class so
    // that tests running later in this executable see them again.
    Velta::GameObject::RegisterMessageHandler(kMeshRendererClassID, kDidModifyMesh, &RecordMeshMessage, 0);
    Velta::GameObject::RegisterMessageHandler(kMeshRendererClassID, kDidModifyBounds, &RecordMeshMessage, 0);
    Velta::GameObject::RegisterMessageHandler(kMeshRendererClassID, kDidDelete, &RecordMeshMessage, 0);
    Velta::GameObject::InitializeMessageHandlers();
}

// A cube-like box mesh: 8 corners around the origin with half size 0.5, one submesh of 12
// triangles (or two submeshes of 6).
Mesh* MakeBoxMesh(ObjectScope& objects, bool twoSubmeshes = false)
{
    Mesh* mesh = static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
    Vector3f corners[8];
    // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 2 is
    // (-0.5, 0.5, -0.5), and the scaling tests read positions[2].y because of this.
    for (int i = 0; i < 8; i++)
        corners[i] = Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    mesh->SetVertices(corners, 8);
    // Six indices for each face, in the order -z, +z, -y, +y, -x, +x. The split at index 18
    // therefore falls between two faces, with three whole faces on either side.
    const UInt16 faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    if (twoSubmeshes)
    {
        // The count is raised first, so that submesh 1 exists when its triangles are set.
        mesh->SetSubMeshCount(2);
        mesh->SetTriangles(faces, 18, 0, kSetTrianglesUInt16Source);
        mesh->SetTriangles(faces + 18, 18, 1, kSetTrianglesUInt16Source);
    }
    else
        mesh->SetTriangles(faces, 36, 0, kSetTrianglesUInt16Source);
    // Runs last, once the vertices and all triangles are in place.
    mesh->RecalculateBounds();
    return mesh;
}
}   // namespace

// Runs the camera fixture with a GLES device over a fake GL and with the renderers' real message
// handlers. Tests make renderers through MakeMeshRenderer and meshes through Box; registration in
// the scene waits for Renderer::UpdateAllRenderers, which the tests call themselves. Teardown goes
// from users to owners: game objects, then meshes, then the device.
class RendererTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        InstallRendererHandlers();
        // The capabilities are reset and the two texture units set before the device is
        // constructed, so a test does not depend on values left by an earlier one.
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTexUnits = 2;
        device = std::make_unique<GfxDeviceGLES>();
        SetGfxDevice(device.get());
        // Empties the update list, so that a test starts without renderers queued before it.
        Renderer::UpdateAllRenderers();
    }
    void TearDown() override
    {
        // Drains what the test left queued while its renderers and the scene still exist.
        Renderer::UpdateAllRenderers();
        CameraTest::TearDown();
        Renderer::CleanupIdentityTransform();
        // The meshes go after the renderers that use them and before the device their vertex
        // buffers were made on.
        meshes.reset();
        // The global pointer is cleared before the device is freed, so it is never left dangling.
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsCaps();
        RestoreMeshRecordingHandlers();
    }

    // A mesh renderer on an active game object with a transform and a filter holding the mesh.
    MeshRenderer* MakeMeshRenderer(const char* name, Mesh* mesh = nullptr)
    {
        // The closing nullptr ends the variable argument list.
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        // The ID is recorded for teardown; an object made without this helper has to be added by
        // the test, as some below do.
        gameObjects.push_back(gameObject->GetInstanceID());
        // Without a mesh the filter stays empty, which is enough for tests of material slots or of
        // the stored form.
        if (mesh != nullptr)
            gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        return static_cast<MeshRenderer*>(gameObject->GetComponentExactClass(MeshRenderer::GetClassIDStatic()));
    }
    Mesh* Box(bool twoSubmeshes = false) { return MakeBoxMesh(*meshes, twoSubmeshes); }

    FakeGLES gl;
    std::unique_ptr<GfxDeviceGLES> device;
    // Created with the fixture rather than in SetUp, so derived fixtures can produce objects from
    // it too. The pointer lets TearDown end the scope while the device still exists.
    std::unique_ptr<ObjectScope> meshes = std::make_unique<ObjectScope>();
};

TEST_F(RendererTest, EnablingRegistersAtTheNextDrainAndDisablingAVisibleRendererLeavesAtOnce)
{
    MeshRenderer* renderer = MakeMeshRenderer("box", Box());
    MessageListener* listener = ListenTo(*renderer);
    listener->SetName("box");
    // Disabled and drained first, so the test starts outside the scene however the new object was
    // queued.
    renderer->SetEnabled(false);
    Renderer::UpdateAllRenderers();
    ASSERT_FALSE(renderer->IsInScene());

    renderer->SetEnabled(true);
    // Enabling only queues the renderer; the scene gets its node at the drain below.
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_TRUE(renderer->IsInUpdateList());
    Renderer::UpdateAllRenderers();
    ASSERT_TRUE(renderer->IsInScene());
    EXPECT_EQ(scene->GetNode(renderer->GetSceneHandle()).renderer, static_cast<BaseRenderer*>(renderer));

    // The same value again: no update, no message.
    renderer->SetEnabled(true);
    EXPECT_FALSE(renderer->IsInUpdateList());

    // Marks the renderer visible by hand, since no camera culls here. Only then does disabling
    // send OnBecameInvisible.
    renderer->RendererBecameVisible();
    // Drops the events so far, so the list compared below holds only what disabling sends.
    CameraEvents().clear();
    renderer->SetEnabled(false);
    // No drain lies between disabling and this check: the renderer removes itself instead of
    // waiting in the update list.
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_EQ(CameraEvents(), (std::vector<std::string>{"box:OnBecameInvisible"}));
    EXPECT_EQ(scene->GetNodeCount(), 0);
}

TEST_F(RendererTest, ALockedSceneRefusesTheRendererAndTheNextDrainRegistersIt)
{
    MeshRenderer* renderer = MakeMeshRenderer("box", Box());
    scene->LockForCulling(true);
    Renderer::UpdateAllRenderers();
    EXPECT_FALSE(renderer->IsInScene());
    // A refused renderer stays queued, which is what lets the drain after unlocking register it
    // without another call from outside.
    EXPECT_TRUE(renderer->IsInUpdateList());
    scene->LockForCulling(false);
    Renderer::UpdateAllRenderers();
    EXPECT_TRUE(renderer->IsInScene());
}

TEST_F(RendererTest, SubsetIndicesFollowTheMaterialCount)
{
    MeshRenderer* renderer = MakeMeshRenderer("box");
    renderer->SetMaterialCount(2);
    const UInt32 indices[2] = {3, 7};
    renderer->SetSubsetIndices(indices, 2);
    // Growing from 2 to 4 keeps the stored 3 and 7 and gives each new slot its own number, 2 and
    // 3.
    renderer->SetMaterialCount(4);
    EXPECT_EQ(std::vector<UInt32>(renderer->GetSubsetIndices().begin(), renderer->GetSubsetIndices().end()),
              (std::vector<UInt32>{3, 7, 2, 3}));
    // Shrinking cuts from the end, so the index of slot 0 is what remains.
    renderer->SetMaterialCount(1);
    EXPECT_EQ(std::vector<UInt32>(renderer->GetSubsetIndices().begin(), renderer->GetSubsetIndices().end()), (std::vector<UInt32>{3}));

    // Without stored indices a slot stands for the submesh of the same number, so slot 2 gives 2.
    MeshRenderer* plain = MakeMeshRenderer("plain");
    plain->SetMaterialCount(3);
    EXPECT_EQ(plain->GetSubsetIndex(2), 2);
    // An equal count leaves the bounds clean.
    plain->RefreshTransformInfoIfDirty();
    // The refresh just before cleared the flag, so a dirty flag seen now could come only from this
    // call.
    plain->SetMaterialCount(3);
    EXPECT_FALSE(plain->IsBoundsDirty());
}

TEST_F(RendererTest, UniformScaleKeepsTheMatrixAndNonUniformScaleDrawsAScaledCopy)
{
    Mesh* mesh = Box();
    MeshRenderer* renderer = MakeMeshRenderer("box", mesh);
    Transform& transform = *renderer->GetGameObject().QueryComponent<Transform>();

    transform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    renderer->RefreshTransformInfoIfDirty();
    // A uniform scale of 2 stays in the matrix, and invScale is 1 / 2 = 0.5. The original mesh can
    // be drawn as it is.
    EXPECT_FLOAT_EQ(renderer->GetTransformInfo().invScale, 0.5f);
    EXPECT_FLOAT_EQ(renderer->GetTransformInfo().worldMatrix.Get(0, 0), 2.0f);
    EXPECT_EQ(renderer->GetMeshUsedForRendering(), mesh);

    transform.SetLocalScale(Vector3f(1.0f, 2.0f, 1.0f));
    renderer->RefreshTransformInfoIfDirty();
    const TransformInfo& info = renderer->GetTransformInfo();
    // A non-uniform scale moves into the vertices instead. The matrix keeps no scale, so both
    // invScale and the y axis entry are 1, while the local box grows: y extent 0.5 x 2 = 1, x
    // extent 0.5 x 1 = 0.5.
    EXPECT_FLOAT_EQ(info.invScale, 1.0f);
    EXPECT_FLOAT_EQ(info.worldMatrix.Get(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(info.localAABB.m_Extent.y, 1.0f);
    EXPECT_FLOAT_EQ(info.localAABB.m_Extent.x, 0.5f);

    Mesh* scaled = renderer->GetMeshUsedForRendering();
    ASSERT_NE(scaled, mesh);
    Vector3f positions[8];
    scaled->GetVertices(positions);
    // Corner 2 has y = 0.5 in the source mesh; scaled by 2 it is 1.0 in the copy.
    EXPECT_FLOAT_EQ(positions[2].y, 1.0f);
    // Moving never rebuilds the copy; back to unit scale drops it.
    transform.SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(renderer->GetMeshUsedForRendering(), scaled);
    transform.SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(renderer->GetMeshUsedForRendering(), mesh);
    // The copy is released, not just left unused.
    EXPECT_EQ(renderer->GetScaledMeshData(), nullptr);
}

TEST_F(RendererTest, AScaledCopyDestroyedByOthersIsMadeAgain)
{
    Mesh* mesh = Box(false);
    MeshRenderer* renderer = MakeMeshRenderer("box", mesh);
    Transform& transform = *renderer->GetGameObject().QueryComponent<Transform>();
    transform.SetLocalScale(Vector3f(1.0f, 2.0f, 1.0f));
    // Asking for the mesh makes the copy; no refresh call is needed before it.
    Mesh* scaled = renderer->GetMeshUsedForRendering();
    ASSERT_NE(scaled, mesh);
    // The ID is taken while the copy is alive. IDs are compared below because a new mesh may get
    // the address of the destroyed one.
    const int32_t first = scaled->GetInstanceID();
    // A script can find the hidden copy and destroy it.
    DestroySingleObject(scaled);
    Mesh* again = renderer->GetMeshUsedForRendering();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, mesh);
    // A new ID shows that a second copy was made rather than the dead one handed out again.
    EXPECT_NE(again->GetInstanceID(), first);
    Vector3f positions[8];
    again->GetVertices(positions);
    EXPECT_FLOAT_EQ(positions[2].y, 1.0f);
    // Destroyed again, then the renderer goes: it finds no copy to destroy.
    DestroySingleObject(again);
}

TEST_F(RendererTest, StaticallyBatchedBoundsComeFromTheSlotsSubmeshes)
{
    Mesh* mesh = Box(true);
    MeshRenderer* renderer = MakeMeshRenderer("box", mesh);
    renderer->SetMaterialCount(1);
    const UInt32 indices[1] = {1};
    // One slot holding submesh 1: the bounds have to come from that submesh, not from the slot's
    // own number 0.
    renderer->SetSubsetIndices(indices, 1);
    renderer->RefreshTransformInfoIfDirty();
    const AABB& submesh1 = mesh->GetSubMesh(1).localAABB;
    EXPECT_EQ(renderer->GetTransformInfo().localAABB.m_Center, submesh1.m_Center);
    EXPECT_EQ(renderer->GetTransformInfo().localAABB.m_Extent, submesh1.m_Extent);
    // Once subset indices are set, the static batch index is the instance ID of the shared mesh,
    // so renderers of one combined mesh have the same value.
    EXPECT_EQ(renderer->GetStaticBatchIndex(), mesh->GetInstanceID());
}

TEST_F(RendererTest, ARendererAddedAfterItsFilterDrawsTheFiltersMeshAtOnce)
{
    Mesh* mesh = Box();
    Velta::GameObject* gameObject = CreateGameObject("late", "Transform", "MeshFilter", nullptr);
    gameObjects.push_back(gameObject->GetInstanceID());
    // No renderer exists yet, so nothing can tell it about this mesh; it has to fetch the mesh
    // itself when it is added.
    gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    std::string error;
    AddComponent(*gameObject, MeshRenderer::GetClassIDStatic(), nullptr, &error);
    MeshRenderer* renderer = static_cast<MeshRenderer*>(gameObject->GetComponentExactClass(MeshRenderer::GetClassIDStatic()));
    ASSERT_NE(renderer, nullptr);
    // Checked right after adding, with no drain or refresh in between.
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);

    const RenamedFields& renamed = GetRenamedFields();
    // The table is keyed by class and current field name and holds the old names, so data stored
    // as m_LodMesh still loads into m_Mesh.
    auto found = renamed.find(std::make_pair(std::string("MeshFilter"), std::string("m_Mesh")));
    ASSERT_NE(found, renamed.end());
    EXPECT_EQ(found->second.count("m_LodMesh"), 1u);
}

TEST_F(RendererTest, TheStoredFormMatchesHandWrittenBytes)
{
    MeshRenderer* renderer = MakeMeshRenderer("box");
    renderer->SetMaterialCount(2);
    const std::vector<UInt8> bytes = WriteObjectBytes(*renderer);
    // Eight bytes for the game object reference and 64 for the renderer: 4 + 16 + 12 + 8 + 4 + 8 +
    // 4 + 8, in the order of the rows below.
    ASSERT_EQ(bytes.size(), 8u + 64u);
    // The leading eight bytes are cut off because this renderer has a real game object, whose
    // reference is not a fixed value.
    const std::vector<UInt8> fields(bytes.end() - 64, bytes.end());
    EXPECT_EQ(fields, Hex("01 01 01 FF"                                       // enabled, shadows cast, received, no lightmap
                          "00 00 80 3F 00 00 80 3F 00 00 00 00 00 00 00 00"   // m_LightmapTilingOffset
                          "02 00 00 00 00 00 00 00 00 00 00 00"               // m_Materials: 2
                          "00 00 00 00 00 00 00 00"                           //   second slot
                          "00 00 00 00"                                       // m_SubsetIndices: none
                          "00 00 00 00 00 00 00 00"                           // m_StaticBatchRoot
                          "00 00 00 00"                                       // m_UseLightProbes, padding
                          "00 00 00 00 00 00 00 00"));                        // m_LightProbeAnchor

    // Each field differs from its default where it can, so a value that was not read shows. One
    // material slot fewer (-8) and one subset index more (+4) make this form 68 bytes instead of
    // 72.
    const std::string stored = "00 00 00 00 00 00 00 00"   // m_GameObject
                               "00 00 01 05"               // disabled, no cast, received, lightmap 5
                               "00 00 00 3F 00 00 00 3F 00 00 80 3F 00 00 00 00"
                               "01 00 00 00 00 00 00 00 00 00 00 00"   // one empty slot
                               "01 00 00 00 04 00 00 00"               // subset index 4
                               "00 00 00 00 00 00 00 00"
                               "01 00 00 00"                // light probes
                               "00 00 00 00 00 00 00 00";   // m_LightProbeAnchor
    MeshRenderer* loaded = static_cast<MeshRenderer*>(meshes->Produce(MeshRenderer::GetClassIDStatic()));
    // The reader has to consume all 68 bytes; a wrong element size or missing padding would end
    // elsewhere.
    ASSERT_EQ(ReadObjectBytes(*loaded, stored), Hex(stored.c_str()).size());
    EXPECT_FALSE(loaded->GetEnabled());
    EXPECT_FALSE(loaded->GetCastShadows());
    EXPECT_EQ(loaded->GetLightmapIndex(), 5);
    EXPECT_EQ(loaded->GetLightmapTilingOffset().x, 0.5f);
    EXPECT_EQ(loaded->GetMaterialCount(), 1);
    // The index 4 is kept although there is only one material slot: it names a submesh and is not
    // limited by the slot count.
    EXPECT_EQ(loaded->GetSubsetIndex(0), 4);
    EXPECT_TRUE(loaded->GetUseLightProbes());
}

class MeshDrawingTest : public RendererTest
{};

TEST_F(MeshDrawingTest, TheFirstUploadDropsTangentsAndAddsTheChannelsAsked)
{
    Mesh* mesh = Box();
    Vector4f tangents[8];
    Vector2f uv[8];
    for (int i = 0; i < 8; i++)
    {
        // The tangents are there only to be dropped: the upload below does not ask for them.
        tangents[i] = Vector4f(1, 0, 0, 1);
        // Each vertex gets its own u, so the copied set can be checked by vertex: number 5 has (5,
        // 0.5).
        uv[i] = Vector2f((float)i, 0.5f);
    }
    mesh->SetTangents(tangents, 8);
    mesh->SetUV(0, uv, 8);
    UInt32 missing = 0;
    // The mesh has neither colours nor a second texture coordinate. Both are filled in for the
    // upload, white for the colours and a copy of the first set for the coordinates, so nothing is
    // reported missing.
    ASSERT_NE(mesh->GetSharedVBO(kVertexChannelMaskVertex | kVertexChannelMaskColor | kVertexChannelMaskTexCoord1, missing), nullptr);
    EXPECT_EQ(missing, 0u);
    EXPECT_FALSE(mesh->HasChannel(kVertexChannelTangent));
    ColorRGBA32 colors[8];
    mesh->GetColors32(colors);
    EXPECT_EQ(colors[3], ColorRGBA32(255, 255, 255, 255));
    Vector2f uv1[8];
    mesh->GetUV(1, uv1);
    EXPECT_EQ(uv1[5], uv[5]);

    // No normals: reported from the stored mask, without a new upload.
    const UInt32 channels = mesh->GetChannelsInVBO();
    ASSERT_NE(mesh->GetSharedVBO(kVertexChannelMaskNormal, missing), nullptr);
    EXPECT_EQ(missing, (UInt32)kVertexChannelMaskNormal);
    // Counted after the first request for normals, so the equal count below shows that repeating
    // it makes no GL call at all.
    const size_t calls = gl.calls.size();
    ASSERT_NE(mesh->GetSharedVBO(kVertexChannelMaskNormal, missing), nullptr);
    EXPECT_EQ(missing, (UInt32)kVertexChannelMaskNormal);
    EXPECT_EQ(gl.calls.size(), calls);
    // The mask also records a channel that was asked for but not found. That is what lets the
    // repeated request be answered without an upload.
    EXPECT_EQ(mesh->GetChannelsInVBO(), channels | kVertexChannelMaskNormal);

    // A mesh without vertices has nothing to upload and gives null.
    Mesh* empty = static_cast<Mesh*>(meshes->Produce(Mesh::GetClassIDStatic()));
    EXPECT_EQ(empty->GetSharedVBO(kVertexChannelMaskVertex, missing), nullptr);
}

TEST_F(MeshDrawingTest, TwoBoneWeightsAreNormalisedAndBoneBoxesSkipUnknownBones)
{
    Mesh* mesh = Box();
    BoneInfluence weights[8];
    // Only the first two weights survive in the two-bone form, and they are rescaled to add up to
    // 1: 0.6 / 0.8 = 0.75 and 0.2 / 0.8 = 0.25.
    weights[0].weight[0] = 0.6f;
    weights[0].weight[1] = 0.2f;
    weights[0].weight[2] = 0.2f;
    weights[0].boneIndex[2] = 9;   // weight > 0, but no such bind pose
    weights[1].boneIndex[3] = 6;   // weight 0, still counted as the highest index
    ASSERT_TRUE(mesh->SetBoneWeights(weights, 8));
    Matrix4x4f pose = Matrix4x4f::identity;
    // One bind pose, so 0 is the only valid bone index.
    mesh->SetBindPoses(&pose, 1);
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluences(2));
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    // Both first weights zero: the first bone takes all.
    EXPECT_EQ(two[1].weight[0], 1.0f);
    EXPECT_EQ(two[1].weight[1], 0.0f);
    // The 9 of vertex 0 wins over the 6 of vertex 1, although neither bone has a bind pose.
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 9);
    // Three bones per vertex is not a supported form, so the result is null.
    EXPECT_EQ(mesh->GetSkinInfluences(3), nullptr);
    // One box for each bind pose: the influence on bone 9 adds none and must not write past the
    // end.
    ASSERT_EQ(mesh->GetCachedBonesAABB().size(), 1u);
}

TEST_F(MeshDrawingTest, ATwoSubmeshMeshUnderThreeSlotsDrawsTheLastSubmeshTwice)
{
    Mesh* mesh = Box(true);
    // Index 2 is past the end and is clamped to the last submesh, 1. Addresses are compared, so it
    // must be the same entry and not an equal copy.
    EXPECT_EQ(&GetSubMeshClamped(*mesh, 2), &mesh->GetSubMesh(1));
    EXPECT_EQ(&GetSubMeshClamped(*mesh, 0), &mesh->GetSubMesh(0));
    // 0x2B is 0010 1011 in binary, which has four bits set.
    EXPECT_EQ(CountBits(0x2Bu), 4);
}

TEST_F(RendererTest, ATreeLeavesOnlyAZeroWindOnItsRenderer)
{
    MeshRenderer* renderer = MakeMeshRenderer("tree", Box());
    std::string error;
    Tree* tree = static_cast<Tree*>(AddComponent(renderer->GetGameObject(), Tree::GetClassIDStatic(), nullptr, &error));
    ASSERT_NE(tree, nullptr);
    const float other[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    // An unrelated property is set first, so that the single entry found below proves the tree
    // replaced the whole set instead of adding to it.
    renderer->GetOrCreatePropertyOverrides().AddVector(FastPropertyName("_Other"), other);
    tree->OnWillRenderObject();
    const RendererPropertyOverrides& overrides = *renderer->GetPropertyOverrides();
    ASSERT_EQ(overrides.GetEntries().size(), 1u);
    EXPECT_EQ(overrides.GetEntries()[0].name.index, FastPropertyName("_Wind").index);
    EXPECT_EQ(std::vector<float>(overrides.GetValues().begin(), overrides.GetValues().end()), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(tree->GetSupportedMessages(), 16u);

    // Without a mesh renderer nothing happens.
    Velta::GameObject* bare = CreateGameObject("bare", "Transform", "Tree", nullptr);
    // This object is made without the fixture's helper, so its ID is recorded here for teardown.
    gameObjects.push_back(bare->GetInstanceID());
    bare->QueryComponent<Tree>()->OnWillRenderObject();
}

namespace
{
// A cube of 24 vertices with positions, normals and one texture coordinate (3 channels, 72 per
// cube), or a larger mesh of the same channels.
Mesh* MakeUVMesh(ObjectScope& objects, UInt32 vertexCount)
{
    Mesh* mesh = static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
    std::vector<Vector3f> positions(vertexCount), normals(vertexCount, Vector3f(0, 0, 1));
    std::vector<Vector2f> uv(vertexCount);
    for (UInt32 i = 0; i < vertexCount; i++)
        positions[i] = Vector3f((float)(i % 5), (float)(i / 5), 0.0f);
    mesh->SetVertices(positions.data(), vertexCount);
    mesh->SetNormals(normals.data(), vertexCount);
    mesh->SetUV(0, uv.data(), vertexCount);
    std::vector<UInt16> indices;
    // Triangles share no vertices. With 301 vertices the loop ends at 297 to 299, and the extra
    // triangle 298, 299, 300 below reaches the last one. The count has to be at least 3, and its
    // indices have to fit 16 bits.
    for (UInt32 i = 0; i + 2 < vertexCount; i += 3)
        indices.insert(indices.end(), {(UInt16)i, (UInt16)(i + 1), (UInt16)(i + 2)});
    // The submesh's vertex range must reach the last vertex.
    if (vertexCount % 3 != 0)
        indices.insert(indices.end(), {(UInt16)(vertexCount - 3), (UInt16)(vertexCount - 2), (UInt16)(vertexCount - 1)});
    mesh->SetTriangles(indices.data(), (UInt32)indices.size(), 0, kSetTrianglesUInt16Source);
    return mesh;
}
}   // namespace

// Calls MeshRenderer::RenderMultiple directly on hand-made entries and counts the draw calls the
// device reports. Batching depends on the build settings in the context and on the three channels
// bound here, which are the ones MakeUVMesh fills.
class RenderMultipleTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        settings = static_cast<BuildSettings*>(meshes->Produce(BuildSettings::GetClassIDStatic()));
        settings->enableDynamicBatching = true;
        // The settings have to be in the context before a test draws, since the tests switch
        // dynamic batching through this object.
        SetManagerInContext(kBuildSettingsSlot, settings);
        assigns.Bind(kVertexChannelVertex, kShaderChannelVertex);
        assigns.Bind(kVertexChannelNormal, kShaderChannelNormal);
        assigns.Bind(kVertexChannelTexCoord0, kShaderChannelTexCoord0);
    }
    void TearDown() override
    {
        // The batching data is released while the device still exists; the base TearDown frees it.
        StaticBatching::Cleanup();
        // The settings belong to the mesh scope, which the base TearDown ends, so the slot is
        // cleared first.
        SetManagerInContext(kBuildSettingsSlot, nullptr);
        RendererTest::TearDown();
    }
    // The draw calls of one RenderMultiple over one entry per renderer (slot subsets as given).
    int DrawCalls(const std::vector<MeshRenderer*>& renderers, const std::vector<int>& subsets = {})
    {
        std::vector<BatchInstance> entries;
        for (size_t i = 0; i < renderers.size(); i++)
        {
            BatchInstance entry;
            // Each entry gets its own position along x, so merging has to cope with differing
            // matrices.
            entry.matrix.SetTranslate(Vector3f((float)i, 0.0f, 0.0f));
            entry.renderer = renderers[i];
            // Entries beyond the end of the subset list use submesh 0.
            entry.subsetIndex = i < subsets.size() ? subsets[i] : 0;
            entry.transformKind = 0;
            entries.push_back(entry);
        }
        // Restarts the counters, so the number returned covers this one RenderMultiple.
        device->BeginFrameStats();
        MeshRenderer::RenderMultiple(entries.data(), entries.size(), assigns);
        return device->GetFrameStats().calls;
    }
    BuildSettings* settings = nullptr;
    ChannelAssigns assigns;
};

TEST_F(RenderMultipleTest, SmallMeshesMergeIntoOneDynamicBatchUnlessSwitchedOffOrTooLarge)
{
    // 24 vertices x 3 channels = 72 for each cube, small enough to merge.
    Mesh* cube = MakeUVMesh(*meshes, 24);
    std::vector<MeshRenderer*> cubes;
    for (int i = 0; i < 10; i++)
        cubes.push_back(MakeMeshRenderer("cube", cube));
    EXPECT_EQ(DrawCalls(cubes), 1);
    settings->enableDynamicBatching = false;
    // With the setting off the same ten entries take one call each, so the single call above came
    // from dynamic batching.
    EXPECT_EQ(DrawCalls(cubes), 10);
    // Switched on again, so that only the size can keep the large meshes apart below.
    settings->enableDynamicBatching = true;

    Mesh* large = MakeUVMesh(*meshes, 301);   // 903 vertex-channels
    EXPECT_EQ(DrawCalls({MakeMeshRenderer("a", large), MakeMeshRenderer("b", large)}), 2);
}

TEST_F(RenderMultipleTest, StaticallyBatchedRenderersOfOneCombinedMeshDrawAsOneBatch)
{
    Mesh* combined = Box(true);
    MeshRenderer* first = MakeMeshRenderer("first", combined);
    MeshRenderer* second = MakeMeshRenderer("second", combined);
    const UInt32 zero = 0, one = 1;
    first->SetMaterialCount(1);
    first->SetSubsetIndices(&zero, 1);
    second->SetMaterialCount(1);
    second->SetSubsetIndices(&one, 1);
    // Checks the setup: an index of 0 would mean that the renderer is in no static batch, and the
    // counts below would show nothing.
    ASSERT_NE(first->GetStaticBatchIndex(), 0);
    assigns.Unbind(kShaderChannelTexCoord0);
    // Each entry names the submesh its renderer holds, 0 for the first and 1 for the second. Both
    // share one mesh and one batch index, so a single call covers them.
    EXPECT_EQ(DrawCalls({first, second}, {0, 1}), 1);
    // A renderer outside the static batch is drawn on its own.
    EXPECT_EQ(DrawCalls({first, MakeMeshRenderer("plain", combined)}, {0, 0}), 2);
}
