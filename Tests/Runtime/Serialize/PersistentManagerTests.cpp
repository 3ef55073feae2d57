// The persistent manager: paths, IDs, pointers through externals, loads and unloads.
#include <gtest/gtest.h>
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Runtime/Serialize/ConsoleCapture.h"
#include "Tests/Runtime/Serialize/SerializedFileTestClasses.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace ST = SerializeTest;

namespace
{
// A named asset's data: name, value, strong pointer, weak pointer.
std::vector<UInt8> AssetBytes(const std::string& name, SInt32 value, SInt32 strongFile, SInt32 strongPath, SInt32 weakFile, SInt32 weakPath)
{
    // The layout must match TestNamedAsset::Transfer field by field. The name is a length, its
    // characters and zero padding to a multiple of 4. For "a" that is 4 + 1 + 3 bytes, then 4 for
    // the value and 16 for the two pointers, 28 in all.
    std::vector<UInt8> b;
    PutLE32(b, (UInt32)name.size());
    b.insert(b.end(), name.begin(), name.end());
    while (b.size() % 4) b.push_back(0);
    PutLE32(b, (UInt32)value);
    PutLE32(b, (UInt32)strongFile); PutLE32(b, (UInt32)strongPath);
    PutLE32(b, (UInt32)weakFile); PutLE32(b, (UInt32)weakPath);
    return b;
}

// Builds the description of a data file whose objects are all of class 210. Local IDs follow the
// order of the assets, starting at 1, and the externals keep their order because a pointer's
// m_FileID counts them from 1.
TestFileSpec AssetFile(const std::vector<std::vector<UInt8>>& assets, const std::vector<std::string>& externals = {})
{
    TestFileSpec s;
    s.externals = externals;
    for (size_t i = 0; i < assets.size(); i++)
    {
        while (s.data.size() % 8) s.data.push_back(0);
        // The start offset is taken after the padding to 8 bytes and before the asset's bytes are
        // appended. With two assets of 28 bytes, the first starts at 0 and the second at 32.
        s.objects.push_back({(UInt32)i + 1, (UInt32)s.data.size(), (UInt32)assets[i].size(), 210});
        s.data.insert(s.data.end(), assets[i].begin(), assets[i].end());
    }
    return s;
}

class PersistentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The classes have to be registered before a test loads or produces an object of class
        // 210.
        EnsureSerializeTestClasses();
        InstallPersistentManager(&m_Manager);
    }
    void TearDown() override
    {
        // The loaded objects are deleted while the manager is still installed; only then is it
        // taken away.
        Unload();
        InstallPersistentManager(nullptr);
    }
    // Asks for the instance ID of the local ID, which creates one if there is none yet, and loads
    // the object behind it. Returns null when nothing could be loaded. Objects that did load are
    // noted for Unload, so a test needs no cleanup for them.
    ST::TestNamedAsset* Load(const std::string& path, SInt32 localID)
    {
        Object* object = LoadPersistentObject(m_Manager.GetInstanceIDForPathAndLocalID(path, localID));
        if (object)
            m_Loaded.push_back(object->GetInstanceID());
        return ObjectCast<ST::TestNamedAsset>(object);
    }
    // Deletes what Load brought in, so pointers a test got from Load must not be used afterwards.
    // It works from IDs and looks each one up again, because a test may have destroyed an object
    // itself or loaded the same one twice; an ID without a live object is skipped.
    void Unload()
    {
        ObjectMapAutoLock lock;
        for (SInt32 id : m_Loaded)
            if (Object* o = LookupObjectByInstanceID(id))
                DeleteObject(o);
        m_Loaded.clear();
    }

    PathNamePersistentManager m_Manager;
    TemporaryFolder m_Folder;
    // Instance IDs rather than pointers, since an object may be gone by the time Unload runs.
    std::vector<SInt32> m_Loaded;
};
}

