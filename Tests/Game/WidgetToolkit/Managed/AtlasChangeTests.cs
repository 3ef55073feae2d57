// The atlas's run-time changes (material, pixel size, replacement and the refresh of its
// users) and the toolkit's widget creation and retargeting operations.
using System.Collections.Generic;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    public static class AtlasChangeTests
    {
        const string kAtlasShader = "Shader \"ToolkitTest/FontAtlas\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { Pass { Cull Off } } }";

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
            FontTextTests.Clear();
        }

        static void SetField(object target, string name, object value)
        {
            System.Type type = target.GetType();
            FieldInfo field = null;
            for (; field == null && type != null; type = type.BaseType)
                field = type.GetField(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            field.SetValue(target, value);
        }

        static Material MakeMaterial(string name, int width, int height)
        {
            Material m = Keep(new Material(kAtlasShader));
            m.name = name;
            PanelNative.GiveMainTexture(m, Keep(new Texture2D(width, height)));
            return m;
        }

        static UIAtlasSpriteInfo Entry(string name, Rect outer, Rect inner)
        {
            UIAtlasSpriteInfo info = new UIAtlasSpriteInfo();
            info.name = name;
            info.outer = outer;
            info.inner = inner;
            return info;
        }

        // A 256 x 128 texture in pixels: "Font" holds the font image at (100, 20), 100 x 50,
        // "Plain" and "Framed" (with a border) beside it.
        static UITextureAtlas MakeAtlas(string name)
        {
            GameObject go = Keep(new GameObject(name));
            UITextureAtlas atlas = go.AddComponent<UITextureAtlas>();
            SetField(atlas, "mMaterial", MakeMaterial(name, 256, 128));
            atlas.spriteList = new List<UIAtlasSpriteInfo> {
                Entry("Font", new Rect(100, 20, 100, 50), new Rect(100, 20, 100, 50)),
                Entry("Plain", new Rect(0, 0, 16, 16), new Rect(0, 0, 16, 16)),
                Entry("Framed", new Rect(20, 0, 32, 32), new Rect(24, 4, 24, 24)),
            };
            return atlas;
        }

        public static void ReplacementCyclesAndRelations()
        {
            UITextureAtlas a = MakeAtlas("Atlas A"), b = MakeAtlas("Atlas B"), c = MakeAtlas("Atlas C");
            b.replacement = a;
            a.replacement = b;
            Check.True(a.replacement == b && b.replacement == null, "the two never point at each other");
            a.replacement = a;
            Check.True(a.replacement == null, "itself counts as none");
            a.replacement = b;
            b.replacement = c;
            Check.True(UITextureAtlas.CheckIfRelated(a, c) && UITextureAtlas.CheckIfRelated(c, a), "related along the chain");
            Check.True(!UITextureAtlas.CheckIfRelated(a, null) && !c.References(a) && a.References(c), "one way");
            Check.True(a.spriteMaterial == c.spriteMaterial, "forwarded to the end");
        }

        public static void AReplacementCycleOfThreeIsRefused()
        {
            UITextureAtlas a = MakeAtlas("Cycle A"), b = MakeAtlas("Cycle B"), c = MakeAtlas("Cycle C");
            a.replacement = b;
            b.replacement = c;
            c.replacement = a;
            Check.True(c.replacement == null, "refused");
            Check.True(a.texture != null, "the chain still ends");
        }

        public static void PixelSizeAndMaterialRefreshTheUsers()
        {
            UITextureAtlas atlas = MakeAtlas("Sized");
            GameObject go = Keep(new GameObject("Sized Sprite"));
            UIAtlasSprite sprite = go.AddComponent<UIAtlasSprite>();
            sprite.atlas = atlas;
            sprite.spriteName = "Plain";
            Check.True(sprite.material == atlas.spriteMaterial, "drawn from the atlas");
            atlas.pixelSize = 10f;
            ToolkitChecks.Exactly(4f, atlas.pixelSize, "clamped");
            atlas.pixelSize = 4f;
            atlas.pixelSize = 0.1f;
            ToolkitChecks.Exactly(0.25f, atlas.pixelSize, "clamped below");
            Material other = MakeMaterial("Other", 256, 128);
            atlas.spriteMaterial = other;
            Check.True(sprite.material == other, "the sprite took the new material");
            UITextureAtlas replacement = MakeAtlas("Sized Replacement");
            atlas.replacement = replacement;
            Check.True(sprite.material == replacement.spriteMaterial, "and the replacement's");
            atlas.pixelSize = 2f;
            ToolkitChecks.Exactly(2f, replacement.pixelSize, "forwarded");
        }

        public static void AFontInAnAtlasSpriteDrawsFromIt()
        {
            UITextureAtlas atlas = MakeAtlas("Font Atlas");
            UIBitmapFont font = FontTextTests.MakeFont("Atlas Font");
            font.fontData.spriteName = "Font";
            font.atlas = atlas;
            Check.True(font.material == atlas.spriteMaterial, "the atlas's material");
            Check.True(font.sprite != null && font.sprite.name == "Font", "the sprite");
            ToolkitChecks.SameRect(new Rect(100f / 256f, 1f - 70f / 128f, 100f / 256f, 50f / 128f), font.uvRect, 1e-6f, "the sprite's rectangle");
            // With paddings the rectangle grows and the glyphs are clipped to what the atlas keeps.
            UIAtlasSpriteInfo info = atlas.GetSprite("Font");
            info.paddingLeft = 0.1f;
            info.paddingTop = 0.2f;
            font.MarkAsDirty();
            Rect uv = font.uvRect;
            ToolkitChecks.Near(90f / 256f, uv.xMin, 1e-6f, "grown left");
            ToolkitChecks.Near(1f - 10f / 128f, uv.yMax, 1e-6f, "grown up");
            // "d" lies at x 0 of the image: 10 pixels of it fall in the left padding.
            BMGlyph d = font.fontData.FindGlyph('d');
            Check.Equal(10, d.x, "clipped on the left");
            Check.Equal(10, d.offsetX, "the offset follows");
            Check.Equal(10, d.y, "inside on the top");
            // Taking the atlas away keeps the region and the material.
            Material m = atlas.spriteMaterial;
            font.atlas = null;
            Check.True(font.material == m, "the material kept");
            ToolkitChecks.SameRect(uv, font.uvRect, 1e-6f, "the region kept");
        }

        // A replacement with the font image elsewhere: every loaded font looks its sprite up anew
        // and a label drawing with it takes the replacement's material.
        public static void AReplacedAtlasRefreshesItsFontsAndLabels()
        {
            UITextureAtlas atlas = MakeAtlas("Low Atlas");
            UITextureAtlas high = MakeAtlas("High Atlas");
            high.GetSprite("Font").outer = new Rect(0, 64, 100, 50);
            UIBitmapFont font = FontTextTests.MakeFont("Switched Font");
            font.fontData.spriteName = "Font";
            font.atlas = atlas;
            GameObject labelObject = Keep(new GameObject("Switched Label"));
            UITextWidget label = labelObject.AddComponent<UITextWidget>();
            label.font = font;
            ToolkitChecks.Near(100f / 256f, font.uvRect.xMin, 1e-6f, "the low atlas's image");
            atlas.replacement = high;
            ToolkitChecks.Near(0f, font.uvRect.xMin, 1e-6f, "the replacement's image");
            ToolkitChecks.Near(1f - 114f / 128f, font.uvRect.yMin, 1e-6f, "the replacement's image, bottom");
            Check.True(label.material == high.spriteMaterial, "the label draws from the replacement");
        }

        public static void AMissingFontSpriteIsForgotten()
        {
            UITextureAtlas atlas = MakeAtlas("Sparse Atlas");
            UIBitmapFont font = FontTextTests.MakeFont("Missing Font");
            font.fontData.spriteName = "Nowhere";
            font.atlas = atlas;
            Check.True(font.sprite == null, "none");
            Check.True(string.IsNullOrEmpty(font.spriteName), "the name forgotten");
            Check.True(font.sprite == null, "not looked up again");
        }

        public static void ReplacingAtlasesAndFonts()
        {
            UITextureAtlas before = MakeAtlas("Before"), after = MakeAtlas("After");
            GameObject go = Keep(new GameObject("Swapped"));
            UIAtlasSprite sprite = go.AddComponent<UIAtlasSprite>();
            sprite.atlas = before;
            UIBitmapFont font = FontTextTests.MakeFont("Swapped Font");
            font.fontData.spriteName = "Font";
            font.atlas = before;
            GameObject labelObject = Keep(new GameObject("Swapped Label"));
            UITextWidget label = labelObject.AddComponent<UITextWidget>();
            label.font = font;
            UIToolkitUtil.ReplaceAtlas(before, after);
            Check.True(sprite.atlas == after && font.atlas == after, "both moved");
            Check.True(label.material == after.spriteMaterial, "the label draws from the new atlas");
            UIBitmapFont other = FontTextTests.MakeFont("Other Font");
            UIToolkitUtil.ReplaceFont(font, other);
            Check.True(label.font == other, "the label's font swapped");
        }

        public static void CreatingWidgetsAndColliders()
        {
            GameObject parent = Keep(new GameObject("Creating"));
            parent.layer = 8;
            Check.Equal(0, UIToolkitUtil.CalculateNextDepth(parent), "no widgets");
            UIAtlasSprite first = UIToolkitUtil.AddWidget<UIAtlasSprite>(parent);
            first.depth = 2;
            UIAtlasSprite second = UIToolkitUtil.AddWidget<UIAtlasSprite>(parent);
            second.depth = 7;
            Check.Equal(8, UIToolkitUtil.CalculateNextDepth(parent), "one above the deepest");
            second.depth = 4;
            UIAtlasSprite made = UIToolkitUtil.AddWidget<UIAtlasSprite>(parent);
            Check.Equal(5, made.depth, "depth");
            Check.True(made.transform.localScale == new Vector3(100f, 100f, 1f), "scale");
            Check.Equal(8, made.gameObject.layer, "the parent's layer");
            Check.Equal("AtlasSprite", made.name, "named after the type");
            Check.True(made.transform.parent == parent.transform, "below the parent");

            UITextureAtlas atlas = MakeAtlas("Creating Atlas");
            Check.True(UIToolkitUtil.AddSprite(parent, atlas, "Framed") is UINineSliceSprite, "a border makes a nine-slice sprite");
            UIAtlasSprite plain = UIToolkitUtil.AddSprite(parent, atlas, "Plain");
            Check.True(!(plain is UINineSliceSprite) && plain.spriteName == "Plain" && plain.atlas == atlas, "plain");
            UIAtlasSprite lacking = UIToolkitUtil.AddSprite(parent, atlas, "Nowhere");
            Check.True(!(lacking is UINineSliceSprite) && lacking.spriteName == "Nowhere", "a missing name is still set");

            // A widget of 100 x 50 centred on a child's origin, at depth 3 below the box.
            GameObject box = Keep(new GameObject("Boxed"));
            GameObject child = Keep(new GameObject("Boxed Widget"));
            child.transform.parent = box.transform;
            child.transform.localScale = new Vector3(100f, 50f, 1f);
            child.AddComponent<UIWidget>().depth = 3;
            BoxCollider collider = UIToolkitUtil.AddWidgetCollider(box);
            ToolkitChecks.Near(new Vector3(0f, 0f, -0.25f * 4f), collider.center, 1e-5f, "centre nearer the camera");
            ToolkitChecks.Near(new Vector3(100f, 50f, 0f), collider.size, 1e-4f, "size");
            Check.True(UIToolkitUtil.AddWidgetCollider(box) == collider, "the same box again");
            Check.True(UIToolkitUtil.AddWidgetCollider(null) == null, "none");
        }

        public static void PixelPerfectHierarchies()
        {
            GameObject top = Keep(new GameObject("Snapped"));
            top.transform.localPosition = new Vector3(1.4f, 2.6f, 0.2f);
            top.transform.localScale = new Vector3(1.2f, 0.8f, 1f);
            GameObject widgetChild = Keep(new GameObject("Snapped Widget"));
            widgetChild.transform.parent = top.transform;
            widgetChild.transform.localScale = new Vector3(10.4f, 10.4f, 1f);
            widgetChild.AddComponent<UIWidget>();
            GameObject below = Keep(new GameObject("Below The Widget"));
            below.transform.parent = widgetChild.transform;
            below.transform.localPosition = new Vector3(0.4f, 0.4f, 0f);
            UIToolkitUtil.MakePixelPerfect(top.transform);
            Check.True(top.transform.localPosition == new Vector3(1f, 3f, 0f), "rounded position");
            Check.True(top.transform.localScale == new Vector3(1f, 1f, 1f), "rounded scale");
            Check.True(widgetChild.transform.localScale == new Vector3(10f, 10f, 1f), "the widget snapped itself");
            Check.True(below.transform.localPosition == new Vector3(0.4f, 0.4f, 0f), "its children untouched");
        }
    }
}
