// The widget's pivots and pixel snapping, the interface camera list, the texture atlas and
// the atlas sprite, as tables of cases.
using System.Collections.Generic;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    public static class AtlasSpriteTests
    {
        const string kAtlasShader = "Shader \"ToolkitTest/Atlas\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { Pass { Cull Off } } }";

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
            UICamera.cameraList.Clear();
        }

        static void SetField(object target, string name, object value)
        {
            System.Type type = target.GetType();
            FieldInfo field = null;
            for (; field == null && type != null; type = type.BaseType)
                field = type.GetField(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            field.SetValue(target, value);
        }

        static UIAtlasSpriteInfo Entry(string name, Rect outer)
        {
            UIAtlasSpriteInfo info = new UIAtlasSpriteInfo();
            info.name = name;
            info.outer = outer;
            info.inner = outer;
            return info;
        }

        // A 256 x 128 texture in pixel coordinates.
        static UITextureAtlas MakeAtlas(string name, params UIAtlasSpriteInfo[] entries)
        {
            GameObject go = Keep(new GameObject(name));
            UITextureAtlas atlas = go.AddComponent<UITextureAtlas>();
            Material m = Keep(new Material(kAtlasShader));
            m.name = name;
            PanelNative.GiveMainTexture(m, Keep(new Texture2D(256, 128)));
            SetField(atlas, "mMaterial", m);
            atlas.spriteList = new List<UIAtlasSpriteInfo>(entries);
            return atlas;
        }

        struct PivotCase
        {
            public UIWidgetPivot pivot;
            public float x, y;
        }

        public static void PivotOffsets()
        {
            GameObject go = Keep(new GameObject("Pivoted"));
            UIWidget w = go.AddComponent<UIWidget>();
            PivotCase[] cases =
            {
                new PivotCase { pivot = UIWidgetPivot.TopLeft, x = 0f, y = 0f },
                new PivotCase { pivot = UIWidgetPivot.Top, x = -0.5f, y = 0f },
                new PivotCase { pivot = UIWidgetPivot.Right, x = -1f, y = 0.5f },
                new PivotCase { pivot = UIWidgetPivot.BottomRight, x = -1f, y = 1f },
                new PivotCase { pivot = UIWidgetPivot.Center, x = -0.5f, y = 0.5f },
            };
            foreach (PivotCase c in cases)
            {
                w.pivot = c.pivot;
                ToolkitChecks.Exactly(c.x, w.pivotOffset.x, c.pivot + " x");
                ToolkitChecks.Exactly(c.y, w.pivotOffset.y, c.pivot + " y");
            }
        }

        struct SnapCase
        {
            public float width, x, expectedX;
        }

        // Centre pivot, height 2 (even): an odd width lands on n + 0.5, even ones on whole numbers
        // (halves to the even neighbour), -3 counts as even.
        public static void MakePixelPerfectSnapsToPixels()
        {
            GameObject go = Keep(new GameObject("Snapped"));
            UIWidget w = go.AddComponent<UIWidget>();
            SnapCase[] cases =
            {
                new SnapCase { width = 3f, x = 2.3f, expectedX = 2.5f },
                new SnapCase { width = 3.2f, x = -2.3f, expectedX = -2.5f },
                new SnapCase { width = 4f, x = 2.5f, expectedX = 2f },
                new SnapCase { width = 4f, x = 3.5f, expectedX = 4f },
                new SnapCase { width = -3f, x = 2.5f, expectedX = 2f },
            };
            foreach (SnapCase c in cases)
            {
                go.transform.localScale = new Vector3(c.width, 2f, 7f);
                go.transform.localPosition = new Vector3(c.x, 1.5f, 0.6f);
                w.MakePixelPerfect();
                ToolkitChecks.Exactly(c.expectedX, go.transform.localPosition.x, "x for width " + c.width);
                ToolkitChecks.Exactly(2f, go.transform.localPosition.y, "y rounds to even");
                ToolkitChecks.Exactly(1f, go.transform.localPosition.z, "z rounds");
                ToolkitChecks.Exactly(Mathf.Round(c.width), go.transform.localScale.x, "whole width");
                ToolkitChecks.Exactly(1f, go.transform.localScale.z, "scale z 1");
            }
        }

        static UICamera MakeCamera(string name, float depth)
        {
            GameObject go = Keep(new GameObject(name));
            Camera cam = go.AddComponent<Camera>();
            cam.depth = depth;
            cam.cullingMask = 1 << 9;
            return go.AddComponent<UICamera>();
        }

        public static void CamerasAreListedByDepthAndTheFirstEnabledHandlesEvents()
        {
            UICamera zero = MakeCamera("Zero", 0f);
            UICamera five = MakeCamera("Five", 5f);
            UICamera two = MakeCamera("Two", 2f);
            Check.Equal(3, UICamera.cameraList.Count, "three registered");
            Check.True(UICamera.cameraList[0] == five && UICamera.cameraList[1] == two && UICamera.cameraList[2] == zero, "5, 2, 0");
            Check.True(UICamera.eventHandler == five, "the highest handles events");
            Check.True(five.IsEventHandler() && !two.IsEventHandler(), "IsEventHandler");
            five.enabled = false;
            Check.True(UICamera.eventHandler == two, "then the next enabled one");
            Check.True(UICamera.FindCameraForLayer(9) == five, "a disabled camera still draws its layer");
            Check.True(UICamera.FindCameraForLayer(3) == null, "no camera draws layer 3");
            Object.DestroyImmediate(two.gameObject);
            Check.Equal(2, UICamera.cameraList.Count, "a destroyed camera leaves the list");
        }

        public static void AReplacementAnswersEveryGetter()
        {
            UITextureAtlas own = MakeAtlas("Own", Entry("a", new Rect(0f, 0f, 8f, 8f)));
            UITextureAtlas other = MakeAtlas("Other", Entry("b", new Rect(0f, 0f, 16f, 16f)), Entry("a2", new Rect(16f, 0f, 4f, 4f)));
            SetField(other, "mPixelSize", 2f);
            SetField(other, "mCoordinates", UITextureAtlas.Coordinates.TexCoords);
            SetField(own, "mReplacement", other);
            Check.True(own.spriteMaterial == other.spriteMaterial, "material");
            Check.True(own.spriteList == other.spriteList, "sprite list");
            Check.True(own.texture == other.texture, "texture");
            Check.Equal(UITextureAtlas.Coordinates.TexCoords, own.coordinates, "coordinates");
            ToolkitChecks.Exactly(2f, own.pixelSize, "pixel size");
            Check.True(own.GetSprite("b") != null && own.GetSprite("a") == null, "GetSprite");
            Check.Equal("a2 b", string.Join(" ", own.GetListOfSprites().ToArray()), "GetListOfSprites, sorted");
            Check.True(own.replacement == other, "the own field");
        }

        public static void CoordinatesConvertBothWays()
        {
            UITextureAtlas atlas = MakeAtlas("Converted", Entry("a", new Rect(0f, 0f, 64f, 32f)));
            atlas.coordinates = UITextureAtlas.Coordinates.TexCoords;
            Rect uv = atlas.spriteList[0].outer;
            ToolkitChecks.Exactly(0f, uv.xMin, "xMin");
            ToolkitChecks.Exactly(0.25f, uv.xMax, "xMax");
            ToolkitChecks.Exactly(0.75f, uv.yMin, "yMin");
            ToolkitChecks.Exactly(1f, uv.yMax, "yMax");
            atlas.coordinates = UITextureAtlas.Coordinates.Pixels;
            Rect back = atlas.spriteList[0].outer;
            Check.True(back.x == 0f && back.y == 0f && back.width == 64f && back.height == 32f, "back exactly: " + back);
        }

        public static void ConvertingWithoutTextureChangesNothing()
        {
            GameObject go = Keep(new GameObject("Bare"));
            UITextureAtlas atlas = go.AddComponent<UITextureAtlas>();
            atlas.spriteList = new List<UIAtlasSpriteInfo> {Entry("a", new Rect(0f, 0f, 64f, 32f))};
            atlas.coordinates = UITextureAtlas.Coordinates.TexCoords;
            Check.Equal(UITextureAtlas.Coordinates.Pixels, atlas.coordinates, "still pixels");
            ToolkitChecks.Exactly(64f, atlas.spriteList[0].outer.width, "rectangle kept");
        }

        public static void LookUpsAndPaddingFlag()
        {
            UITextureAtlas atlas = MakeAtlas("Twice", Entry("same", new Rect(0f, 0f, 1f, 1f)), Entry("same", new Rect(5f, 0f, 1f, 1f)));
            ToolkitChecks.Exactly(0f, atlas.GetSprite("same").outer.x, "the first of two wins");
            Check.True(atlas.GetSprite("Same") == null, "case-sensitive");
            UIAtlasSpriteInfo info = new UIAtlasSpriteInfo();
            Check.True(!info.hasPadding, "all four 0");
            string[] sides = {"paddingLeft", "paddingRight", "paddingTop", "paddingBottom"};
            foreach (string side in sides)
            {
                UIAtlasSpriteInfo padded = new UIAtlasSpriteInfo();
                SetField(padded, side, 1e-30f);
                Check.True(padded.hasPadding, side);
            }
        }

        public static void EmptyNameWarns()
        {
            UITextureAtlas atlas = MakeAtlas("Unnamed", Entry("a", new Rect(0f, 0f, 1f, 1f)));
            Check.True(atlas.GetSprite("") == null, "none for an empty name");
        }

        static UIAtlasSprite MakeSprite(UITextureAtlas atlas, string name)
        {
            GameObject root = Keep(new GameObject("SpriteRoot"));
            GameObject go = Keep(new GameObject("Sprite"));
            go.transform.parent = root.transform;
            UIAtlasSprite sprite = go.AddComponent<UIAtlasSprite>();
            sprite.spriteName = name;
            sprite.atlas = atlas;
            return sprite;
        }

        public static void AMissingNameShowsTheFirstSprite()
        {
            UITextureAtlas atlas = MakeAtlas("Fallback", Entry("first", new Rect(0f, 0f, 64f, 32f)), Entry("second", new Rect(64f, 0f, 8f, 8f)));
            UIAtlasSprite sprite = MakeSprite(atlas, "missing");
            Check.True(sprite.sprite == atlas.spriteList[0], "the first sprite");
            Check.Equal("first", sprite.spriteName, "and its name");
            Rect uv = sprite.outerUV;
            ToolkitChecks.Exactly(0.25f, uv.xMax, "u 0..0.25");
            ToolkitChecks.Exactly(0.75f, uv.yMin, "v 0.75..1");
        }

        public static void PixelPerfectSizesAndPaddings()
        {
            UIAtlasSpriteInfo padded = Entry("padded", new Rect(0f, 0f, 64f, 32f));
            padded.paddingLeft = 0.25f;
            padded.paddingRight = 0.25f;
            UITextureAtlas atlas = MakeAtlas("Sizes", Entry("plain", new Rect(0f, 0f, 64f, 32f)), padded);
            UIAtlasSprite sprite = MakeSprite(atlas, "plain");
            Transform t = sprite.transform;
            sprite.MakePixelPerfect();
            Check.True(t.localScale == new Vector3(64f, 32f, 1f), "scale (64, 32, 1): " + t.localScale);
            SetField(atlas, "mPixelSize", 2f);
            sprite.MakePixelPerfect();
            Check.True(t.localScale == new Vector3(128f, 64f, 1f), "pixel size 2: " + t.localScale);
            SetField(atlas, "mPixelSize", 1f);

            // The half-pixel rule reads the padded width: 64 * 1.5 = 96 is even.
            sprite.spriteName = "padded";
            t.localPosition = new Vector3(10.5f, 0f, 0f);
            sprite.MakePixelPerfect();
            ToolkitChecks.Exactly(64f, t.localScale.x, "the scale stays the picture's");
            ToolkitChecks.Exactly(10f, t.localPosition.x, "w = 96 is even: a whole x");
            padded.paddingRight = 0.265625f;   // w = 64 * 1.515625 = 97, odd
            t.localPosition = new Vector3(10.2f, 0f, 0f);
            sprite.MakePixelPerfect();
            ToolkitChecks.Exactly(10.5f, t.localPosition.x, "w = 97 is odd: a half pixel");
        }

        public static void PivotOffsetWithPaddings()
        {
            UIAtlasSpriteInfo padded = Entry("padded", new Rect(0f, 0f, 64f, 32f));
            padded.paddingLeft = 0.2f;
            padded.paddingBottom = 0.4f;
            UIAtlasSprite sprite = MakeSprite(MakeAtlas("Pivots", padded), "padded");
            sprite.pivot = UIWidgetPivot.Center;
            ToolkitChecks.Near(-0.4f, sprite.pivotOffset.x, 1e-6f, "x");
            ToolkitChecks.Near(0.7f, sprite.pivotOffset.y, 1e-6f, "y");
        }

        public static void QuadCornersRunTopRightToTopLeft()
        {
            UIAtlasSprite sprite = MakeSprite(MakeAtlas("Quad", Entry("a", new Rect(0f, 0f, 64f, 32f))), "a");
            UIFastList<Vector3> v = new UIFastList<Vector3>();
            UIFastList<Vector2> u = new UIFastList<Vector2>();
            UIFastList<Color> c = new UIFastList<Color>();
            sprite.UpdateUVs(true);
            sprite.OnFill(v, u, c);
            Check.Equal(4, v.size, "one quad");
            Vector3[] corners = {new Vector3(1f, 0f, 0f), new Vector3(1f, -1f, 0f), new Vector3(0f, -1f, 0f), new Vector3(0f, 0f, 0f)};
            Vector2[] uvs = {new Vector2(0.25f, 1f), new Vector2(0.25f, 0.75f), new Vector2(0f, 0.75f), new Vector2(0f, 1f)};
            for (int i = 0; i < 4; ++i)
            {
                ToolkitChecks.Near(corners[i], v[i], 0f, "corner " + i);
                Check.True(u[i] == uvs[i], "uv " + i + ": " + u[i]);
            }
        }

        public static void ASpriteWithoutAtlasDrawsNothing()
        {
            UIAtlasSprite sprite = MakeSprite(null, "x");
            Check.True(sprite.material == null, "no material");
            Check.True(sprite.panel == null, "no panel");
            Check.True(sprite.pivotOffset == Vector2.zero, "pivot offset 0");
        }
    }
}
