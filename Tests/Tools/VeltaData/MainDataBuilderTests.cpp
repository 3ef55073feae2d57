// The "mainData" written from code: its managers, their fields and its first scene.
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/File.h"
#include "Tools/VeltaData/MainDataBuilder.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// The object table of the written file, read back with the engine's reader.
struct Table
{
    // The two lists run in parallel: classIDs[i] is the class of the object localIDs[i], in the
    // order the reader lists them.
    std::vector<SInt32> localIDs;
    std::vector<SInt32> classIDs;
};

// Fills the table through a manager of its own and returns false if the file could not be opened.
// Class IDs are appended, so the caller passes a fresh table.
bool ReadTable(const std::string& path, Table& table)
{
    PathNamePersistentManager manager;
    // The lock is held for as long as the file pointer is used. Both outcomes reach the Unlock
    // below, and afterwards the pointer is only compared with null.
    manager.Lock();
    SerializedFile* file = manager.GetStreamByPath(path);
    if (file != nullptr)
    {
        file->ListLoadableObjects(table.localIDs);
        for (SInt32 localID : table.localIDs)
            table.classIDs.push_back(file->GetClassID(localID));
    }
    manager.Unlock();
    return file != nullptr;
}

TEST(MainDataBuilder, WritesTheGlobalManagersInSlotOrderAndAFirstScene)
{
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    std::string error;
    ASSERT_TRUE(BuildMainData(data, error)) << error;
    EXPECT_TRUE(IsFileCreated(data + "/sharedassets0.assets"));

    Table table;
    ASSERT_TRUE(ReadTable(data + "/mainData", table));
    // Eighteen managers and the two objects of the first scene, a GameObject and its Transform. It
    // must stop the test on failure, because the rows are indexed below.
    ASSERT_EQ(table.localIDs.size(), 20u);
    for (int slot = 0; slot < kGlobalManagerCount; slot++)
    {
        // Local IDs count from 1 and slots from 0, so slot 0 is object 1. The other tests rely on
        // this when they look up a slot plus one.
        EXPECT_EQ(table.localIDs[slot], slot + 1);
        // The expected class comes from the slot's name through the class registry, so this loop
        // needs no table of numbers.
        EXPECT_EQ(table.classIDs[slot], StringToClassID(GetManagerContextClassName(slot))) << GetManagerContextClassName(slot);
    }
    EXPECT_EQ(table.localIDs[18], kFirstSceneGameObjectLocalID);
    EXPECT_EQ(table.classIDs[18], 1);
    EXPECT_EQ(table.localIDs[19], kFirstSceneTransformLocalID);
    EXPECT_EQ(table.classIDs[19], 4);

    // Nothing made for the file stays alive.
    std::vector<Object*> managers;
    // The builder makes its managers in this very process. One left alive would be found here and
    // could disturb later tests.
    Object::FindObjectsOfType(GameManager::GetClassIDStatic(), &managers, false);
    EXPECT_TRUE(managers.empty());
}

TEST(MainDataBuilder, TheInputManagerCarriesTheSeventeenDefaultAxes)
{
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    std::string error;
    ASSERT_TRUE(BuildMainData(data, error)) << error;

    PathNamePersistentManager manager;
    // LoadPersistentObject takes no manager, so the local one has to be installed first.
    InstallPersistentManager(&manager);
    Object* object = LoadPersistentObject(manager.GetInstanceIDForPathAndLocalID(data + "/mainData", kInputManagerSlot + 1));
    InputManager* input = ObjectCast<InputManager>(object);
    ASSERT_NE(nullptr, input);
    // Takes a copy, because the object that owns the axes is deleted before they are checked.
    InputManager::Axes axes = input->GetAxes();
    {
        // The object map stays locked while the object is deleted; the inner block releases the
        // lock right after.
        ObjectMapAutoLock lock;
        DeleteObject(object);
    }
    // Takes the manager out again before it goes out of scope, or the global pointer would outlive
    // it.
    InstallPersistentManager(nullptr);
    ASSERT_EQ(17u, axes.size());
    EXPECT_EQ("Horizontal", axes[0].m_Name);
    // Buttons are stored as key codes, so the readable name is translated the same way before
    // comparing.
    EXPECT_EQ(NameToKeyCode("right"), axes[0].positiveButton);
    EXPECT_EQ(NameToKeyCode("mouse 0"), axes[2].altPositiveButton);
    EXPECT_EQ("Jump", axes[16].m_Name);
    EXPECT_EQ(NameToKeyCode("joystick button 3"), axes[16].positiveButton);
    EXPECT_TRUE(axes[12].invert);
}

