// The menu's background picture drawn as smooth bands. A picture is a vertical gradient drawn at
// one texel a pixel through the GUI texture shader (the texel times the element's grey 0.5,
// doubled) onto the 16-bit screen (the player's display buffer is never 32-bit), which keeps the
// top five or six bits of each channel rounded to eight: its rows come out as a few dozen steps of
// one colour. The software rasteriser fills an untextured pixel for about half of a sampled one,
// so where the picture covers the screen and its gradient is known, a few untextured quads whose
// vertex colours the rasteriser interpolates stand in for it, giving every row the colour the
// screen holds there, and the picture's element is switched off; elsewhere the picture draws
// itself.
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
        // The screen's colour of every row, then the fewest smooth quads that give each row the
        // same pixels (Fit).
        Color32[] rows = new Color32[height];
        for (int y = 0; y < height; y++)
            rows[y] = ScreenColour(picture, y - bottom);
        System.Collections.Generic.List<int> starts = new System.Collections.Generic.List<int>();
        System.Collections.Generic.List<Color32> lows = new System.Collections.Generic.List<Color32>();
        System.Collections.Generic.List<Color32> highs = new System.Collections.Generic.List<Color32>();
        Fit(rows, starts, lows, highs);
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
            vertexColours[4 * i] = vertexColours[4 * i + 1] = lows[i];
            vertexColours[4 * i + 2] = vertexColours[4 * i + 3] = highs[i];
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

    // How far inside its bucket a row's interpolated value must stay (in byte steps), for the
    // rasteriser's float arithmetic.
    const double kMargin = 0.05;

    // Splits the rows (the screen's colour of each, from the bottom) into quads whose vertex
    // colours, interpolated at each row's centre, rounded to a byte and narrowed to the screen's
    // bits, give every row its colour. A screen row's byte comes from its interpolated value
    // rounded, so a whole stretch of the picture's gradient is one quad; it ends where some
    // channel's line can no longer pass through every row's bucket with whole-byte ends. A flat
    // band a colour step cost the rasteriser a partly covered block wherever a band's edge or
    // diagonal crossed one; a few tall quads leave most blocks whole.
    public static void Fit(Color32[] rows, System.Collections.Generic.List<int> starts,
                           System.Collections.Generic.List<Color32> lows, System.Collections.Generic.List<Color32> highs)
    {
        int height = rows.Length;
        int[] bits = { 5, 6, 5 };
        int[,] ends = new int[3, height + 1];
        int[,] endLow = new int[3, height + 1];
        int[,] endHigh = new int[3, height + 1];
        int start = 0;
        while (start < height)
        {
            int reach = height;
            for (int c = 0; c < 3; c++)
            {
                for (int end = start + 1; end <= height; end++)
                    ends[c, end] = -1;
                int longest = ChannelReach(rows, start, c, bits[c], ends, endLow, endHigh);
                if (longest < reach)
                    reach = longest;
            }
            // The farthest end every channel can meet.
            int stop = start + 1;
            for (int end = reach; end > start; end--)
                if (ends[0, end] >= 0 && ends[1, end] >= 0 && ends[2, end] >= 0)
                {
                    stop = end;
                    break;
                }
            starts.Add(start);
            lows.Add(new Color32((byte)endLow[0, stop], (byte)endLow[1, stop], (byte)endLow[2, stop], 255));
            highs.Add(new Color32((byte)endHigh[0, stop], (byte)endHigh[1, stop], (byte)endHigh[2, stop], 255));
            start = stop;
        }
    }

    static int Channel(Color32 colour, int c) { return c == 0 ? colour.r : c == 1 ? colour.g : colour.b; }

    // For one channel and a quad from row `start`, marks each end row the channel can meet (with
    // the whole-byte colours at the quad's bottom and top edges) and returns the farthest end any
    // line reaches. The value at a row's centre is low + slope x (row + 0.5 - start); each row
    // bounds the slope, so for each bottom colour the slope's range narrows row by row.
    static int ChannelReach(Color32[] rows, int start, int c, int bits, int[,] ends, int[,] endLow, int[,] endHigh)
    {
        int height = rows.Length;
        int step = 1 << (8 - bits);
        int first = (Channel(rows[start], c) >> (8 - bits)) * step;
        int farthest = start + 1;
        for (int low = Mathf.Max(0, first - 2); low <= Mathf.Min(255, first + step + 1); low++)
        {
            double slopeLow = double.NegativeInfinity, slopeHigh = double.PositiveInfinity;
            for (int end = start + 1; end <= height; end++)
            {
                int row = end - 1;
                int bucket = (Channel(rows[row], c) >> (8 - bits)) * step;
                double below = bucket - 0.5 + kMargin, above = bucket + step - 0.5 - kMargin;
                double distance = row + 0.5 - start;
                slopeLow = System.Math.Max(slopeLow, (below - low) / distance);
                slopeHigh = System.Math.Min(slopeHigh, (above - low) / distance);
                if (slopeLow > slopeHigh)
                    break;
                if (end > farthest)
                    farthest = end;
                double span = end - start;
                int high = (int)System.Math.Ceiling(low + slopeLow * span);
                if (high < 0 || high > 255 || high > low + slopeHigh * span || ends[c, end] >= 0)
                    continue;
                ends[c, end] = end;
                endLow[c, end] = low;
                endHigh[c, end] = high;
            }
        }
        return farthest;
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
