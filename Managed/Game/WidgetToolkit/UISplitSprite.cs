// A plain sprite's quad drawn in two parts: the frame around an inner rectangle, or that rectangle
// alone. A large sprite whose inside is one flat colour (a card stretched over much of the screen)
// is drawn as two widgets of the same transform: the frame from its own atlas, the inside from an
// untextured atlas in the inside's colour; the software rasteriser fills an untextured pixel for
// about half of a sampled one. Both parts cut the quad at the same fractions, so that their shared
// edges meet exactly; each patch keeps the whole quad's texture coordinates where it lies, and the
// frame shows the plain sprite's picture there.
using VeltaEngine;

public class UISplitSprite : UIAtlasSprite
{
    // The inner rectangle in fractions of the quad: left, bottom, right and top, each from the
    // quad's left or bottom edge.
    [SerializeField] Vector4 mInside = new Vector4(0.25f, 0.25f, 0.75f, 0.75f);
    // Draws the inner rectangle alone rather than the frame around it.
    [SerializeField] bool mInsideOnly = false;

    public Vector4 inside
    {
        get { return mInside; }
        set
        {
            if (mInside != value)
            {
                mInside = value;
                mChanged = true;
            }
        }
    }

    public bool insideOnly
    {
        get { return mInsideOnly; }
        set
        {
            if (mInsideOnly != value)
            {
                mInsideOnly = value;
                mChanged = true;
            }
        }
    }

    // Columns and rows index the cut lines (0 the quad's left or top edge, 3 its right or bottom edge).
    void AddPatch(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols, float[] xs, float[] ys, float[] us,
                  float[] vs, int left, int right, int top, int bottom)
    {
        AddQuad(verts, uvs, cols, xs[left], xs[right], ys[top], ys[bottom], us[left], us[right], vs[top], vs[bottom], color);
    }

    public override void OnFill(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols)
    {
        float left = Mathf.Clamp01(mInside.x), bottom = Mathf.Clamp01(mInside.y);
        float right = Mathf.Clamp(mInside.z, left, 1f), top = Mathf.Clamp(mInside.w, bottom, 1f);
        float uMin = mOuterUV.x, vMin = mOuterUV.y, uSize = mOuterUV.width, vSize = mOuterUV.height;
        // The quad runs from (0, 0) at its top left to (1, -1); v grows upwards.
        float[] xs = { 0f, left, right, 1f };
        float[] ys = { 0f, top - 1f, bottom - 1f, -1f };
        float[] us = { uMin, uMin + uSize * left, uMin + uSize * right, uMin + uSize };
        float[] vs = { vMin + vSize, vMin + vSize * top, vMin + vSize * bottom, vMin };
        if (mInsideOnly)
        {
            if (right > left && top > bottom)
                AddPatch(verts, uvs, cols, xs, ys, us, vs, 1, 2, 1, 2);
            return;
        }
        // The band over the inside, the band under it, then the two sides between them.
        if (top < 1f)
            AddPatch(verts, uvs, cols, xs, ys, us, vs, 0, 3, 0, 1);
        if (bottom > 0f)
            AddPatch(verts, uvs, cols, xs, ys, us, vs, 0, 3, 2, 3);
        if (top > bottom)
        {
            if (left > 0f)
                AddPatch(verts, uvs, cols, xs, ys, us, vs, 0, 1, 1, 2);
            if (right < 1f)
                AddPatch(verts, uvs, cols, xs, ys, us, vs, 2, 3, 1, 2);
        }
    }
}
