// The binary transfers against bytes written by hand: basic types, strings, containers,
// pointers and refused counts.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "Tests/Runtime/Serialize/ConsoleCapture.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
enum TestMode { kModeA = 1, kModeB = 0x01020304 };

struct Basics
{
    DECLARE_SERIALIZE(Basics)
    float f = 1.0f;
    SInt32 i = -2;
    UInt32 u = 0xDEADBEEF;
    SInt16 s16 = -3;
    UInt16 u16 = 0x1234;
    bool flag = true;
    UInt8 byte = 0xAB;
    char c = 'z';
    double d = 0.5;
    UInt64 u64 = 0x0102030405060708ull;
    TestMode mode = kModeB;
};

template<class TransferFunction> void Basics::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(f, "f");
    transfer.Transfer(i, "i");
    transfer.Transfer(u, "u");
    transfer.Transfer(s16, "s16");
    transfer.Transfer(u16, "u16");
    transfer.Transfer(flag, "flag");
    transfer.Transfer(byte, "byte");
    transfer.Transfer(c, "c");
    transfer.Transfer(d, "d");
    transfer.Transfer(u64, "u64");
    transfer.Transfer(mode, "mode");
}

struct BytesThenFloat
{
    DECLARE_SERIALIZE(BytesThenFloat)
    std::vector<UInt8> bytes;
    float after = 0;
};
template<class TransferFunction> void BytesThenFloat::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(bytes, "bytes");
    transfer.Transfer(after, "after");
}

struct Pointers
{
    DECLARE_SERIALIZE(Pointers)
    std::vector<std::pair<SInt32, TestPPtr<TestComponent>>> m_Component;
    TestPPtr<TestMesh> m_Mesh;
    TestPPtr<TestMesh> m_Plain;
    std::string m_Name;
};
template<class TransferFunction> void Pointers::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Component, "m_Component", 0x10041);
    transfer.Transfer(m_Mesh, "m_Mesh", kStrongPPtrMask);
    transfer.Transfer(m_Plain, "m_Plain");
    transfer.Transfer(m_Name, "m_Name");
}

struct StringThenInt
{
    DECLARE_SERIALIZE(StringThenInt)
    std::string s = "old";
    SInt32 after = 5;
};
template<class TransferFunction> void StringThenInt::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(s, "s");
    transfer.Transfer(after, "after");
}

// Maps (file 1, path 5) <-> 10002 and (file 0, path 7) <-> 10004.
class FakePersistentManager : public PersistentManager
{
public:
    SInt32 FileIDPathIDToInstanceID(SInt32 fileID, SInt32 pathID) override
    {
        if (fileID == 1 && pathID == 5) return 10002;
        if (fileID == 0 && pathID == 7) return 10004;
        return 0;
    }
    void InstanceIDToFileIDPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID) override
    {
        fileID = 0;
        pathID = 0;
        if (instanceID == 10002) { fileID = 1; pathID = 5; }
        if (instanceID == 10004) { fileID = 0; pathID = 7; }
    }
};

class ScopedPersistentManager
{
public:
    ScopedPersistentManager() { SetPersistentManager(&m_Manager); }
    ~ScopedPersistentManager() { SetPersistentManager(nullptr); }
    FakePersistentManager m_Manager;
};
}