TEST_F(PersistentManagerTest, PathsAreComparedWithoutCaseAndKeepTheirFirstSpelling)
{
    // The second argument decides what happens to an unknown path: true adds it, false only looks
    // it up and gives -1.
    const SInt32 index = m_Manager.InsertPathName("Assets/Level.Assets", true);
    EXPECT_EQ(m_Manager.InsertPathName("assets/LEVEL.assets", true), index);
    EXPECT_EQ(m_Manager.InsertPathName("assets/other", false), -1);
    EXPECT_EQ(m_Manager.GetPathName(index), "Assets/Level.Assets");
    // Asked again after other paths, in either spelling, and refused ones stay refused.
    const SInt32 other = m_Manager.InsertPathName("Assets/Other", true);
    EXPECT_NE(other, index);
    EXPECT_EQ(m_Manager.InsertPathName("Assets/Level.Assets", false), index);
    // The lookup is made twice because a failed one must not leave the path behind for the next
    // one to find.
    EXPECT_EQ(m_Manager.InsertPathName("assets/third", false), -1);
    EXPECT_EQ(m_Manager.InsertPathName("assets/third", false), -1);
    EXPECT_EQ(m_Manager.InsertPathName("ASSETS/OTHER", false), other);
    EXPECT_EQ(m_Manager.InsertPathName("Assets/Level.Assets", true), index);
    EXPECT_EQ(m_Manager.GetPathName(other), "Assets/Other");
    EXPECT_EQ(m_Manager.GetInstanceIDForPathAndLocalID("ASSETS/level.assets", 3), m_Manager.GetInstanceIDForPathAndLocalID("Assets/Level.Assets", 3));
}

TEST_F(PersistentManagerTest, UnknownPathsGiveFreshIDsThatLoadNothing)
{
    ConsoleCapture console;
    // Asking for an ID never touches the disk: even a missing file gets a positive, even ID. The
    // failure shows only on loading, as a null object, and nothing is printed.
    const SInt32 id = m_Manager.GetInstanceIDForPathAndLocalID(m_Folder.Path() + "/missing", 1);
    EXPECT_GT(id, 0);
    EXPECT_EQ(id % 2, 0);
    EXPECT_EQ(LoadPersistentObject(id), nullptr);
    EXPECT_FALSE(m_Manager.IsObjectAvailable(id));
    EXPECT_EQ(m_Manager.GetClassIDInFile(m_Folder.Path() + "/missing", 1), -1);
    EXPECT_EQ(console.Get(), "");
}

TEST_F(PersistentManagerTest, PointersTranslateThroughTheFilesExternals)
{
    // Externals 1 and 3 name the same file; m_FileID 5 does not exist.
    const std::string other = "other.assets";
    // In the stored pointers, m_FileID 0 means this file and 1 to 3 are the externals in order.
    // The first and third external differ only in case, so both lead to one path index.
    const std::string path = m_Folder.Write("main.assets", AssetFile({
        AssetBytes("a", 1, 0, 2, 1, 9),    // strong -> local 2 here, weak -> (external 1, 9)
        AssetBytes("b", 2, 5, 3, 7, 0),    // m_FileID beyond the externals; m_PathID 0
        AssetBytes("c", 3, 3, 9, 2, 4),    // external 3 = external 1's file; external 2
    }, {other, "second.assets", "OTHER.assets"}).Build());
    ST::TestNamedAsset* a = Load(path, 1);
    ST::TestNamedAsset* b = Load(path, 2);
    ST::TestNamedAsset* c = Load(path, 3);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->m_Name, "a");
    // The pointer was translated while only the first asset was being loaded, yet it holds the ID
    // the second asset gets when it is loaded later. An ID belongs to a location, not to a live
    // object.
    EXPECT_EQ(a->m_Strong.GetInstanceID(), b->GetInstanceID());
    const SInt32 otherNine = m_Manager.GetInstanceIDForPathAndLocalID(other, 9);
    EXPECT_EQ(a->m_Weak.GetInstanceID(), otherNine);
    // Both ways of pointing nowhere give the null ID: file number 5 with only three externals, and
    // local ID 0.
    EXPECT_EQ(b->m_Strong.GetInstanceID(), 0);
    EXPECT_EQ(b->m_Weak.GetInstanceID(), 0);
    EXPECT_EQ(c->m_Strong.GetInstanceID(), otherNine);
    EXPECT_EQ(c->m_Weak.GetInstanceID(), m_Manager.GetInstanceIDForPathAndLocalID("second.assets", 4));

    // Writing: the shared index goes back to the later external's number; a file the active
    // file does not list is appended once.
    const SInt32 mainIndex = m_Manager.InsertPathName(path, false);
    m_Manager.Lock();
    // File numbers have a meaning only relative to one file, so the translation calls below run
    // with the main file active and the manager locked. The push and the lock are undone in
    // reverse order at the end.
    m_Manager.PushActiveFile(mainIndex);
    SInt32 fileID = -1, pathID = -1;
    m_Manager.InstanceIDToFileIDPathID(otherNine, fileID, pathID);
    EXPECT_EQ(fileID, 3);
    EXPECT_EQ(pathID, 9);
    m_Manager.InstanceIDToFileIDPathID(b->GetInstanceID(), fileID, pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 2);
    // The path new.assets is not among the three externals, so writing a pointer to it appends it
    // as number 4. The second pointer into the same file reuses that number, and the list stays at
    // four entries.
    const SInt32 newTarget = m_Manager.GetInstanceIDForPathAndLocalID("new.assets", 6);
    m_Manager.InstanceIDToFileIDPathID(newTarget, fileID, pathID);
    EXPECT_EQ(fileID, 4);
    EXPECT_EQ(pathID, 6);
    m_Manager.InstanceIDToFileIDPathID(m_Manager.GetInstanceIDForPathAndLocalID("new.assets", 8), fileID, pathID);
    EXPECT_EQ(fileID, 4);
    EXPECT_EQ(m_Manager.GetStream(mainIndex)->GetExternals().size(), 4u);
    // The list counts from 0 while file numbers count from 1, so number 4 is entry 3.
    EXPECT_EQ(m_Manager.GetStream(mainIndex)->GetExternals()[3].pathName, "new.assets");
    m_Manager.InstanceIDToFileIDPathID(0, fileID, pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 0);
    // Reading the pair back through the extended list gives the ID it was written from.
    EXPECT_EQ(m_Manager.FileIDPathIDToInstanceID(4, 6), newTarget);
    m_Manager.PopActiveFile();
    m_Manager.Unlock();
}

