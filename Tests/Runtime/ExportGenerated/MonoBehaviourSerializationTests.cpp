// The script fields of a script component under the four transfer kinds, against bytes written
// out by hand and type trees checked node by node, with the fixture scripts of
// Managed/SerializationFixtures.cs.
#include <algorithm>
#include <cstring>
#include <thread>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tools/VeltaData/SerializedFileWriter.h"

namespace
{
// Checks how a script component's fields are stored by comparing transfers with hand-written hex.
// The usual path is Behaviour for a component with a managed instance, Field and Set to fill it,
// WriteObjectBytes against Head plus the field bytes, then a read and often a second write.
// Type-tree tests walk the result with Child and ChildNames. The array fixture builds on the base
// fixture and the reference fixture on the array one. Tests that load from a file install a local
// persistent manager and must set it back to null before it goes out of scope.
std::string HexInt(int32_t value)
{
    // Eight digits, a space and the terminator need 10 of the 16 characters.
    char text[16];
    // Shifting as unsigned keeps the sign bit from spreading, so each part prints as two digits: 7
    // gives "07000000 " and -2 gives "feffffff ".
    const uint32_t bits = (uint32_t)value;
    snprintf(text, sizeof(text), "%02x%02x%02x%02x ", bits & 0xff, (bits >> 8) & 0xff, (bits >> 16) & 0xff, bits >> 24);
    return text;
}

// Keeps the children's order, which is the order the fields are stored in, so comparing the result
// checks order as well as presence. Deeper levels are left out.
std::vector<std::string> ChildNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    return names;
}

// Searches direct children and returns the first match or null. The pointer leads into the given
// tree and is valid only while that tree lives.
const TypeTree* Child(const TypeTree& tree, const char* name)
{
    for (const TypeTree& child : tree.m_Children)
        if (child.m_Name == name)
            return &child;
    return nullptr;
}

// Base fixture that creates scripts and components and destroys them after the test. It remembers
// instance IDs instead of pointers, because a test may destroy one of the objects itself.
class MonoBehaviourSerializationTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (int32_t instanceID : m_Created)
        {
            // An ID whose object is already gone finds nothing and is skipped, where a stored
            // pointer would dangle.
            if (Object* object = LookupObjectByInstanceID(instanceID))
                DestroyObjectImmediate(object);
        }
    }

    // Makes a new script asset on each call, even for the same class, so two components of one
    // class name different scripts. It uses EXPECT because Google Test's ASSERT macros need a
    // function returning void.
    MonoScript* Script(const char* className)
    {
        MonoClass* klass = FixtureClass(className);
        EXPECT_NE(klass, nullptr) << className;
        MonoScript* script = CreateMonoScriptForClass(klass);
        m_Created.push_back(script->GetInstanceID());
        return script;
    }

    MonoBehaviour* Behaviour(const char* className)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(ProduceObject(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded before Script adds its own ID, so TearDown destroys the component ahead of the
        // script it points to.
        m_Created.push_back(behaviour->GetInstanceID());
        behaviour->SetScript(PPtr<MonoScript>(Script(className)));
        // Setting the script is what creates the managed instance; nearly every test goes on to
        // use it, so a failure here names the class.
        EXPECT_NE(behaviour->GetInstance(), nullptr) << className;
        return behaviour;
    }

    // The head as a component without a game object writes it: m_GameObject, m_Enabled (1),
    // m_Script, the empty m_Name.
    static std::string Head(MonoBehaviour& behaviour)
    {
        // Six words, 24 bytes in all. The script pointer is the instance ID followed by a zero
        // word, so the text depends on the component and cannot be a constant. Spaces and bars
        // only group the digits.
        return "00000000 00000000 | 01000000 | " + HexInt(behaviour.GetScriptPPtr().GetInstanceID()) + "00000000 | 00000000 | ";
    }

    // Looks the name up in the component's current class, so after a read that changed the script
    // it finds the new class's fields.
    static MonoClassField* Field(MonoBehaviour& behaviour, const char* name)
    {
        MonoClassField* field = mono_class_get_field_from_name(behaviour.GetClass(), name);
        EXPECT_NE(field, nullptr) << name;
        return field;
    }
    // Mono copies as many bytes as the managed field has, so T must have that size: uint8_t for a
    // bool or byte enum. Reference fields take the object pointer itself, which is why strings and
    // arrays are set by calling Mono directly.
    template<class T> static void Set(MonoObject* instance, MonoClassField* field, T value) { mono_field_set_value(instance, field, &value); }
    // The size rule of Set applies here too: a T smaller than the field would let Mono write past
    // value.
    template<class T> static T Get(MonoObject* instance, MonoClassField* field)
    {
        T value{};
        mono_field_get_value(instance, field, &value);
        return value;
    }
    // For a field of reference type Mono stores the reference into value. Strings and arrays come
    // back through it as well, and the caller casts them.
    static MonoObject* GetObject(MonoObject* instance, MonoClassField* field)
    {
        MonoObject* value = nullptr;
        mono_field_get_value(instance, field, &value);
        return value;
    }

    // Instance IDs in creation order; TearDown walks them from the front. Objects loaded from a
    // file are not listed and are destroyed by their tests.
    std::vector<int32_t> m_Created;
};

// count 7, on, "abcde", (1, 2, 3) and a MyData of weight 0.5.
const char* kWorkedFields =
    "07000000 | 01 000000 | 05000000 6162636465 000000 | 0000803f 00000040 00004040 | 0000003f";

// Writes twice, before and after the nested weight is set, to show that the write both creates the
// missing nested object and later uses that same object.
TEST_F(MonoBehaviourSerializationTest, WorkedLayoutIsWrittenByteForByte)
{
    MonoBehaviour* behaviour = Behaviour("WorkedLayout");
    MonoObject* instance = behaviour->GetInstance();
    Set<int32_t>(instance, Field(*behaviour, "count"), 7);
    Set<uint8_t>(instance, Field(*behaviour, "on"), 1);
    mono_field_set_value(instance, Field(*behaviour, "title"), ScriptingStringNew("abcde"));
    // A struct field is set from the address of its raw data, and three floats in a row have the
    // layout of the managed vector.
    float offset[3] = {1.0f, 2.0f, 3.0f};
    mono_field_set_value(instance, Field(*behaviour, "offset"), offset);
    MonoObject* data = GetObject(instance, Field(*behaviour, "data"));
    // Nothing has set the nested object yet, so finding one after the write proves that the write
    // made it.
    ASSERT_EQ(data, nullptr);

    // The null nested object is made by the write itself.
    std::vector<UInt8> first = WriteObjectBytes(*behaviour);
    data = GetObject(instance, Field(*behaviour, "data"));
    ASSERT_NE(data, nullptr);
    // "abcde" takes a length word, five characters and three bytes of padding. The new nested
    // object adds its default weight of 0 as the last word.
    EXPECT_EQ(first, Hex((Head(*behaviour) + "07000000 01000000 05000000 6162636465 000000 0000803f 00000040 00004040 00000000").c_str()));

    float weight = 0.5f;
    // Changes the object that the first write left in the field. A write that made a fresh one
    // each time would store 0 again instead of 0.5, which is 0000003f.
    mono_field_set_value(data, mono_class_get_field_from_name(mono_object_get_class(data), "weight"), &weight);
    EXPECT_EQ(WriteObjectBytes(*behaviour), Hex((Head(*behaviour) + kWorkedFields).c_str()));
}

