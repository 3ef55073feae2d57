// Stateless helpers of the toolkit: pushing rectangles back into an area, pixel and
// texture-coordinate rectangles of atlas textures, the frame-rate independent springs, colour
// packing, angle wrapping and half-pixel corrections.
//
// The springs step once per elapsed millisecond (the frame time rounded, halves to even), so a
// glide looks the same at any frame rate: per step a value moves strength / 1000 of the
// remaining distance and a velocity decays by the same fraction.
using VeltaEngine;

public static class UIGeometryMath
{
    // Platforms whose texel centres sit half a pixel off the pixel grid.
    const int kDesktopPlayerPlatform = 2;
    const int kDesktopWebPlatform = 5;
    const int kDesktopEditorPlatform = 7;

    const float kByteToUnit = 1f / 255f;
    // A velocity step covers this many seconds' worth of travel.
    const float kDampenStepScale = 0.06f;

    // The offset that moves the rectangle back inside the area; a rectangle larger than the area
    // keeps covering it, as the area is first widened by the difference on both sides.
    public static Vector2 ConstrainRect(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea)
    {
        Vector2 offset = Vector2.zero;
        offset.x = ConstrainAxis(minRect.x, maxRect.x, minArea.x, maxArea.x);
        offset.y = ConstrainAxis(minRect.y, maxRect.y, minArea.y, maxArea.y);
        return offset;
    }

    static float ConstrainAxis(float minRect, float maxRect, float minArea, float maxArea)
    {
        float rectExtent = maxRect - minRect;
        float areaExtent = maxArea - minArea;
        if (areaExtent < rectExtent)
        {
            float difference = rectExtent - areaExtent;
            minArea -= difference;
            maxArea += difference;
        }
        float offset = 0f;
        if (minRect < minArea)
            offset = minArea - minRect;
        if (maxRect > maxArea)
            offset -= maxRect - maxArea;
        return offset;
    }

    // Pixel rectangles count y down from the top edge, texture coordinates up from the bottom.
    public static Rect ConvertToTexCoords(Rect rect, int width, int height)
    {
        Rect result = rect;
        if (width != 0 && height != 0)
        {
            result.xMin = rect.xMin / width;
            result.xMax = rect.xMax / width;
            result.yMin = 1f - rect.yMax / height;
            result.yMax = 1f - rect.yMin / height;
        }
        return result;
    }

    public static Rect ConvertToPixels(Rect rect, int width, int height, bool round)
    {
        Rect result = rect;
        if (round)
        {
            result.xMin = Mathf.RoundToInt(rect.xMin * width);
            result.xMax = Mathf.RoundToInt(rect.xMax * width);
            result.yMin = Mathf.RoundToInt((1f - rect.yMax) * height);
            result.yMax = Mathf.RoundToInt((1f - rect.yMin) * height);
        }
        else
        {
            result.xMin = rect.xMin * width;
            result.xMax = rect.xMax * width;
            result.yMin = (1f - rect.yMax) * height;
            result.yMax = (1f - rect.yMin) * height;
        }
        return result;
    }

    public static Rect MakePixelPerfect(Rect rect)
    {
        rect.xMin = Mathf.RoundToInt(rect.xMin);
        rect.yMin = Mathf.RoundToInt(rect.yMin);
        rect.xMax = Mathf.RoundToInt(rect.xMax);
        rect.yMax = Mathf.RoundToInt(rect.yMax);
        return rect;
    }

    public static Rect MakePixelPerfect(Rect rect, int width, int height)
    {
        rect = ConvertToPixels(rect, width, height, true);
        rect.xMin = Mathf.RoundToInt(rect.xMin);
        rect.yMin = Mathf.RoundToInt(rect.yMin);
        rect.xMax = Mathf.RoundToInt(rect.xMax);
        rect.yMax = Mathf.RoundToInt(rect.yMax);
        return ConvertToTexCoords(rect, width, height);
    }

    static int Milliseconds(float deltaTime) { return Mathf.RoundToInt(deltaTime * 1000f); }

    // The fraction of the distance covered in deltaTime: 1 - (1 - strength / 1000)^ms.
    public static float SpringLerp(float strength, float deltaTime)
    {
        int steps = Milliseconds(deltaTime);
        float step = strength * 0.001f;
        float factor = 0f;
        for (int i = 0; i < steps; ++i)
            factor = Mathf.Lerp(factor, 1f, step);
        return factor;
    }

    public static float SpringLerp(float from, float to, float strength, float deltaTime)
    {
        int steps = Milliseconds(deltaTime);
        float step = strength * 0.001f;
        for (int i = 0; i < steps; ++i)
            from = Mathf.Lerp(from, to, step);
        return from;
    }

