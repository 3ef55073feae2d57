// The camera's render sequence over the recording GL: the clear by clear flags, the order of
// set-up, clear and draws, the built-in shader values, the depth-texture steps, the script
// render with its restores and the refusal of a camera rendering itself from its own hooks.
#include "Runtime/Camera/Camera.h"

#include <algorithm>
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/RenderLoopTestSupport.h"

namespace
{
// The cast is unchecked and rests on the registration below: both handlers are registered for
// kListenerClassID only, so the receiver is a MessageListener.
void RecordPreRender(Object* receiver, int, MessageData*) { RecordMessage(*static_cast<MessageListener*>(receiver), "OnPreRender"); }
void RecordPostRender(Object* receiver, int, MessageData*) { RecordMessage(*static_cast<MessageListener*>(receiver), "OnPostRender"); }

// Puts the renderer update into the same event list as the camera hooks, so that a test can check
// its place among them. It is installed by pointer and must outlive the renders of its test.
class CountingRenderers : public RendererInterface
{
public:
    void UpdateAllRenderers() override { CameraEvents().push_back("UpdateAllRenderers"); }
};

// Adds the pre-render and post-render messages to the render loop fixture and undoes the global
// state these tests change: the render hooks, the renderer interface and the time and quality
// managers. The particle camera values are not among these, so the test that changes them resets
// them itself.
class CameraRender : public RenderLoopTest
{
protected:
    static void SetUpTestSuite()
    {
        RenderLoopTest::SetUpTestSuite();
        // The function-local static lasts for the whole process, so a second set-up of the suite
        // does not register the handlers again.
        static bool handlers = false;
        if (!handlers)
        {
            handlers = true;
            // Initialising the handlers builds them from what was registered since the last
            // time only: everything the camera tests' suites need is registered again.
            Camera::PostInitializeClass();
            Light::PostInitializeClass();
            Velta::GameObject::RegisterMessageHandler(MessageListener::kListenerClassID, kPreCull, &RecordPreCull, 0);
            Velta::GameObject::RegisterMessageHandler(MessageListener::kListenerClassID, kOnWillRenderObject, &RecordWillRender, 0);
            Velta::GameObject::RegisterMessageHandler(MessageListener::kListenerClassID, kPreRender, &RecordPreRender, 0);
            Velta::GameObject::RegisterMessageHandler(MessageListener::kListenerClassID, kPostRender, &RecordPostRender, 0);
            // Comes after the registrations because it builds the handlers from them; one
            // registered later would wait for another initialisation.
            Velta::GameObject::InitializeMessageHandlers();
        }
    }
    // Everything global goes back to empty before the base tear-down. The renderer interface
    // points to a local of a test body, and the two managers were produced by `objects`, so a
    // pointer left behind would outlive what it points to.
    void TearDown() override
    {
        GetCameraRenderHooks() = CameraRenderHooks();
        SetRendererInterface(nullptr);
        SetManagerInContext(kTimeManagerSlot, nullptr);
        SetManagerInContext(kQualitySettingsSlot, nullptr);
        RenderLoopTest::TearDown();
    }
    // The glClear masks of the recorded calls.
    std::vector<int> ClearMasks() const
    {
        std::vector<int> masks;
        for (const GLCall& call : gl.Named("glClear"))
            masks.push_back((int)call.args[0]);
        return masks;
    }
    // Turns the name into an index and reads what the device holds there now, so a camera set-up
    // has to run first. An unknown name fails the test and is printed.
    static Vector4f Builtin(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, index)) << name;
        return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(index);
    }
};

// Keeps the particle camera values in force at each of its draws.
class ParticleValuesRenderer : public DrawRenderer
{
public:
    using DrawRenderer::DrawRenderer;
    void Render(int subset, const ChannelAssigns& channels) override
    {
        // Copied by value before the base call, so the set-up of a later camera cannot change what
        // this draw saw. A single-pass material drawn by two cameras leaves two entries, in
        // drawing order.
        seen.push_back(GetParticleCameraValues());
        DrawRenderer::Render(subset, channels);
    }
    std::vector<ParticleCameraValues> seen;
};

const int kColor = GL_COLOR_BUFFER_BIT, kDepth = GL_DEPTH_BUFFER_BIT, kStencil = GL_STENCIL_BUFFER_BIT;
}   // namespace

