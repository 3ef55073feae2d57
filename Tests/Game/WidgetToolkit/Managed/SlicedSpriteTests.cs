// The nine-slice, tiled and split sprites, checked on their vertex and texture-coordinate lists.
using System.Collections.Generic;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    public static class SlicedSpriteTests
    {
        const string kAtlasShader = "Shader \"ToolkitTest/Sliced\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { Pass { Cull Off } } }";

        static List<Object> s_Made = new List<Object>();

        static T Keep<T>(T made) where T : Object
        {
            s_Made.Add(made);
            return made;
        }

        public static void Clear()
        {
            foreach (Object made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
        }

        static void SetField(object target, string name, object value)
        {
            System.Type type = target.GetType();
            FieldInfo field = null;
            for (; field == null && type != null; type = type.BaseType)
                field = type.GetField(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            field.SetValue(target, value);
        }

        // A 64 x 64 texture in pixel coordinates: "Framed" has 10-pixel borders, "Plain" none,
        // "Strip" an inner part 32 pixels wide and 16 high, "Uneven" a top border of 10 and a bottom
        // border of 4.
        static UITextureAtlas MakeAtlas()
        {
            GameObject go = Keep(new GameObject("SlicedAtlas"));
            UITextureAtlas atlas = go.AddComponent<UITextureAtlas>();
            Material m = Keep(new Material(kAtlasShader));
            m.name = "SlicedAtlas";
            PanelNative.GiveMainTexture(m, Keep(new Texture2D(64, 64)));
            SetField(atlas, "mMaterial", m);
            UIAtlasSpriteInfo framed = new UIAtlasSpriteInfo();
            framed.name = "Framed";
            framed.outer = new Rect(0f, 0f, 64f, 64f);
            framed.inner = new Rect(10f, 10f, 44f, 44f);
            UIAtlasSpriteInfo plain = new UIAtlasSpriteInfo();
            plain.name = "Plain";
            plain.outer = new Rect(0f, 0f, 64f, 64f);
            plain.inner = plain.outer;
            UIAtlasSpriteInfo strip = new UIAtlasSpriteInfo();
            strip.name = "Strip";
            strip.outer = new Rect(0f, 0f, 64f, 64f);
            strip.inner = new Rect(16f, 0f, 32f, 16f);
            UIAtlasSpriteInfo uneven = new UIAtlasSpriteInfo();
            uneven.name = "Uneven";
            uneven.outer = new Rect(0f, 0f, 64f, 64f);
            uneven.inner = new Rect(10f, 10f, 44f, 50f);
            atlas.spriteList = new List<UIAtlasSpriteInfo> { framed, plain, strip, uneven };
            return atlas;
        }

        static T MakeSprite<T>(string spriteName, Vector3 scale) where T : UINineSliceSprite
        {
            UITextureAtlas atlas = MakeAtlas();
            GameObject go = Keep(new GameObject(spriteName + "Sprite"));
            go.transform.localScale = scale;
            T sprite = go.AddComponent<T>();
            sprite.atlas = atlas;
            sprite.spriteName = spriteName;
            sprite.UpdateUVs(true);
            return sprite;
        }

        static UIFastList<Vector3> s_Verts = new UIFastList<Vector3>();
        static UIFastList<Vector2> s_Uvs = new UIFastList<Vector2>();

        static void Fill(UIWidget w)
        {
            s_Verts.Clear();
            s_Uvs.Clear();
            w.OnFill(s_Verts, s_Uvs, new UIFastList<Color>());
        }

        // The distinct x (or y) values of the filled vertices, rounded to 1e-6, in order.
        static string Distinct(bool xs)
        {
            SortedSet<float> values = new SortedSet<float>();
            for (int i = 0; i < s_Verts.size; ++i)
                values.Add((float)System.Math.Round(xs ? s_Verts[i].x : s_Verts[i].y, 6));
            string text = "";
            foreach (float v in values)
                text += v.ToString("R") + " ";
            return text;
        }

        static void Finite()
        {
            for (int i = 0; i < s_Verts.size; ++i)
                Check.True(!float.IsNaN(s_Verts[i].x + s_Verts[i].y) && !float.IsInfinity(s_Verts[i].x + s_Verts[i].y), "finite vertex " + i);
        }

        struct SliceCase
        {
            public Vector3 scale;
            public UIWidgetPivot pivot;
            public string columns, rows;
        }

        public static void NinePiecesKeepTheirBorders()
        {
            ToolkitChecks.InvariantCulture();
            SliceCase[] cases =
            {
                new SliceCase { scale = new Vector3(200f, 100f, 1f), pivot = UIWidgetPivot.Center, columns = "0 0.05 0.95 1 ", rows = "-1 -0.9 -0.1 0 " },
                new SliceCase { scale = new Vector3(10f, 10f, 1f), pivot = UIWidgetPivot.TopLeft, columns = "0 1 2 ", rows = "-2 -1 0 " },
                new SliceCase { scale = new Vector3(10f, 10f, 1f), pivot = UIWidgetPivot.Right, columns = "-1 0 1 ", rows = "-2 -1 0 " },
                new SliceCase { scale = new Vector3(10f, 10f, 1f), pivot = UIWidgetPivot.BottomLeft, columns = "0 1 2 ", rows = "-1 0 1 " },
            };
            foreach (SliceCase c in cases)
            {
                UINineSliceSprite sprite = MakeSprite<UINineSliceSprite>("Framed", c.scale);
                sprite.pivot = c.pivot;
                Fill(sprite);
                Check.Equal(36, s_Verts.size, c.pivot + " nine quads");
                Check.Equal(c.columns, Distinct(true), c.pivot + " columns");
                Check.Equal(c.rows, Distinct(false), c.pivot + " rows");
                Clear();
            }
            // First quad: the top-left corner, top-right vertex first, with the outer top-left
            // and inner texture coordinates.
            UINineSliceSprite first = MakeSprite<UINineSliceSprite>("Framed", new Vector3(200f, 100f, 1f));
            Fill(first);
            ToolkitChecks.Near(new Vector3(0.05f, 0f, 0f), s_Verts[0], 1e-6f, "first vertex");
            ToolkitChecks.Near(new Vector3(0f, -0.1f, 0f), s_Verts[2], 1e-6f, "third vertex");
            ToolkitChecks.Near(10f / 64f, s_Uvs[0].x, 1e-6f, "u of the inner edge");
            ToolkitChecks.Near(1f, s_Uvs[0].y, 1e-6f, "v of the outer top");
            ToolkitChecks.Near(54f / 64f, s_Uvs[1].y, 1e-6f, "v of the inner top");
            ToolkitChecks.Near(new Vector3(1f, -1f, 0f), s_Verts[35 - 2], 1e-6f, "last quad ends at the far corner");
        }

        public static void WithoutCentreOrBorderOrScale()
        {
            UINineSliceSprite sprite = MakeSprite<UINineSliceSprite>("Framed", new Vector3(200f, 100f, 1f));
            sprite.fillCenter = false;
            Fill(sprite);
            Check.Equal(32, s_Verts.size, "eight quads");
            for (int q = 0; q < 8; ++q)
                Check.True(!(s_Verts[q * 4].x == 0.95f && s_Verts[q * 4].y == -0.1f), "no centre cell, quad " + q);
            Clear();

            UINineSliceSprite plain = MakeSprite<UINineSliceSprite>("Plain", new Vector3(200f, 100f, 1f));
            Fill(plain);
            Check.Equal(4, s_Verts.size, "one quad without a border");
            ToolkitChecks.Near(new Vector3(1f, 0f, 0f), s_Verts[0], 0f, "the plain quad");
            Clear();

            Vector3[] flats = { new Vector3(0f, 100f, 1f), new Vector3(100f, 0f, 1f), new Vector3(-5f, 100f, 1f) };
            foreach (Vector3 flat in flats)
            {
                Fill(MakeSprite<UINineSliceSprite>("Framed", flat));
                Check.Equal(0, s_Verts.size, "nine-slice flat at " + flat);
                // Tiles take the scale's size, so only a zero one is flat.
                Fill(MakeSprite<UITileSprite>("Strip", flat));
                Check.Equal(flat.x == 0f || flat.y == 0f ? 0 : 28, s_Verts.size, "tiles at " + flat);
                Clear();
            }
        }

        static UISplitSprite MakeSplit(Vector4 inside, bool insideOnly)
        {
            UITextureAtlas atlas = MakeAtlas();
            GameObject go = Keep(new GameObject("SplitSprite"));
            go.transform.localScale = new Vector3(600f, 280f, 1f);
            UISplitSprite sprite = go.AddComponent<UISplitSprite>();
            sprite.atlas = atlas;
            sprite.spriteName = "Strip";
            sprite.inside = inside;
            sprite.insideOnly = insideOnly;
            sprite.UpdateUVs(true);
            return sprite;
        }

        // The area of the patches filled (quads of four vertices, top-right first), and whether any
        // patch reaches into the rectangle from (x0, y0) to (x1, y1) in quad units.
        static float PatchArea(float x0, float y0, float x1, float y1, out bool overlaps)
        {
            float area = 0f;
            overlaps = false;
            for (int q = 0; q + 3 < s_Verts.size; q += 4)
            {
                float right = s_Verts[q].x, top = s_Verts[q].y, left = s_Verts[q + 2].x, bottom = s_Verts[q + 2].y;
                area += (right - left) * (top - bottom);
                overlaps |= left < x1 && right > x0 && bottom < y1 && top > y0;
            }
            return area;
        }

        struct SplitCase
        {
            public Vector4 inside;
            public int framePatches;
        }

        // The frame and the inside of one sprite tile its quad: the frame's patches leave out exactly
        // the inside, cut at the same coordinates, and every vertex keeps the plain quad's texture
        // coordinate for its place (u across, v up from the quad's bottom).
        public static void SplitSpriteTilesThePlainQuad()
        {
            ToolkitChecks.InvariantCulture();
            SplitCase[] cases =
            {
                new SplitCase { inside = new Vector4(0.09375f, 0.04166667f, 0.90625f, 0.9583333f), framePatches = 4 },
                new SplitCase { inside = new Vector4(0f, 0.5f, 0.5f, 1f), framePatches = 2 },
                new SplitCase { inside = new Vector4(0.2f, 0f, 1f, 0.7f), framePatches = 2 },
                new SplitCase { inside = new Vector4(0f, 0f, 1f, 1f), framePatches = 0 },
                // Beyond the quad or turned inside out, the inside is cut back to it: nothing inside.
                new SplitCase { inside = new Vector4(0.6f, 0.3f, 0.2f, 0.8f), framePatches = 4 },
                new SplitCase { inside = new Vector4(-1f, 0.4f, 2f, 0.4f), framePatches = 2 },
            };
            foreach (SplitCase c in cases)
            {
                string name = c.inside.ToString();
                float left = Mathf.Clamp01(c.inside.x), bottom = Mathf.Clamp01(c.inside.y);
                float right = Mathf.Clamp(c.inside.z, left, 1f), top = Mathf.Clamp(c.inside.w, bottom, 1f);
                float insideArea = (right - left) * (top - bottom);
                float inX0 = left, inX1 = right, inY0 = bottom - 1f, inY1 = top - 1f;

                UISplitSprite frame = MakeSplit(c.inside, false);
                Rect uv = frame.outerUV;
                Fill(frame);
                Check.Equal(c.framePatches * 4, s_Verts.size, name + " frame patches");
                HashSet<float> frameXs = new HashSet<float>(), frameYs = new HashSet<float>();
                for (int i = 0; i < s_Verts.size; ++i)
                {
                    ToolkitChecks.Near(uv.xMin + uv.width * s_Verts[i].x, s_Uvs[i].x, 1e-6f, name + " u of vertex " + i);
                    ToolkitChecks.Near(uv.yMin + uv.height * (1f + s_Verts[i].y), s_Uvs[i].y, 1e-6f, name + " v of vertex " + i);
                    frameXs.Add(s_Verts[i].x);
                    frameYs.Add(s_Verts[i].y);
                }
                bool overlaps;
                float frameArea = PatchArea(inX0, inY0, inX1, inY1, out overlaps);
                Check.True(!overlaps, name + " the frame leaves the inside out");
                ToolkitChecks.Near(1f, frameArea + insideArea, 1e-5f, name + " frame and inside cover the quad");

                Fill(MakeSplit(c.inside, true));
                Check.Equal(insideArea > 0f ? 4 : 0, s_Verts.size, name + " inside patches");
                if (s_Verts.size == 4)
                    Check.True(s_Verts[0].x == right && s_Verts[0].y == inY1 && s_Verts[2].x == left && s_Verts[2].y == inY0,
                               name + " the inside's corners");
                // The shared edges are the same numbers on both sides, not merely near.
                for (int i = 0; i < s_Verts.size && frameXs.Count > 0; ++i)
                    Check.True(frameXs.Contains(s_Verts[i].x) && frameYs.Contains(s_Verts[i].y), name + " inside vertex " + i + " on the frame's cuts");
                Clear();
            }
        }

        struct HoleCase
        {
            public Vector4 inside;
            public bool fillCenter;
            public int quads;
        }

        // A nine-slice panel whose centre leaves a hole for a split sprite's flat inside: the hole
        // is left out only where it lies inside the centre, its edges are the very numbers the split
        // sprite's inside has, and each centre patch keeps the centre's texture mapping where it lies.
        public static void NineSliceHoleMeetsTheSplitInside()
        {
            ToolkitChecks.InvariantCulture();
            // The framed sprite at 200 x 100: its centre runs from 0.05 to 0.95 across and from
            // -0.1 to -0.9 down, over the inner texels 10 to 54 of 64.
            HoleCase[] cases =
            {
                new HoleCase { inside = new Vector4(0.1f, 0.2f, 0.9f, 0.8f), fillCenter = true, quads = 12 },
                new HoleCase { inside = new Vector4(0.0770833f, 0.1013889f, 0.9229167f, 0.8986111f), fillCenter = true, quads = 12 },
                // Over a border piece, empty or inside out: the centre is drawn whole.
                new HoleCase { inside = new Vector4(0.02f, 0.2f, 0.9f, 0.8f), fillCenter = true, quads = 9 },
                new HoleCase { inside = new Vector4(0.1f, 0.2f, 0.9f, 0.95f), fillCenter = true, quads = 9 },
                new HoleCase { inside = Vector4.zero, fillCenter = true, quads = 9 },
                new HoleCase { inside = new Vector4(0.6f, 0.2f, 0.3f, 0.8f), fillCenter = true, quads = 9 },
                new HoleCase { inside = new Vector4(0.1f, 0.2f, 0.9f, 0.8f), fillCenter = false, quads = 8 },
            };
            foreach (HoleCase c in cases)
            {
                string name = c.inside + (c.fillCenter ? "" : " without centre");
                UINineSliceSprite panel = MakeSprite<UINineSliceSprite>("Framed", new Vector3(200f, 100f, 1f));
                panel.inside = c.inside;
                panel.fillCenter = c.fillCenter;
                Fill(panel);
                Check.Equal(c.quads * 4, s_Verts.size, name + " quads");
                float left = c.inside.x, right = c.inside.z, holeTop = c.inside.w - 1f, holeBottom = c.inside.y - 1f;
                bool overlaps;
                float area = PatchArea(left, holeBottom, right, holeTop, out overlaps);
                if (c.quads == 12)
                {
                    Check.True(!overlaps, name + " the hole is left out");
                    ToolkitChecks.Near(1f - (right - left) * (holeTop - holeBottom), area, 1e-5f, name + " the rest of the quad is covered");
                    // The centre's four patches follow the left column's three pieces and the middle
                    // column's top one: texture coordinates along the centre's mapping.
                    for (int i = 4 * 4; i < 8 * 4; ++i)
                    {
                        ToolkitChecks.Near((10f + 44f * (s_Verts[i].x - 0.05f) / 0.9f) / 64f, s_Uvs[i].x, 1e-5f, name + " u of centre vertex " + i);
                        ToolkitChecks.Near((54f - 44f * (-0.1f - s_Verts[i].y) / 0.8f) / 64f, s_Uvs[i].y, 1e-5f, name + " v of centre vertex " + i);
                    }
                    HashSet<float> xs = new HashSet<float>(), ys = new HashSet<float>();
                    for (int i = 0; i < s_Verts.size; ++i)
                    {
                        xs.Add(s_Verts[i].x);
                        ys.Add(s_Verts[i].y);
                    }
                    Fill(MakeSplit(c.inside, true));
                    Check.Equal(4, s_Verts.size, name + " the split inside");
                    for (int i = 0; i < s_Verts.size; ++i)
                        Check.True(xs.Contains(s_Verts[i].x) && ys.Contains(s_Verts[i].y), name + " inside vertex " + i + " on the panel's cuts");
                }
                else
                    ToolkitChecks.Near(c.fillCenter ? 1f : 1f - 0.9f * 0.8f, area, 1e-5f, name + " area");
                Clear();
            }
        }

        public static void BordersAndPixelPerfect()
        {
            UINineSliceSprite sliced = MakeSprite<UINineSliceSprite>("Framed", new Vector3(102f, 38.6f, 7f));
            Check.Equal(new Vector4(10f, 10f, 10f, 10f), sliced.border, "nine-slice border");
            sliced.cachedTransform.localPosition = new Vector3(1.4f, 2.6f, 0.5f);
            sliced.MakePixelPerfect();
            ToolkitChecks.Near(new Vector3(102f, 38f, 1f), sliced.cachedTransform.localScale, 0f, "even scale");
            ToolkitChecks.Near(new Vector3(1f, 3f, 0f), sliced.cachedTransform.localPosition, 0f, "rounded position");
            UITileSprite tiled = MakeSprite<UITileSprite>("Framed", new Vector3(102f, 38.6f, 7f));
            Check.Equal(Vector4.zero, tiled.border, "tiles have no border");
            tiled.MakePixelPerfect();
            ToolkitChecks.Near(new Vector3(102f, 39f, 1f), tiled.cachedTransform.localScale, 0f, "whole scale");
        }

        // A rescale marks the sprite changed; the same scale again does not.
        public static void ARescaleMarksTheSprite()
        {
            UINineSliceSprite sprite = MakeSprite<UINineSliceSprite>("Framed", new Vector3(50f, 50f, 1f));
            SetField(sprite, "mChanged", false);
            sprite.UpdateUVs(false);
            Check.Equal(false, ToolkitChecks.InstanceField(sprite, "mChanged"), "same scale");
            sprite.cachedTransform.localScale = new Vector3(60f, 50f, 1f);
            sprite.UpdateUVs(false);
            Check.Equal(true, ToolkitChecks.InstanceField(sprite, "mChanged"), "new scale");
        }

        // Inner width 32 at scale 80: tiles 0..0.4, 0.4..0.8 and a cut 0.8..1 showing half.
        public static void TilesCutTheLastColumn()
        {
            ToolkitChecks.InvariantCulture();
            UITileSprite tiled = MakeSprite<UITileSprite>("Strip", new Vector3(80f, 16f, 1f));
            Fill(tiled);
            Check.Equal(12, s_Verts.size, "three tiles in one row");
            Check.Equal("0 0.4 0.8 1 ", Distinct(true), "columns");
            ToolkitChecks.Near(48f / 64f, s_Uvs[0].x, 1e-6f, "a whole tile's right edge");
            ToolkitChecks.Near(1f, s_Uvs[0].y, 1e-6f, "top of the picture, y flipped");
            ToolkitChecks.Near(0.75f, s_Uvs[1].y, 1e-6f, "bottom of the inner part");
            ToolkitChecks.Near(32f / 64f, s_Uvs[8].x, 1e-6f, "the cut tile shows half");
            ToolkitChecks.Near(16f / 64f, s_Uvs[10].x, 1e-6f, "cut tile's left edge");
        }

        // Tiles under 1 % grow to 1 %: 101 x 101 at most.
        public static void TinyTilesAreEnlargedWithAWarning()
        {
            UITileSprite tiled = MakeSprite<UITileSprite>("Strip", new Vector3(100000f, 100000f, 1f));
            Fill(tiled);
            Check.Equal(101 * 101 * 4, s_Verts.size, "tile count");
            Finite();
        }
    
        // The filled sprite: the plain picture (texture coordinates 0..1) with the cut given.
        static UIFillSprite MakeFill(UIFillSprite.FillDirection direction, float amount, bool invert)
        {
            UITextureAtlas atlas = MakeAtlas();
            GameObject go = Keep(new GameObject("Filled"));
            UIFillSprite sprite = go.AddComponent<UIFillSprite>();
            sprite.atlas = atlas;
            sprite.spriteName = "Plain";
            sprite.UpdateUVs(true);
            sprite.fillDirection = direction;
            sprite.fillAmount = amount;
            sprite.invert = invert;
            return sprite;
        }

        static string Points()
        {
            string text = "";
            for (int i = 0; i < s_Verts.size; ++i)
                text += "(" + s_Verts[i].x.ToString("G8") + ", " + s_Verts[i].y.ToString("G8") + ") ";
            return text;
        }

        struct FillCase
        {
            public UIFillSprite.FillDirection direction;
            public float amount;
            public bool invert;
            public string points;
        }

        public static void FillsCutBarsAndPies()
        {
            ToolkitChecks.InvariantCulture();
            const UIFillSprite.FillDirection H = UIFillSprite.FillDirection.Horizontal;
            const UIFillSprite.FillDirection V = UIFillSprite.FillDirection.Vertical;
            const UIFillSprite.FillDirection R90 = UIFillSprite.FillDirection.Radial90;
            FillCase[] cases =
            {
                new FillCase { direction = H, amount = 0.25f, invert = false, points = "(0.25, 0) (0.25, -1) (0, -1) (0, 0) " },
                new FillCase { direction = H, amount = 0.25f, invert = true, points = "(1, 0) (1, -1) (0.75, -1) (0.75, 0) " },
                new FillCase { direction = V, amount = 0.25f, invert = false, points = "(1, -0.75) (1, -1) (0, -1) (0, -0.75) " },
                new FillCase { direction = V, amount = 0.25f, invert = true, points = "(1, 0) (1, -0.25) (0, -0.25) (0, 0) " },
                new FillCase { direction = H, amount = 0f, invert = false, points = "(0, 0) (0, -1) (0, -1) (0, 0) " },
                new FillCase { direction = R90, amount = 0.25f, invert = false, points = "(1, -0.58578646) (1, -1) (0, -1) (1, -0.58578646) " },
                new FillCase { direction = R90, amount = 0.25f, invert = true, points = "(0.4142136, 0) (0.4142136, 0) (0, -1) (0, 0) " },
                new FillCase { direction = R90, amount = 0.0005f, invert = false, points = "" },
                new FillCase { direction = R90, amount = 0.9995f, invert = false, points = "(1, 0) (1, -1) (0, -1) (0, 0) " },
            };
            foreach (FillCase c in cases)
            {
                Fill(MakeFill(c.direction, c.amount, c.invert));
                Check.Equal(c.points, Points(), c.direction + " " + c.amount + (c.invert ? " inverted" : ""));
                Clear();
            }
            Fill(MakeFill(H, 0.25f, false));
            ToolkitChecks.Near(0.25f, s_Uvs[0].x, 1e-6f, "u follows the bar");
            Clear();
            Fill(MakeFill(R90, 0.9995f, true));
            Check.True(Points() != "(1, 0) (1, -1) (0, -1) (0, 0) ", "inverted, nearly full is still cut");
            Check.Equal(4, s_Verts.size, "one quad");
        }

        public static void PiesOfHalfAndFullCircles()
        {
            ToolkitChecks.InvariantCulture();
            int[,] counts = {
                // direction, amount in hundredths, vertices
                { 4, 50, 8 }, { 4, 100, 16 }, { 4, 0, 0 }, { 4, 30, 8 }, { 3, 100, 8 }, { 3, 50, 4 }, { 3, 25, 4 },
            };
            for (int n = 0; n < counts.GetLength(0); ++n)
                foreach (bool inverted in new bool[] { false, true })
                {
                    Fill(MakeFill((UIFillSprite.FillDirection)counts[n, 0], counts[n, 1] / 100f, inverted));
                    Check.Equal(counts[n, 2], s_Verts.size, "direction " + counts[n, 0] + " at " + counts[n, 1] + "%" + (inverted ? " inverted" : ""));
                    Finite();
                    Clear();
                }
            // The full circle at a half: two whole quarters that meet at the centre and cover
            // together one half of the quad.
            Fill(MakeFill(UIFillSprite.FillDirection.Radial360, 0.5f, false));
            bool centre = false;
            for (int i = 0; i < s_Verts.size; ++i)
                centre |= s_Verts[i].x == 0.5f && s_Verts[i].y == -0.5f;
            Check.True(centre, "the pie turns about the centre");
        }

        public static void RotateAndTheFillSetters()
        {
            ToolkitChecks.InvariantCulture();
            Vector2[] p = { new Vector2(0f, 0f), new Vector2(0f, 1f), new Vector2(1f, 1f), new Vector2(1f, 0f) };
            UIFillSprite.Rotate(p, 1);
            Check.Equal("(0.00, 1.00) (0.00, 0.00) (1.00, 0.00) (1.00, 1.00)", p[0] + " " + p[1] + " " + p[2] + " " + p[3], "once");
            UIFillSprite.Rotate(p, 3);
            Check.Equal("(0.00, 0.00) (0.00, 1.00) (1.00, 1.00) (1.00, 0.00)", p[0] + " " + p[1] + " " + p[2] + " " + p[3], "four times");

            UIFillSprite sprite = MakeFill(UIFillSprite.FillDirection.Horizontal, 0.5f, false);
            sprite.fillAmount = 1.5f;
            ToolkitChecks.Exactly(1f, sprite.fillAmount, "clamped");
            SetField(sprite, "mChanged", false);
            sprite.fillAmount = 1f;
            sprite.fillAmount = 7f;
            sprite.invert = false;
            sprite.fillDirection = UIFillSprite.FillDirection.Horizontal;
            Check.Equal(false, ToolkitChecks.InstanceField(sprite, "mChanged"), "equal values mark nothing");
            sprite.invert = true;
            Check.Equal(true, ToolkitChecks.InstanceField(sprite, "mChanged"), "a new value marks");
        }

        public static void TextureQuadTakesTheTextureSize()
        {
            GameObject go = Keep(new GameObject("Quad"));
            go.transform.localScale = new Vector3(3f, 4f, 5f);
            UITextureQuad quad = go.AddComponent<UITextureQuad>();
            Material m = Keep(new Material(kAtlasShader));
            PanelNative.GiveMainTexture(m, Keep(new Texture2D(512, 256)));
            quad.material = m;
            Check.True(quad.ownsMaterial, "owns its material");
            quad.MakePixelPerfect();
            ToolkitChecks.Near(new Vector3(512f, 256f, 1f), go.transform.localScale, 0f, "texture size");
            Fill(quad);
            Check.Equal(4, s_Verts.size, "one quad");
            ToolkitChecks.Near(new Vector3(1f, 0f, 0f), s_Verts[0], 0f, "top right");
            Check.Equal(new Vector2(1f, 1f), s_Uvs[0], "whole texture");
            Check.Equal(new Vector2(0f, 0f), s_Uvs[2], "from 0");
        }

        static UISpriteFlipbook s_Flipbook;

        // Three frames with a prefix and one other sprite, in shuffled atlas order.
        public static void MakeFlipbook(int framesPerSecond)
        {
            GameObject atlasObject = Keep(new GameObject("FlipAtlas"));
            UITextureAtlas atlas = atlasObject.AddComponent<UITextureAtlas>();
            Material m = Keep(new Material(kAtlasShader));
            PanelNative.GiveMainTexture(m, Keep(new Texture2D(64, 64)));
            SetField(atlas, "mMaterial", m);
            string[] names = { "Run03", "Other", "Run01", "Run02" };
            List<UIAtlasSpriteInfo> entries = new List<UIAtlasSpriteInfo>();
            for (int n = 0; n < names.Length; ++n)
            {
                UIAtlasSpriteInfo info = new UIAtlasSpriteInfo();
                info.name = names[n];
                info.outer = new Rect(0f, 0f, 8f * (n + 1), 8f);
                info.inner = info.outer;
                entries.Add(info);
            }
            atlas.spriteList = entries;
            GameObject go = Keep(new GameObject("Flipbook"));
            UIAtlasSprite sprite = go.AddComponent<UIAtlasSprite>();
            sprite.atlas = atlas;
            sprite.spriteName = "Run01";
            s_Flipbook = go.AddComponent<UISpriteFlipbook>();
            s_Flipbook.namePrefix = "Run";
            if (framesPerSecond != 30)
                s_Flipbook.framesPerSecond = framesPerSecond;
        }

        public static string FlipbookName() { return s_Flipbook.sprite != null ? s_Flipbook.sprite.spriteName : "<none>"; }
        public static float FlipbookElapsed() { return s_Flipbook.elapsed; }
        public static float FlipbookWidth() { return s_Flipbook.transform.localScale.x; }
        public static string FlipbookFrames() { return string.Join(" ", s_Flipbook.spriteNames.ToArray()); }

        static void SameBox(Vector3 center, Vector3 size, Bounds b, string what)
        {
            ToolkitChecks.Near(center, b.center, 1e-4f, what + " centre");
            ToolkitChecks.Near(size, b.size, 1e-4f, what + " size");
        }

        public static void WidgetBounds()
        {
            GameObject root = Keep(new GameObject("BoundsRoot"));
            root.transform.position = new Vector3(5f, 6f, 7f);
            SameBox(Vector3.zero, Vector3.zero, UIGeometryMath.CalculateRelativeWidgetBounds(root.transform), "no widgets, relative");
            SameBox(new Vector3(5f, 6f, 7f), Vector3.zero, UIGeometryMath.CalculateAbsoluteWidgetBounds(root.transform), "no widgets, absolute");

            GameObject single = Keep(new GameObject("Single"));
            single.transform.localScale = new Vector3(100f, 50f, 1f);
            single.AddComponent<UIWidget>().pivot = UIWidgetPivot.Center;
            SameBox(Vector3.zero, new Vector3(100f, 50f, 0f), UIGeometryMath.CalculateAbsoluteWidgetBounds(single.transform), "centred widget");

            // Two centred widgets below a moved, scaled root: the box spans both, in the root's units,
            // and an inactive child still counts.
            GameObject a = new GameObject("BoxA");
            a.transform.parent = root.transform;
            a.transform.localPosition = new Vector3(0f, 0f, 0f);
            a.transform.localScale = new Vector3(10f, 10f, 1f);
            a.AddComponent<UIWidget>();
            GameObject b = new GameObject("BoxB");
            b.transform.parent = root.transform;
            b.transform.localPosition = new Vector3(30f, -20f, 0f);
            b.transform.localScale = new Vector3(10f, 10f, 1f);
            b.AddComponent<UIWidget>();
            b.active = false;
            root.transform.localScale = new Vector3(2f, 2f, 2f);
            SameBox(new Vector3(15f, -10f, 0f), new Vector3(40f, 30f, 0f), UIGeometryMath.CalculateRelativeWidgetBounds(root.transform), "two widgets, root units");
            SameBox(new Vector3(35f, -14f, 7f), new Vector3(80f, 60f, 0f), UIGeometryMath.CalculateAbsoluteWidgetBounds(root.transform), "two widgets, world");
            SameBox(new Vector3(30f, -20f, 0f), new Vector3(10f, 10f, 0f), UIGeometryMath.CalculateRelativeWidgetBounds(root.transform, b.transform), "one child in the root's units");

            // Top border 10, bottom border 4 at scale 100 (outer box -50..50): the inner bottom
            // edge 10 above the outer one, the inner top edge 4 below it; left and right 10 each.
            UINineSliceSprite sliced = MakeSprite<UINineSliceSprite>("Uneven", new Vector3(100f, 100f, 1f));
            sliced.cachedTransform.parent = root.transform;
            sliced.cachedTransform.localPosition = Vector3.zero;
            sliced.cachedTransform.localScale = new Vector3(100f, 100f, 1f);
            Bounds inner = UIGeometryMath.CalculateRelativeInnerBounds(root.transform, (UIWidget)sliced);
            ToolkitChecks.Near(new Vector3(-40f, -40f, 0f), inner.min, 1e-3f, "inner min");
            ToolkitChecks.Near(new Vector3(40f, 46f, 0f), inner.max, 1e-3f, "inner max");
            Bounds plainInner = UIGeometryMath.CalculateRelativeInnerBounds(root.transform, a.GetComponent<UIWidget>());
            SameBox(Vector3.zero, new Vector3(10f, 10f, 0f), plainInner, "a plain widget's inner box is its box");
        }
}
}
