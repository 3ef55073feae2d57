// The colours the menu's background bands take: each row's colour as the screen holds it under
// the textured picture, the values read off the menu's frames on three devices.
using VeltaEngine;

namespace BindingTests
{
    public static class MenuBackdropTests
    {
        struct RowCase
        {
            public MenuBackdropPicture picture;
            public int row;
            public Color32 screen;
        }

        static MenuBackdropPicture Picture(string name, Color bottom, Color top, int rows)
        {
            MenuBackdropPicture picture = new MenuBackdropPicture();
            picture.name = name;
            picture.bottom = bottom;
            picture.top = top;
            picture.rows = rows;
            return picture;
        }

        public static void RowsTakeTheScreensColour()
        {
            MenuBackdropPicture top = Picture("MenuBackdropTop", new Color(0.85f, 0.6f, 0.45f, 1f), new Color(0.2f, 0.1f, 0.35f, 1f), 1024);
            MenuBackdropPicture standard = Picture("MenuBackdropStandard", new Color(0.6f, 0.8f, 0.95f, 1f), new Color(0.15f, 0.25f, 0.5f, 1f), 1024);
            MenuBackdropPicture large = Picture("MenuBackdropLarge", new Color(0.55f, 0.75f, 0.95f, 1f), new Color(0.1f, 0.15f, 0.4f, 1f), 2048);
            RowCase[] cases =
            {
                // The top generation's 640 rows from picture row 192: the green steps down at
                // 205 (its doubled texel just under 128), the red at 212.
                new RowCase { picture = top, row = 192, screen = new Color32(189, 130, 107, 255) },
                new RowCase { picture = top, row = 204, screen = new Color32(189, 130, 107, 255) },
                new RowCase { picture = top, row = 205, screen = new Color32(189, 125, 107, 255) },
                new RowCase { picture = top, row = 212, screen = new Color32(181, 125, 107, 255) },
                new RowCase { picture = top, row = 452, screen = new Color32(148, 97, 99, 255) },
                new RowCase { picture = top, row = 692, screen = new Color32(107, 65, 99, 255) },
                // The tablet's 768 rows from 128; the large screen's 1536 from 256.
                new RowCase { picture = standard, row = 128, screen = new Color32(140, 186, 231, 255) },
                new RowCase { picture = standard, row = 895, screen = new Color32(49, 81, 140, 255) },
                new RowCase { picture = large, row = 256, screen = new Color32(123, 174, 231, 255) },
                new RowCase { picture = large, row = 956, screen = new Color32(82, 121, 181, 255) },
                new RowCase { picture = large, row = 1791, screen = new Color32(41, 56, 123, 255) },
            };
            foreach (RowCase c in cases)
            {
                Color32 got = MenuBackdropBands.ScreenColour(c.picture, c.row);
                Check.True(got.r == c.screen.r && got.g == c.screen.g && got.b == c.screen.b && got.a == 255,
                           c.picture.name + " row " + c.row + ": " + got.r + " " + got.g + " " + got.b);
            }
        }

        // The quads the bands are drawn with: every row's value, interpolated between its quad's
        // edge colours at the row's centre and rounded to a byte, gives the screen the row's
        // colour or one within 8 of it in each channel (the steps' edges move by a row or two), and
        // the row's own colour on four rows in five at least; the quads tile the rows from the
        // bottom, and eight at most do it.
        public static void QuadsGiveEveryRowItsColour()
        {
            MenuBackdropPicture top = Picture("MenuBackdropTop", new Color(0.85f, 0.6f, 0.45f, 1f), new Color(0.2f, 0.1f, 0.35f, 1f), 1024);
            MenuBackdropPicture standard = Picture("MenuBackdropStandard", new Color(0.6f, 0.8f, 0.95f, 1f), new Color(0.15f, 0.25f, 0.5f, 1f), 1024);
            MenuBackdropPicture large = Picture("MenuBackdropLarge", new Color(0.55f, 0.75f, 0.95f, 1f), new Color(0.1f, 0.15f, 0.4f, 1f), 2048);
            MenuBackdropPicture[] pictures = { top, standard, standard, large };
            int[] heights = { 640, 640, 768, 1536 };
            for (int p = 0; p < pictures.Length; p++)
            {
                int height = heights[p], bottom = (pictures[p].rows - height) / 2;
                string what = pictures[p].name + " on " + height + " rows";
                Color32[] rows = new Color32[height];
                for (int y = 0; y < height; y++)
                    rows[y] = MenuBackdropBands.ScreenColour(pictures[p], y - bottom);
                System.Collections.Generic.List<int> starts = new System.Collections.Generic.List<int>();
                System.Collections.Generic.List<Color32> lows = new System.Collections.Generic.List<Color32>();
                System.Collections.Generic.List<Color32> highs = new System.Collections.Generic.List<Color32>();
                MenuBackdropBands.Fit(rows, starts, lows, highs);
                Check.True(starts.Count > 0 && starts[0] == 0 && lows.Count == starts.Count && highs.Count == starts.Count, what + ": quads from row 0");
                Check.True(starts.Count <= 8, what + ": " + starts.Count + " quads");
                int far = 0, off = 0;
                for (int i = 0; i < starts.Count; i++)
                {
                    int end = i + 1 < starts.Count ? starts[i + 1] : height;
                    Check.True(end > starts[i], what + ": quad " + i + " holds rows");
                    for (int y = starts[i]; y < end; y++)
                    {
                        double at = (y + 0.5 - starts[i]) / (end - starts[i]);
                        int r = OnScreen(MenuBackdropBands.Interpolated(lows[i].r, highs[i].r, at), 5);
                        int g = OnScreen(MenuBackdropBands.Interpolated(lows[i].g, highs[i].g, at), 6);
                        int b = OnScreen(MenuBackdropBands.Interpolated(lows[i].b, highs[i].b, at), 5);
                        int most = System.Math.Max(System.Math.Abs(r - rows[y].r), System.Math.Max(System.Math.Abs(g - rows[y].g), System.Math.Abs(b - rows[y].b)));
                        if (most > 8)
                            far++;
                        if (most > 0)
                            off++;
                    }
                }
                Check.True(far == 0, what + ": " + far + " rows more than 8 off their colour");
                Check.True(5 * off <= height, what + ": " + off + " rows off their colour");
            }
        }

        // A byte as the screen of the given bits holds it, widened back to a byte.
        static int OnScreen(int value, int bits)
        {
            int kept = value >> (8 - bits);
            return (kept << (8 - bits)) | (kept >> (2 * bits - 8));
        }
    }
}
