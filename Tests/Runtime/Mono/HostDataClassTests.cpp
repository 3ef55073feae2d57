// The host-list row scripts would get: found by name when the assemblies load, its fields in
// the order of the engine's host record.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

TEST(HostDataClass, IsACommonClassWithTheHostRecordsFieldsInOrder)
{
    MonoClass* hostData = TestTables().GetCommonClasses().hostData;
    ASSERT_NE(hostData, nullptr);
    EXPECT_EQ(hostData, TestTables().GetEngineClass("HostData"));
    std::vector<std::string> names;
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(hostData, &iterator))
        names.push_back(mono_field_get_name(field));
    EXPECT_EQ((std::vector<std::string>{"useNat", "gameType", "gameName", "connectedPlayers", "playerLimit", "ip", "port",
                                        "passwordProtected", "comment", "rowText"}),
              names);
}