TEST(BinaryTransfer, BasicTypesAreLittleEndianWithoutPadding)
{
    Basics value;
    const std::vector<UInt8> expected = Hex(
        "00 00 80 3F | FE FF FF FF | EF BE AD DE | FD FF | 34 12 | 01 | AB | 7A |"
        "00 00 00 00 00 00 E0 3F | 08 07 06 05 04 03 02 01 | 04 03 02 01");
    EXPECT_EQ(WriteToBytes(value), expected);

    Basics read;
    read.f = 0; read.i = 0; read.u = 0; read.s16 = 0; read.u16 = 0; read.flag = false; read.byte = 0; read.c = 0;
    read.d = 0; read.u64 = 0; read.mode = kModeA;
    EXPECT_EQ(ReadFromBytes(expected, read), expected.size());
    EXPECT_EQ(read.f, 1.0f);
    EXPECT_EQ(read.i, -2);
    EXPECT_EQ(read.u, 0xDEADBEEFu);
    EXPECT_EQ(read.s16, -3);
    EXPECT_EQ(read.u16, 0x1234);
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(read.byte, 0xAB);
    EXPECT_EQ(read.c, 'z');
    EXPECT_EQ(read.d, 0.5);
    EXPECT_EQ(read.u64, 0x0102030405060708ull);
    EXPECT_EQ(read.mode, kModeB);
}

TEST(BinaryTransfer, StringsAndByteVectorsPadToFour)
{
    struct Case { std::string text; const char* hex; };
    const Case cases[] = {
        {"", "00 00 00 00"},
        {"abcd", "04 00 00 00 61 62 63 64"},
        {"abcde", "05 00 00 00 61 62 63 64 65 00 00 00"},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        EXPECT_EQ(WriteToBytes(text), Hex(c.hex)) << c.text;
        std::string read = "junk";
        EXPECT_EQ(ReadFromBytes(Hex(c.hex), read), Hex(c.hex).size());
        EXPECT_EQ(read, c.text);
    }

    BytesThenFloat value;
    value.bytes = {1, 2, 3};
    value.after = 2.0f;
    const std::vector<UInt8> expected = Hex("03 00 00 00 01 02 03 00 00 00 00 40");
    EXPECT_EQ(WriteToBytes(value), expected);   // the float starts 4 + 3 + 1 bytes in
    BytesThenFloat read;
    EXPECT_EQ(ReadFromBytes(expected, read), expected.size());
    EXPECT_EQ(read.bytes, (std::vector<UInt8>{1, 2, 3}));
    EXPECT_EQ(read.after, 2.0f);

    std::vector<SInt32> ints = {-1, 2};
    EXPECT_EQ(WriteToBytes(ints), Hex("02 00 00 00 FF FF FF FF 02 00 00 00"));
}

TEST(BinaryTransfer, MapsPairsAndMathTypes)
{
    std::map<SInt32, std::string> map = {{2, "b"}, {1, "a"}};
    const std::vector<UInt8> mapBytes = Hex("02 00 00 00 | 01 00 00 00 01 00 00 00 61 00 00 00 | 02 00 00 00 01 00 00 00 62 00 00 00");
    EXPECT_EQ(WriteToBytes(map), mapBytes);
    std::map<SInt32, std::string> readMap = {{9, "x"}};
    ReadFromBytes(mapBytes, readMap);
    EXPECT_EQ(readMap, map);

    Matrix4x4f m;
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++)
            m.Get(row, column) = (float)(row * 4 + column);
    std::vector<UInt8> bytes = WriteToBytes(m);
    ASSERT_EQ(bytes.size(), 64u);
    for (int k = 0; k < 16; k++)
    {
        float f;
        memcpy(&f, &bytes[k * 4], 4);
        EXPECT_EQ(f, (float)k);   // row by row
    }

    ColorRGBA32 color(1, 2, 3, 4);
    EXPECT_EQ(WriteToBytes(color), Hex("01 02 03 04"));
    ColorRGBA32 readColor(0, 0, 0, 0);
    ReadFromBytes(Hex("05 06 07 08"), readColor);
    EXPECT_EQ(readColor, ColorRGBA32(5, 6, 7, 8));

    Rectf rect(1, 2, 3, 4);
    EXPECT_EQ(WriteToBytes(rect), Hex("00 00 80 3F 00 00 00 40 00 00 40 40 00 00 80 40"));
}