TEST_F(CameraRender, ClearFlagsChooseWhatIsCleared)
{
    struct Case
    {
        UInt32 flags;
        bool skybox;
        std::vector<int> masks;
    };
    // Flag 3 keeps the colour with or without a skybox, 4 clears nothing and 2 clears everything
    // even with a skybox. Flag 1 depends on the skybox: {1, true} leaves the colour for it to
    // cover, {1, false} clears the colour too. The 7 lies outside 1 to 4 and ends in a full clear.
    const Case cases[] = {
        {3, false, {kDepth | kStencil}},          {3, true, {kDepth | kStencil}},           {4, true, {}},
        {1, true, {kDepth | kStencil}},           {1, false, {kColor | kDepth | kStencil}}, {2, true, {kColor | kDepth | kStencil}},
        {7, false, {kColor | kDepth | kStencil}},
    };
    // The device keeps a clear of depth alone until a draw tests depth: each case's draw does.
    GfxDepthState tested;
    tested.depthFunc = kFuncLess;
    GfxDeviceGLES& device = GetGfxDevice();
    device.SetDepthState(device.CreateDepthState(tested));
    for (const Case& c : cases)
    {
        // Empties the log, so that each case is judged on its own calls alone.
        gl.Clear();
        // The fractional corner shows the rounding: 1.4 becomes 1 and 2.6 becomes 3 in the
        // expected glScissor, where cutting off the fraction would give 2.
        Camera::Clear(c.flags, Rectf(1.4f, 2.6f, 100.0f, 50.0f), ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), c.skybox, 1.0f, 0);
        // Stands in for a draw and makes the device issue a depth clear it has held back; without
        // it the depth-only cases would record no glClear.
        device.BeforeDrawCall();
        EXPECT_EQ(ClearMasks(), c.masks) << c.flags << " " << c.skybox;
        // The scissor confines the clear to the rectangle and has to be off again afterwards, or
        // later draws would be cut to it. With flag 4 no GL call is allowed at all, not even the
        // scissor.
        if (!c.masks.empty())
        {
            EXPECT_EQ(gl.Named("glScissor").at(0), Call("glScissor", {1, 3, 100, 50}));
            EXPECT_EQ(gl.Named("glDisable").back(), Call("glDisable", {GL_SCISSOR_TEST}));
        }
        else
            EXPECT_TRUE(gl.calls.empty());
    }
}

TEST_F(CameraRender, SetUpClearHooksAndDrawsComeInOrder)
{
    Camera* camera = MakeCamera("cam");
    camera->SetClearFlags(Camera::kSolidColor);
    ListenTo(*camera);
    MakeDrawRenderer("box", Vector3f(0, 0, 5), {MakeMaterial(PassShader({"Always"}), 2000)});
    // Render draws what the last Cull found, so the cull is done by hand first. Its OnPreCull
    // event and any GL calls so far are then dropped, leaving only what Render does.
    camera->Cull();
    CameraEvents().clear();
    gl.Clear();
    camera->Render(RenderManager::kRenderFlagsFromWalk);
    EXPECT_EQ(Drawn(), (Events{"cam:OnPreRender", "box:1", "cam:OnPostRender"}));
    // The screen made active (its viewport), the camera's viewport, then the clear and the pass.
    std::vector<std::string> order;
    // Keeps four kinds of call and drops one that repeats the entry before it: two glViewport
    // calls in a row count as one, while a glViewport after the glClear would show up as a new
    // entry and fail the test.
    for (const GLCall& call : gl.calls)
        if ((call.name == "glViewport" || call.name == "glScissor" || call.name == "glClear" || call.name == "glColor4f") &&
            (order.empty() || order.back() != call.name))
            order.push_back(call.name);
    EXPECT_EQ(order, (std::vector<std::string>{"glViewport", "glScissor", "glClear", "glColor4f"}));
    // The last viewport is the camera's own: the default camera covers the whole 480 by 320 window
    // that the fixture sets.
    EXPECT_EQ(gl.Named("glViewport").back(), Call("glViewport", {0, 0, 480, 320}));
    // A render with the walk's flags leaves its camera as the current one; a script render, tested
    // below, puts the previous one back.
    EXPECT_EQ(manager->GetCurrentCamera(), camera);
}

TEST_F(CameraRender, AnInvalidCameraGetsNoHooksAndNoClear)
{
    Camera* camera = MakeCamera("cam");
    ListenTo(*camera);
    // A viewport of zero width is what makes the camera invalid. Render must then return before
    // the first hook, so neither OnPreRender nor OnPostRender is heard.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 1.0f));
    CameraEvents().clear();
    gl.Clear();
    camera->Render(RenderManager::kRenderFlagsFromWalk);
    EXPECT_EQ(Drawn(), Events{});
    EXPECT_TRUE(ClearMasks().empty());
}

