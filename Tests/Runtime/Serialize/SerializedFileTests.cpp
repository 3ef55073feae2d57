// Serialized files: hand-written files loaded and reproduced, and header and metadata
// refusals.
#include <gtest/gtest.h>
#include <optional>
#include "Tests/Runtime/Serialize/CubeFileFixture.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Runtime/Serialize/ConsoleCapture.h"
#include "Tests/Runtime/Serialize/SerializedFileTestClasses.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tools/VeltaData/SerializedFileWriter.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace ST = SerializeTest;
using ST::AwakeLog;
using ST::GameObject;

namespace
{

// Gives each test a manager and a folder of its own. Files are either written to the folder and
// loaded through the manager with Load(), or opened straight from bytes with Open().
class SerializedFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSerializeTestClasses();
        // The log is shared between tests, so it is emptied here to let a test count its own
        // entries from zero.
        AwakeLog().clear();
        InstallPersistentManager(&m_Manager);
    }
    void TearDown() override
    {
        // Objects go first, while the manager they were loaded through is still installed.
        UnloadAll();
        InstallPersistentManager(nullptr);
    }
    Object* Load(const std::string& path, SInt32 localID)
    {
        // The path and local ID are first mapped to an instance ID, and the load goes by that.
        // Successful loads are remembered by ID and not by pointer, so that UnloadAll() can pass
        // over an object that has gone in the meantime.
        Object* object = LoadPersistentObject(m_Manager.GetInstanceIDForPathAndLocalID(path, localID));
        if (object)
            m_Loaded.push_back(object->GetInstanceID());
        return object;
    }
    // Unloads without touching the files, as the unused-asset collection does.
    void UnloadAll()
    {
        // Held across the lookups and deletions, so the map cannot change between finding an
        // object and deleting it.
        ObjectMapAutoLock lock;
        for (SInt32 id : m_Loaded)
            if (Object* o = LookupObjectByInstanceID(id))
                DeleteObject(o);
        m_Loaded.clear();
    }
    // Opens bytes as a file on memory; the result tells whether header and metadata passed.
    bool Open(const std::vector<UInt8>& bytes, SerializedFile& file, UInt32 options = 0)
    {
        // Copied into the fixture so that the pointer given to the reader outlives the caller's
        // vector, which is often a temporary. Another Open() replaces this buffer, so a test has
        // to be done with the earlier file by then.
        m_Bytes = bytes;
        return file.InitializeWithCacher(VELTA_NEW(MemoryCacheReader, kMemFile)(m_Bytes.data(), m_Bytes.size()), options, 0);
    }

    PathNamePersistentManager m_Manager;
    TemporaryFolder m_Folder;
    std::vector<SInt32> m_Loaded;
    std::vector<UInt8> m_Bytes;
};
}

