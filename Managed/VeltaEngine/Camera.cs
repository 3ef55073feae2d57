// The Camera component as scripts see it.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // The component that looks at the scene: projection, viewport, clear settings, layer mask,
    // depth among cameras and an optional target texture. Screen points are pixels with the
    // distance from the camera in z.
    public class Camera : Behaviour
    {
        public extern float fieldOfView { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float nearClipPlane { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float farClipPlane { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int renderingPath { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool hdr { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float orthographicSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool orthographic { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // A second name of orthographic.
        public bool isOrthographic { get { return orthographic; } set { orthographic = value; } }

        public extern float depth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float aspect { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int cullingMask { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Color backgroundColor { get { Color value; INTERNAL_get_backgroundColor(out value); return value; } set { INTERNAL_set_backgroundColor(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_backgroundColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_backgroundColor(ref Color value);

        // The viewport as a fraction of the target.
        public Rect rect { get { Rect value; INTERNAL_get_rect(out value); return value; } set { INTERNAL_set_rect(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_rect(out Rect value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_rect(ref Rect value);

        public Rect pixelRect { get { Rect value; INTERNAL_get_pixelRect(out value); return value; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_pixelRect(out Rect value);

        public extern RenderTexture targetTexture { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float pixelWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float pixelHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Matrix4x4 worldToCameraMatrix { get { Matrix4x4 value; INTERNAL_get_worldToCameraMatrix(out value); return value; } set { INTERNAL_set_worldToCameraMatrix(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_worldToCameraMatrix(out Matrix4x4 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_worldToCameraMatrix(ref Matrix4x4 value);

        public Matrix4x4 projectionMatrix { get { Matrix4x4 value; INTERNAL_get_projectionMatrix(out value); return value; } set { INTERNAL_set_projectionMatrix(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_projectionMatrix(out Matrix4x4 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_projectionMatrix(ref Matrix4x4 value);

        public extern int clearFlags { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Vector3 WorldToScreenPoint(Vector3 position) { Vector3 result; INTERNAL_CALL_WorldToScreenPoint(out result, this, ref position); return result; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_WorldToScreenPoint(out Vector3 result, Camera self, ref Vector3 position);

        public Vector3 WorldToViewportPoint(Vector3 position) { Vector3 result; INTERNAL_CALL_WorldToViewportPoint(out result, this, ref position); return result; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_WorldToViewportPoint(out Vector3 result, Camera self, ref Vector3 position);

        public Vector3 ViewportToWorldPoint(Vector3 position) { Vector3 result; INTERNAL_CALL_ViewportToWorldPoint(out result, this, ref position); return result; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ViewportToWorldPoint(out Vector3 result, Camera self, ref Vector3 position);

        public Vector3 ScreenToWorldPoint(Vector3 position) { Vector3 result; INTERNAL_CALL_ScreenToWorldPoint(out result, this, ref position); return result; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ScreenToWorldPoint(out Vector3 result, Camera self, ref Vector3 position);

        public Vector3 ScreenToViewportPoint(Vector3 position) { Vector3 result; INTERNAL_CALL_ScreenToViewportPoint(out result, this, ref position); return result; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ScreenToViewportPoint(out Vector3 result, Camera self, ref Vector3 position);

        public Ray ScreenPointToRay(Vector3 position) { Ray result; INTERNAL_CALL_ScreenPointToRay(out result, this, ref position); return result; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ScreenPointToRay(out Ray result, Camera self, ref Vector3 position);

        public static extern Camera main { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern Camera current { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Renders the camera at once, also while it is disabled.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Render();

        // Draws the camera's renderers with the shader in place of their own; with a tag, only
        // those whose shader has the tag, each with the shader's subshader of the same value.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetReplacementShader(Shader shader, string replacementTag);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ResetReplacementShader();

        // 32 floats, one per layer (0: the far plane).
        public extern float[] layerCullDistances { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool layerCullSpherical { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int depthTextureMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