// Reads into a component that was never given a script, so class and instance must come from the
// stored bytes.
TEST_F(MonoBehaviourSerializationTest, WorkedLayoutReadsBackIntoANewComponent)
{
    MonoBehaviour* behaviour = Behaviour("WorkedLayout");
    const std::vector<UInt8> bytes = Hex((Head(*behaviour) + kWorkedFields).c_str());
    MonoBehaviour* read = static_cast<MonoBehaviour*>(ProduceObject(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Created.push_back(read->GetInstanceID());

    // The read sets the script (making the instance) before the fields are read into it.
    EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
    ASSERT_NE(read->GetInstance(), nullptr);
    // The stored head names the first component's script, so both components now share one script
    // asset.
    EXPECT_EQ(read->GetScriptPPtr(), behaviour->GetScriptPPtr());
    MonoObject* instance = read->GetInstance();
    EXPECT_EQ(Get<int32_t>(instance, Field(*read, "count")), 7);
    EXPECT_EQ(Get<uint8_t>(instance, Field(*read, "on")), 1);
    EXPECT_EQ(ScriptingStringToCpp(reinterpret_cast<MonoString*>(GetObject(instance, Field(*read, "title")))), "abcde");
    float offset[3] = {};
    mono_field_get_value(instance, Field(*read, "offset"), offset);
    EXPECT_EQ(offset[0], 1.0f);
    EXPECT_EQ(offset[1], 2.0f);
    EXPECT_EQ(offset[2], 3.0f);
    MonoObject* data = GetObject(instance, Field(*read, "data"));
    ASSERT_NE(data, nullptr);
    float weight = 0;
    mono_field_get_value(data, mono_class_get_field_from_name(mono_object_get_class(data), "weight"), &weight);
    EXPECT_EQ(weight, 0.5f);

    // What was read writes the same bytes again.
    EXPECT_EQ(WriteObjectBytes(*read), bytes);
}

// Through a file: the data tool's writer stores the script and its component, and the reader
// loads the component with the same fields, its script pointer resolved within the file.
TEST_F(MonoBehaviourSerializationTest, WorkedLayoutGoesThroughTheFileWriterAndTheReader)
{
    MonoBehaviour* behaviour = Behaviour("WorkedLayout");
    // Fills the fields by reading the bytes instead of setting them one by one. Comparing the
    // consumed size makes sure that the source object is complete before it is saved.
    ASSERT_EQ(ReadObjectBytes(*behaviour, Head(*behaviour) + kWorkedFields), Hex((Head(*behaviour) + kWorkedFields).c_str()).size());
    SerializedFileWriter writer;
    // The script gets local ID 1 and the component 2; the stored script pointer and the lookup by
    // path further down rely on these numbers.
    ASSERT_TRUE(writer.AddObject(*behaviour->GetScript(), 1));
    ASSERT_TRUE(writer.AddObject(*behaviour, 2));
    std::vector<UInt8> written;
    ASSERT_TRUE(writer.WriteToMemory(written));
    // The component's bytes: the script as (0, 1), then the fields unchanged.
    const std::vector<UInt8> component = Hex((std::string("00000000 00000000 | 01000000 | 00000000 01000000 | 00000000 | ") + kWorkedFields).c_str());
    // Searches the whole file, so the test does not depend on where the writer places the
    // component's data.
    EXPECT_NE(std::search(written.begin(), written.end(), component.begin(), component.end()), written.end());

    PathNamePersistentManager manager;
    // LoadPersistentObject is given only an instance ID, so the manager that knows the path for
    // that ID has to be installed first.
    InstallPersistentManager(&manager);
    TemporaryFolder folder;
    const std::string path = folder.Write("worked.assets", written);
    MonoBehaviour* loaded = dynamic_cast<MonoBehaviour*>(LoadPersistentObject(manager.GetInstanceIDForPathAndLocalID(path, 2)));
    ASSERT_NE(loaded, nullptr);
    MonoScript* script = loaded->GetScript();
    ASSERT_NE(script, nullptr);
    // The file's script is loaded as an object of its own, yet it resolves to the same managed
    // class as the one in memory.
    EXPECT_NE(script, behaviour->GetScript());
    EXPECT_EQ(script->GetClass(), behaviour->GetClass());
    MonoObject* instance = loaded->GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Get<int32_t>(instance, Field(*loaded, "count")), 7);
    EXPECT_EQ(ScriptingStringToCpp(reinterpret_cast<MonoString*>(GetObject(instance, Field(*loaded, "title")))), "abcde");
    MonoObject* data = GetObject(instance, Field(*loaded, "data"));
    ASSERT_NE(data, nullptr);
    float weight = 0;
    mono_field_get_value(data, mono_class_get_field_from_name(mono_object_get_class(data), "weight"), &weight);
    EXPECT_EQ(weight, 0.5f);
    // In memory the script pointer is written as the loaded script's instance ID again and no
    // longer as the file's pair (0, 1). The remaining words equal the ones that were saved.
    EXPECT_EQ(WriteObjectBytes(*loaded), Hex((HexInt(0) + HexInt(0) + "01000000 " + HexInt(script->GetInstanceID()) + "00000000 00000000 " + kWorkedFields).c_str()));
    // TearDown does not know the loaded objects, so they are destroyed here, while the manager
    // that loaded them is still installed.
    DestroyObjectImmediate(loaded);
    DestroyObjectImmediate(script);
    InstallPersistentManager(nullptr);
}

// Checks names, types, flags and sizes in the type tree against the layout whose bytes the tests
// above spell out.
TEST_F(MonoBehaviourSerializationTest, WorkedLayoutTypeTreeNodeByNode)
{
    MonoBehaviour* behaviour = Behaviour("WorkedLayout");
    TypeTree tree = ObjectTypeTree(*behaviour);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "MonoBehaviour");
    EXPECT_EQ(ChildNames(tree), (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "count", "on", "title", "offset", "data"}));

    const TypeTree* script = Child(tree, "m_Script");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->m_Type, "PPtr<MonoScript>");
    EXPECT_EQ(script->m_MetaFlag & 0x1, 0u);
    const TypeTree* name = Child(tree, "m_Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->m_Type, "string");
    EXPECT_EQ(name->m_MetaFlag & 0x1, 0x1u);

    // One row per script field. A byteSize of -1 marks a size that varies, as for the string;
    // offset has 12 for its three floats.
    struct Expected { const char* name; const char* type; UInt32 metaFlags; SInt32 byteSize; };
    const Expected fields[] = {
        {"count", "int", 0x800, 4},
        {"on", "UInt8", 0x900 | kAlignBytesFlag, 1},
        // The string's alignment mark sits on its character array.
        {"title", "string", 0x800 | kAnyChildUsesAlignBytesFlag, -1},
        {"offset", "Vector3f", 0x800 | kTransferUsingFlowMappingStyle, 12},
        {"data", "MyData", 0x800, 4},
    };
    // Every row's node is asserted here, so the later uses of "data" and "offset" need no null
    // check of their own.
    for (const Expected& expected : fields)
    {
        const TypeTree* node = Child(tree, expected.name);
        ASSERT_NE(node, nullptr) << expected.name;
        EXPECT_EQ(node->m_Type, expected.type) << expected.name;
        EXPECT_EQ(node->m_MetaFlag, expected.metaFlags) << expected.name;
        EXPECT_EQ(node->m_ByteSize, expected.byteSize) << expected.name;
    }
    const TypeTree* data = Child(tree, "data");
    ASSERT_EQ(data->m_Children.size(), 1u);
    EXPECT_EQ(data->m_Children.front().m_Name, "weight");
    EXPECT_EQ(data->m_Children.front().m_Type, "float");
    EXPECT_EQ(data->m_Children.front().m_MetaFlag, 0x800u);
    EXPECT_EQ(ChildNames(*Child(tree, "offset")), (std::vector<std::string>{"x", "y", "z"}));
}

// Writes each case, reads the bytes into a second component and writes that one, so padding is
// checked in both directions.
TEST_F(MonoBehaviourSerializationTest, FieldSizesAndPadding)
{
    struct Case { const char* className; const char* fields; };
    const Case cases[] = {
        // Two bools and a byte enum: each one byte padded to four.
        {"TwoBools", "01000000 01000000 02000000"},
        // A double takes 8 bytes with nothing after it.
        {"DoubleField", "000000000000f03f 05000000"},
    };
    for (const Case& c : cases)
    {
        MonoBehaviour* behaviour = Behaviour(c.className);
        MonoObject* instance = behaviour->GetInstance();
        if (std::string(c.className) == "TwoBools")
        {
            Set<uint8_t>(instance, Field(*behaviour, "first"), 1);
            Set<uint8_t>(instance, Field(*behaviour, "second"), 1);
            Set<uint8_t>(instance, Field(*behaviour, "third"), 2);
        }
        else
        {
            // 1.0 is 0x3ff0000000000000, stored low byte first as 000000000000f03f. The int 5
            // follows at once, since 8 bytes already end on a four-byte boundary.
            Set<double>(instance, Field(*behaviour, "value"), 1.0);
            Set<int32_t>(instance, Field(*behaviour, "after"), 5);
        }
        const std::vector<UInt8> bytes = Hex((Head(*behaviour) + c.fields).c_str());
        EXPECT_EQ(WriteObjectBytes(*behaviour), bytes) << c.className;
        MonoBehaviour* read = Behaviour(c.className);
        EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size()) << c.className;
        // The second component started with its own script. The read replaced that pointer with
        // the stored one, which is why even the head matches.
        EXPECT_EQ(WriteObjectBytes(*read), bytes) << c.className;
    }

    MonoBehaviour* doubles = Behaviour("DoubleField");
    TypeTree tree = ObjectTypeTree(*doubles);
    const TypeTree* value = Child(tree, "value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->m_Type, "double");
    EXPECT_EQ(value->m_ByteSize, 8);

    TypeTree bools = ObjectTypeTree(*Behaviour("TwoBools"));
    // Compared with the enum below, the bool carries 0x900 where the enum has 0x800; both have the
    // alignment flag, as each is one byte padded to four.
    EXPECT_EQ(Child(bools, "first")->m_MetaFlag, 0x900u | kAlignBytesFlag);
    // A byte enum carries the plain field flags.
    EXPECT_EQ(Child(bools, "third")->m_Type, "UInt8");
    EXPECT_EQ(Child(bools, "third")->m_MetaFlag, 0x800u | kAlignBytesFlag);
}

