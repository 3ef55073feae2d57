// Native helpers of ShadowProjectorTests.cpp.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class ShadowNative
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Pixel(int textureID, int x, int y);
        // Registers the object under the resource path (Resources.Load finds it).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddResource(string path, int instanceID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float ProjectorNear(int projectorID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float ProjectorFar(int projectorID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float ProjectorSize(int projectorID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ProjectorIgnoreLayers(int projectorID);
        // Shader.Find finds the shader by its name (for the rest of the test).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Findable(Shader shader);
        // The render texture's depth format: 0 none, 1 16 bits, 2 24 bits.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int DepthFormat(int textureID);
    }

    // The projected shadows' set-up, seen from scripts; the native side runs the frames.
    public static class ShadowProjectorTests
    {
        const float kTolerance = 0.0001f;
        static readonly List<Object> made = new List<Object>();
        static readonly Dictionary<string, Material> materials = new Dictionary<string, Material>();

        const string kTintShader = "Shader \"Test/ShadowTint\" { Properties { _Color (\"Tint\", Color) = (1,1,1,1) } SubShader { Pass { ZTest Always Cull Off Blend DstColor Zero Color [_Color] } } }";
        // The game's kind of tint, which says it covers every caster pixel, the caster shader the
        // shadows then draw their casters with, and an opaque caster of the kind it paints.
        const string kCoveringTintShader = "Shader \"Test/CoveringTint\" { Properties { _Color (\"Tint\", Color) = (1,1,1,1) } SubShader { Tags { \"CasterColour\" = \"Covered\" } Pass { ZTest Greater ZWrite Off Cull Off Color [_Color] } } }";
        const string kCasterShader = "Shader \"Game/Silhouette Caster\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { ZTest Always ZWrite Off Color [_SilhouetteTint] } } }";
        const string kOpaqueCasterShader = "Shader \"Test/OpaqueCaster\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Color (0, 0, 1, 1) } } }";
        const string kProjectorShader = "Shader \"Test/ShadowThrow\" { Properties { _SilhouetteTex (\"Shadow\", 2D) = \"white\" {} } SubShader { Pass { Blend DstColor Zero SetTexture [_SilhouetteTex] { combine texture } } } }";

        static T Keep<T>(T thing) where T : Object
        {
            made.Add(thing);
            return thing;
        }

        static GameObject Make(string name, int layer)
        {
            GameObject thing = Keep(new GameObject(name));
            thing.layer = layer;
            return thing;
        }

        // Every material name the projectors load, each as its own resource.
        public static void RegisterMaterials()
        {
            string[] tints = { GameLiterals.shadowQuadMaterial, GameLiterals.shadowAltQuadMaterial, GameLiterals.shadowQuadPrefixB + "3",
                               GameLiterals.shadowQuadMaterialC, GameLiterals.shadowAltQuadMaterialC };
            string[] throws = { GameLiterals.shadowProjectorMaterial, GameLiterals.shadowAltProjectorMaterial, GameLiterals.shadowProjectorPrefixB + "3",
                                GameLiterals.shadowProjectorMaterialC, GameLiterals.shadowAltProjectorMaterialC };
            foreach (string name in tints)
                Register(name, kTintShader);
            foreach (string name in throws)
                Register(name, kProjectorShader);
        }

        static void Register(string name, string shader)
        {
            Material material = Keep(new Material(shader));
            material.name = name;
            materials[name] = material;
            ShadowNative.AddResource(name, material.GetInstanceID());
        }

        public static void Clear()
        {
            foreach (Object thing in made)
                if (thing != null)
                    Object.DestroyImmediate(thing);
            made.Clear();
            materials.Clear();
            ShadowProjectorA.textureSize = 512;
            ShadowProjectorA.shadowsEnabled = false;
            ShadowProjectorA.useAltMaterials = false;
            ShadowProjectorC.useAltMaterials = false;
            BoundsShadowProjector.textureSize = 512;
            QualitySettings.pixelLightCount = 1;
        }

        // ---- switched off -------------------------------------------------------------------

        static GameObject s_Holder, s_Second, s_Third;

        public static void SwitchedOffBegin()
        {
            Make(GameLiterals.shadowDefaultTargetName, 9);
            s_Holder = Make("holder", 0);
            s_Holder.AddComponent<ShadowProjectorA>();
        }

        public static void SwitchedOffCheck()
        {
            Check.True(s_Holder.GetComponent<ShadowProjectorA>() == null, "the component is gone");
            Check.Equal(0, s_Holder.transform.childCount, "no child");
            Check.True(GameObject.Find(GameLiterals.shadowCameraName) == null, "no shadow camera anywhere");
        }

        // ---- A's set-up, then a second one after the size was raised --------------------------

        public static void SetUpBegin()
        {
            ShadowProjectorA.shadowsEnabled = true;
            Make(GameLiterals.shadowDefaultTargetName, 9).transform.position = new Vector3(0, 0, 4);
            Make(GameLiterals.shadowLookAtName, 0).transform.position = new Vector3(0, -5, 0);
            s_Holder = Make("holder", 6);
            s_Holder.transform.position = new Vector3(0, 3, 0);
            ShadowProjectorA a = s_Holder.AddComponent<ShadowProjectorA>();
            a.cameraCullingMask = 1 << 9;
            a.projectorIgnoreLayers = 1 << 9;
        }

        // The ids of the first projector and its texture, for the native checks.
        public static void SetUpCheckAndRaise()
        {
            ShadowProjectorA a = s_Holder.GetComponent<ShadowProjectorA>();
            Check.True(a.initialised, "initialised");
            Check.Equal(9, a.targetLayer, "target layer");
            Check.True(a.lookAtObject == GameObject.Find(GameLiterals.shadowLookAtName), "look-at object by name");
            Check.Equal(512, a.shadowTexture.width, "512 wide");
            Check.Equal(512, a.shadowTexture.height, "512 high");
            Check.True(a.shadowCameraObject.transform.parent == s_Holder.transform, "a child");
            Check.Equal(GameLiterals.shadowCameraName, a.shadowCameraObject.name, "camera object name");
            Check.True(a.shadowCameraObject.GetComponent<ShadowCameraHookA>() != null, "the hook");
            Camera camera = a.shadowCameraObject.camera;
            Check.Equal(2, camera.clearFlags, "solid colour");
            Check.Equal(new Color(1, 1, 1, 1), camera.backgroundColor, "white");
            Check.Equal(1 << 9, camera.cullingMask, "the scene's mask");
            Check.True(camera.orthographic, "orthographic");
            Check.Equal(1.0f, camera.aspect, "aspect");
            Check.Equal(-10.0f, camera.depth, "depth");
            Check.Equal(6.0f, camera.orthographicSize, "size");
            Check.Equal(-1.2f, camera.nearClipPlane, "near");
            Check.Equal(6.0f, camera.farClipPlane, "far");
            Check.True(camera.targetTexture == a.shadowTexture, "renders into the texture");
            float[] distances = camera.layerCullDistances;
            for (int layer = 0; layer < 32; ++layer)
                Check.Equal(layer == 15 || layer == 31 ? 5.0f : 0.0f, distances[layer], "cull distance of layer " + layer);
            Check.Equal(6, a.projector.gameObject.layer, "the projector takes the component's layer");
            Check.True(a.projector.material == materials[GameLiterals.shadowProjectorMaterial], "standard projector material");
            Check.True(a.quadMaterial == materials[GameLiterals.shadowQuadMaterial], "standard quad material");
            Check.True(a.projector.material.GetTexture(GameLiterals.shadowTextureProperty) == a.shadowTexture, "the texture is thrown");
            Check.Equal(new Color(0.3f, 0.3f, 0.3f, 0.3f), a.quadMaterial.color, "tint");
            ShadowWaterCheck.Near(new Vector3(0, -5, 0), a.lookAtPoint, kTolerance, "look-at point");
            ShadowWaterCheck.Near(new Vector3(0, -1, 0), a.shadowCameraObject.transform.forward, kTolerance, "looks at it");

            ShadowProjectorA.textureSize = 1024;
            ShadowProjectorA.useAltMaterials = true;
            s_Second = Make("second", 0);
            s_Second.AddComponent<ShadowProjectorA>();
            int projector = a.projector.GetInstanceID();
            ShadowWaterCheck.Near(1.5f, ShadowNative.ProjectorNear(projector), kTolerance, "projector near");
            ShadowWaterCheck.Near(41.5f, ShadowNative.ProjectorFar(projector), kTolerance, "projector far");
            Check.Equal(6.0f, ShadowNative.ProjectorSize(projector), "projector size");
            Check.Equal(1 << 9, ShadowNative.ProjectorIgnoreLayers(projector), "projector ignores the scene's layers");
            Check.Equal(1, ShadowNative.DepthFormat(a.shadowTexture.GetInstanceID()), "16-bit depth");
        }

        public static void RaisedCheck()
        {
            ShadowProjectorA first = s_Holder.GetComponent<ShadowProjectorA>();
            ShadowProjectorA second = s_Second.GetComponent<ShadowProjectorA>();
            Check.Equal(512, first.shadowTexture.width, "the started one keeps 512");
            Check.Equal(1024, second.shadowTexture.width, "1024 wide");
            Check.Equal(1024, second.shadowTexture.height, "1024 high");
            Check.True(second.projector.material == materials[GameLiterals.shadowAltProjectorMaterial], "alternative projector material");
            Check.True(second.quadMaterial == materials[GameLiterals.shadowAltQuadMaterial], "alternative quad material");
        }

        // ---- B and C --------------------------------------------------------------------------

        public static void VariantsBegin()
        {
            GameObject target = Make("variantTarget", 9);
            target.transform.position = new Vector3(0, 0, 5);
            s_Second = Make("b", 0);
            ShadowProjectorB b = s_Second.AddComponent<ShadowProjectorB>();
            b.shadowTarget = target;
            b.shadowIndex = 3;
            b.cameraNear = 0.5f;
            s_Third = Make("c", 0);
            ShadowProjectorC c = s_Third.AddComponent<ShadowProjectorC>();
            c.shadowTarget = target;
            c.cameraNear = 0.25f;
        }

        public static void VariantsCheck()
        {
            ShadowProjectorB b = s_Second.GetComponent<ShadowProjectorB>();
            ShadowProjectorC c = s_Third.GetComponent<ShadowProjectorC>();
            Check.True(b.initialised && c.initialised, "both initialised");
            Check.Equal(GameLiterals.shadowCameraPrefixB + "3", b.shadowCameraObject.name, "B's camera name ends in its index");
            Check.True(b.projector.material == materials[GameLiterals.shadowProjectorPrefixB + "3"], "B's projector material ends in its index");
            Check.True(b.quadMaterial == materials[GameLiterals.shadowQuadPrefixB + "3"], "B's quad material ends in its index");
            Check.Equal(GameLiterals.shadowCameraNameC, c.shadowCameraObject.name, "C's camera name");
            Check.True(c.projector.material == materials[GameLiterals.shadowProjectorMaterialC], "C's standard projector material");
            Check.Equal(0.5f, b.shadowCameraObject.camera.nearClipPlane, "B's near from the scene");
            Check.Equal(20.0f, b.shadowCameraObject.camera.farClipPlane, "B's far");
            Check.Equal(0.25f, c.shadowCameraObject.camera.nearClipPlane, "C's near from the scene");
            Check.Equal(0.0f, b.shadowCameraObject.camera.layerCullDistances[15], "B leaves the cull distances");
            ShadowWaterCheck.Near(new Vector3(0, 0, 5), b.lookAtPoint, kTolerance, "B looks at its target");
            ShadowWaterCheck.Near(25.1f, ShadowNative.ProjectorFar(b.projector.GetInstanceID()), kTolerance, "B's projector far");
            ShadowWaterCheck.Near(55.1f, ShadowNative.ProjectorFar(c.projector.GetInstanceID()), kTolerance, "C's projector far");
        }

        // ---- failures -------------------------------------------------------------------------

        public static void FailuresBegin()
        {
            ShadowProjectorA.shadowsEnabled = true;
            s_Holder = Make("noTarget", 0);
            s_Holder.AddComponent<ShadowProjectorA>();
            s_Second = Make("noTargetB", 0);
            s_Second.AddComponent<ShadowProjectorB>();
        }

        public static void FailuresCheck()
        {
            ShadowProjectorA a = s_Holder.GetComponent<ShadowProjectorA>();
            ShadowProjectorB b = s_Second.GetComponent<ShadowProjectorB>();
            Check.True(a != null && !a.enabled, "A stays attached, disabled");
            Check.True(b != null && !b.enabled, "B stays attached, disabled");
            Check.Equal(0, s_Holder.transform.childCount + s_Second.transform.childCount, "no camera objects");
            Check.True(a.shadowTexture == null && a.shadowCameraObject == null, "nothing made");
        }

        // A target on layer 0 and no material resources: set-up runs through the projector, the
        // quad is never drawn.
        public static void UnloadedBegin()
        {
            ShadowProjectorA.shadowsEnabled = true;
            s_Holder = Make("unloaded", 0);
            ShadowProjectorA a = s_Holder.AddComponent<ShadowProjectorA>();
            a.shadowTarget = Make("groundTarget", 0);
            a.lookAtObject = Make("groundLook", 0);
        }

        public static void UnloadedCheck()
        {
            ShadowProjectorA a = s_Holder.GetComponent<ShadowProjectorA>();
            Check.True(a.enabled, "still enabled");
            Check.True(!a.initialised, "not initialised");
            Check.True(a.shadowCameraObject != null, "the camera exists");
            Check.True(a.projector.material == null && a.quadMaterial == null, "no materials");
            // Before set-up finished nothing reaches the device (there is none here).
            a.DrawShadowQuad();
        }

        // ---- shadow renders on the device ----------------------------------------------------

        // Nothing of the target's layer in view: white, times the 0.3 tint (77 of 255).
        public static void RenderShadowCameraOfA()
        {
            ShadowProjectorA a = s_Holder.GetComponent<ShadowProjectorA>();
            Check.True(a.initialised, "initialised");
            Check.True(a.shadowCameraObject.GetComponent<ShadowCameraHookA>().owner == a, "the hook found its owner");
            a.shadowCameraObject.camera.Render();
            ExpectTinted(ShadowNative.Pixel(a.shadowTexture.GetInstanceID(), 256, 256), "white times the tint");
        }

        public static void RenderUninitialisedShadowCamera()
        {
            ShadowProjectorA a = s_Holder.GetComponent<ShadowProjectorA>();
            Check.True(!a.initialised, "not initialised");
            a.shadowCameraObject.camera.Render();
            Check.Equal(0xffffff, ShadowNative.Pixel(a.shadowTexture.GetInstanceID(), 256, 256), "cleared white, no quad");
        }

        public static void RenderBoundsShadowCamera()
        {
            BoundsShadowProjector bounds = s_Holder.GetComponent<BoundsShadowProjector>();
            QualitySettings.pixelLightCount = 4;
            bounds.shadowCameraObject.camera.Render();
            Check.Equal(0, QualitySettings.pixelLightCount, "pixel lights off after the shadow render");
            Check.Equal(7, bounds.shadowTarget.layer, "the target is back on its layer");
            Check.Equal(7, bounds.savedLayer, "saved before the render");
            // The box fills the middle (in the default material's black), its surroundings are white
            // times the tint.
            int texture = bounds.shadowTexture.GetInstanceID();
            Check.Equal(0, ShadowNative.Pixel(texture, 256, 256), "the silhouette on the shadow layer was rendered");
            ExpectTinted(ShadowNative.Pixel(texture, 8, 8), "the quad went over the texture");
        }

        // With a tint that covers every caster pixel the box paints the tint itself (not its own
        // blue), the quad stays undrawn (white around the box) and the picture has no depth.
        public static void PaintingBoundsBegin()
        {
            ShadowNative.Findable(Keep(new Material(kCasterShader)).shader);
            BoundsBegin(true);
            GameObject.Find(GameLiterals.shadowSwapFirstName).renderer.sharedMaterial = Keep(new Material(kOpaqueCasterShader));
            s_Holder.GetComponent<BoundsShadowProjector>().quadMaterial = Keep(new Material(kCoveringTintShader));
        }

        public static void RenderPaintingBoundsShadowCamera()
        {
            BoundsShadowProjector bounds = s_Holder.GetComponent<BoundsShadowProjector>();
            Check.True(bounds.castersPainted, "the casters paint the tint");
            int texture = bounds.shadowTexture.GetInstanceID();
            Check.Equal(0, ShadowNative.DepthFormat(texture), "no depth");
            QualitySettings.pixelLightCount = 4;
            bounds.shadowCameraObject.camera.Render();
            Check.Equal(0, QualitySettings.pixelLightCount, "pixel lights off after the shadow render");
            Check.Equal(7, bounds.shadowTarget.layer, "the target is back on its layer");
            ExpectTinted(ShadowNative.Pixel(texture, 256, 256), "the box painted the tint");
            Check.Equal(0xffffff, ShadowNative.Pixel(texture, 8, 8), "no quad: white around the box");
        }

        // 0.3 of white in every channel (77 of 255, within a step of the 5-6-5 surface).
        static void ExpectTinted(int pixel, string what)
        {
            for (int shift = 0; shift <= 16; shift += 8)
            {
                int channel = (pixel >> shift) & 0xff;
                Check.True(pixel >= 0 && channel >= 72 && channel <= 82, what + ": " + pixel.ToString("x6"));
            }
        }

        // ---- target swap and layers -----------------------------------------------------------

        public static void SwapTargetTable()
        {
            ShadowProjectorA a = Make("swapper", 0).AddComponent<ShadowProjectorA>();
            a.enabled = false;
            GameObject first = Make(GameLiterals.shadowSwapFirstName, 9);
            GameObject second = Make(GameLiterals.shadowSwapSecondName, 9);
            GameObject other = Make("other", 9);
            a.targetLayer = 9;
            a.shadowTarget = first;
            a.SwapTarget();
            Check.True(a.shadowTarget == second, "first to second");
            a.SwapTarget();
            Check.True(a.shadowTarget == first, "second to first");
            a.shadowTarget = other;
            a.SwapTarget();
            Check.True(a.shadowTarget == other, "neither: unchanged");
            Check.Equal(9, a.targetLayer, "layer untouched");

            ShadowProjectorB b = Make("swapperB", 0).AddComponent<ShadowProjectorB>();
            b.enabled = false;
            b.shadowTarget = second;
            b.SwapTarget();
            Check.True(b.shadowTarget == first, "B: second to first");
        }

        public static void SetLayerRecursivelyMovesOnlyTheOldLayer()
        {
            GameObject root = Make("root", 9);
            GameObject plain = Make("plain", 9);
            GameObject four = Make("four", 4);
            GameObject fourChild = Make("fourChild", 4);
            GameObject nineBelowFour = Make("nineBelowFour", 9);
            plain.transform.parent = root.transform;
            four.transform.parent = root.transform;
            fourChild.transform.parent = four.transform;
            nineBelowFour.transform.parent = four.transform;
            ShadowProjectorA.SetLayerRecursively(root.transform, 31, 9);
            Check.Equal(31, root.layer, "root");
            Check.Equal(31, plain.layer, "layer-9 child");
            Check.Equal(4, four.layer, "layer-4 child stays");
            Check.Equal(4, fourChild.layer, "its layer-4 child stays");
            Check.Equal(31, nineBelowFour.layer, "layer 9 below layer 4 moves");
            ShadowProjectorC.SetLayerRecursively(root.transform, 9, 31);
            BoundsShadowProjector.SetLayerRecursively(root.transform, 12, 9);
            Check.Equal(12, nineBelowFour.layer, "the other copies walk the same way");
            Check.Equal(4, four.layer, "and leave other layers");
        }

        // ---- bounds fitted --------------------------------------------------------------------

        // A box mesh of the given half sizes.
        public static Mesh Box(Vector3 half)
        {
            Mesh mesh = Keep(new Mesh());
            List<Vector3> corners = new List<Vector3>();
            for (int i = 0; i < 8; ++i)
                corners.Add(new Vector3((i & 1) != 0 ? half.x : -half.x, (i & 2) != 0 ? half.y : -half.y, (i & 4) != 0 ? half.z : -half.z));
            mesh.vertices = corners.ToArray();
            mesh.triangles = new int[] { 0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5 };
            mesh.RecalculateBounds();
            return mesh;
        }

        public static void BoundsBegin(bool withRenderer)
        {
            GameObject target = Make(GameLiterals.shadowSwapFirstName, 7);
            target.transform.position = new Vector3(0, 0, 10);
            if (withRenderer)
            {
                target.AddComponent<MeshFilter>().sharedMesh = Box(new Vector3(1, 2, 2));
                target.AddComponent<MeshRenderer>();
            }
            s_Holder = Make("bounds", 14);
            BoundsShadowProjector bounds = s_Holder.AddComponent<BoundsShadowProjector>();
            bounds.projectorMaterial = Keep(new Material(kProjectorShader));
            bounds.quadMaterial = Keep(new Material(kTintShader));
        }

        public static void BoundsCheck(float radius)
        {
            BoundsShadowProjector bounds = s_Holder.GetComponent<BoundsShadowProjector>();
            Check.True(bounds.shadowTarget == GameObject.Find(GameLiterals.shadowSwapFirstName), "default target by name");
            Check.Equal(7, bounds.targetLayer, "target layer");
            Camera camera = bounds.shadowCameraObject.camera;
            Check.Equal(GameLiterals.shadowCameraName, bounds.shadowCameraObject.name, "the shared camera name");
            Check.Equal(1 << 31, camera.cullingMask, "renders the shadow layer only");
            Check.Equal(14, bounds.shadowCameraObject.layer, "the projector on the component's layer");
            Check.Equal(512, bounds.shadowTexture.width, "texture");
            Check.True(camera.targetTexture == bounds.shadowTexture, "camera target");
            Check.True(bounds.projectorMaterial.GetTexture(GameLiterals.shadowTextureProperty) == bounds.shadowTexture, "projector texture");
            ShadowWaterCheck.Near(radius, camera.orthographicSize, kTolerance, "camera size");
            ShadowWaterCheck.Near(10.0f - radius, camera.nearClipPlane, kTolerance, "camera near");
            ShadowWaterCheck.Near(10.0f + radius, camera.farClipPlane, kTolerance, "camera far");
            ShadowWaterCheck.Near(new Vector3(0, 0, 1), bounds.shadowCameraObject.transform.forward, kTolerance, "looks at the centre");
            int projector = bounds.shadowCameraObject.GetComponent<Projector>().GetInstanceID();
            ShadowWaterCheck.Near(radius, ShadowNative.ProjectorSize(projector), kTolerance, "projector size");
            ShadowWaterCheck.Near(10.0f, ShadowNative.ProjectorNear(projector), kTolerance, "projector near");
            ShadowWaterCheck.Near(20.0f, ShadowNative.ProjectorFar(projector), kTolerance, "projector far");
            Check.Equal(1 << 7, ShadowNative.ProjectorIgnoreLayers(projector), "not onto the target's layer");
            Check.Equal(1, ShadowNative.DepthFormat(bounds.shadowTexture.GetInstanceID()), "16-bit depth");
        }

        // Disabled: the texture goes; enabled again: a new one of the current size.
        public static int BoundsDisable()
        {
            BoundsShadowProjector bounds = s_Holder.GetComponent<BoundsShadowProjector>();
            int old = bounds.shadowTexture.GetInstanceID();
            bounds.enabled = false;
            Check.True(bounds.shadowTexture == null, "forgotten");
            BoundsShadowProjector.textureSize = 256;
            bounds.enabled = true;
            return old;
        }

        public static void BoundsReEnabledCheck(int oldTexture)
        {
            BoundsShadowProjector bounds = s_Holder.GetComponent<BoundsShadowProjector>();
            Check.Equal(256, bounds.shadowTexture.width, "the new size");
            Check.True(bounds.shadowTexture.GetInstanceID() != oldTexture, "a new texture");
        }

        public static void BoundsWithoutTarget()
        {
            BoundsShadowProjector bounds = Make("lonely", 0).AddComponent<BoundsShadowProjector>();
            s_Holder = bounds.gameObject;
        }

        public static void BoundsWithoutTargetCheck()
        {
            BoundsShadowProjector bounds = s_Holder.GetComponent<BoundsShadowProjector>();
            Check.True(!bounds.enabled, "disabled");
            Check.True(bounds.shadowCameraObject == null && s_Holder.transform.childCount == 0, "no camera object");
        }

        // Around the pre-cull and post-render calls the target visits the shadow layer; the
        // children on other layers stay where they are.
        public static void BoundsLayerVisit()
        {
            BoundsShadowProjector bounds = s_Holder.GetComponent<BoundsShadowProjector>();
            GameObject child = Make("otherLayer", 3);
            child.transform.parent = bounds.shadowTarget.transform;
            bounds.BeginShadowRender();
            Check.Equal(7, bounds.savedLayer, "saved");
            Check.Equal(31, bounds.shadowTarget.layer, "on the shadow layer");
            Check.Equal(3, child.layer, "the other layer stays");
        }
    }
}
