// The stored form of the object model's pointers.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// The object model's two pointer forms inside one serialized struct.
struct PointerHolder
{
    // Both members go through the same Transfer call, so the byte and type tree checks below
    // compare the two forms side by side.
    PPtr<EditorExtension> m_Plain;
    TaggedObjectPtr<EditorExtension> m_Tagged;
    static const char* GetTypeString() { return "PointerHolder"; }
    template<class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Plain, "m_Plain");
        transfer.Transfer(m_Tagged, "m_Tagged");
    }
};
}

TEST(PPtrTransfer, EnginePointersOutsideFilesCarryTheInstanceIDInFileID)
{
    // Each pointer takes eight bytes: the instance ID as a signed little-endian word, then a zero
    // word. So -12 becomes f4ffffff and 0x1234 becomes 34120000.
    PointerHolder holder;
    holder.m_Plain.SetInstanceID(-12);
    holder.m_Tagged.SetInstanceID(0x1234);
    std::vector<UInt8> bytes = WriteToBytes(holder);
    EXPECT_EQ(Hex("f4ffffff 00000000 | 34120000 00000000"), bytes);

    PointerHolder read;
    // The 7 in the second word has no effect on the result: the first pointer still reads back as
    // 10.
    ReadFromBytes(Hex("0a000000 07000000 | feffffff 00000000"), read);
    EXPECT_EQ(10, read.m_Plain.GetInstanceID());
    EXPECT_EQ(-2, read.m_Tagged.GetInstanceID());

    TypeTree tree;
    // The tagged form has to describe itself with the same type string as the plain one.
    GenerateTypeTreeOf(holder, tree, 0);
    ASSERT_EQ(2u, tree.m_Children.size());
    auto it = tree.m_Children.begin();
    EXPECT_EQ("PPtr<EditorExtension>", it->m_Type);
    EXPECT_EQ("m_Plain", it->m_Name);
    ++it;
    EXPECT_EQ("PPtr<EditorExtension>", it->m_Type);
    EXPECT_EQ("m_Tagged", it->m_Name);
}
