// The state a GUI scroll view keeps between passes.
namespace VeltaEngine
{
    // What one scroll view keeps between passes, under its control ID.
    internal sealed class ScrollViewState
    {
        // The outer rectangle of the last BeginScrollView.
        public Rect position;
        // The content area taken as visible, in content coordinates before scrolling.
        public Rect visibleRect;
        public Vector2 scrollPosition;
        // scrollPosition was changed here and replaces the caller's at the next BeginScrollView.
        public bool apply;
        public bool hasScrollTo;
        public Rect scrollToRect;

        public ScrollViewState() {}

        // Scrolls just far enough for the rectangle to show. Each axis first brings the far edge
        // into view and then, against the view as moved, the near edge, so a rectangle larger than
        // the view keeps its left and top edges in view.
        public void ScrollTo(Rect position)
        {
            scrollToRect = position;
            Vector2 scroll = scrollPosition;
            float left = visibleRect.x + scroll.x;
            if (position.xMax > left + visibleRect.width)
                scroll.x += position.xMax - (left + visibleRect.width);
            left = visibleRect.x + scroll.x;
            if (position.xMin < left)
                scroll.x -= left - position.xMin;
            float top = visibleRect.y + scroll.y;
            if (position.yMax > top + visibleRect.height)
                scroll.y += position.yMax - (top + visibleRect.height);
            top = visibleRect.y + scroll.y;
            if (position.yMin < top)
                scroll.y -= top - position.yMin;
            scrollPosition = scroll;
            apply = true;
            hasScrollTo = false;
        }
    }
}
