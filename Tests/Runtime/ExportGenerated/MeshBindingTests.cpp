// VeltaEngine.Mesh seen from scripts: the fixtures of Managed/MeshTests.cs.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

// Runs the managed mesh fixtures, which pass or fail inside C#. The test of refused arrays also
// checks from the native side which errors were reported, with their full text and order.
TEST(MeshBindings, ChannelsAreWrittenAndReadAsArrays) { EXPECT_MANAGED_PASS("MeshTests", "ChannelsAreWrittenAndReadAsArrays"); }
TEST(MeshBindings, SubmeshesAndStrips) { EXPECT_MANAGED_PASS("MeshTests", "SubmeshesAndStrips"); }
TEST(MeshBindings, DestroyedMeshRaisesNullReference) { EXPECT_MANAGED_PASS("MeshTests", "DestroyedMeshRaisesNullReference"); }

TEST(MeshBindings, RefusedArraysAreReportedAndLeaveTheMesh)
{
    // These expectations hold only the start of two messages, leaving out the numeric limits; the
    // comparison at the end pins the full text.
    ExpectReport expected0("Failed setting triangles. The number of supplied triangle indices must be a multiple of");
    ExpectReport expected1("Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
    ExpectReport expected2("Mesh.vertices is too large. A mesh may not have more than");
    ScriptingReportCapture capture;
    EXPECT_MANAGED_PASS("MeshTests", "RefusedArraysLeaveTheMesh");
    std::vector<std::string> messages;
    // Comparing the whole list checks count, order and wording together: a fourth report or two
    // swapped ones would fail, which the separate expectations would not show by themselves.
    for (const ScriptingReportCapture::Report& report : capture.reports)
        messages.push_back(report.message);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                            "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                            "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.",
                        }));
}