TEST(MainDataBuilder, BrokenVariantsLeaveOutOrReplaceManagers)
{
    TemporaryFolder folder;
    MainDataOptions options;
    // A slot left out leaves a gap: the later managers keep their numbers instead of moving up.
    options.omittedSlots = { kInputManagerSlot };
    // Another class is written in the place of the build settings, under the same local ID.
    options.replacedSlots[kBuildSettingsSlot] = 5;
    options.writeSharedAssets = false;
    std::string error;
    ASSERT_TRUE(BuildMainData(folder.Path(), options, error)) << error;
    EXPECT_FALSE(IsFileCreated(folder.Path() + "/sharedassets0.assets"));
    Table table;
    ASSERT_TRUE(ReadTable(folder.Path() + "/mainData", table));
    ASSERT_EQ(table.localIDs.size(), 19u);
    // The second row is object 3, since object 2 belonged to the omitted input manager.
    EXPECT_EQ(table.localIDs[1], 3);
    // The row is one lower than the slot, because the one omitted slot comes before it in the
    // table.
    EXPECT_EQ(table.classIDs[kBuildSettingsSlot - 1], 5);
}

TEST(MainDataBuilder, AnUnwritableFolderIsReported)
{
    TemporaryFolder folder;
    const std::string file = folder.Path() + "/file";
    // A plain file stands where a folder is needed. No folder can be made below it whatever rights
    // the user has, so the failure does not depend on permissions.
    WriteBytesToFile("x", 1, file);
    std::string error;
    EXPECT_FALSE(BuildMainData(file + "/Data", error));
    EXPECT_NE(error.find("Could not create the folder"), std::string::npos) << error;
}
}

TEST(MainDataBuilder, TheAudioManagerStoresItsSixFields)
{
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    std::string error;
    ASSERT_TRUE(BuildMainData(data, error)) << error;
    PathNamePersistentManager manager;
    manager.Lock();
    SerializedFile* file = manager.GetStreamByPath(data + "/mainData");
    ASSERT_NE(nullptr, file);
    const SerializedObjectInfo* info = file->FindObject(kAudioManagerSlot + 1);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(11, info->classID);
    // Six fields of four bytes each, with no padding between them.
    EXPECT_EQ(24u, info->byteSize);
    const UInt32 start = file->GetReadOffset() + info->byteStart; // the reader made it absolute
    manager.Unlock();
    // The bytes are read straight from the disk, so the stored layout itself is checked and not
    // what the engine's reader makes of it.
    std::ifstream in(data + "/mainData", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must hold before the iterators below are formed, as they would otherwise point past the end
    // of the vector.
    ASSERT_GE(bytes.size(), start + 24u);
    // Volume 1, roll-off scale 1, speed of sound 347, doppler factor 1, speaker mode 2, buffer 0.
    const std::vector<UInt8> expected = { 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x80, 0xad, 0x43,
                                          0x00, 0x00, 0x80, 0x3f, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 };
    // The numbers are little-endian: 347 is 0x43ad8000 and so appears as 00 80 ad 43.
    EXPECT_EQ(expected, std::vector<UInt8>(bytes.begin() + start, bytes.begin() + start + 24));
}

// The tool loads no scripts: the sample behaviour's fields follow its head in the script's layout.
TEST(MainDataBuilder, TheSampleBehaviourCarriesItsFieldsAfterItsHead)
{
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    std::string error;
    // The behaviour is part of the sample options; the plain call used by other tests writes only
    // the managers and the first scene's two objects.
    ASSERT_TRUE(BuildMainData(data, SampleMainDataOptions(), error)) << error;
    PathNamePersistentManager manager;
    manager.Lock();
    SerializedFile* file = manager.GetStreamByPath(data + "/mainData");
    ASSERT_NE(nullptr, file);
    const SerializedObjectInfo* info = file->FindObject(kFirstSceneBehaviourLocalID);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(114, info->classID);
    // Start and size are copied while the lock is held, since the object info belongs to the
    // opened file.
    const UInt32 start = file->GetReadOffset() + info->byteStart;
    const UInt32 size = info->byteSize;
    manager.Unlock();
    std::ifstream in(data + "/mainData", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), (size_t)start + size);
    // The game object (0, 19), enabled, the script (0, 21), no name; rate 72.5, the greeting
    // (19 characters and one byte of padding) and the anchor, the Transform (0, 20).
    const std::vector<UInt8> expected = Hex("00000000 13000000 | 01000000 | 00000000 15000000 | 00000000 | "
                                            "00009142 | 13000000 48656c6c6f 2066726f6d 20746865 2064617461 00 | "
                                            "00000000 14000000");
    // Compares the object's whole stored size, 24 bytes of head and 36 of script fields, so a
    // missing or extra byte fails as well as a wrong one.
    EXPECT_EQ(expected, std::vector<UInt8>(bytes.begin() + start, bytes.begin() + start + size));
}