TEST_F(SerializedFileTest, HandWrittenGameObjectFileLoadsThroughThePersistentManager)
{
    const std::string path = m_Folder.Write("level0", Hex(kGameObjectFile));
    ConsoleCapture console;
    GameObject* go = ObjectCast<GameObject>(Load(path, 1));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->m_Name, "Cube");
    EXPECT_EQ(go->m_IsActive, 1);
    EXPECT_TRUE(go->IsPersistent());
    ASSERT_EQ(go->m_Component.size(), 1u);
    EXPECT_EQ(go->m_Component[0].first, 4);
    // References are compared by instance ID, so this can be checked before the test asks for the
    // transform itself.
    const SInt32 transformID = m_Manager.GetInstanceIDForPathAndLocalID(path, 2);
    EXPECT_EQ(go->m_Component[0].second.GetInstanceID(), transformID);

    ST::Transform* transform = ObjectCast<ST::Transform>(Load(path, 2));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->m_GameObject.GetInstanceID(), go->GetInstanceID());
    EXPECT_EQ(transform->m_LocalPosition, Vector3f(1, 2, 3));
    EXPECT_EQ(transform->m_LocalRotation.w, 1.0f);
    EXPECT_EQ(transform->m_Father.GetInstanceID(), 0);
    EXPECT_EQ(console.Get(), "");

    // One entry for each of the two loads. Mode 1 is what a direct load on the main thread gives;
    // objects integrated from a loading thread are woken with mode 3.
    ASSERT_EQ(AwakeLog().size(), 2u);
    EXPECT_EQ(AwakeLog()[0].mode, 1);

    // The file belongs to the manager, so the pointer is used only between Lock() and Unlock().
    m_Manager.Lock();
    SerializedFile* file = m_Manager.GetStreamByPath(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetHeader().metadataSize, 111u);
    // The header and metadata end at 20 + 111 = 131, and the next multiple of 16 is 144.
    EXPECT_EQ(file->GetHeader().dataOffset, 144u);
    EXPECT_EQ(file->GetHeader().engineVersion, "3.5.5f3");
    EXPECT_EQ(file->GetTargetPlatform(), 9);
    ASSERT_EQ(file->GetExternals().size(), 1u);
    EXPECT_EQ(file->GetExternals()[0].pathName, "sharedassets0.assets");
    // The loaded table holds positions from the start of the file: the data offset 144 plus the
    // object's 32 bytes into the data area.
    EXPECT_EQ(file->GetObjects()[1].byteStart, 144u + 32u);
    EXPECT_EQ(file->GetHighestLocalID(), 2);
    m_Manager.Unlock();
}

TEST_F(SerializedFileTest, WriterReproducesTheHandWrittenFile)
{
    const std::string path = m_Folder.Write("level0", Hex(kGameObjectFile));
    Object* go = Load(path, 1);
    Object* transform = Load(path, 2);
    ASSERT_TRUE(go && transform);
    SerializedFileWriter writer;
    // The external has to be added by hand: the writer is compared byte for byte with a file that
    // lists it.
    writer.AddExternal("sharedassets0.assets");
    ASSERT_TRUE(writer.AddObject(*go, 1));
    ASSERT_TRUE(writer.AddObject(*transform, 2));
    // Local ID 2 is already taken by the transform. The refused call must also leave nothing
    // behind in the writer, or the comparison below would fail.
    EXPECT_FALSE(writer.AddObject(*go, 2));
    std::vector<UInt8> written;
    ASSERT_TRUE(writer.WriteToMemory(written));
    EXPECT_EQ(written, Hex(kGameObjectFile));
}

