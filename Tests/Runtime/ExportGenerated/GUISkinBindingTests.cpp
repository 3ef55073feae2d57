// VeltaEngine.GUISkin seen from scripts (Managed/GUISkinTests.cs): lookups, custom styles, the
// built-in skin through the default-skin table, bad skins, and a skin written and read back.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/ExportGenerated/GUISkinTestFixture.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// static void GUISkinNative.StoreCustomStyles(GUISkin skin, object[] entries)
void GUISkinNative_StoreCustomStyles(MonoObject* skin, MonoArray* entries)
{
    if (skin == nullptr)
        return;
    // The array is stored through the runtime's field API, with no C# cast on the way, so a test
    // can plant entries that are not styles. For a reference field the value passed is the object
    // itself, not the address of a variable holding it.
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(skin), "m_CustomStyles");
    mono_field_set_value(skin, field, entries);
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.GUISkinNative::StoreCustomStyles", reinterpret_cast<const void*>(&GUISkinNative_StoreCustomStyles));
}
BindingTestNatives g_Natives(&RegisterNatives);

// The record in the managed style's first instance field.
const GUIStyle* RecordOf(MonoObject* style)
{
    // A managed object starts with a header of two pointers, so the first field lies at byte 16 in
    // a 64-bit process. This holds only while the record pointer stays the first instance field.
    return style != nullptr ? *reinterpret_cast<GUIStyle* const*>(reinterpret_cast<const char*>(style) + sizeof(void*) * 2) : nullptr;
}

class GUISkinBindings : public GUISkinScriptTest
{
protected:
    void TearDown() override
    {
        // The base destroys the skins and fonts first, while the store and the persistent manager
        // they were made under are still installed.
        GUISkinScriptTest::TearDown();
        if (m_BuiltinStore)
        {
            GetBuiltinResourceStore().ClearForTests();
            // m_Persistent dies with the fixture, so the global pointer to it must be cleared
            // here.
            InstallPersistentManager(nullptr);
        }
    }

    // The built-in table with an in-memory skin at the game skin's row.
    MonoBehaviour* InstallBuiltinSkin()
    {
        // Set before anything is installed, so TearDown cleans up even when a later step fails.
        m_BuiltinStore = true;
        InstallPersistentManager(&m_Persistent);
        GetBuiltinResourceStore().ClearForTests();
        GetBuiltinResourceStore().RegisterBuiltinResources();
        MonoBehaviour* skin = nullptr;
        // The loop has no early exit because two different rows are needed, the skin's and the
        // font's. Each object is produced under its row's own instance ID, so a reference to that
        // ID finds the object in memory.
        for (const BuiltinResourceStore::Entry& entry : GetBuiltinResourceStore().GetEntries())
        {
            if (std::string(entry.name) == "GameSkin/GameSkin.guiskin")
                skin = MakeSkin(entry.instanceID);
            // Making a skin current looks up the built-in font's rows.
            if (std::string(entry.name) == "Arial.ttf")
                m_Created.push_back(ProduceObject(entry.classID, entry.instanceID, kMemBaseObject, kCreateObjectDefault)->GetInstanceID());
        }
        // Not fatal, as the function returns a value; the caller must check for null before using
        // the skin.
        EXPECT_NE(nullptr, skin) << "no game skin row";
        return skin;
    }

    std::string Run(const char* method, MonoBehaviour& skin)
    {
        // A reference argument is passed as the object pointer itself, unlike a value type, which
        // is passed by address. An empty string from the call means the managed method ended
        // without an exception.
        void* arguments[] = {skin.GetInstance()};
        return RunManagedMethod("GUISkinTests", method, arguments);
    }

    bool m_BuiltinStore = false;
    PathNamePersistentManager m_Persistent;
};
}   // namespace

TEST_F(GUISkinBindings, LookupsIgnoreCaseAndAnUnknownNameWarnsAndGivesTheErrorStyle)
{
    ExpectReport warned("Unable to find style 'Nothing' in skin '' outside a GUI event", 2);
    EXPECT_EQ("", Run("LookupsIgnoreCaseAndUnknownNamesGiveTheErrorStyle", *MakeSkin()));
}

TEST_F(GUISkinBindings, CustomStylesAreFoundByTheirLowerCaseNames)
{
    // Each call gets a new skin, so custom styles stored by one case cannot reach the next.
    EXPECT_EQ("", Run("CustomStylesAreFoundByName", *MakeSkin()));
    EXPECT_EQ("", Run("NoCustomStylesAtAll", *MakeSkin()));
    EXPECT_EQ("", Run("ANonStyleEntryIsAnInvalidCast", *MakeSkin()));
    // Older data names the custom styles "customStyles".
    const RenamedFields& renamed = GetRenamedFields();
    // The table is keyed by class and current field name, and its value holds the older names
    // accepted for that field.
    auto found = renamed.find(std::make_pair(std::string("GUISkin"), std::string("m_CustomStyles")));
    ASSERT_NE(renamed.end(), found);
    EXPECT_EQ(1u, found->second.count("customStyles"));
}

TEST_F(GUISkinBindings, MakeCurrentSetsTheDefaultFontAndCallsTheCallback)
{
    EXPECT_EQ("", Run("MakeCurrentCallsTheCallback", *MakeSkin()));
    // An instance ID of 0 names no object, so no default font may be left set once the managed
    // method returns.
    EXPECT_EQ(0, GetGUIDefaultFont().GetInstanceID());
}

TEST_F(GUISkinBindings, EachPassStartsWithTheBuiltinSkinFromTheDefaultSkinTable)
{
    MonoBehaviour* builtIn = InstallBuiltinSkin();
    ASSERT_NE(nullptr, builtIn);
    EXPECT_EQ("", Run("APassStartsWithTheBuiltinSkin", *builtIn));
}

TEST_F(GUISkinBindings, SkinsWithoutStylesOrWithAbsurdSizesDrawAndMeasure)
{
    EXPECT_EQ("", Run("BadSkinsDrawAndMeasure", *MakeSkin()));
}

// Written and read back as data: the styles come back with their values, and the read applies
// each style, so its record holds them at once.
TEST_F(GUISkinBindings, ASkinReadFromDataAppliesItsStyles)
{
    MonoBehaviour* written = MakeSkin();
    ASSERT_EQ("", Run("FillSkin", *written));
    const std::vector<UInt8> bytes = WriteObjectBytes(*written);
    // Unlike MakeSkin, this sets no script: the reference has to come from the data, so the
    // managed instance checked below shows that the read restored it.
    MonoBehaviour* read = static_cast<MonoBehaviour*>(ProduceObject(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Created.push_back(read->GetInstanceID());
    // The read must consume exactly as many bytes as were written; a field skipped or read twice
    // would shift the count.
    ASSERT_EQ(bytes.size(), ReadObjectBytes(*read, bytes));
    ASSERT_NE(nullptr, read->GetInstance());
    // What was read writes the same bytes again.
    EXPECT_EQ(bytes, WriteObjectBytes(*read));
    ASSERT_EQ("", Run("CheckReadSkin", *read));
    // The style is what CheckReadSkin returned, so it must be taken before another managed call
    // replaces the last result.
    const GUIStyle* button = RecordOf(LastManagedResult());
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(40, button->fixedWidth);
    EXPECT_EQ(7, button->padding.left);
    // The fractions 0.25, 0.5 and 0.75 have exact binary forms, so writing and reading them costs
    // no rounding.
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1), button->normal.textColor);
    EXPECT_EQ(ColorRGBAf(1, 0, 1, 1), button->hover.textColor);
}
