// Native helpers of TerrainObjectTests.cpp.
using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class TerrainNative
    {
        // Component i (0 to 3) of the global vector or colour of that name, NaN when unset.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GlobalVector(string name, int component);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GlobalFloat(string name);
    }

    // The distance switches, the master's checks, billboards and global shader values. Positions
    // are set here; checks are called directly or run by the repeating invokes over the frames the
    // C++ side steps.
    public static class TerrainObjectTests
    {
        static readonly List<Object> s_Made = new List<Object>();

        static T Keep<T>(T thing) where T : Object
        {
            s_Made.Add(thing);
            return thing;
        }

        static void False(bool condition, string what) { Check.True(!condition, what); }

        public static void Clear()
        {
            foreach (Object thing in s_Made)
                if (thing != null)
                    Object.DestroyImmediate(thing);
            s_Made.Clear();
            s_Master = null;
            s_Switch = null;
            s_Viewer = null;
            // The missing-viewer warning is once per run; each test starts without it given.
            typeof(DistanceRendererSwitch).GetField("s_ViewerWarningGiven", BindingFlags.NonPublic | BindingFlags.Static).SetValue(null, false);
        }

        static Renderer Part(Transform parent, string name)
        {
            GameObject part = Keep(new GameObject(name));
            part.transform.parent = parent;
            part.AddComponent<MeshFilter>();
            MeshRenderer renderer = part.AddComponent<MeshRenderer>();
            renderer.enabled = false;
            return renderer;
        }

        // A decoration object with its three renderers, all off.
        static DistanceRendererSwitch Decoration(Vector3 position, int layer)
        {
            GameObject thing = Keep(new GameObject("Decoration"));
            thing.transform.position = position;
            thing.layer = layer;
            DistanceRendererSwitch item = thing.AddComponent<DistanceRendererSwitch>();
            item.nearRenderer = Part(thing.transform, "Near");
            item.middleRenderer = Part(thing.transform, "Middle");
            item.farRenderer = Part(thing.transform, "Far");
            return item;
        }

        static Camera ViewerCamera(Vector3 position, bool main)
        {
            GameObject thing = Keep(new GameObject("Viewer"));
            thing.transform.position = position;
            Camera camera = thing.AddComponent<Camera>();
            if (main)
                thing.tag = "MainCamera";
            return camera;
        }

        // Which band the renderers show: 0 none, 1 to 3 the only one on, -1 more than one.
        static int Shown(Renderer near, Renderer middle, Renderer far)
        {
            int count = (near.enabled ? 1 : 0) + (middle.enabled ? 1 : 0) + (far.enabled ? 1 : 0);
            if (count > 1)
                return -1;
            return near.enabled ? 1 : middle.enabled ? 2 : far.enabled ? 3 : 0;
        }

        static int Shown(DistanceRendererSwitch item) { return Shown(item.nearRenderer, item.middleRenderer, item.farRenderer); }

        // ---- one object -----------------------------------------------------------------------

        // Horizontal distances at the band edges, the viewer 5 above: 20 is middle, 40 far, 60
        // still far, beyond 60 nothing.
        public static void BandsByHorizontalDistance()
        {
            DistanceRendererSwitch item = Decoration(new Vector3(0, 0, 0), 0);
            item.viewer = Keep(new GameObject("Viewer")).transform;
            float[] distances = { 19.99f, 20f, 39.99f, 40f, 60f, 60.01f, 0f, 100f, 10f };
            int[] bands = { 1, 2, 2, 3, 3, 0, 1, 0, 1 };
            for (int i = 0; i < distances.Length; ++i)
            {
                item.viewer.position = new Vector3(distances[i] * 0.6f, 5f, distances[i] * 0.8f);
                item.CheckByViewDistance();
                Check.Equal(bands[i], item.activeBand, "band at " + distances[i]);
                Check.Equal(bands[i], Shown(item), "renderers at " + distances[i]);
            }
        }

        // Straight up changes no band; a band already shown is not switched again, so renderers
        // changed elsewhere stay as they are; the same position twice switches nothing.
        public static void StillOrRisingViewersSwitchNothing()
        {
            DistanceRendererSwitch item = Decoration(new Vector3(3, 0, 4), 0);
            item.viewer = Keep(new GameObject("Viewer")).transform;
            item.viewer.position = new Vector3(3, 2, 34);
            item.CheckByViewDistance();
            Check.Equal(2, item.activeBand, "middle");
            item.middleRenderer.enabled = false;
            for (int y = 10; y <= 1000; y *= 10)
            {
                item.viewer.position = new Vector3(3, y, 34);
                item.CheckByViewDistance();
                Check.Equal(2, item.activeBand, "still middle at height " + y);
                Check.Equal(0, Shown(item), "nothing switched at height " + y);
            }
            item.viewer.position = new Vector3(3, 0, 5);
            item.CheckByViewDistance();
            Check.Equal(1, Shown(item), "near");
            item.nearRenderer.enabled = false;
            item.farRenderer.enabled = true;
            item.CheckByViewDistance();
            Check.Equal(3, Shown(item), "the same position twice switches nothing");
        }

        // A far limit below the near limit selects the far band under the near limit once the
        // near band is shown.
        public static void AMisconfiguredFarLimitFallsThroughToTheFarBand()
        {
            DistanceRendererSwitch item = Decoration(new Vector3(0, 0, 0), 0);
            item.viewer = Keep(new GameObject("Viewer")).transform;
            item.nearLimit = 20f;
            item.farLimit = 10f;
            item.viewer.position = new Vector3(15, 0, 0);
            item.CheckByViewDistance();
            Check.Equal(1, item.activeBand, "near first");
            item.viewer.position = new Vector3(15.5f, 0, 0);
            item.CheckByViewDistance();
            Check.Equal(3, item.activeBand, "then far");
        }

        // The cull-distance check: within the camera's layer distance + 5 the band switch,
        // beyond it nothing at all.
        public static void CullDistanceChecksUseTheCamerasLayerDistance()
        {
            Camera camera = ViewerCamera(new Vector3(0, 0, 0), false);
            float[] distances = new float[32];
            distances[26] = 30f;
            camera.layerCullDistances = distances;
            DistanceRendererSwitch item = Decoration(new Vector3(0, 0, 0), 26);
            item.viewer = camera.transform;
            camera.transform.position = new Vector3(34.9f, 0, 0);
            item.CheckByCullDistance();
            Check.Equal(2, Shown(item), "within 35: middle");
            camera.transform.position = new Vector3(35.1f, 0, 0);
            item.CheckByCullDistance();
            Check.Equal(2, Shown(item), "beyond 35: unchanged");
            DistanceRendererSwitch other = Decoration(new Vector3(0, 0, 0), 3);
            other.viewer = camera.transform;
            camera.transform.position = new Vector3(5.1f, 0, 0);
            other.CheckByCullDistance();
            Check.Equal(0, Shown(other), "a layer without distance: only within 5");
            camera.transform.position = new Vector3(4.9f, 0, 0);
            other.CheckByCullDistance();
            Check.Equal(1, Shown(other), "within 5: near");
        }

        static DistanceRendererSwitch s_Switch;
        static Transform s_Viewer;

        // An object in switchMode 2 starts its own invoke (with the main camera as viewer) and
        // switches; in switchMode 0 it never does.
        public static void OwnChecksBegin(int switchMode)
        {
            s_Viewer = ViewerCamera(new Vector3(0, 0, 25), true).transform;
            s_Switch = Decoration(new Vector3(0, 0, 0), 0);
            s_Switch.switchMode = switchMode;
            s_Switch.StartViewDistanceChecks();
        }

        public static void OwnChecksCheck(int expectedBand)
        {
            Check.Equal(expectedBand, s_Switch.activeBand, "band");
            Check.Equal(expectedBand, Shown(s_Switch), "renderers");
            if (expectedBand != 0)
                Check.Equal(s_Viewer, s_Switch.viewer, "the main camera's transform");
        }

        // ---- the master -----------------------------------------------------------------------

        static TerrainObjectMaster s_Master;

        static TerrainObjectMaster Master(int count, float spacing, int layer)
        {
            GameObject thing = Keep(new GameObject("TerrainObjects"));
            TerrainObjectMaster master = thing.AddComponent<TerrainObjectMaster>();
            master.masterMode = 1;
            master.lodPositions = new Vector3[count];
            master.lodObjects = new DistanceRendererSwitch[count];
            master.lodBands = new int[count];
            for (int i = 0; i < count; ++i)
            {
                master.lodPositions[i] = new Vector3(0, 0, i * spacing);
                master.lodObjects[i] = Decoration(master.lodPositions[i], layer);
            }
            master.billboardPositions = new Vector3[0];
            master.billboardStates = new int[0];
            master.billboards = new TerrainObjectMarker[0];
            return master;
        }

        // Objects at 0, 15, 30, ... 90 along z, the main camera at the origin.
        public static void MasterBegin(int lodMode, int switchMode)
        {
            ViewerCamera(new Vector3(0, 3, 0), true);
            s_Master = Master(7, 15f, 27);
            s_Master.lodMode = lodMode;
            foreach (DistanceRendererSwitch item in s_Master.lodObjects)
                item.switchMode = switchMode;
        }

        // The master's camera got 30, 60, 200, 1000 on layers 26 to 29 and 0 elsewhere.
        public static void MasterLayerDistancesCheck()
        {
            float[] distances = s_Master.viewer.GetComponent<Camera>().layerCullDistances;
            Check.Equal(32, distances.Length, "32 layers");
            for (int layer = 0; layer < 32; ++layer)
            {
                float expected = layer == 26 ? 30f : layer == 27 ? 60f : layer == 28 ? 200f : layer == 29 ? 1000f : 0f;
                Check.Equal(expected, distances[layer], "layer " + layer);
            }
        }

        // Bands 1, 1, 2, 3, 3, 0, 0 for 0 to 90 (the objects' own bands in lodMode 2).
        public static void MasterBandsCheck(bool switched)
        {
            int[] expected = { 1, 1, 2, 3, 3, 0, 0 };
            for (int i = 0; i < expected.Length; ++i)
            {
                int band = s_Master.lodMode == 1 ? s_Master.lodBands[i] : s_Master.lodObjects[i].activeBand;
                Check.Equal(switched ? expected[i] : 0, band, "band of object " + i);
                Check.Equal(switched ? expected[i] : 0, Shown(s_Master.lodObjects[i]), "renderers of object " + i);
            }
        }

        // The master's own checks: the same position twice switches nothing; a move does.
        public static void MasterStillViewerSwitchesNothing()
        {
            s_Master.lodObjects[0].nearRenderer.enabled = false;
            s_Master.UpdateLodByViewDistance();
            Check.Equal(0, Shown(s_Master.lodObjects[0]), "unchanged");
            s_Master.viewer.position = new Vector3(0, 3, 45);
            s_Master.UpdateLodByViewDistance();
            int[] expected = { 3, 2, 1, 1, 1, 2, 3 };
            for (int i = 0; i < expected.Length; ++i)
                Check.Equal(expected[i], Shown(s_Master.lodObjects[i]), "after the move, object " + i);
        }

        // With layer culling off the master's distances are all 0: it acts only within 5 units.
        public static void MasterCullChecksWithoutLayerCulling()
        {
            ViewerCamera(new Vector3(0, 0, 0), true);
            TerrainObjectMaster master = Master(3, 4.8f, 27);
            master.layerCullEnabled = false;
            master.lodByViewDistance = false;
            master.lodInterval = 1000f;
            master.Begin();
            master.viewer.position = new Vector3(0, 0, 0.1f);
            master.UpdateLodByCullDistance();
            Check.Equal(1, Shown(master.lodObjects[0]), "at 0.1");
            Check.Equal(1, Shown(master.lodObjects[1]), "at 4.7");
            Check.Equal(0, Shown(master.lodObjects[2]), "at 9.5 nothing");
            Check.Equal(0f, master.viewer.GetComponent<Camera>().layerCullDistances[27], "the camera keeps its far plane");
            // With layer culling on, layer 27's 60 + 5.
            TerrainObjectMaster culled = Master(1, 0f, 27);
            culled.lodByViewDistance = false;
            culled.lodInterval = 1000f;
            culled.Begin();
            culled.viewer.position = new Vector3(0, 0, 64.9f);
            culled.UpdateLodByCullDistance();
            Check.Equal(3, Shown(culled.lodObjects[0]), "within 65: far");
        }

        // Each invoked method name names a method of its class without arguments.
        public static void InvokedNamesNameTheirMethods()
        {
            string[,] names = { { "switchViewCheckMethod", "DistanceRendererSwitch", "CheckByViewDistance" },
                                { "switchCullCheckMethod", "DistanceRendererSwitch", "CheckByCullDistance" },
                                { "masterLodViewMethod", "TerrainObjectMaster", "UpdateLodByViewDistance" },
                                { "masterLodCullMethod", "TerrainObjectMaster", "UpdateLodByCullDistance" },
                                { "masterBillboardViewMethod", "TerrainObjectMaster", "UpdateBillboardsByViewDistance" },
                                { "masterBillboardCullMethod", "TerrainObjectMaster", "UpdateBillboardsByCullDistance" } };
            for (int i = 0; i < names.GetLength(0); ++i)
            {
                string text = ShadowWaterCheck.Literal(names[i, 0]);
                Check.Equal(names[i, 2], text, names[i, 0]);
                Type type = typeof(TerrainObjectMaster).Assembly.GetType(names[i, 1]);
                Check.True(type.GetMethod(text, Type.EmptyTypes) != null, text + " is a method of " + names[i, 1]);
            }
        }

        // ---- billboards -----------------------------------------------------------------------

        static TerrainObjectMarker Billboard(Vector3 position, int layer)
        {
            GameObject thing = Keep(new GameObject("Billboard"));
            thing.transform.position = position;
            thing.layer = layer;
            thing.AddComponent<MeshFilter>();
            MeshRenderer renderer = thing.AddComponent<MeshRenderer>();
            renderer.enabled = false;
            TerrainObjectMarker marker = thing.AddComponent<TerrainObjectMarker>();
            marker.markerRenderer = renderer;
            marker.markerTransform = thing.transform;
            return marker;
        }

        static TerrainObjectMaster BillboardMaster(Vector3[] positions, int layer)
        {
            TerrainObjectMaster master = Master(0, 0f, 0);
            master.billboardPositions = positions;
            master.billboardStates = new int[positions.Length];
            master.billboards = new TerrainObjectMarker[positions.Length];
            for (int i = 0; i < positions.Length; ++i)
                master.billboards[i] = Billboard(positions[i], layer);
            master.viewer = Keep(new GameObject("Viewer")).transform;
            return master;
        }

        static void ExpectFacing(Transform turned, Vector3 towards, string what)
        {
            ShadowWaterCheck.Near(towards.normalized, turned.forward, 0.0001f, what);
        }

        // Exactly at the view distance a billboard is shown and turned about the vertical; a shown
        // one beyond it is hidden; a hidden one beyond it stays hidden and unturned.
        public static void BillboardsByViewDistance()
        {
            TerrainObjectMaster master = BillboardMaster(new Vector3[] { new Vector3(0, 0, 30), new Vector3(0, 0, 40) }, 0);
            master.viewer.position = new Vector3(0, 0, 0);
            master.UpdateBillboardsByViewDistance();
            Check.Equal(1, master.billboardStates[0], "at 30: shown");
            Check.True(master.billboards[0].markerRenderer.enabled, "at 30: renderer on");
            ExpectFacing(master.billboards[0].transform, new Vector3(0, 0, -1), "at 30: turned to the viewer");
            Check.Equal(0, master.billboardStates[1], "at 40: hidden");
            False(master.billboards[1].markerRenderer.enabled, "at 40: renderer off");
            ExpectFacing(master.billboards[1].transform, new Vector3(0, 0, 1), "at 40: not turned");

            master.viewer.position = new Vector3(20, 15, 30);
            master.UpdateBillboardsByViewDistance();
            ExpectFacing(master.billboards[0].transform, new Vector3(1, 0, 0), "turned about the vertical only");
            Check.Equal(1, master.billboardStates[1], "the second one now shown");

            master.billboardAxis = 1;
            master.viewer.position = new Vector3(0, 10, 40);
            master.UpdateBillboardsByViewDistance();
            ExpectFacing(master.billboards[0].transform, new Vector3(0, 10, 10), "facing the viewer fully");

            master.viewer.position = new Vector3(0, 0, 80);
            master.UpdateBillboardsByViewDistance();
            Check.Equal(0, master.billboardStates[0], "beyond: hidden again");
            False(master.billboards[0].markerRenderer.enabled, "beyond: renderer off");
        }

        // The cull-distance update turns billboards within their layer's distance and shows or
        // hides nothing.
        public static void BillboardsByCullDistance()
        {
            TerrainObjectMaster master = BillboardMaster(new Vector3[] { new Vector3(0, 0, 30), new Vector3(0, 0, 31) }, 26);
            master.layerCullDistances[26] = 30f;
            master.viewer.position = new Vector3(0, 0, 0);
            master.UpdateBillboardsByCullDistance();
            ExpectFacing(master.billboards[0].transform, new Vector3(0, 0, -1), "at 30: turned");
            ExpectFacing(master.billboards[1].transform, new Vector3(0, 0, 1), "at 31: not turned");
            False(master.billboards[0].markerRenderer.enabled, "nothing shown");
            Check.Equal(0, master.billboardStates[0], "no state change");
        }

        // The master's billboard invoke runs the updates over the frames.
        public static void BillboardInvokeBegin()
        {
            ViewerCamera(new Vector3(0, 0, 0), true);
            s_Master = BillboardMaster(new Vector3[] { new Vector3(0, 0, 10) }, 0);
            s_Master.viewer = null;
        }

        public static void BillboardInvokeCheck() { Check.Equal(1, s_Master.billboardStates[0], "shown by the repeating update"); }

        // ---- viewers --------------------------------------------------------------------------

        // Without a main camera the last marked camera is the viewer.
        public static void AMarkedCameraServesWithoutAMainCamera()
        {
            ViewerCamera(new Vector3(0, 0, 0), false);
            Camera marked = ViewerCamera(new Vector3(1, 0, 0), false);
            marked.gameObject.AddComponent<TerrainObjectTagA>();
            TerrainObjectMaster master = Master(1, 0f, 0);
            master.lodInterval = 1000f;
            master.Begin();
            Check.Equal(marked.transform, master.viewer, "the marked camera");
        }

        // No viewer anywhere: one warning, and every check does nothing.
        public static void NoViewerBegin()
        {
            s_Master = Master(2, 10f, 0);
            s_Master.billboardPositions = new Vector3[] { new Vector3(0, 0, 0) };
            s_Master.billboardStates = new int[1];
            s_Master.billboards = new TerrainObjectMarker[] { Billboard(new Vector3(0, 0, 0), 0) };
            s_Switch = Decoration(new Vector3(0, 0, 0), 0);
            s_Switch.switchMode = 2;
            s_Switch.StartViewDistanceChecks();
        }

        public static void NoViewerCheck()
        {
            Check.True(s_Master.viewer == null, "no viewer");
            s_Master.UpdateLodByViewDistance();
            s_Master.UpdateLodByCullDistance();
            s_Master.UpdateBillboardsByViewDistance();
            s_Master.UpdateBillboardsByCullDistance();
            s_Switch.CheckByViewDistance();
            s_Switch.CheckByCullDistance();
            Check.Equal(0, Shown(s_Master.lodObjects[0]), "nothing switched");
            Check.Equal(0, s_Master.billboardStates[0], "nothing shown");
            Check.Equal(0, Shown(s_Switch), "the object switched nothing");
        }

        // A master not in masterMode 1 starts nothing and leaves the camera alone.
        public static void AnInactiveMasterStartsNothing()
        {
            Camera camera = ViewerCamera(new Vector3(0, 0, 0), true);
            TerrainObjectMaster master = Master(1, 0f, 0);
            master.masterMode = 0;
            master.Begin();
            Check.True(master.viewer == null, "no viewer taken");
            Check.Equal(0f, camera.layerCullDistances[26], "no cull distances");
        }

        // Lists of the scene data that do not pair up: indices one list lacks are passed over, and
        // a short cull-distance list becomes one of 32.
        public static void ListsThatDoNotPairUpArePassedOver()
        {
            Camera camera = ViewerCamera(new Vector3(0, 0, 0), true);
            TerrainObjectMaster master = Master(3, 10f, 26);
            master.lodBands = new int[2];
            master.lodObjects = new DistanceRendererSwitch[] { master.lodObjects[0], null, master.lodObjects[2] };
            master.billboardPositions = new Vector3[] { new Vector3(0, 0, 5), new Vector3(0, 0, 6) };
            master.billboardStates = new int[1];
            master.billboards = new TerrainObjectMarker[] { Billboard(new Vector3(0, 0, 5), 0), Billboard(new Vector3(0, 0, 6), 0) };
            master.layerCullDistances = new float[4];
            master.lodInterval = 1000f;
            master.billboardInterval = 1000f;
            master.Begin();
            Check.Equal(32, camera.layerCullDistances.Length, "32 cull distances");
            Check.Equal(30f, camera.layerCullDistances[26], "layer 26");
            camera.transform.position = new Vector3(0, 0, 1);
            master.UpdateLodByViewDistance();
            master.UpdateLodByCullDistance();
            master.UpdateBillboardsByViewDistance();
            master.UpdateBillboardsByCullDistance();
            Check.Equal(1, master.lodBands[0], "the first object switched");
            Check.Equal(0, Shown(master.lodObjects[2]), "the object without a band entry is passed over");
            Check.Equal(1, master.billboardStates[0], "the first billboard shown");
            False(master.billboards[1].markerRenderer.enabled, "the billboard without a state entry is passed over");
        }

        // ---- global shader values -------------------------------------------------------------


        public static void ShaderValuesBegin()
        {
            GameObject thing = Keep(new GameObject("TerrainObjects"));
            s_Master = thing.AddComponent<TerrainObjectMaster>();
            s_Master.animateShaderColors = true;
        }

        static Vector4 Global(string name)
        {
            return new Vector4(TerrainNative.GlobalVector(name, 0), TerrainNative.GlobalVector(name, 1), TerrainNative.GlobalVector(name, 2),
                               TerrainNative.GlobalVector(name, 3));
        }

        // The values written in the frame, by the real time of the frame.
        public static void ShaderValuesCheck()
        {
            float r = Time.realtimeSinceStartup;
            Vector4 sway = s_Master.swayVector;
            Vector4 a = sway * Mathf.Sin(r * 0.75f);
            a.w = 0.5f;
            Vector4 b = sway * Mathf.Sin(r * 1.5f);
            b.w = 0.5f;
            ShadowWaterCheck.Near(a, Global(GameLiterals.terrainSwayColorA), 0.00001f, "first colour");
            ShadowWaterCheck.Near(b, Global(GameLiterals.terrainSwayColorB), 0.00001f, "second colour");
            ShadowWaterCheck.Near(new Vector4(0.73f, 0.85f, 0.4f, 1f), Global(GameLiterals.terrainFixedColor), 0f, "fixed colour");
            Check.Equal(0.65f, TerrainNative.GlobalFloat(GameLiterals.terrainShaderFloat), "the float");
        }

        static Vector4 s_FirstA;
        static Vector4 s_FirstB;

        public static void StopGameTime() { Time.timeScale = 0f; }

        public static void GameTimeStoppedCheck() { Check.Equal(0f, Time.deltaTime, "no game time passed"); }

        public static void ShaderValuesRemember()
        {
            s_FirstA = Global(GameLiterals.terrainSwayColorA);
            s_FirstB = Global(GameLiterals.terrainSwayColorB);
        }

        // After a whole number of periods the colours are back; after half the second colour's
        // period it is negated.
        public static void ShaderValuesAfter(float seconds)
        {
            Vector4 a = Global(GameLiterals.terrainSwayColorA);
            Vector4 b = Global(GameLiterals.terrainSwayColorB);
            Check.Equal(0.5f, a.w, "first alpha");
            Check.Equal(0.5f, b.w, "second alpha");
            if (seconds > 8f)
            {
                ShadowWaterCheck.Near(s_FirstA, a, 0.002f, "one period of the first colour");
                ShadowWaterCheck.Near(s_FirstB, b, 0.002f, "two periods of the second colour");
            }
            else
            {
                Vector4 negated = new Vector4(-s_FirstB.x, -s_FirstB.y, -s_FirstB.z, 0.5f);
                ShadowWaterCheck.Near(negated, b, 0.002f, "half a period of the second colour");
            }
        }
    }
}
