// VeltaEngine.GL and VeltaEngine.Graphics seen from scripts: Managed/GraphicsTests.cs, run over
// a device on the recording GL. The modes of GL.Begin, the matrix stacks, GL.Clear, and the
// draws that report instead of raising.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/FakeGLES.h"

namespace
{
// Runs the managed graphics scripts over a GLES device whose GL calls land in a recording fake,
// then checks the recorded calls, the device's matrices or the expected reports. Each test builds
// its own device and empties the recording at the end of setup, so the checks see what the script
// caused. Reports a script should provoke are declared before it runs. Teardown destroys the
// materials and shaders while the device is still installed, and only then lets the device go.
class GraphicsBindings : public ::testing::Test
{
protected:
    FakeGLES gl;
    std::unique_ptr<GfxDeviceGLES> device;

    void SetUp() override
    {
        // The caps are global state. They are set before the device is built, so the device and
        // the fixed-function setup both start from two texture units.
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTexUnits = 2;
        device = std::make_unique<GfxDeviceGLES>();
        SetGfxDevice(device.get());
        Tinctor::Initialize();
        // Building the device and initializing the library may already have recorded calls.
        // Dropping them here keeps the counts in the tests exact, such as the single glClear.
        gl.Clear();
    }
    void TearDown() override
    {
        for (int32_t classID : {Velta::Material::GetClassIDStatic(), Shader::GetClassIDStatic()})
        {
            // The objects are gathered into a list first, so destroying them does not disturb the
            // search that finds them.
            std::vector<Object*> objects;
            Object::FindObjectsOfType(classID, &objects, false);
            for (Object* object : objects)
                DestroySingleObject(object);
        }
        Shader::CleanupDefault();
        GetGlobalShaderKeywords().Reset();
        // The global pointer does not own the device, so it is cleared before the device is
        // destroyed and never points to a dead one.
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsCaps();
    }
    // The three axes get different amounts, so 2 gives (2, 4, 6) and a mix-up of axes shows in the
    // comparison.
    static Matrix4x4f Translation(float x)
    {
        Matrix4x4f m;
        m.SetTranslate(Vector3f(x, 2.0f * x, 3.0f * x));
        return m;
    }
    // Compares all sixteen floats exactly, without a tolerance: a restored matrix has to be the
    // saved one, not one computed again.
    static bool Same(const Matrix4x4f& a, const Matrix4x4f& b) { return std::equal(a.GetPtr(), a.GetPtr() + 16, b.GetPtr()); }
};
}   // namespace

TEST_F(GraphicsBindings, BeginMapsTheFourModesAndRaisesForOthers)
{
    EXPECT_MANAGED_PASS("GraphicsTests", "BeginMapsTheFourModesAndRaisesForOthers");
    // Both draw calls take the mode as their first argument, so one signed list keeps the order,
    // the mode and the kind of draw together. The expected list is 4, 5, -4, 1 in GL's numbers.
    std::vector<int> modes;
    for (const GLCall& call : gl.calls)
        if (call.name == "glDrawArrays" || call.name == "glDrawElements")
            modes.push_back((int)call.args[0] * (call.name == "glDrawElements" ? -1 : 1));
    // Quads are drawn as indexed triangles (negative here).
    EXPECT_EQ(modes, (std::vector<int>{GL_TRIANGLES, GL_TRIANGLE_STRIP, -GL_TRIANGLES, GL_LINES}));
}

TEST_F(GraphicsBindings, PopRestoresTheThreeMatricesOfThePush)
{
    // Three different matrices, so a pop that puts one back in another's place fails too.
    const Matrix4x4f view = Translation(1.0f), world = Translation(2.0f), projection = Translation(3.0f);
    device->SetViewMatrix(view.GetPtr());
    device->SetWorldMatrix(world.GetPtr());
    device->SetProjectionMatrix(projection.GetPtr());
    EXPECT_MANAGED_PASS("GraphicsTests", "PopRestoresWhatPushSaved");
    EXPECT_TRUE(Same(device->GetViewMatrix(), view));
    EXPECT_TRUE(Same(device->GetWorldMatrix(), world));
    EXPECT_TRUE(Same(device->GetProjectionMatrix(), projection));
}

TEST_F(GraphicsBindings, TheSixteenthPushAndAPopOfNothingReportForEachStack)
{
    // One report for each of the three stacks, world, view and projection, in both the full and
    // the empty case.
    ExpectReport full("Matrix stack full depth reached", 3);
    ExpectReport empty("Matrix stack empty", 3);
    EXPECT_MANAGED_PASS("GraphicsTests", "TheStacksHoldFifteenPushes");
}

TEST_F(GraphicsBindings, ClearWithDepthOnlyClearsDepthAndStencilToOneAndZero)
{
    EXPECT_MANAGED_PASS("GraphicsTests", "ClearWithDepthOnly");
    const std::vector<GLCall> clears = gl.Named("glClear");
    // Has to stop the test on failure, since the next line reads the first entry.
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ((int)clears[0].args[0], GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ASSERT_FALSE(gl.Named("glClearDepthf").empty());
    // Only the last value set counts, because a later glClearDepthf replaces an earlier one.
    EXPECT_EQ(gl.Named("glClearDepthf").back().args[0], 1.0);
    ASSERT_FALSE(gl.Named("glClearStencil").empty());
    EXPECT_EQ(gl.Named("glClearStencil").back().args[0], 0.0);
}

TEST_F(GraphicsBindings, NullMaterialsAndAGoneShaderReportAndDrawNothing)
{
    // The material in the pass report has one pass, so 0 is its only valid index and 2 lies
    // outside. Both GL draw calls are checked afterwards, since a draw may take either path.
    ExpectReport blit("Graphics.Blit: material is null", 1);
    ExpectReport multiTap("Graphics.BlitMultiTap: material is null", 1);
    ExpectReport pass("Trying to access pass 2, but material 'Test/GraphicsOnePass' subshader (0) has only 1 valid passes.", 1);
    ExpectReport setPass("DrawMesh requires material.SetPass before!", 1);
    EXPECT_MANAGED_PASS("GraphicsTests", "NullMaterialsAndMissingPassesDrawNothingAndRaiseNothing");
    EXPECT_TRUE(gl.Named("glDrawElements").empty());
    EXPECT_TRUE(gl.Named("glDrawArrays").empty());
}
