// The Camera: its stored form against bytes written by hand, loading and reset, validity, the
// viewport, projections and the view.
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// The Behaviour part (no game object, enabled, aligned) and the version-2 fields of a fresh
// camera, with the former "is ortho graphic" byte padded to four.
const char* const kDefaultCameraBytes = "00 00 00 00 00 00 00 00 | 01 00 00 00"             // m_GameObject, m_Enabled + alignment
                                        "01 00 00 00"                                       // m_ClearFlags: skybox
                                        "c5 c4 44 3e 9b 9a 9a 3e f3 f2 f2 3e a1 a0 a0 3c"   // m_BackGroundColor (49, 77, 121, 5) / 255
                                        "00 00 00 00 00 00 00 00 00 00 80 3f 00 00 80 3f"   // m_NormalizedViewPortRect (0, 0, 1, 1)
                                        "9a 99 99 3e | 00 00 7a 44 | 00 00 70 42"           // near 0.3, far 1000, field of view 60
                                        "00 00 00 00"                                       // orthographic false + alignment
                                        "00 00 c8 42 | 00 00 00 00"                         // orthographic size 100, m_Depth 0
                                        "ff ff ff ff | ff ff ff ff"                         // m_CullingMask, m_RenderingPath -1
                                        "00 00 00 00 00 00 00 00"                           // m_TargetTexture: none
                                        "00";                                               // m_HDR, nothing after it

// A camera in the data format with the fields a test changes spliced in.
std::string CameraBytes(const char* clearFlags, const char* nearFar, const char* orthographic, const char* renderingPath)
{
    // The pieces must follow the stored field order, because nothing in the data names a field.
    // nearFar holds two floats; the other three arguments are four bytes each, and for
    // orthographic that is the flag byte plus three bytes of alignment. The closing 01 is m_HDR,
    // so cameras read from this data ask for HDR, unlike a fresh one.
    return std::string("00 00 00 00 00 00 00 00 01 00 00 00 ") + clearFlags +
           " c5 c4 44 3e 9b 9a 9a 3e f3 f2 f2 3e a1 a0 a0 3c 00 00 00 00 00 00 00 00 00 00 80 3f 00 00 80 3f " + nearFar + " 00 00 70 42 " +
           orthographic + " 00 00 c8 42 00 00 00 00 ff ff ff ff " + renderingPath + " 00 00 00 00 00 00 00 00 01";
}

// The camera has no game object, and so no Transform. That is enough for stored fields, validity
// and consistency; tests that need a position use MakeCamera instead.
Camera* FreshCamera(ObjectScope& objects)
{
    Camera* camera = static_cast<Camera*>(objects.Produce(Camera::GetClassIDStatic()));
    // Reset gives the fields the defaults that kDefaultCameraBytes spells out.
    camera->Reset();
    return camera;
}
}

TEST_F(CameraTest, AFreshCameraWritesTheHandWrittenDefaults)
{
    Camera* camera = FreshCamera(objects);
    // Comparing the whole byte string also catches an added, missing or reordered field, which the
    // getter checks below would not.
    EXPECT_EQ(Hex(kDefaultCameraBytes), WriteObjectBytes(*camera));
    EXPECT_EQ(1u, camera->GetClearFlags());
    EXPECT_EQ(ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f), camera->GetBackgroundColor());
    // The raw getter returns the stored -1. GetRenderingPath resolves the stored value instead, as
    // the clamping test below shows.
    EXPECT_EQ(-1, camera->GetRenderingPathRaw());
}

