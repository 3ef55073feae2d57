// When a scroll panel shows its bars: always, while its content is larger than the window, or
// only while it is being dragged and larger.
public enum UIScrollBarVisibility
{
    Always = 0,
    OnlyIfNeeded = 1,
    WhenDragging = 2,
}
