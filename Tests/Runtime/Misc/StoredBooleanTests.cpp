// Booleans as files store them: one byte that a damaged or hostile file may set to any value.
// Every "bool" field of the classes below is found through the class's own type tree, set to 2
// in the bytes a new object writes, read back from a serialized file and written again.
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Serialize/FreshObjectBytes.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"

namespace
{
// Walks an object's encoding along its type tree and collects the position of every "bool".
// False when the bytes do not follow the tree.
class BoolFinder
{
public:
    // Keeps a reference, not a copy, so the bytes must outlive the finder.
    explicit BoolFinder(const std::vector<UInt8>& bytes) : m_Bytes(bytes) {}

    // Consumes the bytes of one node and moves m_Position past them. Arrays repeat their element,
    // leaves take their fixed size, and other nodes walk their children in order. After a false
    // result the position and the list are only partly advanced.
    bool Walk(const TypeTree& node)
    {
        if (node.m_IsArray != 0)
        {
            // An array node has two children, the count and the element. The count is read here
            // directly as four bytes, so the first child is never walked.
            if (node.m_Children.size() != 2 || m_Position + 4 > m_Bytes.size())
                return false;
            SInt32 count = 0;
            // Copied rather than read through a pointer, since the position need not suit the
            // alignment of an SInt32.
            memcpy(&count, &m_Bytes[m_Position], 4);
            m_Position += 4;
            // The sign is tested before the cast, which would turn -1 into a huge number. A count
            // larger than the whole encoding cannot be right and would only make the loop long.
            if (count < 0 || (size_t)count > m_Bytes.size())
                return false;
            const TypeTree& element = *std::next(node.m_Children.begin());
            for (SInt32 i = 0; i < count; i++)
                if (!Walk(element))
                    return false;
        }
        else if (node.m_Children.empty())
        {
            // A negative size marks a leaf without a fixed length, which cannot be stepped over.
            if (node.m_ByteSize < 0 || m_Position + (size_t)node.m_ByteSize > m_Bytes.size())
                return false;
            if (node.m_Type == "bool")
                m_Bools.push_back(m_Position);
            m_Position += (size_t)node.m_ByteSize;
        }
        else
        {
            for (const TypeTree& child : node.m_Children)
                if (!Walk(child))
                    return false;
        }
        // Alignment comes after the whole node, array or structure included, and counts from the
        // start of the object: position 13 becomes 16, while 16 stays. The new position is not
        // checked here; a step past the end shows up in the next read or in AtEnd.
        if (node.m_MetaFlag & kAlignBytesFlag)
            m_Position = (m_Position + 3) & ~size_t(3);
        return true;
    }

    // Equality catches both bytes left over and padding that ran past the end.
    bool AtEnd() const { return m_Position == m_Bytes.size(); }
    const std::vector<size_t>& Bools() const { return m_Bools; }

private:
    const std::vector<UInt8>& m_Bytes;
    size_t m_Position = 0;
    std::vector<size_t> m_Bools;
};

// The tree gives only the shape, while array counts come from the bytes, so the object may be a
// different one of the same class. A mismatch is reported but does not stop the test, and the
// positions found so far are returned.
std::vector<size_t> BoolPositions(Object& object, const std::vector<UInt8>& bytes)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    BoolFinder finder(bytes);
    EXPECT_TRUE(finder.Walk(tree) && finder.AtEnd()) << object.GetClassName() << ": the bytes do not follow the type tree";
    return finder.Bools();
}

std::vector<UInt8> Written(Object& object)
{
    CacheByteArray bytes;
    WriteObjectToVector(object, &bytes);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

enum
{
    kTexture2DClassID = 28,
    kAnimationClipClassID = 74,
    kAudioSourceClassID = 82,
    kFontClassID = 128,
    kParticleSystemClassID = 198
};
// The order matters: it gives each class its local ID in the file, from 1 to 5, and its index in
// the list of positions.
const int kClassesWithBooleans[] = {kTexture2DClassID, kAnimationClipClassID, kAudioSourceClassID, kFontClassID, kParticleSystemClassID};

class StoredBooleans : public ::testing::Test
{
protected:
    void SetUp() override { EnsureEngineClassesInitialized(); }
    void TearDown() override
    {
        // Covers the objects made by Fresh as well as those read from the file, which the test
        // adds itself.
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }
    // The fixture owns the result. It is reset so that it holds default values like the object
    // behind the fresh bytes.
    Object* Fresh(int classID)
    {
        Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        m_Objects.push_back(object);
        return object;
    }

    std::vector<Object*> m_Objects;
};
}

