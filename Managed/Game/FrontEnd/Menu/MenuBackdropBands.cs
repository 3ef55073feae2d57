// The menu's background picture drawn as smooth bands. A picture is a vertical gradient drawn at
// one texel a pixel through the GUI texture shader (the texel times the element's grey 0.5,
// doubled) onto the 16-bit screen (the player's display buffer is never 32-bit), which keeps the
// top five or six bits of each channel rounded to eight: its rows come out as a few dozen steps of
// one colour. The software rasteriser fills an untextured pixel for about half of a sampled one,
// so where the picture covers the screen and its gradient is known, a few untextured quads
// whose vertex colours the rasteriser interpolates stand in for it, giving every row the colour
// the screen holds there or, where a step's edge falls between whole-byte vertex colours, the
// next step (at most 8 of 255 away), and the picture's element is switched off; elsewhere the
// picture draws itself.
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

    // How far inside its colour's bucket a row's interpolated value stays (in byte steps), for
    // the rasteriser's float arithmetic; how far it may reach into a neighbouring bucket whose
    // colour on the screen is at most kNear away (one step of the screen's colour, the edge of a
    // step moved by a row or two).
    const double kMargin = 0.05;
    const double kSlack = 1.0;
    const int kNear = 8;

    // Splits the rows (the screen's colour of each, from the bottom) into quads whose vertex
    // colours (whole bytes at the quad's bottom and top edges), interpolated at each row's
    // centre, rounded to a byte and narrowed to the screen's bits, give every row its colour or
    // a near neighbour of it. A quad ends where some channel's line can no longer keep every row
    // inside its window; of the lines that can, each channel takes the one that leaves the
    // fewest rows off their own colour. A flat band a colour step left nearly every block of
    // the rasteriser partly covered, by its edges and its diagonal; a handful of tall quads leave
    // most blocks whole.
    public static void Fit(Color32[] rows, System.Collections.Generic.List<int> starts,
                           System.Collections.Generic.List<Color32> lows, System.Collections.Generic.List<Color32> highs)
    {
        int height = rows.Length;
        bool[,] meets = new bool[3, height + 1];
        byte[] low = new byte[3], high = new byte[3];
        int start = 0;
        while (start < height)
        {
            int reach = height;
            for (int c = 0; c < 3; c++)
                reach = Mathf.Min(reach, ChannelReach(rows, start, c, meets));
            // The farthest end every channel can meet; a quad of one row always can.
            int stop = start + 1;
            for (int end = reach; end > start + 1; end--)
                if (meets[0, end] && meets[1, end] && meets[2, end])
                {
                    stop = end;
                    break;
                }
            for (int c = 0; c < 3; c++)
                BestEnds(rows, start, stop, c, out low[c], out high[c]);
            starts.Add(start);
            lows.Add(new Color32(low[0], low[1], low[2], 255));
            highs.Add(new Color32(high[0], high[1], high[2], 255));
            start = stop;
        }
    }

    static int Channel(Color32 colour, int c) { return c == 0 ? colour.r : c == 1 ? colour.g : colour.b; }
    static int Bits(int c) { return c == 1 ? 6 : 5; }

    // The byte values a row's interpolated value may take in one channel (before rounding).
    static void Window(Color32 colour, int c, out double below, out double above)
    {
        int bits = Bits(c), step = 1 << (8 - bits), level = Channel(colour, c) >> (8 - bits);
        int bucket = level * step;
        below = bucket - 0.5 + kMargin;
        above = bucket + step - 0.5 - kMargin;
        if (level > 0 && Expand(level, bits) - Expand(level - 1, bits) <= kNear)
            below = bucket - 0.5 - kSlack;
        if (level + 1 < (1 << bits) && Expand(level + 1, bits) - Expand(level, bits) <= kNear)
            above = bucket + step - 0.5 + kSlack;
    }

    // The bottom colours a channel's line may start from: about the first row's bucket.
    static void LowRange(Color32[] rows, int start, int c, out int from, out int to)
    {
        int bits = Bits(c), step = 1 << (8 - bits);
        int bucket = (Channel(rows[start], c) >> (8 - bits)) * step;
        from = Mathf.Max(0, bucket - step);
        to = Mathf.Min(255, bucket + 2 * step);
    }

    // For one channel and a quad from row `start`, marks each end row the channel can meet and
    // returns the farthest end any line reaches. The value at a row's centre is low + slope x
    // (row + 0.5 - start); each row bounds the slope, so for each bottom colour the slope's range
    // narrows row by row, and an end is met when a whole byte lies in the range at the top edge.
    static int ChannelReach(Color32[] rows, int start, int c, bool[,] meets)
    {
        int height = rows.Length, farthest = start + 1, from, to;
        for (int end = start + 1; end <= height; end++)
            meets[c, end] = false;
        LowRange(rows, start, c, out from, out to);
        for (int low = from; low <= to; low++)
        {
            double slopeLow = double.NegativeInfinity, slopeHigh = double.PositiveInfinity;
            for (int end = start + 1; end <= height; end++)
            {
                double below, above, distance = end - 0.5 - start, span = end - start;
                Window(rows[end - 1], c, out below, out above);
                slopeLow = System.Math.Max(slopeLow, (below - low) / distance);
                slopeHigh = System.Math.Min(slopeHigh, (above - low) / distance);
                if (slopeLow > slopeHigh)
                    break;
                if (end > farthest)
                    farthest = end;
                double first = System.Math.Max(0.0, System.Math.Ceiling(low + slopeLow * span));
                if (first <= System.Math.Min(255.0, low + slopeHigh * span))
                    meets[c, end] = true;
            }
        }
        return farthest;
    }

    // Of the whole-byte edge colours whose line keeps every row of the quad in its window, the
    // pair that leaves the fewest rows off their own colour.
    static void BestEnds(Color32[] rows, int start, int stop, int c, out byte bestLow, out byte bestHigh)
    {
        int bits = Bits(c), fewest = int.MaxValue, from, to;
        bestLow = bestHigh = (byte)Channel(rows[start], c);
        LowRange(rows, start, c, out from, out to);
        double span = stop - start;
        for (int low = from; low <= to; low++)
        {
            double slopeLow = double.NegativeInfinity, slopeHigh = double.PositiveInfinity;
            for (int row = start; row < stop; row++)
            {
                double below, above, distance = row + 0.5 - start;
                Window(rows[row], c, out below, out above);
                slopeLow = System.Math.Max(slopeLow, (below - low) / distance);
                slopeHigh = System.Math.Min(slopeHigh, (above - low) / distance);
            }
            int first = (int)System.Math.Max(0.0, System.Math.Ceiling(low + slopeLow * span));
            int last = (int)System.Math.Min(255.0, System.Math.Floor(low + slopeHigh * span));
            for (int high = first; high <= last; high++)
            {
                int off = 0;
                for (int row = start; row < stop && off < fewest; row++)
                    if (Interpolated(low, high, (row + 0.5 - start) / span) >> (8 - bits) != Channel(rows[row], c) >> (8 - bits))
                        off++;
                if (off < fewest)
                {
                    fewest = off;
                    bestLow = (byte)low;
                    bestHigh = (byte)high;
                }
            }
        }
    }

    // The byte a row takes between edge colours low and high, at its share of the quad's height.
    public static int Interpolated(int low, int high, double at) { return (int)System.Math.Floor(low + (high - low) * at + 0.5); }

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
