// The VeltaData command and its dump: usage, headers and objects, refused and hostile files,
// data streams.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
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
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/TestSupport/HexBytes.h"
#include "Tools/VeltaData/DumpCommand.h"
#include "Tools/VeltaData/StoredFields.h"
#include "Tools/VeltaData/SerializedFileWriter.h"

// Checks the dump command from outside and from inside. Several tests write fixture bytes into a
// temporary folder, run the built executable on them as a child process and search its output for
// exact lines. Two others stay in this process: one dumps a file written from a test class, the
// other hands a type tree and bytes made by hand to the field reader. The class registry is shared
// by the whole test program, so the in-process dump registers its classes only where they are
// missing. The last test needs the sample's Data folder beside the executable.
void RegisterClass_NamedObject();

namespace
{
// A named asset for the in-process dump (a spare class ID).
class DumpNamedAsset : public NamedObject
{
    // The number 212 has to match the lookup, the ProduceObject call and the dumped line in the
    // test below.
    DECLARE_OBJECT_CLASS(DumpNamedAsset, NamedObject, 212)
    DECLARE_OBJECT_SERIALIZE()
public:
    DumpNamedAsset(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    // Hands out a pointer into m_Name, so it holds only until the name changes or the object goes.
    const char* GetName() const override { return m_Name.c_str(); }
    std::string m_Name;
    SInt32 m_Value = 0;

protected:
    ~DumpNamedAsset() override {}
};

// The order here is the stored layout: the name's length (4 bytes), its characters, then the value
// (4 bytes). For "Rock" that makes 4 + 4 + 4 = 12, the size the dump has to print.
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
    // Stays -1 when the command could not be started or did not end by a normal exit, so no exit
    // code a test expects can be confused with it.
    int status = -1;
    std::string output;
};

// Runs the executable through the shell and waits for its end. The arguments go into the command
// line as they are, so a caller whose path may hold spaces has to quote it.
RunResult RunVeltaData(const std::string& arguments)
{
    RunResult result;
    // Error output joins the normal output, so a test finds usage, reports and object lines in the
    // one string.
    const std::string command = std::string(VELTA_DATA_EXECUTABLE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t n;
    // Reads to the end of the output before closing. Closing early could break off a child that is
    // still writing. The count is passed to append, so zero bytes in the output do not cut the
    // text.
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose gives a wait status, not an exit code: the code may be taken out only after WIFEXITED
    // has confirmed a normal exit.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
}

TEST(VeltaDataCommand, HelpPrintsTheUsageAndExitsZeroWhileUnknownCommandsFail)
{
    struct Case { const char* arguments; int status; };
    // "--helpful" begins like the help option and must still fail, so the option has to match as a
    // whole. "dump" lacks its file, and the empty text stands for a call without arguments. All
    // four print the usage; only the status tells them apart.
    const Case cases[] = {{"--help", 0}, {"--helpful", 2}, {"dump", 2}, {"", 2}};
    for (const Case& c : cases)
    {
        const RunResult run = RunVeltaData(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("Usage: VeltaData dump FILE\n       VeltaData build [--content DIR] DATA_FOLDER\n"), std::string::npos)
            << c.arguments << "\n" << run.output;
    }
}

// The numbers belong together: the objects start at 144 and take 31 and 60 bytes, which gives 235,
// so one byte of the 236 is in neither object. The Transform has no name of its own, so its line
// shows that of its GameObject.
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
    // The version text has seven characters and its last one is at 26, so it starts at byte 20.
    // Changing one character leaves every size and offset valid, and the version alone is the
    // reason to refuse the file.
    bytes[26] = '4';   // "3.5.5f4"
    const std::string badVersion = folder.Write("badversion", bytes);
    RunResult run = RunVeltaData("dump " + badVersion);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("Invalid serialized file version. File: \"" + badVersion + "\". Expected version: 3.5.5f3. Actual version: 3.5.5f4."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Failed to read file '" + badVersion + "' because it is corrupted."), std::string::npos);

    // Nineteen bytes end just before the version text at byte 20, so the reader runs out of data
    // before it could compare versions.
    const std::string truncated = folder.Write("truncated", std::vector<UInt8>(bytes.begin(), bytes.begin() + 19));
    run = RunVeltaData("dump " + truncated);
    EXPECT_NE(run.status, 0);
    // The temporary folder exists but nothing was written under this name, which separates a
    // missing file from a corrupted one.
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
        // Each case is a file of two game objects and two Transforms, which differ only in the
        // links the Transforms store.
        const RunResult run = RunVeltaData("dump " + folder.Write(c.name, TwoGameObjects(c.transformA, c.transformB).Build()));
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find("Objects: 4\n"), std::string::npos) << c.name << "\n" << run.output;
        // Finding the fourth object shows that the contradictory links did not end the listing
        // early.
        EXPECT_NE(run.output.find("LocalID: 4 ClassID: 4 Class: Transform"), std::string::npos) << c.name << "\n" << run.output;
    }
}

