// Cloud rendering's records, assets, gradients, particle components and the parallel depth sort
// inside the script runtime: the C# fixtures of Managed/ close the system's generics with a small
// cloud, its assets and a recording writer. Edit mode is the world-playing flag cleared here; the
// default material is a build resource published here; the particle asset of a few hundred
// particles is content text beside these tests (CloudParticles.yaml), filled in as the content
// builder fills script assets.
#include <gtest/gtest.h>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ContentTextFill.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Google Test cases run methods of C# fixture classes by name, and the native functions here are
// the calls those methods make back into the engine. Objects made by the first set of natives are
// recorded by instance ID in one global state, from which a single call later destroys them, while
// the writer tests keep their render manager in a global of its own. The test class's SetUp gives
// the asset classes their scripts before a body runs, and its TearDown runs the fixture's Clear
// method afterwards. In edit mode the engine gets an interface object that answers that the world
// is not playing.
class EditMode : public GameObjectUtilityInterface
{
public:
    bool IsWorldPlaying() override { return false; }
};

// The natives are plain functions without an object of their own, so what must last from one call
// to the next is kept here. The resource manager appears twice: as a typed pointer for adding
// paths, and by ID in the list that governs its destruction.
struct CloudNativeState
{
    // The engine is handed this object's address and goes on using it after SetPlaying returns, so
    // it has to live as long as the global and cannot be a local.
    EditMode editMode;
    // Null until the first PublishResource and again after ClearResources, which is how both
    // functions tell whether a manager of these tests sits in the context slot.
    ResourceManager* resources = nullptr;
    // Instance IDs and not pointers: an object that a script destroyed in the meantime is no
    // longer found by its ID, whereas a stored pointer would dangle.
    std::vector<int32_t> made;
};
CloudNativeState g_State;

// Returns its argument so that it can wrap a ProduceObject call in place. The object must not be
// null, as its ID is read at once, and whatever passes through here is destroyed by
// ClearResources.
Object* Made(Object* object)
{
    g_State.made.push_back(object->GetInstanceID());
    return object;
}

// static void CloudNative.SetPlaying(bool playing)
void CloudNative_SetPlaying(ScriptingBool playing)
{
    // Playing is the state with no interface installed, so true passes null and false installs the
    // edit-mode object. The setting is global and outlasts the call, so a test that switches to
    // edit mode has to switch back.
    SetGameObjectUtilityInterface(FromScriptingBool(playing) ? nullptr : &g_State.editMode);
}

