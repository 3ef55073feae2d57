// Immediate-mode quads for post effects: a quad at a distance in front of a camera, a quad in the
// 0..1 square, and one-texel strips along a target's edges. Every quad has its texture's v at 1 on
// the lower edge. Used through the static operations; as a component it only says so.
using VeltaEngine;

public class GlQuadDrawer : MonoBehaviour
{
    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        LogMessage(source, destination);
    }

    public void LogMessage(RenderTexture source, RenderTexture destination)
    {
        Debug.Log(GameLiterals.quadDrawerComponentText);
    }

    public static void DrawPerspectiveQuad(float distance, RenderTexture source, RenderTexture destination, Material material, Camera camera)
    {
        RenderTexture.active = destination;
        material.SetTexture(GameLiterals.mainTextureProperty, source);
        GL.PushMatrix();
        GL.LoadIdentity();
        GL.LoadProjectionMatrix(camera.projectionMatrix);
        float a = camera.fieldOfView * 0.5f * 0.017453292f;
        float c = Mathf.Cos(a) / Mathf.Sin(a);
        float aspect = camera.aspect;
        float x1 = aspect / -c * distance * 1.0f;
        float x2 = aspect / c * distance * 1.0f;
        float y1 = 1.0f / -c * distance * 1.0f;
        float y2 = 1.0f / c * distance * 1.0f;
        float z = -distance;
        for (int i = 0; i < material.passCount; ++i)
        {
            material.SetPass(i);
            GL.Begin(PostProcessBase.QuadsPrimitive);
            PostProcessBase.QuadVertex(x1, y1, z, 0.0f, 1.0f);
            PostProcessBase.QuadVertex(x2, y1, z, 1.0f, 1.0f);
            PostProcessBase.QuadVertex(x2, y2, z, 1.0f, 0.0f);
            PostProcessBase.QuadVertex(x1, y2, z, 0.0f, 0.0f);
            GL.End();
        }
        GL.PopMatrix();
    }

    public static void DrawBorderStrips(RenderTexture destination, Material material)
    {
        RenderTexture.active = destination;
        GL.PushMatrix();
        GL.LoadOrtho();
        float w = 1.0f * destination.width;
        float h = 1.0f * destination.height;
        // The pass count is read again before every pass.
        for (int i = 0; i < material.passCount; ++i)
        {
            material.SetPass(i);
            GL.Begin(PostProcessBase.QuadsPrimitive);
            PostProcessBase.OrthoQuad(0.0f, 1.0f / w, 0.0f, 1.0f);
            PostProcessBase.OrthoQuad(1.0f - 1.0f / w, 1.0f, 0.0f, 1.0f);
            PostProcessBase.OrthoQuad(0.0f, 1.0f, 0.0f, 1.0f / h);
            PostProcessBase.OrthoQuad(0.0f, 1.0f, 1.0f - 1.0f / h, 1.0f);
            GL.End();
        }
        GL.PopMatrix();
    }

    public static void DrawOrthoQuad(float x1, float x2, float y1, float y2, RenderTexture source, RenderTexture destination, Material material)
    {
        RenderTexture.active = destination;
        material.SetTexture(GameLiterals.mainTextureProperty, source);
        GL.PushMatrix();
        GL.LoadOrtho();
        for (int i = 0; i < material.passCount; ++i)
        {
            material.SetPass(i);
            GL.Begin(PostProcessBase.QuadsPrimitive);
            PostProcessBase.OrthoQuad(x1, x2, y1, y2);
            GL.End();
        }
        GL.PopMatrix();
    }
}