TEST_F(CameraRender, TheWalkRendersEachCamera)
{
    // The depths 0 and 1 set the order. Each camera culls, renders and sends OnPostRender before
    // the next one starts, so the two sets of events never mix.
    Camera* first = MakeCamera("first", 0.0f);
    Camera* second = MakeCamera("second", 1.0f);
    ListenTo(*first);
    ListenTo(*second);
    CameraEvents().clear();
    manager->RenderCameras();
    EXPECT_EQ(Drawn(), (Events{"first:OnPreCull", "first:OnPreRender", "first:OnPostRender", "second:OnPreCull", "second:OnPreRender",
                               "second:OnPostRender"}));
}

TEST_F(CameraRender, BuiltinValuesFollowTimeAndClipPlanes)
{
    TimeManager* time = static_cast<TimeManager*>(objects.Produce(TimeManager::GetClassIDStatic()));
    SetManagerInContext(kTimeManagerSlot, time);
    time->SetTime(2.0);
    // Stops the test here if the clock is not at 2, since the expected _Time values are worked out
    // from it.
    ASSERT_EQ(time->GetTimeSinceLevelLoad(), 2.0);
    Camera* camera = MakeCamera("cam");
    TransformOf(*camera).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    camera->SetupShaderParameters();
    // _Time holds t/20, t, 2t and 3t: with t = 2 that gives 0.1, 2, 4 and 6.
    const Vector4f t = Builtin("_Time");
    EXPECT_FLOAT_EQ(t.x, 0.1f);
    EXPECT_EQ(t.y, 2.0f);
    EXPECT_EQ(t.z, 4.0f);
    EXPECT_EQ(t.w, 6.0f);
    // With near 0.3 and far 1000 the ratio r is 3333.3333. x is 1 - r, y is r, and z and w are
    // these two divided by far: -3332.3333 / 1000 = -3.3323333 and 3333.3333 / 1000 = 3.3333333.
    const Vector4f z = Builtin("_ZBufferParams");
    EXPECT_NEAR(z.x, -3332.3333f, 0.001f);
    EXPECT_NEAR(z.y, 3333.3333f, 0.001f);
    EXPECT_NEAR(z.z, -3.3323333f, 0.00001f);
    EXPECT_NEAR(z.w, 3.3333333f, 0.00001f);
    const Vector4f p = Builtin("_WorldSpaceCameraPos");
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.w, 0.0f);
    const Vector4f projection = Builtin("_ProjectionParams");
    EXPECT_EQ(projection.x, 1.0f);
    // One over the far distance: 1 / 1000.
    EXPECT_FLOAT_EQ(projection.w, 0.001f);
    EXPECT_EQ(Builtin("velta_ColorSpaceGrey").x, 0.5f);
}

TEST_F(CameraRender, ADepthTextureModeMakesNoDepthTextureOnThisDevice)
{
    QualitySettings* quality = static_cast<QualitySettings*>(objects.Produce(QualitySettings::GetClassIDStatic()));
    quality->Reset();
    // Every level gets soft particles, so the result does not depend on which level is current.
    for (QualitySettings::QualitySetting& level : quality->GetQualitySettingsForEditing())
        level.softParticles = true;
    SetManagerInContext(kQualitySettingsSlot, quality);
    GetGraphicsCaps().shaderCaps = 6;
    Camera* camera = MakeCamera("cam");
    camera->SetDepthTextureMode(1);
    const int softParticles = GetKeywordIndex("SOFTPARTICLES_ON");
    // Switched on beforehand, so the check at the end proves that the render turned the keyword
    // off and not merely that nobody had turned it on.
    GetGlobalShaderKeywords().Enable(softParticles);
    Draw(camera);
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
    EXPECT_FALSE(GetGlobalShaderKeywords().IsEnabled(softParticles));
}

