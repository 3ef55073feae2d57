// The Scene's visibility data against bytes written by hand, and culling with occlusion.
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <map>
#include "Kits/Occlusion/Occlusion.h"
#include "Runtime/Filters/Renderer.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"

namespace
{
void PutWord(std::vector<UInt8>& out, UInt32 value)
{
    for (int i = 0; i < 4; i++)
        out.push_back((UInt8)(value >> (8 * i)));
}

// The Scene's four fields: the data bytes, query mode 1, the renderer table (in-memory pairs:
// instance ID, 0) and no portals.
std::vector<UInt8> SceneFieldBytes(const std::vector<UInt8>& data, const std::vector<SInt32>& renderers, const std::vector<SInt32>& portals = {})
{
    std::vector<UInt8> bytes;
    PutWord(bytes, (UInt32)data.size());
    bytes.insert(bytes.end(), data.begin(), data.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    PutWord(bytes, 1);
    PutWord(bytes, (UInt32)renderers.size());
    for (SInt32 id : renderers)
    {
        PutWord(bytes, (UInt32)id);
        PutWord(bytes, 0);
    }
    PutWord(bytes, (UInt32)portals.size());
    for (SInt32 id : portals)
    {
        PutWord(bytes, (UInt32)id);
        PutWord(bytes, 0);
    }
    return bytes;
}

// The renderer components of the table, each standing for a test renderer's node.
class FakePVSRenderers : public ScenePVSRendererInterface
{
public:
    SceneHandle GetSceneHandle(Renderer& renderer) override
    {
        auto found = nodes.find(&renderer);
        return found != nodes.end() ? found->second->handle : kInvalidSceneHandle;
    }
    std::map<Renderer*, TestRenderer*> nodes;
};

bool CollectName(void* context, const SceneNode& node, const AABB&)
{
    static_cast<std::vector<std::string>*>(context)->push_back(static_cast<TestRenderer*>(node.renderer)->GetName());
    return true;
}

class SceneVisibilityTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        SetScenePVSRendererInterface(&fakes);
    }
    void TearDown() override
    {
        SetScenePVSRendererInterface(nullptr);
        CameraTest::TearDown();
    }
    Renderer* ComponentFor(TestRenderer* renderer)
    {
        Renderer* component = static_cast<Renderer*>(objects.Produce(23));
        fakes.nodes[component] = renderer;
        return component;
    }
    // Everything in front of z = 0 passes the frustum.
    static CullingParameters View(bool occlusion, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        CullingParameters parameters;
        parameters.planes[0] = Plane(0.0f, 0.0f, 1.0f, 0.0f);
        parameters.planeCount = 1;
        parameters.layerMask = ~0u;
        parameters.useOcclusionCulling = occlusion;
        parameters.position = position;
        return parameters;
    }
    std::vector<std::string> Cull(CullingParameters parameters)
    {
        std::vector<std::string> names;
        scene->CullScene(parameters, &CollectName, &names);
        return names;
    }
    std::vector<std::string> Nodes() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < scene->GetNodeCount(); i++)
            names.push_back(scene->GetNode(i).renderer != nullptr ? static_cast<TestRenderer*>(scene->GetNode(i).renderer)->GetName()
                                                                  : "-");
        return names;
    }

    FakePVSRenderers fakes;
};

// Three data objects (user indices 0, 1 and 5: the last names no table entry); one cell around
// the origin that sees object 0 and the volume (-5,-5,0)..(5,5,15).
std::vector<UInt8> ThreeObjectData()
{
    Occlusion::Cell cell;
    cell.bounds = {{-1, -1, -1}, {1, 1, 1}};
    cell.visibleVolume = {{-5, -5, 0}, {5, 5, 15}};
    cell.objects = {0};
    cell.gates = {Occlusion::kNoGate};
    return Occlusion::WriteVisibilityData({0, 1, 5}, {}, {cell});
}
} // namespace