TEST_F(SerializedFileTest, HeaderProblemsRefuseTheFileWithoutAMessage)
{
    TestFileSpec spec;
    // With no objects and no externals the metadata is 29 bytes, the data offset is 64 and the
    // data area is empty, so the whole file is 64 bytes long. The cases below are built around
    // these numbers.
    const std::vector<UInt8> good = spec.Build();
    struct Case { const char* what; std::vector<UInt8> bytes; };
    std::vector<Case> cases;
    // One byte less than the 20-byte header.
    cases.push_back({"19 bytes", std::vector<UInt8>(good.begin(), good.begin() + 19)});
    // Returns a copy of the good file with one big-endian header number replaced. The positions
    // are 0 for the metadata size, 4 for the file size, 8 for the version and 12 for the data
    // offset.
    auto patched = [&](size_t at, UInt32 value) {
        std::vector<UInt8> b = good;
        b[at] = (UInt8)(value >> 24); b[at + 1] = (UInt8)(value >> 16); b[at + 2] = (UInt8)(value >> 8); b[at + 3] = (UInt8)value;
        return b;
    };
    cases.push_back({"metadata size -1", patched(0, 0xFFFFFFFF)});
    cases.push_back({"version 1", patched(8, 1)});
    cases.push_back({"version 10", patched(8, 10)});
    // The header claims 65 bytes while the container holds 64.
    cases.push_back({"file size past the container", patched(4, (UInt32)good.size() + 1)});
    {
        // The claimed size and the real size are both raised to 1000, so the data offset 0x03E9 =
        // 1001 is the one value out of range and the refusal can be put down to it.
        std::vector<UInt8> b = patched(4, 1000);
        b.resize(1000);
        b = std::vector<UInt8>(b);
        std::vector<UInt8> c = b;
        c[12] = 0; c[13] = 0; c[14] = 0x03; c[15] = 0xE9;   // data offset 1001
        cases.push_back({"data offset past the file", c});
    }
    // The metadata starts after the header, so a size of 64 would make it end at 20 + 64 = 84 in a
    // 64-byte file.
    cases.push_back({"metadata past the file", patched(0, (UInt32)good.size())});
    {
        std::vector<UInt8> b = good;
        // Byte 16 follows the four 32-bit header numbers. Other tests open files with 0 and 1
        // here.
        b[16] = 2;
        cases.push_back({"endianness 2", b});
    }
    for (const Case& c : cases)
    {
        // A new capture and a new file per case keep a message or state from one case out of the
        // next.
        ConsoleCapture console;
        SerializedFile file;
        EXPECT_FALSE(Open(c.bytes, file)) << c.what;
        EXPECT_EQ(console.Get(), "") << c.what;
    }
    // The control: the unpatched bytes open, so each refusal above comes from its own change and
    // not from the base file.
    SerializedFile file;
    EXPECT_TRUE(Open(good, file));
}

