// The GUI's sliders and scroll bars.
using System;
using System.Collections.Generic;

namespace VeltaEngine
{
    // Sliders and scroll bars. A scroll bar is a slider whose thumb shows the visible size, with an
    // arrow button at each end that steps the value while held.
    public static partial class GUI
    {
        internal static readonly int sliderHint = "Slider".GetHashCode();

        internal static float scrollStepSize = 10;
        // The scroll bar whose arrow button is held.
        internal static int scrollControlID;
        // The side of the thumb on which a held page-scrolling press began (1 before, -1 after).
        internal static int scrollTroughSide;
        // When a held slider trough or arrow fires next, on the repeat clock.
        internal static float nextRepeatTime;

        internal const float kFirstRepeatDelay = 0.25f;
        internal const float kRepeatInterval = 0.03f;

        // Held controls repeat on the engine's monotonic real time: a change of the wall clock
        // must neither stall nor burst them.
        internal static float RepeatClock() { return Time.realtimeSinceStartup; }

        // The skin style a named scroll bar finds its thumb and buttons by (its name plus a fixed
        // suffix): a missing one warns and gives the skin's error style. Without any skin every
        // part is the style that stands for no style.
        internal static Func<string, GUIStyle> findSkinStyle = name =>
        {
            GUISkin skin = GUI.skin;
            return skin != null ? skin.GetStyle(name) : GUIStyle.none;
        };

        const string kThumbSuffix = "thumb";
        const string kLeftButtonSuffix = "leftbutton";
        const string kRightButtonSuffix = "rightbutton";
        const string kUpButtonSuffix = "upbutton";
        const string kDownButtonSuffix = "downbutton";

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb)
        {
            return Slider(position, value, 0, leftValue, rightValue, slider, thumb, true, GUIUtility.NextControlID(sliderHint, FocusKind.Native, position));
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb)
        {
            return Slider(position, value, 0, topValue, bottomValue, slider, thumb, false, GUIUtility.NextControlID(sliderHint, FocusKind.Native, position));
        }

        public static float Slider(Rect position, float value, float size, float start, float end, GUIStyle slider, GUIStyle thumb, bool horiz, int id)
        {
            GUIUtility.RequireInsideGUI();
            return new SliderHandler(position, value, size, start, end, slider, thumb, horiz, id).Handle();
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle style)
        {
            string name = style.name;
            return Scroller(position, value, size, leftValue, rightValue, style, findSkinStyle(name + kThumbSuffix), findSkinStyle(name + kLeftButtonSuffix),
                            findSkinStyle(name + kRightButtonSuffix), true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle style)
        {
            string name = style.name;
            return Scroller(position, value, size, topValue, bottomValue, style, findSkinStyle(name + kThumbSuffix), findSkinStyle(name + kUpButtonSuffix),
                            findSkinStyle(name + kDownButtonSuffix), false);
        }

        // A slider between two arrow buttons that step the value by scrollStepSize.
        public static float Scroller(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb, GUIStyle leftButton,
                                     GUIStyle rightButton, bool horiz)
        {
            GUIUtility.RequireInsideGUI();
            int id = GUIUtility.NextControlID(sliderHint, FocusKind.Passive, position);
            Rect track, minButton, maxButton;
            if (horiz)
            {
                track = new Rect(position.x + leftButton.fixedWidth, position.y, position.width - leftButton.fixedWidth - rightButton.fixedWidth, position.height);
                minButton = new Rect(position.x, position.y, leftButton.fixedWidth, position.height);
                maxButton = new Rect(position.xMax - rightButton.fixedWidth, position.y, rightButton.fixedWidth, position.height);
            }
            else
            {
                track = new Rect(position.x, position.y + leftButton.fixedHeight, position.width, position.height - leftButton.fixedHeight - rightButton.fixedHeight);
                minButton = new Rect(position.x, position.y, position.width, leftButton.fixedHeight);
                maxButton = new Rect(position.x, position.yMax - rightButton.fixedHeight, position.width, rightButton.fixedHeight);
            }
            value = Slider(track, value, size, leftValue, rightValue, slider, thumb, horiz, id);
            Event evt = Event.current;
            bool wasMouseUp = evt.type == EventType.MouseUp;
            float direction = leftValue < rightValue ? 1 : -1;
            if (ScrollerRepeatButton(id, minButton, leftButton))
                value -= scrollStepSize * direction;
            if (ScrollerRepeatButton(id, maxButton, rightButton))
                value += scrollStepSize * direction;
            if (wasMouseUp && evt.type == EventType.Used)
                scrollControlID = 0;
            if (leftValue < rightValue)
                return Mathf.Clamp(value, leftValue, rightValue - size);
            return Mathf.Clamp(value, rightValue, leftValue - size);
        }

        // True at the first repaint of a press, again after the first delay, then at the repeat
        // interval while the finger stays on the button.
        internal static bool ScrollerRepeatButton(int scrollerID, Rect rect, GUIStyle style)
        {
            bool result = false;
            if (RepeatButtonImpl(rect, ControlContent.none, style, FocusKind.Passive))
            {
                bool first = scrollControlID != scrollerID;
                scrollControlID = scrollerID;
                float now = RepeatClock();
                if (first)
                {
                    result = true;
                    nextRepeatTime = now + kFirstRepeatDelay;
                }
                else if (now >= nextRepeatTime)
                {
                    result = true;
                    nextRepeatTime = now + kRepeatInterval;
                }
                if (result)
                    changed = true;
                if (Event.current.type == EventType.Repaint)
                    InternalRepaintEditorWindow();
            }
            return result;
        }
    }
}
