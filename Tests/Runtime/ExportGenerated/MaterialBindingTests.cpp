// VeltaEngine.Material and VeltaEngine.Shader seen from scripts: Managed/MaterialTests.cs, run
// over a device on the recording GL with the shader map in its slot.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <memory>
#include <vector>

#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/FakeGLES.h"

namespace
{
// Runs the managed material and shader scripts over a GLES device on the recording GL, with a new
// shader map in its manager slot so that shaders can be found by name. Some tests then look at
// native state the script left behind: render queues, the LOD limit and the keyword mask. That
// state is global, so teardown takes it apart step by step, with scripted objects first and the
// device near the end.
class MaterialBindings : public ::testing::Test
{
protected:
    FakeGLES gl;
    std::unique_ptr<GfxDeviceGLES> device;
    ScriptMapper* mapper = nullptr;

    void SetUp() override
    {
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTexUnits = 2;
        device = std::make_unique<GfxDeviceGLES>();
        SetGfxDevice(device.get());
        Tinctor::Initialize();
        mapper = static_cast<ScriptMapper*>(ProduceObject(ScriptMapper::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // The mapper has to be in its slot before any script looks up a shader. The lookup for the
        // fixed-function library is installed after it.
        SetManagerInContext(kScriptMapperSlot, mapper);
        InstallIntShaderLookup();
    }
    void TearDown() override
    {
        // Destroys what the scripts left, materials first and then the shaders they use, while the
        // mapper and the device still exist.
        for (int32_t classID : {Velta::Material::GetClassIDStatic(), Shader::GetClassIDStatic()})
        {
            std::vector<Object*> objects;
            Object::FindObjectsOfType(classID, &objects, false);
            for (Object* object : objects)
                DestroySingleObject(object);
        }
        // Takes the mapper out of the slot before destroying it, so nothing can reach it through
        // the context in between.
        SetManagerInContext(kScriptMapperSlot, nullptr);
        DestroySingleObject(mapper);
        Tinctor::SetIntShaderLookupFunction(nullptr);
        Shader::CleanupDefault();
        GetGlobalShaderKeywords().Reset();
        // Keywords get their indices as they are first used. Dropping them here lets the next test
        // start numbering afresh, which matters to the test that fills the mask.
        CleanupShaderKeywords();
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsCaps();
    }
};

TEST_F(MaterialBindings, PassesOutsideTheMaterialAreRefused)
{
    // With one pass only index 0 is valid, so the script's 2 lies past the end and its -1 before
    // the start. Each is reported exactly once.
    ExpectReport pass2("Trying to access pass 2, but material 'Test/OnePass' subshader (0) has only 1 valid passes.", 1);
    ExpectReport passMinus1("Trying to access pass -1, but material 'Test/OnePass' subshader (0) has only 1 valid passes.", 1);
    EXPECT_MANAGED_PASS("MaterialTests", "PassesOutsideTheMaterialAreRefused");
}

TEST_F(MaterialBindings, TagsQueueAndColours)
{
    EXPECT_MANAGED_PASS("MaterialTests", "TagsQueueAndColours");
    std::vector<Object*> materials;
    Object::FindObjectsOfType(Velta::Material::GetClassIDStatic(), &materials, true);
    bool found = false;
    // The stored word carries the queue in its low bits and the top bit as a mark: 3000 is stored
    // as 0x80000BB8. The actual queue has to come back as plain 3000, without that bit.
    for (Object* object : materials)
        if (static_cast<Velta::Material*>(object)->GetRenderQueueWord() == (3000u | 0x80000000u))
            found = static_cast<Velta::Material*>(object)->GetActualRenderQueue() == 3000;
    EXPECT_TRUE(found);
}

TEST_F(MaterialBindings, LongAndNonAsciiNamesReachTheSameProperty)
{
    EXPECT_MANAGED_PASS("MaterialTests", "LongAndNonAsciiNamesReachTheSameProperty");
}

TEST_F(MaterialBindings, ShadersAreFoundByNameAndCreatingWithoutAShaderThrows)
{
    EXPECT_MANAGED_PASS("MaterialTests", "ShadersAreFoundByNameAndCreatingWithoutAShaderThrows");
    // The script's limit is global and would outlast the test, so after the check it is raised to
    // the largest int, which rules out no shader.
    EXPECT_EQ(Tinctor::GetGlobalMaximumLOD(), 300);
    Tinctor::SetGlobalMaximumLOD(0x7fffffff);
    const int first = GetKeywordIndex("KEYWORD_0");
    const int last = GetKeywordIndex("KEYWORD_1");
    // The script leaves the first keyword off and the second on, so the mask is checked for both a
    // cleared and a set bit.
    EXPECT_FALSE(GetGlobalShaderKeywords().IsEnabled(first));
    EXPECT_TRUE(GetGlobalShaderKeywords().IsEnabled(last));
    // The keyword past the 64th got no index and set no bit: the mask has at most 64 bits set.
    EXPECT_GE(GetKeywordIndex("KEYWORD_69"), 64);
}
}   // namespace