TEST_F(SerializedFileTest, MetadataChecksGiveTheirTextsThenTheCorruptedText)
{
    const std::string corrupted = "Failed to read file 'MemoryStream' because it is corrupted.";
    // Left open at the end: each case appends the version it put in the file and the closing full
    // stop.
    const std::string versionText = "Invalid serialized file version. File: \"MemoryStream\". Expected version: 3.5.5f3. Actual version: ";
    struct Case
    {
        const char* what;
        TestFileSpec spec;
        bool accepted;
        // The report this case must give once; an empty text means that the console has to stay
        // empty.
        std::string text;
    };
    // Adds one object that fills a 4-byte data area exactly. The version cases need it, because a
    // file without objects passes whatever its version text is. The spec is taken by value, so the
    // caller's copy is unchanged.
    auto withObject = [](TestFileSpec s) {
        s.objects.push_back({1, 0, 4, 210});
        s.data.resize(4);
        return s;
    };
    std::vector<Case> cases;
    TestFileSpec s;
    s.platform = 10;
    cases.push_back({"platform 10", s, false, "File's Build target is: 10\n"});
    s = withObject(TestFileSpec());
    // The text before the line break matches the expected version; the number after it decides.
    // With 1 the file is accepted, with 2 it is refused.
    s.engineVersion = "3.5.5f3\n1";
    cases.push_back({"version with line break and 1", s, true, ""});
    // Continues with the spec of the case before, so the object is still there and just the
    // version text differs.
    s.engineVersion = "3.5.5f3\n2";
    cases.push_back({"version with line break and 2", s, false, versionText + "3.5.5f3\n2."});
    s.engineVersion = "3.5.5f4";
    cases.push_back({"other version", s, false, versionText + "3.5.5f4."});
    s = TestFileSpec();
    s.engineVersion = "";
    cases.push_back({"empty version, no objects", s, true, ""});
    s = withObject(TestFileSpec());
    s.typeTree = 1;
    // This version would be refused if it were compared, so being accepted shows that a file
    // marked as having type trees skips the comparison.
    s.engineVersion = "2.0";
    cases.push_back({"type trees: warned, no version check", s, true,
                     "Serialized file contains typetree's but the target can't use them. Will ignore typetrees."});
    s = withObject(TestFileSpec());
    // The object covers bytes 0 to 5 of a data area that holds 4.
    s.objects[0].byteSize = 5;
    cases.push_back({"object one byte past the bound", s, false, corrupted});
    s = withObject(TestFileSpec());
    s.objects.push_back({1, 0, 4, 210});
    cases.push_back({"duplicate local ID", s, false, corrupted});
    s = withObject(TestFileSpec());
    // Local ID 5 now stands before 1. The table has to be in ascending order, and without
    // duplicates as the case above shows.
    s.objects.insert(s.objects.begin(), {5, 0, 4, 210});
    cases.push_back({"descending local IDs", s, false, corrupted});
    s = TestFileSpec();
    // The entries alone would need far more room than the 29 bytes of metadata, so the count has
    // to be refused before it is trusted for reading or allocating.
    s.objectCountOverride = 0x7FFFFFFF;
    cases.push_back({"object count beyond the metadata", s, false, corrupted});
    s = TestFileSpec();
    s.externalCountOverride = 1000;
    cases.push_back({"external count beyond the metadata", s, false, corrupted});
    s = TestFileSpec();
    // Twelve bytes cover the version text with its zero (8) and the platform (4), so the metadata
    // ends before the type tree field.
    s.metadataSizeOverride = 12;
    cases.push_back({"metadata cut short", s, false, corrupted});
    s = withObject(TestFileSpec());
    s.longIDs = true;
    // As 64-bit numbers the IDs are 1 and 0x100000001, which are distinct and ascending; cut to 32
    // bits both are 1.
    s.objects.push_back({1, 0, 4, 210, 0, 1});   // differs from the first above bit 31 only
    cases.push_back({"long local IDs colliding in their low 32 bits", s, false, corrupted});

    for (const Case& c : cases)
    {
        ConsoleCapture console;
        // Optional, because an expectation is set up just for the reports a case should give.
        std::optional<ExpectReport> caseText, refused;
        if (!c.text.empty())
            caseText.emplace(c.text, 1);
        // A check with a text of its own reports that first and the corrupted text after it, so
        // two reports are expected. Where the corrupted text is the case's own text, the
        // expectation above already covers it.
        if (!c.accepted && c.text != corrupted)
            refused.emplace(corrupted, 1);
        SerializedFile file;
        EXPECT_EQ(Open(c.spec.Build(), file), c.accepted) << c.what;
        if (!c.text.empty())
        {
            EXPECT_EQ(console.Count(c.text), 1) << c.what << "\n" << console.Get();
        }
        else
        {
            EXPECT_EQ(console.Get(), "") << c.what;
        }
        if (!c.accepted)
        {
            // Counted for every refused case, whichever check refused it, so the closing report
            // must appear exactly once.
            EXPECT_EQ(console.Count(corrupted), 1) << c.what;
        }
    }
}

TEST_F(SerializedFileTest, ObjectEndingExactlyAtTheBoundAndLongIDsKeepTheLow32Bits)
{
    TestFileSpec s;
    s.longIDs = true;
    // The object ends at 0 + 8 = 8, the full size of the data area, which is still allowed. The
    // high half 0xABCD is dropped on loading, so the object is found as plain 7.
    s.objects.push_back({7, 0, 8, 210, 0, 0xABCD});
    s.data.resize(8);
    SerializedFile file;
    ASSERT_TRUE(Open(s.Build(), file));
    EXPECT_TRUE(file.IsAvailable(7));
    EXPECT_EQ(file.GetClassID(7), 210);
}

TEST_F(SerializedFileTest, BuiltinResourcesSkipTheVersionCheckAndHideTheirObjects)
{
    TestFileSpec s;
    // Differs from the version other files must have, and the file does hold an object, so without
    // the builtin option it would be refused.
    s.engineVersion = "1.0";
    s.objects.push_back({1, 0, 0, 43});
    ConsoleCapture console;
    SerializedFile file;
    ASSERT_TRUE(Open(s.Build(), file, kSerializedFileIsBuiltinResources));
    // Starts as true, so finding false later proves that ReadObject() set it.
    bool unread = true;
    Object* object = nullptr;
    file.ReadObject(1, 0, kCreateObjectDefault, true, unread, object);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetHideFlags(), 0xF);
    EXPECT_FALSE(unread);
    // ReadObject() was called on the file directly, so m_Loaded does not know the object and the
    // test must destroy it itself.
    DestroySingleObject(object);
}

