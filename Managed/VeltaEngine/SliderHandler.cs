// The slider's event handling: dragging, clicks on the track, and drawing.
namespace VeltaEngine
{
    // What a slider keeps between events: where along its track a drag began and the value then.
    internal sealed class SliderDragState
    {
        public float dragStartPos;
        public float dragStartValue;
        public bool isDragging;

        public SliderDragState() {}
    }

    // The logic of one slider or scroll-bar call: made for the call and dropped after it. The
    // thumb's rectangle is computed once per call.
    internal struct SliderHandler
    {
        private readonly Rect position;
        private readonly float currentValue;
        private readonly float size;
        private readonly float start;
        private readonly float end;
        private readonly GUIStyle slider;
        private readonly GUIStyle thumb;
        private readonly bool horiz;
        private readonly int id;
        private Rect? cachedThumbRect;

        public SliderHandler(Rect position, float currentValue, float size, float start, float end, GUIStyle slider, GUIStyle thumb, bool horiz, int id)
        {
            this.position = position;
            this.currentValue = currentValue;
            this.size = size;
            this.start = start;
            this.end = end;
            this.slider = slider;
            this.thumb = thumb;
            this.horiz = horiz;
            this.id = id;
            cachedThumbRect = null;
        }

        public float Handle()
        {
            if (slider == null || thumb == null)
                return currentValue;
            switch (CurrentEventType())
            {
                case EventType.MouseDown:
                    return OnMouseDown();
                case EventType.MouseDrag:
                    return OnMouseDrag();
                case EventType.MouseUp:
                    return OnMouseUp();
                case EventType.Repaint:
                    return OnRepaint();
            }
            return currentValue;
        }

        private float OnMouseDown()
        {
            if (!position.Contains(CurrentEvent().mousePosition) || IsEmptySlider())
                return currentValue;
            GUI.scrollTroughSide = 0;
            GUIUtility.captureControl = id;
            CurrentEvent().Use();
            if (ThumbSelectionRect().Contains(CurrentEvent().mousePosition))
            {
                StartDraggingWithValue(ClampedCurrentValue());
                return currentValue;
            }
            GUI.changed = true;
            if (SupportsPageMovements())
            {
                DragState().isDragging = false;
                GUI.nextRepeatTime = GUI.RepeatClock() + GUI.kFirstRepeatDelay;
                GUI.scrollTroughSide = CurrentScrollTroughSide();
                return PageMovementValue();
            }
            // A plain slider touched in its track: the thumb jumps under the finger and follows it.
            float value = ValueForCurrentMousePosition();
            StartDraggingWithValue(value);
            return Clamp(value);
        }

        private float OnMouseDrag()
        {
            if (GUIUtility.captureControl != id)
                return currentValue;
            SliderDragState state = DragState();
            if (!state.isDragging)
                return currentValue;
            GUI.changed = true;
            CurrentEvent().Use();
            return Clamp(state.dragStartValue + (MousePosition() - state.dragStartPos) / ValuesPerPixel());
        }

        private float OnMouseUp()
        {
            if (GUIUtility.captureControl == id)
            {
                CurrentEvent().Use();
                GUIUtility.captureControl = 0;
            }
            return currentValue;
        }

        // Draws, then pages a held press in the trough: once on the press, again after the first
        // delay, then once per repaint at the repeat interval until the thumb reaches the finger.
        private float OnRepaint()
        {
            slider.Draw(position, ControlContent.none, id);
            thumb.Draw(ThumbRect(), ControlContent.none, id);
            if (GUIUtility.captureControl != id || !position.Contains(CurrentEvent().mousePosition) || IsEmptySlider())
                return currentValue;
            if (ThumbRect().Contains(CurrentEvent().mousePosition))
            {
                if (GUI.scrollTroughSide != 0)
                    GUIUtility.captureControl = 0;
                return currentValue;
            }
            GUI.InternalRepaintEditorWindow();
            float now = GUI.RepeatClock();
            if (now < GUI.nextRepeatTime || CurrentScrollTroughSide() != GUI.scrollTroughSide)
                return currentValue;
            GUI.nextRepeatTime = now + GUI.kRepeatInterval;
            if (SupportsPageMovements())
            {
                DragState().isDragging = false;
                GUI.changed = true;
                return PageMovementValue();
            }
            return ClampedCurrentValue();
        }

        private EventType CurrentEventType() { return CurrentEvent().GetTypeForControl(id); }

