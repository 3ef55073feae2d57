// The GUI's groups and scroll views.
using System.Collections.Generic;

namespace VeltaEngine
{
    // Groups and scroll views: containers that move the origin and the clip of the controls
    // called inside them.
    public static partial class GUI
    {
        internal static readonly int beginGroupHint = "BeginGroup".GetHashCode();
        internal static readonly int scrollViewHint = "scrollView".GetHashCode();

        // The open scroll views, innermost on top.
        static readonly Stack<ScrollViewState> s_ScrollViewStates = new Stack<ScrollViewState>();

        // How far one step of the scroll wheel moves the content.
        const float kScrollWheelStep = 20;

        public static void BeginGroup(Rect position) { BeginGroup(position, ControlContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, ControlContent.SharedText(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, ControlContent.SharedImage(image), GUIStyle.none); }
        public static void BeginGroup(Rect position, ControlContent content) { BeginGroup(position, content, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, ControlContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, ControlContent.SharedText(text), style); }
        public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, ControlContent.SharedImage(image), style); }

        // Controls inside take their coordinates from the group's corner and are clipped to it.
        public static void BeginGroup(Rect position, ControlContent content, GUIStyle style)
        {
            GUIUtility.RequireInsideGUI();
            int id = GUIUtility.NextControlID(beginGroupHint, FocusKind.Passive);
            if (content != ControlContent.none || style != GUIStyle.none)
            {
                Event evt = Event.current;
                if (evt.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.Contains(evt.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position);
        }

        public static void EndGroup() { GUIClip.Pop(); }

        // With both bar styles given and no background style, the view draws no background.
        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar, GUIStyle.none);
        }

        // The content's viewRect seen through position, with a bar on each axis the content
        // overflows (or is told to show). The bars ask for their six control IDs on every event,
        // shown or not, so later controls keep their IDs whatever bars are shown.
        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background)
        {
            GUIUtility.RequireInsideGUI();
            int id = GUIUtility.NextControlID(scrollViewHint, FocusKind.Passive);
            ScrollViewState state = (ScrollViewState)GUIUtility.GetControlState(typeof(ScrollViewState), id);
            if (state.apply)
            {
                scrollPosition = state.scrollPosition;
                state.apply = false;
            }
            state.position = position;
            state.scrollPosition = scrollPosition;
            state.visibleRect = new Rect(viewRect.x, viewRect.y, position.width - verticalScrollbar.fixedWidth + verticalScrollbar.margin.left,
                                         position.height - horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top);
            s_ScrollViewStates.Push(state);

            Rect clip = position;
            Event evt = Event.current;
            switch (evt.type)
            {
                case EventType.Layout:
                    RequestScrollbarIDs();
                    RequestScrollbarIDs();
                    break;
                case EventType.Used:
                    break;
                default:
                {
                    bool needH = alwaysShowHorizontal;
                    bool needV = alwaysShowVertical;
                    if (needH || clip.width < viewRect.width)
                    {
                        clip.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                        needH = true;
                    }
                    if (needV || clip.height < viewRect.height)
                    {
                        clip.width -= verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                        needV = true;
                        if (!needH && clip.width < viewRect.width)
                        {
                            clip.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                            needH = true;
                        }
                    }
                    if (evt.type == EventType.Repaint && background != GUIStyle.none)
                        background.Draw(position, position.Contains(evt.mousePosition), false, needH && needV, false);
                    if (needH && horizontalScrollbar != GUIStyle.none)
                        scrollPosition.x = HorizontalScrollbar(new Rect(position.x, position.yMax - horizontalScrollbar.fixedHeight, clip.width, horizontalScrollbar.fixedHeight),
                                                               scrollPosition.x, clip.width, 0, viewRect.width, horizontalScrollbar);
                    else
                    {
                        RequestScrollbarIDs();
                        scrollPosition.x = 0;
                    }
                    if (needV)
                        scrollPosition.y = VerticalScrollbar(new Rect(clip.xMax + verticalScrollbar.margin.left, clip.y, verticalScrollbar.fixedWidth, clip.height),
                                                             scrollPosition.y, clip.height, 0, viewRect.height, verticalScrollbar);
                    else
                    {
                        RequestScrollbarIDs();
                        scrollPosition.y = 0;
                    }
                    break;
                }
            }
            GUIClip.Push(clip, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x), Mathf.Round(-scrollPosition.y - viewRect.y)));
            return scrollPosition;
        }

        // The three IDs one scroll bar takes: its slider and its two arrow buttons.
        static void RequestScrollbarIDs()
        {
            GUIUtility.NextControlID(sliderHint, FocusKind.Passive);
            GUIUtility.NextControlID(repeatButtonHint, FocusKind.Passive);
            GUIUtility.NextControlID(repeatButtonHint, FocusKind.Passive);
        }

        public static void EndScrollView() { EndScrollView(true); }

        // Closes the innermost scroll view. A wheel over it is taken here, so the inner of two
        // nested views, which closes first, takes it.
        public static void EndScrollView(bool handleScrollWheel)
        {
            GUIUtility.RequireInsideGUI();
            if (s_ScrollViewStates.Count == 0)
            {
                Debug.LogError("EndScrollView called with no scroll view open");
                return;
            }
            ScrollViewState state = s_ScrollViewStates.Pop();
            GUIClip.Pop();
            Event evt = Event.current;
            if (handleScrollWheel && evt.type == EventType.ScrollWheel && state.position.Contains(evt.mousePosition))
            {
                Vector2 delta = evt.delta;
                state.scrollPosition.x += delta.x * kScrollWheelStep;
                state.scrollPosition.y += delta.y * kScrollWheelStep;
                state.apply = true;
                evt.Use();
            }
        }

        // A pass that ended inside a scroll view (ExitGUI, a script exception) never closed it.
        internal static void ForgetOpenScrollViews() { s_ScrollViewStates.Clear(); }

        internal static ScrollViewState GetTopScrollView() { return s_ScrollViewStates.Count > 0 ? s_ScrollViewStates.Peek() : null; }

        // Scrolls the innermost open scroll view so that the rectangle shows; nothing without one.
        public static void ScrollTo(Rect position)
        {
            ScrollViewState top = GetTopScrollView();
            if (top != null)
                top.ScrollTo(GUIClip.Unclip(position));
        }
    }
}
