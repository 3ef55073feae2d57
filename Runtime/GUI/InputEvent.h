#pragma once
// The GUI input event.
#include <cstddef>
#include <cstdint>

// One GUI input event, the record the managed Event copies field by field (same order; the
// command name is pointer-sized). A reset event has type kIgnore and every other field 0. The
// event owns its command name: a copy duplicates it and the event frees it.
struct InputEvent
{
    enum Type : int32_t
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11,
        kUsed = 12
    };

    int32_t type = kIgnore;
    float mousePositionX = 0, mousePositionY = 0;
    float deltaX = 0, deltaY = 0;
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    char* commandName = nullptr;

    InputEvent() = default;
    InputEvent(const InputEvent& other) { *this = other; }
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Back to a reset event, freeing the command name.
    void Init();
    // Replaces the command name with a copy of name (none for null).
    void SetCommandName(const char* name);
};
static_assert(offsetof(InputEvent, commandName) == 40, "InputEvent is laid out as the managed Event");
