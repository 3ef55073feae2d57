// Native helpers of PostEffectTests.cpp.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class PostEffectNative
    {
        // Names the texture in the request log ("src", "dst").
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Label(int textureID, string label);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int AnisoLevel(int textureID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseCopyMaterial(int materialID);
        // The device's answers, for this test only (TearDown restores them).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetHalfFloatTargets(bool supported);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetImageEffects(bool supported);
        // This device has no depth render textures; the depth effects' tests pretend it has.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetDepthTargets(bool supported);
    }

    // The post effects driven on one camera with a source and a destination render texture; the
    // request log is started and read by the C++ side around each scenario.
    public static class PostEffectFixtures
    {
        static readonly List<Object> made = new List<Object>();
        static PostProcessBase current;
        static RenderTexture source, destination;

        static T Keep<T>(T thing) where T : Object
        {
            made.Add(thing);
            return thing;
        }

        public static void Clear()
        {
            RenderTexture.active = null;
            foreach (Object thing in made)
                if (thing != null)
                    Object.DestroyImmediate(thing);
            made.Clear();
            current = null;
            source = destination = null;
            CachedQuadMesh.ClearMeshes();
            CachedGridMesh.ClearMeshes();
            CachedQuadMesh.cachedCount = 0;
            CachedGridMesh.cachedCount = 0;
        }

        // A plain copy material, so that the engine's copy works without the built-in resources.
        public static void PrepareCopy()
        {
            Material copy = Keep(new Material(
                "Shader \"Test/Copy\" { Properties { _MainTex (\"\", 2D) = \"white\" {} } SubShader { Pass { ZTest Always Cull Off ZWrite Off SetTexture [_MainTex] { combine texture } } } }"));
            PostEffectNative.UseCopyMaterial(copy.GetInstanceID());
        }

        // A shader of that name with the number of passes, each a plain texture copy.
        public static Shader Passes(string name, int count)
        {
            string passes = "";
            for (int i = 0; i < count; ++i)
                passes += " Pass { ZTest Always Cull Off ZWrite Off SetTexture [_MainTex] { combine texture } }";
            Material holder = Keep(new Material("Shader \"" + name + "\" { Properties { _MainTex (\"\", 2D) = \"white\" {} } SubShader {" + passes + " } }"));
            return holder.shader;
        }

        // A shader the device cannot run (its text does not parse).
        public static Shader Unsupported()
        {
            Material holder = Keep(new Material("Shader \"Test/Broken\" { SubShader { Pass { NotAState } } }"));
            return holder.shader;
        }

        static T Effect<T>(int width, int height) where T : PostProcessBase
        {
            GameObject holder = Keep(new GameObject("PostCamera"));
            Camera view = holder.AddComponent<Camera>();
            view.aspect = (1.0f * width) / height;
            T effect = holder.AddComponent<T>();
            current = effect;
            source = Keep(new RenderTexture(width, height, 0));
            destination = Keep(new RenderTexture(width, height, 0));
            PostEffectNative.Label(source.GetInstanceID(), "src");
            PostEffectNative.Label(destination.GetInstanceID(), "dst");
            return effect;
        }

        // The frame's two textures are named anew for every recording.
        static void Render()
        {
            PostEffectNative.Label(source.GetInstanceID(), "src");
            PostEffectNative.Label(destination.GetInstanceID(), "dst");
            current.GetType().GetMethod("RenderEffect").Invoke(current, new object[] { source, destination });
        }

        static void Near(float expected, float actual, string what)
        {
            if (!(Math.Abs(expected - actual) <= 0.0001f))
                throw new CheckFailed(what + ": expected " + expected.ToString("R") + " but was " + actual.ToString("R"));
        }

        // ---- The base

        public static void CreateMaterialKeepsAndReplaces()
        {
            SimpleBlitEffect effect = Effect<SimpleBlitEffect>(480, 320);
            Shader first = Passes("Post/First", 1);
            Shader second = Passes("Post/Second", 1);
            Material made1 = effect.CreateMaterial(first, null);
            Check.True(made1 != null, "a material of a supported shader");
            Check.True(Object.ReferenceEquals(made1, effect.CreateMaterial(first, made1)), "the same shader keeps the material");
            Material made2 = effect.CreateMaterial(second, made1);
            Check.True(made2 != null && !Object.ReferenceEquals(made1, made2), "another shader makes another material");
            Check.True(made1 && made1.shader == first, "the old material stays alive");
            Check.True(made2.shader == second, "the new one uses the new shader");
            Keep(made1);
            Keep(made2);
            Check.True(effect.enabled && effect.effectSupported, "still running");
        }

        public static void MissingShaderBegin()
        {
            SimpleBlitEffect effect = Effect<SimpleBlitEffect>(480, 320);
            Check.True(effect.CreateMaterial(null, null) == null, "no material without a shader");
            Check.True(!effect.enabled, "switched off");
            Check.True(effect.effectSupported, "the support flag is left as it was");
        }

        // Enabled again: the flag is set again, and the next frame's check logs the shader again.
        public static void MissingShaderAgain()
        {
            SimpleBlitEffect effect = (SimpleBlitEffect)current;
            effect.effectSupported = false;
            effect.enabled = true;
            Check.True(effect.effectSupported, "OnEnable sets the support flag");
            Check.True(effect.CheckSupport(false), "the device check passes");
            Render();
            Check.True(!effect.enabled, "switched off again");
        }

        public static void UnsupportedShader()
        {
            SimpleBlitEffect effect = Effect<SimpleBlitEffect>(480, 320);
            Shader broken = Unsupported();
            Check.True(!broken.isSupported, "the broken shader is unsupported");
            Check.True(effect.CreateMaterialOrNull(broken, null) == null, "none, silently");
            Check.True(effect.enabled && effect.effectSupported, "the silent form leaves the effect running");
            Check.True(effect.CreateMaterialOrNull(null, null) == null, "none without a shader");
            Check.True(effect.enabled, "the silent form does not switch off for a missing shader");
            Check.True(effect.CreateMaterial(broken, null) == null, "none");
            Check.True(!effect.enabled && !effect.effectSupported, "switched off and unsupported");

            // The shader check says what it checks, and switches off only for the unsupported one.
            effect.enabled = true;
            Check.True(!effect.CheckShaderAndLog(Passes("Post/Fine", 1)), "false in every case");
            Check.True(effect.enabled, "a supported shader leaves the effect on");
            Check.True(!effect.CheckShaderAndLog(broken), "false");
            Check.True(!effect.enabled && !effect.effectSupported, "an unsupported one switches it off");
        }

        public static void WithoutHalfFloatTargets()
        {
            SimpleBlitEffect effect = Effect<SimpleBlitEffect>(480, 320);
            PostEffectNative.SetHalfFloatTargets(false);
            Check.True(effect.CheckSupportWithDepth(false, false), "half-float not needed");
            Check.True(!effect.halfFloatSupported, "half-float answered by the device");
            Check.True(!effect.CheckSupportWithDepth(false, true), "half-float needed");
            Check.True(!effect.enabled && !effect.effectSupported, "switched off");
        }

        public static void DepthCheckAddsTheDepthTexture()
        {
            SimpleBlitEffect effect = Effect<SimpleBlitEffect>(480, 320);
            PostEffectNative.SetDepthTargets(true);
            effect.camera.depthTextureMode = 2;
            Check.True(effect.CheckSupport(true), "the device has depth targets");
            Check.Equal(3, effect.camera.depthTextureMode, "depth mode ORed in");
            Check.True(effect.CheckSupport(false), "without depth");
            Check.Equal(3, effect.camera.depthTextureMode, "left as it is");
        }

        public static void BorderStrips()
        {
            SimpleBlitEffect effect = Effect<SimpleBlitEffect>(480, 320);
            RenderTexture tall = Keep(new RenderTexture(320, 480, 0));
            PostEffectNative.Label(tall.GetInstanceID(), "tall");
            Material twoPasses = Keep(new Material(Passes("Post/Clear", 2)));
            effect.DrawBorderStrips(tall, twoPasses);
        }

        public static void QuadDrawers()
        {
            SimpleBlitEffect effect = Effect<SimpleBlitEffect>(480, 320);
            Material one = Keep(new Material(Passes("Post/Quad", 1)));
            GlQuadDrawer.DrawOrthoQuad(0.25f, 0.75f, 0.5f, 1.0f, source, destination, one);
            Camera view = effect.camera;
            view.fieldOfView = 90.0f;
            view.aspect = 1.5f;
            GlQuadDrawer.DrawPerspectiveQuad(2.0f, source, destination, one, view);
        }

        public static void DeviceWithoutImageEffects()
        {
            // Power-of-two textures, which the device still makes without non-power-of-two support.
            PostEffectNative.SetImageEffects(false);
            DownsampleEffect effect = Effect<DownsampleEffect>(512, 256);
            effect.separableShader = Passes("Post/Separable", 1);
            effect.compositeShader = Passes("Post/Composite", 1);
            Render();
            Check.True(!effect.enabled && !effect.effectSupported, "switched off");
        }

        // This device renders no depth textures: an effect that needs them is off, the image copied.
        // which 0: the fog by distance; 1: the crease blur, whose depth image this device cannot make.
        public static void DepthEffectOnThisDevice(int which)
        {
            PostProcessBase effect;
            PostEffectNative.SetDepthTargets(false);
            if (which == 0)
            {
                FrustumCornersEffect fog = Effect<FrustumCornersEffect>(480, 320);
                fog.fogShader = Passes("Post/Fog", 1);
                effect = fog;
            }
            else
            {
                TwoTextureEffect crease = Effect<TwoTextureEffect>(480, 320);
                crease.separableShader = Passes("Post/Separable", 1);
                crease.depthShader = Passes("Post/Depth", 1);
                crease.applyShader = Passes("Post/Apply", 1);
                effect = crease;
            }
            Render();
            Check.True(!effect.enabled && !effect.effectSupported, "switched off");
        }

        // The base on its own checks nothing but says so; the quad drawer as a component only logs.
        public static void BaseAndDrawerAlone()
        {
            GameObject holder = Keep(new GameObject("PostCamera"));
            holder.AddComponent<Camera>();
            PostProcessBase plain = holder.AddComponent<PostProcessBase>();
            Check.True(plain.PrepareResources(), "the support flag");
            Check.True(plain.CheckSupportPlain(), "the device check without depth");
            GlQuadDrawer drawer = holder.AddComponent<GlQuadDrawer>();
            drawer.LogMessage(null, null);
        }

        // Each kind of request once, as the log writes it.
        public static void RequestLogRoads()
        {
            SimpleBlitEffect effect = Effect<SimpleBlitEffect>(64, 32);
            PostEffectNative.Label(source.GetInstanceID(), "src");
            PostEffectNative.Label(destination.GetInstanceID(), "dst");
            Material one = Keep(new Material(Passes("Post/Quad", 1)));
            Graphics.BlitMultiTap(source, destination, one, new Vector2(1, 0), new Vector2(0, -1.5f));
            RenderTexture.active = null;
            Matrix4x4 placed = Matrix4x4.identity;
            placed[12] = 5.0f;
            one.SetMatrix("_Placed", placed);
            one.SetTexture("_Other", null);
            GL.Begin(4);
            GL.MultiTexCoord2(1, 0.5f, 0.25f);
            GL.TexCoord2(1, 0);
            GL.Vertex3(1, 2, 3);
            GL.MultiTexCoord2(0, 0.5f, 0.5f);
            GL.Vertex3(4, 5, 6);
            GL.Vertex3(7, 8, 9);
            GL.End();
            effect.camera.depthTextureMode = 2;
            RenderTexture.ReleaseTemporary(RenderTexture.GetTemporary(16, 8, 16, 7));
            one.SetTexture("_Plain", Keep(new Texture2D(4, 4, 5, false)));
            one.SetColor("_Tone", new Color(0.25f, -0.0f, 1e-7f, 1234567.0f));
        }

        // ---- Mesh caches

        public static void QuadMeshCache()
        {
            Mesh[] meshes = CachedQuadMesh.GetMeshes(100, 200);
            Check.Equal(2, meshes.Length, "meshes for 20000 cells");
            Check.Equal(43332, meshes[0].vertexCount, "first mesh: 10833 cells");
            Check.Equal(36668, meshes[1].vertexCount, "second mesh: 9167 cells");
            Check.Equal(20000, CachedQuadMesh.cachedCount, "cell count");
            Check.Equal(6 * 9167, meshes[1].triangles.Length, "six indices per cell");
            // Cell 10834 of the grid is cell 1 of the second mesh: x = 34 / 100, y = 108 / 200.
            Vector3 place = meshes[1].vertices[4];
            Near(2.0f * 0.34f - 1.0f, place.x, "cell x");
            Near(2.0f * 0.54f - 1.0f, place.y, "cell y");
            Near(1.0f, place.z, "cell z");
            Check.Equal(new Vector2(1, 1), meshes[1].uv[7], "the fourth corner");
            Near(0.34f, meshes[1].uv2[6].x, "grid place x");
            Near(0.54f, meshes[1].uv2[6].y, "grid place y");
            int[] triangles = meshes[1].triangles;
            Check.Equal(4 + 1, triangles[6 + 3], "the second triangle starts at the cell's second vertex");

            Check.True(Object.ReferenceEquals(meshes, CachedQuadMesh.GetMeshes(200, 100)), "only the cell count is compared");

            Object.DestroyImmediate(meshes[1]);
            Check.True(!CachedQuadMesh.HasMeshes(), "a destroyed mesh empties the cache");
            Mesh[] rebuilt = CachedQuadMesh.GetMeshes(200, 100);
            Check.True(!Object.ReferenceEquals(meshes, rebuilt) && rebuilt[1], "rebuilt whole");
            Object.DestroyImmediate(meshes[0]);

            CachedQuadMesh.ClearMeshes();
            Check.True(CachedQuadMesh.meshes == null && !rebuilt[0] && !rebuilt[1], "cleared and destroyed");
            Check.Equal(20000, CachedQuadMesh.cachedCount, "the count stays");
            Check.Equal(2, CachedQuadMesh.GetMeshes(100, 200).Length, "rebuilt after clearing");
        }

        public static void GridMeshCache()
        {
            Mesh[] meshes = CachedGridMesh.GetMeshes(100, 200);
            Check.Equal(1, meshes.Length, "20000 cells fit one mesh");
            Check.Equal(60000, meshes[0].vertexCount, "three vertices per cell");
            meshes = CachedGridMesh.GetMeshes(200, 200);
            Check.Equal(2, meshes.Length, "40000 cells");
            Check.Equal(3 * 21666, meshes[0].vertexCount, "a full mesh");
            Check.Equal(3 * (40000 - 21666), meshes[1].vertexCount, "the rest");
            Check.Equal(new Vector2(0, 1), meshes[1].uv[2], "the third corner");
        }

        // ---- The blit family

        public static void Downsample(int width, int height)
        {
            DownsampleEffect effect = Effect<DownsampleEffect>(width, height);
            effect.separableShader = Passes("Post/Separable", 1);
            effect.compositeShader = Passes("Post/Composite", 1);
            Render();
        }

        public static void TwoTextureWithoutBlur()
        {
            TwoTextureEffect effect = Effect<TwoTextureEffect>(480, 320);
            PostEffectNative.SetDepthTargets(true);
            effect.separableShader = Passes("Post/Separable", 1);
            effect.depthShader = Passes("Post/Depth", 1);
            effect.applyShader = Passes("Post/Apply", 1);
            effect.blurPasses = 0;
            Render();
        }

        public static void FilteredBlit()
        {
            FilteredBlitEffect effect = Effect<FilteredBlitEffect>(480, 320);
            PostEffectNative.SetDepthTargets(true);
            effect.edgeShader = Passes("Post/Edge", 2);
            effect.edgePass = 3;
            effect.backgroundColor = new Color(0.25f, 0.5f, 0.75f, 1.0f);
            Render();
        }

        public static void SimpleBlit(int width, int height)
        {
            SimpleBlitEffect effect = Effect<SimpleBlitEffect>(width, height);
            effect.distortShader = Passes("Post/Distort", 1);
            Render();
        }

        public static void TextureBlit()
        {
            TextureBlitEffect effect = Effect<TextureBlitEffect>(480, 320);
            effect.overlayShader = Passes("Post/Overlay", 4);
            effect.overlayImage = Keep(new Texture2D(4, 4, 5, false));
            PostEffectNative.Label(effect.overlayImage.GetInstanceID(), "overlay");
            Render();
        }

        // A 32 x 32 picture, black on the left half and white on the right, blurred across by
        // the game's separable blur (its shader text given) with offsets of that many texels;
        // the destination is left active for the C++ side to read.
        public static void BlurAnEdge(string shaderText, float texels)
        {
            const int size = 32;
            Texture2D edge = Keep(new Texture2D(size, size, 5, false));
            edge.filterMode = 0;
            Color[] texelColours = new Color[size * size];
            for (int i = 0; i < texelColours.Length; ++i)
                texelColours[i] = i % size < size / 2 ? Color.black : Color.white;
            edge.SetPixels(texelColours);
            edge.Apply(false, false);
            source = Keep(new RenderTexture(size, size, 0));
            destination = Keep(new RenderTexture(size, size, 0));
            Graphics.Blit(edge, source);
            Material blur = Keep(new Material(shaderText));
            PostProcessBase.SetBlurOffsets(blur, new Vector4(texels / size, 0.0f, 0.0f, 0.0f));
            Graphics.Blit(source, destination, blur);
            RenderTexture.active = destination;
        }

        // A 32 x 32 ramp, column x at x / 31, through the game's bright pass (its text given) at
        // that threshold; the destination is left active for the C++ side to read.
        public static void ThresholdARamp(string brightText, float threshold)
        {
            MultiPassBlitEffect effect = Effect<MultiPassBlitEffect>(32, 32);
            effect.brightMaterial = Keep(new Material(brightText));
            Texture2D ramp = Keep(new Texture2D(32, 32, 5, false));
            ramp.filterMode = 0;
            Color[] texels = new Color[32 * 32];
            for (int i = 0; i < texels.Length; ++i)
            {
                float level = (i % 32) / 31.0f;
                texels[i] = new Color(level, level, level, 1.0f);
            }
            ramp.SetPixels(texels);
            ramp.Apply(false, false);
            Graphics.Blit(ramp, source);
            effect.BrightPass(threshold, 0.5f, source, destination);
            RenderTexture.active = destination;
        }

        // A 256 x 256 picture at 0.4 grey with a white 32 x 32 square in the middle through the
        // glow with the game's shaders (their texts given: composite, ghosts, flare vignette,
        // separable blur, add, streaks, bright pass) at that threshold, with streaks or without
        // flares; the destination is left active for the C++ side to read.
        public static void GlowADot(string compositeText, string ghostsText, string flareVignetteText, string separableText, string addText,
                                    string streakText, string brightText, float threshold, bool streaks)
        {
            MultiPassBlitEffect effect = Effect<MultiPassBlitEffect>(256, 256);
            effect.compositeShader = Keep(new Material(compositeText)).shader;
            effect.flareShader = Keep(new Material(ghostsText)).shader;
            effect.vignetteShader = Keep(new Material(flareVignetteText)).shader;
            effect.separableShader = Keep(new Material(separableText)).shader;
            effect.addShader = Keep(new Material(addText)).shader;
            effect.streakShader = Keep(new Material(streakText)).shader;
            effect.brightShader = Keep(new Material(brightText)).shader;
            effect.glowThreshold = threshold;
            effect.flaresEnabled = streaks;
            effect.flareStyle = 1;
            Texture2D dot = Keep(new Texture2D(16, 16, 5, false));
            dot.filterMode = 0;
            Color[] texels = new Color[16 * 16];
            for (int i = 0; i < texels.Length; ++i)
            {
                bool inside = i % 16 == 7 || i % 16 == 8;
                inside = inside && (i / 16 == 7 || i / 16 == 8);
                texels[i] = inside ? Color.white : new Color(0.4f, 0.4f, 0.4f, 1.0f);
            }
            dot.SetPixels(texels);
            dot.Apply(false, false);
            Graphics.Blit(dot, source);
            Render();
            RenderTexture.active = destination;
        }

        // A 64 x 64 picture whose red climbs from left to right through the lens bend with the
        // game's shader (its text given) at that bend on both axes; the destination is left
        // active for the C++ side to read.
        public static void BendARamp(string text, float bend)
        {
            SimpleBlitEffect effect = Effect<SimpleBlitEffect>(64, 64);
            effect.distortShader = Keep(new Material(text)).shader;
            effect.bendX = bend;
            effect.bendY = bend;
            Texture2D ramp = Keep(new Texture2D(64, 2, 5, false));
            Color[] texels = new Color[128];
            for (int i = 0; i < texels.Length; ++i)
                texels[i] = new Color((i % 64) / 63.0f, 0.0f, 0.0f, 1.0f);
            ramp.SetPixels(texels);
            ramp.Apply(false, false);
            Graphics.Blit(ramp, source);
            Render();
            RenderTexture.active = destination;
        }

        // A flat mid-grey 64 x 64 picture through the vignette with the game's shaders (their
        // texts given) at that amount; the destination is left active for the C++ side to read.
        public static void VignetteAFlatPicture(string vignetteText, string separableText, string fringeText, float amount)
        {
            PassBlitEffect effect = Effect<PassBlitEffect>(64, 64);
            effect.vignetteShader = Keep(new Material(vignetteText)).shader;
            effect.separableShader = Keep(new Material(separableText)).shader;
            effect.fringeShader = Keep(new Material(fringeText)).shader;
            effect.vignetteAmount = amount;
            Texture2D grey = Keep(new Texture2D(4, 4, 5, false));
            Color[] texels = new Color[16];
            for (int i = 0; i < texels.Length; ++i)
                texels[i] = new Color(0.5f, 0.5f, 0.5f, 1.0f);
            grey.SetPixels(texels);
            grey.Apply(false, false);
            Graphics.Blit(grey, source);
            Render();
            RenderTexture.active = destination;
        }

        // A 128 x 128 black picture with a white square 96 texels wide in the middle through the
        // vignette and fringe with the game's shaders (their texts given), no darkening or edge
        // blur, at that fringe amount; the destination is left active for the C++ side to read.
        public static void FringeASquare(string vignetteText, string separableText, string fringeText, float amount)
        {
            PassBlitEffect effect = Effect<PassBlitEffect>(128, 128);
            effect.vignetteShader = Keep(new Material(vignetteText)).shader;
            effect.separableShader = Keep(new Material(separableText)).shader;
            effect.fringeShader = Keep(new Material(fringeText)).shader;
            effect.vignetteAmount = 0.0f;
            effect.edgeBlur = 0.0f;
            effect.fringeAmount = amount;
            Texture2D square = Keep(new Texture2D(8, 8, 5, false));
            square.filterMode = 0;
            Color[] texels = new Color[64];
            for (int i = 0; i < texels.Length; ++i)
            {
                bool inside = i % 8 >= 1 && i % 8 <= 6 && i / 8 >= 1 && i / 8 <= 6;
                texels[i] = inside ? Color.white : Color.black;
            }
            square.SetPixels(texels);
            square.Apply(false, false);
            Graphics.Blit(square, source);
            Render();
            RenderTexture.active = destination;
        }

        public static void PassBlit()
        {
            PassBlitEffect effect = Effect<PassBlitEffect>(480, 320);
            effect.vignetteShader = Passes("Post/Vignette", 1);
            effect.separableShader = Passes("Post/Separable", 1);
            effect.fringeShader = Passes("Post/Fringe", 3);
            Render();
        }

        static Texture2D Grain(int size)
        {
            Texture2D grain = Keep(new Texture2D(size, size, 5, false));
            PostEffectNative.Label(grain.GetInstanceID(), "grain");
            return grain;
        }

        public static void RandomQuads()
        {
            RandomQuadEffect effect = Effect<RandomQuadEffect>(480, 320);
            effect.grainShader = Passes("Post/Grain", 1);
            effect.grainTexture = Grain(64);
            Render();
        }

        public static void RandomQuadsWithoutGrain()
        {
            RandomQuadEffect effect = Effect<RandomQuadEffect>(480, 320);
            effect.grainShader = Passes("Post/Grain", 1);
            Render();
            Check.True(!effect.enabled && !effect.effectSupported, "switched off");
        }

        public static void FrustumCorners()
        {
            FrustumCornersEffect effect = Effect<FrustumCornersEffect>(480, 320);
            PostEffectNative.SetDepthTargets(true);
            effect.fogShader = Passes("Post/Fog", 1);
            // tan(fov / 2)^2 x (1 + aspect^2) = 0.5625 makes a corner ray 1.25 times the far
            // distance: a scale of 150 for a far plane at 120.
            Camera view = effect.camera;
            view.aspect = 1.5f;
            view.fieldOfView = (float)(2.0 * Math.Atan(Math.Sqrt(0.5625 / 3.25)) * 180.0 / Math.PI);
            view.nearClipPlane = 0.5f;
            view.farClipPlane = 120.0f;
            Render();
            Vector4 start = effect.fogMaterial.GetVector(GameLiterals.startDistanceProperty);
            Near(0.005f, start.x, "1 / start");
            Check.True(Math.Abs(-50.0f - start.y) <= 0.001f, "scale - start: " + start.y.ToString("R"));
            Near(120.0f, effect.cameraFar, "far plane read from the camera");
            Near(1.5f, effect.cameraAspect, "aspect read from the camera");
        }

        public static void Aniso(int mode)
        {
            AnisoBlitEffect effect = Effect<AnisoBlitEffect>(480, 320);
            effect.modeShader0 = Passes("Post/Mode0", 1);
            effect.modeShader1 = Passes("Post/Mode1", 1);
            effect.modeShader2 = Passes("Post/Mode2", 1);
            effect.modeShader3 = Passes("Post/Mode3", 1);
            effect.modeShader4 = Passes("Post/Mode4", 2);
            effect.modeShader5 = Passes("Post/Mode5", 1);
            effect.modeShader6 = Passes("Post/Mode6", 3);
            effect.blitMode = mode;
            source.anisoLevel = 1;
            Render();
            if (mode == 2)
                Check.Equal(0, PostEffectNative.AnisoLevel(source.GetInstanceID()), "the level is put back to 0");
            Check.True(effect.enabled, "running");
        }

        public static void AnisoWithoutModeFive()
        {
            AnisoBlitEffect effect = Effect<AnisoBlitEffect>(480, 320);
            effect.modeShader0 = Passes("Post/Mode0", 1);
            effect.blitMode = 0;
            Render();
            Check.True(!effect.enabled && !effect.effectSupported, "switched off");
        }

        // ---- Glow and light shafts

        static MultiPassBlitEffect Glow(int width, int height)
        {
            MultiPassBlitEffect effect = Effect<MultiPassBlitEffect>(width, height);
            effect.flareShader = Passes("Post/Flare", 1);
            effect.vignetteShader = Passes("Post/Vignette", 1);
            effect.separableShader = Passes("Post/Separable", 1);
            effect.addShader = Passes("Post/Add", 1);
            effect.compositeShader = Passes("Post/GlowComposite", 4);
            effect.streakShader = Passes("Post/Streak", 4);
            effect.brightShader = Passes("Post/Bright", 1);
            return effect;
        }

        public static void GlowRepeats(int repeats)
        {
            MultiPassBlitEffect effect = Glow(480, 320);
            effect.glowBlurRepeats = repeats;
            Render();
            Check.Equal(Math.Max(repeats, 1), effect.glowBlurRepeats, "repeats below 1 are stored as 1");
            Check.True(!effect.useHalfFloat, "a default-format source works in the default format");
        }

        public static void GlowTall()
        {
            Glow(320, 480);
            Render();
        }

        public static void GlowHalfFloatOnWithoutTargets()
        {
            MultiPassBlitEffect effect = Glow(480, 320);
            PostEffectNative.SetHalfFloatTargets(false);
            effect.halfFloatMode = 1;
            effect.compositePass = 0;
            Render();
            Check.True(!effect.useHalfFloat, "no half-float targets");
        }

        public static void GhostsThroughTheMask()
        {
            MultiPassBlitEffect effect = Glow(480, 320);
            effect.flaresEnabled = true;
            effect.flareStyle = 0;
            effect.flareMask = Keep(new Texture2D(4, 4, 5, false));
            PostEffectNative.Label(effect.flareMask.GetInstanceID(), "mask");
            Render();
        }

        public static void Streaks(int style)
        {
            MultiPassBlitEffect effect = Glow(480, 320);
            effect.flaresEnabled = true;
            effect.flareStyle = style;
            effect.flareBlurRepeats = 1;
            effect.glowBlurRepeats = 1;
            Render();
        }

        static CameraBlitEffect Shafts(int width, int height)
        {
            CameraBlitEffect effect = Effect<CameraBlitEffect>(width, height);
            PostEffectNative.SetDepthTargets(true);
            effect.shaftShader = Passes("Post/Shaft", 5);
            effect.clearShader = Passes("Post/Clear", 1);
            return effect;
        }

        public static void ShaftsAt(int width, int height, int resolution)
        {
            CameraBlitEffect effect = Shafts(width, height);
            effect.shaftResolution = resolution;
            Render();
        }

        // A 128 x 128 black picture with a white 16 x 16 square in the middle through the light
        // shafts at full size with the game's shaders (their texts given), the light at the
        // centre and depth targets allowed (the mask is the picture's bright part); the
        // destination is left active for the C++ side to read.
        public static void ShaftsFromASquare(string shaftText, string clearText)
        {
            CameraBlitEffect effect = Effect<CameraBlitEffect>(128, 128);
            PostEffectNative.SetDepthTargets(true);
            effect.shaftShader = Keep(new Material(shaftText)).shader;
            effect.clearShader = Keep(new Material(clearText)).shader;
            effect.shaftResolution = 2;
            Texture2D square = Keep(new Texture2D(16, 16, 5, false));
            square.filterMode = 0;
            Color[] texels = new Color[16 * 16];
            for (int i = 0; i < texels.Length; ++i)
            {
                bool inside = (i % 16 == 7 || i % 16 == 8) && (i / 16 == 7 || i / 16 == 8);
                texels[i] = inside ? Color.white : Color.black;
            }
            square.SetPixels(texels);
            square.Apply(false, false);
            Graphics.Blit(square, source);
            Render();
            RenderTexture.active = destination;
        }

        public static void ShaftRepeatsClamped()
        {
            CameraBlitEffect effect = Shafts(480, 320);
            effect.radialRepeats = 7;
            Render();
            Check.Equal(4, effect.radialRepeats, "at most 4");
            Check.Equal(1, effect.ClampIterations(0), "at least 1");
            Check.Equal(3, effect.ClampIterations(3), "kept");
        }

        public static void ShaftLightBehind()
        {
            CameraBlitEffect effect = Shafts(480, 320);
            effect.maskFromDepth = false;
            effect.shaftBlend = 1;
            effect.lightSource = Keep(new GameObject("Sun")).transform;
            effect.lightSource.position = new Vector3(0.0f, 0.0f, -10.0f);
            Render();
            Check.Equal(Vector4.zero, effect.shaftMaterial.GetVector(GameLiterals.shaftColourProperty), "no light from behind");
        }

        // ---- Through the engine's delivery

        public static void CameraRenderDeliversTheImage()
        {
            GameObject holder = Keep(new GameObject("PostCamera"));
            Camera view = holder.AddComponent<Camera>();
            RenderTexture target = Keep(new RenderTexture(480, 320, 16));
            view.targetTexture = target;
            view.clearFlags = 2;
            view.backgroundColor = new Color(0.0f, 0.5f, 1.0f, 1.0f);
            SimpleBlitEffect effect = holder.AddComponent<SimpleBlitEffect>();
            effect.distortShader = Passes("Post/Distort", 1);
            PostEffectNative.Label(target.GetInstanceID(), "target");
            view.Render();
        }
    }
}