// Managed code expects a bool to hold 0 or 1, so other stored values must be turned into 1 on
// reading and not copied as they are.
TEST_F(MonoBehaviourSerializationTest, StoredBoolBytesOtherThanZeroOrOneReadAsTrue)
{
    MonoBehaviour* behaviour = Behaviour("TwoBools");
    MonoObject* instance = behaviour->GetInstance();
    const std::vector<UInt8> bytes = Hex((Head(*behaviour) + "02000000 FF000000 07000000").c_str());
    EXPECT_EQ(ReadObjectBytes(*behaviour, bytes), bytes.size());
    EXPECT_EQ(Get<uint8_t>(instance, Field(*behaviour, "first")), 1);
    EXPECT_EQ(Get<uint8_t>(instance, Field(*behaviour, "second")), 1);
    // A byte enum is no bool: its value stays.
    EXPECT_EQ(Get<uint8_t>(instance, Field(*behaviour, "third")), 7);
    // The bools 02 and FF come out as 01, which shows that the value was changed in the instance
    // and not just interpreted while reading.
    EXPECT_EQ(WriteObjectBytes(*behaviour), Hex((Head(*behaviour) + "01000000 01000000 07000000").c_str()));
}

// Nothing is set on the component, so the seven zero words are count, on with its padding, the
// length of title, three floats and the weight: 28 bytes after the head.
TEST_F(MonoBehaviourSerializationTest, NullStringIsWrittenEmptyAndReadsBackEmptyNotNull)
{
    MonoBehaviour* behaviour = Behaviour("WorkedLayout");
    const std::vector<UInt8> written = WriteObjectBytes(*behaviour);
    EXPECT_EQ(written, Hex((Head(*behaviour) + "00000000 00000000 00000000 00000000 00000000 00000000 00000000").c_str()));
    MonoBehaviour* read = Behaviour("WorkedLayout");
    EXPECT_EQ(ReadObjectBytes(*read, written), written.size());
    MonoObject* title = GetObject(read->GetInstance(), Field(*read, "title"));
    // The distinction between null and empty is lost in the bytes, because both are stored as
    // length 0; a read makes an empty string for it.
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(ScriptingStringToCpp(reinterpret_cast<MonoString*>(title)), "");
}

