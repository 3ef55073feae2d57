#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Tests/Runtime/Serialize/ConsoleCapture.h"
#include "Tests/Runtime/Serialize/CubeFileFixture.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/PlatformDependent/CommonWebPlugin/StreamFixtures.h"
#include "Tests/Runtime/Graphics/HostileHierarchyFiles.h"
#include "Tools/VeltaData/DumpCommand.h"
#include "Tools/VeltaData/SerializedFileWriter.h"

void RegisterClass_NamedObject();

namespace
{
// A named asset for the in-process dump (a spare class ID).
class DumpNamedAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(DumpNamedAsset, NamedObject, 212)
    DECLARE_OBJECT_SERIALIZE()
public:
    DumpNamedAsset(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    const char* GetName() const override { return m_Name.c_str(); }
    std::string m_Name;
    SInt32 m_Value = 0;

protected:
    ~DumpNamedAsset() override {}
};

template<class TransferFunction> void DumpNamedAsset::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Value, "m_Value");
}
}
IMPLEMENT_OBJECT_SERIALIZE(DumpNamedAsset)
IMPLEMENT_OBJECT_CLASS_FULL(DumpNamedAsset, DumpNamedAsset, nullptr, nullptr)

namespace
{
struct RunResult
{
    int status = -1;
    std::string output;
};

RunResult RunVeltaData(const std::string& arguments)
{
    RunResult result;
    const std::string command = std::string(VELTA_DATA_EXECUTABLE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
}

TEST(VeltaDataCommand, HelpPrintsTheUsageAndExitsZeroWhileUnknownCommandsFail)
{
    struct Case { const char* arguments; int status; };
    const Case cases[] = {{"--help", 0}, {"--helpful", 2}, {"dump", 2}, {"", 2}};
    for (const Case& c : cases)
    {
        const RunResult run = RunVeltaData(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("Usage: VeltaData dump FILE\n       VeltaData build [--content DIR] DATA_FOLDER\n"), std::string::npos)
            << c.arguments << "\n" << run.output;
    }
}

TEST(VeltaDataDump, PrintsTheHeaderAndOneLinePerObject)
{
    TemporaryFolder folder;
    const std::string path = folder.Write("level0", Hex(kGameObjectFile));
    const RunResult run = RunVeltaData("dump " + path);
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* line : {"Version: 9\n", "Metadata size: 111\n", "File size: 236\n", "Data offset: 144\n", "Endianness: little\n",
                             "Target platform: 9\n", "Engine version: 3.5.5f3\n", "Objects: 2\n",
                             "LocalID: 1 ClassID: 1 Class: GameObject Size: 31 Name: \"Cube\"\n", "LocalID: 2 ClassID: 4 Class: Transform Size: 60 GameObject: \"Cube\"\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

TEST(VeltaDataDump, RefusedFilesExitNonZeroWithTheReadersTexts)
{
    TemporaryFolder folder;
    std::vector<UInt8> bytes = Hex(kGameObjectFile);
    bytes[26] = '4';   // "3.5.5f4"
    const std::string badVersion = folder.Write("badversion", bytes);
    RunResult run = RunVeltaData("dump " + badVersion);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("Invalid serialized file version. File: \"" + badVersion + "\". Expected version: 3.5.5f3. Actual version: 3.5.5f4."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Failed to read file '" + badVersion + "' because it is corrupted."), std::string::npos);

    const std::string truncated = folder.Write("truncated", std::vector<UInt8>(bytes.begin(), bytes.begin() + 19));
    run = RunVeltaData("dump " + truncated);
    EXPECT_NE(run.status, 0);
    run = RunVeltaData("dump " + folder.Path() + "/missing");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("does not exist"), std::string::npos);
    run = RunVeltaData("frobnicate");
    EXPECT_NE(run.status, 0);
}

// Files whose hierarchy links contradict each other are repaired while they are read: the dump
// lists every object and ends well.
TEST(VeltaDataDump, HostileHierarchyFilesAreReadToTheEnd)
{
    TemporaryFolder folder;
    const struct
    {
        const char* name;
        const char* transformA;
        const char* transformB;
    } cases[] = {{"looping", kLoopingTransformA, kLoopingTransformB}, {"foreign", kForeignTransformA, kForeignTransformB}};
    for (const auto& c : cases)
    {
        const RunResult run = RunVeltaData("dump " + folder.Write(c.name, TwoGameObjects(c.transformA, c.transformB).Build()));
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find("Objects: 4\n"), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find("LocalID: 4 ClassID: 4 Class: Transform"), std::string::npos) << c.name << "\n" << run.output;
    }
}

TEST(VeltaDataDump, NamedObjectsShowTheNameAsRead)
{
    // Other tests of this program may have registered the engine's classes already.
    RegisterMaximumClassID(kPredefinedClassCount);
    if (FindClassRecord(130) == nullptr)
        RegisterClass_NamedObject();
    if (FindClassRecord(212) == nullptr)
        RegisterClass_DumpNamedAsset();
    InitializeAllClasses();

    DumpNamedAsset* rock = static_cast<DumpNamedAsset*>(ProduceObject(212, 0, kMemBaseObject, kCreateObjectDefault));
    rock->m_Name = "Rock";
    SerializedFileWriter writer;
    ASSERT_TRUE(writer.AddObject(*rock, 5));
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/assets";
    ASSERT_TRUE(writer.WriteToFile(path));
    DestroySingleObject(rock);

    ConsoleCapture console;
    EXPECT_EQ(DumpSerializedFile(path), 0);
    EXPECT_NE(console.Get().find("LocalID: 5 ClassID: 212 Class: DumpNamedAsset Size: 12 Name: \"Rock\"\n"), std::string::npos) << console.Get();
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
}

TEST(VeltaDataDump, PlayerDataStreamsListTheirDirectoryAndDumpEachFile)
{
    const std::vector<FixtureFile> files = {{"mainData", Hex(kGameObjectFile)}, {"notes.txt", {'h', 'i', '\n'}}};
    TemporaryFolder folder;
    for (bool compressed : {false, true})
    {
        std::vector<UInt32> ends;
        std::vector<UInt8> body = MakeBody(files, &ends);
        if (compressed)
            body = CompressBody(body);
        const std::string path = folder.Write(compressed ? "web.velta" : "raw.velta", MakeStream(compressed, body, 1, {ends[0]}));
        const RunResult run = RunVeltaData("dump " + path);
        EXPECT_EQ(run.status, 0) << run.output;
        const size_t directoryStart = 4 + (9 + 8) + (10 + 8);
        for (const std::string& line : {std::string("Signature: ") + (compressed ? "VeltaWeb" : "VeltaRaw") + "\n",
                                        std::string("Engine version: 3.5.5f3\n"), std::string("Entries: 2\n"),
                                        "Name: mainData Offset: " + std::to_string(directoryStart) + " Size: 236\n",
                                        "Name: notes.txt Offset: " + std::to_string(directoryStart + 236) + " Size: 3\n",
                                        std::string("LocalID: 2 ClassID: 4 Class: Transform Size: 60 GameObject: \"Cube\"\n"),
                                        std::string("'notes.txt' is not a readable serialized file.\n")})
            EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }

    // A stream whose directory points outside its body is refused with the reader's text.
    std::vector<UInt8> body = MakeBody(files);
    body[4 + 9 + 4] = 0x7f;  // high byte of mainData's size
    const RunResult bad = RunVeltaData("dump " + folder.Write("bad.velta", MakeStream(false, body, 1, {(UInt32)body.size()})));
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find("Invalid Velta Web File"), std::string::npos) << bad.output;
}
