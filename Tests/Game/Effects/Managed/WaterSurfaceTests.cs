// Native helpers of WaterSurfaceTests.cpp.
using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class WaterNative
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool KeywordEnabled(string keyword);
        // Whether the device answers that it renders into textures (the test's own answer).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetRenderTextureSupport(bool supported);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int MaximumLOD(int shaderID);
    }

    // Counts the renders of a camera that carries it, and what the water flag was meanwhile.
    public class RenderCounter : MonoBehaviour
    {
        public int renders;
        public bool flagDuringRender;
        public int pixelLightsDuringRender = -1;

        void OnPreCull()
        {
            ++renders;
            flagDuringRender = ReflectiveWater.renderingNow;
            pixelLightsDuringRender = QualitySettings.pixelLightCount;
        }
    }

    // The water surfaces' mathematics and modes, seen from scripts.
    public static class WaterSurfaceTests
    {
        const float kTolerance = 0.0001f;
        static readonly List<Object> made = new List<Object>();

        // Plain white with the surface tag of the given value (none for null); a screen-place
        // surface also says that it reads its images at its pixels' screen places.
        static string SurfaceShader(string tag, bool screenPlace = false)
        {
            string place = screenPlace ? " \"" + ReflectiveWater.imageMappingTagName + "\"=\"" + ReflectiveWater.imageMappingScreenValue + "\"" : "";
            string tags = tag == null ? "" : "Tags { \"" + GameLiterals.waterModeTagName + "\"=\"" + tag + "\"" + place + " } ";
            return "Shader \"Test/Surface\" { Properties { " + GameLiterals.waterReflectionTextureProperty + " (\"R\", 2D) = \"white\" {} "
                   + GameLiterals.waterRefractionTextureProperty + " (\"F\", 2D) = \"white\" {} } SubShader { " + tags
                   + "Pass { Color (1,1,1,1) } } }";
        }

        static T Keep<T>(T thing) where T : Object
        {
            made.Add(thing);
            return thing;
        }

        public static void Clear()
        {
            foreach (Object thing in made)
                if (thing != null)
                    Object.DestroyImmediate(thing);
            made.Clear();
            ReflectiveWater.renderingNow = false;
            WaterNative.SetRenderTextureSupport(true);
            QualitySettings.pixelLightCount = 1;
        }

        static Mesh Square()
        {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new Vector3[] { new Vector3(-1, 0, -1), new Vector3(1, 0, -1), new Vector3(1, 0, 1), new Vector3(-1, 0, 1) };
            mesh.triangles = new int[] { 0, 2, 1, 0, 3, 2 };
            mesh.RecalculateBounds();
            return mesh;
        }

        static ReflectiveWater Surface(string tag, float height, bool screenPlace = false)
        {
            GameObject thing = Keep(new GameObject("surface"));
            thing.transform.position = new Vector3(0, height, 0);
            thing.AddComponent<MeshFilter>().sharedMesh = Square();
            thing.AddComponent<MeshRenderer>().sharedMaterial = Keep(new Material(SurfaceShader(tag, screenPlace)));
            return thing.AddComponent<ReflectiveWater>();
        }

        static Camera Viewer(Vector3 position, Vector3 euler)
        {
            Camera camera = Keep(new GameObject("viewer")).AddComponent<Camera>();
            camera.transform.position = position;
            camera.transform.eulerAngles = euler;
            camera.enabled = false;
            return camera;
        }

        // The per-camera render for a given camera, as the will-render callback runs it.
        static void RenderFor(ReflectiveWater water, Camera camera)
        {
            MethodInfo method = typeof(ReflectiveWater).GetMethod("RenderForCamera", BindingFlags.NonPublic | BindingFlags.Instance);
            try
            {
                method.Invoke(water, new object[] { camera });
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static void ExpectKeywords(bool plain, bool reflect, bool both, string what)
        {
            Check.Equal(plain, WaterNative.KeywordEnabled(GameLiterals.waterPlainKeyword), what + ": plain keyword");
            Check.Equal(reflect, WaterNative.KeywordEnabled(GameLiterals.waterReflectKeyword), what + ": reflect keyword");
            Check.Equal(both, WaterNative.KeywordEnabled(GameLiterals.waterReflectRefractKeyword), what + ": reflect-refract keyword");
        }

        // ---- mathematics ----------------------------------------------------------------------

        public static void ReflectionMatrixRows()
        {
            Matrix4x4 m = Matrix4x4.zero;
            ReflectiveWater.BuildReflectionMatrix(ref m, new Vector4(0.6f, 0.8f, 0.0f, -2.0f));
            // Rows written out from the plane (a, b, c, d) = (0.6, 0.8, 0, -2).
            float[,] rows = { { 1 - 2 * 0.36f, -2 * 0.48f, 0, 2 * 0.6f * 2 },
                              { -2 * 0.48f, 1 - 2 * 0.64f, 0, 2 * 0.8f * 2 },
                              { 0, 0, 1, 0 },
                              { 0, 0, 0, 1 } };
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    ShadowWaterCheck.Near(rows[row, column], m[row, column], kTolerance, "row " + row + " column " + column);

            // A horizontal surface at height h: the plane y = h + 0.07 mirrors y to 2(h + 0.07) - y.
            float h = 1.5f;
            ReflectiveWater.BuildReflectionMatrix(ref m, new Vector4(0, 1, 0, -h - 0.07f));
            ShadowWaterCheck.Near(new Vector3(3, 2 * (h + 0.07f) - 9, -4), m.MultiplyPoint(new Vector3(3, 9, -4)), kTolerance, "mirrored camera");
        }

        public static void SignOfTable()
        {
            float[] inputs = { 2.5f, -0.1f, 0.0f, -0.0f, float.NaN, float.PositiveInfinity };
            float[] signs = { 1, -1, 0, 0, 0, 1 };
            for (int i = 0; i < inputs.Length; ++i)
                Check.Equal(signs[i], ReflectiveWater.SignOf(inputs[i]), "sign of " + inputs[i]);
        }

        // After the oblique edit every camera-space point of the clip plane lies on the near
        // plane (clip-space z = -w), and the other rows are untouched.
        public static void ObliqueProjectionPutsTheClipPlaneOnTheNearPlane()
        {
            Camera camera = Viewer(Vector3.zero, Vector3.zero);
            Matrix4x4 original = camera.projectionMatrix;
            Vector4 plane = new Vector4(0, 0.6f, -0.8f, -3.0f);
            Matrix4x4 q = original;
            ReflectiveWater.MakeProjectionOblique(ref q, plane);
            Vector3[] onPlane = { new Vector3(0, 0, -3.75f), new Vector3(2, 5, 0), new Vector3(-1, -5, -7.5f) };
            foreach (Vector3 p in onPlane)
            {
                Check.True(Math.Abs(Vector4.Dot(plane, new Vector4(p.x, p.y, p.z, 1))) < 1e-4f, "the point lies on the plane");
                Vector4 clip = q * new Vector4(p.x, p.y, p.z, 1);
                ShadowWaterCheck.Near(-clip.w, clip.z, 1e-3f, "on the near plane: " + p);
            }
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 4; ++row)
                    if (row != 2)
                        Check.Equal(original[row, column], q[row, column], "row " + row + " kept");
        }

        // A camera looking along +z from the origin: view space is the world with z negated.
        public static void ClipPlaneInCameraSpaceIsPushedAndTurned()
        {
            ReflectiveWater water = Surface("Mirror", 0);
            Camera camera = Viewer(Vector3.zero, Vector3.zero);
            Vector4 up = water.ClipPlaneInCameraSpace(camera, new Vector3(0, 2, 0), new Vector3(0, 1, 0), 1.0f);
            ShadowWaterCheck.Near(new Vector4(0, 1, 0, -2.07f), up, kTolerance, "side +1");
            Vector4 down = water.ClipPlaneInCameraSpace(camera, new Vector3(0, 2, 0), new Vector3(0, 1, 0), -1.0f);
            ShadowWaterCheck.Near(new Vector4(0, -1, 0, 2.07f), down, kTolerance, "side -1");
            Vector4 facing = water.ClipPlaneInCameraSpace(camera, new Vector3(0, 0, 5), new Vector3(0, 0, 1), 1.0f);
            ShadowWaterCheck.Near(new Vector4(0, 0, -1, -5.07f), facing, kTolerance, "a plane across the view");
        }

        // ---- waves ----------------------------------------------------------------------------

        public static void WaveOffsetsStayInTheirRanges()
        {
            ReflectiveWater water = Surface(null, 0);
            Material material = water.renderer.sharedMaterial;
            material.SetVector(GameLiterals.waterWaveSpeedProperty, new Vector4(19, 9, -16, -7));
            material.SetFloat(GameLiterals.waterWaveScaleProperty, 37.0f);
            GameObject plain = Keep(new GameObject("plainWater"));
            plain.AddComponent<MeshFilter>().sharedMesh = Square();
            Material plainMaterial = Keep(new Material(SurfaceShader(null)));
            plainMaterial.SetVector(GameLiterals.waterWaveSpeedProperty, new Vector4(19, 9, -16, -7));
            plainMaterial.SetFloat(GameLiterals.waterWaveScaleProperty, 37.0f);
            plain.AddComponent<MeshRenderer>().sharedMaterial = plainMaterial;
            plain.AddComponent<MaterialMatrixAnimator>();
        }

        public static void WaveOffsetsCheck()
        {
            foreach (Object thing in made)
            {
                GameObject holder = thing as GameObject;
                if (holder == null || holder.renderer == null)
                    continue;
                Material material = holder.renderer.sharedMaterial;
                Vector4 offset = material.GetVector(GameLiterals.waterWaveOffsetProperty);
                bool centred = holder.GetComponent<ReflectiveWater>() != null;
                for (int i = 0; i < 4; ++i)
                {
                    if (centred)
                        Check.True(offset[i] >= -0.5f && offset[i] <= 0.5f, "remainder offset " + i + " = " + offset[i]);
                    else
                        Check.True(offset[i] >= 0.0f && offset[i] < 1.0f, "repeated offset " + i + " = " + offset[i]);
                }
                if (centred)
                {
                    // (37, 37, 14.8, 16.65) and the surface's 2 x 2 bounds.
                    Vector4 scale4 = material.GetVector(GameLiterals.waterWaveScaleVectorProperty);
                    ShadowWaterCheck.Near(new Vector4(37, 37, 37 * 0.4f, 37 * 0.45f), scale4, kTolerance, "scale vector");
                }
            }
        }

        // ---- modes and passes -----------------------------------------------------------------

        // (tag, requested, device support) -> mode, cameras made, keywords.
        public static void ModeTable()
        {
            object[,] rows = {
                { "MirrorAndDepth", 2, true, 2 }, { "MirrorAndDepth", 1, true, 1 }, { "Mirror", 2, true, 1 },
                { null, 2, true, 0 }, { "Other", 2, true, 0 }, { "MirrorAndDepth", 2, false, 0 }, { "MirrorAndDepth", 0, true, 0 },
            };
            for (int row = 0; row < rows.GetLength(0); ++row)
            {
                string tag = (string)rows[row, 0];
                string what = "tag " + (tag ?? "none") + ", requested " + rows[row, 1] + ", support " + rows[row, 2];
                WaterNative.SetRenderTextureSupport((bool)rows[row, 2]);
                ReflectiveWater water = Surface(tag == "MirrorAndDepth" ? GameLiterals.waterReflectRefractTagValue
                                                : tag == "Mirror" ? GameLiterals.waterReflectTagValue : tag, 0);
                water.requestedMode = (int)rows[row, 1];
                Camera camera = Viewer(new Vector3(0, 3, -5), new Vector3(20, 0, 0));
                RenderFor(water, camera);
                int mode = (int)rows[row, 3];
                Check.Equal(mode >= 1 ? 1 : 0, water.reflectionCameraMap.Count, what + ": reflection cameras");
                Check.Equal(mode >= 2 ? 1 : 0, water.refractionCameraMap.Count, what + ": refraction cameras");
                Check.Equal(mode >= 1, water.reflectionTarget != null, what + ": reflection texture");
                Check.Equal(mode >= 2, water.refractionTarget != null, what + ": refraction texture");
                ExpectKeywords(mode == 0, mode == 1, mode == 2, what);
                Check.True(!ReflectiveWater.renderingNow, what + ": flag cleared");
                Object.DestroyImmediate(water.gameObject);
            }
        }

        // The hidden reflection camera after a render: mirrored view, pitch negated, layer 4
        // masked out, its texture bound; the camera's own position comes back.
        public static void ReflectionCameraSettings()
        {
            float h = 1.0f;
            ReflectiveWater water = Surface(GameLiterals.waterReflectRefractTagValue, h);
            water.reflectionMask = -1;
            water.refractionMask = 0x31;
            Camera camera = Viewer(new Vector3(2, 4, -6), new Vector3(25, 10, 0));
            camera.clearFlags = 2;
            camera.backgroundColor = new Color(0.1f, 0.2f, 0.3f, 1);
            camera.farClipPlane = 77.0f;
            RenderFor(water, camera);
            Camera reflection = water.reflectionCameraMap[camera];
            Camera refraction = water.refractionCameraMap[camera];
            Check.True(!reflection.enabled && !refraction.enabled, "rendered by hand only");
            Check.Equal(~0x10, reflection.cullingMask, "reflection mask without layer 4");
            Check.Equal(0x21, refraction.cullingMask, "refraction mask without layer 4");
            Check.Equal(77.0f, reflection.farClipPlane, "settings copied");
            Check.Equal(new Color(0.1f, 0.2f, 0.3f, 1), refraction.backgroundColor, "settings copied to refraction");
            Check.True(reflection.targetTexture == water.reflectionTarget, "reflection target");
            Check.True(refraction.targetTexture == water.refractionTarget, "refraction target");
            Check.Equal(256, water.reflectionTarget.width, "256 square");
            ShadowWaterCheck.Near(camera.transform.position, reflection.transform.position, kTolerance, "position restored");
            ShadowWaterCheck.Near(360.0f - 25.0f, reflection.transform.eulerAngles.x, 1e-3f, "pitch negated");
            ShadowWaterCheck.Near(10.0f, reflection.transform.eulerAngles.y, 1e-3f, "yaw kept");
            Matrix4x4 m = Matrix4x4.zero;
            ReflectiveWater.BuildReflectionMatrix(ref m, new Vector4(0, 1, 0, -h - 0.07f));
            ShadowWaterCheck.Near(camera.worldToCameraMatrix * m, reflection.worldToCameraMatrix, kTolerance, "mirrored view");
            ShadowWaterCheck.Near(new Vector3(2, 2 * (h + 0.07f) - 4, -6), m.MultiplyPoint(camera.transform.position), kTolerance, "mirrored eye");
            Material material = water.renderer.sharedMaterial;
            Check.True(material.GetTexture(GameLiterals.waterReflectionTextureProperty) == water.reflectionTarget, "reflection bound");
            Check.True(material.GetTexture(GameLiterals.waterRefractionTextureProperty) == water.refractionTarget, "refraction bound");
            Check.Equal(1, QualitySettings.pixelLightCount, "pixel lights restored");
        }

        // 256 -> 512: each texture once anew, the old ones destroyed, the cameras kept.
        public static void ResizingRemakesEachTextureOnce()
        {
            ReflectiveWater water = Surface(GameLiterals.waterReflectRefractTagValue, 0);
            Camera camera = Viewer(new Vector3(0, 3, -5), new Vector3(20, 0, 0));
            RenderFor(water, camera);
            RenderTexture oldReflection = water.reflectionTarget, oldRefraction = water.refractionTarget;
            Camera reflection = water.reflectionCameraMap[camera];
            water.targetSize = 512;
            RenderFor(water, camera);
            Check.True(oldReflection == null && oldRefraction == null, "old textures destroyed");
            Check.Equal(512, water.reflectionTarget.width, "512 reflection");
            Check.Equal(512, water.refractionTarget.height, "512 refraction");
            RenderTexture newReflection = water.reflectionTarget;
            RenderFor(water, camera);
            Check.True(water.reflectionTarget == newReflection, "made once");
            Check.True(water.reflectionCameraMap[camera] == reflection, "camera kept");
            water.enabled = false;
            Check.True(water.reflectionTarget == null && newReflection == null, "released on disable");
            Check.True(reflection == null && water.reflectionCameraMap.Count == 0, "cameras released on disable");
        }

        // The part of a square image of 256 pixels a box covers, a pixel wider on each side, for
        // a camera at the origin looking along +z (60 degrees, square): a box in front, a box
        // reaching behind the camera (cut at the camera's plane), one wholly behind (nothing), one
        // around the whole view (the whole image), one off to the side (nothing).
        public static void ImageRectangleTable()
        {
            Camera camera = Viewer(Vector3.zero, Vector3.zero);
            camera.aspect = 1.0f;
            Matrix4x4 worldToClip = camera.projectionMatrix * camera.worldToCameraMatrix;
            object[,] rows = {
                { "in front", new Bounds(new Vector3(0, -2, 10), new Vector3(4, 0, 4)), null },
                { "reaching behind", new Bounds(new Vector3(0, -2, 0), new Vector3(2, 0, 20)), null },
                { "behind", new Bounds(new Vector3(0, 0, -5), new Vector3(2, 2, 2)), new Rect(0, 0, 0, 0) },
                { "around the view", new Bounds(new Vector3(0, 0, 10), new Vector3(40, 40, 4)), new Rect(0, 0, 1, 1) },
                { "off to the side", new Bounds(new Vector3(30, 0, 10), new Vector3(2, 2, 2)), new Rect(0, 0, 0, 0) },
            };
            for (int row = 0; row < rows.GetLength(0); ++row)
            {
                string what = (string)rows[row, 0];
                Bounds box = (Bounds)rows[row, 1];
                Rect got = ReflectiveWater.ImageRectangle(worldToClip, box, 256);
                if (rows[row, 2] != null)
                {
                    Rect expected = (Rect)rows[row, 2];
                    Check.True(expected.x == got.x && expected.y == got.y && expected.width == got.width && expected.height == got.height,
                               what + ": " + got);
                    continue;
                }
                // Whole pixels, inside the image.
                foreach (float edge in new float[] { got.x, got.y, got.x + got.width, got.y + got.height })
                {
                    Check.True(edge * 256 == Mathf.Round(edge * 256), what + ": on whole pixels " + got);
                    Check.True(edge >= 0 && edge <= 1, what + ": inside the image " + got);
                }
                Check.True(got.width > 0 && got.height > 0 && (got.width < 1 || got.height < 1), what + ": a part " + got);
                // Every corner in front lands a pixel or more inside the rectangle.
                Vector3 lo = box.min, hi = box.max;
                for (int i = 0; i < 8; ++i)
                {
                    Vector4 corner = new Vector4((i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z, 1);
                    Vector4 clip = worldToClip * corner;
                    if (clip.w <= 0.01f)
                        continue;
                    float px = (clip.x / clip.w * 0.5f + 0.5f) * 256, py = (clip.y / clip.w * 0.5f + 0.5f) * 256;
                    Check.True(px >= got.x * 256 + 1 && px <= (got.x + got.width) * 256 - 1, what + ": corner " + i + " x " + px + " in " + got);
                    Check.True(py >= got.y * 256 + 1 && py <= (got.y + got.height) * 256 - 1, what + ": corner " + i + " y " + py + " in " + got);
                }
            }
            // In front: the box's near edge at z = 8 spans x within +-2 / (8 tan 30): pixels
            // 128 +- 55.4, its far edge (z = 12) lies inside that; so the rectangle runs from pixel
            // floor(72.57) - 1 to ceil(183.43) + 1 in x.
            Rect front = ReflectiveWater.ImageRectangle(worldToClip, (Bounds)rows[0, 1], 256);
            Check.Equal(71.0f, front.x * 256, "in front: left edge");
            Check.Equal(185.0f, (front.x + front.width) * 256, "in front: right edge");
        }

        // A surface whose shader reads its images at the screen place: the hidden cameras draw
        // only the surface's rectangle of their images, and every pixel they draw is where the
        // whole image would have it (the cropped projection maps the rectangle onto their
        // viewport). A surface that reads them otherwise keeps the whole images.
        public static void AScreenPlaceSurfaceDrawsOnlyItsRectangle()
        {
            ReflectiveWater water = Surface(GameLiterals.waterReflectRefractTagValue, 0, true);
            water.transform.localScale = new Vector3(2, 1, 3);
            Camera camera = Viewer(new Vector3(1, 3, -9), new Vector3(20, 5, 0));
            camera.aspect = 1.5f;
            RenderFor(water, camera);
            Camera reflection = water.reflectionCameraMap[camera], refraction = water.refractionCameraMap[camera];
            Rect expected = ReflectiveWater.ImageRectangle(camera.projectionMatrix * camera.worldToCameraMatrix, water.renderer.bounds, 256);
            Check.True(expected.width > 0 && expected.width < 0.9f && expected.height < 0.9f, "the surface covers a part of the view: " + expected);
            foreach (Camera hidden in new Camera[] { reflection, refraction })
            {
                Rect got = hidden.rect;
                Check.True(got.x == expected.x && got.y == expected.y && got.width == expected.width && got.height == expected.height,
                           hidden.name + ": the surface's rectangle " + got);
            }
            // The refraction camera sees from the camera's place: a point of the surface lands on
            // the same pixel of the image through the whole oblique projection and through the
            // cropped one within its viewport.
            Matrix4x4 whole = camera.projectionMatrix;
            ReflectiveWater.MakeProjectionOblique(ref whole, water.ClipPlaneInCameraSpace(refraction, water.transform.position, Vector3.up, -1.0f));
            foreach (Vector3 point in new Vector3[] { new Vector3(0, 0, 0), new Vector3(1.5f, 0, 2), new Vector3(-1.8f, 0, -2.7f) })
            {
                Vector4 p = new Vector4(point.x, point.y, point.z, 1);
                Vector4 a = whole * (camera.worldToCameraMatrix * p);
                Vector4 b = refraction.projectionMatrix * (refraction.worldToCameraMatrix * p);
                float ax = (a.x / a.w * 0.5f + 0.5f) * 256, ay = (a.y / a.w * 0.5f + 0.5f) * 256;
                float bx = expected.x * 256 + (b.x / b.w * 0.5f + 0.5f) * expected.width * 256;
                float by = expected.y * 256 + (b.y / b.w * 0.5f + 0.5f) * expected.height * 256;
                ShadowWaterCheck.Near(ax, bx, 1e-2f, "x of " + point);
                ShadowWaterCheck.Near(ay, by, 1e-2f, "y of " + point);
                ShadowWaterCheck.Near(a.z / a.w, b.z / b.w, 1e-4f, "depth of " + point);
            }

            ReflectiveWater other = Surface(GameLiterals.waterReflectRefractTagValue, 5, false);
            RenderFor(other, camera);
            Rect full = other.reflectionCameraMap[camera].rect;
            Check.True(full.x == 0 && full.y == 0 && full.width == 1 && full.height == 1, "read otherwise: the whole image " + full);
        }

        // A second camera gets its own hidden cameras; a destroyed one is replaced.
        public static void EachCameraGetsItsOwnHiddenCameras()
        {
            ReflectiveWater water = Surface(GameLiterals.waterReflectTagValue, 0);
            Camera first = Viewer(new Vector3(0, 3, -5), new Vector3(20, 0, 0));
            Camera second = Viewer(new Vector3(1, 3, -5), new Vector3(20, 0, 0));
            RenderFor(water, first);
            RenderFor(water, second);
            Check.Equal(2, water.reflectionCameraMap.Count, "two reflection cameras");
            Camera hidden = water.reflectionCameraMap[first];
            Check.Equal(GameLiterals.waterReflectionCameraPrefix + water.GetInstanceID() + GameLiterals.waterCameraNameSeparator + first.GetInstanceID(),
                        hidden.name, "hidden camera name");
            Check.True(hidden.GetComponent(GameLiterals.waterExtraComponentClass) != null, "the extra component");
            Check.True(hidden.GetComponent<Skybox>() != null, "a skybox");
            Object.DestroyImmediate(hidden.gameObject);
            RenderFor(water, first);
            Check.True(water.reflectionCameraMap[first] != null, "replaced");
        }

        // Pixel lights are off inside the hidden renders only when asked.
        public static void PixelLightsDuringTheRender(bool suppress)
        {
            ReflectiveWater water = Surface(GameLiterals.waterReflectTagValue, 0);
            water.suppressPixelLights = suppress;
            Camera camera = Viewer(new Vector3(0, 3, -5), new Vector3(20, 0, 0));
            QualitySettings.pixelLightCount = 3;
            RenderFor(water, camera);
            RenderCounter counter = water.reflectionCameraMap[camera].gameObject.AddComponent<RenderCounter>();
            RenderFor(water, camera);
            Check.Equal(1, counter.renders, "the hidden camera rendered");
            Check.True(counter.flagDuringRender, "flag set while it renders");
            Check.Equal(suppress ? 0 : 3, counter.pixelLightsDuringRender, "pixel lights inside");
            Check.Equal(3, QualitySettings.pixelLightCount, "pixel lights after");
        }

        // A fault inside one surface's render must not silence every surface afterwards.
        public static void AFaultInsideTheRenderClearsTheFlag()
        {
            ReflectiveWater water = Surface(GameLiterals.waterReflectTagValue, 0);
            Camera camera = Viewer(new Vector3(0, 3, -5), new Vector3(20, 0, 0));
            camera.clearFlags = 1;
            camera.gameObject.AddComponent<Skybox>().material = Keep(new Material(SurfaceShader(null)));
            RenderFor(water, camera);
            // The hidden camera's skybox goes behind the component's back: the copy faults.
            Object.DestroyImmediate(water.reflectionCameraMap[camera].GetComponent<Skybox>());
            Check.Throws<NullReferenceException>(() => RenderFor(water, camera), "the copy faults");
            Check.True(!ReflectiveWater.renderingNow, "flag cleared after the fault");
            ReflectiveWater other = Surface(GameLiterals.waterReflectTagValue, 2);
            RenderFor(other, camera);
            Check.Equal(1, other.reflectionCameraMap.Count, "another surface still renders");
        }

        // While the flag is set (a hidden camera renders), a surface's callback does nothing.
        public static void ANestedCallbackDoesNothing()
        {
            ReflectiveWater water = Surface(GameLiterals.waterReflectTagValue, 0);
            Camera camera = Viewer(new Vector3(0, 3, -5), new Vector3(20, 0, 0));
            ReflectiveWater.renderingNow = true;
            RenderFor(water, camera);
            Check.Equal(0, water.reflectionCameraMap.Count, "nothing made");
            Check.True(ReflectiveWater.renderingNow, "the outer render's flag stays");
            ReflectiveWater.renderingNow = false;
        }

        // ---- mirror tiles ---------------------------------------------------------------------

        static PlanarMirror s_Mirror;
        static RenderCounter s_MirrorCounter;
        static readonly List<Camera> s_Viewers = new List<Camera>();

        // A water object with a quality switch, a mirror and four tiles; the quality switch's
        // material has the mirror texture property unless told otherwise. The mirror camera's
        // object exists already under the name the mirror looks for, with a render counter.
        public static void MirrorBegin(bool materialHasProperty)
        {
            GameObject water = Keep(new GameObject("tiledWater"));
            ShaderQualitySwitch quality = water.AddComponent<ShaderQualitySwitch>();
            quality.sharedWaterMaterial = Keep(new Material(materialHasProperty ? SurfaceShader(null) : "Shader \"Test/Bare\" { SubShader { Pass { Color (1,1,1,1) } } }"));
            s_Mirror = water.AddComponent<PlanarMirror>();
            s_Mirror.mirrorMask = -1;
            for (int i = 0; i < 4; ++i)
            {
                GameObject tile = Keep(new GameObject("tile" + i));
                tile.transform.parent = water.transform;
                tile.AddComponent<RenderCallbackRelay>();
            }
            s_Viewers.Clear();
            for (int i = 0; i < 2; ++i)
            {
                Camera viewer = Viewer(new Vector3(i, 3, -5), new Vector3(20, 0, 0));
                viewer.name = "viewer" + i;
                s_Viewers.Add(viewer);
            }
            GameObject mirror = Keep(new GameObject("tiledWater" + GameLiterals.mirrorNameSeparator + "viewer0"));
            s_MirrorCounter = mirror.AddComponent<RenderCounter>();
        }

        // Every tile's will-render call for each of the first cameras, as one frame gives them.
        public static void MirrorFrame(int cameras)
        {
            for (int c = 0; c < cameras; ++c)
                foreach (RenderCallbackRelay relay in s_Mirror.GetComponentsInChildren<RenderCallbackRelay>())
                {
                    Check.True(relay.relayMirror == s_Mirror && relay.relayQuality != null, "the relay found its parent's components");
                    relay.relayMirror.TileBeingRendered(relay.transform, s_Viewers[c]);
                    relay.relayQuality.TileBeingRendered(relay.transform, s_Viewers[c]);
                }
        }

        public static int MirrorRenders()
        {
            return s_MirrorCounter.renders;
        }

        public static void MirrorCheck()
        {
            Camera mirror = s_Mirror.mirrorCamera;
            Check.True(mirror == s_MirrorCounter.camera, "the object found by name got the camera");
            Check.True(!mirror.enabled, "rendered by hand");
            Check.Equal(Mathf.FloorToInt(s_Viewers[0].pixelWidth * 0.5f), mirror.targetTexture.width, "half the width");
            Check.Equal(Mathf.FloorToInt(s_Viewers[0].pixelHeight * 0.5f), mirror.targetTexture.height, "half the height");
            Check.True(s_Mirror.targetMaterial.GetTexture(s_Mirror.textureProperty) == mirror.targetTexture, "bound");
            int layer = LayerMask.NameToLayer(GameLiterals.mirrorExcludedLayerName);
            Check.Equal(-1, layer, "the excluded layer is none of this runtime's layers");
            Check.Equal(0x7fffffff, mirror.cullingMask, "a missing layer clears bit 31");
            Check.Equal(1, s_Viewers[0].depthTextureMode & 1, "the quality switch asked for depth");
            ShadowWaterCheck.Near(s_Viewers[s_Viewers.Count - 1].transform.position, s_Mirror.savedCameraPosition, 0, "saved position");
            s_Mirror.enabled = false;
            Check.True(WaterNative.KeywordEnabled(GameLiterals.waterPlainKeyword) && !WaterNative.KeywordEnabled(GameLiterals.waterReflectKeyword), "disabled: plain");
            s_Mirror.enabled = true;
            Check.True(!WaterNative.KeywordEnabled(GameLiterals.waterPlainKeyword) && WaterNative.KeywordEnabled(GameLiterals.waterReflectKeyword), "enabled: reflect");
        }

        public static void ClearMirror()
        {
            if (s_Mirror != null && s_Mirror.mirrorCamera != null && s_Mirror.mirrorCamera.targetTexture != null)
                Object.DestroyImmediate(s_Mirror.mirrorCamera.targetTexture);
            s_Mirror = null;
            s_MirrorCounter = null;
            s_Viewers.Clear();
        }

        // ---- quality and keyword switches -----------------------------------------------------

        public static void QualityLevels()
        {
            int[] levels = { 2, 1, 0, -1, 7 };
            int[] lods = { 501, 301, 201, 201, 501 };
            GameObject water = Keep(new GameObject("quality"));
            ShaderQualitySwitch quality = water.AddComponent<ShaderQualitySwitch>();
            quality.enabled = false;
            quality.sharedWaterMaterial = Keep(new Material(SurfaceShader(null)));
            for (int i = 0; i < levels.Length; ++i)
            {
                quality.qualityLevel = levels[i];
                quality.ApplyQuality();
                Check.Equal(lods[i], WaterNative.MaximumLOD(quality.sharedWaterMaterial.shader.GetInstanceID()), "LOD of level " + levels[i]);
            }
            Camera main = Viewer(Vector3.zero, Vector3.zero);
            main.enabled = true;
            main.gameObject.tag = "MainCamera";
            Check.True(Camera.main == main, "the main camera");
            quality.depthBlend = true;
            quality.ApplyQuality();
            Check.True(WaterNative.KeywordEnabled(GameLiterals.waterDepthBlendOnKeyword) && !WaterNative.KeywordEnabled(GameLiterals.waterDepthBlendOffKeyword), "depth blend on");
            Check.Equal(1, main.depthTextureMode, "the main camera renders depth");
            quality.depthBlend = false;
            quality.ApplyQuality();
            Check.True(!WaterNative.KeywordEnabled(GameLiterals.waterDepthBlendOnKeyword) && WaterNative.KeywordEnabled(GameLiterals.waterDepthBlendOffKeyword), "depth blend off");
            Camera other = Viewer(Vector3.zero, Vector3.zero);
            quality.TileBeingRendered(null, other);
            Check.Equal(0, other.depthTextureMode, "no depth asked without depth blend");
        }

        public static void KeywordTogglesFollowTheEnabledState()
        {
            GameObject holder = Keep(new GameObject("toggles"));
            ShaderKeywordToggle toggle = holder.AddComponent<ShaderKeywordToggle>();
            Check.True(WaterNative.KeywordEnabled(GameLiterals.waterToggleOnKeyword) && !WaterNative.KeywordEnabled(GameLiterals.waterToggleOffKeyword), "enabled: on");
            SecondaryKeywordToggle second = holder.AddComponent<SecondaryKeywordToggle>();
            second.enabled = false;
            Check.True(!WaterNative.KeywordEnabled(GameLiterals.waterToggleOnKeyword) && WaterNative.KeywordEnabled(GameLiterals.waterToggleOffKeyword), "the last one switched wins");
            toggle.enabled = false;
            toggle.enabled = true;
            Check.True(WaterNative.KeywordEnabled(GameLiterals.waterToggleOnKeyword), "on again");
        }

        public static void BinderPushesTheForwardDirection()
        {
            GameObject holder = Keep(new GameObject("binder"));
            ShaderQualitySwitch quality = holder.AddComponent<ShaderQualitySwitch>();
            quality.enabled = false;
            quality.sharedWaterMaterial = Keep(new Material(SurfaceShader(null)));
            MaterialTransformBinder binder = holder.AddComponent<MaterialTransformBinder>();
            GameObject sun = Keep(new GameObject("sun"));
            sun.transform.eulerAngles = new Vector3(90, 0, 0);
            binder.directionSource = sun.transform;
            typeof(MaterialTransformBinder).GetMethod("PushDirection", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(binder, null);
            ShadowWaterCheck.Near(new Vector4(0, -1, 0, 0), quality.sharedWaterMaterial.GetVector(GameLiterals.waterLightDirectionProperty), kTolerance, "forward, w 0");
        }

        public static void MeshRecordWritesBack()
        {
            Mesh mesh = Square();
            mesh.normals = new Vector3[] { Vector3.up, Vector3.up, Vector3.up, Vector3.up };
            MeshNormalRecord record = new MeshNormalRecord(mesh);
            mesh.vertices = new Vector3[] { Vector3.zero, Vector3.zero, Vector3.zero, Vector3.zero };
            mesh.normals = new Vector3[] { Vector3.forward, Vector3.forward, Vector3.forward, Vector3.forward };
            record.WriteBack();
            ShadowWaterCheck.Near(new Vector3(1, 0, 1), mesh.vertices[2], 0, "vertices back");
            ShadowWaterCheck.Near(Vector3.up, mesh.normals[3], 0, "normals back");
        }
    }
}