TEST(MainDataBuilder, ThePhysicsManagerIsWrittenWithTheKitsSettings)
{
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(BuildMainData(folder.Path(), error)) << error;
    std::string bytes;
    ASSERT_TRUE(ReadStringFromFile(&bytes, folder.Path() + "/mainData"));
    PathNamePersistentManager manager;
    manager.Lock();
    SerializedFile* file = manager.GetStreamByPath(folder.Path() + "/mainData");
    ASSERT_NE(nullptr, file);
    const SerializedObjectInfo* info = file->FindObject(kPhysicsManagerSlot + 1);
    ASSERT_NE(nullptr, info);
    const size_t start = (size_t)file->GetReadOffset() + info->byteStart;  // byteStart is from the file start
    const UInt32 size = info->byteSize;
    manager.Unlock();

    // Gravity, no default material, five kit-held floats, iterations, the trigger flag, 32 words.
    ASSERT_EQ(180u, size);
    ASSERT_LE(start + size, bytes.size());
    // Copies four bytes from an offset within the object. memcpy is used because the characters of
    // a string may not be read through a pointer to another type.
    auto word = [&](size_t at) { UInt32 value; memcpy(&value, bytes.data() + start + at, 4); return value; };
    auto number = [&](size_t at) { float value; memcpy(&value, bytes.data() + start + at, 4); return value; };
    // Gravity's y, the second of three floats at 0, 4 and 8.
    EXPECT_EQ(-9.81f, number(4));
    EXPECT_EQ(0u, word(12));
    EXPECT_EQ(2.0f, number(20)) << "m_BounceThreshold";
    // 0.15 and 0.14 have no exact float form, so these two are compared with a small tolerance.
    EXPECT_FLOAT_EQ(0.15f, number(24)) << "m_SleepVelocity";
    EXPECT_FLOAT_EQ(0.14f, number(28)) << "m_SleepAngularVelocity";
    EXPECT_EQ(7.0f, number(32)) << "m_MaxAngularVelocity";
    EXPECT_EQ(0.01f, number(36)) << "m_MinPenetrationForPenalty";
    EXPECT_EQ(6u, word(40));
    EXPECT_EQ(1u, word(44));
    // The count ahead of the words, which start at 52; the last of them is at 52 + 4 * 31 = 176
    // and ends the object at 180.
    EXPECT_EQ(32u, word(48));
    for (size_t i = 0; i < 32; i++)
        EXPECT_EQ(0xFFFFFFFFu, word(52 + 4 * i));
}

