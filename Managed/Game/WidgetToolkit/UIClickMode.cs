// Whether a pointer's release clicks: never, whenever it ends over the pressed object, or only
// while the pointer has not moved farther than the click distance since the press.
public enum UIClickMode
{
    None = 0,
    Always = 1,
    WithinDistance = 2,
}