TEST(BinaryTransfer, PersistentPointersInsideAndOutsideFiles)
{
    Pointers value;
    value.m_Component = {{4, {}}, {23, {}}};
    value.m_Component[0].second.m_InstanceID = -12;
    value.m_Component[1].second.m_InstanceID = 10002;
    value.m_Mesh.m_InstanceID = 10004;
    value.m_Plain.m_InstanceID = 0;

    // Outside files m_FileID carries the instance ID and m_PathID is 0.
    EXPECT_EQ(WriteToBytes(value), Hex(
        "02 00 00 00 | 04 00 00 00 F4 FF FF FF 00 00 00 00 | 17 00 00 00 12 27 00 00 00 00 00 00 |"
        "14 27 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00"));

    ScopedPersistentManager manager;
    const std::vector<UInt8> inFile = Hex(
        "02 00 00 00 | 04 00 00 00 00 00 00 00 00 00 00 00 | 17 00 00 00 01 00 00 00 05 00 00 00 |"
        "00 00 00 00 07 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00");
    EXPECT_EQ(WriteToBytes(value, kReadWriteFromSerializedFile), inFile);

    Pointers read;
    EXPECT_EQ(ReadFromBytes(inFile, read, kReadWriteFromSerializedFile), inFile.size());
    ASSERT_EQ(read.m_Component.size(), 2u);
    EXPECT_EQ(read.m_Component[0].first, 4);
    EXPECT_EQ(read.m_Component[0].second.m_InstanceID, 0);
    EXPECT_EQ(read.m_Component[1].second.m_InstanceID, 10002);
    EXPECT_EQ(read.m_Mesh.m_InstanceID, 10004);

    // m_PathID 0 is null whatever m_FileID holds; an unknown reference is null too.
    TestPPtr<TestMesh> pointer;
    pointer.m_InstanceID = 77;
    ReadFromBytes(Hex("01 00 00 00 00 00 00 00"), pointer, kReadWriteFromSerializedFile);
    EXPECT_EQ(pointer.m_InstanceID, 0);
    pointer.m_InstanceID = 77;
    ReadFromBytes(Hex("03 00 00 00 09 00 00 00"), pointer, kReadWriteFromSerializedFile);
    EXPECT_EQ(pointer.m_InstanceID, 0);
    ReadFromBytes(Hex("F4 FF FF FF 09 00 00 00"), pointer);
    EXPECT_EQ(pointer.m_InstanceID, -12);
}

TEST(BinaryTransfer, TypelessBlocks)
{
    struct { UInt8 marker = 7; std::vector<UInt8> data{0xAA, 0xBB}; UInt8 tail = 9; } value;
    CacheByteArray array;
    MemoryCacheWriter writer(array);
    BinaryWriteTransfer write;
    write.GetCachedWriter().InitWrite(writer);
    write.Transfer(value.marker, "marker");
    SInt32 count = 0;
    write.TransferTypeless(count, "empty");
    write.TransferTypelessData(0, nullptr);   // the writer aligns even for no bytes
    count = 2;
    write.TransferTypeless(count, "image");
    write.TransferTypelessData(2, value.data.data());
    write.Transfer(value.tail, "tail");
    write.GetCachedWriter().CompleteWriting();
    const std::vector<UInt8> expected = Hex("07 00 00 00 00 | 00 00 00 | 02 00 00 00 AA BB 00 00 | 09");
    EXPECT_EQ(std::vector<UInt8>(array.begin(), array.end()), expected);

    MemoryCacheReader cacher(expected.data(), expected.size());
    BinaryReadTransfer read;
    read.GetCachedReader().InitRead(cacher, 0, expected.size());
    UInt8 marker = 0;
    read.Transfer(marker, "marker");
    SInt32 readCount = -1;
    read.TransferTypeless(readCount, "empty");
    EXPECT_EQ(readCount, 0);
    read.TransferTypelessData(0, nullptr);
    EXPECT_EQ(read.GetCachedReader().GetPosition(), 5u);   // the reader does not align for 0 bytes
    read.GetCachedReader().SetPosition(8);
    read.TransferTypeless(readCount, "image");
    EXPECT_EQ(readCount, 2);
    read.TransferTypelessData(readCount, nullptr);         // skipped, then aligned
    UInt8 tail = 0;
    read.Transfer(tail, "tail");
    EXPECT_EQ(tail, 9);
    EXPECT_EQ(read.GetCachedReader().End(), expected.size());
}

