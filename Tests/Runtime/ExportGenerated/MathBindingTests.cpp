// The managed math, value types, random numbers and time, run as C# fixtures against the real
// internal calls.
#include <gtest/gtest.h>
#include "Runtime/Export/ScriptingRandom.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// Runs C# fixtures for math, vectors, rotations, shapes, random numbers and time as Google Test
// cases. A registration object takes the function that binds native helpers to the managed
// MathNative class, through which fixtures can seed the generator, set frame times, pass structs
// by pointer and count console messages. Each test goes through RunMathFixture, which publishes a
// console capture in g_MathNatives for the length of the managed call and returns a failure text.
// An empty text is a pass, so a fixture must also account for the console output it causes.
struct ManagedRay
{
    // MakeRay writes through a pointer to the managed struct, so the order and size of these two
    // fields must match the managed Ray.
    Vector3f origin;
    Vector3f direction;
};

// VeltaEngine.CombineInstance as the engine's mesh combining reads it.
struct ManagedCombineInstance
{
    // A raw managed reference inside a struct passed by ref: field order and types must match the
    // managed declaration, or transform is read from the wrong offset.
    MonoObject* mesh;
    int32_t subMeshIndex;
    Matrix4x4f transform;
};

struct MathNativeState
{
    // Null except while RunMathFixture runs, since it points at a capture on that function's
    // stack.
    ConsoleCapture* console = nullptr;
};
MathNativeState g_MathNatives;

// static void MathNative.SetRandomSeed(uint seed)
void MathNative_SetRandomSeed(uint32_t seed) { SetScriptingRandomSeedForTests(seed); }

// static void MathNative.SetFrameTimes(double previous, double current)
void MathNative_SetFrameTimes(double previous, double current)
{
    // The earlier time goes first, so that current is the last time the manager was given.
    GetTimeManager().SetTime(previous);
    GetTimeManager().SetTime(current);
}

// static void MathNative.MakeRay(out Ray ray, ref Vector3 origin, ref Vector3 direction)
void MathNative_MakeRay(ManagedRay* ray, const Vector3f* origin, const Vector3f* direction)
{
    // The managed side declares ray as out and treats it as assigned after the call, so both
    // fields must be written. The direction is copied as given, without normalizing.
    ray->origin = *origin;
    ray->direction = *direction;
}

// static bool MathNative.ReadCombineInstance(ref CombineInstance entry, Mesh mesh, out Matrix4x4 transform)
bool MathNative_ReadCombineInstance(const ManagedCombineInstance* entry, MonoObject* mesh, Matrix4x4f* transform)
{
    *transform = entry->transform;
    // The references are compared by address, so an equal but separate mesh does not match. The
    // transform has been copied out by now, whatever the result.
    return entry->mesh == mesh && entry->subMeshIndex == 0;
}

// static int MathNative.ConsoleCount(string text)
int32_t MathNative_ConsoleCount(MonoString* text)
{
    // -1 tells a call made without a capture apart from a text that was found 0 times.
    if (g_MathNatives.console == nullptr)
        return -1;
    const int count = g_MathNatives.console->Count(ScriptingStringToCpp(text));
    // Clears the whole capture and not just the counted text: after messages A and B, asking for A
    // discards B as well. RunMathFixture then sees only what was printed after the last count.
    g_MathNatives.console->clear();
    return count;
}

void RegisterMathNatives()
{
    // The string must name the managed namespace, class and method exactly. The cast drops the
    // function type, so the compiler cannot check the parameters against the C# declaration.
    mono_add_internal_call("BindingTests.MathNative::SetRandomSeed", reinterpret_cast<const void*>(&MathNative_SetRandomSeed));
    mono_add_internal_call("BindingTests.MathNative::SetFrameTimes", reinterpret_cast<const void*>(&MathNative_SetFrameTimes));
    mono_add_internal_call("BindingTests.MathNative::MakeRay", reinterpret_cast<const void*>(&MathNative_MakeRay));
    mono_add_internal_call("BindingTests.MathNative::ReadCombineInstance", reinterpret_cast<const void*>(&MathNative_ReadCombineInstance));
    mono_add_internal_call("BindingTests.MathNative::ConsoleCount", reinterpret_cast<const void*>(&MathNative_ConsoleCount));
}

// Constructed during static initialization, before main runs; nothing else in these tests refers
// to RegisterMathNatives.
BindingTestNatives g_MathNativeRegistration(&RegisterMathNatives);

// Runs one fixture with the console captured, so that the messages it expects are checked by
// the fixture and nothing else is printed.
std::string RunMathFixture(const char* className, const char* methodName)
{
    ConsoleCapture console;
    g_MathNatives.console = &console;
    std::string failure = RunManagedMethod(className, methodName);
    // Cleared before console goes out of scope, so that a later ConsoleCount cannot reach a dead
    // capture.
    g_MathNatives.console = nullptr;
    // Leftover output counts as a failure only when the fixture itself passed, so the fixture's
    // own message is never overwritten.
    if (failure.empty() && !console.str().empty())
        failure = "unexpected console output: " + console.str();
    return failure;
}
}