// Each case reads a full byte string, lets CheckConsistency repair it, then looks at the getters.
// A perspective near plane of 0 is raised to 0.01. Far has to stay at least 0.01 beyond near: with
// near 0.3 a far of 0.005 becomes 0.31, and with an orthographic near of 0 it becomes 0.01. The
// path bytes f9 ff ff ff are -7, which is brought up to -1.
TEST_F(CameraTest, ReadingTheDataClampsTheClipPlanesAndTheRenderingPath)
{
    struct Case
    {
        const char* nearFar;
        const char* orthographic;
        const char* pathBytes;
        float nearPlane, farPlane;
        int rawPath, path;
    };
    const Case cases[] = {
        {"00 00 00 00 00 00 7a 44", "00 00 00 00", "01 00 00 00", 0.01f, 1000.0f, 1, 0},   // near 0, forward path
        {"9a 99 99 3e 0a d7 a3 3b", "00 00 00 00", "02 00 00 00", 0.3f, 0.31f, 2, 0},      // far 0.005, deferred
        {"00 00 00 00 0a d7 a3 3b", "01 00 00 00", "f9 ff ff ff", 0.0f, 0.01f, -1, 0},     // orthographic near 0 stays
    };
    for (const Case& c : cases)
    {
        Camera* camera = FreshCamera(objects);
        const std::string bytes = CameraBytes("01 00 00 00", c.nearFar, c.orthographic, c.pathBytes);
        // The read has to consume exactly as many bytes as were supplied; a field of the wrong
        // size or a missing alignment step would show here before any value is compared.
        EXPECT_EQ(Hex(bytes.c_str()).size(), ReadObjectBytes(*camera, bytes));
        camera->CheckConsistency();
        EXPECT_FLOAT_EQ(c.nearPlane, camera->GetNearClipPlane()) << c.nearFar;
        EXPECT_FLOAT_EQ(c.farPlane, camera->GetFarClipPlane()) << c.nearFar;
        EXPECT_EQ(c.rawPath, camera->GetRenderingPathRaw());
        // The stored path survives in the raw getter, while the resolved path is 0 for 1, 2 and -1
        // alike.
        EXPECT_EQ(c.path, camera->GetRenderingPath()) << "only the vertex-lit path exists";
        EXPECT_TRUE(camera->GetHDR());
    }
}