    public static Vector2 SpringLerp(Vector2 from, Vector2 to, float strength, float deltaTime)
    {
        return Vector2.Lerp(from, to, SpringLerp(strength, deltaTime));
    }

    public static Vector3 SpringLerp(Vector3 from, Vector3 to, float strength, float deltaTime)
    {
        return Vector3.Lerp(from, to, SpringLerp(strength, deltaTime));
    }

    public static Quaternion SpringLerp(Quaternion from, Quaternion to, float strength, float deltaTime)
    {
        return Quaternion.Slerp(from, to, SpringLerp(strength, deltaTime));
    }

    // The distance a coasting velocity covers in deltaTime; the decayed velocity is written back.
    public static Vector3 SpringDampen(ref Vector3 velocity, float strength, float deltaTime)
    {
        int steps = Milliseconds(deltaTime);
        float decay = 1f - strength * 0.001f;
        Vector3 offset = Vector3.zero;
        for (int i = 0; i < steps; ++i)
        {
            offset += velocity * kDampenStepScale;
            velocity *= decay;
        }
        return offset;
    }

    public static Vector2 SpringStep(ref Vector2 velocity, float strength, float deltaTime)
    {
        int steps = Milliseconds(deltaTime);
        float decay = 1f - strength * 0.001f;
        Vector2 offset = Vector2.zero;
        for (int i = 0; i < steps; ++i)
        {
            offset += velocity * kDampenStepScale;
            velocity *= decay;
        }
        return offset;
    }

    public static float WrapAngle(float angle)
    {
        while (angle > 180f)
            angle -= 360f;
        while (angle < -180f)
            angle += 360f;
        return angle;
    }

    // Characters that are no hexadecimal digit count as the largest digit.
    public static int HexDigitValue(char ch)
    {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return 10 + ch - 'a';
        if (ch >= 'A' && ch <= 'F')
            return 10 + ch - 'A';
        return 15;
    }

    // Red in the top byte, alpha in the low byte.
    public static int ColorToInt(Color color)
    {
        int value = 0;
        value |= Mathf.RoundToInt(color.r * 255f) << 24;
        value |= Mathf.RoundToInt(color.g * 255f) << 16;
        value |= Mathf.RoundToInt(color.b * 255f) << 8;
        value |= Mathf.RoundToInt(color.a * 255f);
        return value;
    }

    public static Color IntToColor(int value)
    {
        Color color = Color.black;
        color.r = kByteToUnit * ((value >> 24) & 0xFF);
        color.g = kByteToUnit * ((value >> 16) & 0xFF);
        color.b = kByteToUnit * ((value >> 8) & 0xFF);
        color.a = kByteToUnit * (value & 0xFF);
        return color;
    }

    // The low bits of value, most significant first, a separator before each of bits 23, 15, 7.
    public static string IntToBinary(int value, int bits)
    {
        System.Text.StringBuilder text = new System.Text.StringBuilder();
        for (int position = bits - 1; position >= 0; --position)
        {
            if (position == 23 || position == 15 || position == 7)
                text.Append(ToolkitLiterals.kBinaryGroupSeparator);
            text.Append((value & (1 << position)) != 0 ? '1' : '0');
        }
        return text.ToString();
    }

    static bool HasHalfPixelOffset(int platform)
    {
        return platform == kDesktopPlayerPlatform || platform == kDesktopWebPlatform || platform == kDesktopEditorPlatform;
    }

    public static Vector3 ApplyHalfPixelOffset(Vector3 position) { return ApplyHalfPixelOffset(position, Application.platform); }

    public static Vector3 ApplyHalfPixelOffset(Vector3 position, Vector3 scale) { return ApplyHalfPixelOffset(position, scale, Application.platform); }

    static Vector3 ApplyHalfPixelOffset(Vector3 position, int platform)
    {
        if (HasHalfPixelOffset(platform))
        {
            position.x -= 0.5f;
            position.y += 0.5f;
        }
        return position;
    }

    // An odd scale already puts the texel centres on the pixel grid along that axis.
    static Vector3 ApplyHalfPixelOffset(Vector3 position, Vector3 scale, int platform)
    {
        if (HasHalfPixelOffset(platform))
        {
            if ((Mathf.RoundToInt(scale.x) & 1) == 0)
                position.x -= 0.5f;
            if ((Mathf.RoundToInt(scale.y) & 1) == 0)
                position.y += 0.5f;
        }
        return position;
    }