TEST(VeltaDataDump, NamedObjectsShowTheNameAsRead)
{
    // Other tests of this program may have registered the engine's classes already.
    RegisterMaximumClassID(kPredefinedClassCount);
    // Registers a class only if its number is still free, since another test of the same program
    // may have done it before. The base class comes first, then the class derived from it.
    if (FindClassRecord(130) == nullptr)
        RegisterClass_NamedObject();
    if (FindClassRecord(212) == nullptr)
        RegisterClass_DumpNamedAsset();
    // Comes after both registrations, so that the new classes are initialized too before
    // ProduceObject makes one.
    InitializeAllClasses();

    DumpNamedAsset* rock = static_cast<DumpNamedAsset*>(ProduceObject(212, 0, kMemBaseObject, kCreateObjectDefault));
    rock->m_Name = "Rock";
    SerializedFileWriter writer;
    // The local ID 5 is picked here and must come back in the dumped line.
    ASSERT_TRUE(writer.AddObject(*rock, 5));
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/assets";
    ASSERT_TRUE(writer.WriteToFile(path));
    // The object is gone before the dump starts, so the name "Rock" can only come from the file.
    DestroySingleObject(rock);

    ConsoleCapture console;
    EXPECT_EQ(DumpSerializedFile(path), 0);
    EXPECT_NE(console.Get().find("LocalID: 5 ClassID: 212 Class: DumpNamedAsset Size: 12 Name: \"Rock\"\n"), std::string::npos) << console.Get();
    // The dump runs inside the test program, so it must not leave a persistent manager installed
    // for the tests that follow.
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
}

TEST(VeltaDataDump, PlayerDataStreamsListTheirDirectoryAndDumpEachFile)
{
    const std::vector<FixtureFile> files = {{"mainData", Hex(kGameObjectFile)}, {"notes.txt", {'h', 'i', '\n'}}};
    TemporaryFolder folder;
    for (bool compressed : {false, true})
    {
        std::vector<UInt32> ends;
        // The ends are taken from the plain body, before CompressBody replaces it with bytes of
        // another length.
        std::vector<UInt8> body = MakeBody(files, &ends);
        if (compressed)
            body = CompressBody(body);
        const std::string path = folder.Write(compressed ? "web.velta" : "raw.velta", MakeStream(compressed, body, 1, {ends[0]}));
        const RunResult run = RunVeltaData("dump " + path);
        EXPECT_EQ(run.status, 0) << run.output;
        // Four bytes come ahead of the entries. Each entry is its name with a closing zero and
        // eight bytes for offset and size: 9 + 8 for "mainData", 10 + 8 for "notes.txt". The first
        // file therefore starts at 39 and the second at 39 + 236 = 275. The expected offsets are
        // the same for both kinds of stream, so they count within the uncompressed body.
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
    // Index 17 lies behind the leading four bytes, the nine of the name and the four of the
    // offset. The size is stored high byte first, so 236 (0x000000ec) becomes 0x7f0000ec, far past
    // the end of the body.
    body[4 + 9 + 4] = 0x7f;  // high byte of mainData's size
    const RunResult bad = RunVeltaData("dump " + folder.Write("bad.velta", MakeStream(false, body, 1, {(UInt32)body.size()})));
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find("Invalid Velta Web File"), std::string::npos) << bad.output;
}

