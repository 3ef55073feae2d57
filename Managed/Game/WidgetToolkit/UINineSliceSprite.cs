// An atlas sprite cut into nine pieces along its inner rectangle: the corners keep their pixel
// size, the edges stretch along one axis and the centre along both (or is left out). Without a
// border it is one plain quad. A large panel whose centre is one flat colour may leave a hole in
// its centre (inside: fractions of the quad, as a split sprite's), which a split sprite of the
// same transform fills from an untextured atlas in that colour: the centre is then drawn as the
// frame around the hole, each patch keeping the centre's texture coordinates where it lies.
using VeltaEngine;

public class UINineSliceSprite : UIAtlasSprite
{
    [SerializeField] bool mFillCenter = true;
    // Left, bottom, right and top, each from the quad's left or bottom edge; empty: no hole.
    [SerializeField] Vector4 mInside = Vector4.zero;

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

    public Vector4 inside
    {
        get { return mInside; }
        set
        {
            if (mInside != value)
            {
                mInside = value;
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
                if (x == 1 && y == 1)
                {
                    if (mFillCenter)
                        AddCentre(verts, uvs, cols, p, uv, c);
                    continue;
                }
                int y2 = y + 1;
                AddQuad(verts, uvs, cols, p[x].x, p[x2].x, p[y].y, p[y2].y, uv[x].x, uv[x2].x, uv[y].y, uv[y2].y, c);
            }
        }
    }

    // The centre whole, or the frame around the hole where the hole lies inside the centre (else
    // the centre whole: a hole over the border pieces would leave their picture out). The hole's
    // edges are worked out as a split sprite's, so the two widgets' shared edges meet exactly.
    void AddCentre(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols, Vector2[] p, Vector2[] uv, Color c)
    {
        float left = Mathf.Clamp01(mInside.x), bottom = Mathf.Clamp01(mInside.y);
        float right = Mathf.Clamp(mInside.z, left, 1f), top = Mathf.Clamp(mInside.w, bottom, 1f);
        float holeTop = top - 1f, holeBottom = bottom - 1f;
        bool hole = right > left && top > bottom && left > p[1].x && right < p[2].x && holeTop < p[1].y && holeBottom > p[2].y;
        if (!hole)
        {
            AddQuad(verts, uvs, cols, p[1].x, p[2].x, p[1].y, p[2].y, uv[1].x, uv[2].x, uv[1].y, uv[2].y, c);
            return;
        }
        // The centre's coordinates at the hole's edges, along the centre's own mapping.
        float uLeft = Mathf.Lerp(uv[1].x, uv[2].x, (left - p[1].x) / (p[2].x - p[1].x));
        float uRight = Mathf.Lerp(uv[1].x, uv[2].x, (right - p[1].x) / (p[2].x - p[1].x));
        float vTop = Mathf.Lerp(uv[1].y, uv[2].y, (holeTop - p[1].y) / (p[2].y - p[1].y));
        float vBottom = Mathf.Lerp(uv[1].y, uv[2].y, (holeBottom - p[1].y) / (p[2].y - p[1].y));
        // The band over the hole, the band under it, then the two sides between them.
        AddQuad(verts, uvs, cols, p[1].x, p[2].x, p[1].y, holeTop, uv[1].x, uv[2].x, uv[1].y, vTop, c);
        AddQuad(verts, uvs, cols, p[1].x, p[2].x, holeBottom, p[2].y, uv[1].x, uv[2].x, vBottom, uv[2].y, c);
        AddQuad(verts, uvs, cols, p[1].x, left, holeTop, holeBottom, uv[1].x, uLeft, vTop, vBottom, c);
        AddQuad(verts, uvs, cols, right, p[2].x, holeTop, holeBottom, uRight, uv[2].x, vTop, vBottom, c);
    }
}
