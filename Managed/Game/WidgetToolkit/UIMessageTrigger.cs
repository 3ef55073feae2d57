// The interface event on which a message is sent or a sound played.
public enum UIMessageTrigger
{
    Click = 0,
    PointerEnter = 1,
    PointerLeave = 2,
    Press = 3,
    Release = 4,
    DoubleClick = 5,
}
