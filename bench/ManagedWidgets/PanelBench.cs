// 1000 atlas sprites below one panel, one material: the changes each measured frame makes.
using System.Collections.Generic;
using VeltaEngine;

namespace BenchWidgets
{
    public static class PanelBench
    {
        const string kShader = "Shader \"Bench/Atlas\" { Properties { _MainTex (\"Atlas\", 2D) = \"white\" {} } SubShader { Pass { Cull Off } } }";

        static GameObject s_Root;
        static Transform s_Group;
        static List<UIAtlasSprite> s_Sprites = new List<UIAtlasSprite>();
        static bool s_Flip;

        // Root / Panel / Group / count sprites of one atlas.
        public static void Make(int count)
        {
            s_Root = new GameObject("BenchRoot");
            GameObject panel = new GameObject("BenchPanel");
            panel.transform.parent = s_Root.transform;
            panel.AddComponent<UIWidgetPanel>();
            s_Group = new GameObject("BenchGroup").transform;
            s_Group.parent = panel.transform;
            UITextureAtlas atlas = new GameObject("BenchAtlas").AddComponent<UITextureAtlas>();
            atlas.transform.parent = s_Root.transform;
            Material material = new Material(kShader);
            typeof(UITextureAtlas).GetField("mMaterial", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic)
                .SetValue(atlas, material);
            UIAtlasSpriteInfo info = new UIAtlasSpriteInfo();
            info.outer = new Rect(0f, 0f, 8f, 8f);
            atlas.spriteList = new List<UIAtlasSpriteInfo> {info};
            for (int i = 0; i < count; ++i)
            {
                GameObject go = new GameObject("BenchSprite");
                go.transform.parent = s_Group;
                go.transform.localPosition = new Vector3(i % 40 * 10f, i / 40 * 10f, 0f);
                go.transform.localScale = new Vector3(8f, 8f, 1f);
                UIAtlasSprite sprite = go.AddComponent<UIAtlasSprite>();
                sprite.atlas = atlas;
                s_Sprites.Add(sprite);
            }
        }

        public static void Destroy()
        {
            Object.DestroyImmediate(s_Root);
            s_Sprites.Clear();
        }

        static Color Next()
        {
            s_Flip = !s_Flip;
            return s_Flip ? Color.white : new Color(1f, 1f, 1f, 0.5f);
        }

        public static void ChangeOne() { s_Sprites[0].color = Next(); }

        public static void ChangeAll()
        {
            Color c = Next();
            foreach (UIAtlasSprite sprite in s_Sprites)
                sprite.color = c;
        }

        public static void MoveParent() { s_Group.localPosition = new Vector3(s_Flip ? 1f : 0f, 0f, 0f); s_Flip = !s_Flip; }

        public static int BatchVertices()
        {
            UIWidgetPanel panel = s_Group.parent.GetComponent<UIWidgetPanel>();
            return panel.drawBatches.Count > 0 ? panel.drawBatches[0].GetComponent<MeshFilter>().sharedMesh.vertexCount : 0;
        }
    }
}