TEST_F(PersistentManagerTest, ExternalPathsLeavingTheDataFolderAreIgnored)
{
    // The strong pointer uses external 1 and the weak one external 2, so each refused path has a
    // pointer depending on it. The asset itself still loads; just the two pointers become null,
    // with one report per path.
    const std::string path = m_Folder.Write("main.assets", AssetFile({AssetBytes("a", 1, 1, 2, 2, 3)}, {"../outside.assets", "/etc/passwd"}).Build());
    ExpectReport ignored("which is outside the data folder; the reference is ignored.", 2);
    ConsoleCapture console;
    ST::TestNamedAsset* a = Load(path, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_Strong.GetInstanceID(), 0);
    EXPECT_EQ(a->m_Weak.GetInstanceID(), 0);
    EXPECT_EQ(console.Count("which is outside the data folder; the reference is ignored."), 2);
    // A refused external must not be entered in the path table either.
    EXPECT_EQ(m_Manager.InsertPathName("/etc/passwd", false), -1);
}

TEST_F(PersistentManagerTest, UnloadThenReloadKeepsTheInstanceID)
{
    const std::string path = m_Folder.Write("main.assets", AssetFile({AssetBytes("a", 41, 0, 0, 0, 0)}).Build());
    ST::TestNamedAsset* a = Load(path, 1);
    ASSERT_NE(a, nullptr);
    // Saved now because Unload deletes the object and the pointer is no longer valid after it.
    const SInt32 id = a->GetInstanceID();
    EXPECT_TRUE(m_Manager.IsStreamLoaded(path));
    Unload();
    m_Manager.UnloadStream(path);
    EXPECT_FALSE(m_Manager.IsStreamLoaded(path));
    ST::TestNamedAsset* again = Load(path, 1);
    ASSERT_NE(again, nullptr);
    // Closing the file does not drop the mapping from location to ID, so pointers held elsewhere
    // as IDs find the reloaded object again.
    EXPECT_EQ(again->GetInstanceID(), id);
    EXPECT_EQ(again->m_Value, 41);
    EXPECT_EQ(m_Manager.GetPathNameOfInstanceID(id), path);

    // A change made in memory is overwritten by the stored value, 41, in the same object.
    again->m_Value = 5;
    EXPECT_TRUE(m_Manager.RereadObjectFromFile(again));
    EXPECT_EQ(again->m_Value, 41);

    ConsoleCapture console;
    // The second Load opened the file again, so exactly one file is there to be closed and none
    // stays open.
    m_Manager.UnloadUnusedStreams();
    EXPECT_EQ(console.Count("Unloading 1 Unused Serialized files (Serialized files now loaded: 0 / Dirty serialized files: 0)\n"), 1);
}

TEST_F(PersistentManagerTest, MemoryFilesStayOpenThroughUnloadUnusedStreams)
{
    const std::vector<UInt8> bytes = AssetFile({AssetBytes("m", 3, 0, 0, 0, 0)}).Build();
    // The file image is passed as a list of blocks of kMemoryBlockSize bytes. This one is smaller
    // than a block, so one zero-filled block holds it and the real size is passed separately.
    std::vector<UInt8> block(SerializedFile::kMemoryBlockSize, 0);
    memcpy(block.data(), bytes.data(), bytes.size());
    UInt8* blocks[1] = {block.data()};
    ASSERT_TRUE(m_Manager.LoadStreamFromMemory("CAB-memory", blocks, 0, (SInt32)bytes.size()));
    EXPECT_TRUE(m_Manager.IsFileLoadedFromMemory("CAB-memory"));
    // Unlike the path table, this query tells upper and lower case apart.
    EXPECT_FALSE(m_Manager.IsFileLoadedFromMemory("cab-memory"));
    ST::TestNamedAsset* m = Load("CAB-memory", 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_Value, 3);
    ConsoleCapture console;
    // The sweep closes none and still counts one file as loaded. A memory file goes away only
    // through the explicit UnloadStream below.
    m_Manager.UnloadUnusedStreams();
    EXPECT_EQ(console.Count("Unloading 0 Unused Serialized files (Serialized files now loaded: 1 / Dirty serialized files: 0)\n"), 1);
    m_Manager.UnloadStream("CAB-memory");
    EXPECT_FALSE(m_Manager.IsFileLoadedFromMemory("CAB-memory"));
}