TEST_F(CameraTest, LegacyClearFlagsConvertWhenTheCameraWakes)
{
    // The bytes are little-endian, so the old values are 0x100, 0x4000 and 0x4100. The third case
    // fixes the priority: with both bits set, 0x4000 wins and gives 2, not 3. Zero becomes 4, 5
    // becomes 1, and 2 is already a current value and stays.
    const std::pair<const char*, UInt32> cases[] = {
        {"00 01 00 00", 3}, {"00 40 00 00", 2}, {"00 41 00 00", 2}, {"00 00 00 00", 4}, {"05 00 00 00", 1}, {"02 00 00 00", 2},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are global, so the old value is kept and put back after the loop; otherwise
    // later tests would run on a device without this format. The loop uses only EXPECT checks,
    // which do not return early, so the restoring line is reached when one fails.
    const bool hadHDR = caps.supportsRenderTextureFormat[2];
    caps.supportsRenderTextureFormat[2] = false;
    for (const auto& [flags, expected] : cases)
    {
        Camera* camera = FreshCamera(objects);
        ReadObjectBytes(*camera, CameraBytes(flags, "9a 99 99 3e 00 00 7a 44", "00 00 00 00", "00 00 00 00"));
        // The data asks for HDR, which this device's render textures cannot hold.
        ExpectReport hdr("HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.");
        // The flags are checked only after this call, since waking is the step that converts them.
        // The HDR report comes from the same call, so the expectation has to be in place before
        // it.
        camera->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
        EXPECT_EQ(expected, camera->GetClearFlags()) << flags;
    }
    caps.supportsRenderTextureFormat[2] = hadHDR;
}

// The tree must list the fields in the order of the hand-written bytes. The indices used further
// down are positions in this list, so inserting a field shifts them: 2 is m_ClearFlags, 7 the
// field of view, 8 orthographic and 14 m_HDR.
TEST_F(CameraTest, TheTypeTreeNamesTheFieldsOfVersionTwo)
{
    TypeTree tree = ObjectTypeTree(*FreshCamera(objects));
    EXPECT_EQ(2, tree.m_Version);
    std::vector<std::string> names, types;
    std::vector<UInt32> flags;
    for (const TypeTree& child : tree.m_Children)
    {
        names.push_back(child.m_Name);
        types.push_back(child.m_Type);
        flags.push_back(child.m_MetaFlag);
    }
    EXPECT_EQ((Events{"m_GameObject", "m_Enabled", "m_ClearFlags", "m_BackGroundColor", "m_NormalizedViewPortRect", "near clip plane",
                      "far clip plane", "field of view", "orthographic", "orthographic size", "m_Depth", "m_CullingMask", "m_RenderingPath",
                      "m_TargetTexture", "m_HDR"}),
              names);
    EXPECT_EQ("unsigned int", types[2]);
    EXPECT_EQ("ColorRGBA", types[3]);
    EXPECT_EQ("BitField", types[11]);
    EXPECT_EQ("int", types[12]);
    EXPECT_EQ("PPtr<RenderTexture>", types[13]);
    EXPECT_EQ(0x800u, flags[2] & 0x800u);
    EXPECT_EQ(0x800u, flags[7] & 0x800u);
    // The align flag on orthographic accounts for the three padding bytes after it in the data.
    // m_HDR carries none, which is why the stored form ends on a single byte.
    EXPECT_EQ(kAlignBytesFlag, flags[8] & kAlignBytesFlag);
    EXPECT_EQ(0u, flags[14] & kAlignBytesFlag);
    const RenamedFields& renamed = GetRenamedFields();
    // The key is the class with the current field name, and the value holds the former names.
    // Without this entry, data that still says "is ortho graphic" would not be matched to
    // orthographic.
    const auto found = renamed.find(std::make_pair(std::string("Camera"), std::string("orthographic")));
    // This has to be an ASSERT because the next line dereferences the iterator.
    ASSERT_NE(found, renamed.end());
    EXPECT_EQ(1u, found->second.count("is ortho graphic"));
}

TEST_F(CameraTest, ResetKeepsTheMaskTheTargetAndTheLayerDistances)
{
    Camera* camera = MakeCamera("camera");
    // One entry per layer, indexed by layer number. The value 40 and the settings below all differ
    // from the defaults, so a kept value and a reset one cannot be confused.
    float distances[32] = {};
    distances[3] = 40.0f;
    camera->SetLayerCullDistances(distances);
    camera->SetCullingMask(6);
    camera->SetFov(10.0f);
    camera->SetOrthographic(true);
    camera->SetClearFlags(4);
    camera->Reset();
    EXPECT_EQ(6u, camera->GetCullingMask());
    EXPECT_EQ(40.0f, camera->GetLayerCullDistances()[3]);
    EXPECT_EQ(60.0f, camera->GetFov());
    EXPECT_FALSE(camera->GetOrthographic());
    EXPECT_EQ(1u, camera->GetClearFlags());
}

TEST_F(CameraTest, ValidityNeedsAVisibleViewportAndASoundProjection)
{
    Camera* camera = FreshCamera(objects);
    EXPECT_TRUE(camera->IsValidToRender());
    // The first rectangle is too thin to show anything. The others only touch the 0 to 1 square:
    // {-1, 0, 1, 1} ends at x = 0 and {0, -0.5, 1, 0.5} ends at y = 0. Sharing an edge does not
    // count as visible.
    const Rectf invalidRects[] = {{0, 0, 0.00001f, 1}, {1, 0, 1, 1}, {-1, 0, 1, 1}, {0, 1, 1, 1}, {0, -0.5f, 1, 0.5f}};
    for (const Rectf& rect : invalidRects)
    {
        camera->SetNormalizedViewportRect(rect);
        EXPECT_FALSE(camera->IsValidToRender()) << rect.x << " " << rect.y << " " << rect.width << " " << rect.height;
    }
    // This one reaches past the right and top edges, but the quarter from 0.5 to 1 is on the
    // screen, and a partial overlap is enough.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 1.0f, 1.0f));
    EXPECT_TRUE(camera->IsValidToRender());
    // Near equal to far leaves no depth range, so it is as invalid as near beyond far.
    camera->SetNear(5.0f);
    camera->SetFar(5.0f);
    EXPECT_FALSE(camera->IsValidToRender());
    // Far is still 5, so the planes differ again and the near plane of 0 is the only reason left
    // for the refusal. A perspective projection divides by depth and cannot start at 0; the
    // orthographic one below can.
    camera->SetNear(0.0f);
    EXPECT_FALSE(camera->IsValidToRender()) << "perspective with near 0";
    camera->SetOrthographic(true);
    EXPECT_TRUE(camera->IsValidToRender());
    // A size of 0 gives the orthographic view no height, so no projection can be built from it.
    camera->SetOrthographicSize(0.0f);
    EXPECT_FALSE(camera->IsValidToRender());
}

// --- Matrices, rectangles and conversions ---

TEST_F(CameraTest, TheViewportMapsIntoTheWindowClippedToIt)
{
    Camera* camera = MakeCamera("camera");
    // On the 480 x 320 screen the rectangle spans x from 0.5 to 1.5 and is cut at 1, giving pixels
    // 240 to 480. The aspect uses the clipped size: 240 / 320 = 0.75.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(Rectf(240.0f, 0.0f, 240.0f, 320.0f), camera->GetScreenViewportRect());
    EXPECT_FLOAT_EQ(0.75f, camera->GetAspect()) << "the aspect follows the viewport";
    // Here the left side is cut: x from -0.25 to 0.25 leaves 0 to 0.25, or 120 pixels, and y from
    // 0.5 to 1.5 leaves the upper 160.
    camera->SetNormalizedViewportRect(Rectf(-0.25f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Rectf(0.0f, 160.0f, 120.0f, 160.0f), camera->GetScreenViewportRect());
}

TEST_F(CameraTest, ScreenPointsRoundTripThroughTheViewport)
{
    Camera* camera = MakeCamera("camera");
    // In pixels the viewport starts at (0.25 * 480, 0.1 * 320) = (120, 32) and measures 240 x 160.
    // The screen point (0, 0) therefore lies outside it, at about (-0.5, -0.2), and must come back
    // without being clamped.
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.1f, 0.5f, 0.5f));
    for (const Vector3f& screen : {Vector3f(120.0f, 32.0f, 5.0f), Vector3f(301.5f, 100.25f, -2.0f), Vector3f(0.0f, 0.0f, 0.0f)})
    {
        const Vector3f viewport = camera->ScreenToViewportPoint(screen);
        const Vector3f back = camera->ViewportToScreenPoint(viewport);
        EXPECT_NEAR(screen.x, back.x, 1e-4f);
        EXPECT_NEAR(screen.y, back.y, 1e-4f);
        // The depth is compared exactly because both conversions pass z through; only x and y are
        // scaled.
        EXPECT_EQ(screen.z, back.z);
    }
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 7.0f), camera->ScreenToViewportPoint(Vector3f(120.0f, 32.0f, 7.0f)));
}