// A class may declare fields and still store none, so both the bytes and the type tree must end
// after m_Name.
TEST_F(MonoBehaviourSerializationTest, ScriptWithoutTakingFieldsTransfersItsHeadAlone)
{
    MonoBehaviour* behaviour = Behaviour("NoFields");
    EXPECT_EQ(WriteObjectBytes(*behaviour), Hex(Head(*behaviour).c_str()));
    EXPECT_EQ(ChildNames(ObjectTypeTree(*behaviour)), (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name"}));
}

// A script whose class no assembly has leaves its component without an instance, so the component
// reads its head alone; loaded from a file, the reader reports the field bytes left over.
TEST_F(MonoBehaviourSerializationTest, MissingScriptClassReadsTheHeadAloneAndTheFileReportsTheRest)
{
    // Built by hand because Script needs an existing class. The class name is set before
    // AwakeAfterLoad, and the class is still null afterwards.
    MonoScript* missing = static_cast<MonoScript*>(ProduceObject(MonoScript::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Created.push_back(missing->GetInstanceID());
    missing->Reset();
    missing->SetName("NoSuchBehaviour");
    missing->SetClassName("NoSuchBehaviour");
    missing->AwakeAfterLoad(kAwakeFromDataCopy);
    ASSERT_EQ(missing->GetClass(), nullptr);
    const std::string fields = "07000000 ";
    // Once for each component made of the script, here and from the file.
    ExpectReport notFound("The class defined in script file named 'NoSuchBehaviour' does not match the file name!", 2);

    MonoBehaviour* direct = static_cast<MonoBehaviour*>(ProduceObject(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Created.push_back(direct->GetInstanceID());
    const std::string head = "00000000 00000000 | 01000000 | " + HexInt(missing->GetInstanceID()) + "00000000 | 00000000 | ";
    // The input has 28 bytes, but the read must stop after the 24 of the head: without a class
    // there is no layout for the last four.
    EXPECT_EQ(ReadObjectBytes(*direct, head + fields), Hex(head.c_str()).size());
    EXPECT_EQ(direct->GetScriptPPtr().GetInstanceID(), missing->GetInstanceID());
    EXPECT_EQ(direct->GetInstance(), nullptr);

    // In a file: the script at local ID 1, the component at 2 pointing at it with its field.
    TestFileSpec spec;
    spec.data = WriteObjectBytes(*missing);
    // Taken before the padding is added, so the object table records the true length of the
    // script's data.
    const UInt32 scriptSize = (UInt32)spec.data.size();
    // Rounds up to a multiple of four, so that the component starts aligned: 45 bytes would become
    // 48, while 48 stay 48.
    spec.data.resize((spec.data.size() + 3) / 4 * 4, 0);
    const std::vector<UInt8> component = Hex(("00000000 00000000 | 01000000 | 00000000 01000000 | 00000000 | " + fields).c_str());
    spec.objects.push_back({1, 0, scriptSize, (SInt16)MonoScript::GetClassIDStatic()});
    // The component's offset is the current length of the data, so this entry has to be made
    // before its bytes are appended.
    spec.objects.push_back({2, (UInt32)spec.data.size(), (UInt32)component.size(), (SInt16)MonoBehaviour::GetClassIDStatic()});
    spec.data.insert(spec.data.end(), component.begin(), component.end());

    PathNamePersistentManager manager;
    InstallPersistentManager(&manager);
    TemporaryFolder folder;
    const std::string path = folder.Write("missing.assets", spec.Build());
    {
        // 24 bytes are the head and 28 include the one field word. The block limits this
        // expectation to loading and destroying the file's objects.
        ExpectReport layout("A script behaviour has a different serialization layout when loading. (Read 24 bytes but expected 28 bytes)", 1);
        MonoBehaviour* loaded = dynamic_cast<MonoBehaviour*>(LoadPersistentObject(manager.GetInstanceIDForPathAndLocalID(path, 2)));
        ASSERT_NE(loaded, nullptr);
        MonoScript* script = loaded->GetScript();
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->GetScriptClassName(), "NoSuchBehaviour");
        EXPECT_EQ(script->GetClass(), nullptr);
        EXPECT_EQ(loaded->GetInstance(), nullptr);
        DestroyObjectImmediate(loaded);
        DestroyObjectImmediate(script);
    }
    InstallPersistentManager(nullptr);
}

TEST_F(MonoBehaviourSerializationTest, FieldSelection)
{
    // The script fields expected after the four head entries, in stored order.
    struct Case { const char* className; std::vector<std::string> fields; };
    const Case cases[] = {
        // Base-class fields first; the base's private field only with SerializeField (the
        // base does not carry SerializePrivateVariables); static, const, read-only,
        // not-serialized, long, uint, short, char, object and struct fields never. A field of
        // the script's own class is a reference; a plain class's field of its own class is
        // passed over.
        {"Selection", {"baseFirst", "baseMarked", "self", "selfNested", "ownPrivate", "ownProtected", "ownInternal", "byteEnum", "intEnum", "last"}},
        {"PrivateFields", {"marked", "markedProtected"}},
    };
    for (const Case& c : cases)
    {
        MonoBehaviour* behaviour = Behaviour(c.className);
        std::vector<std::string> names = ChildNames(ObjectTypeTree(*behaviour));
        // Drops m_GameObject, m_Enabled, m_Script and m_Name, which come first for every
        // component.
        names.erase(names.begin(), names.begin() + 4);
        EXPECT_EQ(names, c.fields) << c.className;
    }

    // The bytes follow the same selection: baseFirst 1, baseMarked 3, the null self, selfNested
    // with v 11, ownPrivate 7, ownProtected 8.0, ownInternal 9, the two enums, last 10.
    MonoBehaviour* selection = Behaviour("Selection");
    // The temporary tree lives until the end of the full expression, and ChildNames has copied the
    // names by then.
    EXPECT_EQ(ChildNames(*Child(ObjectTypeTree(*selection), "selfNested")), (std::vector<std::string>{"v"}));
    // Eleven words hold ten fields, because the null reference self takes two. The byte enum fills
    // a word through its padding, and 8.0 is 00000041.
    EXPECT_EQ(WriteObjectBytes(*selection), Hex((Head(*selection) + "01000000 03000000 00000000 00000000 0b000000 07000000 00000041 09000000 00000000 00000000 0a000000").c_str()));
}

// Such enum fields are passed over by every kind of transfer, with one report per field each time,
// and the fields after them keep their place.
TEST_F(MonoBehaviourSerializationTest, WideEnumsAreReportedOncePerTransferAndNeverSaved)
{
    MonoBehaviour* behaviour = Behaviour("WideEnums");
    Set<int32_t>(behaviour->GetInstance(), Field(*behaviour, "after"), 4);
    std::vector<UInt8> bytes;
    {
        // One write gives one report for each of the two fields. The block ends these expectations
        // before the next pair starts counting.
        ExpectReport wide("Unsupported enum type: wide", 1);
        ExpectReport narrow("Unsupported enum type: narrow", 1);
        bytes = WriteObjectBytes(*behaviour);
    }
    // Only after is stored. Neither enum leaves a gap or a placeholder in the bytes.
    EXPECT_EQ(bytes, Hex((Head(*behaviour) + "04000000").c_str()));
    // Two reports each: one from building the type tree and one from the read at the end of the
    // test.
    ExpectReport wide("Unsupported enum type: wide", 2);
    ExpectReport narrow("Unsupported enum type: narrow", 2);
    TypeTree tree = ObjectTypeTree(*behaviour);
    EXPECT_EQ(Child(tree, "wide"), nullptr);
    EXPECT_EQ(ReadObjectBytes(*behaviour, bytes), bytes.size());
}

// A class that contains itself would nest without end, since transfers create null nested objects;
// the bound is what ends the recursion.
TEST_F(MonoBehaviourSerializationTest, NestedObjectsStopAtTheDepthBound)
{
    MonoBehaviour* behaviour = Behaviour("DeepChain");
    TypeTree tree = ObjectTypeTree(*behaviour);
    // root is at depth 1; each link holds value, then next, then its own tail. The link at
    // depth 8 keeps value but stops at next; its tail (declared by the derived class) still goes.
    int depth = 0;
    const TypeTree* node = Child(tree, "root");
    while (node != nullptr)
    {
        depth++;
        const std::vector<std::string> names = ChildNames(*node);
        if (depth < 8)
            EXPECT_EQ(names, (std::vector<std::string>{"value", "next", "tail"})) << depth;
        else
            EXPECT_EQ(names, (std::vector<std::string>{"value", "tail"})) << depth;
        // The node at depth 8 has no next child, so this gives null and ends the loop with depth
        // at 8.
        node = Child(*node, "next");
    }
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(ChildNames(tree).back(), "after");

    // 8 levels of value and tail, then after; the type-tree build filled every null link.
    const std::vector<UInt8> bytes = WriteObjectBytes(*behaviour);
    // Each level holds an int-sized value and tail, 8 bytes; with 64 for the levels, 4 for after
    // and 24 for the head, the object has 92 bytes.
    EXPECT_EQ(bytes.size(), Hex(Head(*behaviour).c_str()).size() + 8 * 8 + 4);
    MonoObject* link = GetObject(behaviour->GetInstance(), Field(*behaviour, "root"));
    // Seven steps lead from root, the first link, to the eighth. Each link on the way must exist,
    // and the last one is checked after the loop.
    for (int i = 1; i < 8; i++)
    {
        ASSERT_NE(link, nullptr) << i;
        // The field is looked up on ChainNode, the class that declares it, for links that may be
        // of a derived class.
        link = GetObject(link, mono_class_get_field_from_name(FixtureClass("ChainNode"), "next"));
    }
    EXPECT_NE(link, nullptr);
}

// Engine value types have fixed names and sizes in the type tree, such as 24 bytes for bounds and
// 64 for a matrix of 16 floats.
TEST_F(MonoBehaviourSerializationTest, MathValuesTakeTheirSerializedTypes)
{
    MonoBehaviour* behaviour = Behaviour("MathValues");
    TypeTree tree = ObjectTypeTree(*behaviour);
    struct Expected { const char* name; const char* type; SInt32 byteSize; };
    const Expected fields[] = {
        {"v2", "Vector2f", 8}, {"rotation", "Quaternionf", 16}, {"area", "Rectf", 16}, {"tint", "ColorRGBA", 16},
        {"packed", "ColorRGBA", 4}, {"mask", "BitField", 4}, {"bounds", "AABB", 24}, {"matrix", "Matrix4x4f", 64},
    };
    // The sizes add up to 152, the same sum that the length check on the written bytes uses.
    for (const Expected& expected : fields)
    {
        const TypeTree* node = Child(tree, expected.name);
        ASSERT_NE(node, nullptr) << expected.name;
        EXPECT_EQ(node->m_Type, expected.type) << expected.name;
        EXPECT_EQ(node->m_ByteSize, expected.byteSize) << expected.name;
    }
    EXPECT_EQ(ChildNames(*Child(tree, "mask")), (std::vector<std::string>{"m_Bits"}));

    // Written in place from the instance: a changed colour channel and mask come out as stored.
    Set<uint32_t>(behaviour->GetInstance(), Field(*behaviour, "packed"), 0x11223344u);
    Set<uint32_t>(behaviour->GetInstance(), Field(*behaviour, "mask"), 0x80000001u);
    const std::vector<UInt8> bytes = WriteObjectBytes(*behaviour);
    const size_t head = Hex(Head(*behaviour).c_str()).size();
    ASSERT_EQ(bytes.size(), head + 8 + 16 + 16 + 16 + 4 + 4 + 24 + 64);
    // packed starts at 56, after 8 + 16 + 16 + 16 bytes, and mask follows at 60. Stored low byte
    // first, 0x11223344 is 44332211 and 0x80000001 is 01000080.
    EXPECT_EQ(std::vector<UInt8>(bytes.begin() + (ptrdiff_t)(head + 56), bytes.begin() + (ptrdiff_t)(head + 64)), Hex("44332211 01000080"));
    MonoBehaviour* read = Behaviour("MathValues");
    EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
    EXPECT_EQ(WriteObjectBytes(*read), bytes);
}

// before 1.5; a curve of the keys (0, 1, 0, 0) and (1, 2, 0.5, 0.5), clamped before and
// repeated after; after 4.
const char* kCurveFields =
    "0000c03f | 02000000 00000000 0000803f 00000000 00000000 0000803f 00000040 0000003f 0000003f | 02000000 01000000 | 00008040";

// Goes through a get-or-create call, so a curve returned here does not prove that the field held
// one before. Tests that care look at the managed field first.
AnimationCurve* CurveOf(MonoObject* instance, MonoClassField* field)
{
    return GetOrCreateScriptCurve(field, instance, GetMonoManager()->GetCommonClasses());
}

// Places the curve between two floats, so a curve that took too many or too few bytes would spoil
// the value of after.
TEST_F(MonoBehaviourSerializationTest, CurveFieldReadsBackBetweenItsNeighbours)
{
    MonoBehaviour* behaviour = Behaviour("CurveBetweenFloats");
    const std::vector<UInt8> bytes = Hex((Head(*behaviour) + kCurveFields).c_str());
    EXPECT_EQ(ReadObjectBytes(*behaviour, bytes), bytes.size());
    MonoObject* instance = behaviour->GetInstance();
    EXPECT_EQ(Get<float>(instance, Field(*behaviour, "before")), 1.5f);
    EXPECT_EQ(Get<float>(instance, Field(*behaviour, "after")), 4.0f);
    // The managed field is examined before CurveOf is called, so that it is the read that must
    // have made the curve object.
    ASSERT_NE(GetObject(instance, Field(*behaviour, "curve")), nullptr);
    const AnimationCurve* curve = CurveOf(instance, Field(*behaviour, "curve"));
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->GetKeyCount(), 2);
    EXPECT_EQ(curve->GetKey(0).value, 1.0f);
    EXPECT_EQ(curve->GetKey(1).time, 1.0f);
    EXPECT_EQ(curve->GetKey(1).value, 2.0f);
    // The last of the eight key floats; reading it correctly means that the four floats of each
    // key were taken in order.
    EXPECT_EQ(curve->GetKey(1).outSlope, 0.5f);
    // The two words after the keys, 02000000 and 01000000: the mode before the first key comes
    // first, then the mode after the last.
    EXPECT_EQ(curve->GetPreInfinityInternal(), 2);
    EXPECT_EQ(curve->GetPostInfinityInternal(), 1);
    EXPECT_EQ(WriteObjectBytes(*behaviour), bytes);

    // A null curve is made by the write itself, and written empty and clamped.
    MonoBehaviour* fresh = Behaviour("CurveBetweenFloats");
    ASSERT_EQ(GetObject(fresh->GetInstance(), Field(*fresh, "curve")), nullptr);
    // Five words: before at 0, a key count of 0, the value 2 for both ends, and after at 0.
    EXPECT_EQ(WriteObjectBytes(*fresh), Hex((Head(*fresh) + "00000000 | 00000000 | 02000000 02000000 | 00000000").c_str()));
    EXPECT_NE(GetObject(fresh->GetInstance(), Field(*fresh, "curve")), nullptr);
}

TEST_F(MonoBehaviourSerializationTest, CurveFieldTypeTreeListsTheCurve)
{
    MonoBehaviour* behaviour = Behaviour("CurveBetweenFloats");
    TypeTree tree = ObjectTypeTree(*behaviour);
    std::vector<std::string> names = ChildNames(tree);
    names.erase(names.begin(), names.begin() + 4);
    EXPECT_EQ(names, (std::vector<std::string>{"before", "curve", "after"}));
    const TypeTree* curve = Child(tree, "curve");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->m_Type, "AnimationCurve");
    // Tests this one bit and leaves the others open, unlike the exact comparison made for plain
    // fields.
    EXPECT_EQ(curve->m_MetaFlag & 0x800u, 0x800u);
    EXPECT_EQ(ChildNames(*curve), (std::vector<std::string>{"m_Curve", "m_PreInfinity", "m_PostInfinity"}));
    // Even the type-tree build fills a null curve field.
    EXPECT_NE(GetObject(behaviour->GetInstance(), Field(*behaviour, "curve")), nullptr);
}

// In a file whose next bytes would read as plausible values, a damaged curve field stops at the
// object's end: the reader reports, and neither the keys nor the later field take foreign bytes.
TEST_F(MonoBehaviourSerializationTest, DamagedCurveFieldInAFileIsRefusedWithinItsObject)
{
    MonoBehaviour* behaviour = Behaviour("CurveBetweenFloats");
    MonoScript* script = behaviour->GetScript();
    // The script pointer is in file form, (0, 1), and the last word is before at 1.5. The damaged
    // curve therefore starts at byte 28.
    const std::string head = "00000000 00000000 | 01000000 | 00000000 01000000 | 00000000 | 0000c03f ";
    const std::string keys = "00000000 0000803f 00000000 00000000 0000803f 00000040 0000003f 0000003f ";
    // cut is the number of bytes taken off the end of the component, both in the object table and
    // in the data.
    struct Case { const char* what; std::string fields; size_t cut; };
    const Case cases[] = {
        {"negative key count", "ffffffff " + keys + "02000000 01000000 00008040", 0},
        {"absurd key count", "ffffff7f " + keys + "02000000 01000000 00008040", 0},
        // The object's stored size ends inside the second key.
        {"size short of the keys", "02000000 " + keys + "02000000 01000000 00008040", 24},
    };
    for (const Case& c : cases)
    {
        TestFileSpec file;
        file.data = WriteObjectBytes(*script);
        const UInt32 scriptSize = (UInt32)file.data.size();
        file.data.resize((file.data.size() + 3) / 4 * 4, 0);
        const std::vector<UInt8> component = Hex((head + c.fields).c_str());
        // This shortened length is what the reader is told; a read past it would run into the
        // filler and still find usable numbers.
        const UInt32 size = (UInt32)(component.size() - c.cut);
        file.objects.push_back({1, 0, scriptSize, (SInt16)MonoScript::GetClassIDStatic()});
        file.objects.push_back({2, (UInt32)file.data.size(), size, (SInt16)MonoBehaviour::GetClassIDStatic()});
        file.data.insert(file.data.end(), component.begin(), component.begin() + size);
        // What follows the object: floats of 4 and keys enough for any count.
        for (int i = 0; i < 64; i++)
        {
            // 64 copies of 4.0 make 256 bytes, so a read past the object would show up as keys or
            // as a nonzero after, not as a failure at the end of the file.
            const std::vector<UInt8> filler = Hex("00008040");
            file.data.insert(file.data.end(), filler.begin(), filler.end());
        }

        PathNamePersistentManager manager;
        InstallPersistentManager(&manager);
        TemporaryFolder folder;
        const std::string path = folder.Write("curve.assets", file.Build());
        {
            ExpectReport refused("Position out of bounds!");
            // Any number of layout reports is accepted, since the test is about the bounds report
            // and the resulting values.
            ExpectReport layout("A script behaviour has a different serialization layout when loading.", ExpectReport::kAnyTimes);
            MonoBehaviour* loaded = dynamic_cast<MonoBehaviour*>(LoadPersistentObject(manager.GetInstanceIDForPathAndLocalID(path, 2)));
            ASSERT_NE(loaded, nullptr) << c.what;
            ASSERT_NE(loaded->GetInstance(), nullptr) << c.what;
            MonoObject* instance = loaded->GetInstance();
            // before lies ahead of the damage and must still be read.
            EXPECT_EQ(Get<float>(instance, Field(*loaded, "before")), 1.5f) << c.what;
            const AnimationCurve* curve = CurveOf(instance, Field(*loaded, "curve"));
            ASSERT_NE(curve, nullptr) << c.what;
            // Holds in the shortened case too, where the first key is complete: a refused curve is
            // left empty and not partly filled.
            EXPECT_EQ(curve->GetKeyCount(), 0) << c.what;
            // Both the component's own last word and the filler would read as 4.0, so 0 shows that
            // nothing was taken after the refusal.
            EXPECT_EQ(Get<float>(instance, Field(*loaded, "after")), 0.0f) << c.what;
            // Fetched before the component is destroyed, since the pointer to it is reached
            // through the component.
            MonoScript* loadedScript = loaded->GetScript();
            DestroyObjectImmediate(loaded);
            if (loadedScript != nullptr)
                DestroyObjectImmediate(loadedScript);
        }
        // The manager is local to the loop, so it is uninstalled before each pass ends.
        InstallPersistentManager(nullptr);
    }
}

// The remap walks nested objects as well, pushing flags on the way in; an unbalanced walk would
// leave the wrong flags for whatever is visited next.
TEST_F(MonoBehaviourSerializationTest, RemapVisitsTheScriptFieldsWithoutChangingThem)
{
    MonoBehaviour* behaviour = Behaviour("WorkedLayout");
    Set<int32_t>(behaviour->GetInstance(), Field(*behaviour, "count"), 3);
    const std::vector<UInt8> before = WriteObjectBytes(*behaviour);
    // The second argument is false, so the transfer only visits; the references test further down
    // passes true to have changes written back.
    PPtrRemapTransfer remap(0, false);
    const size_t depth = remap.GetMetaFlagDepth();
    behaviour->VirtualTransferRemap(remap);
    // Every nested object's flags were popped again.
    EXPECT_EQ(remap.GetMetaFlagDepth(), depth);
    EXPECT_EQ(WriteObjectBytes(*behaviour), before);
}
}

namespace
{
// Adds helpers for managed arrays and lists. Deriving from the base fixture keeps its cleanup and
// component helpers.
class ScriptArrayTest : public MonoBehaviourSerializationTest
{
protected:
    // Mono zeroes the new elements, so entries that a test leaves unset are 0, false or null.
    static MonoArray* NewArray(MonoClass* elementClass, int count) { return mono_array_new(mono_domain_get(), elementClass, (uintptr_t)count); }
    // Returns null for an unset field, which tests use to tell a missing array from an empty one.
    static MonoArray* ArrayOf(MonoObject* instance, MonoClassField* field) { return reinterpret_cast<MonoArray*>(GetObject(instance, field)); }
    static MonoClass* ElementClass(MonoArray* array) { return mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array))); }
    // The items array and size of a List`1.
    static MonoArray* ListItems(MonoObject* list) { return ArrayOf(list, mono_class_get_field_from_name(mono_object_get_class(list), "_items")); }
    // _size counts the elements in use, while _items may be longer when a list has spare capacity;
    // a full check needs both.
    static int32_t ListSize(MonoObject* list) { return Get<int32_t>(list, mono_class_get_field_from_name(mono_object_get_class(list), "_size")); }
};