TEST_F(SerializedFileTest, OlderVersionsKeepTheirMetadataAtTheEnd)
{
    // Version 8: object data from position 0, then the endianness byte and the metadata.
    std::vector<UInt8> data = Hex("07000000");   // m_Value of a rigid body stand-in
    // Builds a file as the given version lays it out. The version text and the 32-bit field after
    // the type tree flag exist from 7 on, the platform from 8, the text before an external's path
    // from 6, and the five zero numbers and the closing text from 5.
    auto build = [&](UInt32 version) {
        std::vector<UInt8> meta;
        meta.push_back(0);   // little-endian
        if (version >= 7) PutText(meta, "3.5.5f3");
        if (version >= 8) PutLE32(meta, 9);
        PutLE32(meta, 0);
        if (version >= 7) PutLE32(meta, 0);
        PutLE32(meta, 1);
        PutLE32(meta, 3); PutLE32(meta, 0); PutLE32(meta, 4); PutLE32(meta, 114); PutLE16(meta, 114); PutLE16(meta, 0);
        PutLE32(meta, 1);
        if (version >= 6) PutText(meta, "");
        if (version >= 5) for (int i = 0; i < 5; i++) PutLE32(meta, 0);
        PutText(meta, "mainData");
        if (version >= 5) PutText(meta, "");
        std::vector<UInt8> file;
        // Header, then data, then metadata: there is no padding between them.
        const UInt32 fileSize = 20 + (UInt32)data.size() + (UInt32)meta.size();
        // The header sits at the start; objects are placed after it here, at position 20.
        PutBE32(file, (UInt32)meta.size());
        PutBE32(file, fileSize);
        PutBE32(file, version);
        PutBE32(file, 0);
        PutBE32(file, 0);
        file.insert(file.end(), data.begin(), data.end());
        file.insert(file.end(), meta.begin(), meta.end());
        // byteStart is relative to the file start for these versions.
        const size_t entry = file.size() - meta.size() + 1 + (version >= 7 ? 8 : 0) + (version >= 8 ? 4 : 0) + 4 + (version >= 7 ? 4 : 0) + 4;
        // Sets the low byte of the object's start to 20, where the data lies. For version 8 the
        // metadata starts at 24, and 1 + 8 + 4 + 4 + 4 + 4 bytes come before the entry, so the
        // entry is at 49 and this byte at 53. For version 6 the entry is at 24 + 1 + 4 + 4 = 33.
        file[entry + 4] = 20;
        return file;
    };
    for (UInt32 version : {8u, 6u})
    {
        // Version 6 has no engine version text, so its object fails the version check.
        ExpectReport oldVersion("Actual version: .", version == 8 ? 0 : 1);
        // The expected count is 0 for version 8, which has to open without either report.
        ExpectReport refused("Failed to read file 'MemoryStream' because it is corrupted.", version == 8 ? 0 : 1);
        ConsoleCapture console;
        SerializedFile file;
        const bool opened = Open(build(version), file);
        if (version == 8)
        {
            ASSERT_TRUE(opened) << console.Get();
            EXPECT_EQ(file.GetExternals()[0].pathName, "mainData");
            bool unread = true;
            Object* object = nullptr;
            file.ReadObject(3, 0, kCreateObjectDefault, false, unread, object);
            ASSERT_NE(ObjectCast<ST::MonoBehaviour>(object), nullptr);
            // The value 7 is the one stored at position 20, so the patched start was taken from
            // the beginning of the file.
            EXPECT_EQ(static_cast<ST::MonoBehaviour*>(object)->m_Value, 7);
            DestroySingleObject(object);
        }
        else
        {
            // No engine version text below 7: a file with objects fails the version check.
            EXPECT_FALSE(opened);
            EXPECT_EQ(console.Count("Actual version: ."), 1) << console.Get();
        }
    }
}

