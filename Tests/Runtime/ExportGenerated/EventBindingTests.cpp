// VeltaEngine.Event: the fixtures of Managed/EventTests.cs, and the managed field layout that the
// engine's copy of a native input event relies on.
#include <cstddef>
#include <gtest/gtest.h>
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

// Checks events from both sides: two tests run managed fixtures, and the third compares the
// managed field offsets with the native InputEvent record. A field added, removed or reordered on
// one side alone breaks that match.
TEST(EventBindings, KeyDescriptionsBecomeKeyDownEvents) { EXPECT_MANAGED_PASS("EventTests", "KeyDescriptionsBecomeKeyDownEvents"); }
TEST(EventBindings, UseEqualsAndText) { EXPECT_MANAGED_PASS("EventTests", "UseEqualsAndText"); }

TEST(EventBindings, InstanceFieldsAreTheInputEventRecordInOrder)
{
    TestScriptManager();
    MonoClass* klass = EngineClass("Event");
    ASSERT_NE(nullptr, klass);
    const struct
    {
        const char* field;
        size_t offset;
    } rows[] = {
        {"m_Type", offsetof(InputEvent, type)},
        {"m_MousePosition", offsetof(InputEvent, mousePositionX)},
        {"m_Delta", offsetof(InputEvent, deltaX)},
        {"m_Button", offsetof(InputEvent, button)},
        {"m_Modifiers", offsetof(InputEvent, modifiers)},
        {"m_Pressure", offsetof(InputEvent, pressure)},
        {"m_ClickCount", offsetof(InputEvent, clickCount)},
        {"m_Character", offsetof(InputEvent, character)},
        {"m_KeyCode", offsetof(InputEvent, keyCode)},
        {"m_CommandName", offsetof(InputEvent, commandName)},
    };
    // Mono counts field offsets from the start of the object, header included, so the first
    // field's offset serves as the header size. With a 16-byte header, a native offset of 4 must
    // appear as 20. The m_Type row then holds only if type sits at offset 0 of InputEvent.
    const size_t header = mono_field_get_offset(mono_class_get_field_from_name(klass, "m_Type"));
    for (const auto& row : rows)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, row.field);
        ASSERT_NE(nullptr, field) << row.field;
        EXPECT_EQ(header + row.offset, (size_t)mono_field_get_offset(field)) << row.field;
    }
    // The instance size also includes the header. This catches an extra field at the end of the
    // managed class, which the rows above would miss.
    EXPECT_EQ(header + sizeof(InputEvent), (size_t)mono_class_instance_size(klass));
}
