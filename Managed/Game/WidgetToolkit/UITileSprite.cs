// Repeats the inner part of its sprite at its pixel size across the widget, row by row from the
// top; only the last column and row are cut, keeping each tile's left and top part.
using VeltaEngine;

public class UITileSprite : UINineSliceSprite
{
    // Tiles are at least this fraction of the widget: at most 101 x 101 of them.
    const float kMinimumTile = 0.01f;

    public override Vector4 border { get { return Vector4.zero; } }

    public override void MakePixelPerfect()
    {
        Transform t = cachedTransform;
        Vector3 pos = t.localPosition;
        t.localPosition = new Vector3(Mathf.Round(pos.x), Mathf.Round(pos.y), Mathf.Round(pos.z));
        Vector3 scale = t.localScale;
        t.localScale = new Vector3(Mathf.Round(scale.x), Mathf.Round(scale.y), 1f);
    }

    public override void OnFill(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols)
    {
        Material m = material;
        Texture tex = m != null ? m.mainTexture : null;
        if (tex == null)
            return;
        Rect rect = innerRect;
        if (atlas.coordinates == UITextureAtlas.Coordinates.TexCoords)
            rect = UIGeometryMath.ConvertToPixels(rect, tex.width, tex.height, true);
        Vector3 scale = cachedTransform.localScale;
        // A flat widget holds no tiles.
        if (scale.x == 0f || scale.y == 0f)
            return;
        float pixelSize = atlas.pixelSize;
        float tileW = Mathf.Abs(rect.width / scale.x) * pixelSize;
        float tileH = Mathf.Abs(rect.height / scale.y) * pixelSize;
        if (tileW < kMinimumTile || tileH < kMinimumTile)
        {
            Debug.LogWarning(ToolkitLiterals.kTilesTooSmallStart + UIToolkitUtil.GetHierarchy(gameObject) +
                             ToolkitLiterals.kTilesTooSmallEnd);
            tileW = kMinimumTile;
            tileH = kMinimumTile;
        }
        float width = tex.width;
        float height = tex.height;
        Vector2 minUV = new Vector2(rect.x / width, rect.y / height);
        Vector2 maxUV = new Vector2((rect.x + rect.width) / width, (rect.y + rect.height) / height);
        Color c = color;
        float y = 0f;
        float clipV = maxUV.y;
        while (y < 1f)
        {
            float x = 0f;
            float clipU = maxUV.x;
            float y2 = y + tileH;
            if (y2 > 1f)
            {
                clipV = minUV.y + (maxUV.y - minUV.y) * (1f - y) / (y2 - y);
                y2 = 1f;
            }
            while (x < 1f)
            {
                float x2 = x + tileW;
                if (x2 > 1f)
                {
                    clipU = minUV.x + (maxUV.x - minUV.x) * (1f - x) / (x2 - x);
                    x2 = 1f;
                }
                verts.Add(new Vector3(x2, -y, 0f));
                verts.Add(new Vector3(x2, -y2, 0f));
                verts.Add(new Vector3(x, -y2, 0f));
                verts.Add(new Vector3(x, -y, 0f));
                uvs.Add(new Vector2(clipU, 1f - minUV.y));
                uvs.Add(new Vector2(clipU, 1f - clipV));
                uvs.Add(new Vector2(minUV.x, 1f - clipV));
                uvs.Add(new Vector2(minUV.x, 1f - minUV.y));
                cols.Add(c);
                cols.Add(c);
                cols.Add(c);
                cols.Add(c);
                x += tileW;
            }
            y += tileH;
        }
    }
}
