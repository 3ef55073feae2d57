#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Tools/VeltaData/BuiltinResourcesBuilder.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"

namespace
{
TEST(BuiltinResourcesBuilder, EveryTableRowResolvesFromTheWrittenFile)
{
    ExpectReport expected("The referenced script on this Behaviour is missing!");
    EnsureEngineClassesInitialized();
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    std::string error;
    const int before = Object::FindAllDerivedObjects(0, nullptr, false);
    ASSERT_TRUE(BuildBuiltinResources(data, error)) << error;
    EXPECT_EQ(Object::FindAllDerivedObjects(0, nullptr, false), before);

    PathNamePersistentManager manager;
    InstallPersistentManager(&manager);
    manager.SetPathRemap(kBuiltinResourcesFileName, data + "/velta default resources");
    BuiltinResourceStore& store = GetBuiltinResourceStore();
    store.ClearForTests();
    store.RegisterBuiltinResources();

    size_t count = 0;
    const BuiltinResourceStore::Row* rows = BuiltinResourceStore::GetBuiltinRows(count);
    ReportCapture reports;
    for (size_t i = 0; i < count; i++)
    {
        Object* object = store.FindResource(StringToClassID(rows[i].className), rows[i].name);
        ASSERT_NE(object, nullptr) << rows[i].name << " (" << rows[i].className << ")";
        if (ObjectCast<Shader>(object) != nullptr)
        {
            EXPECT_STREQ(object->GetName(), rows[i].objectName);
            EXPECT_EQ(static_cast<Shader*>(object)->GetText(), std::string("Shader \"") + rows[i].objectName + "\" {\n}\n");
        }
    }
    // The built-in game skin carries no script yet: read while playing, it says so, once.
    const std::string text = reports.GetText();
    EXPECT_EQ(0u, text.find("The referenced script on this Behaviour is missing!\n")) << text;
    EXPECT_EQ(text.find("(Filename"), text.rfind("(Filename")) << text;
    Object* font = store.FindResource(128, "Arial.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), "Arial.ttf");

    for (const BuiltinResourceStore::Entry& entry : store.GetEntries())
        if (Object* object = LookupObjectByInstanceID(entry.instanceID))
            DestroySingleObject(object);
    store.ClearForTests();
    InstallPersistentManager(nullptr);
}

TEST(BuiltinResourcesBuilder, BuildCommandWritesBothFiles)
{
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    const std::string command = std::string(VELTA_DATA_EXECUTABLE) + " build '" + data + "' > /dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0);
    EXPECT_TRUE(IsFileCreated(data + "/mainData"));
    EXPECT_TRUE(IsFileCreated(data + "/velta default resources"));
}
}