TEST_F(SerializedFileTest, ReadSizeMismatchesAreReportedAndTheObjectKept)
{
    TestFileSpec s;
    s.objects.push_back({1, 0, 8, 114});   // a script stand-in that reads 4 bytes
    s.objects.push_back({2, 8, 8, 54});    // a rigid body stand-in that reads nothing
    s.objects.push_back({3, 16, 4, 999});  // no such class
    // Twenty bytes for three objects at 0, 8 and 16. The script reads the 5 at position 0 and
    // leaves the next four bytes, which gives the mismatch of 4 against 8.
    s.data = Hex("05000000 00000000 06000000 00000000 00000000");
    SerializedFile file;
    ASSERT_TRUE(Open(s.Build(), file));
    ExpectReport scriptLayout("A script behaviour has a different serialization layout when loading. (Read 4 bytes but expected 8 bytes)", 1);
    ExpectReport builtinLayout("Mismatched serialization in the builtin class 'Rigidbody'. (Read 0 bytes but expected 8 bytes)", 1);
    ExpectReport noClass("Could not produce class with ID 999", 1);
    ConsoleCapture console;
    bool unread = true;
    Object* script = nullptr;
    file.ReadObject(1, 0, kCreateObjectDefault, false, unread, script);
    ASSERT_NE(script, nullptr);
    // The mismatch does not discard the object: the field that was read keeps its value.
    EXPECT_EQ(static_cast<ST::MonoBehaviour*>(script)->m_Value, 5);
    EXPECT_EQ(console.Count("A script behaviour has a different serialization layout when loading. (Read 4 bytes but expected 8 bytes)\n"
                            "Did you #ifdef VELTA_EDITOR a section of your serialized properties in any of your scripts?"), 1);
    Object* body = nullptr;
    file.ReadObject(2, 0, kCreateObjectDefault, false, unread, body);
    EXPECT_EQ(console.Count("Mismatched serialization in the builtin class 'Rigidbody'. (Read 0 bytes but expected 8 bytes)"), 1);
    Object* none = nullptr;
    file.ReadObject(3, 0, kCreateObjectDefault, false, unread, none);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(console.Count("Could not produce class with ID 999"), 1);
    Object* missing = nullptr;
    // There is no entry 42 in the table, so the pointer stays null; no report is expected for it.
    file.ReadObject(42, 0, kCreateObjectDefault, false, unread, missing);
    EXPECT_EQ(missing, nullptr);
    // The other two reads produced nothing, so these two objects are what is left to destroy.
    DestroySingleObject(script);
    DestroySingleObject(body);
}

TEST_F(SerializedFileTest, BigEndianObjectsAreProducedButNotRead)
{
    TestFileSpec s;
    s.endianness = 1;
    // Written by hand because TestFileSpec::Metadata() writes its numbers in little-endian order.
    std::vector<UInt8> m;
    PutText(m, "3.5.5f3");
    PutBE32(m, 9); PutBE32(m, 0); PutBE32(m, 0); PutBE32(m, 1);
    PutBE32(m, 1); PutBE32(m, 0); PutBE32(m, 4); PutBE32(m, 114);
    // The 16-bit class ID and the 16-bit destroyed field, high byte first.
    m.push_back(0); m.push_back(114); m.push_back(0); m.push_back(0);
    PutBE32(m, 0);
    PutText(m, "");
    std::vector<UInt8> file;
    // The metadata is 49 bytes, so the data starts at 20 + 49 = 69 and the file ends at 73. The
    // data offset is not rounded up to 16 here, and the file still has to open.
    PutBE32(file, (UInt32)m.size()); PutBE32(file, 20 + (UInt32)m.size() + 4); PutBE32(file, 9); PutBE32(file, 20 + (UInt32)m.size());
    file.push_back(1); file.push_back(0); file.push_back(0); file.push_back(0);
    file.insert(file.end(), m.begin(), m.end());
    PutBE32(file, 5);
    SerializedFile serialized;
    ASSERT_TRUE(Open(file, serialized));
    EXPECT_TRUE(serialized.IsBigEndian());
    bool unread = true;
    Object* object = nullptr;
    serialized.ReadObject(1, 0, kCreateObjectDefault, false, unread, object);
    ASSERT_NE(ObjectCast<ST::MonoBehaviour>(object), nullptr);
    // The file stores 5, so a value of 0 shows that the object was created without its data being
    // read.
    EXPECT_EQ(static_cast<ST::MonoBehaviour*>(object)->m_Value, 0);
    EXPECT_TRUE(unread);
    DestroySingleObject(object);
}

