// The whole main texture of its own material as one quad, for pictures outside an atlas.
using VeltaEngine;

public class UITextureQuad : UIWidget
{
    // Its own material survives disabling and enabling.
    public override bool ownsMaterial { get { return true; } }

    // Top-right, bottom-right, bottom-left, top-left over the texture from 0 to 1.
    public override void OnFill(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols)
    {
        verts.Add(new Vector3(1f, 0f, 0f));
        verts.Add(new Vector3(1f, -1f, 0f));
        verts.Add(new Vector3(0f, -1f, 0f));
        verts.Add(new Vector3(0f, 0f, 0f));
        uvs.Add(new Vector2(1f, 1f));
        uvs.Add(new Vector2(1f, 0f));
        uvs.Add(new Vector2(0f, 0f));
        uvs.Add(new Vector2(0f, 1f));
        Color c = color;
        cols.Add(c);
        cols.Add(c);
        cols.Add(c);
        cols.Add(c);
    }

    // The texture's size in pixels, then the widget's own snapping.
    public override void MakePixelPerfect()
    {
        Texture tex = mainTexture;
        if (tex != null)
            cachedTransform.localScale = new Vector3(tex.width, tex.height, 1f);
        base.MakePixelPerfect();
    }
}