TEST_F(CameraTest, WorldPointsProjectInFrontAndMirroredBehind)
{
    Camera* camera = MakeCamera("camera");
    Transform& transform = TransformOf(*camera);
    transform.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f * 0.5f));   // looks down +x

    // The point is 10 units along +x from the camera, so it lands in the middle of the 480 x 320
    // screen, and z is its distance along the view direction.
    const Vector3f ahead = camera->WorldToScreenPoint(Vector3f(11.0f, 2.0f, 3.0f));
    EXPECT_NEAR(240.0f, ahead.x, 1e-3f);
    EXPECT_NEAR(160.0f, ahead.y, 1e-3f);
    EXPECT_NEAR(10.0f, ahead.z, 1e-4f);
    const Vector3f viewport = camera->WorldToViewportPoint(Vector3f(11.0f, 2.0f, 3.0f));
    EXPECT_NEAR(0.5f, viewport.x, 1e-5f);

    bool ok = false;
    // The point is 10 units behind the camera and 2 above it. Dividing by the negative depth flips
    // the sign of its offset from the centre, so it appears below 160. The conversion still counts
    // as successful; callers must check the sign of z to reject such points.
    const Vector3f behind = camera->WorldToScreenPoint(Vector3f(-9.0f, 4.0f, 3.0f), &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(-10.0f, behind.z, 1e-4f);
    EXPECT_LT(behind.y, 160.0f) << "above the camera but behind it: mirrored below the centre";

    // The point comes back from its screen position and distance.
    const Vector3f world = camera->ScreenToWorldPoint(ahead);
    EXPECT_NEAR(11.0f, world.x, 1e-3f);
    EXPECT_NEAR(2.0f, world.y, 1e-3f);
    EXPECT_NEAR(3.0f, world.z, 1e-3f);
}

TEST_F(CameraTest, TheCentreRayRunsAlongForwardAndAFailedRayIsAFixedOne)
{
    Camera* camera = MakeCamera("camera");
    Transform& transform = TransformOf(*camera);
    transform.SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 3.14159265f * 0.25f));   // down and forward
    const Vector3f forward = RotateVectorByQuat(transform.GetRotation(), Vector3f(0.0f, 0.0f, 1.0f));

    // The z of 99 has no effect on the ray: it starts on the near plane, 0.3 along forward from
    // the camera.
    const Ray ray = camera->ScreenPointToRay(Vector3f(240.0f, 160.0f, 99.0f));
    EXPECT_NEAR(forward.x, ray.direction.x, 1e-5f);
    EXPECT_NEAR(forward.y, ray.direction.y, 1e-5f);
    EXPECT_NEAR(forward.z, ray.direction.z, 1e-5f);
    const Vector3f nearPoint = Vector3f(0.0f, 5.0f, 0.0f) + forward * 0.3f;
    EXPECT_NEAR(nearPoint.y, ray.origin.y, 1e-4f);
    EXPECT_NEAR(nearPoint.z, ray.origin.z, 1e-4f);

    // A projection without an inverse: no point can be unprojected.
    Matrix4x4f singular;
    singular.SetZero();
    camera->SetProjectionMatrix(singular);
    // The fallback starts at the camera's position and points along the world's +z, not along the
    // camera's forward, which is tilted 45 degrees down here.
    const Ray fallback = camera->ScreenPointToRay(Vector3f(10.0f, 10.0f, 0.0f));
    EXPECT_EQ(Vector3f(0.0f, 5.0f, 0.0f), fallback.origin);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), fallback.direction);
}

