// Native helpers of ImageEffectTests.cpp.
using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class ImageEffectNative
    {
        // The texel's four bytes of a 32-bit texture, alpha highest: 0xAARRGGBB; -1 outside.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Texel(int textureID, int x, int y);
        // The texture reads as stored upside down (negative texel height).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FlipTexelHeight(int textureID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int HideFlags(int objectID);
    }

    // The curve-lookup post effects and the second family of image effects on one camera with a
    // source and a destination; the C++ side starts and reads the request log around each one.
    public static class ImageEffectFixtures
    {
        static readonly List<Object> made = new List<Object>();
        static MonoBehaviour current;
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
            if (DownsampleBlurEffect.tapMaterial)
                Object.DestroyImmediate(DownsampleBlurEffect.tapMaterial);
            DownsampleBlurEffect.tapMaterial = null;
            current = null;
            source = destination = null;
        }

        static Shader Passes(string name, int count)
        {
            return PostEffectFixtures.Passes(name, count);
        }

        static T Effect<T>(int width, int height) where T : MonoBehaviour
        {
            GameObject holder = Keep(new GameObject("PostCamera"));
            Camera view = holder.AddComponent<Camera>();
            view.aspect = (1.0f * width) / height;
            T effect = holder.AddComponent<T>();
            current = effect;
            source = Keep(new RenderTexture(width, height, 0));
            destination = Keep(new RenderTexture(width, height, 0));
            return effect;
        }

        static void Message(object target, string name)
        {
            for (Type type = target.GetType(); type != null; type = type.BaseType)
            {
                MethodInfo method = type.GetMethod(name, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly);
                if (method != null)
                {
                    method.Invoke(target, null);
                    return;
                }
            }
            throw new CheckFailed(target.GetType().Name + " has no " + name);
        }

        // One frame: the engine's image message, or the post effects' RenderEffect.
        static void Render()
        {
            PostEffectNative.Label(source.GetInstanceID(), "src");
            PostEffectNative.Label(destination.GetInstanceID(), "dst");
            MethodInfo render = current.GetType().GetMethod("RenderEffect");
            if (render == null)
                render = current.GetType().GetMethod("OnRenderImage", BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            render.Invoke(current, new object[] { source, destination });
        }

        static void Near(float expected, float actual, string what)
        {
            if (!(Math.Abs(expected - actual) <= 0.0001f))
                throw new CheckFailed(what + ": expected " + expected.ToString("R") + " but was " + actual.ToString("R"));
        }

        static Texture2D Labelled(string label, int width, int height)
        {
            Texture2D texture = Keep(new Texture2D(width, height));
            PostEffectNative.Label(texture.GetInstanceID(), label);
            return texture;
        }

        // ---- The second family's base and its small effects

        public static void FloatParam(float amount)
        {
            FloatParamEffect effect = Effect<FloatParamEffect>(480, 320);
            effect.effectShader = Passes("Img/Float", 1);
            effect.effectAmount = amount;
            Message(effect, "Start");
            Check.True(effect.enabled, "a supported shader keeps it on");
            Render();
        }

        public static void TextureParams()
        {
            TextureParamEffect first = Effect<TextureParamEffect>(480, 320);
            first.effectShader = Passes("Img/Texture", 1);
            first.effectTexture = Labelled("pattern", 8, 8);
            Render();
            TextureFloatParamEffect second = Effect<TextureFloatParamEffect>(480, 320);
            second.effectShader = Passes("Img/TextureFloat", 1);
            second.effectTexture = Labelled("pattern", 8, 8);
            second.effectAmount = -0.3f;
            Render();
            PlainMaterialEffect third = Effect<PlainMaterialEffect>(480, 320);
            third.effectShader = Passes("Img/Plain", 2);
            Render();
        }

        public static void Twist(int which, bool upsideDown)
        {
            ScreenEffectBase effect;
            if (which == 0)
                effect = Effect<MatrixBlitEffectA>(480, 320);
            else
                effect = Effect<MatrixBlitEffectB>(480, 320);
            effect.effectShader = Passes("Img/Twist", 1);
            if (upsideDown)
                ImageEffectNative.FlipTexelHeight(source.GetInstanceID());
            Render();
        }

        // A 64 x 64 picture, red above blue split sharply, through the game's twist (its text
        // given) at that angle about the centre over an area of 0.4; the destination is left
        // active for the C++ side to read.
        public static void TwistAPicture(string text, float angle)
        {
            MatrixBlitEffectA effect = Effect<MatrixBlitEffectA>(64, 64);
            effect.effectShader = Keep(new Material(text)).shader;
            effect.twistAngle = angle;
            effect.areaSize = new Vector2(0.4f, 0.4f);
            Texture2D halves = Keep(new Texture2D(4, 4, 5, false));
            Color[] texels = new Color[16];
            for (int i = 0; i < texels.Length; ++i)
                texels[i] = i >= 8 ? new Color(1.0f, 0.0f, 0.0f, 1.0f) : new Color(0.0f, 0.0f, 1.0f, 1.0f);
            halves.SetPixels(texels);
            halves.Apply(false, false);
            halves.filterMode = 0;
            Graphics.Blit(halves, source);
            Render();
            RenderTexture.active = destination;
        }

        public static void TwistPivot()
        {
            MatrixBlitEffectA effect = Effect<MatrixBlitEffectA>(480, 320);
            effect.effectShader = Passes("Img/Twist", 1);
            effect.pivot = new Vector2(0.25f, 0.2f);
            effect.twistAngle = -90.0f;
            ImageEffectNative.FlipTexelHeight(source.GetInstanceID());
            Render();
        }

        public static void TrailFirstFrame(float persistence, bool soften)
        {
            RenderTextureBlitEffect effect = Effect<RenderTextureBlitEffect>(480, 320);
            effect.effectShader = Passes("Img/Trail", 1);
            effect.persistence = persistence;
            effect.softenTrail = soften;
            Message(effect, "Start");
            Check.True(effect.enabled, "supported");
            Render();
            PostEffectNative.Label(effect.trailTexture.GetInstanceID(), "trail");
        }

        public static void TrailPersistence(float expected)
        {
            RenderTextureBlitEffect effect = (RenderTextureBlitEffect)current;
            Near(expected, effect.persistence, "the persistence is clamped in place");
        }

        public static void TrailNextFrame()
        {
            Render();
        }

        // A camera image of another size restarts the trail from that image.
        public static void TrailResized()
        {
            RenderTextureBlitEffect effect = (RenderTextureBlitEffect)current;
            RenderTexture old = effect.trailTexture;
            source = Keep(new RenderTexture(240, 160, 0));
            destination = Keep(new RenderTexture(240, 160, 0));
            Render();
            Check.True(!old, "the old trail is destroyed");
            Check.Equal(240, effect.trailTexture.width, "the new trail's width");
            Message(effect, "OnDisable");
            Check.True(!effect.trailTexture && !effect.effectMaterial, "disabling frees the trail and the material");
        }

        public static void DisabledMaterialIsMadeAgain()
        {
            FloatParamEffect effect = Effect<FloatParamEffect>(480, 320);
            effect.effectShader = Passes("Img/Float", 1);
            Material first = effect.material;
            Check.True(first && ImageEffectNative.HideFlags(first.GetInstanceID()) == 13, "hidden, not saved, not editable");
            Check.True(Object.ReferenceEquals(first, effect.material), "kept");
            effect.enabled = false;
            Message(effect, "OnDisable");
            Check.True(!first, "destroyed at once");
            Check.True(Object.ReferenceEquals(first, effect.effectMaterial), "the field keeps the destroyed reference");
            Material second = effect.material;
            Check.True(second && !Object.ReferenceEquals(first, second), "the next access makes a new one");
            Check.True(second.shader == effect.effectShader, "from the same shader");
        }

        // No shader, an unsupported one, or a device without image effects: off at start, silently.
        public static void StartChecks()
        {
            FloatParamEffect missing = Effect<FloatParamEffect>(480, 320);
            Message(missing, "Start");
            Check.True(!missing.enabled, "no shader");
            FloatParamEffect broken = Effect<FloatParamEffect>(480, 320);
            broken.effectShader = PostEffectFixtures.Unsupported();
            Message(broken, "Start");
            Check.True(!broken.enabled, "an unsupported shader");
            PostEffectNative.SetImageEffects(false);
            FloatParamEffect device = Effect<FloatParamEffect>(512, 256);
            device.effectShader = Passes("Img/Float", 1);
            Message(device, "Start");
            Check.True(!device.enabled, "a device without image effects");
            RenderTextureBlitEffect trail = Effect<RenderTextureBlitEffect>(512, 256);
            trail.effectShader = Passes("Img/Trail", 1);
            Message(trail, "Start");
            Check.True(!trail.enabled, "the trail runs the base check after its own");
        }

        // ---- Multi-pass image effects

        public static void DownsampleBlur(int passes)
        {
            DownsampleBlurEffect effect = Effect<DownsampleBlurEffect>(480, 320);
            effect.tapShader = Passes("Img/Taps", 1);
            effect.passCount = passes;
            Message(effect, "Start");
            Check.True(effect.enabled, "supported");
            Render();
        }

        // One material for all: disabling one instance destroys it; the next to render makes another
        // from its own shader.
        public static void DownsampleBlurSharesItsMaterial()
        {
            DownsampleBlurEffect first = Effect<DownsampleBlurEffect>(480, 320);
            first.tapShader = Passes("Img/Taps", 1);
            Material shared = first.material;
            GameObject other = Keep(new GameObject("OtherCamera"));
            other.AddComponent<Camera>();
            DownsampleBlurEffect second = other.AddComponent<DownsampleBlurEffect>();
            second.tapShader = Passes("Img/OtherTaps", 1);
            Check.True(Object.ReferenceEquals(shared, second.material), "shared");
            Check.True(ImageEffectNative.HideFlags(shared.GetInstanceID()) == 4, "not saved");
            Message(first, "OnDisable");
            Check.True(!shared, "destroyed for both");
            Check.True(second.material.shader == second.tapShader, "made again from the next user's shader");
        }

        public static void ColorComposite(float intensity)
        {
            ColorCompositeEffect effect = Effect<ColorCompositeEffect>(480, 320);
            effect.compositeShader = Passes("Img/Composite", 1);
            effect.blurShader = Passes("Img/Blur", 1);
            effect.downsampleShader = Passes("Img/Down", 1);
            effect.intensity = intensity;
            Message(effect, "Start");
            Check.True(effect.enabled, "supported");
            Render();
            Near(Mathf.Clamp(intensity, 0.0f, 10.0f), effect.intensity, "the intensity is clamped in place");
        }

        public static void ColorCompositeWithoutDownsampleShader()
        {
            ColorCompositeEffect effect = Effect<ColorCompositeEffect>(480, 320);
            effect.compositeShader = Passes("Img/Composite", 1);
            effect.blurShader = Passes("Img/Blur", 1);
            Message(effect, "Start");
            Check.True(!effect.enabled, "off");
            ColorCompositeEffect broken = Effect<ColorCompositeEffect>(480, 320);
            broken.compositeShader = Passes("Img/Composite", 1);
            broken.blurShader = PostEffectFixtures.Unsupported();
            broken.downsampleShader = Passes("Img/Down", 1);
            Message(broken, "Start");
            Check.True(!broken.enabled, "an unsupported blur shader, silently");
        }

        public static void Adaptation()
        {
            AdaptationEffect effect = Effect<AdaptationEffect>(480, 320);
            effect.firstPassShader = Passes("Img/First", 1);
            effect.reduceShader = Passes("Img/Reduce", 1);
            effect.adaptShader = Passes("Img/Adapt", 1);
            effect.composeShader = Passes("Img/Compose", 1);
            Message(effect, "Start");
            Check.True(effect.enabled, "supported");
            Check.True(effect.adaptTextures[0] && effect.adaptTextures[1], "made on enable");
            Check.Equal(1, effect.adaptTextures[0].width, "one pixel");
            Check.True(ImageEffectNative.HideFlags(effect.adaptTextures[1].GetInstanceID()) == 13, "hidden");
            PostEffectNative.Label(effect.adaptTextures[0].GetInstanceID(), "adapt0");
            PostEffectNative.Label(effect.adaptTextures[1].GetInstanceID(), "adapt1");
            Render();
            Check.Equal(1, effect.currentAdaptIndex, "swapped");
        }

        public static void AdaptationAgain()
        {
            AdaptationEffect effect = (AdaptationEffect)current;
            PostEffectNative.Label(effect.adaptTextures[0].GetInstanceID(), "adapt0");
            PostEffectNative.Label(effect.adaptTextures[1].GetInstanceID(), "adapt1");
            Render();
            Check.Equal(0, effect.currentAdaptIndex, "swapped back");
            RenderTexture kept = effect.adaptTextures[0];
            Message(effect, "OnDisable");
            Check.True(!kept && effect.adaptTextures[0] == null && !effect.composeMaterial, "disabling throws the value away");
            Message(effect, "OnEnable");
            Check.True(effect.adaptTextures[0] && effect.adaptTextures[1], "enabling makes fresh ones");
        }

        // A frame of a flat 64 x 64 picture at that grey level through the adaptation with the
        // game's shaders (their texts given) at that rate; the first call makes the effect, the
        // next ones carry its adapted value on. The destination is left active for the C++ side.
        public static void AdaptToAFlatPicture(string firstText, string reduceText, string blendText, string composeText, float level, float rate)
        {
            AdaptationEffect effect = current as AdaptationEffect;
            if (effect == null)
            {
                effect = Effect<AdaptationEffect>(64, 64);
                effect.firstPassShader = Keep(new Material(firstText)).shader;
                effect.reduceShader = Keep(new Material(reduceText)).shader;
                effect.adaptShader = Keep(new Material(blendText)).shader;
                effect.composeShader = Keep(new Material(composeText)).shader;
                Message(effect, "Start");
                Check.True(effect.enabled, "the game's shaders run");
            }
            effect.adaptRate = rate;
            Texture2D flat = Keep(new Texture2D(4, 4, 5, false));
            Color[] texels = new Color[16];
            for (int i = 0; i < texels.Length; ++i)
                texels[i] = new Color(level, level, level, 1.0f);
            flat.SetPixels(texels);
            flat.Apply(false, false);
            Graphics.Blit(flat, source);
            Render();
            RenderTexture.active = destination;
        }

        public static void AdaptationWithUnsupportedShader()
        {
            AdaptationEffect effect = Effect<AdaptationEffect>(480, 320);
            effect.firstPassShader = Passes("Img/First", 1);
            effect.reduceShader = PostEffectFixtures.Unsupported();
            effect.adaptShader = Passes("Img/Adapt", 1);
            effect.composeShader = Passes("Img/Compose", 1);
            Message(effect, "Start");
            Check.True(!effect.enabled, "off");
        }

        public static void NoiseGrain(bool primaryOnly, bool secondarySupported)
        {
            NoiseGrainEffect effect = Effect<NoiseGrainEffect>(480, 320);
            effect.primaryShader = Passes("Img/GrainOne", 1);
            effect.secondaryShader = secondarySupported ? Passes("Img/GrainTwo", 1) : PostEffectFixtures.Unsupported();
            effect.grainTexture = Labelled("grain", 64, 32);
            effect.overlayTexture = Labelled("scratch", 32, 32);
            effect.usePrimaryOnly = primaryOnly;
            effect.overlayRate = 100.0f;
            effect.grainTileSize = 0.0f;
            Message(effect, "Start");
            Check.True(effect.enabled, "the primary shader is enough");
            Check.True(effect.secondaryUnsupported == !secondarySupported, "the secondary shader's support is noted");
            Render();
            Near(30.0f, effect.overlayRate, "the overlay rate is clamped");
            Near(0.1f, effect.grainTileSize, "the tile size is clamped");
            Check.True(effect.overlayTimeLeft <= 2.0f / 30.0f, "the overlay holds for at most 2 / rate");
            Check.True(effect.overlayOffsetX >= 0.0f && effect.overlayOffsetX <= 1.0f, "a random offset");
        }

        // A flat grey 64 x 64 picture through the grain with the game's shaders (their texts
        // given) and a grain of scattered levels from a quarter to all; the destination is left active.
        public static void GrainAFlatPicture(string primaryText, string secondaryText, float strength)
        {
            LayGrainOnAFlatPicture(primaryText, secondaryText, strength, -1.0f);
        }

        // overlayStrength below 0 keeps to the primary material, which lays no overlay.
        static void LayGrainOnAFlatPicture(string primaryText, string secondaryText, float strength, float overlayStrength)
        {
            NoiseGrainEffect effect = Effect<NoiseGrainEffect>(64, 64);
            effect.primaryShader = Keep(new Material(primaryText)).shader;
            effect.secondaryShader = Keep(new Material(secondaryText)).shader;
            Texture2D grain = Keep(new Texture2D(16, 16, 5, false));
            Color[] texels = new Color[256];
            for (int i = 0; i < texels.Length; ++i)
            {
                // Scattered levels: no shift but a whole tile brings the pattern back.
                float v = 0.25f + 0.75f * (float)((uint)(i * 2654435761u) >> 28) / 15.0f;
                texels[i] = new Color(v, v, v, 1.0f);
            }
            grain.SetPixels(texels);
            grain.Apply(false, false);
            effect.grainTexture = grain;
            effect.overlayTexture = grain;
            effect.grainTileSize = 1.0f;
            effect.grainStrengthMin = strength;
            effect.grainStrengthMax = strength;
            if (overlayStrength >= 0.0f)
            {
                effect.usePrimaryOnly = false;
                effect.overlayStrengthMin = overlayStrength;
                effect.overlayStrengthMax = overlayStrength;
            }
            Message(effect, "Start");
            Check.True(effect.enabled, "the grain runs");
            Texture2D grey = Keep(new Texture2D(4, 4, 5, false));
            Color[] flat = new Color[16];
            for (int i = 0; i < flat.Length; ++i)
                flat[i] = new Color(0.5f, 0.5f, 0.5f, 1.0f);
            grey.SetPixels(flat);
            grey.Apply(false, false);
            Graphics.Blit(grey, source);
            Render();
            RenderTexture.active = destination;
        }

        // The same flat grey through the overlay material with the grain at no strength: only the
        // overlay (the grain's pattern) is laid, by that strength.
        public static void OverlayAFlatPicture(string primaryText, string secondaryText, float strength)
        {
            LayGrainOnAFlatPicture(primaryText, secondaryText, 0.0f, strength);
        }

        public static void NoiseGrainWithoutItsParts(int missing)
        {
            NoiseGrainEffect effect = Effect<NoiseGrainEffect>(480, 320);
            effect.primaryShader = Passes("Img/GrainOne", 1);
            effect.secondaryShader = Passes("Img/GrainTwo", 1);
            effect.grainTexture = Labelled("grain", 64, 32);
            effect.overlayTexture = Labelled("scratch", 32, 32);
            if (missing == 0)
                effect.secondaryShader = null;
            else if (missing == 1)
                effect.grainTexture = null;
            else
                effect.primaryShader = PostEffectFixtures.Unsupported();
            Message(effect, "Start");
            Check.True(!effect.enabled, "off");
        }

        public static void Occlusion(int blurWidth, int passes)
        {
            PostEffectNative.SetDepthTargets(true);
            DepthBasedEffect effect = Effect<DepthBasedEffect>(480, 320);
            effect.occlusionShader = Passes("Img/Occlusion", passes);
            effect.noiseTexture = Labelled("noise", 64, 64);
            effect.blurWidth = blurWidth;
            effect.camera.depthTextureMode = 1;
            Message(effect, "OnEnable");
            Check.Equal(3, effect.camera.depthTextureMode, "depth and normals added");
            Message(effect, "Start");
            Check.True(effect.enabled == (passes == 5) && effect.supported == (passes == 5), "only a five-pass shader runs");
            if (passes == 5)
                Render();
        }

        public static void OcclusionWithoutDepthTargets()
        {
            PostEffectNative.SetDepthTargets(false);
            DepthBasedEffect effect = Effect<DepthBasedEffect>(480, 320);
            effect.occlusionShader = Passes("Img/Occlusion", 5);
            Message(effect, "Start");
            Check.True(!effect.enabled && !effect.supported, "off");
            effect.enabled = true;
            Render();
            Check.True(!effect.enabled, "a frame while unsupported switches it off again");
        }

        // ---- Curve lookups

        static AnimationCurve Line(float from, float to)
        {
            return new AnimationCurve(new Keyframe(0.0f, from, to - from, to - from), new Keyframe(1.0f, to, to - from, to - from));
        }

        public static void CurveTexture(bool selective, bool depth)
        {
            CurveTextureEffect effect = Effect<CurveTextureEffect>(480, 320);
            effect.simpleShader = Passes("Post/CurveSimple", 1);
            effect.depthShader = Passes("Post/CurveDepth", 1);
            effect.selectiveShader = Passes("Post/CurveSelective", 1);
            effect.redCurve = Line(0.0f, 1.0f);
            effect.greenCurve = Line(0.0f, 3.0f);
            effect.blueCurve = Line(1.0f, 0.0f);
            effect.depthCurve = Line(0.0f, 0.5f);
            effect.depthRedCurve = Line(-1.0f, 1.0f);
            effect.depthGreenCurve = Line(0.5f, 0.5f);
            effect.depthBlueCurve = Line(0.0f, 1.0f);
            effect.selectiveEnabled = selective;
            effect.useDepthCurves = depth;
            effect.pickColor = new Color(1.0f, 0.0f, 0.0f, 1.0f);
            effect.replaceColor = new Color(0.0f, 0.0f, 1.0f, 1.0f);
            Message(effect, "Start");
            Check.True(effect.bakePending, "a bake is due after start");
            Render();
            Check.True(!effect.bakePending, "baked on the first frame");
            PostEffectNative.Label(effect.rgbLookup.GetInstanceID(), "rgb");
            PostEffectNative.Label(effect.depthLookup.GetInstanceID(), "depthlut");
            PostEffectNative.Label(effect.depthRgbLookup.GetInstanceID(), "depthrgb");
        }

        // A 256 x 256 grey ramp (column x holds x / 255) through the game's simple curve shader
        // (its text given) with an inverted red, a green clamped at three times its input and a
        // blue bent by a middle key; curves false leaves them unset, so nothing is baked. The
        // destination is left active for the C++ side to read.
        public static void CurveRemapARamp(string text, bool curves)
        {
            CurveTextureEffect effect = Effect<CurveTextureEffect>(256, 256);
            Shader shader = Keep(new Material(text)).shader;
            effect.simpleShader = shader;
            effect.depthShader = shader;
            effect.selectiveShader = shader;
            if (curves)
            {
                effect.redCurve = Line(1.0f, 0.0f);
                effect.greenCurve = Line(0.0f, 3.0f);
                effect.blueCurve = new AnimationCurve(new Keyframe(0.0f, 0.0f), new Keyframe(0.5f, 0.8f), new Keyframe(1.0f, 1.0f));
            }
            Texture2D ramp = Keep(new Texture2D(256, 2, 5, false));
            Color[] texels = new Color[512];
            for (int i = 0; i < texels.Length; ++i)
            {
                float v = (i % 256) / 255.0f;
                texels[i] = new Color(v, v, v, 1.0f);
            }
            ramp.SetPixels(texels);
            ramp.Apply(false, false);
            ramp.filterMode = 0;
            Graphics.Blit(ramp, source);
            Message(effect, "Start");
            Render();
            RenderTexture.active = destination;
        }

        public static int CurveLookupTexel(int which, int x, int y)
        {
            CurveTextureEffect effect = (CurveTextureEffect)current;
            Texture2D lookup = which == 0 ? effect.rgbLookup : which == 1 ? effect.depthLookup : effect.depthRgbLookup;
            return ImageEffectNative.Texel(lookup.GetInstanceID(), x, y);
        }

        public static void CurveTextureLookupShapes()
        {
            CurveTextureEffect effect = (CurveTextureEffect)current;
            Check.Equal(256, effect.rgbLookup.width, "256 columns");
            Check.Equal(4, effect.rgbLookup.height, "four rows");
            Check.Equal(1, effect.depthLookup.height, "one row of depth");
            Check.Equal(4, effect.depthRgbLookup.height, "four rows of depth colour");
        }

        // Without the three channel curves nothing is baked; the frame still goes through.
        public static void CurveTextureWithoutCurves()
        {
            CurveTextureEffect effect = Effect<CurveTextureEffect>(480, 320);
            effect.simpleShader = Passes("Post/CurveSimple", 1);
            effect.depthShader = Passes("Post/CurveDepth", 1);
            effect.selectiveShader = Passes("Post/CurveSelective", 1);
            effect.redCurve = Line(0.0f, 1.0f);
            Render();
            Check.True(!effect.bakePending, "the bake ran and wrote nothing");
        }

        // The channel curves alone: the depth rows are baked as black.
        public static void CurveTextureWithoutDepthCurves()
        {
            CurveTextureEffect effect = Effect<CurveTextureEffect>(480, 320);
            effect.simpleShader = Passes("Post/CurveSimple", 1);
            effect.depthShader = Passes("Post/CurveDepth", 1);
            effect.selectiveShader = Passes("Post/CurveSelective", 1);
            effect.redCurve = Line(0.0f, 1.0f);
            effect.greenCurve = Line(0.0f, 1.0f);
            effect.blueCurve = Line(0.0f, 1.0f);
            Render();
            Check.Equal(unchecked((int)0xff000000), ImageEffectNative.Texel(effect.depthLookup.GetInstanceID(), 200, 0), "black depth");
            Check.Equal(unchecked((int)0xff000000), ImageEffectNative.Texel(effect.depthRgbLookup.GetInstanceID(), 255, 2), "black depth blue");
            Check.Equal(unchecked((int)0xffffffff), ImageEffectNative.Texel(effect.rgbLookup.GetInstanceID(), 255, 1), "the green curve's end");
        }

        public static void CurveTextureWithoutShader()
        {
            CurveTextureEffect effect = Effect<CurveTextureEffect>(480, 320);
            effect.simpleShader = Passes("Post/CurveSimple", 1);
            effect.depthShader = Passes("Post/CurveDepth", 1);
            Render();
            Check.True(!effect.enabled, "off");
        }

        public static void ToneMode(int mode, float exposure)
        {
            PostEffectNative.SetHalfFloatTargets(true);
            CurveBlitEffect effect = Effect<CurveBlitEffect>(480, 320);
            effect.toneShader = Passes("Post/Tone", 11);
            effect.toneMode = mode;
            effect.exposureScale = exposure;
            Render();
            Check.True(effect.enabled, "on");
            Near(Mathf.Max(exposure, 0.001f), effect.exposureScale, "the exposure floor is stored");
        }

        public static void ToneCurveBake()
        {
            CurveBlitEffect effect = (CurveBlitEffect)current;
            Check.True(effect.responseCurve != null && effect.responseCurve.length == 2, "the default curve has two keys");
            Near(2.0f, effect.responseCurve[1].time, "its last key at 2");
            Check.Equal(256, effect.curveTexture.width, "256 columns");
            for (int x = 0; x < 256; ++x)
            {
                float want = effect.responseCurve.Evaluate(2.0f * x / 255.0f);
                int texel = ImageEffectNative.Texel(effect.curveTexture.GetInstanceID(), x, 0);
                int red = (texel >> 16) & 0xff;
                if (Math.Abs(red - want * 255.0f) > 1.5f || ((texel >> 24) & 0xff) != 255)
                    throw new CheckFailed("column " + x + " holds " + texel.ToString("x8") + ", want grey " + want);
            }
        }

        public static void ToneAdaptive(int mode, int size)
        {
            PostEffectNative.SetHalfFloatTargets(true);
            CurveBlitEffect effect = Effect<CurveBlitEffect>(480, 320);
            effect.toneShader = Passes("Post/Tone", 11);
            effect.toneMode = mode;
            effect.adaptiveSize = size;
            effect.greyKey = 0.0f;
            Render();
            Check.True(effect.adaptedLuminance && effect.adaptedLuminance.width == 1, "the adapted value is one texel");
            Check.Equal(2, effect.adaptedLuminance.format, "half-float");
            Near(0.001f, effect.greyKey, "the key's floor is stored");
            PostEffectNative.Label(effect.adaptedLuminance.GetInstanceID(), "adapted");
        }

        public static void ToneAdaptiveAgain()
        {
            CurveBlitEffect effect = (CurveBlitEffect)current;
            RenderTexture kept = effect.adaptedLuminance;
            Render();
            Check.True(Object.ReferenceEquals(kept, effect.adaptedLuminance), "the adapted value is carried to the next frame");
            Object.DestroyImmediate(kept);
        }

        public static void ToneWithoutHalfFloat()
        {
            PostEffectNative.SetHalfFloatTargets(false);
            CurveBlitEffect effect = Effect<CurveBlitEffect>(480, 320);
            effect.toneShader = Passes("Post/Tone", 11);
            Render();
            Check.True(!effect.enabled, "off");
        }

        // ---- Focus blur: a camera at the origin looking along z, clipping at 1 and 101, so that a
        // world distance d in front is the depth fraction (d - 1) / 100.

        static T FocusEffect<T>(int width, int height) where T : PostProcessBase
        {
            PostEffectNative.SetDepthTargets(true);
            PostEffectNative.SetHalfFloatTargets(true);
            T effect = Effect<T>(width, height);
            effect.camera.nearClipPlane = 1.0f;
            effect.camera.farClipPlane = 101.0f;
            return effect;
        }

        public static void DepthFocus(int quality, float distance, int amount, bool sprites)
        {
            DepthFocusEffect effect = FocusEffect<DepthFocusEffect>(480, 320);
            effect.focusShader = Passes("Post/Focus", 12);
            effect.defocusShader = Passes("Post/Defocus", 5);
            effect.spriteShader = Passes("Post/Sprite", 1);
            effect.spriteTexture = Labelled("sprite", 16, 16);
            effect.focusQuality = quality;
            effect.focusDistance = distance;
            effect.focusRange = 10.0f;
            effect.blurAmount = amount;
            effect.spritesEnabled = sprites;
            effect.spriteDownsample = 2;
            effect.spriteTarget = 3;
            effect.focusFalloff = 0.05f;
            Render();
            Near(0.1f, effect.focusFalloff, "the falloff floor is stored");
            Near(1.5f, effect.aspectRatio, "the aspect of the image");
            Near((distance - 1.0f) / 100.0f, effect.focusDepth01, "the focus depth");
            Near(effect.focusDepth01 * 0.1f, effect.nearCurve, "the near curve");
            if (sprites)
            {
                Check.Equal(2400, CachedQuadMesh.cachedCount, "one cell per texel of the 60 x 40 canvas");
                Check.Equal(1, CachedQuadMesh.meshes.Length, "in one mesh");
            }
        }

        public static void DepthFocusWithoutSpriteShader()
        {
            DepthFocusEffect effect = FocusEffect<DepthFocusEffect>(480, 320);
            effect.focusShader = Passes("Post/Focus", 12);
            effect.defocusShader = Passes("Post/Defocus", 5);
            effect.spritesEnabled = true;
            Render();
            Check.True(effect.enabled, "runs without sprites");
            Check.True(!effect.spritesEnabled && !effect.spritesSupported, "sprites off for good");
            Check.True(effect.spriteMaterial == null, "no sprite material");
        }

        public static void DepthFocusDisabledEmptiesTheMeshes()
        {
            DepthFocusEffect effect = (DepthFocusEffect)current;
            Check.True(CachedQuadMesh.HasMeshes(), "the sprites' meshes");
            effect.enabled = false;
            Message(effect, "OnDisable");
            Check.True(!CachedQuadMesh.HasMeshes(), "emptied");
        }

        public static void DepthBlit(int quality, int lowResolution, float limit, bool near)
        {
            DepthBlitEffect effect = FocusEffect<DepthBlitEffect>(480, 320);
            effect.scatterShader = Passes("Post/Scatter", 16);
            effect.sampleQuality = quality;
            effect.lowResolution = lowResolution;
            effect.blurLimit = limit;
            effect.nearBlur = near;
            effect.apertureSize = -5.0f;
            effect.focusRange = 0.5f;
            Render();
            Near(Mathf.Max(0.0f, limit), effect.blurLimit, "the limit's floor is stored");
            Near(0.0f, effect.apertureSize, "the aperture's floor");
            Near(0.3f, effect.focusRange, "the range's ceiling");
            Near(0.09f, effect.focusDepth01, "the focus depth");
        }

        public static void MultiBlit(int divider, int repeats, float distance)
        {
            MultiBlitEffect effect = FocusEffect<MultiBlitEffect>(480, 320);
            effect.tiltShader = Passes("Post/Tilt", 8);
            effect.downsampleDivider = divider;
            effect.blurRepeats = repeats;
            effect.focusDistance = distance;
            Render();
            Check.Equal(Mathf.Clamp(divider, 1, 4), effect.downsampleDivider, "the divider is clamped in place");
            Check.Equal(repeats < 1 ? 0 : Math.Min(repeats, 4), effect.blurRepeats, "the repeats are clamped in place");
        }

        public static void MultiBlitWithoutNearBlur()
        {
            MultiBlitEffect effect = FocusEffect<MultiBlitEffect>(480, 320);
            effect.tiltShader = Passes("Post/Tilt", 8);
            effect.nearBlurEnabled = false;
            effect.blurRepeats = 1;
            Render();
        }

        public static void FocusWithoutDepthTargets()
        {
            DepthFocusEffect effect = FocusEffect<DepthFocusEffect>(480, 320);
            PostEffectNative.SetDepthTargets(false);
            effect.focusShader = Passes("Post/Focus", 12);
            effect.defocusShader = Passes("Post/Defocus", 5);
            Render();
            Check.True(!effect.enabled, "off");
        }
    }
}