    // The widget's rectangle in its own local space: x from left to right, y from bottom to top.
    static void LocalRect(UIWidget w, out float left, out float right, out float bottom, out float top)
    {
        Vector2 size = w.relativeSize;
        Vector2 offset = w.pivotOffset;
        float cx = (offset.x + 0.5f) * size.x;
        float cy = (offset.y - 0.5f) * size.y;
        left = cx - size.x * 0.5f;
        right = cx + size.x * 0.5f;
        bottom = cy - size.y * 0.5f;
        top = cy + size.y * 0.5f;
    }

    // The box of every widget on and below t (inactive ones included), in world space; t's
    // position when there is none.
    public static Bounds CalculateAbsoluteWidgetBounds(Transform t)
    {
        UIWidget[] widgets = t.GetComponentsInChildren<UIWidget>(true);
        Bounds b = new Bounds(t.position, Vector3.zero);
        bool first = true;
        foreach (UIWidget w in widgets)
        {
            float left, right, bottom, top;
            LocalRect(w, out left, out right, out bottom, out top);
            Transform wt = w.cachedTransform;
            Grow(ref b, ref first, wt.TransformPoint(new Vector3(left, bottom, 0f)));
            Grow(ref b, ref first, wt.TransformPoint(new Vector3(left, top, 0f)));
            Grow(ref b, ref first, wt.TransformPoint(new Vector3(right, bottom, 0f)));
            Grow(ref b, ref first, wt.TransformPoint(new Vector3(right, top, 0f)));
        }
        return b;
    }

    public static Bounds CalculateRelativeWidgetBounds(Transform t) { return CalculateRelativeWidgetBounds(t, t); }

    // The box of every widget on and below child, in root's local space; a zero box at the
    // origin when there is none.
    public static Bounds CalculateRelativeWidgetBounds(Transform root, Transform child)
    {
        UIWidget[] widgets = child.GetComponentsInChildren<UIWidget>(true);
        Bounds b = new Bounds(Vector3.zero, Vector3.zero);
        bool first = true;
        Matrix4x4 toRoot = root.worldToLocalMatrix;
        foreach (UIWidget w in widgets)
        {
            float left, right, bottom, top;
            LocalRect(w, out left, out right, out bottom, out top);
            Transform wt = w.cachedTransform;
            Grow(ref b, ref first, toRoot.MultiplyPointAffine(wt.TransformPoint(new Vector3(left, bottom, 0f))));
            Grow(ref b, ref first, toRoot.MultiplyPointAffine(wt.TransformPoint(new Vector3(left, top, 0f))));
            Grow(ref b, ref first, toRoot.MultiplyPointAffine(wt.TransformPoint(new Vector3(right, bottom, 0f))));
            Grow(ref b, ref first, toRoot.MultiplyPointAffine(wt.TransformPoint(new Vector3(right, top, 0f))));
        }
        return b;
    }

    public static Bounds CalculateRelativeInnerBounds(Transform root, UIWidget w)
    {
        UINineSliceSprite sliced = w as UINineSliceSprite;
        if (sliced != null)
            return CalculateRelativeInnerBounds(root, sliced);
        return CalculateRelativeWidgetBounds(root, w.cachedTransform);
    }

    // The sprite's area inside its border, in root's local space. The border's second component
    // moves the bottom edge and its fourth the top edge.
    public static Bounds CalculateRelativeInnerBounds(Transform root, UINineSliceSprite sprite)
    {
        float left, right, bottom, top;
        LocalRect(sprite, out left, out right, out bottom, out top);
        Transform st = sprite.cachedTransform;
        Vector3 scale = st.localScale;
        Vector4 border = sprite.border;
        float sx = scale.x != 0f ? scale.x : 1f;
        float sy = scale.y != 0f ? scale.y : 1f;
        left += border.x / sx;
        right -= border.z / sx;
        bottom += border.y / sy;
        top -= border.w / sy;
        Matrix4x4 toRoot = root.worldToLocalMatrix;
        Bounds b = new Bounds(Vector3.zero, Vector3.zero);
        bool first = true;
        Grow(ref b, ref first, toRoot.MultiplyPointAffine(st.TransformPoint(new Vector3(left, bottom, 0f))));
        Grow(ref b, ref first, toRoot.MultiplyPointAffine(st.TransformPoint(new Vector3(left, top, 0f))));
        Grow(ref b, ref first, toRoot.MultiplyPointAffine(st.TransformPoint(new Vector3(right, top, 0f))));
        Grow(ref b, ref first, toRoot.MultiplyPointAffine(st.TransformPoint(new Vector3(right, bottom, 0f))));
        return b;
    }

    static void Grow(ref Bounds b, ref bool first, Vector3 point)
    {
        if (first)
        {
            first = false;
            b = new Bounds(point, Vector3.zero);
        }
        else
            b.Include(point);
    }
}