TEST_F(CameraTest, AnOrthographicCameraUnprojectsAlongItsAxis)
{
    Camera* camera = MakeCamera("camera");
    camera->SetOrthographic(true);
    // The size is half the view height. With the aspect 480 / 320 = 1.5 the half width is 15, so
    // the top right corner unprojects to (15, 10) at any depth, and the far plane is 30 wide.
    camera->SetOrthographicSize(10.0f);
    const Vector3f corner = camera->ScreenToWorldPoint(Vector3f(480.0f, 320.0f, 4.0f));
    EXPECT_NEAR(15.0f, corner.x, 1e-4f);
    EXPECT_NEAR(10.0f, corner.y, 1e-4f);
    EXPECT_NEAR(4.0f, corner.z, 1e-4f);
    EXPECT_NEAR(30.0f, camera->GetFarPlaneWidth(), 1e-3f);
}

TEST_F(CameraTest, ProjectionDistancesComeFromACustomMatrixOnlyWithoutOffDiagonals)
{
    Camera* camera = MakeCamera("camera");
    EXPECT_FLOAT_EQ(0.3f, camera->GetNear());
    Matrix4x4f custom;
    custom.SetPerspective(45.0f, 1.0f, 2.0f, 50.0f);
    camera->SetProjectionMatrix(custom);
    // With a plain perspective matrix the distances are worked back out of its entries, so they
    // are 2 and 50 although the camera's own settings still say 0.3 and 1000.
    EXPECT_NEAR(2.0f, camera->GetNear(), 1e-4f);
    EXPECT_NEAR(50.0f, camera->GetFar(), 1e-2f);
    custom.Get(0, 2) = 0.25f;   // a shifted lens
    camera->SetProjectionMatrix(custom);
    // With the off-diagonal entry the distances are no longer taken from the matrix, and the
    // getters return the camera's settings.
    EXPECT_FLOAT_EQ(0.3f, camera->GetNear());
    EXPECT_FLOAT_EQ(1000.0f, camera->GetFar());
    // The script's matrix stays in force through later setting changes.
    camera->SetFov(20.0f);
    // A projection rebuilt from the new field of view would have 0 here, so the 0.25 shows that
    // the script's matrix is still the one in use.
    EXPECT_EQ(0.25f, camera->GetProjectionMatrix().Get(0, 2));
}

TEST_F(CameraTest, TheViewFollowsTheTransformUntilAScriptSetsIt)
{
    Camera* camera = MakeCamera("camera");
    Transform& transform = TransformOf(*camera);
    transform.SetPosition(Vector3f(0.0f, 0.0f, 4.0f));
    // The world origin lies 4 behind the camera, at -4 along its forward axis; flipping z turns
    // the translation entry into +4.
    EXPECT_NEAR(4.0f, camera->GetWorldToCameraMatrix().Get(2, 3), 1e-6f) << "view space looks down -z: z flipped";
    transform.SetPosition(Vector3f(0.0f, 0.0f, 6.0f));
    EXPECT_NEAR(6.0f, camera->GetWorldToCameraMatrix().Get(2, 3), 1e-6f) << "the transform change dirtied the view";
    Matrix4x4f fixed = Matrix4x4f::identity;
    camera->SetWorldToCameraMatrix(fixed);
    transform.SetPosition(Vector3f(0.0f, 0.0f, 8.0f));
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, camera->GetWorldToCameraMatrix()));
    Matrix4x4f clip;
    // The clip matrix is projection times view in that order, and it has to be built from the
    // script's view rather than from the Transform, which now stands at z = 8.
    MultiplyMatrices4x4(&camera->GetProjectionMatrix(), &fixed, &clip);
    EXPECT_TRUE(CompareApproximately(clip, camera->GetWorldToClipMatrix()));
}
