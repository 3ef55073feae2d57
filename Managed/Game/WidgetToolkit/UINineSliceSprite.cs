// An atlas sprite cut into nine pieces along its inner rectangle: the corners keep their pixel
// size, the edges stretch along one axis and the centre along both (or is left out). Without a
// border it is one plain quad.
using VeltaEngine;

public class UINineSliceSprite : UIAtlasSprite
{
    [SerializeField] bool mFillCenter = true;

    protected Rect innerRect = new Rect(0f, 0f, 0f, 0f);
    protected Rect mInnerUV = new Rect(0f, 0f, 0f, 0f);
    // The pieces depend on the scale: a rescale rebuilds the geometry.
    protected Vector3 lastScale = Vector3.one;

    public bool fillCenter
    {
        get { return mFillCenter; }
        set
        {
            if (mFillCenter != value)
            {
                mFillCenter = value;
                MarkAsChanged();
            }
        }
    }

    public Rect innerUV
    {
        get
        {
            UpdateUVs(false);
            return mInnerUV;
        }
    }

    // Left, top, right and bottom border in pixels times the atlas's pixel size.
    public override Vector4 border
    {
        get
        {
            UIAtlasSpriteInfo s = sprite;
            if (s == null)
                return Vector4.zero;
            Rect o = s.outer;
            Rect i = s.inner;
            Texture tex = mainTexture;
            if (atlas.coordinates == UITextureAtlas.Coordinates.TexCoords && tex != null)
            {
                o = UIGeometryMath.ConvertToPixels(o, tex.width, tex.height, true);
                i = UIGeometryMath.ConvertToPixels(i, tex.width, tex.height, true);
            }
            return new Vector4(i.xMin - o.xMin, i.yMin - o.yMin, o.xMax - i.xMax, o.yMax - i.yMax) * atlas.pixelSize;
        }
    }

    protected static bool SameRect(Rect a, Rect b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }

    // Unlike the plain sprite, new coordinates alone mark nothing: the scale check does.
    public override void UpdateUVs(bool force)
    {
        Vector3 scale = cachedTransform.localScale;
        if (scale != lastScale)
        {
            lastScale = scale;
            mChanged = true;
        }
        UIAtlasSpriteInfo s = sprite;
        if (s == null)
            return;
        if (!force && SameRect(innerRect, s.inner) && SameRect(outerRect, s.outer))
            return;
        Texture tex = mainTexture;
        if (tex == null)
            return;
        innerRect = s.inner;
        outerRect = s.outer;
        mInnerUV = innerRect;
        mOuterUV = outerRect;
        if (atlas.coordinates == UITextureAtlas.Coordinates.Pixels)
        {
            mOuterUV = UIGeometryMath.ConvertToTexCoords(mOuterUV, tex.width, tex.height);
            mInnerUV = UIGeometryMath.ConvertToTexCoords(mInnerUV, tex.width, tex.height);
        }
    }

    // Positions rounded; the scale to the nearest even integers, so the centre stays on a pixel.
    public override void MakePixelPerfect()
    {
        Transform t = cachedTransform;
        Vector3 pos = t.localPosition;
        t.localPosition = new Vector3(Mathf.Round(pos.x), Mathf.Round(pos.y), Mathf.Round(pos.z));
        Vector3 scale = t.localScale;
        t.localScale = new Vector3(2f * Mathf.Round(scale.x * 0.5f), 2f * Mathf.Round(scale.y * 0.5f), 1f);
    }

    public override void OnFill(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols)
    {
        if (SameRect(mOuterUV, mInnerUV))
        {
            base.OnFill(verts, uvs, cols);
            return;
        }
        Vector2[] p = { new Vector2(0f, 0f), new Vector2(0f, 0f), new Vector2(1f, -1f), new Vector2(1f, -1f) };
        Vector2[] uv = new Vector2[4];
        Texture tex = mainTexture;
        if (tex != null)
        {
            float pixelSize = atlas.pixelSize;
            Vector3 scale = cachedTransform.localScale;
            scale.x = Mathf.Max(0f, scale.x);
            scale.y = Mathf.Max(0f, scale.y);
            // Borders are fractions of the scale: a flat sprite has no pieces to draw.
            if (scale.x == 0f || scale.y == 0f)
                return;
            float sx = scale.x / tex.width;
            float sy = scale.y / tex.height;
            float l = (mInnerUV.xMin - mOuterUV.xMin) * pixelSize / sx;
            float r = (mOuterUV.xMax - mInnerUV.xMax) * pixelSize / sx;
            float t = (mInnerUV.yMax - mOuterUV.yMax) * pixelSize / sy;
            float b = (mOuterUV.yMin - mInnerUV.yMin) * pixelSize / sy;
            UIWidgetPivot pv = pivot;
            if (pv == UIWidgetPivot.TopRight || pv == UIWidgetPivot.Right || pv == UIWidgetPivot.BottomRight)
            {
                p[0].x = Mathf.Min(0f, 1f - (r + l));
                p[1].x = p[0].x + l;
                p[2].x = p[0].x + Mathf.Max(l, 1f - r);
                p[3].x = p[0].x + Mathf.Max(l + r, 1f);
            }
            else
            {
                p[1].x = l;
                p[2].x = Mathf.Max(l, 1f - r);
                p[3].x = Mathf.Max(l + r, 1f);
            }
            if (pv == UIWidgetPivot.BottomLeft || pv == UIWidgetPivot.Bottom || pv == UIWidgetPivot.BottomRight)
            {
                p[0].y = Mathf.Max(0f, -1f - (b + t));
                p[1].y = p[0].y + t;
                p[2].y = p[0].y + Mathf.Min(t, -1f - b);
                p[3].y = p[0].y + Mathf.Min(t + b, -1f);
            }
            else
            {
                p[1].y = t;
                p[2].y = Mathf.Min(t, -1f - b);
                p[3].y = Mathf.Min(t + b, -1f);
            }
            uv[0] = new Vector2(mOuterUV.xMin, mOuterUV.yMax);
            uv[1] = new Vector2(mInnerUV.xMin, mInnerUV.yMax);
            uv[2] = new Vector2(mInnerUV.xMax, mInnerUV.yMin);
            uv[3] = new Vector2(mOuterUV.xMax, mOuterUV.yMin);
        }
        Color c = color;
        for (int x = 0; x < 3; ++x)
        {
            int x2 = x + 1;
            for (int y = 0; y < 3; ++y)
            {
                if (!mFillCenter && x == 1 && y == 1)
                    continue;
                int y2 = y + 1;
                verts.Add(new Vector3(p[x2].x, p[y].y, 0f));
                verts.Add(new Vector3(p[x2].x, p[y2].y, 0f));
                verts.Add(new Vector3(p[x].x, p[y2].y, 0f));
                verts.Add(new Vector3(p[x].x, p[y].y, 0f));
                uvs.Add(new Vector2(uv[x2].x, uv[y].y));
                uvs.Add(new Vector2(uv[x2].x, uv[y2].y));
                uvs.Add(new Vector2(uv[x].x, uv[y2].y));
                uvs.Add(new Vector2(uv[x].x, uv[y].y));
                cols.Add(c);
                cols.Add(c);
                cols.Add(c);
                cols.Add(c);
            }
        }
    }
}
