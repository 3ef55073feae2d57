// VeltaEngine.Renderer, VeltaEngine.MeshFilter and VeltaEngine.SkinnedMeshRenderer seen from scripts: the fixtures of
// Managed/RendererTests.cs.
#include <gtest/gtest.h>
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

// Runs three managed renderer fixtures by class and method name; nothing is set up or inspected on
// this side, so their whole outcome comes from the managed code.
TEST(RendererBindings, MaterialSlotsAndBounds) { EXPECT_MANAGED_PASS("RendererTests", "MaterialSlotsAndBounds"); }
TEST(RendererBindings, CombineMeshesReadsTheInstancesInPlace) { EXPECT_MANAGED_PASS("RendererTests", "CombineMeshesReadsTheInstancesInPlace"); }
TEST(RendererBindings, SkinnedMeshAndBonesFromScripts) { EXPECT_MANAGED_PASS("RendererTests", "SkinnedMeshAndBonesFromScripts"); }
