// Draws one named sprite of an atlas as one quad. The name is resolved to the atlas's entry once
// and cached until the name or the atlas changes; the entry's rectangle is kept in texture
// coordinates and compared each panel update, so a changed rectangle in the atlas rebuilds the
// quad. A name the atlas lacks shows its first sprite, silently.
using VeltaEngine;

public class UIAtlasSprite : UIWidget
{
    [SerializeField] UITextureAtlas mAtlas;
    [SerializeField] string mSpriteName;

    protected UIAtlasSpriteInfo cachedSprite;
    string lastSpriteName = "";
    protected Rect outerRect = new Rect(0f, 0f, 0f, 0f);
    protected Rect mOuterUV = new Rect(0f, 0f, 0f, 0f);
    bool spriteLookedUp = false;

    public UITextureAtlas atlas
    {
        get { return mAtlas; }
        set
        {
            if (mAtlas == value)
                return;
            mAtlas = value;
            spriteLookedUp = false;
            cachedSprite = null;
            material = mAtlas != null ? mAtlas.spriteMaterial : null;
            if (string.IsNullOrEmpty(mSpriteName) && mAtlas != null && mAtlas.spriteList.Count > 0)
            {
                SetSprite(mAtlas.spriteList[0]);
                mSpriteName = cachedSprite.name;
            }
            if (!string.IsNullOrEmpty(mSpriteName))
            {
                // Taken out and set again: a new look-up in the new atlas.
                string name = mSpriteName;
                mSpriteName = "";
                spriteName = name;
                mChanged = true;
                UpdateUVs(true);
            }
        }
    }

    public string spriteName
    {
        get { return mSpriteName; }
        set
        {
            if (string.IsNullOrEmpty(value))
            {
                if (string.IsNullOrEmpty(mSpriteName))
                    return;
                mSpriteName = "";
            }
            else
            {
                if (string.Equals(mSpriteName, value, System.StringComparison.Ordinal))
                    return;
                mSpriteName = value;
            }
            cachedSprite = null;
            mChanged = true;
        }
    }

    public UIAtlasSpriteInfo sprite
    {
        get
        {
            if (!spriteLookedUp)
                cachedSprite = null;
            if (cachedSprite == null && mAtlas != null)
            {
                if (!string.IsNullOrEmpty(mSpriteName))
                    SetSprite(mAtlas.GetSprite(mSpriteName));
                if (cachedSprite == null && mAtlas.spriteList.Count > 0)
                {
                    SetSprite(mAtlas.spriteList[0]);
                    mSpriteName = cachedSprite.name;
                }
                if (cachedSprite != null)
                    material = mAtlas.spriteMaterial;
            }
            return cachedSprite;
        }
    }

    public void SetSprite(UIAtlasSpriteInfo entry)
    {
        cachedSprite = entry;
        spriteLookedUp = true;
        material = entry != null && mAtlas != null ? mAtlas.spriteMaterial : null;
    }

    public Rect outerUV
    {
        get
        {
            UpdateUVs(false);
            return mOuterUV;
        }
    }

    public virtual Vector4 border { get { return Vector4.zero; } }

    public virtual void UpdateUVs(bool force)
    {
        UIAtlasSpriteInfo s = sprite;
        if (s == null)
            return;
        if (!force && SameRect(outerRect, s.outer))
            return;
        Texture tex = mainTexture;
        if (tex == null)
            return;
        outerRect = s.outer;
        mOuterUV = outerRect;
        if (mAtlas.coordinates == UITextureAtlas.Coordinates.Pixels)
            mOuterUV = UIGeometryMath.ConvertToTexCoords(outerRect, tex.width, tex.height);
        mChanged = true;
    }