TEST(BinaryTransfer, CorruptCountsAreRefusedBeforeAnythingIsAllocated)
{
    struct Case { const char* what; const char* hex; };
    const Case cases[] = {
        {"string longer than the data", "FF FF FF 7F 61 62 63 64 2A 00 00 00"},
        {"negative string length", "FF FF FF FF 61 62 63 64 2A 00 00 00"},
        {"string one byte past the end", "09 00 00 00 61 62 63 64 2A 00 00 00"},
    };
    for (const Case& c : cases)
    {
        ExpectReport outOfBounds(kOutOfBoundsText);
        ConsoleCapture console;
        StringThenInt value;
        ReadFromBytes(Hex(c.hex), value);
        EXPECT_EQ(value.s, "") << c.what;
        EXPECT_EQ(value.after, 0) << c.what;   // the rest of the object reads as zeros
        EXPECT_GE(console.Count(kOutOfBoundsText), 1) << c.what;
        EXPECT_LE(console.Count(kOutOfBoundsText), 3) << c.what;
    }

    ConsoleCapture console;
    ExpectReport outOfBounds(kOutOfBoundsText, 8);
    std::vector<SInt32> ints = {1};
    ReadFromBytes(Hex("03 00 00 00 01 00 00 00 02 00 00 00"), ints);   // 3 ints need 12 bytes, 8 are left
    EXPECT_TRUE(ints.empty());
    std::vector<std::string> strings;
    ReadFromBytes(Hex("00 00 00 40 00 00 00 00"), strings);
    EXPECT_TRUE(strings.empty());
    std::map<SInt32, SInt32> map;
    ReadFromBytes(Hex("02 00 00 00 01 00 00 00 02 00 00 00"), map);   // 2 pairs need 16 bytes
    EXPECT_TRUE(map.empty());
    SInt32 typeless = 0;
    {
        const std::vector<UInt8> bytes = Hex("10 00 00 00 AA");
        MemoryCacheReader cacher(bytes.data(), bytes.size());
        BinaryReadTransfer read;
        read.GetCachedReader().InitRead(cacher, 0, bytes.size());
        read.TransferTypeless(typeless, "data");
        EXPECT_EQ(typeless, 0);
        read.GetCachedReader().End();
    }
    // Each refused count lies past both the range end and the data's end: two reports each.
    EXPECT_EQ(console.Count(kOutOfBoundsText), 8);

    // A count that fits exactly is accepted.
    ints.clear();
    EXPECT_EQ(ReadFromBytes(Hex("02 00 00 00 01 00 00 00 02 00 00 00"), ints), 12u);
    EXPECT_EQ(ints, (std::vector<SInt32>{1, 2}));
}

