// The message handlers the engine's own classes register from their post-initialise functions,
// checked against the handler matrix that start-up builds. A class registers its rows when it
// gets its real implementation; that work sets `registered` on its rows here. Until then the
// test holds the row to "not handled", so a registration that lands without its row (or a row
// marked without its registration) fails.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <string>
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
struct HandlerRow
{
    int classID;
    const char* className;
    // Null for the all-messages handler: every message meant for scripts.
    const char* message;
    bool registered;
};

// Parameter 0 unless noted; the declared parameters are checked by the matrix build, which
// reports a mismatch (and the test fails on any report).
const HandlerRow kBuiltinHandlers[] = {
    { 20, "Camera", "OnTransformChanged", true },
    { 108, "Light", "OnTransformChanged", true },
    { 25, "Renderer", "OnTransformChanged", true },
    { 25, "Renderer", "OnLayersChanged", true },
    { 23, "MeshRenderer", "OnTransformChanged", true },   // parameter 100000
    { 23, "MeshRenderer", "OnDidModifyMeshBounds", true },
    { 23, "MeshRenderer", "OnDidModifyMeshDelete", true },
    { 23, "MeshRenderer", "OnDidModifyMesh", true },
    { 137, "SkinnedMeshRenderer", "OnBecameVisible", true },
    { 137, "SkinnedMeshRenderer", "OnBecameInvisible", true },
    { 137, "SkinnedMeshRenderer", "OnDidModifyMeshDelete", true },
    { 137, "SkinnedMeshRenderer", "OnDidModifyMesh", true },
    { 33, "MeshFilter", "OnDidAddComponent", true },
    { 81, "AudioListener", "OnDidAddComponent", true },
    { 82, "AudioSource", "OnDidAddComponent", true },
    { 102, "TextMesh", "OnDidAddComponent", true },
    { 54, "Rigidbody", "OnTransformChanged", true },      // parameter 100000
    { 205, "LODGroup", "OnTransformChanged", true },      // parameter 100000
    { 56, "Collider", "OnLayersChanged", true },
    { 56, "Collider", "ForceRecreateCollider", true },
    { 56, "Collider", "OnTransformChanged", true },       // parameter 100000
    { 64, "MeshCollider", "OnDidModifyMeshDelete", true },
    { 198, "ParticleSystem", "OnDidModifyMeshDelete", true },
    { 198, "ParticleSystem", "OnDidModifyMesh", true },
    { 193, "Tree", "OnWillRenderObject", true },
    { 114, "MonoBehaviour", nullptr, true },               // with its can-handle check
};

bool RowCovers(const HandlerRow& row, int32_t classID, const MessageHandler& handler, int32_t message)
{
    if (!IsDerivedFromClassID(classID, row.classID))
        return false;
    if (row.message == nullptr)
        return (handler.GetMessageIdentifier(message).options & MessageIdentifier::kSendToScripts) != 0;
    return std::string(row.message) == handler.GetMessageName(message);
}

// Start-up's order: classes, message numbering, post-initialise functions, then the matrix.
// Every (class, message) bit must be set exactly when a registered row covers it, the row's
// class being the class or one of its bases.
std::string CheckBuiltinHandlers()
{
    EnsureEngineClassesInitialized();
    InitializeGlobalMessageHandler();
    ReportCapture capture;
    CallPostInitializeClassFunctions();
    Velta::GameObject::InitializeMessageHandlers();

    std::string failures = capture.GetText().empty() ? std::string() : "reports: " + capture.GetText() + "\n";
    for (const HandlerRow& row : kBuiltinHandlers)
        if (FindClassRecord(row.classID) == nullptr || std::string(ClassIDToString(row.classID)) != row.className)
            failures += Format("class %d is not %s\n", row.classID, row.className);

    const MessageHandler& handler = GetMessageHandler();
    for (int32_t classID = 0; classID < kPredefinedClassCount; classID++)
    {
        if (FindClassRecord(classID) == nullptr)
            continue;
        for (int32_t message = 0; message < handler.GetMessageCount(); message++)
        {
            bool expected = false;
            for (const HandlerRow& row : kBuiltinHandlers)
                expected = expected || (row.registered && RowCovers(row, classID, handler, message));
            if (handler.HasMessageCallback(classID, message) != expected)
                failures += Format("%s (%d) %s \"%s\"\n", ClassIDToString(classID), classID, expected ? "does not handle" : "handles",
                                   handler.GetMessageName(message));
        }
    }
    return failures;
}
}

TEST(BuiltinMessageHandlers, TheMatrixHoldsExactlyTheRegisteredRowsAndTheirSubclasses)
{
    // A process of its own: other tests of this program register handlers of their own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string failures = CheckBuiltinHandlers();
            fprintf(stderr, "%s%s", failures.c_str(), failures.empty() ? "handlers checked\n" : "");
            fflush(stderr);
            _exit(failures.empty() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "handlers checked");
}
