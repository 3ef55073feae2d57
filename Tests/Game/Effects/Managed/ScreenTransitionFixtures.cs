// The screen transitions' resources, stepped by hand without frames: each transition's
// enumerator is advanced directly, so a step that waits for the fade goes on at once.
using System.Collections;
using VeltaEngine;

namespace BindingTests
{
    public static class ScreenTransitionFixtures
    {
        static GameObject s_Holder;
        static GameObject s_From;
        static GameObject s_To;

        static ScreenTransitionController Controller()
        {
            if (s_Holder == null)
            {
                s_Holder = new GameObject("TransitionFixtureController");
                s_Holder.AddComponent<ScreenTransitionController>();
                s_From = new GameObject("TransitionFixtureFrom", typeof(Camera));
                s_To = new GameObject("TransitionFixtureTo", typeof(Camera));
            }
            return s_Holder.GetComponent<ScreenTransitionController>();
        }

        // The capture's first step: the screen is read into captureTexture, made on first use.
        public static Texture2D CaptureStep()
        {
            ScreenTransitionController controller = Controller();
            IEnumerator capture = controller.CaptureScreenRoutine(s_From.camera, s_To.camera, 0.5f, null);
            Check.True(capture.MoveNext(), "waits a frame after the read");
            Check.True(controller.overlayTexture == controller.captureTexture, "the overlay shows the capture");
            return controller.captureTexture;
        }

        // The render-texture transition up to its fade: the outgoing camera renders into
        // renderTarget.
        static IEnumerator s_Transition;
        public static RenderTexture RenderTextureStart()
        {
            ScreenTransitionController controller = Controller();
            s_From.active = true;
            s_Transition = controller.RenderTextureTransition(s_From.camera, s_To.camera, 0.5f);
            Check.True(s_Transition.MoveNext(), "waits for the fade");
            Check.True(s_From.camera.targetTexture == controller.renderTarget, "the outgoing camera renders off screen");
            return controller.renderTarget;
        }

        public static void RenderTextureEnd()
        {
            Check.True(!s_Transition.MoveNext(), "ends after the fade");
            Check.True(s_From.camera.targetTexture == null, "the outgoing camera back on the screen");
            Check.True(!s_From.active, "and inactive");
        }

        public static void Clear()
        {
            ScreenTransitionController controller = s_Holder != null ? Controller() : null;
            if (controller != null)
            {
                Object.DestroyImmediate(controller.captureTexture);
                Object.DestroyImmediate(controller.renderTarget);
            }
            Object.DestroyImmediate(s_Holder);
            Object.DestroyImmediate(s_From);
            Object.DestroyImmediate(s_To);
            s_Holder = s_From = s_To = null;
            ScreenTransitionController.instance = null;
        }
    }
}