TEST(BinaryTransfer, ArraysFromACompanionImage)
{
    const UInt8 image[] = {10, 11, 12, 13, 14, 15, 16, 17};
    ResourceImage resource("level0.resS", image, sizeof(image));
    const std::vector<UInt8> bytes = Hex("03 00 00 00 02 00 00 00 | 02 00 00 00 07 00 00 00");
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    ExpectReport corrupted("The file 'level0.resS' is corrupted!", 1);
    ExpectReport noImage("Resource image for 'MemoryStream' couldn't be loaded!", 1);
    ConsoleCapture console;
    BinaryReadTransfer read;
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    read.GetCachedReader().SetResourceImage(kResourceImageGPU, &resource);
    read.UseResourceImage(kResourceImageGPU);
    std::vector<UInt8> data;
    read.Transfer(data, "data");
    EXPECT_EQ(data, (std::vector<UInt8>{12, 13, 14}));
    EXPECT_EQ(read.GetCachedReader().GetActiveResourceImage(), nullptr);   // used once

    read.UseResourceImage(kResourceImageGPU);
    read.Transfer(data, "data");                                          // 7 + 2 > 8 bytes
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(console.Count("The file 'level0.resS' is corrupted!"), 1);

    EXPECT_EQ(read.ResourceImageAddress(0, 1), nullptr);
    EXPECT_EQ(console.Count("Resource image for 'MemoryStream' couldn't be loaded!"), 1);

    read.UseResourceImage(kResourceImageStreamed);   // absent: the next array reads normally
    EXPECT_EQ(read.GetCachedReader().GetActiveResourceImage(), nullptr);
    read.GetCachedReader().End();
}

namespace
{
class RecordingFunctor : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 oldInstanceID, UInt32 metaFlags) override
    {
        m_Seen.push_back(std::make_pair(oldInstanceID, metaFlags));
        return oldInstanceID + 100;
    }
    std::vector<std::pair<SInt32, UInt32>> m_Seen;
};
}

TEST(PPtrRemapTransfer, VisitsPointersWithTheEnclosingMetaFlags)
{
    Pointers value;
    value.m_Component = {{4, {}}, {23, {}}};
    value.m_Component[0].second.m_InstanceID = 2;
    value.m_Component[1].second.m_InstanceID = 4;
    value.m_Mesh.m_InstanceID = 6;
    value.m_Plain.m_InstanceID = 8;

    for (bool writeBack : {false, true})
    {
        Pointers copy = value;
        RecordingFunctor functor;
        PPtrRemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        transfer.Transfer(copy, "Base");
        const std::vector<std::pair<SInt32, UInt32>> expected = {{2, 0x10041}, {4, 0x10041}, {6, 0x40}, {8, 0}};
        EXPECT_EQ(functor.m_Seen, expected);
        EXPECT_EQ(transfer.GetMetaFlagDepth(), 1u);
        EXPECT_EQ(transfer.GetMetaFlags(), 0u);
        EXPECT_EQ(copy.m_Component[0].first, 4);   // plain values untouched
        EXPECT_EQ(copy.m_Component[1].second.m_InstanceID, writeBack ? 104 : 4);
        EXPECT_EQ(copy.m_Mesh.m_InstanceID, writeBack ? 106 : 6);
    }
}

namespace
{
// An object class as the object model declares it: one field routine, four slots.
class TestObject
{
public:
    virtual ~TestObject() {}
    virtual void VirtualTransferWrite(BinaryWriteTransfer& transfer);
    virtual void VirtualTransferRead(BinaryReadTransfer& transfer);
    virtual void VirtualTransferRemap(PPtrRemapTransfer& transfer);
    virtual void VirtualTransferTypeTree(TypeTreeTransfer& transfer);
    static const char* GetClassStringStatic() { return "TestObject"; }
    template<class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Target, "m_Target");
    }
    SInt32 m_Value = 0;
    TestPPtr<TestMesh> m_Target;
};
IMPLEMENT_OBJECT_SERIALIZE(TestObject)
}

