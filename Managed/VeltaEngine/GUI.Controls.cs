// The GUI's texture draws, repeat buttons, toggles, toolbars and selection grids.
using System;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // How DrawTexture fits an image whose aspect differs from the rectangle's.
    public enum ScaleMode
    {
        StretchToFill = 0,
        ScaleAndCrop = 1,
        ScaleToFit = 2,
    }

    // Repeat buttons, toggles, toolbars, selection grids and texture drawing.
    public static partial class GUI
    {
        static readonly int repeatButtonHint = "RepeatButton".GetHashCode();
        static readonly int toggleHint = "Toggle".GetHashCode();
        static readonly int buttonGridHint = "ButtonGrid".GetHashCode();

        // Toolbar buttons take their first, middle and last look from the skin styles named
        // after the toolbar's style with these endings ("buttonleft", "buttonmid", "buttonright").
        const string kFirstSuffix = "left";
        const string kMidSuffix = "mid";
        const string kLastSuffix = "right";

        // Grid elements farther than this (squared pixels) from the pointer are never nearest.
        const float kNearestLimit = 10000000f;

        // ---- Repeat buttons

        public static bool RepeatButton(Rect position, string text, GUIStyle style) { return RepeatButtonImpl(position, ControlContent.SharedText(text), style, FocusKind.Native); }
        public static bool RepeatButton(Rect position, Texture image, GUIStyle style) { return RepeatButtonImpl(position, ControlContent.SharedImage(image), style, FocusKind.Native); }
        public static bool RepeatButton(Rect position, ControlContent content, GUIStyle style) { return RepeatButtonImpl(position, content, style, FocusKind.Native); }

        // True on every repaint while the press that began inside stays inside; no timer.
        static bool RepeatButtonImpl(Rect position, ControlContent content, GUIStyle style, FocusKind focus)
        {
            GUIUtility.RequireInsideGUI();
            int id = GUIUtility.NextControlID(repeatButtonHint, focus, position);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    CaptureOnPressInside(position, id, evt);
                    return false;
                case EventType.MouseUp:
                    return EndCaptureOnRelease(position, id, evt);
                case EventType.Repaint:
                    style.Draw(position, content, id);
                    return id == GUIUtility.captureControl && position.Contains(evt.mousePosition);
            }
            return false;
        }

        // ---- Toggles

        public static bool Toggle(Rect position, bool value, string text, GUIStyle style) { return Toggle(position, value, ControlContent.SharedText(text), style); }
        public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style) { return Toggle(position, value, ControlContent.SharedImage(image), style); }

        public static bool Toggle(Rect position, bool value, ControlContent content, GUIStyle style)
        {
            GUIUtility.RequireInsideGUI();
            return ToggleImpl(position, GUIUtility.NextControlID(toggleHint, FocusKind.Native, position), value, content, style);
        }

        // The inverse of value, once, for a release inside of a press that began inside.
        internal static bool ToggleImpl(Rect position, int id, bool value, ControlContent content, GUIStyle style)
        {
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    CaptureOnPressInside(position, id, evt);
                    break;
                case EventType.MouseUp:
                    if (EndCaptureOnRelease(position, id, evt))
                    {
                        s_Changed = true;
                        return !value;
                    }
                    break;
                case EventType.MouseDrag:
                    if (GUIUtility.captureControl == id)
                        evt.Use();
                    break;
                case EventType.Repaint:
                    style.Draw(position, content, id, value);
                    break;
            }
            return value;
        }

        // ---- Toolbars and selection grids

        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style) { return Toolbar(position, selected, ControlContent.FromStrings(texts), style); }
        public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style) { return Toolbar(position, selected, ControlContent.FromImages(images), style); }

        public static int Toolbar(Rect position, int selected, ControlContent[] contents, GUIStyle style)
        {
            GUIStyle first, mid, last;
            FindGridStyles(ref style, out first, out mid, out last, kFirstSuffix, kMidSuffix, kLastSuffix);
            return ButtonGridImpl(position, selected, contents, contents.Length, style, first, mid, last);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, ControlContent.FromStrings(texts), xCount, style);
        }

        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, ControlContent.FromImages(images), xCount, style);
        }

        public static int SelectionGrid(Rect position, int selected, ControlContent[] contents, int xCount, GUIStyle style)
        {
            if (style == null)
                style = SkinButton;
            return ButtonGridImpl(position, selected, contents, xCount, style, style, style, style);
        }

        // The looks of a row's first, middle and last element; without a style of its own a
        // position takes the middle one, which falls back to the style itself.
        internal static void FindGridStyles(ref GUIStyle style, out GUIStyle first, out GUIStyle mid, out GUIStyle last, string firstSuffix,
                                            string midSuffix, string lastSuffix)
        {
            if (style == null)
                style = SkinButton;
            string name = style.name;
            mid = SkinStyleNamed(name + midSuffix) ?? style;
            first = SkinStyleNamed(name + firstSuffix) ?? mid;
            last = SkinStyleNamed(name + lastSuffix) ?? mid;
        }

        // The horizontal space the margins leave between the elements of a row.
        internal static int GridTotalHorizSpacing(int xCount, GUIStyle style, GUIStyle first, GUIStyle mid, GUIStyle last)
        {
            if (xCount < 2)
                return 0;
            if (xCount == 2)
                return Math.Max(first.margin.right, last.margin.left);
            int between = Math.Max(mid.margin.left, mid.margin.right);
            return Math.Max(first.margin.right, mid.margin.left) + Math.Max(mid.margin.right, last.margin.left) + between * (xCount - 3);
        }

        internal static Rect[] GridMouseRects(Rect area, int count, int xCount, float elemWidth, float elemHeight, GUIStyle style, GUIStyle first,
                                              GUIStyle mid, GUIStyle last, bool addBorders)
        {
            Rect[] rects = new Rect[count];
            float x = area.x, y = area.y;
            int column = 0;
            GUIStyle spacing = count == 1 ? style : first;
            int rowGap = Math.Max(style.margin.top, style.margin.bottom);
            for (int i = 0; i < count; i++)
            {
                Rect rect = new Rect(x, y, elemWidth, elemHeight);
                if (addBorders)
                    rect = spacing.margin.Grow(rect);
                float left = (float)Math.Round(rect.x);
                rect = new Rect(left, rect.y, (float)Math.Round(rect.x + rect.width) - left, rect.height);
                rects[i] = rect;
                GUIStyle next = i + 1 == count - 1 ? last : mid;
                x += elemWidth + Math.Max(spacing.margin.right, next.margin.left);
                if (++column >= xCount)
                {
                    column = 0;
                    x = area.x;
                    y += elemHeight + rowGap;
                }
            }
            return rects;
        }

        // The element under the pointer; else, when asked, the nearest one within the limit.
        internal static int GridMouseSelection(Rect[] rects, Vector2 mouse, bool findNearest)
        {
            for (int i = 0; i < rects.Length; i++)
                if (rects[i].Contains(mouse))
                    return i;
            if (!findNearest)
                return -1;
            int nearest = -1;
            float best = kNearestLimit;
            for (int i = 0; i < rects.Length; i++)
            {
                Rect r = rects[i];
                float cx = Math.Min(Math.Max(mouse.x, r.xMin), r.xMax);
                float cy = Math.Min(Math.Max(mouse.y, r.yMin), r.yMax);
                float dx = mouse.x - cx, dy = mouse.y - cy;
                float distance = dx * dx + dy * dy;
                if (distance < best)
                {
                    best = distance;
                    nearest = i;
                }
            }
            return nearest;
        }

        internal static int ButtonGridImpl(Rect position, int selected, ControlContent[] contents, int xCount, GUIStyle style, GUIStyle first,
                                           GUIStyle mid, GUIStyle last)
        {
            GUIUtility.RequireInsideGUI();
            int count = contents.Length;
            if (count == 0)
                return selected;
            int id = GUIUtility.NextControlID(buttonGridHint, FocusKind.Native, position);
            // A grid without columns has no element size; it keeps its selection.
            if (xCount < 1)
            {
                Debug.LogError("A selection grid needs an xCount of 1 or more (got " + xCount + ")");
                return selected;
            }
            int rows = (count + xCount - 1) / xCount;
            int rowGap = Math.Max(style.margin.top, style.margin.bottom);
            float elemWidth = (position.width - GridTotalHorizSpacing(xCount, style, first, mid, last)) / xCount;
            float elemHeight = (position.height - rowGap * (rows - 1)) / rows;
            if (style.fixedWidth != 0)
                elemWidth = style.fixedWidth;
            if (style.fixedHeight != 0)
                elemHeight = style.fixedHeight;

            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(evt.mousePosition) &&
                        GridMouseSelection(GridMouseRects(position, count, xCount, elemWidth, elemHeight, style, first, mid, last, false), evt.mousePosition, true) != -1)
                    {
                        GUIUtility.captureControl = id;
                        evt.Use();
                    }
                    return selected;
                case EventType.MouseDrag:
                    if (GUIUtility.captureControl == id)
                        evt.Use();
                    return selected;
                case EventType.MouseUp:
                    if (GUIUtility.captureControl != id)
                        return selected;
                    GUIUtility.captureControl = 0;
                    evt.Use();
                    s_Changed = true;
                    return GridMouseSelection(GridMouseRects(position, count, xCount, elemWidth, elemHeight, style, first, mid, last, false), evt.mousePosition, true);
                case EventType.Repaint:
                    DrawButtonGrid(position, id, selected, contents, xCount, elemWidth, elemHeight, style, first, mid, last);
                    return selected;
            }
            return selected;
        }

        static void DrawButtonGrid(Rect position, int id, int selected, ControlContent[] contents, int xCount, float elemWidth, float elemHeight,
                                   GUIStyle style, GUIStyle first, GUIStyle mid, GUIStyle last)
        {
            int count = contents.Length;
            bool inside = position.Contains(Event.current.mousePosition);
            GUIClip.Push(position);
            try
            {
                Rect[] rects = GridMouseRects(new Rect(0, 0, position.width, position.height), count, xCount, elemWidth, elemHeight, style, first,
                                              mid, last, false);
                int capture = GUIUtility.captureControl;
                bool holding = capture == id;
                int hovered = GridMouseSelection(rects, Event.current.mousePosition, holding);
                if (inside)
                    GUIUtility.mouseUsed = true;
                bool mayHover = (GUIClip.enabled || holding) && (holding || capture == 0);
                for (int i = 0; i < count; i++)
                {
                    if (i == selected)
                        continue;
                    ElementStyle(i, count, style, first, mid, last).Draw(rects[i], contents[i], i == hovered && mayHover, holding && s_Enabled, false, false);
                }
                if (selected >= 0 && selected < count)
                {
                    bool hover = selected == hovered && mayHover;
                    bool active = holding || (selected == hovered && capture == 0);
                    ElementStyle(selected, count, style, first, mid, last).Draw(rects[selected], contents[selected], hover, active, true, false);
                }
            }
            finally
            {
                GUIClip.Pop();
            }
        }

        static GUIStyle ElementStyle(int index, int count, GUIStyle style, GUIStyle first, GUIStyle mid, GUIStyle last)
        {
            if (count == 1)
                return style;
            if (index == 0)
                return first;
            return index == count - 1 ? last : mid;
        }

        // ---- Textures

        public static void DrawTexture(Rect position, Texture image) { DrawTexture(position, image, ScaleMode.StretchToFill, true, 0); }
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode) { DrawTexture(position, image, scaleMode, true, 0); }
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend) { DrawTexture(position, image, scaleMode, alphaBlend, 0); }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
        {
            GUIUtility.RequireInsideGUI();
            if (Event.current.type != EventType.Repaint)
                return;
            InternalDrawTextureArguments arguments;
            if (FitTexture(position, image, scaleMode, alphaBlend, imageAspect, out arguments))
                Graphics.DrawTexture(ref arguments);
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords) { DrawTextureWithTexCoords(position, image, texCoords, true); }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords, bool alphaBlend)
        {
            GUIUtility.RequireInsideGUI();
            if (Event.current.type != EventType.Repaint)
                return;
            InternalDrawTextureArguments arguments = TextureArguments(position, image, texCoords, alphaBlend);
            Graphics.DrawTexture(ref arguments);
        }

        // The draw that fits the image into position by the mode; false for an unknown mode.
        internal static bool FitTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend, float imageAspect,
                                        out InternalDrawTextureArguments arguments)
        {
            if (imageAspect == 0)
                imageAspect = (float)image.width / image.height;
            float destAspect = position.width / position.height;
            Rect screen = position;
            Rect source = new Rect(0, 0, 1, 1);
            switch (scaleMode)
            {
                case ScaleMode.StretchToFill:
                    break;
                case ScaleMode.ScaleAndCrop:
                    if (destAspect > imageAspect)
                    {
                        float s = imageAspect / destAspect;
                        source = new Rect(0, (1 - s) * 0.5f, 1, s);
                    }
                    else
                    {
                        float s = destAspect / imageAspect;
                        source = new Rect((1 - s) * 0.5f, 0, s, 1);
                    }
                    break;
                case ScaleMode.ScaleToFit:
                    if (destAspect > imageAspect)
                    {
                        float s = imageAspect / destAspect;
                        screen = new Rect(position.x + position.width * (1 - s) * 0.5f, position.y, s * position.width, position.height);
                    }
                    else
                    {
                        float s = destAspect / imageAspect;
                        screen = new Rect(position.x, position.y + position.height * (1 - s) * 0.5f, position.width, s * position.height);
                    }
                    break;
                default:
                    arguments = new InternalDrawTextureArguments();
                    return false;
            }
            arguments = TextureArguments(screen, image, source, alphaBlend);
            return true;
        }

        static InternalDrawTextureArguments TextureArguments(Rect screen, Texture image, Rect source, bool alphaBlend)
        {
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.screenRect = screen;
            arguments.texture = image;
            arguments.sourceRect = source;
            arguments.color = s_Color;
            arguments.mat = alphaBlend ? blendMaterial : blitMaterial;
            return arguments;
        }

        // The built-in materials of texture drawing, clipped to the GUI clip: blending and copying.
        internal static extern Material blendMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal static extern Material blitMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