    static bool SameRect(Rect a, Rect b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

    public override bool OnUpdate()
    {
        if (!string.Equals(lastSpriteName, mSpriteName, System.StringComparison.Ordinal))
        {
            cachedSprite = null;
            mChanged = true;
            lastSpriteName = mSpriteName;
            UpdateUVs(false);
            return true;
        }
        UpdateUVs(false);
        return false;
    }

    public override void OnStart()
    {
        if (mAtlas != null)
            UpdateUVs(true);
    }

    // Paddings move the pivot to the edge of the padded area.
    public override Vector2 pivotOffset
    {
        get
        {
            UIAtlasSpriteInfo s = sprite;
            if (s == null)
                return Vector2.zero;
            float l = s.paddingLeft, r = s.paddingRight, t = s.paddingTop, b = s.paddingBottom;
            Vector2 v;
            switch (pivot)
            {
            case UIWidgetPivot.Top:
            case UIWidgetPivot.Center:
            case UIWidgetPivot.Bottom: v.x = (-1f - r + l) * 0.5f; break;
            case UIWidgetPivot.TopRight:
            case UIWidgetPivot.Right:
            case UIWidgetPivot.BottomRight: v.x = -1f - r; break;
            default: v.x = l; break;
            }
            switch (pivot)
            {
            case UIWidgetPivot.Left:
            case UIWidgetPivot.Center:
            case UIWidgetPivot.Right: v.y = (1f + b - t) * 0.5f; break;
            case UIWidgetPivot.BottomLeft:
            case UIWidgetPivot.Bottom:
            case UIWidgetPivot.BottomRight: v.y = 1f + b; break;
            default: v.y = -t; break;
            }
            return v;
        }
    }

    // The picture's size in pixels times the atlas's pixel size; the half-pixel rule uses the
    // padded size.
    public override void MakePixelPerfect()
    {
        UIAtlasSpriteInfo s = sprite;
        if (s == null)
            return;
        Transform t = cachedTransform;
        Vector3 scale = t.localScale;
        Texture tex = mainTexture;
        if (tex != null)
        {
            Rect r = UIGeometryMath.ConvertToPixels(outerUV, tex.width, tex.height, true);
            float pixelSize = mAtlas.pixelSize;
            scale.x = Mathf.RoundToInt(r.width * pixelSize);
            scale.y = Mathf.RoundToInt(r.height * pixelSize);
            scale.z = 1f;
            t.localScale = scale;
        }
        int w = Mathf.RoundToInt(scale.x * (1f + s.paddingLeft + s.paddingRight));
        int h = Mathf.RoundToInt(scale.y * (1f + s.paddingTop + s.paddingBottom));
        t.localPosition = SnapPosition(t.localPosition, w, h);
    }

    public override Material material
    {
        get
        {
            Material m = base.material;
            if (m != null)
                return m;
            m = mAtlas != null ? mAtlas.spriteMaterial : null;
            cachedSprite = null;
            base.material = m;
            if (m != null)
                UpdateUVs(true);
            return m;
        }
        set { base.material = value; }
    }

    // Top-right, bottom-right, bottom-left, top-left.
    public override void OnFill(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols)
    {
        float uMin = mOuterUV.x, vMin = mOuterUV.y;
        AddQuad(verts, uvs, cols, 0f, 1f, 0f, -1f, uMin, uMin + mOuterUV.width, vMin + mOuterUV.height, vMin, color);
    }

    // One quad of a sprite's geometry, its corners in the plain quad's order: top-right,
    // bottom-right, bottom-left, top-left.
    protected static void AddQuad(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols, float left, float right,
                                  float top, float bottom, float uLeft, float uRight, float vTop, float vBottom, Color c)
    {
        verts.Add(new Vector3(right, top, 0f));
        verts.Add(new Vector3(right, bottom, 0f));
        verts.Add(new Vector3(left, bottom, 0f));
        verts.Add(new Vector3(left, top, 0f));
        uvs.Add(new Vector2(uRight, vTop));
        uvs.Add(new Vector2(uRight, vBottom));
        uvs.Add(new Vector2(uLeft, vBottom));
        uvs.Add(new Vector2(uLeft, vTop));
        cols.Add(c);
        cols.Add(c);
        cols.Add(c);
        cols.Add(c);
    }
}
