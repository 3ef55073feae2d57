// Binding tests of Camera.
using System;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    // Camera seen from scripts; the native side sets a 480x320 window first.
    public static class CameraTests
    {
        const float kTolerance = 0.0001f;

        static Camera Make(string name) { return new GameObject(name).AddComponent<Camera>(); }

        public static void TheLayerDistancesNeedExactly32FloatsCheckedBeforeTheCamera()
        {
            Camera camera = Make("distances");
            float[] distances = camera.layerCullDistances;
            Check.Equal(32, distances.Length, "always 32");
            distances[4] = 25.0f;
            camera.layerCullDistances = distances;
            Check.Equal(25.0f, camera.layerCullDistances[4], "stored");

            VeltaException tooShort = Check.Throws<VeltaException>(() => camera.layerCullDistances = new float[31], "31 floats");
            Check.Equal(" Array needs to contain exactly 32 floats for layerCullDistances.", tooShort.Message, "message");
            Check.Equal(25.0f, camera.layerCullDistances[4], "unchanged");
            NullReferenceException none = Check.Throws<NullReferenceException>(() => camera.layerCullDistances = null, "null");
            Check.Equal("(null)", none.Message, "null message");

            Object.DestroyImmediate(camera.gameObject);
            VeltaException onDestroyed = Check.Throws<VeltaException>(() => camera.layerCullDistances = new float[31], "destroyed, 31");
            Check.Equal(" Array needs to contain exactly 32 floats for layerCullDistances.", onDestroyed.Message, "destroyed message");
            Check.Throws<NullReferenceException>(() => camera.layerCullDistances = new float[32], "destroyed, 32");
            Check.Throws<NullReferenceException>(() => { float fov = camera.fieldOfView; }, "destroyed getter");
        }

        public static void SettingsReadBackAndTheSecondNameIsTheSameProperty()
        {
            Camera camera = Make("settings");
            Check.Equal(60.0f, camera.fieldOfView, "default field of view");
            Check.Equal(false, camera.hdr, "no HDR");
            camera.isOrthographic = true;
            Check.Equal(true, camera.orthographic, "isOrthographic sets orthographic");
            camera.orthographic = false;
            Check.Equal(false, camera.isOrthographic, "and reads it");
            camera.nearClipPlane = 0.5f;
            camera.farClipPlane = 50.0f;
            camera.depth = 3.0f;
            camera.cullingMask = 5;
            camera.clearFlags = 2;
            camera.depthTextureMode = 1;
            camera.backgroundColor = new Color(0.25f, 0.5f, 0.75f, 1.0f);
            Check.Equal(0.5f, camera.nearClipPlane, "near");
            Check.Equal(50.0f, camera.farClipPlane, "far");
            Check.Equal(3.0f, camera.depth, "depth");
            Check.Equal(5, camera.cullingMask, "mask");
            Check.Equal(2, camera.clearFlags, "clear flags");
            Check.Equal(1, camera.depthTextureMode, "depth texture mode");
            Check.Equal(0.75f, camera.backgroundColor.b, "colour");
            Check.True(camera.targetTexture == null, "no target");
            camera.aspect = 2.0f;
            Check.Equal(2.0f, camera.aspect, "a script's aspect");
            MathCheck.Near(1.0f / (float)Math.Tan(Math.PI / 6.0) / 2.0f, camera.projectionMatrix.m00, kTolerance, "the projection follows it");
            Object.DestroyImmediate(camera.gameObject);
        }

        public static void PixelRectanglesAndConversions()
        {
            Camera camera = Make("pixels");
            camera.rect = new Rect(0.5f, 0, 1, 1);
            Check.Equal(240.0f, camera.pixelWidth, "half the screen, clipped");
            Check.Equal(320.0f, camera.pixelHeight, "height");
            Check.Equal(240.0f, camera.pixelRect.x, "pixel x");
            Check.Equal(0.5f, camera.rect.x, "normalised");
            camera.rect = new Rect(0, 0, 1, 1);

            Ray first = camera.ScreenPointToRay(new Vector3(240, 160, 0));
            Ray second = camera.ScreenPointToRay(new Vector3(240, 160, 77));
            MathCheck.Near(first.origin, second.origin, 0.0f, "z is not used");
            MathCheck.Near(new Vector3(0, 0, 1), first.direction, kTolerance, "through the centre: forward");
            Vector3 screen = camera.WorldToScreenPoint(new Vector3(0, 0, 10));
            MathCheck.Near(new Vector3(240, 160, 10), screen, 0.001f, "centre, 10 in front");
            MathCheck.Near(new Vector3(0.5f, 0.5f, 10), camera.WorldToViewportPoint(new Vector3(0, 0, 10)), kTolerance, "viewport");
            MathCheck.Near(new Vector3(0, 0, 10), camera.ScreenToWorldPoint(screen), 0.001f, "back to the world");
            MathCheck.Near(new Vector3(0, 0, 10), camera.ViewportToWorldPoint(new Vector3(0.5f, 0.5f, 10)), 0.001f, "from the viewport");
            MathCheck.Near(new Vector3(0.25f, 0.5f, 3), camera.ScreenToViewportPoint(new Vector3(120, 160, 3)), kTolerance, "screen to viewport");

            Matrix4x4 view = camera.worldToCameraMatrix;
            Check.Equal(-1.0f, view.m22, "view space looks down -z");
            camera.worldToCameraMatrix = Matrix4x4.identity;
            Check.Equal(1.0f, camera.worldToCameraMatrix.m22, "a script's view");
            Object.DestroyImmediate(camera.gameObject);
        }

        public static void MainIsTheTaggedCameraAndNoneIsCurrentOutsideRendering()
        {
            Check.True(Camera.main == null, "no main camera");
            Camera camera = Make("main");
            camera.gameObject.tag = "MainCamera";
            Check.True(Camera.main == camera, "tagged");
            Check.True(Camera.current == null, "not rendering");
            Check.True(camera.gameObject.camera == camera, "the game object's shortcut");
            Object.DestroyImmediate(camera.gameObject);
        }

        // Without a graphics device the render does nothing, also for a disabled camera.
        public static void RenderWithoutADeviceLeavesNoCurrentCamera()
        {
            Camera camera = Make("scripted");
            camera.enabled = false;
            camera.Render();
            Check.True(Camera.current == null, "not rendering");
            Object.DestroyImmediate(camera.gameObject);
        }
    }
}