TEST_F(CameraRender, AScriptRenderOfADisabledCameraDrawsItsLayersAndRestoresTheDevice)
{
    CountingRenderers counting;
    SetRendererInterface(&counting);
    // The hooks write into the same list as the messages and the draws, which lets one comparison
    // check the order of all of them. The opaqueOnly argument tells the two filter steps apart.
    GetCameraRenderHooks().renderFlares = [](Camera& c) { CameraEvents().push_back(std::string(c.GetName()) + ":flares"); };
    GetCameraRenderHooks().renderGUILayer = [](Camera& c) { CameraEvents().push_back(std::string(c.GetName()) + ":gui"); };
    GetCameraRenderHooks().renderImageFilters = [](Camera& c, RenderTexture*, bool, bool opaqueOnly, bool, bool) {
        CameraEvents().push_back(std::string(c.GetName()) + (opaqueOnly ? ":opaqueFilters" : ":filters"));
    };
    Camera* main = MakeCamera("main");
    Camera* script = MakeCamera("script");
    // Disabled, so the walk at the end must pass it by, while a script render still draws it.
    script->SetEnabled(false);
    ListenTo(*script);
    MakeDrawRenderer("box", Vector3f(0, 0, 5), {MakeMaterial(PassShader({"Always"}), 2000)});
    manager->SetCurrentCamera(main);
    // The viewport and the world matrix differ from what a full-window camera would leave behind,
    // so a restore that did not happen would be seen.
    device->SetViewport(3, 4, 50, 60);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(7.0f, 8.0f, 9.0f));
    const Matrix4x4f view = Matrix4x4f::identity;
    device->SetViewMatrix(view.GetPtr());
    device->SetWorldMatrix(world.GetPtr());
    device->SetProjectionMatrix(main->GetProjectionMatrix().GetPtr());

    CameraEvents().clear();
    script->RenderFromScript();
    // The renderers are updated before the cull. The opaque filters run after the opaque box and
    // before OnPostRender; flares, the remaining filters and the GUI layer follow it.
    EXPECT_EQ(Drawn(), (Events{"UpdateAllRenderers", "script:OnPreCull", "script:OnPreRender", "box:1", "script:opaqueFilters",
                               "script:OnPostRender", "script:flares", "script:filters", "script:gui"}));
    EXPECT_EQ(manager->GetCurrentCamera(), main);
    int viewport[4];
    device->GetViewport(viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{3, 4, 50, 60}));
    // Compares all 16 elements exactly, which is right for a restore: the same numbers are put
    // back, not worked out anew.
    auto same = [](const Matrix4x4f& a, const Matrix4x4f& b) { return std::equal(a.GetPtr(), a.GetPtr() + 16, b.GetPtr()); };
    EXPECT_TRUE(same(device->GetWorldMatrix(), world));
    EXPECT_TRUE(same(device->GetProjectionMatrix(), main->GetProjectionMatrix()));

    // The walk skips it, and a walk render of an enabled camera draws its layers too.
    CameraEvents().clear();
    manager->RenderCameras();
    // The main camera has no listener, so only its draws and layers are recorded. The update of
    // all renderers belongs to the script render and is absent here.
    EXPECT_EQ(Drawn(), (Events{"box:1", "main:opaqueFilters", "main:flares", "main:filters", "main:gui"}));
}

TEST_F(CameraRender, ACameraRenderingItselfFromItsHooksIsRefused)
{
    Camera* camera = MakeCamera("cam");
    MessageListener* listener = ListenTo(*camera);
    MakeDrawRenderer("box", Vector3f(0, 0, 5), {MakeMaterial(PassShader({"Always"}), 2000)});
    // Were the nested call not refused, its own OnPreRender would land here again and the
    // recursion would not end.
    listener->onMessage = [camera](const std::string& message) {
        if (message == "OnPreRender" || message == "OnPostRender")
            camera->RenderFromScript();
    };
    // Two refusals are expected, one from each hook: the camera still counts as rendering while
    // OnPostRender is sent.
    ExpectReport refused("Recursive rendering with the same camera is not possible", 2);
    EXPECT_EQ(Draw(camera), (Events{"cam:OnPreCull", "cam:OnPreRender", "box:1", "cam:OnPostRender"}));
    // The refused calls must not leave the camera marked as rendering, or its next render would be
    // refused as well.
    EXPECT_FALSE(camera->IsRendering());
}

TEST_F(CameraRender, ACameraOrRendererDestroyedFromAHookIsNotTouchedAgain)
{
    Camera* camera = MakeCamera("cam");
    MessageListener* listener = ListenTo(*camera);
    TestRenderer* doomed = MakeDrawRenderer("doomed", Vector3f(0, 0, 5), {MakeMaterial(PassShader({"Always"}), 2000)});
    MakeDrawRenderer("kept", Vector3f(0, 0, 6), {MakeMaterial(PassShader({"Always"}, 2), 2000)});
    // By OnPreRender the cull has already found the doomed renderer, so its deletion here must
    // also take it out of what is about to be drawn.
    listener->onMessage = [this, doomed](const std::string& message) {
        if (message == "OnPreRender")
            DestroyRenderer(doomed);
    };
    EXPECT_EQ(Draw(camera), (Events{"cam:OnPreCull", "cam:OnPreRender", "kept:2", "cam:OnPostRender"}));

    // The camera component goes; its game object, still sending the message, stays.
    const int32_t id = camera->GetInstanceID();
    // Replaces the first callback, whose captured renderer is gone by now. The new one captures
    // the instance ID and not the pointer, because a lookup by ID can still be asked once the
    // camera is destroyed.
    listener->onMessage = [id](const std::string& message) {
        if (message == "OnPreRender")
            DestroyObjectImmediate(LookupObjectByInstanceID(id));
    };
    camera->Cull();
    CameraEvents().clear();
    // The camera leaves its managers in the middle of its render; the culler says so.
    ExpectReport flushing("Flushing Culler but we havent completed rendering", 1);
    camera->Render(RenderManager::kRenderFlagsFromWalk);
    // Neither the kept renderer's draw nor OnPostRender follows: the render ends once the hook has
    // destroyed its camera. From here on `camera` dangles and only `id` may be used.
    EXPECT_EQ(Drawn(), Events{"cam:OnPreRender"});
    EXPECT_EQ(LookupObjectByInstanceID(id), nullptr);
}

