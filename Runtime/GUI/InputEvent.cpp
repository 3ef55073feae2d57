// The input event's copies and its command name.
#include "Runtime/GUI/InputEvent.h"
#include <cstdlib>
#include <cstring>

// Copies and resets events so that no two share a command name. Assignment, and through it copying
// and Init, replaces the name by way of SetCommandName, which frees the old one.
InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    mousePositionX = other.mousePositionX;
    mousePositionY = other.mousePositionY;
    deltaX = other.deltaX;
    deltaY = other.deltaY;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    SetCommandName(other.commandName);
    return *this;
}

InputEvent::~InputEvent() { std::free(commandName); }

// Assigns from a temporary default event, whose null name makes the old one be freed.
void InputEvent::Init() { *this = InputEvent(); }

void InputEvent::SetCommandName(const char* name)
{
    // Duplicates before freeing, so name may point into the event's current command name.
    char* copy = name != nullptr ? strdup(name) : nullptr;
    std::free(commandName);
    commandName = copy;
}
