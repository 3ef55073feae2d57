// Binding tests of Event: key descriptions, Use and text.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class EventTests
    {
        public static void KeyDescriptionsBecomeKeyDownEvents()
        {
            Event shifted = Event.CreateKeyEvent("#a");
            Check.Equal(EventType.KeyDown, shifted.type, "a key-down event");
            Check.Equal('\0', shifted.character, "a modifier clears the character");
            Check.Equal((KeyCode)'a', shifted.keyCode, "key code a");
            Check.Equal(EventModifiers.Shift, shifted.modifiers, "shift");
            Check.True(shifted.hasShift, "hasShift");

            Event plain = Event.CreateKeyEvent("a");
            Check.Equal('a', plain.character, "character a");
            Check.Equal(KeyCode.A, plain.keyCode, "key code a");
            Check.Equal(EventModifiers.None, plain.modifiers, "no modifiers");

            Event up = Event.CreateKeyEvent("^&UP");
            Check.Equal(KeyCode.UpArrow, up.keyCode, "an uppercase table name finds its row");
            Check.Equal(EventModifiers.Control | EventModifiers.Alt | EventModifiers.FunctionKey, up.modifiers, "prefixes and the function bit");
            Check.Equal('\0', up.character, "arrows have no character");

            Event enter = Event.CreateKeyEvent("[enter]");
            Check.Equal(KeyCode.KeypadEnter, enter.keyCode, "keypad enter");
            Check.Equal('\n', enter.character, "a line feed");
            Check.Equal(KeyCode.PageUp, Event.CreateKeyEvent("pgup").keyCode, "pgup");
            Check.Equal(KeyCode.PageUp, Event.CreateKeyEvent("page up").keyCode, "page up");
            Check.Equal(KeyCode.F15, Event.CreateKeyEvent("F15").keyCode, "f15");
            Check.Equal(' ', Event.CreateKeyEvent("space").character, "space");

            Check.Equal(KeyCode.LeftShift, Event.CreateKeyEvent("leftshift").keyCode, "a key-code member, any case");
            Check.Equal(KeyCode.None, Event.CreateKeyEvent("").keyCode, "an empty description");
            Check.Equal(EventType.KeyDown, Event.CreateKeyEvent(null).type, "a null description");
            Check.Throws<ArgumentException>(() => Event.CreateKeyEvent("nosuchkey"), "an unknown name");
        }

        public static void UseEqualsAndText()
        {
            Event key = Event.CreateKeyEvent("x");
            Check.True(key.isKeyEvent, "a key event");
            Check.True(!key.isMouseEvent, "not a mouse event");
            Check.True(key.Equals(Event.CreateKeyEvent("x")), "same key and modifiers");
            Check.True(!key.Equals(Event.CreateKeyEvent("#x")), "other modifiers");
            Check.True(!key.Equals(Event.CreateKeyEvent("y")), "another key");
            Check.True(!key.Equals("x"), "not an event");
            Check.True(!key.Equals(null), "null");
            Check.Equal('x' * 37, key.GetHashCode(), "key code times 37");
            Check.Equal("Event:KeyDown   Character:120   Modifiers:None   KeyCode:X", key.ToString(), "text with a character");
            Check.Equal("Event:KeyDown   Character:\\0   Modifiers:Shift   KeyCode:X", Event.CreateKeyEvent("#x").ToString(), "text without");

            key.Use();
            Check.Equal(EventType.Used, key.type, "used");
            Check.True(!key.isKeyEvent, "no longer a key event");
            Check.Equal("Used", key.ToString(), "the type's name");
            Check.Equal(1 * 37, key.GetHashCode(), "other events hash 1");
            Check.True(!key.Equals(Event.CreateKeyEvent("x")), "other types");

            Event blank = new Event();
            Check.Equal(EventType.MouseDown, blank.type, "a new event has type 0");
            Check.True(blank.isMouseEvent, "a mouse event");
            Check.True(blank.Equals(new Event()), "same position");
            blank.type = EventType.Repaint;
            Check.Equal(EventType.Repaint, blank.unfilteredType, "unfiltered type");
            Check.Equal(EventType.Repaint, blank.GetTypeForControl(3), "type for a control");
            Event.current = blank;
            Check.True(Event.current == blank, "current");
            Event.current = null;
        }
    }
}