TEST_F(SerializedFileTest, TableEditsAndLoadableObjects)
{
    TestFileSpec s;
    // The local IDs leave gaps, so that ID 3 below has a place between two entries.
    s.objects.push_back({2, 0, 0, 43});
    s.objects.push_back({4, 0, 0, 130});   // abstract, still has a factory
    s.objects.push_back({6, 0, 0, 999});   // not registered
    s.objects.push_back({8, 0, 0, 43, 1}); // destroyed
    SerializedFile file;
    ASSERT_TRUE(Open(s.Build(), file));
    EXPECT_FALSE(file.IsAvailable(8));
    std::vector<SInt32> loadable;
    file.ListLoadableObjects(loadable);
    // ID 6 drops out because its class is not registered, ID 8 because it is marked destroyed.
    // Being abstract does not exclude ID 4.
    EXPECT_EQ(loadable, (std::vector<SInt32>{2, 4}));
    EXPECT_TRUE(file.DestroyObject(2));
    // Returns false since the table has no ID 3, yet an entry for it is added in sorted position.
    // That is why index 1 holds 3 below, between 2 and 4.
    EXPECT_FALSE(file.DestroyObject(3));
    EXPECT_TRUE(file.IsDirty());
    EXPECT_FALSE(file.IsAvailable(2));
    EXPECT_FALSE(file.IsAvailable(3));
    EXPECT_EQ(file.GetObjects()[1].localID, 3);
    // The entry for ID 8 still counts although its object is destroyed, so its ID is not taken for
    // free.
    EXPECT_EQ(file.GetHighestLocalID(), 8);
}

TEST_F(SerializedFileTest, MemoryBlockFilesNameNoneInTheirMessages)
{
    TestFileSpec s;
    s.objects.push_back({1, 0, 4, 43});
    s.data.resize(4);
    // Together with the object this makes the version check fail, which brings out both messages
    // that name the file.
    s.engineVersion = "9.9";
    std::vector<UInt8> bytes = s.Build();
    std::vector<UInt8> block(SerializedFile::kMemoryBlockSize, 0);
    // The file is placed 16 bytes into the block, and the call below gets the positions where it
    // begins and ends. It has to fit into the rest of this one block.
    memcpy(block.data() + 16, bytes.data(), bytes.size());
    UInt8* blocks[1] = {block.data()};
    ExpectReport version("Invalid serialized file version. File: \"none\"", 1);
    ExpectReport refused("Failed to read file 'none' because it is corrupted.", 1);
    ConsoleCapture console;
    EXPECT_FALSE(m_Manager.LoadStreamFromMemory("memoryfile", blocks, 16, (SInt32)(16 + bytes.size())));
    EXPECT_EQ(console.Count("Failed to read file 'none' because it is corrupted."), 1);
    EXPECT_EQ(console.Count("File: \"none\""), 1);
    // A refused stream must not stay registered under its name.
    EXPECT_FALSE(m_Manager.IsStreamLoaded("memoryfile"));
}