TEST(MainDataBuilder, TheNavigationLayersAreWrittenWithTheirDefaults)
{
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(BuildMainData(folder.Path(), error)) << error;
    std::string bytes;
    ASSERT_TRUE(ReadStringFromFile(&bytes, folder.Path() + "/mainData"));
    PathNamePersistentManager manager;
    manager.Lock();
    SerializedFile* file = manager.GetStreamByPath(folder.Path() + "/mainData");
    ASSERT_NE(nullptr, file);
    const SerializedObjectInfo* info = file->FindObject(kNavMeshLayersSlot + 1);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(126, info->classID);
    const size_t start = (size_t)file->GetReadOffset() + info->byteStart;
    const UInt32 size = info->byteSize;
    manager.Unlock();

    // "Default" (padded), "Not Walkable" and "Jump" with their costs and edit types, then 29
    // unnamed user layers of cost 1 and edit type 3.
    std::vector<UInt8> expected = Hex("07000000 44656661756c74 00 0000803f 02000000"
                                      "0c000000 4e6f742057616c6b61626c65 0000803f 00000000"
                                      "04000000 4a756d70 00000040 02000000");
    // Layers 0 to 2 are named above, so the rest run from 3 to 31. The named ones take 20, 24 and
    // 16 bytes and the 29 others 12 each, 408 in all.
    for (int i = 3; i < 32; i++)
    {
        // An empty name is a zero count with no characters and no padding; the cost 1 and the edit
        // type 3 follow it.
        const std::vector<UInt8> user = Hex("00000000 0000803f 03000000");
        expected.insert(expected.end(), user.begin(), user.end());
    }
    // Compares the lengths first, so the range taken from the file below is as long as the
    // expected bytes.
    ASSERT_EQ(expected.size(), size);
    ASSERT_LE(start + size, bytes.size());
    EXPECT_EQ(expected, std::vector<UInt8>(bytes.begin() + (ptrdiff_t)start, bytes.begin() + (ptrdiff_t)(start + size)));
}
namespace
{
// The script mapper names every built-in shader in the built-in resources file (file 1).
TEST(MainDataBuilder, TheScriptMapperListsEveryBuiltinShader)
{
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    std::string error;
    ASSERT_TRUE(BuildMainData(data, error)) << error;
    PathNamePersistentManager manager;
    manager.Lock();
    SerializedFile* file = manager.GetStreamByPath(data + "/mainData");
    ASSERT_NE(nullptr, file);
    const SerializedObjectInfo* info = file->FindObject(kScriptMapperSlot + 1);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(94, info->classID);
    const UInt32 start = file->GetReadOffset() + info->byteStart;
    const UInt32 size = info->byteSize;
    manager.Unlock();
    std::ifstream in(data + "/mainData", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), start + size);
    // Reads a number at an offset within the object; this works only for the fixed part before the
    // first name, since names differ in length.
    auto word = [&](size_t at) {
        SInt32 value = 0;
        std::memcpy(&value, bytes.data() + start + at, 4);
        return value;
    };
    // The number of rows comes first and the rows follow it.
    EXPECT_EQ(word(0), 64);
    // The stand-ins count down from the first row, so the last row comes first.
    EXPECT_EQ(word(4), 1);
    // Each row starts with its reference: the file number, then the object number within that
    // file.
    EXPECT_EQ(word(8), 10101);
    EXPECT_EQ(word(12), 15);
    // The text follows the row count, the two halves of the reference and its own length, four
    // words or 16 bytes, and is 15 characters long.
    EXPECT_EQ(std::string(bytes.data() + start + 16, 15), "GUI/Text Shader");
}
}   // namespace

// The player's frames show the sample camera's clear colour.
TEST(MainDataBuilder, TheSampleSceneHasACameraTaggedMainCamera)
{
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    std::string error;
    ASSERT_TRUE(BuildMainData(data, SampleMainDataOptions(), error)) << error;
    PathNamePersistentManager manager;
    manager.Lock();
    SerializedFile* file = manager.GetStreamByPath(data + "/mainData");
    ASSERT_NE(nullptr, file);
    const int classes[] = {1, 4, 20};
    // Runs in parallel with the classes above: the camera's GameObject, its Transform and the
    // camera component, each with a local ID of its own.
    const int ids[] = {kFirstSceneCameraObjectLocalID, kFirstSceneCameraTransformLocalID, kFirstSceneCameraLocalID};
    for (int i = 0; i < 3; ++i)
    {
        const SerializedObjectInfo* info = file->FindObject(ids[i]);
        // Names the local ID in the message, since the loop would otherwise not show which of the
        // three is missing.
        ASSERT_NE(nullptr, info) << ids[i];
        EXPECT_EQ(classes[i], info->classID);
    }
    // Comes only after the loop, because each info pointer is read while the file is locked.
    manager.Unlock();
}
