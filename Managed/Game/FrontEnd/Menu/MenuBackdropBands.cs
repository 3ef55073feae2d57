// The menu's background picture drawn as flat bands. A picture is a vertical gradient drawn at one
// texel a pixel through the GUI texture shader (the texel times the element's grey 0.5, doubled)
// onto the 16-bit screen (the player's display buffer is never 32-bit), which keeps the top five
// or six bits of each channel rounded to eight: its rows come out as a few dozen bands of one
// colour. The software rasteriser fills an untextured pixel for about half of a sampled one, so
// where the picture covers the screen and its gradient is known, one quad a band in the colour
// the screen holds there stands in for it, each band's edges on pixel rows, and the picture's
// element is switched off; elsewhere the picture draws itself.
using VeltaEngine;

public class MenuBackdropBands : MonoBehaviour
{
    public MenuBackdropPicture[] pictures = new MenuBackdropPicture[0];
    // How far in front of the camera the bands stand, and how far past the screen's sides they
    // reach (in pixels).
    const float kDistance = 10f;
    const float kSideMargin = 4f;

    Mesh m_Mesh;

    // Whether the bands now stand in for the background's picture (the named one, a square of the
    // given size in pixels about the screen's middle) on the camera's screen.
    public bool Cover(GUITexture background, Camera camera, string pictureName, int pictureSize)
    {
        MeshRenderer bands = (MeshRenderer)GetComponent(typeof(MeshRenderer));
        bool covered = background != null && camera != null && bands != null && Build(background, camera, pictureName, pictureSize);
        if (bands != null)
            bands.enabled = covered;
        if (background != null)
            background.enabled = !covered;
        return covered;
    }

    MenuBackdropPicture Find(string pictureName, int pictureSize)
    {
        foreach (MenuBackdropPicture picture in pictures)
            if (picture != null && picture.name == pictureName && picture.rows > 0 && picture.rows == pictureSize)
                return picture;
        return null;
    }

    bool Build(GUITexture background, Camera camera, string pictureName, int pictureSize)
    {
        MenuBackdropPicture picture = Find(pictureName, pictureSize);
        Color grey = background.color;
        if (picture == null || grey.r != 0.5f || grey.g != 0.5f || grey.b != 0.5f)
            return false;
        int width = (int)camera.pixelWidth, height = (int)camera.pixelHeight;
        // The element's rectangle as the GUI layer places it (the screen's middle plus the pixel
        // inset), its edges rounded to pixels.
        Rect inset = new Rect(-0.5f * pictureSize, -0.5f * pictureSize, pictureSize, pictureSize);
        int left = Mathf.FloorToInt(inset.x + 0.5f * width + 0.5f);
        int bottom = Mathf.FloorToInt(inset.y + 0.5f * height + 0.5f);
        int right = Mathf.FloorToInt(inset.x + inset.width + 0.5f * width + 0.5f);
        int top = Mathf.FloorToInt(inset.y + inset.height + 0.5f * height + 0.5f);
        if (width <= 0 || height <= 0 || left > 0 || bottom > 0 || right < width || top < height || top - bottom != picture.rows)
            return false;
        // Screen rows from the bottom: where each band starts and its colour.
        System.Collections.Generic.List<int> starts = new System.Collections.Generic.List<int>();
        System.Collections.Generic.List<Color32> colours = new System.Collections.Generic.List<Color32>();
        for (int y = 0; y < height; y++)
        {
            Color32 c = ScreenColour(picture, y - bottom);
            int last = colours.Count - 1;
            if (last < 0 || colours[last].r != c.r || colours[last].g != c.g || colours[last].b != c.b)
            {
                starts.Add(y);
                colours.Add(c);
            }
        }
        int count = starts.Count;
        Vector3[] vertices = new Vector3[4 * count];
        Color32[] vertexColours = new Color32[4 * count];
        int[] triangles = new int[6 * count];
        for (int i = 0; i < count; i++)
        {
            float y0 = starts[i], y1 = i + 1 < count ? starts[i + 1] : height;
            vertices[4 * i] = camera.ScreenToWorldPoint(new Vector3(-kSideMargin, y0, kDistance));
            vertices[4 * i + 1] = camera.ScreenToWorldPoint(new Vector3(width + kSideMargin, y0, kDistance));
            vertices[4 * i + 2] = camera.ScreenToWorldPoint(new Vector3(width + kSideMargin, y1, kDistance));
            vertices[4 * i + 3] = camera.ScreenToWorldPoint(new Vector3(-kSideMargin, y1, kDistance));
            for (int k = 0; k < 4; k++)
                vertexColours[4 * i + k] = colours[i];
            triangles[6 * i] = 4 * i;
            triangles[6 * i + 1] = 4 * i + 2;
            triangles[6 * i + 2] = 4 * i + 1;
            triangles[6 * i + 3] = 4 * i;
            triangles[6 * i + 4] = 4 * i + 3;
            triangles[6 * i + 5] = 4 * i + 2;
        }
        if (m_Mesh == null)
            m_Mesh = new Mesh();
        m_Mesh.Clear();
        m_Mesh.vertices = vertices;
        m_Mesh.colors32 = vertexColours;
        m_Mesh.triangles = triangles;
        m_Mesh.RecalculateBounds();
        // The bands stand in world space: the object stays where the scene puts it, at the origin.
        transform.position = Vector3.zero;
        transform.rotation = Quaternion.identity;
        transform.localScale = Vector3.one;
        MeshFilter filter = (MeshFilter)GetComponent(typeof(MeshFilter));
        if (filter == null)
            return false;
        filter.mesh = m_Mesh;
        return true;
    }

    // The colour the picture's row leaves on the screen. The row's texel is the content's
    // gradient at that row, each step in single precision and rounded to a byte as the content
    // tool does; the shader's product with the grey 128, doubled, is the texel times 256 / 255,
    // which rounds to the texel plus one from 128 up; the screen keeps that byte's top bits.
    public static Color32 ScreenColour(MenuBackdropPicture picture, int row)
    {
        float t = picture.rows > 1 ? (float)((float)row / (float)(picture.rows - 1)) : 0f;
        byte r = (byte)Expand(Shown(Texel(picture.bottom.r, picture.top.r, t)) >> 3, 5);
        byte g = (byte)Expand(Shown(Texel(picture.bottom.g, picture.top.g, t)) >> 2, 6);
        byte b = (byte)Expand(Shown(Texel(picture.bottom.b, picture.top.b, t)) >> 3, 5);
        return new Color32(r, g, b, 255);
    }

    static int Texel(float from, float to, float t)
    {
        float c = (float)(from + (float)((float)(to - from) * t));
        c = Mathf.Clamp01(c);
        return (int)System.Math.Floor((double)(float)(c * 255f) + 0.5);
    }

    static int Shown(int texel) { return Mathf.Min(255, texel + (texel >= 128 ? 1 : 0)); }

    // A channel of the given bits widened to a byte that the screen narrows back to the same bits.
    static int Expand(int value, int bits) { return (value << (8 - bits)) | (value >> (2 * bits - 8)); }
}