namespace
{
// Appends a child and returns it, so that its own children can be added in turn. Children are read
// in the order they are added, so the calls must follow the byte layout. A size of -1 marks a node
// whose length depends on its data.
TypeTree& AddNode(TypeTree& father, const char* type, const char* name, SInt32 size, UInt32 flags = 0, bool isArray = false)
{
    father.m_Children.emplace_back();
    TypeTree& node = father.m_Children.back();
    // Keeps the father's address, so the father has to stay where it is while the tree is in use.
    node.m_Father = &father;
    node.m_Type = type;
    node.m_Name = name;
    node.m_ByteSize = size;
    node.m_MetaFlag = flags;
    node.m_IsArray = isArray ? 1 : 0;
    return node;
}
// A text as the transfers describe one: a structure around an array of chars, aligned after.
void AddString(TypeTree& father, const char* name)
{
    TypeTree& text = AddNode(father, "string", name, -1);
    // The flag 0x4000 sits on the array, so padding follows the characters: "Box" takes 4 + 3 = 7
    // bytes and one more is skipped.
    TypeTree& array = AddNode(text, "Array", "Array", -1, 0x4000, true);
    // An array node has two children in this order: the count, then the pattern for one element.
    AddNode(array, "int", "size", 4);
    AddNode(array, "char", "data", 1);
}
}

