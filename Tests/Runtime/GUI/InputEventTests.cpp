// The GUI input event owns its command name.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/GUI/InputEvent.h"

namespace
{
// Checks that Init brings an event back to its default-constructed state and that copies and
// assignments get their own command name.
TEST(InputEventTest, InitResetsEveryField)
{
    InputEvent e;
    e.type = InputEvent::kKeyDown;
    e.mousePositionX = 3;
    e.mousePositionY = 4;
    e.deltaX = 5;
    e.deltaY = 6;
    e.button = 1;
    e.modifiers = 1;
    e.pressure = 1;
    e.clickCount = 2;
    e.character = 'a';
    e.keyCode = 97;
    e.SetCommandName("Copy");
    e.Init();
    InputEvent reset;
    EXPECT_EQ(InputEvent::kIgnore, e.type);
    EXPECT_EQ(nullptr, e.commandName);
    // Compares the raw bytes in front of commandName, so it covers the fields declared before that
    // pointer; the pointer has its own check above.
    EXPECT_EQ(0, std::memcmp(&reset, &e, offsetof(InputEvent, commandName)));
}

TEST(InputEventTest, CopyDuplicatesTheCommandName)
{
    InputEvent source;
    source.type = InputEvent::kMouseUp;
    source.clickCount = 3;
    source.SetCommandName("Paste");
    InputEvent copy(source);
    ASSERT_NE(nullptr, copy.commandName);
    EXPECT_NE(source.commandName, copy.commandName);
    EXPECT_STREQ("Paste", copy.commandName);
    EXPECT_EQ(3, copy.clickCount);

    InputEvent none;
    // Assigning an event without a name must clear the old "Paste" too.
    copy = none;
    EXPECT_EQ(nullptr, copy.commandName);
    EXPECT_EQ(InputEvent::kIgnore, copy.type);
    copy = source;
    // Self-assignment must not release the name before duplicating it.
    copy = copy;
    EXPECT_STREQ("Paste", copy.commandName);
    source.Init();
    EXPECT_STREQ("Paste", copy.commandName) << "the copy keeps its own name";
}
}