        private int CurrentScrollTroughSide()
        {
            float mouse = horiz ? CurrentEvent().mousePosition.x : CurrentEvent().mousePosition.y;
            float thumbStart = horiz ? ThumbRect().x : ThumbRect().y;
            return mouse < thumbStart ? 1 : -1;
        }

        private bool IsEmptySlider() { return start == end; }

        private bool SupportsPageMovements() { return size != 0 && GUI.usePageScrollbars; }

        private float PageMovementValue()
        {
            float value = currentValue;
            int direction = end >= start ? 1 : -1;
            float step = size * direction * 0.9f;
            if (MousePosition() <= ThumbEndPosition())
                value -= step;
            else
                value += step;
            return Clamp(value);
        }

        private float ThumbEndPosition()
        {
            Rect thumbRect = ThumbRect();
            return horiz ? thumbRect.xMax - position.x : thumbRect.yMax - position.y;
        }

        private Event CurrentEvent() { return Event.current; }

        private float ValueForCurrentMousePosition()
        {
            float thumbLength = horiz ? ThumbRect().width : ThumbRect().height;
            return (MousePosition() - thumbLength * 0.5f) / ValuesPerPixel() + start - size * 0.5f;
        }

        private float Clamp(float value) { return Mathf.Clamp(value, MinValue(), MaxValue()); }

        // At least 12 by 12, so a thin thumb can still be caught with a finger.
        private Rect ThumbSelectionRect()
        {
            Rect rect = ThumbRect();
            const float kMinimum = 12;
            if (rect.width < kMinimum)
            {
                rect.x -= (kMinimum - rect.width) * 0.5f;
                rect.width = kMinimum;
            }
            if (rect.height < kMinimum)
            {
                rect.y -= (kMinimum - rect.height) * 0.5f;
                rect.height = kMinimum;
            }
            return rect;
        }

        private void StartDraggingWithValue(float dragStartValue)
        {
            SliderDragState state = DragState();
            state.dragStartPos = MousePosition();
            state.dragStartValue = dragStartValue;
            state.isDragging = true;
        }

        private SliderDragState DragState() { return (SliderDragState)GUIUtility.GetControlState(typeof(SliderDragState), id); }

        private Rect ThumbRect()
        {
            if (!cachedThumbRect.HasValue)
                cachedThumbRect = horiz ? HorizontalThumbRect() : VerticalThumbRect();
            return cachedThumbRect.Value;
        }

        private Rect VerticalThumbRect()
        {
            float perPixel = ValuesPerPixel();
            EdgeOffsets padding = slider.padding;
            float x = position.x + padding.left;
            float width = position.width - padding.left - padding.right;
            if (start < end)
                return new Rect(x, (ClampedCurrentValue() - start) * perPixel + position.y + padding.top, width, size * perPixel + ThumbSize());
            return new Rect(x, (ClampedCurrentValue() + size - start) * perPixel + position.y + padding.top, width, size * -perPixel + ThumbSize());
        }

        private Rect HorizontalThumbRect()
        {
            float perPixel = ValuesPerPixel();
            EdgeOffsets padding = slider.padding;
            float y = position.y + padding.top;
            float height = position.height - padding.top - padding.bottom;
            if (start < end)
                return new Rect((ClampedCurrentValue() - start) * perPixel + position.x + padding.left, y, size * perPixel + ThumbSize(), height);
            return new Rect((ClampedCurrentValue() + size - start) * perPixel + position.x + padding.left, y, size * -perPixel + ThumbSize(), height);
        }

        private float ClampedCurrentValue() { return Clamp(currentValue); }

        private float MousePosition()
        {
            Vector2 mouse = CurrentEvent().mousePosition;
            return horiz ? mouse.x - position.x : mouse.y - position.y;
        }

        // Negative when the track runs from a larger value to a smaller one.
        private float ValuesPerPixel()
        {
            if (horiz)
                return (position.width - slider.padding.horizontalTotal - ThumbSize()) / (end - start);
            return (position.height - slider.padding.verticalTotal - ThumbSize()) / (end - start);
        }

        private float ThumbSize()
        {
            if (horiz)
                return thumb.fixedWidth != 0 ? thumb.fixedWidth : thumb.padding.horizontalTotal;
            return thumb.fixedHeight != 0 ? thumb.fixedHeight : thumb.padding.verticalTotal;
        }

        private float MaxValue() { return Mathf.Max(start, end) - size; }

        private float MinValue() { return Mathf.Min(start, end); }
    }
}