TEST_F(SceneVisibilityTest, TheFourFieldsMatchHandWrittenBytesAndTheKitsBytesGoBackUnchanged)
{
    // Kit data: two objects, one gate, one cell seeing object 1 and object 0 behind the gate.
    const std::vector<UInt8> bytes = Hex("64000000 |"
                                         "564f4343 01000000 02000000 01000000 01000000 00000000 01000000 02000000"
                                         "00000000 00000000 00000000 0000803f 0000803f 0000803f"
                                         "000080bf 000080bf 000080bf 00000040 00000040 00000040"
                                         "02000000 01000000 ffffffff 00000000 00000000 |"
                                         "01000000 | 01000000 07000000 00000000 | 00000000");
    EXPECT_EQ(ReadObjectBytes(*scene, bytes), bytes.size());
    EXPECT_TRUE(scene->HasVisibilityData());
    EXPECT_EQ(WriteObjectBytes(*scene), bytes);

    const TypeTree tree = ObjectTypeTree(*scene);
    const std::vector<const TypeTree*> fields = ChildrenOf(tree);
    ASSERT_EQ(fields.size(), 4u);
    const char* const names[] = {"m_PVSData", "m_QueryMode", "m_PVSObjectsArray", "m_PVSPortalsArray"};
    for (size_t i = 0; i < 4; i++)
        EXPECT_EQ(fields[i]->m_Name, names[i]);
    EXPECT_EQ(fields[0]->m_MetaFlag & 0x4000u, 0x4000u) << "aligned after the bytes";
}

TEST_F(SceneVisibilityTest, RefusedOrNoDataMeansFrustumCullingOnly)
{
    MakeRenderer("front", Vector3f(0.0f, 0.0f, 10.0f));
    MakeRenderer("behind", Vector3f(0.0f, 0.0f, -10.0f));
    std::vector<UInt8> refused = ThreeObjectData();
    refused[0] ^= 0xff;
    for (const std::vector<UInt8>& data : {refused, std::vector<UInt8>{}})
    {
        ReadObjectBytes(*scene, SceneFieldBytes(data, {}));
        EXPECT_FALSE(scene->HasVisibilityData());
        scene->AwakeAfterLoad(0);
        scene->PrepareForCamera();
        EXPECT_EQ(scene->GetOcclusionQuery(), nullptr);
        EXPECT_EQ(Cull(View(true)), (std::vector<std::string>{"front"}));
        EXPECT_EQ(WriteObjectBytes(*scene), SceneFieldBytes({}, {}));
    }
}

TEST_F(SceneVisibilityTest, TheRebuildPutsDataObjectsFirstAndTheOcclusionPathCullsTheRest)
{
    TestRenderer* a = MakeRenderer("a", Vector3f(1.0f, 0.0f, 10.0f));
    TestRenderer* b = MakeRenderer("b", Vector3f(20.0f, 0.0f, 10.0f));
    TestRenderer* c = MakeRenderer("c", Vector3f(0.0f, 0.0f, 10.0f));
    // Object 0 is c, object 1 is a, object 2 resolves to nothing.
    ReadObjectBytes(*scene, SceneFieldBytes(ThreeObjectData(), {ComponentFor(c)->GetInstanceID(), ComponentFor(a)->GetInstanceID()}));
    ASSERT_TRUE(scene->HasVisibilityData());
    scene->AwakeAfterLoad(0);
    scene->PrepareForCamera();
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"c", "a", "-", "b"}));
    EXPECT_EQ(c->handle, 0);
    EXPECT_EQ(a->handle, 1);
    EXPECT_EQ(b->handle, 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(scene->GetNode(i).pvsHandle, i);
    EXPECT_EQ(scene->GetNode(3).pvsHandle, -1);
    ASSERT_NE(scene->GetOcclusionQuery(), nullptr);
    EXPECT_EQ(scene->GetGateStates(), nullptr) << "no gates";

    // From inside the cell: object 0 from the query; b lies outside the seen volume.
    EXPECT_EQ(Cull(View(true)), (std::vector<std::string>{"c"}));
    EXPECT_EQ(Cull(View(false)), (std::vector<std::string>{"c", "a", "b"})) << "a view without occlusion";

    // a leaves: its data slot stays empty. Back again it gets a node after the data objects
    // and passes the box test against the occlusion buffer.
    a->RemoveFrom(*scene);
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"c", "-", "-", "b"}));
    a->AddTo(*scene);
    EXPECT_EQ(a->handle, 4);
    EXPECT_EQ(Cull(View(true)), (std::vector<std::string>{"c", "a"}));
    // Outside every cell the kit knows nothing: every data object and no box hidden.
    EXPECT_EQ(Cull(View(true, Vector3f(50.0f, 0.0f, 0.0f))), (std::vector<std::string>{"c", "b", "a"}));
}

