// The interface event on which an animation or a group of tweens plays.
public enum UIPlayTrigger
{
    Click = 0,
    Hover = 1,
    Press = 2,
    PointerEnter = 3,
    PointerLeave = 4,
    PressDown = 5,
    Release = 6,
    Toggle = 7,
    ToggleOn = 8,
    ToggleOff = 9,
    DoubleClick = 10,
    Select = 11,
    Selected = 12,
    Deselected = 13,
}