TEST_F(StoredBooleans, AnyNonzeroByteInAFileReadsAsTrueAndIsWrittenBackAsOne)
{
    TestFileSpec spec;
    std::vector<std::vector<size_t>> positions;
    for (int classID : kClassesWithBooleans)
    {
        std::vector<UInt8> bytes = FreshObjectBytes(classID);
        positions.push_back(BoolPositions(*Fresh(classID), bytes));
        // A class without any boolean would pass the rest of the test without checking anything.
        ASSERT_FALSE(positions.back().empty()) << ClassIDToString(classID);
        for (size_t at : positions.back())
            bytes[at] = 2;
        // The local ID and offset are taken before this object is added, so the first gets ID 1
        // and offset 0.
        spec.objects.push_back({(UInt32)spec.objects.size() + 1, (UInt32)spec.data.size(), (UInt32)bytes.size(), (SInt16)classID});
        spec.data.insert(spec.data.end(), bytes.begin(), bytes.end());
        // Pads to the next multiple of 8 so the following object starts aligned: 19 bytes become
        // 24.
        spec.data.resize((spec.data.size() + 7) & ~size_t(7), 0);
    }
    // Declared before the serialized file, so the bytes are destroyed after it.
    const std::vector<UInt8> file = spec.Build();
    SerializedFile serialized;
    ASSERT_TRUE(serialized.InitializeWithCacher(VELTA_NEW(MemoryCacheReader, kMemFile)(file.data(), file.size()), 0, 0));

    for (size_t i = 0; i < std::size(kClassesWithBooleans); i++)
    {
        bool unread = true;
        Object* object = nullptr;
        // i + 1 is the local ID given while building, which keeps positions[i] matched to the
        // right class.
        serialized.ReadObject((SInt32)i + 1, 0, kCreateObjectDefault, false, unread, object);
        ASSERT_NE(object, nullptr);
        m_Objects.push_back(object);
        const std::vector<UInt8> again = Written(*object);
        // The positions were found in the original bytes. They still fit because a boolean takes
        // one byte whatever its value.
        for (size_t at : positions[i])
        {
            ASSERT_LT(at, again.size());
            EXPECT_EQ(again[at], 1) << object->GetClassName() << " writes byte " << at;
        }
        // Every boolean was stored as 2, so these getters must all return true, whatever the
        // defaults are. For other classes the cast gives null and the check is skipped.
        if (AudioSource* source = ObjectCast<AudioSource>(object))
        {
            EXPECT_TRUE(source->GetLoop() && source->GetBypassEffects() && source->GetMute());
        }
        if (Texture2D* texture = ObjectCast<Texture2D>(object))
        {
            EXPECT_TRUE(texture->HasMipMap());
        }
    }
}

// The same for every class that can be made: no class keeps a stored byte other than 0 or 1.
TEST_F(StoredBooleans, EveryClassWritesEveryNonzeroBooleanBackAsOne)
{
    std::vector<int32_t> classes;
    FindAllDerivedClasses(Object::GetClassIDStatic(), classes, true);
    int withBooleans = 0;
    for (int32_t classID : classes)
    {
        // Classes that give no bytes are passed over, as there is nothing to change or read back.
        std::vector<UInt8> bytes = FreshObjectBytes(classID);
        if (bytes.empty())
            continue;
        Object* object = Fresh(classID);
        const std::vector<size_t> positions = BoolPositions(*object, bytes);
        if (positions.empty())
            continue;
        withBooleans++;
        for (size_t at : positions)
            bytes[at] = 2;
        // Read straight into the object from memory, without a serialized file, so this covers the
        // plain binary path for many more classes.
        ReadObjectFromVector(object, CacheByteArray(bytes.begin(), bytes.end()));
        const std::vector<UInt8> again = Written(*object);
        // The positions are reused on the new bytes, so a different length would make the
        // comparison meaningless.
        ASSERT_EQ(again.size(), bytes.size()) << object->GetClassName();
        for (size_t at : positions)
            EXPECT_EQ(again[at], 1) << object->GetClassName() << " writes byte " << at;
    }
    // The loop skips classes freely, so this makes sure it did not skip nearly all of them: at
    // least as many must have booleans as the first test lists.
    EXPECT_GE(withBooleans, (int)std::size(kClassesWithBooleans));
}