// static Material CloudNative.MakeMaterial()
MonoObject* CloudNative_MakeMaterial()
{
    return ObjectToScriptingObject(Made(ProduceObject(Velta::Material::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
}

// static void CloudNative.PublishResource(string path, bool material)
void CloudNative_PublishResource(MonoString* path, ScriptingBool material)
{
    // The manager is made on the first publish and shared by later ones, so that several paths
    // land in one table. Being made before the resources it lists, it also comes before them in
    // the list of objects to destroy.
    if (g_State.resources == nullptr)
    {
        g_State.resources = static_cast<ResourceManager*>(
            Made(ProduceObject(ResourceManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
        // Engine code finds the manager through this context slot; without the call the table
        // would be filled but not reached from there.
        SetManagerInContext(kResourceManagerSlot, g_State.resources);
    }
    Object* resource = nullptr;
    if (FromScriptingBool(material))
        resource = ProduceObject(Velta::Material::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    else
    {
        // The other kind of resource is a text asset, so that a path can also lead to an object
        // that exists but is of a different class than Material.
        TextAsset* text = static_cast<TextAsset*>(ProduceObject(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        text->SetScriptText("not a material");
        resource = text;
    }
    // The table holds lower-cased paths, as the build writes them.
    std::string key = ScriptingStringToCpp(path);
    // For example "Clouds/Default" is stored as "clouds/default". The cast matters for bytes above
    // 127: where char is signed, 0xC3 would reach tolower as -61, outside the range that function
    // accepts, instead of 195.
    for (char& c : key)
        c = (char)tolower((unsigned char)c);
    // Adding to the table and recording for destruction happen together, so a published resource
    // goes away with the manager.
    g_State.resources->AddResource(key, Made(resource));
}

// static void CloudNative.ClearResources()
void CloudNative_ClearResources()
{
    // The slot is emptied before the loop destroys the manager, so the context does not point at a
    // destroyed object. It is left alone when nothing was published, since a manager in it would
    // then not come from here.
    if (g_State.resources != nullptr)
        SetManagerInContext(kResourceManagerSlot, nullptr);
    g_State.resources = nullptr;
    for (int32_t id : g_State.made)
    {
        // An ID that no longer resolves belongs to an object already destroyed, and is skipped.
        if (Object* object = LookupObjectByInstanceID(id))
            DestroySingleObject(object);
    }
    // Without this a second call would look the old IDs up again; with it, a call with nothing
    // made does nothing.
    g_State.made.clear();
}

// FillObjectFromContentText for a script asset: its encoding keeps pointers as instance IDs,
// so that the behaviour keeps its script (a file's pointer pairs would not resolve here).
bool FillScriptAssetFromContentText(Object& object, const std::string& text, std::string& error)
{
    // The same flags serve the writing, the type tree and the reading back. The three must agree
    // on the layout, or the bytes would be read at the wrong places.
    const UInt32 flags = kSerializedFileObject;
    CacheByteArray encoded;
    WriteObjectToVector(object, &encoded, flags);
    // The object's present bytes are what the text is filled into, and this is how the script
    // pointer gets through the round trip.
    const std::vector<UInt8> current(encoded.begin(), encoded.end());
    TypeTree tree;
    GenerateTypeTree(object, tree, flags);
    // Refuses each reference it is asked to resolve and leaves both ID outputs unset. A field that
    // names another asset therefore fails the fill, with the name in the reason, as in: no
    // references here: "material".
    const ReferenceResolver noReferences = [](const std::string& name, const std::string&, SInt32&, SInt32&, std::string& reason) {
        reason = "no references here: \"" + name + "\"";
        return false;
    };
    std::vector<UInt8> filled;
    // The fill works on a separate buffer, so a false result leaves the object as it was, with the
    // reason in error.
    if (!FillThroughTypeTree(tree, current, YAML::Load(text), "text", {}, noReferences, filled, error))
        return false;
    ReadObjectFromVector(&object, CacheByteArray(filled.begin(), filled.end()), flags);
    // Waking comes after the read, so that the object wakes with the filled values and not with
    // those it had before.
    object.AwakeAfterLoad(kAwakeFromDataCopy);
    return true;
}

// static string CloudNative.ContentFile(string file): the text of the file beside these tests
MonoString* CloudNative_ContentFile(MonoString* file)
{
    // The folder comes from the build's definition, so the test does not depend on the working
    // directory. A file that does not open yields an empty string and no error of its own.
    std::ifstream in(std::string(VELTA_TEST_SOURCE_DIR) + "/" + ScriptingStringToCpp(file));
    std::stringstream text;
    text << in.rdbuf();
    return ScriptingStringNewFromCpp(text.str());
}

// static string CloudNative.FillFromContentText(Object target, string text)
MonoString* CloudNative_FillFromContentText(MonoObject* target, MonoString* text)
{
    Object* object = ScriptingArgument<Object>(target);
    // The text returned is the only report the script gets: empty for a fill that went through,
    // "no object" for a null target, otherwise the reason the fill gave.
    std::string error = object == nullptr ? "no object" : "";
    if (object != nullptr)
        FillScriptAssetFromContentText(*object, ScriptingStringToCpp(text), error);
    return ScriptingStringNewFromCpp(error);
}

// Mono binds these by name alone, namespace, class and method, and the cast drops the C++ type. A
// parameter changed on one side only is thus not caught when compiling, so each function must be
// kept in step with its C# declaration, which is quoted above it.
void RegisterNatives()
{
    mono_add_internal_call("BindingTests.CloudNative::SetPlaying", reinterpret_cast<const void*>(&CloudNative_SetPlaying));
    mono_add_internal_call("BindingTests.CloudNative::MakeMaterial", reinterpret_cast<const void*>(&CloudNative_MakeMaterial));
    mono_add_internal_call("BindingTests.CloudNative::PublishResource", reinterpret_cast<const void*>(&CloudNative_PublishResource));
    mono_add_internal_call("BindingTests.CloudNative::ClearResources", reinterpret_cast<const void*>(&CloudNative_ClearResources));
    mono_add_internal_call("BindingTests.CloudNative::ContentFile", reinterpret_cast<const void*>(&CloudNative_ContentFile));
    mono_add_internal_call("BindingTests.CloudNative::FillFromContentText",
                           reinterpret_cast<const void*>(&CloudNative_FillFromContentText));
}
// An object at namespace scope hands the function over during static initialisation, so no test
// has to register the natives itself.
BindingTestNatives g_Natives(&RegisterNatives);

// Each test leaves the engine playing, without resources, and the scene as it found it.
class CloudFixtureTest : public ::testing::Test
{
protected:
    explicit CloudFixtureTest(const char* fixture) : m_Fixture(fixture) {}
    // Script assets are made from their scripts, which a build would hold: the test's asset
    // classes get theirs once.
    void SetUp() override
    {
        for (const char* asset : {"TestCloudAsset", "TestCloudShape"})
        {
            MonoClass* klass = FixtureClass(asset);
            if (TestScriptManager().FindScriptByClass(klass) == nullptr)
            {
                // A fatal failure in SetUp makes Google Test skip the test body, so no test goes
                // on with an asset class that has no script. TearDown still runs.
                ASSERT_NE(nullptr, CreateMonoScriptForClass(klass)) << asset;
            }
        }
    }
    // Runs after a failed body too, so one failure does not leave its state to the next test. An
    // empty string is the result of a managed method that passed.
    void TearDown() override { EXPECT_EQ("", RunManagedMethod(m_Fixture, "Clear")); }
    // Only the pointer is kept, so the name must outlive the test; the derived classes pass string
    // literals.
    const char* m_Fixture;
};

// This and the similar classes below differ only in the C# fixture they name. Google Test
// constructs the class of a TEST_F without arguments, so each needs a constructor that supplies
// the name.
class CloudComponent : public CloudFixtureTest
{
protected:
    CloudComponent() : CloudFixtureTest("CloudComponentTests") {}
};

class CloudAssets : public CloudFixtureTest
{
protected:
    CloudAssets() : CloudFixtureTest("CloudAssetTests") {}
};

class CloudGradients : public CloudFixtureTest
{
protected:
    CloudGradients() : CloudFixtureTest("CloudGradientTests") {}
};

class CloudParticleComponents : public CloudFixtureTest
{
protected:
    CloudParticleComponents() : CloudFixtureTest("CloudParticleComponentTests") {}
};

// The C# class has no "Cloud" in its name, unlike the suite: a test filter takes
// CloudParallelSort, while the managed code is found under ParallelSortTests.
class CloudParallelSort : public CloudFixtureTest
{
protected:
    CloudParallelSort() : CloudFixtureTest("ParallelSortTests") {}
};
}

// The managed method is named by a string, so renaming it in C# alone still compiles here and
// shows only when the test runs.
TEST_F(CloudComponent, ParticleRecordsMeasureAndOrder) { EXPECT_MANAGED_PASS(m_Fixture, "ParticleRecordsMeasureAndOrder"); }
TEST_F(CloudComponent, BoundsCoverEveryParticle) { EXPECT_MANAGED_PASS(m_Fixture, "BoundsCoverEveryParticle"); }
TEST_F(CloudComponent, CoverageSetsTheAlphas) { EXPECT_MANAGED_PASS(m_Fixture, "CoverageSetsTheAlphas"); }
TEST_F(CloudComponent, SettersNotifyTheWriter) { EXPECT_MANAGED_PASS(m_Fixture, "SettersNotifyTheWriter"); }
TEST_F(CloudComponent, WeightsStayComplementaryAndRefreshForBothGradients)
{
    EXPECT_MANAGED_PASS(m_Fixture, "WeightsStayComplementaryAndRefreshForBothGradients");
}
TEST_F(CloudComponent, ScaleIsEditedOnlyAndNeverNegative) { EXPECT_MANAGED_PASS(m_Fixture, "ScaleIsEditedOnlyAndNeverNegative"); }
TEST_F(CloudComponent, EditOnlyMembersRefuseWhilePlaying) { EXPECT_MANAGED_PASS(m_Fixture, "EditOnlyMembersRefuseWhilePlaying"); }
TEST_F(CloudComponent, InitializeInPlayModeHandsTheAssetOver) { EXPECT_MANAGED_PASS(m_Fixture, "InitializeInPlayModeHandsTheAssetOver"); }
TEST_F(CloudComponent, AFreshCloudGetsItsDefaultsOnce) { EXPECT_MANAGED_PASS(m_Fixture, "AFreshCloudGetsItsDefaultsOnce"); }
TEST_F(CloudComponent, DefaultMaterialChoosesTheGrid) { EXPECT_MANAGED_PASS(m_Fixture, "DefaultMaterialChoosesTheGrid"); }
TEST_F(CloudComponent, MarkersFollowTheScale) { EXPECT_MANAGED_PASS(m_Fixture, "MarkersFollowTheScale"); }
TEST_F(CloudComponent, ShapeDefaultsFillEmptyGroupsOnly) { EXPECT_MANAGED_PASS(m_Fixture, "ShapeDefaultsFillEmptyGroupsOnly"); }
TEST_F(CloudComponent, SavedFieldsComeFromContentText) { EXPECT_MANAGED_PASS(m_Fixture, "SavedFieldsComeFromContentText"); }
TEST_F(CloudComponent, MatricesAndDescriptor) { EXPECT_MANAGED_PASS(m_Fixture, "MatricesAndDescriptor"); }

TEST_F(CloudAssets, ParticlesAreAddedReadAndRemoved) { EXPECT_MANAGED_PASS(m_Fixture, "ParticlesAreAddedReadAndRemoved"); }
TEST_F(CloudAssets, BadIndicesChangeNothing) { EXPECT_MANAGED_PASS(m_Fixture, "BadIndicesChangeNothing"); }
TEST_F(CloudAssets, EditingRefusesWhilePlaying) { EXPECT_MANAGED_PASS(m_Fixture, "EditingRefusesWhilePlaying"); }
// The C# method has a shorter name than the test, so search for the string and not for the test's
// name.
TEST_F(CloudAssets, SavedColumnsOfUnequalLengthAreCheckedBeforeUse) { EXPECT_MANAGED_PASS(m_Fixture, "SavedColumnsOfUnequalLength"); }

TEST_F(CloudAssets, AnAssetWrittenAsContentTextLoadsIntoAPlayingCloud)
{
    // The steps build on one another, as the asset made here is filled next and loaded last. Hence
    // the assertions that stop the test at the first failed step.
    ASSERT_EQ("", RunManagedMethod(m_Fixture, "MakeContentAsset"));
    ASSERT_EQ("", RunManagedMethod(m_Fixture, "FillContentAsset"));
    // The previous line shows only that the method ran through. Whether the fill succeeded is in
    // the string it returned, which has to be fetched before another managed call puts its own
    // result in its place.
    EXPECT_EQ("", ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult())));
    EXPECT_MANAGED_PASS(m_Fixture, "ContentAssetLoadsIntoAPlayingCloud");
}

TEST_F(CloudGradients, NewKeys) { EXPECT_MANAGED_PASS(m_Fixture, "NewKeys"); }
TEST_F(CloudGradients, EvaluationInterpolatesAndClamps) { EXPECT_MANAGED_PASS(m_Fixture, "EvaluationInterpolatesAndClamps"); }
TEST_F(CloudGradients, EqualTimesTakeTheLaterColour) { EXPECT_MANAGED_PASS(m_Fixture, "EqualTimesTakeTheLaterColour"); }
TEST_F(CloudGradients, TooFewKeysFailToEvaluate) { EXPECT_MANAGED_PASS(m_Fixture, "TooFewKeysFailToEvaluate"); }
TEST_F(CloudGradients, FixedKeysStayOutermost) { EXPECT_MANAGED_PASS(m_Fixture, "FixedKeysStayOutermost"); }
TEST_F(CloudGradients, EnsureEndsAddsOnlyWhatIsMissing) { EXPECT_MANAGED_PASS(m_Fixture, "EnsureEndsAddsOnlyWhatIsMissing"); }

TEST_F(CloudParticleComponents, TheCloudIsLookedUpUntilFound) { EXPECT_MANAGED_PASS(m_Fixture, "TheCloudIsLookedUpUntilFound"); }
TEST_F(CloudParticleComponents, LightDirectionIsInTheCloudsSpace) { EXPECT_MANAGED_PASS(m_Fixture, "LightDirectionIsInTheCloudsSpace"); }
TEST_F(CloudParticleComponents, LightRotationChangesAreNoticed) { EXPECT_MANAGED_PASS(m_Fixture, "LightRotationChangesAreNoticed"); }
TEST_F(CloudParticleComponents, PlainStorageReadsWritesAndRefusesBadIndices)
{
    EXPECT_MANAGED_PASS(m_Fixture, "PlainStorageReadsWritesAndRefusesBadIndices");
}
TEST_F(CloudParticleComponents, ColoredStorageKeepsTheColour) { EXPECT_MANAGED_PASS(m_Fixture, "ColoredStorageKeepsTheColour"); }

TEST_F(CloudParallelSort, SortsGreatestDepthFirst) { EXPECT_MANAGED_PASS(m_Fixture, "SortsGreatestDepthFirst"); }
// No native call here sets a processor count, so the counts in these test names are arranged
// inside the managed methods.
TEST_F(CloudParallelSort, OneProcessorSortsSequentially) { EXPECT_MANAGED_PASS(m_Fixture, "OneProcessorSortsSequentially"); }
TEST_F(CloudParallelSort, FourProcessorsHandOffAtMostThreeHalves)
{
    EXPECT_MANAGED_PASS(m_Fixture, "FourProcessorsHandOffAtMostThreeHalves");
}
TEST_F(CloudParallelSort, TwoProcessorsAgreeWithTheSequentialOrder)
{
    EXPECT_MANAGED_PASS(m_Fixture, "TwoProcessorsAgreeWithTheSequentialOrder");
}
TEST_F(CloudParallelSort, EqualDepthsKeepTheRecursionShallow) { EXPECT_MANAGED_PASS(m_Fixture, "EqualDepthsKeepTheRecursionShallow"); }

namespace
{
// The render manager of the writer tests, made for the first current camera and gone with none.
RenderManager* g_RenderManager = nullptr;

// static void WriterNative.SetCurrentCamera(Camera camera): the camera the render loop serves
void WriterNative_SetCurrentCamera(MonoObject* camera)
{
    // A null camera is the request to tear down. It does nothing if no manager was made, so it may
    // be sent more than once.
    if (camera == nullptr)
    {
        if (g_RenderManager != nullptr)
        {
            // The order counts: the manager drops its camera while it still exists, then leaves
            // the slot, and only then is destroyed, so the context is not left with a dead
            // pointer.
            g_RenderManager->SetCurrentCamera(nullptr);
            SetManagerInContext(kRenderManagerSlot, nullptr);
            DestroySingleObject(g_RenderManager);
            // Back to null, so that the next camera makes a new manager instead of using the
            // destroyed one.
            g_RenderManager = nullptr;
        }
        return;
    }
    if (g_RenderManager == nullptr)
    {
        // On failure this returns from the native function at once, leaving the other manager in
        // its slot. The macro can do so only in a function returning void.
        ASSERT_EQ(nullptr, GetRenderManagerPtr()) << "a render manager of another test";
        // Not passed through Made, so ClearResources does not destroy this manager. A test has to
        // finish by setting a null camera, or the next one would go on with the same manager.
        g_RenderManager =
            static_cast<RenderManager*>(ProduceObject(RenderManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kRenderManagerSlot, g_RenderManager);
    }
    // Reached for each camera that is not null: changing from one camera to another keeps the
    // manager and replaces only its current camera.
    g_RenderManager->SetCurrentCamera(ScriptingArgument<Camera>(camera));
}

void RegisterWriterNatives()
{
    mono_add_internal_call("BindingTests.WriterNative::SetCurrentCamera", reinterpret_cast<const void*>(&WriterNative_SetCurrentCamera));
}
// A second registration object beside g_Natives, because the writer natives have a C# class and a
// function of their own.
BindingTestNatives g_WriterNatives(&RegisterWriterNatives);

class CloudWriters : public CloudFixtureTest
{
protected:
    CloudWriters() : CloudFixtureTest("CloudWriterTests") {}
};

class CloudWriterFamilies : public CloudFixtureTest
{
protected:
    CloudWriterFamilies() : CloudFixtureTest("CloudWriterFamilyTests") {}
};
}

TEST_F(CloudWriters, CellTableFollowsTheGrid) { EXPECT_MANAGED_PASS(m_Fixture, "CellTableFollowsTheGrid"); }
TEST_F(CloudWriters, QuadsFaceTheCameraAndRoll) { EXPECT_MANAGED_PASS(m_Fixture, "QuadsFaceTheCameraAndRoll"); }
TEST_F(CloudWriters, LoadWritesIndicesBoundsAndCellCoordinates)
{
    EXPECT_MANAGED_PASS(m_Fixture, "LoadWritesIndicesBoundsAndCellCoordinates");
}
TEST_F(CloudWriters, QuadsGoFarthestFirst) { EXPECT_MANAGED_PASS(m_Fixture, "QuadsGoFarthestFirst"); }
TEST_F(CloudWriters, RangesSplitTheParticles) { EXPECT_MANAGED_PASS(m_Fixture, "RangesSplitTheParticles"); }
TEST_F(CloudWriters, OnlyTurnsRebuild) { EXPECT_MANAGED_PASS(m_Fixture, "OnlyTurnsRebuild"); }
TEST_F(CloudWriters, EdgeAlphaZeroClearsEveryCorner) { EXPECT_MANAGED_PASS(m_Fixture, "EdgeAlphaZeroClearsEveryCorner"); }
TEST_F(CloudWriters, FlagAnswers) { EXPECT_MANAGED_PASS(m_Fixture, "FlagAnswers"); }
TEST_F(CloudWriters, EveryMeshWriterBuildsTheSameOnAnyWorkerCount)
{
    EXPECT_MANAGED_PASS(m_Fixture, "EveryMeshWriterBuildsTheSameOnAnyWorkerCount");
}
TEST_F(CloudWriters, LightCornersDifferAndTheLitSideIsLightest)
{
    EXPECT_MANAGED_PASS(m_Fixture, "LightCornersDifferAndTheLitSideIsLightest");
}
// Taking four corners a quad, 16383 particles need 65532 vertices, which still fits a 16-bit count
// (65535). One more particle would make it 65536, the case of the next test.
TEST_F(CloudWriters, SixteenThousandThreeHundredEightyThreeParticlesDraw) { EXPECT_MANAGED_PASS(m_Fixture, "VertexLimit"); }
TEST_F(CloudWriters, OneMoreParticleIsRefusedByTheMesh)
{
    // Refused by the load and by the view update; the other channels then do not fit the mesh's
    // vertex count either.
    ExpectReport tooLarge("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", 2);
    // These expectations must be named locals set up before the managed call: they have to be
    // alive while the reports arrive, and a temporary would be gone at the end of its own line.
    ExpectReport uvs("Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", 2);
    ExpectReport colors("Mesh.colors is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", 2);
    // Expected once where the others are expected twice, so the triangles are set in only one of
    // the two steps.
    ExpectReport indices("Failed setting triangles. Some indices are referencing out of bounds vertices.", 1);
    EXPECT_MANAGED_PASS(m_Fixture, "VertexLimitRefusesOneMore");
}
TEST_F(CloudWriters, BadCellStopsTheLoadPartWay) { EXPECT_MANAGED_PASS(m_Fixture, "BadCellStopsTheLoadPartWay"); }
TEST_F(CloudWriters, FailingJobsReportOnTheMainThread) { EXPECT_MANAGED_PASS(m_Fixture, "FailingJobsReportOnTheMainThread"); }
TEST_F(CloudWriters, MathIsSafeOnPoolThreads) { EXPECT_MANAGED_PASS(m_Fixture, "MathIsSafeOnPoolThreads"); }

TEST_F(CloudWriterFamilies, ColouredWriterColoursOnlyWhenDirty) { EXPECT_MANAGED_PASS(m_Fixture, "ColouredWriterColoursOnlyWhenDirty"); }
TEST_F(CloudWriterFamilies, ColouredWriterValues) { EXPECT_MANAGED_PASS(m_Fixture, "ColouredWriterValues"); }
TEST_F(CloudWriterFamilies, ColouredWriterNeverAdoptsTheFiltersMesh)
{
    EXPECT_MANAGED_PASS(m_Fixture, "ColouredWriterNeverAdoptsTheFiltersMesh");
}
TEST_F(CloudWriterFamilies, ParticleSystemWriterConverts) { EXPECT_MANAGED_PASS(m_Fixture, "ParticleSystemWriterConverts"); }
TEST_F(CloudWriterFamilies, ParticleSystemWriterStaysDirtyWhileParticlesAreMissing)
{
    EXPECT_MANAGED_PASS(m_Fixture, "ParticleSystemWriterStaysDirtyWhileParticlesAreMissing");
}
TEST_F(CloudWriterFamilies, LegacyWriterTilesAndEnergies) { EXPECT_MANAGED_PASS(m_Fixture, "LegacyWriterTilesAndEnergies"); }
TEST_F(CloudWriterFamilies, LegacyWriterCutsLongLists)
{
    // At four corners a particle, 16250 particles come to 65000 vertices, the figure in the mesh's
    // own report above. The single report is expected from the one list that gets cut.
    ExpectReport cut("You are assigning more than 16250 particles", 1);
    EXPECT_MANAGED_PASS(m_Fixture, "LegacyWriterCutsLongLists");
}
TEST_F(CloudWriterFamilies, BadMarkersEndTheUpdate) { EXPECT_MANAGED_PASS(m_Fixture, "BadMarkersEndTheUpdate"); }
TEST_F(CloudWriterFamilies, EditOnlyOperationsRefuseWhilePlaying)
{
    EXPECT_MANAGED_PASS(m_Fixture, "EditOnlyOperationsRefuseWhilePlaying");
}
TEST_F(CloudWriterFamilies, HelperObjectsComeAndGo) { EXPECT_MANAGED_PASS(m_Fixture, "HelperObjectsComeAndGo"); }