// Particle renderers read the camera being drawn: each camera's set-up gives them its velocity,
// forward axis, far plane and projection kind, and a script render puts the previous camera's
// values back with its set-up.
TEST_F(CameraRender, ParticleRenderersSeeTheValuesOfTheCameraBeingDrawn)
{
    TimeManager* time = static_cast<TimeManager*>(objects.Produce(TimeManager::GetClassIDStatic()));
    SetManagerInContext(kTimeManagerSlot, time);
    time->SetTime(1.0);
    // The second call makes the frame time 1.5 - 1.0 = 0.5 s, by which the velocity check below
    // divides.
    time->SetTime(1.5);
    Camera* front = MakeCamera("front", 0.0f);
    front->SetFar(50.0f);
    Camera* side = MakeCamera("side", 1.0f);
    side->SetOrthographic(true);
    TransformOf(*side).SetPosition(Vector3f(-5.0f, 0.0f, 5.0f));
    // A quarter turn about y points the camera along +x, so from (-5, 0, 5) it sees the renderer
    // at (0, 0, 5) from 5 units away.
    TransformOf(*side).SetRotation(EulerToQuaternion(Vector3f(0.0f, 1.5707964f, 0.0f)));
    ParticleValuesRenderer* sparks = new ParticleValuesRenderer("sparks", Vector3f(0.0f, 0.0f, 5.0f), gl);
    sparks->materials = {MakeMaterial(PassShader({"Always"}), 2000)};
    // The fixture deletes what is in this list, so the renderer is handed over here and must not
    // be deleted by the test.
    renderers.push_back(sparks);
    sparks->AddTo(*scene);

    manager->RenderCameras();
    // One draw for each camera, in depth order: entry 0 is the front camera's and entry 1 the side
    // camera's. The assertion guards the indexing below.
    ASSERT_EQ(2u, sparks->seen.size());
    const ParticleCameraValues& a = sparks->seen[0];
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), a.forward);
    EXPECT_FALSE(a.orthographic);
    EXPECT_EQ(50.0f, a.farPlaneDistance);
    EXPECT_EQ(front->GetFarPlaneWidth(), a.farPlaneWidth);
    EXPECT_GT(a.farPlaneWidth, 1.0f);
    const ParticleCameraValues& b = sparks->seen[1];
    // The angle is pi/2 rounded to a float, so the rotated axis is compared with a tolerance.
    EXPECT_NEAR(1.0f, b.forward.x, 1e-6f);
    EXPECT_NEAR(0.0f, b.forward.z, 1e-6f);
    EXPECT_TRUE(b.orthographic);
    EXPECT_EQ(side->GetFarPlaneWidth(), b.farPlaneWidth);

    // One unit in a frame of 0.5 s: the moved camera's velocity is 2, the other's 0.
    TransformOf(*side).SetPosition(Vector3f(-4.0f, 0.0f, 5.0f));
    // Emptied so that entries 0 and 1 again belong to the front and side cameras of the new walk.
    sparks->seen.clear();
    manager->RenderCameras();
    ASSERT_EQ(2u, sparks->seen.size());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), sparks->seen[0].velocity);
    EXPECT_NEAR(2.0f, sparks->seen[1].velocity.x, 1e-5f);

    // The last set-up was the side camera's; after its script render the front camera's again.
    manager->SetCurrentCamera(front);
    side->RenderFromScript();
    // The draw inside the script render saw the side camera's values; the two checks after it read
    // the global values once the front camera's set-up is back.
    EXPECT_TRUE(sparks->seen.back().orthographic);
    EXPECT_FALSE(GetParticleCameraValues().orthographic);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), GetParticleCameraValues().forward);
    // The values are global and TearDown leaves them alone, so the defaults are put back for later
    // tests.
    SetParticleCameraValues(ParticleCameraValues());
}
