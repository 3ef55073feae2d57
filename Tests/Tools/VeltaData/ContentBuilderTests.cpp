// The content builder: filling through type trees, assets from descriptions, script
// compiling, scene parameters and whole builds.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/File.h"
#include <cstring>
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/TestSupport/HexBytes.h"
#include "Tools/VeltaData/ContentAssets.h"
#include "Tools/VeltaData/ContentBuilder.h"
#include "Tools/VeltaData/ScriptCompiler.h"
#include "Tools/VeltaData/SerializedFileWriter.h"
#include "Tools/VeltaData/TypeTreeFill.h"

namespace
{
// Makes an object with its default fields, whichever test runs first: the classes are registered
// and initialized only when the record of T is not found yet. The caller owns the result and ends
// it with DestroySingleObject.
template<class T> T* Produce()
{
    if (FindClassRecord(T::GetClassIDStatic()) == nullptr)
    {
        RegisterAllClasses();
        InitializeAllClasses();
    }
    T* object = static_cast<T*>(ProduceObject(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // Reset gives the fields their default values. The expected bytes in the tests below, such as
    // the identity rotation, rest on it.
    object->Reset();
    return object;
}

// A Transform's fields filled from YAML, through its type tree, over its reset encoding.
struct TransformFill
{
    // The encoding after the fill. It is worth reading only when ok is true; otherwise error holds
    // the message with file and line.
    std::vector<UInt8> bytes;
    std::string error;
    bool ok = false;
};

// Encodes a reset Transform, describes its layout as a type tree and lets the fill write the YAML
// values over the encoded bytes. The helper returns a value, so it checks with EXPECT: gtest's
// ASSERT macros can only be used in functions returning void.
TransformFill FillTransform(const std::string& yaml)
{
    Transform* transform = Produce<Transform>();
    SerializedFileWriter writer;
    std::vector<UInt8> current;
    EXPECT_TRUE(writer.EncodeObject(*transform, current));
    TypeTree tree;
    // The tree has to describe the same layout as the encoded bytes, since the fill uses the two
    // together and fields the YAML leaves out keep their bytes.
    GenerateTypeTree(*transform, tree, kReadWriteFromSerializedFile | kSerializedFileObject);
    // The object can go before the fill, which works on the tree and the bytes alone.
    DestroySingleObject(transform);
    // Stands in for the builder's name lookup and knows one object, the Transform "Parent", as
    // file 0, object 7. That 7 is what the expected bytes show as 07000000. Any other name fails
    // with a reason, to which the fill adds the file and line.
    const ReferenceResolver resolve = [](const std::string& name, const std::string& pointed, SInt32& fileID, SInt32& pathID,
                                         std::string& reason) {
        if (name == "Parent" && pointed == "Transform")
        {
            fileID = 0;
            pathID = 7;
            return true;
        }
        reason = "no object named \"" + name + "\" that is a " + pointed;
        return false;
    };
    TransformFill fill;
    // "components" is passed as a key to skip: it appears in a scene's YAML but is no field of the
    // type tree, and without this entry it would be refused like m_Bogus.
    fill.ok = FillThroughTypeTree(tree, current, YAML::Load(yaml), "scene.yaml", {"components"}, resolve, fill.bytes, fill.error);
    return fill;
}

TEST(ContentTypeTreeFill, NamedFieldsTakeTheirValuesAndTheOthersKeepTheirBytes)
{
    // The YAML uses each accepted form once: a vector as a sequence and as a map, a reference by
    // name, and ~ for a null reference. The father is given before the children yet is stored
    // after them, so the tree's order decides the layout, not the order of the YAML.
    const TransformFill fill = FillTransform("m_LocalPosition: [1, 2, -3]\nm_LocalScale: {x: 2, y: 2, z: 0.5}\nm_Father: Parent\n"
                                             "m_Children: [Parent, ~]\ncomponents: ignored\n");
    ASSERT_TRUE(fill.ok) << fill.error;
    // The fields add up to 8 + 16 + 12 + 12 + 4 + 2 * 8 + 8 = 76 bytes. A Transform is therefore
    // 60 bytes plus 8 for each child, a sum the build tests below use as 60 and 68.
    const std::vector<UInt8> expected = Hex("00000000 00000000"                              // m_GameObject: null
                                            "00000000 00000000 00000000 0000803f"            // rotation: identity, kept
                                            "0000803f 00000040 000040c0"                     // position 1, 2, -3
                                            "00000040 00000040 0000003f"                     // scale 2, 2, 0.5
                                            "02000000 00000000 07000000 00000000 00000000"   // children: Parent, null
                                            "00000000 07000000");                            // father: Parent
    EXPECT_EQ(expected, fill.bytes);
}

// A map fills an array of pairs, one element per entry; a property name (a structure of one
// string) takes the text itself.
TEST(ContentTypeTreeFill, AMapFillsAMaterialsPropertyPairs)
{
    Velta::Material* material = Produce<Velta::Material>();
    // Noted before the material is encoded, so that a default shader which appears during the next
    // steps can be told from one that was there already. Only the former is destroyed afterwards,
    // which leaves the objects as this test found them.
    const bool hadDefaultShader = Shader::FindDefault() != nullptr;
    SerializedFileWriter writer;
    std::vector<UInt8> current, bytes;
    ASSERT_TRUE(writer.EncodeObject(*material, current));
    TypeTree tree;
    GenerateTypeTree(*material, tree, kReadWriteFromSerializedFile | kSerializedFileObject);
    DestroySingleObject(material);
    if (!hadDefaultShader)
        DestroySingleObject(Shader::FindDefault());
    // The YAML names no object, so the resolver should not be needed. It refuses everything, and
    // an unexpected lookup would make the fill fail.
    const ReferenceResolver none = [](const std::string&, const std::string&, SInt32&, SInt32&, std::string&) { return false; };
    std::string error;
    ASSERT_TRUE(FillThroughTypeTree(tree, current, YAML::Load("m_Name: M\nm_SavedProperties: {m_Floats: {_Shininess: 0.5, _Cutoff: 1}}"),
                                    "a.yaml", {}, none, bytes, error))
        << error;
    // Each pair is a string and a float. "_Shininess" has 10 letters (0a) and is padded to 12
    // bytes, "_Cutoff" has 7 and is padded to 8; the padding keeps the float after it on a
    // four-byte boundary. The count 2 comes from the number of entries in the map, which stay in
    // their order.
    EXPECT_EQ(Hex("01000000 4d000000"                                       // m_Name "M", padded
                  "00000000 00000000"                                       // m_Shader: none in this file
                  "00000000"                                                // no texture slots
                  "02000000 0a000000 5f536869 6e696e65 73730000 0000003f"   // _Shininess 0.5
                  "07000000 5f437574 6f666600 0000803f"                     // _Cutoff 1
                  "00000000"),                                              // no colours
              bytes);
}

TEST(ContentTypeTreeFill, BadValuesNameTheFileAndLine)
{
    struct Case
    {
        const char* yaml;
        const char* expected;
    };
    // Lines count from 1 and blank ones are included, which the second case shows with its leading
    // line break. A fault inside a nested map is reported at the inner line with the inner name,
    // so the third case names x and not m_LocalScale.
    const Case cases[] = {
        {"m_LocalPosition: [0, 0, 0]\nm_Bogus: 1\n",
         "scene.yaml:2: Transform has no field m_Bogus (its fields: m_GameObject, m_LocalRotation,"},
        {"\nm_LocalPosition: [1, 2]\n", "scene.yaml:2: m_LocalPosition takes 3 values (x, y, z), not 2"},
        {"m_LocalScale:\n  x: one\n", "scene.yaml:2: x expects a number, not \"one\""},
        {"m_LocalPosition: near\n", "scene.yaml:1: m_LocalPosition expects its fields (x, y, z), not \"near\""},
        {"m_Father: Nowhere\n", "scene.yaml:1: no object named \"Nowhere\" that is a Transform"},
        {"m_Children: Parent\n", "scene.yaml:1: m_Children is a list: expected a sequence"},
    };
    for (const Case& c : cases)
    {
        const TransformFill fill = FillTransform(c.yaml);
        EXPECT_FALSE(fill.ok) << c.yaml;
        // A find result of 0 means that the message starts with the expected text. The end is left
        // open, as the first case gives only the beginning of the field list.
        EXPECT_EQ(0u, fill.error.find(c.expected)) << c.yaml << "\n" << fill.error;
    }
}

TEST(ContentAssets, TexturesAreMadeFromTheirDescriptions)
{
    struct Case
    {
        const char* description;
        const char* pixels;
    };
    // The checker has 2 cells over 4 x 2 pixels, so a cell is 2 x 1: the bottom row is red, red,
    // blue, blue and the next one is swapped. In the gradient the middle of three rows has alpha
    // 0.5, and 0.5 * 255 = 127.5 is rounded up to 128, hex 80. Where no format is given, the
    // pixels are four bytes in RGBA order.
    const Case cases[] = {
        // Two by two cells of red and blue over 4 x 2 pixels, rows from the bottom.
        {"{kind: checker, size: [4, 2], format: RGB24, cells: 2, colors: [[1, 0, 0], [0, 0, 1]]}",
         "ff0000 ff0000 0000ff 0000ff 0000ff 0000ff ff0000 ff0000"},
        {"{kind: gradient, size: [1, 3], format: Alpha8, colors: [[1, 1, 1, 0], [1, 1, 1, 1]]}", "00 80 ff"},
        {"{kind: solid, size: [2, 1], colors: [[0, 1, 0, 0.5]]}", "00ff0080 00ff0080"},
        // Shapes in fractions of the image over its base: a rect takes the pixels whose centres it
        // holds, half alpha blends, an ellipse leaves a square's corners, a polygon its far side.
        {"{kind: solid, size: [4, 2], format: RGB24, colors: [[0, 0, 0]], shapes: [{shape: rect, at: [0.5, 0], size: [0.5, 0.5], color: [1, 0, 0]}]}",
         "000000 000000 ff0000 ff0000 000000 000000 000000 000000"},
        {"{kind: solid, size: [1, 1], colors: [[1, 1, 1, 0]], shapes: [{shape: rect, at: [0, 0], size: [1, 1], color: [0, 0, 1, 0.5]}]}",
         "8080ff80"},
        {"{kind: solid, size: [4, 4], format: Alpha8, colors: [[0, 0, 0, 0]], shapes: [{shape: ellipse, at: [0, 0], size: [1, 1], color: [1, 1, 1]}]}",
         "00ffff00 ffffffff ffffffff 00ffff00"},
        {"{kind: solid, size: [3, 3], format: Alpha8, colors: [[0, 0, 0, 0]], shapes: [{shape: polygon, points: [[0, 0], [1, 0], [0, 0.9]], color: [1, 1, 1]}]}",
         "ffff00 ff0000 000000"},
        // Later shapes paint over earlier ones; a shape outside the image changes nothing.
        {"{kind: solid, size: [2, 1], format: RGB24, colors: [[0, 0, 0]], shapes: [{shape: rect, at: [0, 0], size: [1, 1], color: [1, 0, 0]}, "
         "{shape: rect, at: [0.5, 0], size: [2, 1], color: [0, 1, 0]}, {shape: ellipse, at: [3, 3], size: [1, 1], color: [0, 0, 1]}]}",
         "ff0000 00ff00"},
    };
    // In the half-alpha case the base's red 1 becomes 1 * 0.5 + 0 * 0.5 = 0.5, hex 80. Its alpha
    // becomes 0.5 + 0 * 0.5 = 0.5, also 80, where mixing alpha like a colour would give 0.25. In
    // the ellipse case a corner pixel's centre is about 0.53 from the middle, beyond the radius
    // 0.5, and so stays clear.
    for (const Case& c : cases)
    {
        Texture2D* texture = Produce<Texture2D>();
        std::string error;
        ASSERT_TRUE(MakeTextureFromDescription(YAML::Load(c.description), "t.yaml", *texture, error)) << error;
        const std::vector<UInt8> expected = Hex(c.pixels);
        // Only as many bytes as the case lists are compared, so each case has to spell out its
        // whole image.
        EXPECT_EQ(expected, std::vector<UInt8>(texture->GetRawImageData(), texture->GetRawImageData() + expected.size())) << c.description;
        DestroySingleObject(texture);
    }
    // Noise repeats with its seed.
    Texture2D* first = Produce<Texture2D>();
    Texture2D* second = Produce<Texture2D>();
    std::string error;
    // No format is given, so an 8 x 8 image takes 8 * 8 * 4 bytes, the length compared below. Both
    // textures are made from one parsed description, which makes the seed the same for both.
    const YAML::Node noise = YAML::Load("{kind: noise, size: [8, 8], seed: 3, colors: [[0, 0, 0], [1, 1, 1]]}");
    ASSERT_TRUE(MakeTextureFromDescription(noise, "t.yaml", *first, error) && MakeTextureFromDescription(noise, "t.yaml", *second, error));
    EXPECT_EQ(0, memcmp(first->GetRawImageData(), second->GetRawImageData(), 8 * 8 * 4));
    DestroySingleObject(first);
    DestroySingleObject(second);

    // Each description is wrong in one way, so a case that passes points at the check that was
    // lost. Unknown keys such as depth, or points on an ellipse, are refused and not skipped,
    // which catches misspelt keys in content files.
    for (const char* bad :
         {"{kind: stripes, size: [2, 2]}", "{size: [0, 2]}", "{size: [2, 2], colors: [[2, 0, 0]]}", "{size: [2, 2], depth: 3}",
          "{size: [2, 2], shapes: {shape: rect}}", "{size: [2, 2], shapes: [{shape: star, color: [1, 1, 1]}]}",
          "{size: [2, 2], shapes: [{shape: rect, at: [0, 0], color: [1, 1, 1]}]}",
          "{size: [2, 2], shapes: [{shape: rect, at: [0, 0], size: [0, 1], color: [1, 1, 1]}]}",
          "{size: [2, 2], shapes: [{shape: ellipse, at: [0, 0], size: [1, 1]}]}",
          "{size: [2, 2], shapes: [{shape: ellipse, at: [0, 0], size: [1, 1], color: [1, 1, 1], points: [[0, 0]]}]}",
          "{size: [2, 2], shapes: [{shape: polygon, points: [[0, 0], [1, 1]], color: [1, 1, 1]}]}",
          "{size: [2, 2], shapes: [{shape: polygon, points: [[0, 0], [1, 1], [0, one]], color: [1, 1, 1]}]}"})
    {
        Texture2D* texture = Produce<Texture2D>();
        EXPECT_FALSE(MakeTextureFromDescription(YAML::Load(bad), "t.yaml", *texture, error)) << bad;
        EXPECT_EQ(0u, error.find("t.yaml:1: ")) << error;
        DestroySingleObject(texture);
    }
}

// Four samples of a quarter-rate tone: sine values 0, 1, 0, -1 times 0.5 * 32767, rounded.
TEST(ContentAssets, AToneIsAMonoSixteenBitWAV)
{
    std::vector<unsigned char> wav;
    std::string error;
    // 0.0005 seconds at 8000 samples a second are 4 samples, and 2000 Hz advances a quarter turn
    // at each. 0.5 * 32767 = 16383.5 is rounded to 16384, hex 4000, stored low byte first.
    ASSERT_TRUE(MakeToneWAV(YAML::Load("{frequency: 2000, seconds: 0.0005, rate: 8000, amplitude: 0.5}"), "t.yaml", wav, error)) << error;
    EXPECT_EQ(Hex("52494646 2c000000 57415645"            // "RIFF", 36 + 8, "WAVE"
                  "666d7420 10000000 0100 0100"           // "fmt ", 16, PCM, mono
                  "401f0000 803e0000 0200 1000"           // 8000 Hz, 16000 bytes/s, 2, 16 bits
                  "64617461 08000000"                     // "data", 8
                  "0000 0040 0000 00c0"),                 // 0, 16384, 0, -16384
              std::vector<UInt8>(wav.begin(), wav.end()));

    // A tone of 4000 Hz at a rate of 8000 is refused, as it lies right at half the sample rate,
    // where the samples can no longer carry it. The other cases leave out the frequency, give a
    // length, amplitude or rate out of range, add an unknown key, or are no map at all.
    for (const char* bad : {"{seconds: 1}", "{frequency: 4000, seconds: 1, rate: 8000}", "{frequency: 440, seconds: 0}",
                            "{frequency: 440, seconds: 61}", "{frequency: 440, seconds: 1, amplitude: 2}",
                            "{frequency: 440, seconds: 1, rate: 100}", "{frequency: 440, seconds: 1, pitch: 3}", "[440, 1]"})
    {
        EXPECT_FALSE(MakeToneWAV(YAML::Load(bad), "t.yaml", wav, error)) << bad;
        EXPECT_EQ(0u, error.find("t.yaml:1: ")) << error;
    }
}

TEST(ContentAssets, OBJFacesBecomeClockwiseTriangles)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/quad.obj";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the importer opens it.
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nvn 0 1 0\nf 1/1/1 2/1/1 3/1/1 4/1/1\n";
    Mesh* mesh = Produce<Mesh>();
    std::string error;
    ASSERT_TRUE(MakeMeshFromOBJ(path, *mesh, error)) << error;
    // The four corners use different positions with the same texture coordinate and normal, so
    // they give one vertex each.
    EXPECT_EQ(4u, mesh->GetVertexCount());
    MeshTriangles triangles;
    mesh->GetTriangles(triangles, 0);
    // OBJ counts from 1. The face 1 2 3 4 is split into a fan around its first corner, (0, 1, 2)
    // and (0, 2, 3), and the last two corners of each triangle are swapped, which gives 0, 2, 1
    // and 0, 3, 2.
    EXPECT_EQ((MeshTriangles{0, 2, 1, 0, 3, 2}), triangles);
    DestroySingleObject(mesh);

    std::ofstream(path) << "v 0 0 0\nv 1 0 0\n# two corners\nf 1 2 5\n";
    mesh = Produce<Mesh>();
    EXPECT_FALSE(MakeMeshFromOBJ(path, *mesh, error));
    EXPECT_EQ(path + ":4: face corner 5 names a missing vertex", error);
    DestroySingleObject(mesh);
}

TEST(ContentScriptCompiler, CompilerErrorsBecomeFileAndLine)
{
    // An error's "(12,5)" becomes ":12": the column is dropped. The summary line and the warning
    // disappear, and the errors left are joined by a line break with none at the end.
    EXPECT_EQ(
        "/c/Spin.cs:12: error CS1525: Unexpected symbol `}'\n/c/B.cs:3: error CS0103: The name `x' does not exist",
        CompilerMessagesAsFileLine("/c/Spin.cs(12,5): error CS1525: Unexpected symbol `}'\nCompilation failed: 2 error(s)\n"
                                   "/c/B.cs(3,1): error CS0103: The name `x' does not exist\n/c/B.cs(4,1): warning CS0168: unused\n"));
}

// --- Whole builds through the command ------------------------------------------------------

struct RunResult
{
    // Stays -1 when the command could not be started or did not end by itself. The tests expect 0
    // or 1, so such a run cannot pass for a build that was refused.
    int status = -1;
    std::string output;
};

RunResult RunVeltaData(const std::string& arguments)
{
    RunResult result;
    // The error stream is joined to the output, so a test searches one string for dumps and error
    // messages alike.
    const std::string command = std::string(VELTA_DATA_EXECUTABLE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t n;
    // The pipe is read to its end before pclose. A child with more output than the pipe holds
    // would otherwise not be able to finish writing.
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code. It has to be unpacked, and a child ended by
    // a signal has no exit code.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// One object's stored bytes, read through the engine's reader.
std::vector<UInt8> ObjectBytes(const std::string& path, SInt32 localID)
{
    PathNamePersistentManager manager;
    // The stream lookup and the object table are used under the manager's lock. Start and size are
    // copied into locals there, as the bytes themselves are read later with a plain file stream.
    manager.Lock();
    SerializedFile* file = manager.GetStreamByPath(path);
    const SerializedObjectInfo* info = file != nullptr ? file->FindObject(localID) : nullptr;
    // An object's byteStart counts from the file's read offset, so the two are added to get its
    // position in the whole file.
    const UInt32 start = info != nullptr ? file->GetReadOffset() + info->byteStart : 0;
    const UInt32 size = info != nullptr ? info->byteSize : 0;
    manager.Unlock();
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unknown object or a file that ends too early gives an empty vector. Callers that go on to
    // index into the bytes therefore check the size first.
    if (info == nullptr || bytes.size() < start + size)
        return {};
    return std::vector<UInt8>(bytes.begin() + start, bytes.begin() + start + size);
}

void WriteText(const std::string& path, const std::string& text)
{
    // Creates the folders above the file, so tests can write into Scenes, Assets or Data before
    // these exist.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// A content folder of one level and one script assembly.
struct SmallContent
{
    // Has to be declared before the two paths below, whose initializers call it: members are
    // initialized in the order of their declaration.
    TemporaryFolder folder;
    std::string content = folder.Path() + "/Content";
    std::string data = folder.Path() + "/Data";
    // Writes the smallest content that builds. The scene's objects follow the global managers in
    // mainData and take local IDs in file order: Box 19, its Transform 20, its behaviour 21, Lid
    // 22, Lid's Transform 23, then the script object 24. Changing the default scene shifts the
    // numbers that the tests below rely on.
    SmallContent()
    {
        // Unused.dll fills entry 1 of the list, which a player does not load. An assembly of the
        // content placed there would make the build fail, as a later test shows.
        WriteText(content + "/ProjectSettings.yaml", "- BuildSettings:\n    levels: [Scenes/Level.level]\n"
                                                     "- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, Game.dll]\n");
        WriteText(content + "/Scripts/Game/Counter.cs",
                  "using VeltaEngine;\npublic class Counter : MonoBehaviour\n{\n    public int start;\n"
                  "    public Transform target;\n}\n");
        WriteText(content + "/Assets/Things.yaml", "- Material:\n    m_Name: Paint\n    m_Shader: Diffuse\n");
        Scene("- GameObject:\n    m_Name: Box\n    components:\n      - Transform: { m_LocalPosition: [0, 1, 0] }\n"
              "      - MonoBehaviour: { m_Script: Counter, start: 3, target: Box }\n"
              "- GameObject:\n    m_Name: Lid\n    components:\n      - Transform: { m_Father: Box }\n");
    }
    // Replaces the whole scene text, so a test that calls it has to work out its local IDs anew.
    void Scene(const std::string& text) { WriteText(content + "/Scenes/Level.yaml", text); }
    // Runs the real command on this content. Tests read the result from the files it writes and
    // from its output.
    RunResult Build() { return RunVeltaData("build --content " + content + " " + data); }
};

TEST(ContentBuild, AFolderOfTextBuildsIntoAReadableDataFolder)
{
    SmallContent small;
    // A leftover of an earlier build. If the builder wrote into the existing folder in place of
    // swapping it, this file would still be there.
    WriteText(small.data + "/stale", "x");
    const RunResult run = small.Build();
    ASSERT_EQ(0, run.status) << run.output;
    // The new folder replaced the old one whole, and nothing else is left beside it.
    EXPECT_FALSE(std::filesystem::exists(small.data + "/stale"));
    for (const char* file : {"mainData", "sharedassets0.assets", "velta default resources", "Managed/Game.dll", "Managed/VeltaEngine.dll"})
        EXPECT_TRUE(std::filesystem::exists(small.data + "/" + file)) << file;
    // Only the assemblies the list names: not the game's others, which the build compiled too.
    std::set<std::string> managed;
    for (const auto& entry : std::filesystem::directory_iterator(small.data + "/Managed"))
        managed.insert(entry.path().filename().string());
    // Unused.dll is listed but has no file here, and the build still succeeds: a listed name
    // without an assembly is not an error. Each assembly that is copied brings its debug file
    // along.
    EXPECT_EQ((std::set<std::string>{"Game.dll", "Game.dll.mdb", "VeltaEngine.dll", "VeltaEngine.dll.mdb"}), managed);
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(small.folder.Path()))
        entries += entry.path().filename() != "Content";
    // The folder holds Content and Data and nothing more, so a working folder used during the
    // build must be gone by the time it ends.
    EXPECT_EQ(1u, entries);

    const RunResult dump = RunVeltaData("dump " + small.data + "/mainData");
    // Box takes 43 bytes: 4 for the component count, 2 * 12 for its components, 4 for the layer, 4
    // + 4 for the padded name, 2 for the tag and 1 for the active flag.
    for (const char* line : {"LocalID: 19 ClassID: 1 Class: GameObject Size: 43 Name: \"Box\"\n",
                             "LocalID: 20 ClassID: 4 Class: Transform Size: 68 GameObject: \"Box\"\n",
                             // The script's fields follow the behaviour's: the int and the reference.
                             "LocalID: 21 ClassID: 114 Class: MonoBehaviour Size: 36 GameObject: \"Box\"\n",
                             "LocalID: 24 ClassID: 115 Class: MonoScript Size: "})
        EXPECT_NE(dump.output.find(line), std::string::npos) << line << "\n" << dump.output;
    const RunResult shared = RunVeltaData("dump " + small.data + "/sharedassets0.assets");
    // The 32 bytes are the name (4 + 8 with padding), the shader reference (8) and three empty
    // property lists with a four-byte count each.
    EXPECT_NE(shared.output.find("LocalID: 1 ClassID: 21 Class: Material Size: 32 Name: \"Paint\"\n"), std::string::npos) << shared.output;

    // The behaviour's fields in the script's layout; the father lists his child.
    EXPECT_EQ(Hex("00000000 13000000 01000000 00000000 18000000 00000000"   // game object, enabled, script, no name
                  "03000000 00000000 14000000"),                            // start 3, target: Box's Transform
              ObjectBytes(small.data + "/mainData", 21));
    const std::vector<UInt8> box = ObjectBytes(small.data + "/mainData", 20);
    // The size is asserted before the tail is cut off at byte 48, where the child list begins
    // after the game object, rotation, position and scale.
    ASSERT_EQ(68u, box.size());
    EXPECT_EQ(Hex("01000000 00000000 17000000 00000000 00000000"), std::vector<UInt8>(box.begin() + 48, box.end()));   // child: Lid's
    const std::vector<UInt8> lid = ObjectBytes(small.data + "/mainData", 23);
    ASSERT_EQ(60u, lid.size());
    // The scene only states Lid's father. The builder adds the other direction itself, so Box
    // lists 17 (object 23) while Lid points at 14 (object 20).
    EXPECT_EQ(Hex("00000000 00000000 14000000"), std::vector<UInt8>(lid.begin() + 48, lid.end()));   // no children, father Box's
}

TEST(ContentBuild, PicturesAndSoundsOnlyTheResourceListNamesGoToAFileNoLevelPreloads)
{
    SmallContent small;
    // The list names all three kinds: a texture nothing else uses, a texture used by a material,
    // and a material. Only the first may leave the shared assets.
    WriteText(small.content + "/ProjectSettings.yaml",
              "- BuildSettings:\n    levels: [Scenes/Level.level]\n"
              "- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, Game.dll]\n"
              "- ResourceManager:\n    m_Container:\n      poster: Poster\n      wall: Wall\n      paint: Paint\n");
    // The indentation makes this text continue the entry it is added to, so each texture below is
    // a name line followed by this image.
    const char* const picture = "    image: {kind: solid, size: [2, 2], colors: [[1, 0, 0, 1]]}\n";
    WriteText(small.content + "/Assets/Things.yaml",
              std::string("- Texture2D:\n    m_Name: Poster\n") + picture + "- Texture2D:\n    m_Name: Wall\n" + picture +
                  "- Texture2D:\n    m_Name: Floor\n" + picture +
                  "- Material:\n    m_Name: Paint\n    m_Shader: Diffuse\n    m_SavedProperties:\n      m_TexEnvs:\n"
                  "        _MainTex: { m_Texture: Wall, m_Scale: [1, 1], m_Offset: [0, 0] }\n");
    const RunResult run = small.Build();
    ASSERT_EQ(0, run.status) << run.output;
    // Only the poster is named by nothing but the list; the wall is the paint's, the paint a
    // material, and the floor is named by nothing and stays where it was.
    const RunResult onDemand = RunVeltaData("dump " + small.data + "/resources.assets");
    EXPECT_EQ(0, onDemand.status) << onDemand.output;
    // The count of 1 matters as much as the name: it shows that neither the wall nor the paint
    // went along with the poster.
    EXPECT_NE(onDemand.output.find("Objects: 1\nLocalID: 1 ClassID: 28 Class: Texture2D Size: "), std::string::npos) << onDemand.output;
    EXPECT_NE(onDemand.output.find("Name: \"Poster\""), std::string::npos) << onDemand.output;
    const RunResult shared = RunVeltaData("dump " + small.data + "/sharedassets0.assets");
    for (const char* name : {"\"Wall\"", "\"Floor\"", "\"Paint\""})
        EXPECT_NE(shared.output.find(name), std::string::npos) << name << "\n" << shared.output;
    EXPECT_EQ(shared.output.find("\"Poster\""), std::string::npos) << shared.output;
    // The list points at the poster in the new file: mainData's second external (the shared
    // assets are its first), local ID 1.
    const RunResult main = RunVeltaData("dump " + small.data + "/mainData");
    const size_t at = main.output.find("Class: ResourceManager");
    ASSERT_NE(at, std::string::npos) << main.output;
    // The dump gives each object one line beginning with "LocalID: ". Searching backwards from the
    // class name finds the start of that line, and skipping its 9 characters leaves the number for
    // stoi, which stops at the space.
    const size_t line = main.output.rfind("LocalID: ", at);
    const SInt32 localID = std::stoi(main.output.substr(line + 9));
    const std::vector<UInt8> list = ObjectBytes(small.data + "/mainData", localID);
    const std::vector<UInt8> poster = Hex("06000000 706f7374 65720000 02000000 01000000");   // "poster", padded; file 2, object 1
    // The pair is searched for anywhere in the manager's bytes, so the test does not depend on the
    // order in which the list is stored.
    EXPECT_NE(std::search(list.begin(), list.end(), poster.begin(), poster.end()), list.end());
}

// The player keeps a texture's pixels after upload only while m_IsReadable is set: the builder's
// pictures clear it, so that only the driver's copy stays, unless the entry asks to keep them.
TEST(ContentBuild, TexturesAreWrittenNotReadableUnlessTheirEntryAsks)
{
    SmallContent small;
    const char* const picture = "    image: {kind: solid, size: [2, 2], colors: [[1, 0, 0, 1]]}\n";
    // The two entries differ only in m_IsReadable, so a difference in the stored byte can come
    // from nothing else.
    WriteText(small.content + "/Assets/Things.yaml", std::string("- Texture2D:\n    m_Name: Wall\n") + picture +
                                                         "- Texture2D:\n    m_Name: Kept\n    m_IsReadable: true\n" + picture);
    const RunResult run = small.Build();
    ASSERT_EQ(0, run.status) << run.output;
    const RunResult shared = RunVeltaData("dump " + small.data + "/sharedassets0.assets");
    // After the name (four letters) and four ints: m_MipMap, m_IsReadable, m_ReadAllowed.
    const struct
    {
        const char* name;
        UInt8 readable;
    } cases[] = {{"Wall", 0}, {"Kept", 1}};
    for (const auto& c : cases)
    {
        const size_t at = shared.output.find(std::string("Name: \"") + c.name + "\"");
        ASSERT_NE(at, std::string::npos) << shared.output;
        const size_t line = shared.output.rfind("LocalID: ", at);
        const std::vector<UInt8> bytes = ObjectBytes(small.data + "/sharedassets0.assets", std::stoi(shared.output.substr(line + 9)));
        // The offsets hold because both names have four letters: 4 bytes of length, 4 of text and
        // 4 * 4 of ints put the first flag at byte 24. A name of another length would move them.
        ASSERT_GT(bytes.size(), 27u) << c.name;
        EXPECT_EQ(0, bytes[24]) << c.name << ": no mip maps";
        EXPECT_EQ(c.readable, bytes[25]) << c.name;
        EXPECT_EQ(1, bytes[26]) << c.name << ": read allowed";
    }
}

TEST(ContentBuild, ACompressedPrimitiveMeshIsWrittenInTheFormItsLevelSays)
{
    // The level selects the compressed fields; the encoding must hold them, not the plain ones.
    for (const char* level : {"1", "2", "3", "true"})
    {
        // Each level gets a content folder of its own, so no output of the previous round can be
        // read by mistake. "true" is tried as well as the numbers, since the field also accepts
        // it.
        SmallContent small;
        WriteText(small.content + "/Assets/Things.yaml",
                  std::string("- Mesh:\n    m_Name: Rock\n    primitive: Sphere\n    m_MeshCompression: ") + level + "\n");
        const RunResult run = small.Build();
        ASSERT_EQ(0, run.status) << run.output;
        const RunResult dump = RunVeltaData("dump " + small.data + "/sharedassets0.assets");
        EXPECT_EQ(0, dump.status) << dump.output;
        EXPECT_NE(dump.output.find("Class: Mesh"), std::string::npos) << dump.output;
        // The dump reads the mesh back from the file. If the bytes were not in the form the level
        // selects, the reader would run out of step with them, and the test looks for the word it
        // then prints.
        EXPECT_EQ(dump.output.find("corrupted"), std::string::npos) << level << "\n" << dump.output;
    }
}

TEST(ContentBuild, BadContentEndsWithFileLineAndLeavesTheDataFolderAlone)
{
    struct Case
    {
        const char* scene;
        const char* script;   // the script's source, or null for the good one
        // The part of the message that comes after the temporary folder's path, which differs from
        // run to run.
        std::string expected;
    };
    const std::string scene = "/Content/Scenes/Level.yaml:";
    const Case cases[] = {
        {"- GameObject:\n    m_Name: Box\n- Wheel: {}\n", nullptr, scene + "3: unknown class Wheel"},
        {"- GameObject:\n    m_Name: Box\n    components:\n      - Transform: { m_Position: [0, 0, 0] }\n", nullptr,
         scene + "4: Transform has no field m_Position"},
        {"- GameObject:\n    m_Name: Box\n    m_Layer: [1]\n", nullptr, scene + "3: m_Layer expects a single UInt32 value"},
        {"- GameObject:\n    m_Name: Box\n    components:\n      - Transform: {}\n      - MonoBehaviour:\n          m_Script: Counter\n"
         "          start: many\n",
         nullptr, scene + "7: start expects a whole number, not \"many\""},
        {"- GameObject:\n    m_Name: Box\n    components:\n      - Transform: { m_Father: Crate }\n", nullptr,
         scene + "4: no object named \"Crate\" that is a Transform"},
        {"- GameObject:\n    m_Name: Box\n    components:\n      - Transform: {}\n      - MonoBehaviour: { m_Script: Missing }\n", nullptr,
         scene + "5: no script Missing"},
        {"- GameObject: {m_Name: Box}\n", "public class Counter : VeltaEngine.MonoBehaviour\n{\n    int x = ;\n}\n",
         "/Content/Scripts/Game/Counter.cs:3: error CS1525"},
        {"- GameObject:\n  - m_Name: Box\n", nullptr, scene + "2: GameObject expects its fields as a map"},
        // Atlases: a sprite leaving its texture, a scene naming a sprite its atlas lacks.
        {"- TextureAtlas:\n    m_Name: Tiny\n    size: [4, 4]\n    shader: Diffuse\n    sprites:\n      - { name: Big, size: [5, 1] }\n", nullptr,
         scene + "6: the sprite Big (5 x 1 at 0, 0) leaves the 4 x 4 texture"},
        {"- TextureAtlas:\n    m_Name: Tiny\n    size: [4, 4]\n    shader: Diffuse\n    sprites:\n      - { name: Dot, size: [1, 1] }\n"
         "- GameObject:\n    m_Name: Box\n    components:\n      - Transform: {}\n"
         "      - MonoBehaviour: { m_Script: Counter, mAtlas: Tiny, mSpriteName: Nope }\n",
         nullptr, scene + "11: the atlas Tiny has no sprite Nope"},
        {"- GameObject: {m_Name: Box\n", nullptr, scene + "2: "},
        // Names that neither the built-in tables nor the project's TagManager (it has none) declare.
        {"- GameObject:\n    m_Name: Coin\n    m_Tag: Pickup\n", nullptr, scene + "3: m_Tag: no tag is named \"Pickup\""},
        {"- GameObject:\n    m_Name: Coin\n    m_Layer: Ball\n", nullptr, scene + "3: m_Layer: no layer is named \"Ball\""},
    };
    for (const Case& c : cases)
    {
        SmallContent small;
        small.Scene(c.scene);
        if (c.script != nullptr)
            WriteText(small.content + "/Scripts/Game/Counter.cs", c.script);
        // Stands for the result of an earlier build. It must survive the failed one, so the
        // builder may not touch the data folder until everything has succeeded.
        WriteText(small.data + "/mainData", "old");
        const RunResult run = small.Build();
        EXPECT_EQ(1, run.status) << c.scene << run.output;
        // The status alone would also be 1 for an unrelated failure, so the message has to name
        // the expected file and line.
        EXPECT_NE(run.output.find(small.folder.Path() + c.expected), std::string::npos) << c.expected << "\n" << run.output;
        std::string kept;
        std::ifstream(small.data + "/mainData") >> kept;
        EXPECT_EQ("old", kept);
        size_t entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(small.folder.Path()))
            entries += entry.path().filename() != "Content";
        EXPECT_EQ(1u, entries) << "a temporary folder stayed behind";
    }
}

// Tags and layers by name: the project's TagManager declares its own (numbered as the player
// numbers them when it reads that manager: tags from 20000 in list order, layers by their field),
// beside the built-in ones.
TEST(ContentBuild, TagsAndLayersAreGivenByTheBuiltInNamesAndThoseTheTagManagerDeclares)
{
    SmallContent small;
    // The empty string in the tag list takes up a number without naming a tag: Enemy is 20000, the
    // empty one 20001 and Pickup 20002.
    WriteText(small.content + "/ProjectSettings.yaml",
              "- BuildSettings:\n    levels: [Scenes/Level.level]\n"
              "- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, Game.dll]\n"
              "- TagManager:\n    tags: [Enemy, \"\", Pickup]\n    User Layer 9: Ball\n");
    small.Scene("- GameObject:\n    m_Name: Coin\n    m_Tag: Pickup\n    m_Layer: Ball\n"
                "- GameObject:\n    m_Name: Lens\n    m_Tag: MainCamera\n    m_Layer: Ignore Raycast\n");
    const RunResult run = small.Build();
    ASSERT_EQ(0, run.status) << run.output;
    // No components, the layer, the name, the tag (two bytes), active.
    EXPECT_EQ(Hex("00000000 09000000 04000000 436f696e 224e 01"), ObjectBytes(small.data + "/mainData", kGlobalManagerCount + 1));
    // Both names here are built in and not declared in the settings: the layer Ignore Raycast is 2
    // and the tag MainCamera is 5.
    EXPECT_EQ(Hex("00000000 02000000 04000000 4c656e73 0500 01"), ObjectBytes(small.data + "/mainData", kGlobalManagerCount + 2));

    struct Case
    {
        const char* tagManager;
        std::string expected;
    };
    const std::string settings = "/Content/ProjectSettings.yaml:";
    const Case cases[] = {
        {"    tags: [Pickup, Pickup]\n", settings + "6: the tag Pickup is declared twice"},
        {"    tags: [Player]\n", settings + "6: the tag Player is a built-in tag: it needs no declaring"},
        {"    User Layer 8: Ball\n    User Layer 9: Ball\n", settings + "7: the layer name Ball is taken by another layer"},
    };
    for (const Case& c : cases)
    {
        WriteText(small.content + "/ProjectSettings.yaml", std::string("- BuildSettings:\n    levels: [Scenes/Level.level]\n"
                                                                       "- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, Game.dll]\n"
                                                                       "- TagManager:\n") + c.tagManager);
        const RunResult bad = small.Build();
        EXPECT_EQ(1, bad.status) << c.tagManager << bad.output;
        EXPECT_NE(bad.output.find(small.folder.Path() + c.expected), std::string::npos) << c.expected << "\n" << bad.output;
    }
}

// A player never loads the assembly list's entry 1: an assembly there, the content's own scripts
// or one the build copies in, is refused at the list's line before anything is built.
TEST(ContentBuild, AnAssemblyListWhoseNeverLoadedEntryHoldsAnAssemblyIsRefused)
{
    // Entries count from 0, so entry 1 is the second name. The first case puts the content's
    // compiled scripts there, the second an assembly that comes with the build.
    const struct
    {
        const char* list;
        const char* assembly;
    } cases[] = {{"[VeltaEngine.dll, Game.dll]", "Game.dll"}, {"[VeltaEngine.dll, TweenEngine.dll, Game.dll]", "TweenEngine.dll"}};
    for (const auto& [list, assembly] : cases)
    {
        SmallContent small;
        WriteText(small.content + "/ProjectSettings.yaml", std::string("- BuildSettings:\n    levels: [Scenes/Level.level]\n"
                                                                       "- MonoManager:\n    m_AssemblyNames: ") + list + "\n");
        const RunResult run = small.Build();
        EXPECT_EQ(1, run.status) << list << run.output;
        // The whole sentence is matched with the assembly's name, so the refusal is known to be
        // about this entry and not about something the shorter list leaves out.
        EXPECT_NE(run.output.find(small.folder.Path() + "/Content/ProjectSettings.yaml:4: MonoManager's m_AssemblyNames gives " + assembly +
                                  " as its entry 1, which a player never loads"),
                  std::string::npos)
            << run.output;
    }
}

// One scene text emitted under several level names: each level is a file of its own with the
// text's objects, and the build settings list every name; a map without its two entries fails.
TEST(ContentBuild, ALevelMayBeMadeFromAnotherLevelsSceneText)
{
    SmallContent small;
    // The first level goes to mainData and the later ones to level0 and level1, so the number in a
    // file name is one less than the level's place in the list. A plain string finds its scene
    // text by its own path; a map names it with "from".
    WriteText(small.content + "/ProjectSettings.yaml",
              "- BuildSettings:\n    levels: [Scenes/Level.level, {level: Scenes/Second.level, from: Scenes/Level.yaml},\n"
              "             {level: Other/Third.level, from: Scenes/Level.yaml}]\n"
              "- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, Game.dll]\n");
    const RunResult run = small.Build();
    ASSERT_EQ(0, run.status) << run.output;
    for (const char* level : {"level0", "level1"})
    {
        const RunResult dump = RunVeltaData("dump " + small.data + "/" + level);
        EXPECT_NE(dump.output.find("Class: GameObject Size: 43 Name: \"Box\""), std::string::npos) << level << "\n" << dump.output;
        EXPECT_NE(dump.output.find("Name: \"Lid\""), std::string::npos) << level << "\n" << dump.output;
    }
    EXPECT_FALSE(std::filesystem::exists(small.data + "/level2"));
    // The levels are made from the same entries, and each father lists his own level's child
    // only: one child (the box's transform is 68 bytes with one, 76 with two), the lid's.
    for (const char* level : {"mainData", "level0", "level1"})
    {
        const RunResult dump = RunVeltaData("dump " + small.data + "/" + level);
        // Turns a piece of a dump line into the local ID at the start of that line, or -1 when the
        // dump does not have it. The ASSERTs below check for -1 before the IDs are used.
        const auto localID = [&](const std::string& line) {
            const size_t at = dump.output.find(line);
            return at == std::string::npos ? -1 : std::stoi(dump.output.substr(dump.output.rfind("LocalID: ", at) + 9));
        };
        // The size is part of the pattern, so a box with two children, 76 bytes long, is not found
        // and the test stops there.
        const SInt32 box = localID("Class: Transform Size: 68 GameObject: \"Box\""), lid = localID("GameObject: \"Lid\"");
        ASSERT_NE(-1, box) << level << "\n" << dump.output;
        ASSERT_NE(-1, lid) << level << "\n" << dump.output;
        const std::vector<UInt8> bytes = ObjectBytes(small.data + "/" + level, box);
        ASSERT_EQ(68u, bytes.size()) << level;
        std::vector<UInt8> child = Hex("01000000 00000000");
        // Only the lowest byte of the ID is filled in. That is enough while local IDs stay below
        // 256, as they do in this small scene.
        child.insert(child.end(), {(UInt8)lid, 0, 0, 0});
        EXPECT_EQ(child, std::vector<UInt8>(bytes.begin() + 48, bytes.begin() + 60)) << level;
    }
    std::ifstream in(small.data + "/mainData", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The paths as the build settings store them: length, then the text.
    for (const std::string path : {"Scenes/Level.level", "Scenes/Second.level", "Other/Third.level"})
        EXPECT_NE(bytes.find(std::string(1, (char)path.size()) + std::string(3, '\0') + path), std::string::npos) << path;
    // The scene text is only a source for the build. Its path must not reach the player's list of
    // levels.
    EXPECT_EQ(bytes.find("Scenes/Level.yaml"), std::string::npos);

    // The four maps lack the source, lack the level, give an empty list of sources and give a list
    // whose item is itself a list. All of them end with the same message.
    for (const char* bad : {"{level: Scenes/Second.level}", "{from: Scenes/Level.yaml}", "{level: Scenes/Second.level, from: []}",
                            "{level: Scenes/Second.level, from: [[a]]}"})
    {
        WriteText(small.content + "/ProjectSettings.yaml",
                  std::string("- BuildSettings:\n    levels: [Scenes/Level.level, ") + bad +
                      "]\n- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, Game.dll]\n");
        const RunResult failed = small.Build();
        EXPECT_EQ(1, failed.status) << bad;
        EXPECT_NE(
            failed.output.find("/Content/ProjectSettings.yaml:2: a level given as a map names its level and the scene it is made from"),
            std::string::npos)
            << bad << "\n"
            << failed.output;
    }
    WriteText(small.content + "/ProjectSettings.yaml",
              "- BuildSettings:\n    levels: [Scenes/Level.level, {level: Scenes/Second.level, from: Scenes/Missing.yaml}]\n"
              "- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, Game.dll]\n");
    const RunResult missing = small.Build();
    EXPECT_EQ(1, missing.status);
    // Here the map has the right form but its text does not exist, which is a fault of its own and
    // is reported with the level's name.
    EXPECT_NE(missing.output.find("the level Scenes/Second.level has no source"), std::string::npos) << missing.output;
}

// A scene text's parameters: the value where the level gives one, else the default; a fault
// names its line and the parameter.
TEST(ContentSceneParameters, ValuesAndDefaultsReplaceTheirPlaceholdersAndFaultsNameTheirLine)
{
    // "empty" is present with an empty value. It must win over the default 7 in the third case, so
    // what counts is whether a value was given, not whether it has any text.
    const std::map<std::string, std::string> values = {{"sky", "0.2, 0.3, 0.4"}, {"count", "3"}, {"empty", ""}};
    struct Case
    {
        const char* text;
        const char* result;   // null: fails
        int line;
        const char* reason;
    } cases[] = {
        {"a: [${sky}, 1]\nb: ${count}\n", "a: [0.2, 0.3, 0.4, 1]\nb: 3\n", 0, ""},
        {"a: ${count=9} ${height=2.5}\n", "a: 3 2.5\n", 0, ""},
        {"a: ${empty=7}|${blank=}|\n", "a: ||\n", 0, ""},
        {"no parameters { } $ here\n", "no parameters { } $ here\n", 0, ""},
        {"a: 1\nb: 2\nc: ${length}\n", nullptr, 3, "no value for the parameter length, which has no default"},
        {"a: 1\nb: ${sky\n}\n", nullptr, 2, "the parameter \"${sky\" is not closed by \"}\" on its line"},
        {"a: ${9lives=1}\n", nullptr, 1, "\"${9lives=1}\" does not name a parameter (letters, digits and _)"},
        {"a: ${=1}\n", nullptr, 1, "\"${=1}\" does not name a parameter (letters, digits and _)"},
    };
    for (const Case& c : cases)
    {
        std::string result, reason;
        std::set<std::string> used;
        int line = 0;
        // The line and the reason are looked at only for cases that should fail; the result only
        // for those that should succeed.
        const bool ok = SubstituteSceneParameters(c.text, values, result, used, line, reason);
        EXPECT_EQ(c.result != nullptr, ok) << c.text << reason;
        if (c.result != nullptr)
            EXPECT_EQ(c.result, result) << c.text;
        else
        {
            EXPECT_EQ(c.line, line) << c.text;
            EXPECT_EQ(c.reason, reason) << c.text;
        }
    }
    std::string result, reason;
    std::set<std::string> used;
    int line = 0;
    ASSERT_TRUE(SubstituteSceneParameters("${sky} ${height=1} ${sky}\n", values, result, used, line, reason));
    // The set holds every name the text asks for, once each, including those filled from their
    // default. A name a level gives that is not in it is one the text does not use, which is how a
    // misspelt name can be told.
    EXPECT_EQ((std::set<std::string>{"height", "sky"}), used);
}

// Levels made from one scene text with parameters differ: each level's objects take its values,
// a level without them the defaults; a missing value, a misspelt or a many-line parameter ends
// the build with the file and line of the fault.
TEST(ContentBuild, ALevelGivesTheSceneTextItIsMadeFromItsParameters)
{
    SmallContent small;
    // Every parameter has a default, so the first level builds from this text without giving any.
    // The name, a number and a switch are all replaced as text before the YAML is read.
    small.Scene("- GameObject:\n    m_Name: Box\n    components:\n      - Transform: { m_LocalPosition: [0, ${height=1}, 0] }\n"
                "- GameObject:\n    m_Name: ${lid=Lid}\n    components:\n      - Transform: { m_Father: Box }\n"
                "- GameObject:\n    m_Name: Ramp\n    m_IsActive: ${ramp=false}\n    components:\n      - Transform: {}\n");
    // Begins with a line break because it is added straight after the bracket that closes the list
    // of levels.
    const std::string tail = "\n- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, Game.dll]\n";
    WriteText(small.content + "/ProjectSettings.yaml",
              "- BuildSettings:\n    levels: [Scenes/Level.level,\n"
              "             {level: Scenes/Second.level, from: Scenes/Level.yaml, with: {lid: Cap, height: 4.5, ramp: true}}]" + tail);
    const RunResult run = small.Build();
    ASSERT_EQ(0, run.status) << run.output;
    const RunResult first = RunVeltaData("dump " + small.data + "/mainData");
    const RunResult second = RunVeltaData("dump " + small.data + "/level0");
    // Each dump is checked for its own name and for the absence of the other one, so values of one
    // level are seen not to leak into the next.
    EXPECT_NE(first.output.find("Name: \"Lid\""), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("Name: \"Cap\""), std::string::npos) << first.output;
    EXPECT_NE(second.output.find("Name: \"Cap\""), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("Name: \"Lid\""), std::string::npos) << second.output;

    struct Bad
    {
        const char* with;
        const char* where;   // after the content folder
        const char* reason;
    } bad[] = {
        {"{lid: Cap, hieght: 2}", "/ProjectSettings.yaml:3: ", "the scene "},
        {"[lid, Cap]", "/ProjectSettings.yaml:3: ", "the parameters of level Scenes/Second.level are a map of names and values"},
        {"{lid: [a, b]}", "/ProjectSettings.yaml:3: ", "the parameter lid of level Scenes/Second.level is not a one-line value"},
        {"{lid: \"a\\nb\"}", "/ProjectSettings.yaml:3: ", "the parameter lid of level Scenes/Second.level is not a one-line value"},
    };
    for (const Bad& b : bad)
    {
        WriteText(small.content + "/ProjectSettings.yaml", std::string("- BuildSettings:\n    levels: [Scenes/Level.level,\n"
                                                                       "             {level: Scenes/Second.level, from: Scenes/Level.yaml, with: ") +
                                                               b.with + "}]" + tail);
        const RunResult failed = small.Build();
        EXPECT_EQ(1, failed.status) << b.with;
        EXPECT_NE(failed.output.find(small.content + b.where + b.reason), std::string::npos) << b.with << "\n" << failed.output;
        if (std::strstr(b.with, "hieght") != nullptr)
        {
            EXPECT_NE(failed.output.find("/Scenes/Level.yaml has no parameter hieght"), std::string::npos) << failed.output;
        }
    }

    // A value the scene text needs and neither the level nor the text gives: the text's line.
    small.Scene("- GameObject:\n    m_Name: Box\n    components:\n      - Transform: { m_LocalPosition: [0, ${height}, 0] }\n");
    // The first level gives a height and is in order; the second uses the same text without one.
    // The message adds the level in brackets, because the line in the shared text does not tell
    // which level failed.
    WriteText(small.content + "/ProjectSettings.yaml",
              "- BuildSettings:\n    levels: [{level: Scenes/Level.level, from: Scenes/Level.yaml, with: {height: 2}},\n"
              "             {level: Scenes/Second.level, from: Scenes/Level.yaml}]" + tail);
    const RunResult missing = small.Build();
    EXPECT_EQ(1, missing.status);
    EXPECT_NE(missing.output.find(small.content + "/Scenes/Level.yaml:4: no value for the parameter height, which has no default "
                                                  "(level Scenes/Second.level)"),
              std::string::npos)
        << missing.output;
}

// A level made of two texts, a template and what the level adds to it: one scene with the objects
// of both in their order, the second's names finding the first's; a parameter is filled in each
// text, and one that neither text asks for fails.
TEST(ContentBuild, ALevelMayBeMadeOfSeveralSceneTexts)
{
    SmallContent small;
    small.Scene("- GameObject:\n    m_Name: Box\n    components:\n      - Transform: { m_LocalPosition: [0, ${height=1}, 0] }\n");
    // This text cannot stand alone: its father and its target are the Box of the other text. That
    // the build succeeds shows that names are looked up after the texts are put together.
    WriteText(small.content + "/Scenes/Extra.yaml", "- GameObject:\n    m_Name: ${lid=Lid}\n    components:\n"
                                                    "      - Transform: { m_Father: Box }\n"
                                                    "      - MonoBehaviour: { m_Script: Counter, target: Box }\n");
    const std::string tail = "\n- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, Game.dll]\n";
    // height occurs only in the first text and lid only in the second. Neither is refused, so a
    // parameter needs to be used by just one of the texts.
    WriteText(small.content + "/ProjectSettings.yaml",
              "- BuildSettings:\n    levels: [Scenes/Level.level,\n"
              "             {level: Scenes/Second.level, from: [Scenes/Level.yaml, Scenes/Extra.yaml], with: {lid: Cap, height: 2}}]" + tail);
    const RunResult run = small.Build();
    ASSERT_EQ(0, run.status) << run.output;
    const RunResult first = RunVeltaData("dump " + small.data + "/mainData");
    const RunResult second = RunVeltaData("dump " + small.data + "/level0");
    // The first level is made from the template alone and must not take up the objects of the
    // second text.
    EXPECT_EQ(first.output.find("Name: \"Cap\""), std::string::npos) << first.output;
    const size_t box = second.output.find("Name: \"Box\""), cap = second.output.find("Name: \"Cap\"");
    ASSERT_NE(box, std::string::npos) << second.output;
    ASSERT_NE(cap, std::string::npos) << second.output;
    EXPECT_LT(box, cap) << second.output;

    WriteText(small.content + "/ProjectSettings.yaml",
              "- BuildSettings:\n    levels: [Scenes/Level.level,\n"
              "             {level: Scenes/Second.level, from: [Scenes/Level.yaml, Scenes/Extra.yaml], with: {lid: Cap, hieght: 2}}]" + tail);
    const RunResult failed = small.Build();
    EXPECT_EQ(1, failed.status);
    // No single text is to blame for a name that none of them asks for, so the message lists them
    // all, joined by " + ".
    EXPECT_NE(failed.output.find("/Scenes/Level.yaml + " + small.content + "/Scenes/Extra.yaml has no parameter hieght"), std::string::npos)
        << failed.output;
}

// A behaviour's script may be a class of an assembly the build compiled beside the engine's, and
// a content assembly may use the assemblies listed before it.
// A name finds the first object of that name in the file's own objects, then in the shared
// assets, that is of the field's class or is a game object with a component of it (the first
// such component); a father's name lists the child in every transform of that name.
TEST(ContentBuild, ANameFindsTheFirstFittingObjectOfItsFileThenOfTheSharedAssets)
{
    // The behaviour is the last object of this text, so its local ID depends on what comes before:
    // 21 with nothing in front, 23 after one box and 25 after two.
    const std::string holder = "- GameObject:\n    m_Name: Holder\n    components:\n      - Transform: {}\n"
                               "      - MonoBehaviour: { m_Script: Counter, target: Box }\n";
    const std::string box = "- GameObject:\n    m_Name: Box\n    components:\n      - Transform: {}\n";
    // In the shared assets the numbers start at 1: the material is 1, the game object 2 and its
    // Transform 3.
    const std::string sharedBox = "- Material:\n    m_Name: Paint\n    m_Shader: Diffuse\n" + box;   // Box's transform: 3
    struct Case
    {
        std::string assets, scene;
        SInt32 behaviour;
        const char* target;   // the behaviour's target: file ID and local ID
    };
    const Case cases[] = {
        // Two of the name: the first.
        {"", box + box + holder, 25, "00000000 14000000"},
        // A material of the name first, then a game object whose transform is its second component.
        {"",
         "- Material:\n    m_Name: Box\n    m_Shader: Diffuse\n- GameObject:\n    m_Name: Box\n    components:\n"
         "      - MeshFilter: {}\n      - Transform: {}\n" +
             holder,
         25, "00000000 16000000"},
        // Only the shared assets have it; both have it: the scene's.
        {sharedBox, holder, 21, "01000000 03000000"},
        {sharedBox, box + holder, 23, "00000000 14000000"},
    };
    for (const Case& c : cases)
    {
        SmallContent small;
        if (!c.assets.empty())
            WriteText(small.content + "/Assets/Things.yaml", c.assets);
        small.Scene(c.scene);
        const RunResult run = small.Build();
        ASSERT_EQ(0, run.status) << c.scene << run.output;
        const std::vector<UInt8> bytes = ObjectBytes(small.data + "/mainData", c.behaviour);
        ASSERT_GE(bytes.size(), 8u) << c.scene;
        // The target is the last field of Counter, so it is the last 8 bytes of the behaviour
        // whatever comes before it.
        EXPECT_EQ(Hex(c.target), std::vector<UInt8>(bytes.end() - 8, bytes.end())) << c.scene;
    }

    // Both boxes list the lid; the lid's father is the first.
    SmallContent small;
    // The objects are box 19 and 20, the second box 21 and 22, and the lid 23 and 24. Both box
    // Transforms must list child 18, object 24, while the lid's father is 14, object 20.
    small.Scene(box + box + "- GameObject:\n    m_Name: Lid\n    components:\n      - Transform: { m_Father: Box }\n");
    const RunResult run = small.Build();
    ASSERT_EQ(0, run.status) << run.output;
    for (const SInt32 transform : {20, 22})
    {
        const std::vector<UInt8> bytes = ObjectBytes(small.data + "/mainData", transform);
        ASSERT_EQ(68u, bytes.size()) << transform;
        EXPECT_EQ(Hex("01000000 00000000 18000000 00000000 00000000"), std::vector<UInt8>(bytes.begin() + 48, bytes.end())) << transform;
    }
    const std::vector<UInt8> lid = ObjectBytes(small.data + "/mainData", 24);
    ASSERT_EQ(60u, lid.size());
    EXPECT_EQ(Hex("00000000 00000000 14000000"), std::vector<UInt8>(lid.begin() + 48, lid.end()));

    // A level does not see another level's objects.
    WriteText(small.content + "/ProjectSettings.yaml", "- BuildSettings:\n    levels: [Scenes/Level.level, Scenes/Other.level]\n"
                                                       "- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, Game.dll]\n");
    // The first level still has two boxes and a lid, yet the holder in the second one finds no
    // Box. Names reach the level's own objects and the shared assets only.
    WriteText(small.content + "/Scenes/Other.yaml", holder);
    const RunResult other = small.Build();
    EXPECT_EQ(1, other.status);
    EXPECT_NE(other.output.find("/Content/Scenes/Other.yaml:5: no object named \"Box\" that is a Transform"), std::string::npos)
        << other.output;
}

TEST(ContentBuild, ScriptsComeFromTheListedAssembliesTooAndSeeTheEarlierOnes)
{
    SmallContent small;
    // The game's assembly comes with those it uses, which a Data folder carries only when listed.
    WriteText(small.content + "/ProjectSettings.yaml", "- BuildSettings:\n    levels: [Scenes/Level.level]\n"
                                                       "- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, Game.dll, Probes.dll]\n");
    // Removes the Counter script, so that Game.dll is no longer made from this content and the
    // game's own assembly takes its place, together with its need for others.
    std::filesystem::remove_all(small.content + "/Scripts");
    WriteText(small.content + "/Scripts/Probes/Reader.cs", "public class Reader : VeltaEngine.MonoBehaviour\n{\n}\n");
    const RunResult missing = small.Build();
    EXPECT_EQ(1, missing.status) << missing.output;
    // The message is matched in two parts because the assembly named between them is left open:
    // the first one found to be unlisted may be reported.
    EXPECT_NE(missing.output.find(small.folder.Path() + "/Content/ProjectSettings.yaml:4: Game.dll uses "), std::string::npos) << missing.output;
    EXPECT_NE(missing.output.find(", which MonoManager's m_AssemblyNames does not list"), std::string::npos) << missing.output;
    // The order matters. Reader uses GameGlobals, so Probes.dll has to come after Game.dll in the
    // list to see it when it is compiled.
    WriteText(small.content + "/ProjectSettings.yaml",
              "- BuildSettings:\n    levels: [Scenes/Level.level]\n"
              "- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, DialectRuntime.dll, VeltaScript.Lang.dll, TweenEngine.dll,\n"
              "                      GamePlugins.dll, WidgetToolkit.dll, Game.dll, Probes.dll]\n");
    std::filesystem::remove_all(small.content + "/Scripts");
    WriteText(small.content + "/Scripts/Probes/Reader.cs",
              "public class Reader : VeltaEngine.MonoBehaviour\n{\n    public float sound = GameGlobals.soundSetting;\n}\n");
    small.Scene("- GameObject:\n    m_Name: Holder\n    components:\n      - Transform: {}\n"
                "      - MonoBehaviour: { m_Script: GameGlobals }\n      - MonoBehaviour: { m_Script: Reader }\n");
    const RunResult run = small.Build();
    ASSERT_EQ(0, run.status) << run.output;
    const RunResult dump = RunVeltaData("dump " + small.data + "/mainData");
    for (const char* script : {"GameGlobals", "Reader"})
    {
        bool found = false;
        // Walks over the script objects of the dump and looks for the name only up to the end of
        // each line. Without that cut a name on a later line would count as a match.
        for (size_t at = dump.output.find("Class: MonoScript Size: "); at != std::string::npos && !found;
             at = dump.output.find("Class: MonoScript Size: ", at + 1))
            found = dump.output.substr(at, dump.output.find('\n', at) - at).find(std::string("Name: \"") + script + "\"") != std::string::npos;
        EXPECT_TRUE(found) << script << "\n" << dump.output;
    }
}

// The repository's content: the first scene with its camera, light, plane and cube, each with its
// components, and the shared assets they draw with.
TEST(ContentBuild, TheSampleFirstSceneListsItsObjectsWithTheirComponents)
{
    TemporaryFolder folder;
    // Without --content the command builds the repository's own content, so this test changes with
    // the sample scene.
    const RunResult run = RunVeltaData("build " + folder.Path() + "/Data");
    ASSERT_EQ(0, run.status) << run.output;
    const RunResult dump = RunVeltaData("dump " + folder.Path() + "/Data/mainData");
    EXPECT_EQ(0, dump.status);
    for (const char* object : {"Main Camera", "Sun", "Ground", "Cube"})
        EXPECT_NE(dump.output.find(std::string("Name: \"") + object + "\"\n"), std::string::npos) << object << "\n" << dump.output;
    // Pairs of a component's class and the game object it belongs to. Components have no name of
    // their own in the dump; they are told apart by the game object printed on their line.
    const std::vector<std::pair<std::string, std::string>> components = {
        {"Transform", "Main Camera"}, {"Camera", "Main Camera"}, {"Transform", "Sun"},        {"Light", "Sun"},
        {"Transform", "Ground"},      {"MeshFilter", "Ground"},  {"MeshRenderer", "Ground"}, {"Transform", "Cube"},
        {"MeshFilter", "Cube"},       {"MeshRenderer", "Cube"},  {"MonoBehaviour", "Cube"},
    };
    for (const auto& component : components)
    {
        const std::string pattern = "Class: " + component.first + " Size: ";
        bool found = false;
        // The 15 is the length of the fixed part: 13 characters for " GameObject: " and 2 for the
        // quotes. With the closing quote included, a longer name that begins the same way does not
        // match.
        for (size_t at = dump.output.find(pattern); at != std::string::npos && !found; at = dump.output.find(pattern, at + 1))
            found = dump.output.compare(dump.output.find(" GameObject: ", at), component.second.size() + 15,
                                        " GameObject: \"" + component.second + "\"") == 0;
        EXPECT_TRUE(found) << component.first << " of " << component.second << "\n" << dump.output;
    }
    const RunResult shared = RunVeltaData("dump " + folder.Path() + "/Data/sharedassets0.assets");
    EXPECT_NE(shared.output.find("Class: Texture2D Size: 12356 Name: \"Checker\""), std::string::npos) << shared.output;
    for (const char* asset : {"Class: Material Size: ", "Name: \"CubeMaterial\"", "Name: \"GroundMaterial\"", "Class: Mesh Size: ",
                              "Name: \"CubeMesh\"", "Name: \"GroundMesh\""})
        EXPECT_NE(shared.output.find(asset), std::string::npos) << asset << "\n" << shared.output;
}
}

// The content's own shaders join the built-in ones in the script mapper, so that Shader.Find
// finds them by name: the toolkit's five.
TEST(ContentBuild, TheContentsShadersAreFoundByName)
{
    // Builds the content and returns the script mapper's stored bytes. Slots count from 0 and
    // local IDs from 1, hence the + 1. A failed build is recorded with EXPECT, as a lambda that
    // returns a value cannot use ASSERT.
    const auto mapperBytes = [](SmallContent& small) {
        const RunResult run = small.Build();
        EXPECT_EQ(0, run.status) << run.output;
        return ObjectBytes(small.data + "/mainData", kScriptMapperSlot + 1);
    };
    // The object's data starts with the number of its entries, four bytes long. Bytes too short to
    // hold it count as 0, so a failed read ends in a failed comparison.
    const auto count = [](const std::vector<UInt8>& bytes) {
        SInt32 value = 0;
        if (bytes.size() >= 4)
            std::memcpy(&value, bytes.data(), 4);
        return value;
    };
    SmallContent plain;
    // The count without any shaders in the content is measured, not written down, so the test
    // still holds when the built-in set changes.
    const std::vector<UInt8> builtin = mapperBytes(plain);
    SmallContent toolkit;
    std::ifstream shaders(std::string(VELTA_TEST_SOURCE_DIR) + "/../../../Content/Game/Assets/ToolkitShaders.yaml");
    ASSERT_TRUE(shaders.good());
    WriteText(toolkit.content + "/Assets/ToolkitShaders.yaml", std::string(std::istreambuf_iterator<char>(shaders), {}));
    const std::vector<UInt8> listed = mapperBytes(toolkit);
    // The toolkit's asset file adds six entries, the six names looked for below. The exact
    // difference also shows that none of them is listed twice.
    EXPECT_EQ(count(builtin) + 6, count(listed));
    const std::string text(listed.begin(), listed.end());
    for (const char* name :
         {"Toolkit/Unlit Transparent Colored", "Toolkit/Unlit Vertex Colored", "Toolkit/Unlit Transparent Colored (AlphaClip)",
          "Toolkit/Unlit Transparent Colored (HardClip)", "Toolkit/Unlit Transparent Colored (SoftClip)", "Toolkit/Depth"})
        EXPECT_NE(std::string::npos, text.find(name)) << name;
}