TEST(ObjectSerialize, TheFourSlotsRunTheOneRoutine)
{
    TestObject object;
    object.m_Value = 3;
    object.m_Target.m_InstanceID = -20;
    CacheByteArray array;
    MemoryCacheWriter writer(array);
    BinaryWriteTransfer write;
    write.GetCachedWriter().InitWrite(writer);
    object.VirtualTransferWrite(write);
    write.GetCachedWriter().CompleteWriting();
    EXPECT_EQ(std::vector<UInt8>(array.begin(), array.end()), Hex("03 00 00 00 EC FF FF FF 00 00 00 00"));

    TestObject read;
    MemoryCacheReader reader(array.data(), array.size());
    BinaryReadTransfer readTransfer;
    readTransfer.GetCachedReader().InitRead(reader, 0, array.size());
    read.VirtualTransferRead(readTransfer);
    EXPECT_EQ(readTransfer.GetCachedReader().End(), 12u);
    EXPECT_EQ(read.m_Value, 3);
    EXPECT_EQ(read.m_Target.m_InstanceID, -20);

    RecordingFunctor functor;
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    read.VirtualTransferRemap(remap);
    EXPECT_EQ(read.m_Target.m_InstanceID, 80);

    TypeTree tree;
    TypeTreeTransfer typeTree(tree, 0, &read, sizeof(read));
    read.VirtualTransferTypeTree(typeTree);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "TestObject");
    EXPECT_EQ(tree.m_ByteSize, 12);
    ASSERT_EQ(tree.m_Children.size(), 2u);
    EXPECT_EQ(tree.m_Children.back().m_Type, "PPtr<Mesh>");
    EXPECT_EQ(tree.m_Children.back().m_ByteOffset, (SInt32)((char*)&read.m_Target - (char*)&read));
}

namespace
{
// Fields known only at run time, as script fields are: a float and an array of strings.
struct RuntimeField { const char* name; int kind; };
template<class TransferFunction> void TransferRuntimeFields(TransferFunction& transfer, float& speed, std::vector<std::string>& names)
{
    const RuntimeField fields[] = {{"m_Speed", 0}, {"m_Names", 1}};
    for (const RuntimeField& field : fields)
    {
        if (field.kind == 0)
            transfer.Transfer(speed, field.name);
        else
        {
            transfer.BeginTransfer(field.name, "vector", &names, 0);
            SInt32 size = (SInt32)names.size();
            transfer.BeginArrayTransfer("Array", "Array", size, 0);
            if (size != (SInt32)names.size())
                names.resize((size_t)size);
            if (names.empty())
            {
                std::string element;
                transfer.Transfer(element, "data");   // the type tree describes one element
            }
            for (std::string& name : names)
                transfer.Transfer(name, "data");
            transfer.EndArrayTransfer();
            transfer.EndTransfer();
        }
    }
}
}

TEST(ObjectSerialize, RunTimeFieldListsUseTheSameEncodings)
{
    float speed = 1.0f;
    std::vector<std::string> names = {"ab"};
    CacheByteArray array;
    MemoryCacheWriter writer(array);
    BinaryWriteTransfer write;
    write.GetCachedWriter().InitWrite(writer);
    TransferRuntimeFields(write, speed, names);
    write.GetCachedWriter().CompleteWriting();
    EXPECT_EQ(std::vector<UInt8>(array.begin(), array.end()), Hex("00 00 80 3F 01 00 00 00 02 00 00 00 61 62 00 00"));

    float readSpeed = 0;
    std::vector<std::string> readNames;
    MemoryCacheReader reader(array.data(), array.size());
    BinaryReadTransfer read;
    read.GetCachedReader().InitRead(reader, 0, array.size());
    TransferRuntimeFields(read, readSpeed, readNames);
    EXPECT_EQ(read.GetCachedReader().End(), array.size());
    EXPECT_EQ(readSpeed, 1.0f);
    EXPECT_EQ(readNames, names);

    TypeTree runtimeTree;
    {
        std::vector<std::string> empty;
        TypeTreeTransfer transfer(runtimeTree, 0, nullptr, 0);
        transfer.BeginTransfer("Base", "ScriptFields", nullptr, 0);
        TransferRuntimeFields(transfer, speed, empty);
        transfer.EndTransfer();
    }
    EXPECT_EQ(runtimeTree.m_Children.size(), 2u);
    EXPECT_EQ(runtimeTree.m_Children.back().m_Children.front().m_Children.back().m_Type, "string");
    EXPECT_EQ(runtimeTree.m_ByteSize, -1);
}
