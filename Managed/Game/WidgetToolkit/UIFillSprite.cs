// An atlas sprite drawn only in part: a bar growing horizontally or vertically, or a pie growing
// around a pivot over 90, 180 or 360 degrees. Gauges, timers and slider values.
using VeltaEngine;

public class UIFillSprite : UIAtlasSprite
{
    public enum FillDirection
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    }

    const float kEmptyFill = 0.001f;
    const float kFullFill = 0.999f;
    const float kQuarterTurn = 1.5707964f;

    // The quarter of the unit square each corner of the full circle uses: x from, x to, y from,
    // y to. Each quarter's pivot (the point the radial cut keeps) lies on the square's centre.
    static readonly float[] kQuadrants = {
        0.5f, 1f, 0f, 0.5f,
        0.5f, 1f, 0.5f, 1f,
        0f, 0.5f, 0.5f, 1f,
        0f, 0.5f, 0f, 0.5f,
    };

    [SerializeField] FillDirection mFillDirection = FillDirection.Radial360;
    [SerializeField] float mFillAmount = 1f;
    [SerializeField] bool mInvert = false;

    public FillDirection fillDirection
    {
        get { return mFillDirection; }
        set
        {
            if (mFillDirection != value)
            {
                mFillDirection = value;
                mChanged = true;
            }
        }
    }

    public float fillAmount
    {
        get { return mFillAmount; }
        set
        {
            float amount = Mathf.Clamp01(value);
            if (mFillAmount != amount)
            {
                mFillAmount = amount;
                mChanged = true;
            }
        }
    }

    public bool invert
    {
        get { return mInvert; }
        set
        {
            if (mInvert != value)
            {
                mInvert = value;
                mChanged = true;
            }
        }
    }

    // Cuts the quad to a pie sector about corner 2; false when nothing is left to draw.
    public static bool AdjustRadial(Vector2[] xy, Vector2[] uv, float fill, bool invert)
    {
        if (fill < kEmptyFill)
            return false;
        if (!invert && fill > kFullFill)
            return true;
        float angle = Mathf.Clamp01(fill);
        if (!invert)
            angle = 1f - angle;
        angle *= kQuarterTurn;
        float s = Mathf.Sin(angle);
        float c = Mathf.Cos(angle);
        if (s > c)
        {
            c *= 1f / s;
            s = 1f;
            if (!invert)
            {
                xy[0].y = Mathf.Lerp(xy[2].y, xy[0].y, c);
                xy[3].y = xy[0].y;
                uv[0].y = Mathf.Lerp(uv[2].y, uv[0].y, c);
                uv[3].y = uv[0].y;
            }
        }
        else if (c > s)
        {
            s *= 1f / c;
            c = 1f;
            if (invert)
            {
                xy[0].x = Mathf.Lerp(xy[2].x, xy[0].x, s);
                xy[1].x = xy[0].x;
                uv[0].x = Mathf.Lerp(uv[2].x, uv[0].x, s);
                uv[1].x = uv[0].x;
            }
        }
        else
        {
            s = 1f;
            c = 1f;
        }
        if (!invert)
        {
            xy[3].x = Mathf.Lerp(xy[2].x, xy[0].x, s);
            uv[3].x = Mathf.Lerp(uv[2].x, uv[0].x, s);
        }
        else
        {
            xy[1].y = Mathf.Lerp(xy[2].y, xy[0].y, c);
            uv[1].y = Mathf.Lerp(uv[2].y, uv[0].y, c);
        }
        return true;
    }

    // Moves every point one place up (the last to the front) and swaps its x and y, count times.
    public static void Rotate(Vector2[] v, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Vector2 last = v[3];
            v[3] = new Vector2(v[2].y, v[2].x);
            v[2] = new Vector2(v[1].y, v[1].x);
            v[1] = new Vector2(v[0].y, v[0].x);
            v[0] = new Vector2(last.y, last.x);
        }
    }

    static Vector2[] UnitSquare() { return new Vector2[] { new Vector2(0f, 0f), new Vector2(0f, 1f), new Vector2(1f, 1f), new Vector2(1f, 0f) }; }

    public override void OnFill(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols)
    {
        float left = 0f, top = 0f, right = 1f, bottom = -1f;
        Rect outer = mOuterUV;
        float uLeft = outer.xMin, vBottom = outer.yMin, uRight = outer.xMax, vTop = outer.yMax;
        if (mFillDirection == FillDirection.Horizontal || mFillDirection == FillDirection.Vertical)
        {
            float du = (uRight - uLeft) * mFillAmount;
            float dv = (vTop - vBottom) * mFillAmount;
            if (mFillDirection == FillDirection.Horizontal)
            {
                if (mInvert)
                {
                    left = 1f - mFillAmount;
                    uLeft = uRight - du;
                }
                else
                {
                    right = mFillAmount;
                    uRight = uLeft + du;
                }
            }
            else if (mInvert)
            {
                bottom = -mFillAmount;
                vBottom = vTop - dv;
            }
            else
            {
                top = -(1f - mFillAmount);
                vTop = vBottom + dv;
            }
        }
        Vector2[] xy = { new Vector2(right, top), new Vector2(right, bottom), new Vector2(left, bottom), new Vector2(left, top) };
        Vector2[] uv = { new Vector2(uRight, vTop), new Vector2(uRight, vBottom), new Vector2(uLeft, vBottom), new Vector2(uLeft, vTop) };
        Color c = color;
        if (mFillDirection == FillDirection.Radial90)
        {
            if (!AdjustRadial(xy, uv, mFillAmount, mInvert))
                return;
        }
        else if (mFillDirection == FillDirection.Radial180)
        {
            for (int side = 0; side < 2; ++side)
            {
                Vector2[] o = UnitSquare();
                Vector2[] q = UnitSquare();
                if (mInvert && side > 0)
                {
                    Rotate(o, side);
                    Rotate(q, side);
                }
                else if (!mInvert && side < 1)
                {
                    Rotate(o, 1 - side);
                    Rotate(q, 1 - side);
                }
                float lo, hi;
                if (side == 1)
                {
                    lo = mInvert ? 0.5f : 1f;
                    hi = mInvert ? 1f : 0.5f;
                }
                else
                {
                    lo = mInvert ? 1f : 0.5f;
                    hi = mInvert ? 0.5f : 1f;
                }
                o[1].y = Mathf.Lerp(lo, hi, o[1].y);
                o[2].y = Mathf.Lerp(lo, hi, o[2].y);
                q[1].y = Mathf.Lerp(lo, hi, q[1].y);
                q[2].y = Mathf.Lerp(lo, hi, q[2].y);
                WriteSector(o, q, xy, uv, mFillAmount * 2f - side, side % 2 == 1, verts, uvs, cols, c);
            }
            return;
        }
        else if (mFillDirection == FillDirection.Radial360)
        {
            for (int corner = 0; corner < 4; ++corner)
            {
                Vector2[] o = UnitSquare();
                Vector2[] q = UnitSquare();
                if (mInvert && corner > 0)
                {
                    Rotate(o, corner);
                    Rotate(q, corner);
                }
                else if (!mInvert && corner < 3)
                {
                    Rotate(o, 3 - corner);
                    Rotate(q, 3 - corner);
                }
                int r = mInvert ? (3 - corner) * 4 : corner * 4;
                for (int i = 0; i < 4; ++i)
                {
                    o[i].x = Mathf.Lerp(kQuadrants[r], kQuadrants[r + 1], o[i].x);
                    o[i].y = Mathf.Lerp(kQuadrants[r + 2], kQuadrants[r + 3], o[i].y);
                    q[i].x = Mathf.Lerp(kQuadrants[r], kQuadrants[r + 1], q[i].x);
                    q[i].y = Mathf.Lerp(kQuadrants[r + 2], kQuadrants[r + 3], q[i].y);
                }
                WriteSector(o, q, xy, uv, mFillAmount * 4f - corner, corner % 2 == 1, verts, uvs, cols, c);
            }
            return;
        }
        for (int i = 0; i < 4; ++i)
        {
            verts.Add(new Vector3(xy[i].x, xy[i].y, 0f));
            uvs.Add(uv[i]);
            cols.Add(c);
        }
    }

    // One cut part of a pie: the unit square o (positions) and q (texture coordinates) mapped
    // from the quad's top-right corner (0, 0) to its bottom-left corner (1, 1).
    void WriteSector(Vector2[] o, Vector2[] q, Vector2[] xy, Vector2[] uv, float value, bool odd, UIFastList<Vector3> verts,
                     UIFastList<Vector2> uvs, UIFastList<Color> cols, Color c)
    {
        if (!AdjustRadial(o, q, value, !odd))
            return;
        if (mInvert)
            odd = !odd;
        for (int n = 0; n < 4; ++n)
        {
            int i = odd ? n : 3 - n;
            verts.Add(new Vector3(Mathf.Lerp(xy[0].x, xy[2].x, o[i].x), Mathf.Lerp(xy[0].y, xy[2].y, o[i].y), 0f));
            uvs.Add(new Vector2(Mathf.Lerp(uv[0].x, uv[2].x, q[i].x), Mathf.Lerp(uv[0].y, uv[2].y, q[i].y)));
            cols.Add(c);
        }
    }
}