TEST_F(PersistentManagerTest, DetachingAndDestroying)
{
    const std::string path = m_Folder.Write("main.assets", AssetFile({AssetBytes("a", 1, 0, 0, 0, 0), AssetBytes("b", 2, 0, 0, 0, 0)}).Build());
    // A live object that is not persistent is left alone, even in mode 1.
    ST::TestNamedAsset* a = Load(path, 1);
    ASSERT_NE(a, nullptr);
    const SInt32 aID = a->GetInstanceID();
    // With the persistent mark gone, the detach call has to leave the mapping and the file's entry
    // untouched.
    a->SetPersistent(false);
    m_Manager.DetachObjectFromFile(aID, 1);
    SInt32 fileIndex = -1, localID = 0;
    EXPECT_TRUE(m_Manager.InstanceIDToLocalID(aID, fileIndex, localID));
    EXPECT_TRUE(m_Manager.IsObjectAvailable(aID));

    // Destroying a persistent object marks it destroyed in its file and forgets its ID.
    ST::TestNamedAsset* b = Load(path, 2);
    ASSERT_NE(b, nullptr);
    const SInt32 bID = b->GetInstanceID();
    DestroySingleObject(b);
    EXPECT_FALSE(m_Manager.InstanceIDToLocalID(bID, fileIndex, localID));
    // The entry counts as destroyed in the opened file, so its class reads as -1 and loading it
    // again gives null, while local ID 1 beside it keeps class 210.
    EXPECT_EQ(m_Manager.GetClassIDInFile(path, 2), -1);
    EXPECT_EQ(Load(path, 2), nullptr);
    EXPECT_EQ(m_Manager.GetClassIDInFile(path, 1), 210);

    ExpectReport notOnDisk("Trying to reload asset from disk that is not stored on disk", 1);
    ConsoleCapture console;
    ST::TestNamedAsset* loose = static_cast<ST::TestNamedAsset*>(ProduceObject(210, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_FALSE(m_Manager.RereadObjectFromFile(loose));
    EXPECT_EQ(console.Count("Trying to reload asset from disk that is not stored on disk"), 1);
    // This object did not come from Load, so the fixture does not know it and the test has to
    // destroy it.
    DestroySingleObject(loose);
}

TEST_F(PersistentManagerTest, PathRemapKeepsTheFirstMappingAndOpensTheReplacement)
{
    const std::string real = m_Folder.Write("real.assets", AssetFile({AssetBytes("r", 9, 0, 0, 0, 0)}).Build());
    m_Manager.SetPathRemap("Library/Remapped", real);
    // The source path is compared without case, so this is a second mapping for the same path and
    // is dropped.
    m_Manager.SetPathRemap("library/remapped", "elsewhere");
    EXPECT_EQ(m_Manager.RemapPathName("LIBRARY/REMAPPED"), real);
    EXPECT_EQ(m_Manager.RemapPathName("unmapped"), "unmapped");
    // The object is asked for under the mapped path, but its bytes come from the replacement file,
    // as the value 9 shows.
    ST::TestNamedAsset* r = Load("Library/Remapped", 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_Value, 9);
    m_Manager.SetPathRemap("library/REMAPPED", "");
    // The mapping is gone after the call above, so the path comes back unchanged, in the spelling
    // it was asked with.
    EXPECT_EQ(m_Manager.RemapPathName("Library/Remapped"), "Library/Remapped");
}

TEST_F(PersistentManagerTest, RaisingTheFloorMovesBothCounters)
{
    // IDs for objects in files grow upwards and the other counter runs downwards; both have to end
    // up beyond 10000 on their own side of zero.
    m_Manager.RaiseInstanceIDFloor();
    EXPECT_GT(m_Manager.GetInstanceIDForPathAndLocalID("x", 1), 10000);
    EXPECT_LE(GetInstanceIDCounter(), -10000);
}