// Without the table's stand-ins the renderer components answer for themselves: each data object
// is the node of the component it names, so a renderer the cell cannot see is culled.
TEST_F(SceneVisibilityTest, ARendererComponentTheDataNamesIsItsOwnNode)
{
    SetScenePVSRendererInterface(nullptr);
    TestRenderer* a = MakeRenderer("a", Vector3f(1.0f, 0.0f, 10.0f));
    TestRenderer* c = MakeRenderer("c", Vector3f(0.0f, 0.0f, 10.0f));
    Renderer* forC = static_cast<Renderer*>(objects.Produce(23));
    Renderer* forA = static_cast<Renderer*>(objects.Produce(23));
    forC->SetSceneHandle(c->handle);
    forA->SetSceneHandle(a->handle);
    ReadObjectBytes(*scene, SceneFieldBytes(ThreeObjectData(), {forC->GetInstanceID(), forA->GetInstanceID()}));
    scene->AwakeAfterLoad(0);
    scene->PrepareForCamera();
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"c", "a", "-"}));
    EXPECT_EQ(Cull(View(true)), (std::vector<std::string>{"c"})) << "a is hidden from the cell";
    // The components stood in for the test renderers' nodes only.
    forC->SetSceneHandle(-1);
    forA->SetSceneHandle(-1);
}

TEST_F(SceneVisibilityTest, UnderOcclusionTheOtherNodesStillPassTheFrustum)
{
    TestRenderer* a = MakeRenderer("a", Vector3f(1.0f, 0.0f, 10.0f));
    TestRenderer* c = MakeRenderer("c", Vector3f(0.0f, 0.0f, 10.0f));
    MakeRenderer("behind", Vector3f(0.0f, 0.0f, -10.0f));
    ReadObjectBytes(*scene, SceneFieldBytes(ThreeObjectData(), {ComponentFor(c)->GetInstanceID(), ComponentFor(a)->GetInstanceID()}));
    scene->AwakeAfterLoad(0);
    scene->PrepareForCamera();
    ASSERT_NE(scene->GetOcclusionQuery(), nullptr);
    // Outside every cell the kit hides no box, but a node behind the camera is still culled.
    EXPECT_EQ(Cull(View(true, Vector3f(50.0f, 0.0f, 0.0f))), (std::vector<std::string>{"c", "a"}));
}

TEST_F(SceneVisibilityTest, PlanesAfterTheSixthBecomeExtraClipPlanes)
{
    ReadObjectBytes(*scene, SceneFieldBytes(ThreeObjectData(), {}));
    scene->AwakeAfterLoad(0);
    scene->PrepareForCamera();
    ASSERT_NE(scene->GetOcclusionQuery(), nullptr);
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"-", "-", "-"})) << "unresolved renderers give empty nodes";
    CullingParameters parameters = View(true, Vector3f(0.5f, 0.0f, 0.0f));
    for (int i = 0; i < 8; i++)
        parameters.planes[i] = Plane(0.0f, 0.0f, 1.0f, (float)i);
    parameters.planeCount = 8;
    EXPECT_EQ(Cull(parameters), (std::vector<std::string>{}));
    const Occlusion::Camera& camera = scene->GetOcclusionQuery()->GetLastCamera();
    ASSERT_EQ(camera.extraClipPlaneCount, 2);
    EXPECT_EQ(camera.extraClipPlanes[0][3], 6.0f);
    EXPECT_EQ(camera.extraClipPlanes[1][3], 7.0f);
    EXPECT_EQ(camera.extraClipPlanes[1][2], 1.0f);
    EXPECT_EQ(camera.position[0], 0.5f);
    EXPECT_EQ(camera.projection, 0);
}

TEST_F(SceneVisibilityTest, UnresolvedPortalsLeaveTheirGatesClosed)
{
    TestRenderer* behind = MakeRenderer("behind", Vector3f(0.0f, 0.0f, 10.0f));
    Occlusion::Cell cell;
    cell.bounds = {{-1, -1, -1}, {1, 1, 1}};
    cell.visibleVolume = {{-5, -5, 0}, {5, 5, 15}};
    cell.objects = {0};
    cell.gates = {0};
    // The gate's user index is the renderer table's length (1) plus portal entry 0.
    ReadObjectBytes(*scene, SceneFieldBytes(Occlusion::WriteVisibilityData({0}, {1}, {cell}), {ComponentFor(behind)->GetInstanceID()},
                                            {12345}));
    scene->AwakeAfterLoad(0);
    scene->PrepareForCamera();
    ASSERT_NE(scene->GetGateStates(), nullptr);
    EXPECT_EQ(scene->GetGateStates()[0], 0u);
    EXPECT_EQ(Cull(View(true)), (std::vector<std::string>{})) << "behind a closed gate";
}