// numbers [1, 2], flags [true, false, true], names ["ab", null], the rest null, after 5.
const char* kArrayFields =
    "02000000 01000000 02000000 | 03000000 010001 00 | 02000000 02000000 6162 0000 00000000 | 00000000 | 00000000 | 00000000 | 00000000 | 05000000";

// Covers a filled array of each simple kind, null arrays, null lists and a field of a type that is
// never stored.
TEST_F(ScriptArrayTest, ArraysAndListsAreWrittenByHand)
{
    MonoBehaviour* behaviour = Behaviour("Arrays");
    MonoObject* instance = behaviour->GetInstance();
    MonoArray* numbers = NewArray(mono_get_int32_class(), 2);
    mono_array_set(numbers, int32_t, 0, 1);
    mono_array_set(numbers, int32_t, 1, 2);
    mono_field_set_value(instance, Field(*behaviour, "numbers"), numbers);
    MonoArray* flags = NewArray(mono_get_boolean_class(), 3);
    mono_array_set(flags, uint8_t, 0, 1);
    // Element 1 is left at false, so the three flags are stored as 010001 and one byte of padding.
    mono_array_set(flags, uint8_t, 2, 1);
    mono_field_set_value(instance, Field(*behaviour, "flags"), flags);
    MonoArray* names = NewArray(mono_get_string_class(), 2);
    // The second name stays null and is stored as length 0, the same as an empty string. "ab"
    // itself takes a length word, two characters and two bytes of padding.
    mono_array_setref(names, 0, ScriptingStringNew("ab"));
    mono_field_set_value(instance, Field(*behaviour, "names"), names);
    // Never transferred: arrays of bounds, doubles and longs, other generic types.
    mono_field_set_value(instance, Field(*behaviour, "doubles"), NewArray(mono_get_double_class(), 4));
    // Sits behind all the arrays, so a wrong length or missing padding anywhere before it would
    // shift its bytes.
    Set<int32_t>(instance, Field(*behaviour, "after"), 5);

    EXPECT_EQ(WriteObjectBytes(*behaviour), Hex((Head(*behaviour) + kArrayFields).c_str()));
    // The write made the null list.
    MonoObject* list = GetObject(instance, Field(*behaviour, "list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListSize(list), 0);
}

// Starts with arrays that already have the stored length, so that replacing one and keeping
// another can be told apart by address.
TEST_F(ScriptArrayTest, ReadMakesNewPlainArraysAndKeepsObjectArraysOfTheRightLength)
{
    MonoBehaviour* behaviour = Behaviour("Arrays");
    MonoObject* instance = behaviour->GetInstance();
    MonoArray* oldNumbers = NewArray(mono_get_int32_class(), 2);
    mono_field_set_value(instance, Field(*behaviour, "numbers"), oldNumbers);
    MonoArray* oldItems = NewArray(FixtureClass("MyData"), 2);
    mono_field_set_value(instance, Field(*behaviour, "items"), oldItems);

    // numbers [1, 2], items of weight 0.5 and 2, list [7, 8, 9], dataList of one with weight 3.
    const std::vector<UInt8> bytes = Hex((Head(*behaviour) +
        "02000000 01000000 02000000 | 00000000 | 00000000 | 00000000 | 03000000 07000000 08000000 09000000 |"
        "02000000 0000003f 00000040 | 01000000 00004040 | 05000000").c_str());
    EXPECT_EQ(ReadObjectBytes(*behaviour, bytes), bytes.size());

    MonoArray* numbers = ArrayOf(instance, Field(*behaviour, "numbers"));
    ASSERT_NE(numbers, nullptr);
    // The old array had two elements as well, so equal length does not lead to reuse for an array
    // of plain values.
    EXPECT_NE(numbers, oldNumbers);
    EXPECT_EQ(mono_array_get(numbers, int32_t, 1), 2);
    // Null and empty arrays read back empty, not null.
    MonoArray* names = ArrayOf(instance, Field(*behaviour, "names"));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(GetScriptingArraySize(names), 0u);

    MonoArray* items = ArrayOf(instance, Field(*behaviour, "items"));
    // An array of nested objects with the stored length of 2 is kept and filled in place, so
    // managed code holding it sees the new contents.
    EXPECT_EQ(items, oldItems);
    MonoObject* second = mono_array_get(items, MonoObject*, 1);
    // The old array held only nulls, so the read itself must have created this element.
    ASSERT_NE(second, nullptr);
    float weight = 0;
    mono_field_get_value(second, mono_class_get_field_from_name(FixtureClass("MyData"), "weight"), &weight);
    EXPECT_EQ(weight, 2.0f);

    // The list's items hold exactly its elements.
    MonoObject* list = GetObject(instance, Field(*behaviour, "list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListSize(list), 3);
    // The backing array has length 3 with no spare capacity, so nothing beyond the stored elements
    // is left in it.
    ASSERT_EQ(GetScriptingArraySize(ListItems(list)), 3u);
    EXPECT_EQ(mono_array_get(ListItems(list), int32_t, 2), 9);
    MonoObject* dataList = GetObject(instance, Field(*behaviour, "dataList"));
    ASSERT_NE(dataList, nullptr);
    EXPECT_EQ(ListSize(dataList), 1);
    EXPECT_EQ(Get<int32_t>(instance, Field(*behaviour, "after")), 5);

    // The stored bytes held no null or oversized array, so writing the result must give them back
    // unchanged.
    EXPECT_EQ(WriteObjectBytes(*behaviour), bytes);
}

TEST_F(ScriptArrayTest, StoredBoolElementsOtherThanZeroOrOneReadAsTrue)
{
    MonoBehaviour* behaviour = Behaviour("Arrays");
    std::string hostile = kArrayFields;
    const std::string flags = "03000000 010001 00";
    // Checked first, because replacing at npos would throw instead of giving a plain test failure.
    ASSERT_NE(hostile.find(flags), std::string::npos);
    // The replacement has the same length, so only two flag values change, 1 to 2 and 1 to 9; the
    // count, the padding and later fields stay in place.
    hostile.replace(hostile.find(flags), flags.size(), "03000000 020009 00");
    const std::vector<UInt8> bytes = Hex((Head(*behaviour) + hostile).c_str());
    EXPECT_EQ(ReadObjectBytes(*behaviour, bytes), bytes.size());
    MonoArray* read = ArrayOf(behaviour->GetInstance(), Field(*behaviour, "flags"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(GetScriptingArraySize(read), 3u);
    EXPECT_EQ(mono_array_get(read, uint8_t, 0), 1);
    EXPECT_EQ(mono_array_get(read, uint8_t, 1), 0);
    EXPECT_EQ(mono_array_get(read, uint8_t, 2), 1);
    // The rewritten bytes equal the original 010001, so each element was turned into 0 or 1 in the
    // array itself.
    EXPECT_EQ(WriteObjectBytes(*behaviour), Hex((Head(*behaviour) + kArrayFields).c_str()));
}

// Arrays and lists look the same in the type tree: one Array child with a size and a data node,
// the latter describing an element.
TEST_F(ScriptArrayTest, TypeTreeOfArraysAndLists)
{
    MonoBehaviour* behaviour = Behaviour("Arrays");
    TypeTree tree = ObjectTypeTree(*behaviour);
    std::vector<std::string> names = ChildNames(tree);
    names.erase(names.begin(), names.begin() + 4);
    EXPECT_EQ(names, (std::vector<std::string>{"numbers", "flags", "names", "points", "list", "items", "dataList", "after"}));

    // type is the field's own node and dataType that of its elements. For arrays of nested objects
    // the class name is on the outer node and the element says "Generic Mono".
    struct Expected { const char* name; const char* type; UInt32 metaFlags; const char* dataType; };
    const Expected fields[] = {
        {"numbers", "vector", 0x800, "int"},
        // As for any byte vector, the alignment mark sits on its array.
        {"flags", "vector", 0x900 | kAnyChildUsesAlignBytesFlag, "UInt8"},
        {"names", "vector", 0x800 | kAnyChildUsesAlignBytesFlag, "string"},
        {"points", "vector", 0x800, "Vector3f"},
        {"list", "vector", 0x800, "int"},
        {"items", "MyData", 0x800, "Generic Mono"},
        {"dataList", "MyData", 0x800, "Generic Mono"},
    };
    for (const Expected& expected : fields)
    {
        const TypeTree* node = Child(tree, expected.name);
        ASSERT_NE(node, nullptr) << expected.name;
        EXPECT_EQ(node->m_Type, expected.type) << expected.name;
        EXPECT_EQ(node->m_MetaFlag, expected.metaFlags) << expected.name;
        ASSERT_EQ(node->m_Children.size(), 1u) << expected.name;
        const TypeTree& array = node->m_Children.front();
        EXPECT_EQ(array.m_Name, "Array");
        EXPECT_EQ(array.m_Type, "Array");
        EXPECT_TRUE(array.m_IsArray);
        EXPECT_EQ(ChildNames(array), (std::vector<std::string>{"size", "data"})) << expected.name;
        // The names were just compared with size and data, so the last child is the data node.
        EXPECT_EQ(array.m_Children.back().m_Type, expected.dataType) << expected.name;
    }
    const TypeTree& element = Child(tree, "dataList")->m_Children.front().m_Children.back();
    EXPECT_EQ(ChildNames(element), (std::vector<std::string>{"weight"}));
    // The build made the null list, not the array.
    EXPECT_NE(GetObject(behaviour->GetInstance(), Field(*behaviour, "list")), nullptr);
    // A null array stays null while the type tree is built, since its element type is known from
    // the field without an array object.
    EXPECT_EQ(GetObject(behaviour->GetInstance(), Field(*behaviour, "numbers")), nullptr);
}

// numbers is the first field, so its size word comes directly after the head and the damage is met
// before any other field.
TEST_F(ScriptArrayTest, BadSizesAreRefusedBeforeAnythingIsMade)
{
    // size is the four bytes of the count, low byte first. 00000010 is 0x10000000, or 268435456
    // elements, with just four bytes left to read them from.
    struct Case { const char* what; const char* size; };
    const Case cases[] = {
        {"negative", "ffffffff"},
        {"more elements than bytes left", "00000010"},
    };
    for (const Case& c : cases)
    {
        MonoBehaviour* behaviour = Behaviour("Arrays");
        const std::vector<UInt8> bytes = Hex((Head(*behaviour) + c.size + " 01000000").c_str());
        ExpectReport refused("Position out of bounds!");
        // The returned end position is ignored; what matters is the report and the array that is
        // left behind.
        ReadObjectBytes(*behaviour, bytes);
        MonoArray* numbers = ArrayOf(behaviour->GetInstance(), Field(*behaviour, "numbers"));
        ASSERT_NE(numbers, nullptr) << c.what;
        // A refused count leaves an empty array, the same as a stored count of 0, and not one
        // sized by the bad number.
        EXPECT_EQ(GetScriptingArraySize(numbers), 0u) << c.what;
    }
}

// The element type is what rules the list out, and the report names the field. Unlike a supported
// null list, this one is not created by the write.
TEST_F(ScriptArrayTest, ListOfAWideEnumIsReportedAndNotStored)
{
    MonoBehaviour* behaviour = Behaviour("ShortEnumList");
    Set<int32_t>(behaviour->GetInstance(), Field(*behaviour, "after"), 6);
    ExpectReport reported("Unsupported enum type: shorts", 1);
    EXPECT_EQ(WriteObjectBytes(*behaviour), Hex((Head(*behaviour) + "06000000").c_str()));
    EXPECT_EQ(GetObject(behaviour->GetInstance(), Field(*behaviour, "shorts")), nullptr);
}
}

namespace
{
// Maps every instance ID to one other.
class MapAllTo : public GenerateIDFunctor
{
public:
    explicit MapAllTo(SInt32 target) : m_Target(target) {}
    // 0 stands for a null reference and stays 0, so remapping does not turn empty fields into
    // references to the target.
    SInt32 GenerateInstanceID(SInt32 oldInstanceID, UInt32) override { return oldInstanceID != 0 ? m_Target : 0; }
private:
    SInt32 m_Target;
};

// Adds a native texture to refer to and a read that takes transfer flags.
class ScriptReferenceTest : public ScriptArrayTest
{
protected:
    // The class is found by name, so the texture's header is not needed here. The ID is recorded
    // for TearDown.
    Object* Texture()
    {
        Object* texture = ProduceObject(StringToClassID("Texture2D"), 0, kMemBaseObject, kCreateObjectDefault);
        m_Created.push_back(texture->GetInstanceID());
        return texture;
    }
    static size_t ReadWithFlags(Object& object, const std::vector<UInt8>& bytes, UInt32 flags)
    {
        // The reader works on the caller's buffer, so bytes must outlive the call. It is declared
        // before the transfer and is therefore destroyed after it.
        MemoryCacheReader cacher(bytes.data(), bytes.size());
        BinaryReadTransfer transfer(flags);
        transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
        object.VirtualTransferRead(transfer);
        // End gives the position reached, which callers compare with the input's size to see that
        // all of it was consumed.
        return transfer.GetCachedReader().End();
    }
};

// The type names carry a "$" before the class the script declared, unlike the plain
// PPtr<MonoScript> of the component's own m_Script.
TEST_F(ScriptReferenceTest, TypeTreeNamesTheDeclaredClass)
{
    MonoBehaviour* behaviour = Behaviour("References");
    TypeTree tree = ObjectTypeTree(*behaviour);
    struct Expected { const char* name; const char* type; };
    const Expected fields[] = {{"texture", "PPtr<$Texture2D>"}, {"anything", "PPtr<$Object>"}, {"script", "PPtr<$WorkedLayout>"}};
    for (const Expected& expected : fields)
    {
        const TypeTree* node = Child(tree, expected.name);
        ASSERT_NE(node, nullptr) << expected.name;
        EXPECT_EQ(node->m_Type, expected.type);
        EXPECT_EQ(node->m_MetaFlag, 0x800u);
        EXPECT_EQ(ChildNames(*node), (std::vector<std::string>{"m_FileID", "m_PathID"}));
    }
    for (const char* name : {"textures", "textureList"})
    {
        const TypeTree* node = Child(tree, name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->m_Type, "vector");
        // Two levels down: the field's only child is the Array node, and its last child describes
        // an element.
        const TypeTree& data = node->m_Children.front().m_Children.back();
        EXPECT_EQ(data.m_Type, "PPtr<$Texture2D>");
        EXPECT_EQ(ChildNames(data), (std::vector<std::string>{"m_FileID", "m_PathID"}));
    }
    EXPECT_EQ(BuildScriptPPtrTypeName(FixtureClass("References")), "PPtr<$References>");
    // Script classes stand for the script component, the engine's base class for Object.
    EXPECT_EQ(ScriptingClassToClassID(FixtureClass("WorkedLayout")), 114);
    EXPECT_EQ(ScriptingClassToClassID(EngineClass("Object")), 0);
}

TEST_F(ScriptReferenceTest, ReferencesAreWrittenAsInstanceIDsAndReadBack)
{
    MonoBehaviour* behaviour = Behaviour("References");
    MonoBehaviour* other = Behaviour("WorkedLayout");
    Object* texture = Texture();
    MonoObject* instance = behaviour->GetInstance();
    // The managed object that stands for the native texture; fields hold this wrapper, while the
    // stored bytes hold the native object's instance ID.
    MonoObject* wrapper = ObjectToScriptingObject(texture);
    ASSERT_NE(wrapper, nullptr);
    mono_field_set_value(instance, Field(*behaviour, "texture"), wrapper);
    // A script component is represented by its own managed instance, so that is what a field of a
    // script class refers to.
    mono_field_set_value(instance, Field(*behaviour, "script"), other->GetInstance());
    // Taking the element class from the wrapper gives the array the managed type that the field
    // needs.
    MonoArray* textures = NewArray(mono_object_get_class(wrapper), 2);
    mono_array_setref(textures, 0, wrapper);
    mono_field_set_value(instance, Field(*behaviour, "textures"), textures);
    Set<int32_t>(instance, Field(*behaviour, "after"), 1);

    const std::string id = HexInt(texture->GetInstanceID());
    // texture, null anything, script, [texture, null], the empty list, after.
    const std::vector<UInt8> bytes = Hex((Head(*behaviour) + id + "00000000 | 00000000 00000000 | " + HexInt(other->GetInstanceID()) +
        "00000000 | 02000000 " + id + "00000000 00000000 00000000 | 00000000 | 01000000").c_str());
    // Each reference is an instance ID and a zero word, 8 bytes; a null one is 8 zero bytes.
    EXPECT_EQ(WriteObjectBytes(*behaviour), bytes);

    MonoBehaviour* read = Behaviour("References");
    EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
    MonoObject* readInstance = read->GetInstance();
    // Compares addresses: reading the ID must find the existing wrapper and not make a second one
    // for the same texture.
    EXPECT_EQ(GetObject(readInstance, Field(*read, "texture")), wrapper);
    EXPECT_EQ(GetObject(readInstance, Field(*read, "anything")), nullptr);
    EXPECT_EQ(GetObject(readInstance, Field(*read, "script")), other->GetInstance());
    MonoArray* readTextures = ArrayOf(readInstance, Field(*read, "textures"));
    ASSERT_EQ(GetScriptingArraySize(readTextures), 2u);
    EXPECT_EQ(mono_array_get(readTextures, MonoObject*, 0), wrapper);
    EXPECT_EQ(mono_array_get(readTextures, MonoObject*, 1), nullptr);
    EXPECT_EQ(WriteObjectBytes(*read), bytes);
}

// A stored ID may name any object, and putting a wrapper of the wrong class into a typed field
// would break managed code, so the read checks the class.
TEST_F(ScriptReferenceTest, AReferenceToAnObjectOfAnotherClassReadsAsNull)
{
    MonoBehaviour* behaviour = Behaviour("References");
    MonoBehaviour* other = Behaviour("WorkedLayout");
    Object* texture = Texture();
    const std::string script = HexInt(other->GetInstanceID());
    // The texture field and the array name the script component; the script field the texture.
    const std::vector<UInt8> bytes = Hex((Head(*behaviour) + script + "00000000 | " + script + "00000000 | " +
        HexInt(texture->GetInstanceID()) + "00000000 | 01000000 " + script + "00000000 | 00000000 | 01000000").c_str());
    // A reference that is turned down still uses up its 8 bytes, so the fields after it are read
    // from the right place.
    EXPECT_EQ(ReadObjectBytes(*behaviour, bytes), bytes.size());
    MonoObject* instance = behaviour->GetInstance();
    EXPECT_EQ(GetObject(instance, Field(*behaviour, "texture")), nullptr);
    // A field of the base class Object takes any engine object.
    EXPECT_EQ(GetObject(instance, Field(*behaviour, "anything")), other->GetInstance());
    EXPECT_EQ(GetObject(instance, Field(*behaviour, "script")), nullptr);
    MonoArray* textures = ArrayOf(instance, Field(*behaviour, "textures"));
    // The array keeps its stored length, and just the mismatched element becomes null.
    ASSERT_EQ(GetScriptingArraySize(textures), 1u);
    EXPECT_EQ(mono_array_get(textures, MonoObject*, 0), nullptr);
}

TEST_F(ScriptReferenceTest, RemapChangesReferencesOnlyWhenItWritesBack)
{
    MonoBehaviour* behaviour = Behaviour("References");
    Object* first = Texture();
    Object* second = Texture();
    MonoObject* instance = behaviour->GetInstance();
    MonoObject* wrapper = ObjectToScriptingObject(first);
    mono_field_set_value(instance, Field(*behaviour, "texture"), wrapper);
    MonoArray* textures = NewArray(mono_object_get_class(wrapper), 1);
    mono_array_setref(textures, 0, wrapper);
    mono_field_set_value(instance, Field(*behaviour, "textures"), textures);

    // Maps every reference to the second texture. The transfers hold a pointer to it, so it is
    // declared before them.
    MapAllTo functor(second->GetInstanceID());
    PPtrRemapTransfer visit(0, false);
    visit.SetGenerateIDFunctor(&functor);
    behaviour->VirtualTransferRemap(visit);
    // The functor was consulted in a visiting pass, yet the field and the array element must still
    // hold the first texture.
    EXPECT_EQ(GetObject(instance, Field(*behaviour, "texture")), wrapper);
    EXPECT_EQ(mono_array_get(textures, MonoObject*, 0), wrapper);

    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    behaviour->VirtualTransferRemap(remap);
    EXPECT_EQ(GetObject(instance, Field(*behaviour, "texture")), ObjectToScriptingObject(second));
    // The array is fetched from the field again, so the check does not depend on whether the remap
    // changed the old array or stored another.
    EXPECT_EQ(mono_array_get(ArrayOf(instance, Field(*behaviour, "textures")), MonoObject*, 0), ObjectToScriptingObject(second));
}

// Resolving a reference touches managed objects, so a read on another thread works only if that
// thread is attached to the runtime.
TEST_F(ScriptReferenceTest, AReferenceReadOnTheLoadingThreadResolves)
{
    MonoBehaviour* behaviour = Behaviour("References");
    Object* texture = Texture();
    MonoObject* wrapper = ObjectToScriptingObject(texture);
    const std::vector<UInt8> bytes = Hex((Head(*behaviour) + HexInt(texture->GetInstanceID()) +
        "00000000 | 00000000 00000000 | 00000000 00000000 | 00000000 | 00000000 | 01000000").c_str());
    size_t end = 0;
    // Taken on the main thread, because the new thread has no current domain until it is attached.
    MonoDomain* domain = mono_domain_get();
    std::thread loader([&] {
        // Attached before the read touches the managed instance, and detached before the thread
        // ends.
        AttachMonoThread(domain);
        end = ReadWithFlags(*behaviour, bytes, kThreadedLoadUnregistered);
        DetachMonoThread();
    });
    // Joining makes end and the instance's new field visible here, so the checks run on the main
    // thread without a lock.
    loader.join();
    EXPECT_EQ(end, bytes.size());
    EXPECT_EQ(GetObject(behaviour->GetInstance(), Field(*behaviour, "texture")), wrapper);
}
}

namespace
{
int g_DelayedCalls = 0;
// Ignores its arguments; the test needs only the number of calls that still run.
void CountDelayedCall(Object*, void*) { g_DelayedCalls++; }

// Uses a second component with another script to show that only the instances of the destroyed
// script are released.
TEST_F(MonoBehaviourSerializationTest, DestroyingTheScriptReleasesItsComponentsInstance)
{
    MonoBehaviour* behaviour = Behaviour("WorkedLayout");
    MonoBehaviour* bystander = Behaviour("TwoBools");
    // The counter is a global, so it is reset in case the test runs more than once in the same
    // process.
    g_DelayedCalls = 0;
    // One call is queued for each component, so the later count of 1 means that the call for the
    // first component was dropped.
    CallDelayed(&CountDelayedCall, PPtr<Object>(behaviour), -1.0f, nullptr, 0.0f, nullptr, kDelayedCallDynamicFrame);
    CallDelayed(&CountDelayedCall, PPtr<Object>(bystander), -1.0f, nullptr, 0.0f, nullptr, kDelayedCallDynamicFrame);

    DestroySingleObject(behaviour->GetScript());
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_NE(bystander->GetInstance(), nullptr);
    // The queue is run after the script is destroyed; running it earlier would count both calls.
    GetDelayedCallManager().Update(kDelayedCallDynamicFrame);
    EXPECT_EQ(g_DelayedCalls, 1);

    // Its head alone from now on: the script pointer still names the destroyed asset.
    EXPECT_EQ(WriteObjectBytes(*behaviour), Hex(Head(*behaviour).c_str()));
    EXPECT_EQ(ChildNames(ObjectTypeTree(*behaviour)).size(), 4u);
    // The call manager is shared, so its queue is emptied for the tests that follow.
    GetDelayedCallManager().ClearAll();
}
}

namespace
{
// The component already has an instance of TwoBools, whose fields do not fit the stored bytes; the
// new instance must be in place before the first field is read.
TEST_F(MonoBehaviourSerializationTest, ReadingAnotherScriptReplacesTheInstanceBeforeTheFields)
{
    MonoBehaviour* worked = Behaviour("WorkedLayout");
    const std::vector<UInt8> bytes = Hex((Head(*worked) + kWorkedFields).c_str());
    MonoBehaviour* behaviour = Behaviour("TwoBools");
    // Kept only to compare addresses later; the old object is not used after the read.
    MonoObject* before = behaviour->GetInstance();
    EXPECT_EQ(ReadObjectBytes(*behaviour, bytes), bytes.size());
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_NE(behaviour->GetInstance(), before);
    EXPECT_EQ(behaviour->GetClass(), FixtureClass("WorkedLayout"));
    // Field searches the component's present class, so finding count at all needs the class to
    // have changed along with the instance.
    EXPECT_EQ(Get<int32_t>(behaviour->GetInstance(), Field(*behaviour, "count")), 7);
}
}