// Comparing with the empty string makes Google Test print the failure text itself.
#define EXPECT_MATH_PASS(className, methodName) EXPECT_EQ("", RunMathFixture(className, methodName))

TEST(MathfBindings, ExpressionsAreEvaluatedInDoublePrecision) { EXPECT_MATH_PASS("MathfTests", "ExpressionsAreEvaluatedInDoublePrecision"); }
TEST(MathfBindings, ConstantsHaveTheirBits) { EXPECT_MATH_PASS("MathfTests", "ConstantsHaveTheirBits"); }
TEST(MathfBindings, MinMaxClampAndSign) { EXPECT_MATH_PASS("MathfTests", "MinMaxClampAndSign"); }
TEST(MathfBindings, RoundingAndConversionToInt) { EXPECT_MATH_PASS("MathfTests", "RoundingAndConversionToInt"); }
TEST(MathfBindings, InterpolationAndAngles) { EXPECT_MATH_PASS("MathfTests", "InterpolationAndAngles"); }
TEST(MathfBindings, Approximately) { EXPECT_MATH_PASS("MathfTests", "Approximately"); }
TEST(MathfBindings, DampTowardsStepsInDoubleAndStopsOnTheTarget) { EXPECT_MATH_PASS("MathfTests", "DampTowardsStepsInDoubleAndStopsOnTheTarget"); }
TEST(MathfBindings, DampTowardsOverloadsReadTheFramesDeltaTime) { EXPECT_MATH_PASS("MathfTests", "DampTowardsOverloadsReadTheFramesDeltaTime"); }
TEST(MathfBindings, IsPowerOfTwo) { EXPECT_MATH_PASS("MathfTests", "IsPowerOfTwo"); }
TEST(RandomBindings, DrawsFromTheScriptsGenerator) { EXPECT_MATH_PASS("RandomTests", "DrawsFromTheScriptsGenerator"); }
TEST(RandomBindings, ValueReachesBothEnds) { EXPECT_MATH_PASS("RandomTests", "ValueReachesBothEnds"); }
// The managed fixture for time sits in RandomTests under another method name, so the two strings
// differ from the test's own names.
TEST(TimeBindings, ReadsTheTimeManager) { EXPECT_MATH_PASS("RandomTests", "TimeReadsTheTimeManager"); }
TEST(VectorBindings, EqualityAndHashes) { EXPECT_MATH_PASS("VectorTests", "EqualityAndHashes"); }
TEST(VectorBindings, LengthsAndNormalization) { EXPECT_MATH_PASS("VectorTests", "LengthsAndNormalization"); }
TEST(VectorBindings, ArithmeticAndInterpolation) { EXPECT_MATH_PASS("VectorTests", "ArithmeticAndInterpolation"); }
TEST(VectorBindings, DampTowards) { EXPECT_MATH_PASS("VectorTests", "DampTowards"); }
TEST(VectorBindings, Vector4Indexer) { EXPECT_MATH_PASS("VectorTests", "Vector4Indexer"); }
TEST(QuaternionBindings, ProductsAndComparison) { EXPECT_MATH_PASS("RotationTests", "ProductsAndComparison"); }
TEST(QuaternionBindings, InternalCalls) { EXPECT_MATH_PASS("RotationTests", "QuaternionInternalCalls"); }
TEST(QuaternionBindings, LookRotation) { EXPECT_MATH_PASS("RotationTests", "LookRotation"); }
TEST(Matrix4x4Bindings, ElementsAndIndexers) { EXPECT_MATH_PASS("RotationTests", "MatrixElementsAndIndexers"); }
TEST(Matrix4x4Bindings, ProductsAndTransforms) { EXPECT_MATH_PASS("RotationTests", "MatrixProductsAndTransforms"); }
TEST(Matrix4x4Bindings, InternalCalls) { EXPECT_MATH_PASS("RotationTests", "MatrixInternalCalls"); }
TEST(ColorBindings, ColorsAndConversion) { EXPECT_MATH_PASS("ShapeTests", "ColorsAndConversion"); }
TEST(RectBindings, ContainsEdgesAndEquality) { EXPECT_MATH_PASS("ShapeTests", "RectContainsEdgesAndEquality"); }
TEST(RectBindings, EdgeOffsets) { EXPECT_MATH_PASS("ShapeTests", "EdgeOffsets"); }
TEST(BoundsBindings, BoundsRaysAndPlanes) { EXPECT_MATH_PASS("ShapeTests", "BoundsRaysAndPlanes"); }
TEST(ValueTypeBindings, ToStringFormats) { EXPECT_MATH_PASS("ShapeTests", "ToStringFormats"); }