// The stored fields by the tree, from bytes written by hand: texts with their padding, a
// reference, a structure of plain values on one line, arrays of plain values and of structures,
// signed and unsigned scalars; in either byte order. A count past the bytes stops the walk.
TEST(VeltaDataDump, StoredFieldsAreReadByTheTypeTreeFromTheBytes)
{
    TypeTree root;
    root.m_Type = "Thing";
    root.m_Name = "Base";
    AddString(root, "m_Name");
    TypeTree& owner = AddNode(root, "PPtr<GameObject>", "m_GameObject", 8);
    AddNode(owner, "int", "m_FileID", 4);
    AddNode(owner, "int", "m_PathID", 4);
    TypeTree& place = AddNode(root, "Vector3f", "m_Place", 12);
    for (const char* axis : {"x", "y", "z"})
        AddNode(place, "float", axis, 4);
    AddNode(root, "SInt16", "m_Turn", 2);
    // With the flag, the walk goes on at the next multiple of four. The flag byte is at offset 30,
    // after the two bytes of m_Turn, so one byte is skipped and the next field starts at 32.
    AddNode(root, "bool", "m_On", 1, 0x4000);
    TypeTree& numbers = AddNode(root, "vector", "m_Numbers", -1);
    // Without the flag nothing is skipped after the elements: the count at 32 and three bytes end
    // at 39, and the next count is read from there.
    TypeTree& numberArray = AddNode(numbers, "Array", "Array", -1, 0, true);
    AddNode(numberArray, "int", "size", 4);
    AddNode(numberArray, "UInt8", "data", 1);
    TypeTree& names = AddNode(root, "vector", "m_Names", -1);
    TypeTree& nameArray = AddNode(names, "Array", "Array", -1, 0, true);
    AddNode(nameArray, "int", "size", 4);
    AddString(nameArray, "data");

    const std::vector<UInt8> little = Hex("03000000 426f7800"              // "Box", padded
                                          "00000000 13000000"              // file 0, object 19
                                          "0000803f 00000040 000040c0"     // 1, 2, -3
                                          "feff 01 00"                     // -2, true, padded
                                          "03000000 0a0bff"                // three bytes: the next count follows at once
                                          "02000000 01000000 61 00000000"   // "a" (its end falls on a multiple of four), ""
                                          "aabbcc");
    // The third argument chooses big-endian reading and the last is the indent: with 2 each line
    // starts with two spaces, with 0 there are none.
    StoredFields fields = ReadStoredFields(root, little, false, 2);
    EXPECT_TRUE(fields.ok);
    EXPECT_EQ(little.size() - 3, fields.consumed);   // the three last bytes are not the tree's
    const std::vector<std::string> expected = {"  m_Name: \"Box\"",
                                               "  m_GameObject: (file 0, object 19)",
                                               "  m_Place: {x: 1, y: 2, z: -3}",
                                               "  m_Turn: -2",
                                               "  m_On: true",
                                               "  m_Numbers: [10, 11, 255] (3)",
                                               "  m_Names: 2 elements",
                                               "    [0]: \"a\"",
                                               "    [1]: \"\""};
    EXPECT_EQ(expected, fields.lines);
    EXPECT_TRUE(fields.hasName);
    EXPECT_EQ("Box", fields.name);
    // The object number of the m_GameObject reference is handed out apart from the lines, as the
    // name is.
    EXPECT_EQ(19, fields.gameObjectPath);

    // The same values big-endian, with no names.
    const std::vector<UInt8> big = Hex("00000003 426f7800 00000000 00000013 3f800000 40000000 c0400000 fffe 01 00"
                                       "00000003 0a0bff 00000000");
    fields = ReadStoredFields(root, big, true, 0);
    EXPECT_TRUE(fields.ok);
    EXPECT_EQ(big.size(), fields.consumed);
    // An empty array still gives its own line but no element lines, so seven fields make seven
    // lines, where the two names above made nine. The assertion also guards the indexing below.
    ASSERT_EQ(7u, fields.lines.size());
    EXPECT_EQ("m_Place: {x: 1, y: 2, z: -3}", fields.lines[2]);
    EXPECT_EQ("m_Turn: -2", fields.lines[3]);
    EXPECT_EQ("m_Names: 0 elements", fields.lines[6]);

    // A text longer than what is left.
    fields = ReadStoredFields(root, Hex("ffffff7f 426f7800"), false, 0);
    // The length reads as 0x7fffffff while only four bytes are left, so the walk must stop and say
    // so instead of reading on.
    EXPECT_FALSE(fields.ok);
}

// The sample's own Data folder, every file of it: the objects with their fields, a behaviour's
// native part with the count of its script's bytes, and not one report.
TEST(VeltaDataDump, TheSampleDataFolderDumpsWithEveryObjectsFieldsAndNoReport)
{
    // The folder is found from the executable's own place, not from the working directory, so the
    // test can be started from anywhere.
    const std::string data = std::filesystem::path(VELTA_DATA_EXECUTABLE).parent_path().string() + "/Data";
    for (const char* file : {"mainData", "sharedassets0.assets", "level0", "sharedassets1.assets", "level1", "sharedassets2.assets"})
    {
        // The quotes keep a build folder with spaces in its path as one argument.
        const RunResult run = RunVeltaData("dump '" + data + "/" + file + "'");
        EXPECT_EQ(0, run.status) << file << "\n" << run.output;
        EXPECT_EQ(run.output.find("(Filename: "), std::string::npos) << file << "\n" << run.output;
        EXPECT_EQ(run.output.find("do not follow"), std::string::npos) << file << "\n" << run.output;
        if (std::string(file) != "mainData")
            continue;
        // The cube (Scenes/Main.yaml) and its turning behaviour.
        for (const char* text : {"Class: Transform Size: 60 GameObject: \"Cube\"\n    m_GameObject: (file 0, object 32)\n"
                                 "    m_LocalRotation: {x: 0, y: 0, z: 0, w: 1}\n"
                                 "    m_LocalPosition: {x: 0, y: 0.5, z: 0}\n",
                                 "(4 bytes of the fields of the script Spinner follow: the dump loads no scripts, so it does not read them)"})
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
}
