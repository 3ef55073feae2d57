// The terrain object master over many decoration objects for bench/TerrainLodCheck.cpp: a grid
// of objects with their three renderers, and checks with a moving or a still viewer.
using System.Collections.Generic;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class TerrainLodBench
    {
        static readonly List<Object> s_Made = new List<Object>();
        static TerrainObjectMaster s_Master;
        static Transform s_Viewer;
        static float s_Step;

        static Renderer Part(Transform parent)
        {
            GameObject part = new GameObject("Part");
            s_Made.Add(part);
            part.transform.parent = parent;
            part.AddComponent<MeshFilter>();
            MeshRenderer renderer = part.AddComponent<MeshRenderer>();
            renderer.enabled = false;
            return renderer;
        }

        // count objects on a grid 2 units apart around the origin; the viewer at its centre.
        public static void Make(int count)
        {
            Done();
            int side = (int)Mathf.Ceil(Mathf.Sqrt(count));
            GameObject holder = new GameObject("TerrainObjects");
            s_Made.Add(holder);
            s_Master = holder.AddComponent<TerrainObjectMaster>();
            s_Master.lodPositions = new Vector3[count];
            s_Master.lodObjects = new DistanceRendererSwitch[count];
            s_Master.lodBands = new int[count];
            for (int i = 0; i < count; ++i)
            {
                Vector3 position = new Vector3((i % side - side / 2) * 2f, 0f, (i / side - side / 2) * 2f);
                GameObject thing = new GameObject("Decoration");
                s_Made.Add(thing);
                thing.transform.position = position;
                DistanceRendererSwitch item = thing.AddComponent<DistanceRendererSwitch>();
                item.nearRenderer = Part(thing.transform);
                item.middleRenderer = Part(thing.transform);
                item.farRenderer = Part(thing.transform);
                s_Master.lodPositions[i] = position;
                s_Master.lodObjects[i] = item;
            }
            GameObject viewer = new GameObject("Viewer");
            s_Made.Add(viewer);
            s_Viewer = viewer.transform;
            s_Master.viewer = s_Viewer;
            s_Step = 0f;
            s_Master.UpdateLodByViewDistance();
        }

        // checks master checks; a moving viewer walks half a unit along x per check (back and
        // forth across 40 units), a still one stays where it is.
        public static void Checks(int checks, bool moving)
        {
            for (int i = 0; i < checks; ++i)
            {
                if (moving)
                {
                    s_Step += 1f;
                    float x = Mathf.Repeat(s_Step * 0.5f, 40f) - 20f;
                    s_Viewer.position = new Vector3(x, 1.7f, 0f);
                }
                s_Master.UpdateLodByViewDistance();
            }
        }

        public static void Done()
        {
            foreach (Object thing in s_Made)
                if (thing != null)
                    Object.DestroyImmediate(thing);
            s_Made.Clear();
            s_Master = null;
            s_Viewer = null;
        }
    }
}
